// Gives the joystick beside it the left or the right half of the screen as
// its touch zone, and gives it again whenever the orientation changes.
using DovedArizez;

public class JoystickZoneHost : MonoBehaviour
{
    public Joystick joystick;
    public bool rightHalf;

    void Start()
    {
        joystick = GetComponent(typeof(Joystick)) as Joystick;
        ApplyZone();
    }

    void OnEnable() { OrientationManager.OrientationChanged += OnOrientationChanged; }

    void OnDisable() { OrientationManager.OrientationChanged -= OnOrientationChanged; }

    void OnOrientationChanged(int orientation) { ApplyZone(); }

    public void ApplyZone()
    {
        if (joystick == null)
            return;
        float w = GameCatalog.ScreenWidth, h = GameCatalog.ScreenHeight;
        joystick.touchZone = new Rect(rightHalf ? w / 2.0f : 0.0f, 0.0f, w / 2.0f, h);
    }
}
