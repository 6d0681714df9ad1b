// The physics air-hockey table, played in the hall's own view. This
// station sits on the puck, a child of the table object: it moves the puck
// through its kinematic body, sweeping a sphere ahead of it each fixed step
// against the table's walls, paddles and goals (recognised by name), and
// runs the serves, goals and game over. The player's paddle follows the
// finger's drag; the computer's shadows the puck across its goal.
//
// The table's local frame: x across the table, z along it from the player's
// end line, y up.
using System.Collections;
using DovedArizez;

public class PhysicsAirHockeyGame : MiniGameStation
{
    const int kGoalsPerSide = 7;
    const int kWinPoints = 500;
    const int kLossPoints = 100;
    const int kGoalAtPlayerEnd = -1;
    const int kGoalAtComputerEnd = 1;
    const int kLandscapeOnly = 2;
    const int kAllOrientations = 0;
    const int kLandscapeLeft = 3;
    // The player's paddle stays this far in front of its end line, and at
    // most kPaddleReach from it; the outer corners lose up to twice
    // kCornerCut of that reach beyond kCornerStart across the table.
    const float kPaddleNear = 0.2f;
    const float kPaddleReach = 1.48f;
    const float kCornerStart = 0.57f;
    const float kCornerCut = 0.08f;
    const float kStrikeSpread = 1.1f;
    const float kStrikeGain = 20.0f;

    public AudioClip hitSound;
    public AudioClip goalSound;
    public AudioClip resetSound;
    public AudioClip winSound;
    public AudioClip loseSound;
    public SpriteText playerScoreText;
    public SpriteText computerScoreText;
    public float minPuckSpeed = 0.5f;
    public float maxPuckSpeed = 10.0f;
    // The fraction of the velocity removed each fixed step.
    public float friction = 0.01f;
    public float goalResetDelay = 2.0f;
    public float serveDelay = 1.0f;
    public float gameOverWait = 2.0f;
    public float hitCooldownTime = 0.5f;
    public float paddleRadius = 0.2f;
    public float puckRadius = 0.1f;

    AirHockeyLayerMarker puckLayerMarker;
    AirHockeyPlayerPaddle playerPaddle;
    int playerGoalsLeft, computerGoalsLeft;
    bool hitCooldown;
    Vector3 velocity;
    Vector3 startPosition;
    bool inPlay;

    public int PlayerGoalsLeft
    {
        get { return playerGoalsLeft; }
        set
        {
            playerGoalsLeft = value;
            if (playerScoreText != null)
                playerScoreText.Text = AirHockeyGame.ScoreText(value);
        }
    }

    public int ComputerGoalsLeft
    {
        get { return computerGoalsLeft; }
        set
        {
            computerGoalsLeft = value;
            if (computerScoreText != null)
                computerScoreText.Text = AirHockeyGame.ScoreText(value);
        }
    }

    public bool InPlay { get { return inPlay; } }
    public bool HitCooldown { get { return hitCooldown; } }
    public Vector3 Velocity { get { return velocity; } set { velocity = value; } }

    Transform Table { get { return transform.parent; } }

    void Start()
    {
        Pause();
        puckLayerMarker = GetComponent(typeof(AirHockeyLayerMarker)) as AirHockeyLayerMarker;
        startPosition = transform.position;
        Transform paddle = Table != null ? Table.Find(HallNames.HockeyPlayerPaddle) : null;
        playerPaddle = paddle != null ? paddle.GetComponent(typeof(AirHockeyPlayerPaddle)) as AirHockeyPlayerPaddle : null;
        if (playerPaddle != null)
            playerPaddle.touchHandler = OnPaddleTouch;
    }

    // Hall seam -------------------------------------------------------------

    public override void OnHallObjectEnter()
    {
        base.OnHallObjectEnter();
        isEntered = true;
        ResetGame();
        OrientationManager orientation = OrientationManager.Instance;
        orientation.SetAutorotationMode(kLandscapeOnly);
        orientation.SetOrientation(kLandscapeLeft);
        SetPuckHidden(true);
    }

    public override void OnHallObjectExit()
    {
        base.OnHallObjectExit();
        isEntered = false;
        OrientationManager.Instance.SetAutorotationMode(kAllOrientations);
        ResetGame();
    }

    public override void Pause() { isPaused = true; }

    public override void Resume() { isPaused = false; }

    public override void OnStationHook() {}

    public override void StartGame()
    {
        base.StartGame();
        NewGame();
    }

    // Game flow -------------------------------------------------------------

    public void ResetGame()
    {
        StopAllCoroutines();
        Pause();
        ResetPuck();
        PlayerGoalsLeft = kGoalsPerSide;
        ComputerGoalsLeft = kGoalsPerSide;
        hitCooldown = false;
        if (isTimedEventRunning)
            AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.AirHockeyPlayTime);
        isTimedEventRunning = false;
    }

    void NewGame()
    {
        ResetGame();
        Resume();
        StartCoroutine(ServeRoutine(0.0f, serveDelay));
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.AirHockeyStart);
        AnalyticsLogger.LogTimedGameEvent(AnalyticsEvent.AirHockeyPlayTime);
        isTimedEventRunning = true;
    }

    void SetPuckHidden(bool hidden)
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.enabled = !hidden;
    }

    void ResetPuck()
    {
        SetPuckHidden(false);
        PlacePuck(startPosition);
        velocity = Vector3.zero;
    }

    // Straight there: the transform and the body agree at once.
    void PlacePuck(Vector3 position)
    {
        transform.position = position;
        Rigidbody body = GetComponent(typeof(Rigidbody)) as Rigidbody;
        if (body != null)
            body.position = position;
    }

    void MovePuck(Vector3 position)
    {
        Rigidbody body = GetComponent(typeof(Rigidbody)) as Rigidbody;
        if (body != null)
            body.MovePosition(position);
        else
            transform.position = position;
    }

    IEnumerator ResetPuckRoutine(float resetDelay)
    {
        inPlay = false;
        if (puckLayerMarker != null)
            puckLayerMarker.layer = 0;
        yield return new WaitForSeconds(resetDelay);
        ResetPuck();
        GameCatalog.PlaySoundAtCamera(resetSound);
    }

    IEnumerator ServeRoutine(float resetDelay, float delay)
    {
        IEnumerator reset = ResetPuckRoutine(resetDelay);
        while (reset.MoveNext())
            yield return reset.Current;
        yield return new WaitForSeconds(delay);
        inPlay = isEntered;
        if (puckLayerMarker != null)
            puckLayerMarker.layer = LayerMask.NameToLayer(HallNames.HockeyPuckLayer);
        if (inPlay)
        {
            Vector2 r = Random.insideUnitCircle;
            velocity = new Vector3(r.x, 0.0f, r.y);
        }
    }

    // The sweep's mask is the table layer's number itself: its set bits are
    // the layers the walls, paddles and goals stand on (number 16 selects
    // layer 4). An unnamed layer selects nothing.
    public static int TableMask()
    {
        int layer = LayerMask.NameToLayer(HallNames.HockeyTableLayer);
        return layer >= 0 ? layer : 0;
    }

    void FixedUpdate()
    {
        if (isEntered)
            StepPuck(Time.deltaTime);
    }

    public void StepPuck(float dt)
    {
        velocity = velocity - velocity * friction;
        float speed2 = velocity.sqrMagnitude;
        if (speed2 < minPuckSpeed * minPuckSpeed)
            velocity = velocity.normalized * minPuckSpeed;
        if (velocity.sqrMagnitude > maxPuckSpeed * maxPuckSpeed)
            velocity = velocity.normalized * maxPuckSpeed;
        Vector3 position = transform.position;
        float travel = (velocity * dt).magnitude;
        RaycastHit hit;
        if (velocity != Vector3.zero &&
            Physics.SphereCast(new Ray(position, velocity.normalized), puckRadius, out hit, travel, TableMask()) &&
            hit.collider != null)
        {
            // The puck stays where it is this step; only its course changes.
            string hitName = hit.collider.name;
            if (hitName == HallNames.HockeyWall)
                ReflectVelocity((hit.collider.ClosestPointOnBounds(position) - position).normalized);
            else if (hitName == HallNames.HockeyComputerPaddle || hitName == HallNames.HockeyPlayerPaddle)
            {
                ReflectVelocity((hit.collider.transform.position - position).normalized);
                GameCatalog.PlaySoundAtCamera(hitSound);
            }
            else if (hitName == HallNames.HockeyGoal)
                GoalHit(hit);
            return;
        }
        if (velocity.y != 0.0f)
            velocity.y = 0.0f;
        MovePuck(position + dt * velocity);
    }

    void GoalHit(RaycastHit hit)
    {
        velocity = Vector3.zero;
        MovePuck(hit.point);
        GameCatalog.PlaySoundAtCamera(goalSound);
        AirHockeyGoalSide goal = hit.collider.GetComponent(typeof(AirHockeyGoalSide)) as AirHockeyGoalSide;
        if (goal != null && goal.side == kGoalAtPlayerEnd)
        {
            PlayerGoalsLeft = playerGoalsLeft - 1;
            StartCoroutine(AirHockeyResult.BlinkText(playerScoreText));
        }
        else if (goal != null && goal.side == kGoalAtComputerEnd)
        {
            ComputerGoalsLeft = computerGoalsLeft - 1;
            StartCoroutine(AirHockeyResult.BlinkText(computerScoreText));
        }
        AfterGoal();
    }

    // Mirrors the course about the normal, keeping the speed.
    public void ReflectVelocity(Vector3 n)
    {
        Vector3 d = velocity.normalized;
        Vector3 r = (d - 2.0f * Vector3.Dot(d, n) * n).normalized;
        velocity = r * velocity.magnitude;
    }

    void AfterGoal()
    {
        inPlay = false;
        if (playerGoalsLeft == 0 || computerGoalsLeft == 0)
            StartCoroutine(GameOverRoutine());
        else
            StartCoroutine(ServeRoutine(goalResetDelay, serveDelay));
    }

    IEnumerator GameOverRoutine()
    {
        isTimedEventRunning = false;
        AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.AirHockeyPlayTime);
        Pause();
        AirHockeyResult.Report(computerGoalsLeft, playerGoalsLeft, winSound, loseSound, kWinPoints, kLossPoints, gameId);
        StartCoroutine(AirHockeyResult.BlinkText(playerScoreText));
        IEnumerator blink = AirHockeyResult.BlinkText(computerScoreText);
        while (blink.MoveNext())
            yield return blink.Current;
        yield return new WaitForSeconds(gameOverWait);
    }

    // The player's control ----------------------------------------------------

    // Where on the table (its local frame) the paddle may go for a touch at
    // local: within range across it, between kPaddleNear and the reach along
    // it, the reach shrinking towards the outer corners.
    public static Vector3 PaddleReach(Vector3 local, float range)
    {
        local.x = Mathf.Clamp(local.x, -range, range);
        float zMax = kPaddleReach - 2.0f * Mathf.Clamp(Mathf.Abs(local.x) - kCornerStart, 0.0f, kCornerCut);
        local.z = Mathf.Clamp(local.z, kPaddleNear, zMax);
        return local;
    }

    public void OnPaddleTouch(AirHockeyPlayerPaddle paddle, Ray ray)
    {
        if (isPaused || paddle == null)
            return;
        Transform table = Table;
        Vector3 from = paddle.transform.position;
        Plane plane = new Plane(table != null ? table.up : Vector3.up, from);
        float enter;
        if (!plane.Raycast(ray, out enter))
            return;
        Vector3 point = ray.GetPoint(enter);
        Vector3 local = PaddleReach(table != null ? table.InverseTransformPoint(point) : point, paddle.range);
        Vector3 goal = table != null ? table.TransformPoint(local) : local;
        Vector3 dir = (goal - from).normalized;
        float dist = Vector3.Distance(from, goal);
        Rigidbody body = paddle.GetComponent(typeof(Rigidbody)) as Rigidbody;
        Vector3 to = new Vector3(goal.x, from.y, goal.z);
        if (body != null)
            body.MovePosition(to);
        else
            paddle.transform.position = to;
        RaycastHit hit;
        if (!Physics.SphereCast(new Ray(from, dir), paddleRadius, out hit, dist) || hit.collider == null ||
            hit.collider != collider || hitCooldown)
            return;
        hitCooldown = true;
        Invoke("EndHitCooldown", hitCooldownTime);
        Vector3 puckAt = transform.position;
        Vector3 contact = from + dir * hit.distance;
        Vector3 n = (new Vector3(puckAt.x, contact.y, puckAt.z) - contact).normalized;
        Vector3 side = Vector3.Cross(Vector3.Cross(dir, n), dir);
        MovePuck(puckAt + side * kStrikeSpread * (paddleRadius + puckRadius) + dir * dist);
        velocity = n * velocity.magnitude * Mathf.Max(dist * kStrikeGain, 1.0f);
        GameCatalog.PlaySoundAtCamera(hitSound);
    }

    public void EndHitCooldown() { hitCooldown = false; }
}
