// Stand-in for the hall navigation until the hall is built; the demo's
// cabinet launcher enters cabinets in its place. travelling is set while
// the camera flies to a stop.
using DovedArizez;

public class HallNavigator : MonoBehaviour
{
    public bool travelling;
}
