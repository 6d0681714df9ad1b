// The steps every character controller of this module shares: the start at
// the spawn point, the motion step with carried velocity, gravity and air
// control, the jump and the facing along the walked direction.
using DovedArizez;

internal static class CharacterMotion
{
    // The start of play: the behaviour's transform and character controller,
    // the character moved to the spawn point.
    public static CharacterController Begin(MonoBehaviour behaviour, out Transform own)
    {
        own = behaviour.transform;
        CharacterController character = behaviour.GetComponent<CharacterController>();
        PlaceAtSpawn(own);
        return character;
    }

    // The end of play: both sticks stop tracking and the behaviour stops.
    public static void EndPlay(MonoBehaviour behaviour, TouchStick first, TouchStick second)
    {
        if (first != null)
            first.Deactivate();
        if (second != null)
            second.Deactivate();
        behaviour.enabled = false;
    }

    // Moves the character to the spawn point's position when the scene has one.
    public static void PlaceAtSpawn(Transform own)
    {
        GameObject spawn = GameObject.Find(SceneNames.SpawnPoint);
        if (spawn != null)
            own.position = spawn.transform.position;
    }

    // One frame of motion; movement is the wanted horizontal velocity in
    // units per second. Only x is steered in the air when onlyX is set.
    public static void Step(CharacterController character, ref Vector3 carriedVelocity, Vector3 movement,
                            float airControl, bool onlyX)
    {
        Vector3 gravity = Physics.gravity;
        float dt = Time.deltaTime;
        if (!character.isGrounded)
        {
            carriedVelocity.y += gravity.y * dt;
            movement.x *= airControl;
            if (!onlyX)
                movement.z *= airControl;
        }
        movement += carriedVelocity;
        movement += gravity;
        movement *= dt;
        character.Move(movement);
        if (character.isGrounded)
            carriedVelocity = Vector3.zero;
    }

    public static void Jump(CharacterController character, ref Vector3 carriedVelocity, float liftSpeed)
    {
        Vector3 velocity = character.velocity;
        velocity.y = liftSpeed;
        carriedVelocity = velocity;
    }

    // Turns the character to face where it walks, once it walks fast enough.
    public static void Face(CharacterController character, Transform own)
    {
        Vector3 velocity = character.velocity;
        velocity.y = 0f;
        if (velocity.magnitude > 0.1f)
            own.forward = velocity.normalized;
    }

    // The own-direction movement of the first-person and third-person
    // walkers: sideways when the stick leans more to a side than ahead.
    public static Vector3 StickMovement(Transform own, Vector2 move, float aheadSpeed, float reverseSpeed,
                                        float strafeSpeed, out int kind)
    {
        Vector3 movement = own.TransformDirection(new Vector3(move.x, 0f, move.y));
        movement.y = 0f;
        movement = movement.normalized;
        float absX = Mathf.Abs(move.x);
        float absY = Mathf.Abs(move.y);
        if (absX >= absY)
        {
            kind = kSidestep;
            return movement * strafeSpeed * absX;
        }
        if (move.y > 0f)
        {
            kind = kAhead;
            return movement * aheadSpeed * absY;
        }
        kind = kBackward;
        return movement * reverseSpeed * absY;
    }

    public const int kSidestep = 0;
    public const int kAhead = 1;
    public const int kBackward = 2;
}
