// Keeps one Euler angle of the local rotation between two limits: once the
// angle lies farther than the limits' span from either limit, it snaps to
// the nearer one.
using DovedArizez;

public class AxisAngleClamp : MonoBehaviour
{
    public ClampAxis clampedAxis;
    public float lowerAngle;
    public float upperAngle;
    public Vector3 axisVector;
    public Quaternion lowerRotation;
    public Quaternion upperRotation;
    public float span;

    Transform own;

    void Start()
    {
        own = transform;
        switch (clampedAxis)
        {
        case ClampAxis.X: axisVector = new Vector3(1f, 0f, 0f); break;
        case ClampAxis.Y: axisVector = new Vector3(0f, 1f, 0f); break;
        default: axisVector = new Vector3(0f, 0f, 1f); break;
        }
        Quaternion start = own.localRotation;
        lowerRotation = start * Quaternion.AngleAxis(lowerAngle, axisVector);
        upperRotation = start * Quaternion.AngleAxis(upperAngle, axisVector);
        span = upperAngle - lowerAngle;
    }

    void LateUpdate()
    {
        if (own == null)
            return;
        int axis = (int)clampedAxis;
        Vector3 angles = own.localEulerAngles;
        Quaternion q = Quaternion.AngleAxis(angles[axis], axisVector);
        float dMin = Quaternion.Angle(q, lowerRotation);
        float dMax = Quaternion.Angle(q, upperRotation);
        if (dMin > span || dMax > span)
        {
            Quaternion limit = dMin <= dMax ? lowerRotation : upperRotation;
            angles[axis] = limit.eulerAngles[axis];
            own.localEulerAngles = angles;
        }
    }
}
