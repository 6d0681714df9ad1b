// A control read from the device's tilt: x across the screen as the
// orientation manager holds it, y from the tilt towards and away from the
// player, each 0 inside its dead zone (no rescaling beyond it).
using DovedArizez;

public class TiltControl : OnScreenControl
{
    public float deadZoneX = 0.1f;
    public float deadZoneY = 0.1f;

    void Update()
    {
        Vector3 a = Input.acceleration;
        float x = position.x;
        switch (OrientationManager.Instance.currentOrientation)
        {
            case 1: x = a.x; break;
            case 2: x = -a.x; break;
            case 3: x = -a.y; break;
            case 4: x = a.y; break;
        }
        float y = -a.z;
        if (Mathf.Abs(x) <= deadZoneX)
            x = 0.0f;
        if (Mathf.Abs(y) <= deadZoneY)
            y = 0.0f;
        position = new Vector2(x, y);
    }
}
