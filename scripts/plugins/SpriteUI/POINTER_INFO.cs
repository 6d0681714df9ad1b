// One pointer event of the sprite-UI kit, as the UIManager hands it to the
// control it hit, to the pointer listeners and, when it hit no control, to
// the non-UI hit listeners. Positions are screen pixels with the origin at
// the bottom left, as the engine's touches report them.
using DovedArizez;

public struct POINTER_INFO
{
    public enum INPUT_EVENT
    {
        NO_CHANGE = 0,
        PRESS = 1,
        RELEASE = 2,
        TAP = 3,
        MOVE = 4,
        MOVE_OFF = 5,
        RELEASE_OFF = 6,
        DRAG = 7,
    }

    public INPUT_EVENT evt;
    // The finger of the touch (the mouse is finger 0 through the device layer).
    public int id;
    // The UI camera the ray was cast through, and the ray itself (world space).
    public Camera camera;
    public Ray ray;
    public Vector3 devicePos;
    // Where the pointer went down.
    public Vector3 origPos;
    // The movement since the previous event of this pointer.
    public Vector3 inputDelta;
    // The control this pointer pressed (null when the press hit none).
    public UIControlBase targetObj;
    // True when the ray of this event hit the target control's own collider
    // (a release over the control rather than off it).
    public bool hitOwnCollider;
    // The distance in pixels beyond which a held pointer drags.
    public float dragThreshold;
    // Still within the tap limits: not moved beyond the drag threshold.
    public bool isTap;
    // Seconds since the press.
    public float activeTime;

    public void Reuse()
    {
        evt = INPUT_EVENT.NO_CHANGE;
        inputDelta = Vector3.zero;
        hitOwnCollider = false;
    }
}

public delegate void EZInputDelegate(ref POINTER_INFO ptr);
public delegate void EZValueChangedDelegate(UIControlBase control);
