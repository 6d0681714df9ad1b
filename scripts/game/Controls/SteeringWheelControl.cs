// A steering wheel drawn as a sprite on a 3D object and turned by circling
// a finger on the joystick sibling over it: the wheel's x output is its
// turning rate, smoothed over a few frames, full scale at fullScaleRate
// degrees per second (positive turning clockwise on the screen).
using DovedArizez;

public class SteeringWheelControl : OnScreenControl
{
    public SpriteRoot sprite;
    public Joystick joystick;
    public float idleAlpha = 0.25f;
    public float pressedAlpha = 0.4f;
    public int smoothingFrames = 5;
    public float fullScaleRate = 180.0f;
    public bool wasPressed;
    public float lastAngle;
    public float smoothedRate;

    const float kRadiansToDegrees = 57.29578f;

    void Awake()
    {
        sprite = GetComponent(typeof(SpriteRoot)) as SpriteRoot;
        joystick = OverObjectControl.FindJoystick(transform);
    }

    public override bool IsPressed() { return joystick != null && joystick.IsPressed(); }

    public override void SetHidden(bool hide) { OverObjectControl.SetHidden(sprite, joystick, hide); }

    // The change from one stick direction to the next in degrees, the short
    // way round: a step across the +/-180 seam counts as the few degrees it
    // is, never as most of a turn.
    public static float AngleChange(float from, float to)
    {
        float d = to - from;
        float across = Mathf.Sign(from) * (360.0f - Mathf.Abs(to) - Mathf.Abs(from));
        return Mathf.Abs(across) < Mathf.Abs(d) ? across : d;
    }

    void Update() { Step(Time.deltaTime); }

    // One frame of frameTime seconds.
    public void Step(float frameTime)
    {
        if (joystick == null)
            return;
        OverObjectControl.PlaceJoystick(transform, joystick);
        Vector2 stick = joystick.position;
        float angle = Mathf.Atan2(stick.y, stick.x) * kRadiansToDegrees;
        bool pressed = joystick.IsPressed();
        if (pressed && !wasPressed)
            lastAngle = angle;
        transform.localRotation = pressed && stick != Vector2.zero ? Quaternion.Euler(0.0f, 0.0f, angle - 90.0f)
                                                                   : Quaternion.identity;
        // A frame of no time (time stopped) has no rate: the output stays.
        if (frameTime > 0.0f)
        {
            float rate = -AngleChange(lastAngle, angle) / frameTime;
            int frames = smoothingFrames > 0 ? smoothingFrames : 1;
            smoothedRate = (rate + (frames - 1) * smoothedRate) / frames;
            position.x = fullScaleRate != 0.0f ? Mathf.Clamp(smoothedRate / fullScaleRate, -1.0f, 1.0f) : 0.0f;
        }
        lastAngle = angle;
        wasPressed = pressed;
        OverObjectControl.SetAlpha(sprite, pressed ? pressedAlpha : idleAlpha);
    }
}
