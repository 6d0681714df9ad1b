// Turns a showpiece about its parent while the player drags on the screen
// where no control is (the sprite-UI kit's non-UI pointer events): a drag
// across the whole screen turns it yawSensitivity degrees, yaw held within
// +/-45 and pitch within -45 to 0. Let go, it turns back to rest at
// returnSpeed degrees per second.
using System.Collections;
using DovedArizez;

public class DragRotator : MonoBehaviour
{
    public float yawSensitivity = 200.0f;
    public float pitchSensitivity = 200.0f;
    public float returnSpeed = 45.0f;
    public float yawAtPress;
    public float pitchAtPress;
    public float yaw;
    public float pitch;
    public Vector3 homePosition = Vector3.zero;
    public Quaternion homeLocalRotation = Quaternion.identity;

    bool listening;

    void Start()
    {
        homePosition = transform.position;
        homeLocalRotation = transform.localRotation;
        if (UIManager.Exists())
        {
            UIManager.instance.AddNonUIHitListener(OnPointer);
            listening = true;
        }
    }

    void OnDestroy()
    {
        if (listening && UIManager.Exists())
            UIManager.instance.RemoveNonUIHitListener(OnPointer);
    }

    public void OnPointer(ref POINTER_INFO ptr)
    {
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS:
                StopAllCoroutines();
                yawAtPress = yaw;
                pitchAtPress = pitch;
                break;
            case POINTER_INFO.INPUT_EVENT.DRAG:
                Rotate(ptr.devicePos.x - ptr.origPos.x, ptr.devicePos.y - ptr.origPos.y);
                break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF:
                yawAtPress = yaw;
                pitchAtPress = pitch;
                StartCoroutine("ReturnToRest");
                break;
        }
    }

    // dx, dy: the drag in screen pixels since the press.
    public void Rotate(float dx, float dy)
    {
        yaw = Mathf.Clamp(-dx / GameCatalog.ScreenWidth * yawSensitivity + yawAtPress, -45.0f, 45.0f);
        pitch = Mathf.Clamp(dy / GameCatalog.ScreenHeight * pitchSensitivity + pitchAtPress, -45.0f, 0.0f);
        ApplyPose();
    }

    // The home pose turned about the parent's place: by yaw around world up,
    // then by pitch around world right.
    public void ApplyPose()
    {
        transform.position = homePosition;
        transform.localRotation = homeLocalRotation;
        Vector3 pivot = transform.parent != null ? transform.parent.position : homePosition;
        transform.RotateAround(pivot, Vector3.up, yaw);
        transform.RotateAround(pivot, Vector3.right, pitch);
    }

    static float Toward(float angle, float step)
    {
        if (angle > 0.0f)
            return Mathf.Max(angle - step, 0.0f);
        return Mathf.Min(angle + step, 0.0f);
    }

    // Runs until the next press stops it.
    IEnumerator ReturnToRest()
    {
        while (yawSensitivity != 0.0f && pitchSensitivity != 0.0f)
        {
            float step = returnSpeed * Time.deltaTime;
            yaw = Toward(yaw, step);
            pitch = Toward(pitch, step);
            ApplyPose();
            yield return new WaitForEndOfFrame();
        }
    }
}
