// The touch sticks in the running program: prints where the assembly of
// the sticks was loaded from, then every frame the thumb stick's value, tap
// tally and holder, the touch pad's value and holder, and which of the two
// overlapping sticks holds a finger. The overlapping pair ("Left" and
// "Right") is tracked by this probe in a set order: Left then Right before
// frame 110, Right then Left after it.
using DovedArizez;

public class StickProbe : MonoBehaviour
{
    TouchStick thumb, pad, left, right;

    // Two decimals, with no "-0.00" for values that round to zero.
    internal static string F(float value)
    {
        if (Mathf.Abs(value) < 0.005f)
            value = 0f;
        return value.ToString("F2");
    }
    internal static string F(Vector2 value) { return F(value.x) + "," + F(value.y); }
    internal static string F(Vector3 value) { return F(value.x) + "," + F(value.y) + "," + F(value.z); }

    static TouchStick Stick(string name)
    {
        GameObject found = GameObject.Find(name);
        return found != null ? found.GetComponent<TouchStick>() : null;
    }

    void Start()
    {
        Debug.Log("sl-probe assembly " + typeof(TouchStick).Assembly.Location);
        thumb = Stick("Thumb");
        pad = Stick("Pad");
        left = Stick("Left");
        right = Stick("Right");
        left.Setup();
        right.Setup();
    }

    void Update()
    {
        if (Time.frameCount < 110)
        {
            left.Track();
            right.Track();
        }
        else
        {
            right.Track();
            left.Track();
        }
    }

    void LateUpdate()
    {
        Rect inset = thumb.stickImage.pixelInset;
        Debug.Log("sl-stick frame " + Time.frameCount
                  + " thumb " + F(thumb.stickValue) + " tally " + thumb.tapTally + " held " + thumb.heldFingerId
                  + " inset " + F(inset.x) + "," + F(inset.y)
                  + " pad " + F(pad.stickValue) + " held " + pad.heldFingerId + " alpha " + pad.stickImage.color.a.ToString("F3")
                  + " left " + left.heldFingerId + " " + F(left.stickValue)
                  + " right " + right.heldFingerId + " " + F(right.stickValue));
    }
}
