// On a stop's camera marker: the stop's orbit profile (1-7), which limits
// or replaces the orbit gesture there.
using DovedArizez;

public class OrbitProfileMarker : MonoBehaviour
{
    public int profile;
}
