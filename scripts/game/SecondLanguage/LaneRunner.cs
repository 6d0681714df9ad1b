// Side-on running: the move stick runs the character left and right along
// the world's x axis; holding the jump stick jumps once per hold.
using DovedArizez;

public class LaneRunner : MonoBehaviour
{
    public TouchStick moveStick;
    public TouchStick jumpStick;
    public float aheadSpeed = 4f;
    public float reverseSpeed = 4f;
    public float liftSpeed = 16f;
    public float airControl = 0.25f;
    public Vector3 carriedVelocity = Vector3.zero;
    public bool jumpArmed = true;

    Transform own;
    CharacterController character;

    void Start() { character = CharacterMotion.Begin(this, out own); }

    void EndPlay() { CharacterMotion.EndPlay(this, moveStick, jumpStick); }

    void Update()
    {
        if (character == null || moveStick == null || jumpStick == null)
            return;
        float x = moveStick.stickValue.x;
        Vector3 movement = Vector3.right * x * (x > 0f ? aheadSpeed : reverseSpeed);
        if (character.isGrounded)
        {
            if (!jumpStick.IsHeld())
                jumpArmed = true;
            if (jumpArmed && jumpStick.IsHeld())
            {
                CharacterMotion.Jump(character, ref carriedVelocity, liftSpeed);
                jumpArmed = false;
            }
        }
        CharacterMotion.Step(character, ref carriedVelocity, movement, airControl, true);
    }
}
