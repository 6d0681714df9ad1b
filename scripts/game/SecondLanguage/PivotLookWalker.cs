// Walks a character relative to a reference's orientation (usually the
// camera) with the move stick, and turns a look pivot with the look stick;
// a double tap on the look stick jumps.
using DovedArizez;

public class PivotLookWalker : MonoBehaviour
{
    public TouchStick moveStick;
    public TouchStick lookStick;
    public Transform lookPivot;
    public Transform directionReference;
    public float walkSpeed = 5f;
    public float liftSpeed = 8f;
    public float airControl = 0.25f;
    public Vector2 turnRate = new Vector2(50f, 25f);
    public Vector3 carriedVelocity = Vector3.zero;
    public bool jumpArmed = true;

    Transform own;
    CharacterController character;

    void Start() { character = CharacterMotion.Begin(this, out own); }

    void EndPlay() { CharacterMotion.EndPlay(this, moveStick, lookStick); }

    void Update()
    {
        if (character == null || moveStick == null || lookStick == null || directionReference == null)
            return;
        Vector2 move = moveStick.stickValue;
        Vector3 movement = directionReference.TransformDirection(new Vector3(move.x, 0f, move.y));
        movement.y = 0f;
        movement = movement.normalized * walkSpeed * Mathf.Max(Mathf.Abs(move.x), Mathf.Abs(move.y));

        if (character.isGrounded)
        {
            if (!lookStick.IsHeld())
                jumpArmed = true;
            if (jumpArmed && lookStick.tapTally == 2)
            {
                CharacterMotion.Jump(character, ref carriedVelocity, liftSpeed);
                jumpArmed = false;
            }
        }

        CharacterMotion.Step(character, ref carriedVelocity, movement, airControl, false);
        CharacterMotion.Face(character, own);

        if (lookPivot != null)
        {
            Vector2 look = lookStick.stickValue;
            float dt = Time.deltaTime;
            Vector2 camDelta = new Vector2(look.x * turnRate.x * dt, look.y * turnRate.y * dt);
            lookPivot.Rotate(0f, camDelta.x, 0f, Space.World);
            lookPivot.Rotate(camDelta.y, 0f, 0f);
        }
    }
}
