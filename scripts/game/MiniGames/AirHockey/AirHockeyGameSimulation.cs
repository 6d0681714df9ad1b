// The air-hockey table's puck, in closed form: no physics engine, only the
// table's horizontal plane. Each fixed step the paddles are tested for
// contact (the player's first), a contact strikes the puck, and the puck
// integrates its velocity and pending push, bounces off the four walls
// with a loss of speed or leaves through a goal mouth.
//
// Table geometry, in world x (along the table) and z (across it) from the
// table's centre: the puck's centre stays within x in [-1.5, 1.5] and
// z in [-0.65, 0.65]; the goal mouths are the open middle of each end line,
// -0.125 < z < 0.125; a paddle touches the puck at 0.3 between centres.
using DovedArizez;

public partial class AirHockeyGame
{
    const float kContactDistance = 0.3f;
    // A paddle that moved less than this since the last step counts as still.
    const float kStillPaddle = 0.05f;
    const float kHitCooldown = 0.5f;
    const float kStillPush = 100.0f;
    const float kMinImpulse = 100.0f;
    const float kMaxImpulse = 500.0f;
    const float kPushOutSlack = 0.01f;
    // A float step's damping, the float nearest 0.99999.
    const float kDamping = 0.9999899864f;
    const float kSideLimit = 0.65f;
    const float kEndLimit = 1.5f;
    const float kGoalMouth = 0.125f;
    // The lines the bounce point is placed on.
    const float kSideWall = 0.64f;
    const float kEndWall = 1.49f;
    const float kWallSpeedKept = 0.7f;
    const float kWallPush = 10.0f;
    const float kPi = 3.14159265f;

    delegate Vector3 StepFunction(float t, Vector3 x);

    static Vector3 EulerStep(float t0, float h, Vector3 x, StepFunction f) { return x + h * f(t0, x); }

    // One fixed step of play with the step's duration.
    public void StepSimulation(float dt)
    {
        float moved, distance;
        if (TestPaddleContact(playerPaddle, out moved, out distance))
            ResolvePaddleHit(playerPaddle, moved, distance, dt);
        else if (TestPaddleContact(computerPaddle, out moved, out distance))
            ResolvePaddleHit(computerPaddle, moved, distance, dt);
        StepPuck(dt);
    }

    // A moving paddle touches the puck when its sweep since the last step
    // passes within the contact distance; a still one by its centre.
    public bool TestPaddleContact(AirHockeyPaddle paddle, out float moved, out float distance)
    {
        moved = 0.0f;
        distance = float.PositiveInfinity;
        if (paddle == null || puck == null)
            return false;
        Vector3 from = paddle.previousPosition;
        Vector3 to = paddle.Position;
        moved = Vector3.Distance(from, to);
        if (moved >= kStillPaddle)
            distance = GameCatalog.DistanceToSegment(puck.Position, from, to);
        else
            distance = Vector3.Distance(to, puck.Position);
        return distance < kContactDistance;
    }

    public void ResolvePaddleHit(AirHockeyPaddle paddle, float moved, float distance)
    {
        ResolvePaddleHit(paddle, moved, distance, Time.deltaTime);
    }

    public void ResolvePaddleHit(AirHockeyPaddle paddle, float moved, float distance, float dt)
    {
        if (paddle == null || puck == null)
            return;
        Vector3 puckAt = puck.Position;
        Vector3 paddleAt = paddle.Position;
        if (!paddle.canHit)
        {
            // Blunt after a strike: only separate the two.
            Vector3 away = Flat(puckAt - paddleAt).normalized;
            PushOut(away, kContactDistance - Vector3.Distance(puckAt, paddleAt));
            return;
        }
        GameCatalog.PlaySoundAtCamera(hitSound);
        if (moved < kStillPaddle)
        {
            // A still paddle is a round wall.
            Vector3 n = Flat(puckAt - paddleAt).normalized;
            puck.velocity = Vector3.Reflect(puck.velocity, n);
            puck.pendingForce += kStillPush * n;
            PushOut(n, kContactDistance - Vector3.Distance(puckAt, paddleAt));
        }
        else
        {
            // The nearer the hit to the sweep's line, the more the puck
            // follows the sweep (a = 0.5 on the line, 0 grazing).
            float a = Mathf.Acos(distance / kContactDistance) / kPi;
            Vector3 m = (paddleAt - paddle.previousPosition).normalized;
            Vector3 u = (puckAt - paddle.previousPosition).normalized;
            Vector3 c = Vector3.Cross(Vector3.Cross(m, u), m);
            Vector3 dir = a <= 0.25f ? (puckAt - paddleAt).normalized : m * a + c * (1.0f - a);
            dir = Flat(dir).normalized;
            // No time passed (a paused zero step): the weakest strike.
            float speed = dt > 0.0f ? moved / dt : 0.0f;
            float impulse = Mathf.Clamp(a * 25.0f * speed * speed * 0.5f, kMinImpulse, kMaxImpulse);
            puck.velocity = puck.velocity.magnitude * dir;
            puck.pendingForce += impulse * dir;
            PushOut(dir, kContactDistance - Vector3.Distance(puckAt, paddleAt) + kPushOutSlack);
        }
        paddle.DisableHitFor(kHitCooldown);
    }

    static Vector3 Flat(Vector3 v) { return new Vector3(v.x, 0.0f, v.z); }

    // Moves the puck out along the direction when it overlaps, set twice so
    // that it counts as not having moved.
    void PushOut(Vector3 direction, float depth)
    {
        if (depth <= 0.0f)
            return;
        Vector3 to = puck.Position + direction * depth;
        puck.Position = to;
        puck.Position = to;
    }

    // The step pushes first and moves after: the position advances with the
    // velocity from before the step, the new velocity shows in the next one.
    public void StepPuck() { StepPuck(Time.deltaTime); }

    public void StepPuck(float dt)
    {
        if (puck == null || !(dt > 0.0f))
            return;
        float cx = tableCenter.x, cz = tableCenter.z;
        Vector3 force = puck.pendingForce;
        Vector3 vOld = puck.velocity;
        Vector3 p0 = puck.Position;
        Vector3 vNew = EulerStep(0.0f, dt, vOld, (t, x) => force);
        vNew = vNew * kDamping;
        puck.velocity = vNew;
        if (puck.velocity.sqrMagnitude > maxPuckSpeed * maxPuckSpeed)
            puck.velocity = puck.velocity.normalized * maxPuckSpeed;
        Vector3 a = vOld / dt, b = puck.velocity / dt;
        float span = dt;
        Vector3 p1 = EulerStep(0.0f, dt, p0, (t, x) => a * (span - t) + b * t);
        puck.pendingForce = Vector3.zero;

        Vector2 r0 = new Vector2(p0.x - cx, p0.z - cz);
        Vector2 r1 = new Vector2(p1.x - cx, p1.z - cz);
        float X = r1.x, Z = r1.y;
        bool outsideMouth = Z < -kGoalMouth || Z > kGoalMouth;
        bool insideMouth = -kGoalMouth < Z && Z < kGoalMouth;
        Vector3 right = table != null ? table.right : Vector3.right;
        Vector3 forward = table != null ? table.forward : Vector3.forward;
        bool wall = true;
        Vector3 normal = Vector3.zero;
        Vector2 w0 = Vector2.zero, w1 = Vector2.zero;
        if (Z > kSideLimit)
        {
            normal = right;
            w0 = new Vector2(-kHalfLength, kSideWall);
            w1 = new Vector2(kHalfLength, kSideWall);
        }
        else if (Z < -kSideLimit)
        {
            normal = -right;
            w0 = new Vector2(-kHalfLength, -kSideWall);
            w1 = new Vector2(kHalfLength, -kSideWall);
        }
        else if (X < -kEndLimit && outsideMouth)
        {
            normal = forward;
            w0 = new Vector2(-kEndWall, -kHalfWidth);
            w1 = new Vector2(-kEndWall, kHalfWidth);
        }
        else if (X > kEndLimit && outsideMouth)
        {
            normal = -forward;
            w0 = new Vector2(kEndWall, -kHalfWidth);
            w1 = new Vector2(kEndWall, kHalfWidth);
        }
        else
        {
            wall = false;
            if (insideMouth && X < -kEndLimit)
                Goal(0);
            else if (insideMouth && X > kEndLimit)
                Goal(1);
        }
        if (wall)
        {
            GameCatalog.PlaySoundAtCamera(wallSound);
            Vector2 hit = GameCatalog.LineIntersection(r0, r1, w0, w1);
            if (float.IsNaN(hit.x) || float.IsNaN(hit.y))
            {
                // Parallel to the wall: no bounce point, back into the field.
                p1.x = Mathf.Clamp(p1.x, cx - kEndLimit, cx + kEndLimit);
                p1.z = Mathf.Clamp(p1.z, cz - kSideLimit, cz + kSideLimit);
            }
            else
            {
                p1.x = hit.x + cx;
                p1.z = hit.y + cz;
            }
            puck.velocity = Vector3.Reflect(puck.velocity, normal) * kWallSpeedKept;
            puck.pendingForce += normal * kWallPush;
            puck.Position = p1;
        }
        puck.Position = p1;
    }
}
