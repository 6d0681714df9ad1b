// ClipPlaneCamera in the running program. At its start the probe makes two
// cubes: "Cut" stands between the camera and the clip plane (the plane
// y = 0 through the anchor), "Kept" lies below the plane. On frame 5, with
// the camera's oblique projection in place, it prints the normalised depth
// of a point on the plane and of a point one unit below it, both in view,
// and the screen pixels (from the top left) of the two cubes' centres.
using DovedArizez;

public class ClipPlaneProbe : MonoBehaviour
{
    Camera view;
    Vector3 cut = new Vector3(-1.2f, 1f, -2f);
    Vector3 kept = new Vector3(1.2f, -1.5f, 2f);

    void Start()
    {
        view = GameObject.Find("ClipCam").GetComponent<Camera>();
        foreach (Vector3 place in new Vector3[] { cut, kept })
        {
            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            cube.transform.position = place;
            cube.transform.localScale = new Vector3(0.8f, 0.8f, 0.8f);
        }
    }

    float Depth(Vector3 point)
    {
        Vector4 clip = view.projectionMatrix * view.worldToCameraMatrix
                       * new Vector4(point.x, point.y, point.z, 1f);
        return clip.z / clip.w;
    }

    string Pixel(Vector3 point)
    {
        Vector3 screen = view.WorldToScreenPoint(point);
        return Mathf.FloorToInt(screen.x) + "," + Mathf.FloorToInt(view.pixelHeight - screen.y);
    }

    void LateUpdate()
    {
        if (Time.frameCount != 5)
            return;
        float onPlane = Depth(new Vector3(0f, 0f, 2f));
        float below = Depth(new Vector3(0f, -1f, 2f));
        Debug.Log("sl-clip plane " + (Mathf.Abs(onPlane + 1f) < 1e-4f) + " " + onPlane.ToString("F6")
                  + " below " + (below > -1f && below < 1f) + " " + below.ToString("F6"));
        Debug.Log("sl-clip pixels cut " + Pixel(cut) + " kept " + Pixel(kept));
    }
}
