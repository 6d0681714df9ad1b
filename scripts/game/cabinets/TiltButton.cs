// Works the on-screen button on its own game object by tilting the device:
// the acceleration, turned to the screen's orientation, is averaged along
// one axis; leaving the band around zero presses the button, coming back
// releases it. The button then acts as if it had been touched.
using DovedArizez;

public class TiltButton : MonoBehaviour
{
    public UIButton button;
    public bool pressed;
    public int sampleCount = 5;
    public float lowThreshold = -0.5f;
    public float highThreshold = 0.5f;
    public Vector3 axis = new Vector3(1.0f, 0.0f, 0.0f);
    public float smoothedTilt;

    void Start() { button = GetComponent(typeof(UIButton)) as UIButton; }

    void Update() { UpdateTilt(); }

    // The acceleration in screen terms; an orientation other than the four
    // known ones counts as no tilt.
    public static Vector3 OrientedAcceleration(int orientation, Vector3 a)
    {
        switch (orientation)
        {
            case 1: return new Vector3(a.x, a.y, a.z);
            case 2: return new Vector3(-a.x, -a.y, a.z);
            case 3: return new Vector3(-a.y, a.x, a.z);
            case 4: return new Vector3(a.y, -a.x, a.z);
            default: return new Vector3(0.0f, 0.0f, 0.0f);
        }
    }

    // One sample into the average (weight 1 / sampleCount on the new one).
    protected void Smooth()
    {
        Vector3 a = OrientedAcceleration(OrientationManager.Instance.currentOrientation, Input.acceleration);
        float d = Vector3.Dot(axis, a);
        smoothedTilt = (d + (sampleCount - 1) * smoothedTilt) / sampleCount;
    }

    protected bool OutsideBand() { return smoothedTilt > highThreshold || smoothedTilt < lowThreshold; }

    protected void Press()
    {
        pressed = true;
        Send(POINTER_INFO.INPUT_EVENT.PRESS);
    }

    protected void ReleaseIfBack()
    {
        if (pressed && !OutsideBand())
        {
            pressed = false;
            Send(POINTER_INFO.INPUT_EVENT.RELEASE);
        }
    }

    void Send(POINTER_INFO.INPUT_EVENT kind)
    {
        Debug.Log(gameObject.name + ": tilt " + (kind == POINTER_INFO.INPUT_EVENT.PRESS ? "press" : "release") +
                  " in frame " + Time.frameCount);
        POINTER_INFO ptr = new POINTER_INFO();
        ptr.evt = kind;
        button.OnInput(ref ptr);
    }

    protected virtual void UpdateTilt()
    {
        if (!button)
            return;
        Smooth();
        if (!pressed && OutsideBand())
            Press();
        else
            ReleaseIfBack();
    }
}
