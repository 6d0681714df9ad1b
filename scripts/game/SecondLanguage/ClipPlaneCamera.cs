// A camera whose near clipping plane is the horizontal plane through an
// anchor (a water surface, a mirror floor): everything on the camera's side
// of the plane is cut away. The projection's third row is replaced so that
// the plane maps to the near plane while the far plane stays as far out as
// the frustum allows.
using DovedArizez;

public class ClipPlaneCamera : MonoBehaviour
{
    public Transform clipAnchor;

    Camera view;

    void Start()
    {
        view = GetComponent<Camera>();
    }

    static float Sign(float value)
    {
        return value > 0f ? 1f : (value < 0f ? -1f : 0f);
    }

    internal static Matrix4x4 ObliqueProjection(Matrix4x4 projection, Matrix4x4 worldToCamera, Vector3 anchor)
    {
        Vector3 p = worldToCamera.MultiplyPoint(anchor);
        Vector3 n = worldToCamera.MultiplyVector(new Vector3(0f, -1f, 0f)).normalized;
        Vector4 clip = new Vector4(n.x, n.y, n.z, -Vector3.Dot(p, n));
        Vector4 q = projection.inverse * new Vector4(Sign(clip.x), Sign(clip.y), 1f, 1f);
        Vector4 c = clip * (2.0f / Vector4.Dot(clip, q));
        projection[2] = c.x - projection[3];
        projection[6] = c.y - projection[7];
        projection[10] = c.z - projection[11];
        projection[14] = c.w - projection[15];
        return projection;
    }

    void OnPreCull()
    {
        if (view == null || clipAnchor == null)
            return;
        // Start from the camera's own projection each frame, so that the
        // plane is not folded into an already oblique matrix.
        view.ResetProjectionMatrix();
        view.projectionMatrix = ObliqueProjection(view.projectionMatrix, view.worldToCameraMatrix, clipAnchor.position);
    }
}
