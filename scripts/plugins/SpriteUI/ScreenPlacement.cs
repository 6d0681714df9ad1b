// Keeps an object at a place on the screen through a camera: horizontally
// at the left edge (1) or the right edge (2) plus pixelOffset.x (mode 0
// leaves x alone), vertically at pixelOffset.y from the bottom, and
// screenDepth world units in front of the camera.
using DovedArizez;

public class ScreenPlacement : MonoBehaviour
{
    public const int kHorizontalNone = 0;
    public const int kHorizontalLeftEdge = 1;
    public const int kHorizontalRightEdge = 2;

    public Camera renderCamera;
    public int horizontalMode = kHorizontalNone;
    public Vector2 pixelOffset = Vector2.zero;
    public float screenDepth = 10.0f;

    void Start() { PositionOnScreen(); }

    public void PositionOnScreen()
    {
        Camera cam = renderCamera != null ? renderCamera : Camera.main;
        if (cam == null)
            return;
        Vector3 current = cam.WorldToScreenPoint(transform.position);
        float x = current.x;
        if (horizontalMode == kHorizontalLeftEdge)
            x = pixelOffset.x;
        else if (horizontalMode == kHorizontalRightEdge)
            x = cam.pixelWidth - pixelOffset.x;
        transform.position = cam.ScreenToWorldPoint(new Vector3(x, pixelOffset.y, screenDepth));
    }
}
