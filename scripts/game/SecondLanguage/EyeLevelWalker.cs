// First-person walking: the move stick (or W, A, S, D) walks in the
// character's own frame; the look stick, the arrow keys or, without a look
// stick, the device's tilt turn the character and pitch its look pivot.
using DovedArizez;

public class EyeLevelWalker : MonoBehaviour
{
    // A look stick's change of position is turned into this many units of look.
    const float kLookStickGain = 10f;

    public TouchStick moveStick;
    public TouchStick lookStick;
    public Transform lookPivot;
    public float aheadSpeed = 4f;
    public float reverseSpeed = 1f;
    public float strafeSpeed = 1f;
    public float airControl = 0.25f;
    public Vector2 turnRate = new Vector2(50f, 25f);
    public float tiltUpThreshold = 0.6f;
    public float tiltDownThreshold = 0.4f;
    public float tiltTurnThreshold = 0.1f;
    public Vector3 carriedVelocity = Vector3.zero;
    public Vector3 previousLook = Vector3.zero;
    public bool frozen = false;

    Transform own;
    CharacterController character;

    void Start() { character = CharacterMotion.Begin(this, out own); }

    void SetFrozen(bool value)
    {
        frozen = value;
    }

    void EndPlay() { CharacterMotion.EndPlay(this, moveStick, lookStick); }

    // The look of a tilted device without a look stick, before the turn
    // rate and the frame time: y pitches once the device leans far enough
    // forward or back, x turns once it is tipped to a side.
    internal static Vector2 TiltLook(Vector3 a, float upThreshold, float downThreshold, float turnThreshold)
    {
        Vector2 camDelta = Vector2.zero;
        float t = Mathf.Abs(a.x);
        if (a.z < 0f && a.x < 0f)
        {
            if (t >= upThreshold)
                camDelta.y = (t - upThreshold) / (1f - upThreshold);
            else if (t <= downThreshold)
                camDelta.y = -(downThreshold - t) / downThreshold;
        }
        if (Mathf.Abs(a.y) >= turnThreshold)
            camDelta.x = -(a.y - turnThreshold) / (1f - turnThreshold);
        return camDelta;
    }

    void Update()
    {
        if (frozen || character == null || moveStick == null)
            return;
        int kind;
        Vector3 movement = CharacterMotion.StickMovement(own, moveStick.stickValue, aheadSpeed, reverseSpeed,
                                                         strafeSpeed, out kind);
        // Keys replace the stick: W or S, then A or D over either.
        if (Input.GetKey(KeyCode.W))
            movement = own.TransformDirection(new Vector3(0f, 0f, 1f)) * aheadSpeed;
        else if (Input.GetKey(KeyCode.S))
            movement = own.TransformDirection(new Vector3(0f, 0f, -1f)) * reverseSpeed;
        if (Input.GetKey(KeyCode.A))
            movement = own.TransformDirection(new Vector3(-1f, 0f, 0f)) * strafeSpeed;
        else if (Input.GetKey(KeyCode.D))
            movement = own.TransformDirection(new Vector3(1f, 0f, 0f)) * strafeSpeed;

        CharacterMotion.Step(character, ref carriedVelocity, movement, airControl, false);

        if (!character.isGrounded)
            return;
        Vector2 camDelta = Vector2.zero;
        if (lookStick == null)
        {
            camDelta = TiltLook(Input.acceleration, tiltUpThreshold, tiltDownThreshold, tiltTurnThreshold);
        }
        else
        {
            Vector2 look = lookStick.stickValue;
            if (look.x != 0f || look.y != 0f)
                camDelta = (look - new Vector2(previousLook.x, previousLook.y)) * kLookStickGain;
            previousLook = new Vector3(look.x, look.y, 0f);
        }
        if (Input.GetKey(KeyCode.Left))
            camDelta.x = -1f;
        else if (Input.GetKey(KeyCode.Right))
            camDelta.x = 1f;
        if (Input.GetKey(KeyCode.Up))
            camDelta.y = 1f;
        else if (Input.GetKey(KeyCode.Down))
            camDelta.y = -1f;

        float dt = Time.deltaTime;
        camDelta.x *= turnRate.x * dt;
        camDelta.y *= turnRate.y * dt;
        own.Rotate(0f, camDelta.x, 0f, Space.World);
        if (lookPivot != null)
            lookPivot.Rotate(-camDelta.y, 0f, 0f);
    }
}
