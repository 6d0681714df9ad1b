// Marks an on-screen joystick whose touch is the gas pedal: a steering
// cabinet that finds it on its joystick's object accelerates while a finger
// is on the stick instead of reading the stick's vertical deflection.
using DovedArizez;

public class PedalMarker : MonoBehaviour {}
