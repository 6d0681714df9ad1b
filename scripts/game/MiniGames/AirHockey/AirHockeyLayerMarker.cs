// The puck's layer number while it is in play (0 while it is put back on
// its spot); written by the physics table.
using DovedArizez;

public class AirHockeyLayerMarker : MonoBehaviour
{
    public int layer;
}
