// The stick- and key-driven walkers in the running program.
using DovedArizez;

// PivotLookWalker: where the walker started, its speed and direction while
// the move stick is held (measured over frames 30 to 70), and each frame on
// which it jumped. The scripted touches report a tap count of 1 where a
// device reports 2 for a double tap's second touch; the probe widens the tap
// window to 1 s so that the tally stays 2 while the finger is held after
// landing, as it does on a device.
public class PivotWalkerProbe : MonoBehaviour
{
    PivotLookWalker walker;
    Vector3 measureStart;

    void Start()
    {
        TouchStick.tapWindowSeconds = 1f;
        walker = (PivotLookWalker)FindObjectOfType(typeof(PivotLookWalker));
    }

    void LateUpdate()
    {
        int frame = Time.frameCount;
        Vector3 place = walker.transform.position;
        if (frame == 1)
            Debug.Log("sl-walker frame 1 start " + StickProbe.F(place.x) + "," + StickProbe.F(place.z));
        if (frame == 30)
            measureStart = place;
        if (frame == 70)
        {
            Vector3 step = place - measureStart;
            step.y = 0f;
            Debug.Log("sl-walker frame 70 speed " + StickProbe.F(step.magnitude / (40f / 60f))
                      + " direction " + StickProbe.F(step.normalized.x) + "," + StickProbe.F(step.normalized.z));
        }
        if (walker.carriedVelocity.y == walker.liftSpeed)
            Debug.Log("sl-walker jump frame " + frame);
    }
}

// EyeLevelWalker: the tilt look of the two tilts of the check, computed
// directly; the step walked with W and A held (frames 20 to 60); and the
// look the tilt gave while grounded, as the turn per second divided by the
// turn rate (x: the character's yaw, y: the pivot's pitch upwards), over
// frames 80 to 110 and 130 to 160.
public class EyeWalkerProbe : MonoBehaviour
{
    EyeLevelWalker walker;
    Vector3 placeMark;
    float yawMark, pitchMark;

    void Start()
    {
        walker = (EyeLevelWalker)FindObjectOfType(typeof(EyeLevelWalker));
        foreach (Vector3 a in new Vector3[] { new Vector3(-0.7f, 0.05f, -0.7f), new Vector3(0.3f, 0.5f, 0.2f) })
        {
            Vector2 look = EyeLevelWalker.TiltLook(a, walker.tiltUpThreshold, walker.tiltDownThreshold,
                                                   walker.tiltTurnThreshold);
            Debug.Log("sl-eye tilt " + a.x + "," + a.y + "," + a.z + " look " + look.x.ToString("F4") + ","
                      + look.y.ToString("F4"));
        }
    }

    void LateUpdate()
    {
        int frame = Time.frameCount;
        Vector3 place = walker.transform.position;
        float yaw = walker.transform.eulerAngles.y;
        float pitch = walker.lookPivot.localEulerAngles.x;
        if (frame == 20)
            placeMark = place;
        if (frame == 60)
            Debug.Log("sl-eye frame 60 step " + StickProbe.F(place.x - placeMark.x) + ","
                      + StickProbe.F(place.z - placeMark.z));
        if (frame == 80 || frame == 130)
        {
            yawMark = yaw;
            pitchMark = pitch;
        }
        if (frame == 110 || frame == 160)
        {
            float seconds = 30f / 60f;
            float yawRate = Mathf.DeltaAngle(yawMark, yaw) / seconds;
            float pitchRate = Mathf.DeltaAngle(pitchMark, pitch) / seconds;
            Debug.Log("sl-eye frame " + frame + " look " + StickProbe.F(yawRate / walker.turnRate.x) + ","
                      + StickProbe.F(-pitchRate / walker.turnRate.y));
        }
    }
}
