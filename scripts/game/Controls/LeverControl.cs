// A lever drawn as a sprite on a 3D object, worked by an invisible joystick
// (a sibling of fixed name) that follows the object on the screen: the
// lever's output is the joystick's, and the lever leans by -90 degrees at
// full deflection to the right.
using DovedArizez;

public class LeverControl : OnScreenControl
{
    public SpriteRoot sprite;
    public Joystick joystick;
    public float idleAlpha = 0.25f;
    public float pressedAlpha = 0.4f;

    void Awake()
    {
        sprite = GetComponent(typeof(SpriteRoot)) as SpriteRoot;
        joystick = OverObjectControl.FindJoystick(transform);
    }

    public override bool IsPressed() { return joystick != null && joystick.IsPressed(); }

    public override void SetHidden(bool hide) { OverObjectControl.SetHidden(sprite, joystick, hide); }

    void Update()
    {
        if (joystick == null)
            return;
        OverObjectControl.PlaceJoystick(transform, joystick);
        position = joystick.position;
        transform.localRotation = Quaternion.Euler(0.0f, 0.0f, position.x * -90.0f);
        OverObjectControl.SetAlpha(sprite, joystick.IsPressed() ? pressedAlpha : idleAlpha);
    }
}

// What the lever and the wheel share: the joystick sibling that works them,
// kept over the control's place on the screen.
public static class OverObjectControl
{
    public const string JoystickSibling = "ControlJoystick";

    public static Joystick FindJoystick(Transform control)
    {
        Transform parent = control.parent;
        Transform sibling = parent != null ? parent.Find(JoystickSibling) : null;
        return sibling != null ? sibling.GetComponent(typeof(Joystick)) as Joystick : null;
    }

    // Centres the joystick's thumb on the control's screen point through the
    // main camera (keeping its size) and makes that inset its touch zone. A
    // joystick without a thumb texture takes the screen area where the
    // control itself is drawn as its ring and touch zone.
    public static void PlaceJoystick(Transform control, Joystick joystick)
    {
        Camera camera = Camera.main;
        if (camera == null)
            return;
        if (joystick.gui == null)
        {
            Rect area;
            if (Joystick.ScreenArea(control.GetComponent(typeof(Renderer)) as Renderer, camera, out area))
                joystick.touchZone = area;
            joystick.SetTouchArea(area);
            return;
        }
        Vector3 screen = camera.WorldToScreenPoint(control.position);
        Rect inset = joystick.gui.pixelInset;
        inset.x = screen.x - inset.width * 0.5f;
        inset.y = screen.y - inset.height * 0.5f;
        joystick.gui.pixelInset = inset;
        joystick.touchZone = inset;
    }

    public static void SetAlpha(SpriteRoot sprite, float alpha)
    {
        if (sprite == null)
            return;
        Color c = sprite.Color;
        c.a = alpha;
        sprite.SetColor(c);
    }

    public static void SetHidden(SpriteRoot sprite, Joystick joystick, bool hide)
    {
        if (sprite != null)
            sprite.Hide(hide);
        if (joystick != null)
            joystick.SetHidden(hide);
    }
}
