// Stand-in for the hall navigation until the hall is built; the demo's
// cabinet launcher enters cabinets in its place.
using DovedArizez;

public class HallNavigator : MonoBehaviour {}
