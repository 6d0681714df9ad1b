// A camera that slides along its own forward axis from its rest place by
// the zoom asked for, and pulls in in front of an obstacle between the eye
// point and where it wants to be.
using DovedArizez;

public class CollisionZoomCamera : MonoBehaviour
{
    // Obstacles on the ignore-ray-cast layer (2) and on layer 8 never pull
    // the camera in.
    internal const int kObstacleMask = ~((1 << 2) | (1 << 8));

    public Transform eyePoint;
    public float requestedZoom;
    public float zoomFloor = -5f;
    public float zoomCeiling = 5f;
    public float zoomLagSeconds = 1.0f;
    public bool easeIncreases;
    public Vector3 restLocalPosition;
    public float appliedZoom;
    public float goalZoom;
    public float zoomSlideVelocity;

    Transform own;

    void Start()
    {
        own = transform;
        restLocalPosition = own.localPosition;
        appliedZoom = requestedZoom;
    }

    void Update()
    {
        if (own == null)
            return;
        Transform parent = own.parent;
        requestedZoom = Mathf.Clamp(requestedZoom, zoomFloor, zoomCeiling);
        Vector3 restWorld = parent != null ? parent.TransformPoint(restLocalPosition) : restLocalPosition;
        Vector3 wanted = parent != null
            ? parent.TransformPoint(restLocalPosition + parent.InverseTransformDirection(own.forward * requestedZoom))
            : restLocalPosition + own.forward * requestedZoom;

        goalZoom = requestedZoom;
        if (eyePoint != null)
        {
            Vector3 from = eyePoint.position;
            Vector3 toWanted = wanted - from;
            float reach = toWanted.magnitude;
            RaycastHit hit;
            if (reach > 0f && Physics.Raycast(from, toWanted / reach, out hit, reach, kObstacleMask))
                goalZoom = (hit.point + own.TransformDirection(new Vector3(0f, 0f, 1f)) - restWorld).magnitude;
        }
        goalZoom = Mathf.Clamp(goalZoom, zoomFloor, zoomCeiling);

        if (!easeIncreases && goalZoom - appliedZoom > 0f)
            appliedZoom = goalZoom;
        else
            appliedZoom = Mathf.SmoothDamp(appliedZoom, goalZoom, ref zoomSlideVelocity, zoomLagSeconds);

        Vector3 slide = own.forward * appliedZoom;
        own.localPosition = restLocalPosition + (parent != null ? parent.InverseTransformDirection(slide) : slide);
    }
}
