// A layout guide for the scene editor: the outline of a screen-sized
// rectangle (width x height world units) around the object. The running
// game draws nothing.
using DovedArizez;

public class ScreenRectGizmo : MonoBehaviour
{
    public float width = 480.0f;
    public float height = 320.0f;

    void OnDrawGizmos()
    {
        if (!Application.isEditor)
            return;
        Vector3 p = transform.position;
        float left = p.x - width * 0.5f, right = p.x + width * 0.5f;
        float bottom = p.y - height * 0.5f, top = p.y + height * 0.5f;
        Gizmos.color = Color.white;
        Gizmos.DrawLine(new Vector3(left, bottom, p.z), new Vector3(left, top, p.z));
        Gizmos.DrawLine(new Vector3(left, bottom, p.z), new Vector3(right, bottom, p.z));
        Gizmos.DrawLine(new Vector3(right, bottom, p.z), new Vector3(right, top, p.z));
        Gizmos.DrawLine(new Vector3(left, top, p.z), new Vector3(right, top, p.z));
    }
}
