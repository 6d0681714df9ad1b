// The common base of the on-screen controls (joystick, tilt, lever, wheel):
// each holds its output in position, -1 to 1 per axis, 0 at rest, and
// answers whether a finger holds it and whether it is shown.
using DovedArizez;

public class OnScreenControl : MonoBehaviour
{
    public Vector2 position;

    // Whether a finger holds the control.
    public virtual bool IsPressed() { return false; }

    public virtual void SetHidden(bool hide) {}
}

// Where a joystick's thumb may go: the lowest and the highest corner of its
// pixel inset, in screen pixels.
[System.Serializable]
public class Boundary
{
    public Vector2 min;
    public Vector2 max;
}
