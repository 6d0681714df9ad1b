// The pool table station: a single-player game of fifteen numbered balls
// and the cue ball. The player drags back from the cue ball and lets go to
// shoot; the balls are integrated here, frame by frame, one coroutine per
// moving ball, bounce off four straight cushions tested in the table's own
// coordinates and knock into each other through their trigger colliders.
// When the last ball stops the shot is judged: the game ends when every
// numbered ball is down or when the 8 goes down early, and the sum of the
// pocketed numbers is the score.
using System.Collections;
using DovedArizez;

public delegate Vector3 PoolDerivative(float t, Vector3 x);

public partial class PoolGame : MiniGameStation
{
    const float kBallRadius = 0.05f;
    const float kTableHalfWidth = 0.8f;
    const float kTableHalfLength = 1.4f;
    const float kCushionLineX = 0.745f;
    const float kCushionLineZ = 1.345f;
    const float kMinPullSqr = 0.01f;
    const float kPressReach = 10.0f;
    const float kStopSpeedSqr = 0.05f;
    const float kDamping = 0.99f;
    const float kCushionRestitution = 0.8f;
    const float kContactRestitution = 0.98f;
    const float kDragCoefficient = 0.015f;
    const float kPocketDepth = 0.15f;
    const int kFakeTopScore = 183750;

    public Object ballBoardPrefab;
    public AudioClip ballClickSound;
    public AudioClip pocketSound;
    public AudioClip cushionSound;
    public AudioClip rackSound;
    public AudioClip cleanEndSound;
    public AudioClip foulEndSound;
    public Collider touchCollider;
    public GameObject cushionFar;
    public GameObject cushionNear;
    public GameObject cushionLeft;
    public GameObject cushionRight;
    public Transform tableCentre;
    public AimArrow aimArrow;
    public Transform cameraTarget;
    public PoolBall[] balls = new PoolBall[0];
    public PoolBallBoard ballBoard;
    public PoolBall cueBall;
    public PoolBall firstBallHit;
    public Transform hallCamera;
    public float minCameraDistance = 0.5f;
    public float maxCameraDistance = 3.0f;
    public float minCameraHeight = 0.0f;
    public float maxCameraHeight = 2.0f;
    public float minCameraPitch = 30.0f;
    public float maxCameraPitch = 60.0f;
    public float orbitSensitivity = 100.0f;
    public float zoomSensitivity = 3.0f;
    public float cameraGlideTime = 0.5f;
    public float iconBrightAlpha = 0.85f;
    public float iconDimAlpha = 0.05f;
    public float minShotPower = 1.0f;
    public float maxShotPower = 600.0f;
    public float powerPerUnit = 400.0f;
    public float pocketDropTime = 0.2f;
    public bool aiming;
    public bool gameRunning;
    public int movingBalls;

    // The hall's station operations --------------------------------------

    public override void OnHallObjectExit()
    {
        base.OnHallObjectExit();
        DestroyBallBoard();
        Pause();
        DetachInput();
        ResetTable();
    }

    public override void OnHallObjectEnter()
    {
        base.OnHallObjectEnter();
        CreateBallBoard();
        Pause();
        AttachInput();
        ResetTable();
    }

    public override void RefreshStationButtons(bool hideAll)
    {
        base.RefreshStationButtons(hideAll);
        if (ballBoard != null)
            ballBoard.gameObject.SetActiveRecursively(!hideAll);
    }

    public override void Pause() { isPaused = true; }

    public override void Resume() { isPaused = false; }

    public override void OnStationHook() {}

    public override void OnGameEnded() { base.OnGameEnded(); }

    public override void StartGame()
    {
        base.StartGame();
        StartNewGame();
    }

    void Start()
    {
        Component[] found = GetComponentsInChildren(typeof(PoolBall), true);
        balls = new PoolBall[found.Length];
        for (int i = 0; i < found.Length; ++i)
        {
            balls[i] = found[i] as PoolBall;
            RegisterBall(balls[i]);
        }
        if (cueBall != null)
            cameraTarget = cueBall.transform;
        if (aimArrow != null)
            aimArrow.SetHidden(true);
    }

    public void RegisterBall(PoolBall ball)
    {
        if (ball == null)
            return;
        if (ball.number == PoolBallNumber.Cue)
            cueBall = ball;
        ball.collisionHandler = OnBallCollision;
        ball.triggerHandler = OnBallTrigger;
    }

    public void AttachInput()
    {
        UIManager ui = UIManager.instance;
        if (ui != null)
        {
            ui.RemoveNonUIHitListener(OnPointer);
            ui.AddNonUIHitListener(OnPointer);
        }
        GameObject found = GameObject.Find(HallNames.HallCamera);
        hallCamera = found != null ? found.transform : null;
    }

    public void DetachInput()
    {
        UIManager ui = UIManager.instance;
        if (ui != null)
            ui.RemoveNonUIHitListener(OnPointer);
        hallCamera = null;
    }

    public bool IsBallPocketed(int n)
    {
        PoolBall ball = FindBall(n);
        if (ball == null)
        {
            Debug.LogError("PoolGame: no ball numbered " + n);
            return false;
        }
        return ball.pocketed;
    }

    PoolBall FindBall(int n)
    {
        for (int i = 0; i < balls.Length; ++i)
            if (balls[i] != null && (int)balls[i].number == n)
                return balls[i];
        return null;
    }

    public bool AllNumberedBallsPocketed()
    {
        for (int i = 0; i < balls.Length; ++i)
            if (balls[i] != null && balls[i].number != PoolBallNumber.Cue && !balls[i].IsHidden())
                return false;
        return true;
    }

    // Aiming and shooting ------------------------------------------------

    public void OnPointer(ref POINTER_INFO ptr)
    {
        if (ptr.camera != Camera.main || isPaused)
            return;
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS: OnPress(ref ptr); break;
            case POINTER_INFO.INPUT_EVENT.DRAG: OnDrag(ref ptr); break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF: OnRelease(ref ptr); break;
            case POINTER_INFO.INPUT_EVENT.TAP: OnTap(ref ptr); break;
        }
    }

    void OnPress(ref POINTER_INFO ptr)
    {
        if (isPaused || movingBalls != 0 || touchCollider == null || cueBall == null)
            return;
        touchCollider.transform.position = cueBall.Position;
        RaycastHit hit;
        aiming = touchCollider.Raycast(ptr.ray, out hit, kPressReach);
    }

    // The pull from the pointer's point on the table's horizontal plane
    // back to the cue ball, and the shot's power. A ray that never meets
    // the plane aims along its own flat direction at full power.
    bool Pull(Ray ray, out Vector3 pull, out float power)
    {
        Plane plane = new Plane(Vector3.up, touchCollider.transform.position);
        float enter;
        if (plane.Raycast(ray, out enter))
        {
            pull = cueBall.Position - ray.GetPoint(enter);
            power = Mathf.Clamp(pull.magnitude * powerPerUnit, minShotPower, maxShotPower);
            return pull.sqrMagnitude >= kMinPullSqr;
        }
        pull = new Vector3(ray.direction.x, 0.0f, ray.direction.z).normalized;
        power = maxShotPower;
        return pull.sqrMagnitude >= kMinPullSqr;
    }

    void OnDrag(ref POINTER_INFO ptr)
    {
        if (!aiming)
        {
            StopCameraGlide();
            float zoom = ptr.inputDelta.y / GameCatalog.ScreenHeight * zoomSensitivity;
            float turn = ptr.inputDelta.x / GameCatalog.ScreenWidth * orbitSensitivity;
            OrbitCamera(zoom, turn);
            return;
        }
        if (touchCollider == null || cueBall == null)
            return;
        Vector3 pull;
        float power;
        if (!Pull(ptr.ray, out pull, out power))
        {
            HideArrow();
            return;
        }
        if (aimArrow == null)
            return;
        aimArrow.transform.position = cueBall.Position;
        aimArrow.SetHidden(false);
        aimArrow.PointAlong(pull);
        aimArrow.SetColor(Color.Lerp(new Color(0.0f, 1.0f, 0.0f, 1.0f), Color.red, (power - minShotPower) / maxShotPower));
    }

    void OnRelease(ref POINTER_INFO ptr)
    {
        if (isPaused)
            return;
        HideArrow();
        firstBallHit = null;
        if (!aiming)
            return;
        aiming = false;
        if (touchCollider == null || cueBall == null)
            return;
        Vector3 pull;
        float power;
        if (!Pull(ptr.ray, out pull, out power))
            return;
        cueBall.force += power * pull.normalized;
        if (!cueBall.moving)
            StartSimulation(cueBall);
    }

    void OnTap(ref POINTER_INFO ptr)
    {
        aiming = false;
        HideArrow();
    }

    void HideArrow()
    {
        if (aimArrow != null)
            aimArrow.SetHidden(true);
    }

    // Ball simulation ----------------------------------------------------

    public static Vector3 EulerStep(float t, float h, Vector3 x, PoolDerivative f) { return x + h * f(t, x); }

    public static Vector3 RollingDrag(Vector3 v)
    {
        return new Vector3(Drag(v.x), Drag(v.y), Drag(v.z));
    }

    static float Drag(float v) { return -Mathf.Sign(v) * 0.5f * v * v * kDragCoefficient; }

    void StartSimulation(PoolBall ball) { StartCoroutine(SimulateBall(ball)); }

    IEnumerator SimulateBall(PoolBall ball)
    {
        if (ball == cueBall)
            StartCameraFollow();
        ++movingBalls;
        while (true)
        {
            ball.moving = true;
            float h = Time.deltaTime;
            // A step of no time moves nothing: 1 / h would be infinite.
            if (h > 0.0f)
                StepBall(ball, h);
            yield return new WaitForFixedUpdate();
            if (!ball.onTable)
            {
                yield return new WaitForSeconds(pocketDropTime);
                break;
            }
            if (ball.velocity.sqrMagnitude <= kStopSpeedSqr)
                break;
        }
        ball.moving = false;
        --movingBalls;
        if (movingBalls == 0)
        {
            if (cueBall != null && cueBall.pocketed)
                yield return new WaitForSeconds(pocketDropTime);
            OnAllBallsStopped();
        }
    }

    void StepBall(PoolBall ball, float h)
    {
        Vector3 f = ball.force;
        Vector3 v0 = ball.velocity;
        float k = 1.0f / h;
        Vector3 v1 = kDamping * EulerStep(0.0f, h, v0, delegate(float t, Vector3 x) { return f; });
        ball.SetPosition(EulerStep(0.0f, h, ball.Position,
                                   delegate(float t, Vector3 x) { return (v0 * k) * (h - t) + (v1 * k) * t; }));
        ball.velocity = v1;
        ball.force = RollingDrag(v1);
        float radius = ball.sphere != null && ball.sphere.radius > 0.0f ? ball.sphere.radius : kBallRadius;
        Vector3 a = v1 / (6.2831855f * radius) * 2.0f * 3.1415927f;
        ball.transform.Rotate(new Vector3(a.z, 0.0f, -a.x), Space.World);
        if (ball == cueBall && touchCollider != null)
            touchCollider.transform.position = ball.Position;
        int cushion = FindCushion(ball.LocalPosition);
        if (cushion != 0)
            BounceOffCushion(ball, cushion);
    }

    // The first cushion whose line the ball's edge has crossed, in the
    // order 3 (left), 4 (right), 2 (near), 1 (far); 0 for none.
    public static int FindCushion(Vector3 local)
    {
        if (local.x - kBallRadius < -kTableHalfWidth)
            return 3;
        if (local.x + kBallRadius > kTableHalfWidth)
            return 4;
        if (local.z - kBallRadius < -kTableHalfLength)
            return 2;
        if (local.z + kBallRadius > kTableHalfLength)
            return 1;
        return 0;
    }

    static void CushionLine(int cushion, out Vector2 a, out Vector2 b)
    {
        switch (cushion)
        {
            case 3: a = new Vector2(-kCushionLineX, -kTableHalfLength); b = new Vector2(-kCushionLineX, kTableHalfLength); break;
            case 4: a = new Vector2(kCushionLineX, -kTableHalfLength); b = new Vector2(kCushionLineX, kTableHalfLength); break;
            case 2: a = new Vector2(-kTableHalfWidth, -kCushionLineZ); b = new Vector2(kTableHalfWidth, -kCushionLineZ); break;
            default: a = new Vector2(-kTableHalfWidth, kCushionLineZ); b = new Vector2(kTableHalfWidth, kCushionLineZ); break;
        }
    }

    // The inward normal of a cushion: its marker's forward direction, or
    // the table's own axis when the marker is missing.
    Vector3 CushionNormal(int cushion)
    {
        GameObject marker = cushion == 1 ? cushionFar : cushion == 2 ? cushionNear : cushion == 3 ? cushionLeft : cushionRight;
        if (marker != null)
            return marker.transform.forward;
        Vector3 local = cushion == 1 ? -Vector3.forward : cushion == 2 ? Vector3.forward : cushion == 3 ? Vector3.right : -Vector3.right;
        return transform.TransformDirection(local);
    }

    public void BounceOffCushion(PoolBall ball, int cushion)
    {
        Vector3 previous = ball.previousLocalPosition;
        Vector3 current = ball.LocalPosition;
        Vector2 a, b;
        CushionLine(cushion, out a, out b);
        Vector2 at = GameCatalog.LineIntersection(new Vector2(previous.x, previous.z), new Vector2(current.x, current.z), a, b);
        // A move parallel to the cushion's line meets it nowhere, and one
        // nearly parallel meets it far beyond the table: the ball stays
        // where it was before the move. (The table's local positions come
        // back from world space a rounding off, so a move along the cushion
        // is rarely exactly parallel; its line's meeting point, hundreds of
        // units away, would send the ball off the table and, a frame later,
        // to the far end of the cushion.)
        bool onCushion = !float.IsNaN(at.x) && !float.IsNaN(at.y) && at.x >= -kTableHalfWidth && at.x <= kTableHalfWidth &&
                         at.y >= -kTableHalfLength && at.y <= kTableHalfLength;
        if (!onCushion)
            ball.SetLocalPosition(new Vector3(previous.x, current.y, previous.z));
        else
            ball.SetLocalPosition(new Vector3(at.x, current.y, at.y));
        GameCatalog.PlaySoundAtCamera(cushionSound);
        ball.velocity = Vector3.Reflect(ball.velocity, CushionNormal(cushion)) * kCushionRestitution;
        if (!ball.moving)
            StartSimulation(ball);
    }

    public void OnBallTrigger(PoolBall a, Collider other)
    {
        if (a == null || other == null)
            return;
        PoolBall b = other.GetComponent(typeof(PoolBall)) as PoolBall;
        if (b != null)
        {
            if (!a.onTable || !b.onTable)
                return;
            GameCatalog.PlaySoundAtCamera(ballClickSound);
            if (firstBallHit == null && a == cueBall)
                firstBallHit = b;
            Vector3 n = (a.Position - b.Position).normalized;
            Vector3 v = kContactRestitution * ((a.velocity - Vector3.Project(a.velocity, n)) + Vector3.Project(b.velocity, -n));
            a.force += (v - a.velocity) / Time.fixedDeltaTime;
            if (!a.moving)
                StartSimulation(a);
            return;
        }
        if (other.gameObject.name == HallNames.PoolPocket)
        {
            GameCatalog.PlaySoundAtCamera(pocketSound);
            SinkBall(a, other.gameObject);
        }
    }

    public void OnBallCollision(PoolBall ball, Collision collision)
    {
        Debug.LogWarning("PoolGame: a solid collision of ball " + ball.number + ": " + collision);
    }

    // A ball without speed gets an infinite horizontal time: it drops
    // straight down.
    public void SinkBall(PoolBall ball, GameObject pocket)
    {
        float horizontalTime = pocketDropTime / ball.velocity.magnitude;
        ball.pocketed = true;
        ball.onTable = false;
        ball.velocity = Vector3.zero;
        DimBallIcon(ball);
        ball.StartDrop(pocket.transform.position + Vector3.down * kPocketDepth, horizontalTime, pocketDropTime);
        if (ball == cueBall)
            cameraTarget = tableCentre;
    }

    void DimBallIcon(PoolBall ball)
    {
        if (ballBoard != null)
            ballBoard.FadeBall((int)ball.number, iconDimAlpha);
    }
}
