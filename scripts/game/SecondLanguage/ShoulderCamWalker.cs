// Third-person walking: the move stick walks in the character's own frame,
// the camera rig behind the shoulder leans with a sidestep or a backward
// walk and pulls back while airborne; the look stick turns the character
// and pitches the rig, and a double tap on it jumps.
using DovedArizez;

public class ShoulderCamWalker : MonoBehaviour
{
    public TouchStick moveStick;
    public TouchStick lookStick;
    public Transform camRig;
    public float aheadSpeed = 4f;
    public float reverseSpeed = 1f;
    public float strafeSpeed = 1f;
    public float liftSpeed = 8f;
    public float airControl = 0.25f;
    public Vector2 turnRate = new Vector2(50f, 25f);
    public Vector3 rigSlideVelocity = Vector3.zero;
    public Vector3 carriedVelocity = Vector3.zero;

    Transform own;
    CharacterController character;

    void Start() { character = CharacterMotion.Begin(this, out own); }

    void EndPlay() { CharacterMotion.EndPlay(this, moveStick, lookStick); }

    void Update()
    {
        if (character == null || moveStick == null || lookStick == null)
            return;
        Vector2 move = moveStick.stickValue;
        int kind;
        Vector3 movement = CharacterMotion.StickMovement(own, move, aheadSpeed, reverseSpeed, strafeSpeed, out kind);
        Vector3 leanGoal = Vector3.zero;
        if (kind == CharacterMotion.kSidestep)
            leanGoal.x = -move.x * 0.5f;
        else if (kind == CharacterMotion.kBackward)
            leanGoal.z = move.y * 0.75f;

        if (!character.isGrounded)
            leanGoal.z = -liftSpeed * 0.25f;
        else if (lookStick.tapTally == 2)
            CharacterMotion.Jump(character, ref carriedVelocity, liftSpeed);

        CharacterMotion.Step(character, ref carriedVelocity, movement, airControl, false);

        if (camRig == null)
            return;
        Vector3 rigPlace = camRig.localPosition;
        rigPlace.x = Mathf.SmoothDamp(rigPlace.x, leanGoal.x, ref rigSlideVelocity.x, 0.3f);
        rigPlace.z = Mathf.SmoothDamp(rigPlace.z, leanGoal.z, ref rigSlideVelocity.z, 0.5f);
        camRig.localPosition = rigPlace;

        if (character.isGrounded)
        {
            Vector2 look = lookStick.stickValue;
            float dt = Time.deltaTime;
            Vector2 camDelta = new Vector2(look.x * turnRate.x * dt, look.y * turnRate.y * dt);
            own.Rotate(0f, camDelta.x, 0f, Space.World);
            camRig.Rotate(camDelta.y, 0f, 0f);
        }
    }
}
