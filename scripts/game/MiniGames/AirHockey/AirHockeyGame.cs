// The air-hockey table: the hall station where the player drags his paddle
// with one finger over his half of the table, seen from above, against a
// computer opponent on the other half. Each side may concede seven goals;
// the side that runs out loses. This half of the class is the controller:
// entry and exit with the top-down camera, touch input, the serve, goals
// and game over, the score texts and the opponent. The puck itself moves
// by the closed-form simulation in AirHockeyGameSimulation.cs.
//
// The table's long axis is world x: the computer's half lies at x below the
// table's centre, the player's above it.
using System.Collections;
using DovedArizez;

public partial class AirHockeyGame : MiniGameStation
{
    const int kGoalsPerSide = 7;
    // Half the playing field: along the table and across it.
    const float kHalfLength = 1.6f;
    const float kHalfWidth = 0.75f;
    // How far inside its half a paddle's centre stays.
    const float kPaddleMargin = 0.2f;
    const float kTopDownSize = 1.4f;
    const float kTopDownNear = -2.0f;
    const float kTopDownFar = 5.0f;
    const float kArrivalDistance = 0.1f;
    // The opponent's idle sway across its goal, either side of home.
    const float kSwayDistance = 0.55f;
    const int kWinPoints = 200;
    const int kLossPoints = 100;
    const string kMissedTableText = "AirHockeyGame: the touch does not reach the table";
    static readonly string[] kScoreTexts = { "0", "1", "2", "3", "4", "5", "6", "7" };

    public Transform table;
    public SpriteText playerScoreText;
    public SpriteText computerScoreText;
    public AirHockeyPaddle playerPaddle;
    public AirHockeyPaddle computerPaddle;
    public AirHockeyPuck puck;
    public AudioClip hitSound;
    public AudioClip wallSound;
    public AudioClip goalSound;
    public AudioClip startSound;
    public AudioClip winSound;
    public AudioClip loseSound;
    public float maxPuckSpeed = 10.0f;
    public float serveDelay = 1.0f;
    public float aiReturnSpeed = 1.0f;
    public float aiAttackSpeed = 4.5f;

    Vector2 playerHalfMax, playerHalfMin;
    Vector2 computerHalfMax, computerHalfMin;
    Vector3 tableCenter;
    Plane tablePlane;
    Vector3 touchPoint, touchOffset;
    int playerGoalsLeft, computerGoalsLeft;
    bool isPlaying;
    bool isActive;
    bool isDragging;
    float savedNearClip, savedFarClip;
    Vector3 aiTarget;
    bool aiArrived;
    float aiSpeed;

    public int PlayerGoalsLeft
    {
        get { return playerGoalsLeft; }
        set
        {
            playerGoalsLeft = value;
            if (playerScoreText != null)
                playerScoreText.Text = ScoreText(value);
        }
    }

    public int ComputerGoalsLeft
    {
        get { return computerGoalsLeft; }
        set
        {
            computerGoalsLeft = value;
            if (computerScoreText != null)
                computerScoreText.Text = ScoreText(value);
        }
    }

    public bool IsPlaying { get { return isPlaying; } set { isPlaying = value; } }
    public bool IsActive { get { return isActive; } set { isActive = value; } }
    public bool IsDragging { get { return isDragging; } }
    public Vector3 TableCenter { get { return tableCenter; } }
    public Vector3 TouchPoint { get { return touchPoint; } }
    public Vector3 TouchOffset { get { return touchOffset; } }

    public static string ScoreText(int count)
    {
        return count >= 0 && count < kScoreTexts.Length ? kScoreTexts[count] : kScoreTexts[0];
    }

    // Hall seam -------------------------------------------------------------

    public override void OnHallObjectEnter()
    {
        base.OnHallObjectEnter();
        EnterTable();
        OrientationManager.OrientationChanged += ApplyCameraSize;
        ApplyCameraSize(0);
    }

    public override void OnHallObjectExit()
    {
        base.OnHallObjectExit();
        OrientationManager.OrientationChanged -= ApplyCameraSize;
        LeaveTable();
    }

    public override void Pause() { isPaused = true; }

    public override void Resume() { isPaused = false; }

    public override void OnStationHook() {}

    public override void OnGameEnded() { base.OnGameEnded(); }

    public override void StartGame()
    {
        if (isPlaying)
            AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.AirHockeyPlayTime);
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.AirHockeyStart);
        AnalyticsLogger.LogTimedGameEvent(AnalyticsEvent.AirHockeyPlayTime);
        base.StartGame();
        Resume();
        NewGame();
    }

    void OnDestroy() { OrientationManager.OrientationChanged -= ApplyCameraSize; }

    void EnterTable()
    {
        isActive = true;
        ResetGame();
        if (puck != null)
            puck.SetHidden(true);
        RegisterPointerListener();
        SetupTopDownCamera();
        tableCenter = table != null ? table.position : transform.position;
        tablePlane = new Plane(Vector3.up, tableCenter);
        float cx = tableCenter.x, cz = tableCenter.z;
        playerHalfMax = new Vector2(cx + kHalfLength, cz + kHalfWidth);
        playerHalfMin = new Vector2(cx, cz - kHalfWidth);
        computerHalfMax = new Vector2(cx, cz + kHalfWidth);
        computerHalfMin = new Vector2(cx - kHalfLength, cz - kHalfWidth);
    }

    void LeaveTable()
    {
        isActive = false;
        ResetGame();
        RestoreCamera();
        UnregisterPointerListener();
    }

    void RegisterPointerListener()
    {
        UIManager ui = UIManager.instance;
        if (ui != null)
            ui.AddPointerListener(OnPointerEvent);
    }

    void UnregisterPointerListener()
    {
        UIManager ui = UIManager.instance;
        if (ui != null)
            ui.RemovePointerListener(OnPointerEvent);
    }

    // Camera ----------------------------------------------------------------

    void SetupTopDownCamera()
    {
        Camera main = Camera.main;
        if (main == null)
            return;
        savedNearClip = main.nearClipPlane;
        savedFarClip = main.farClipPlane;
        main.orthographic = true;
        main.orthographicSize = kTopDownSize;
        main.nearClipPlane = kTopDownNear;
        main.farClipPlane = kTopDownFar;
    }

    void RestoreCamera()
    {
        Camera main = Camera.main;
        if (main == null)
            return;
        main.orthographic = false;
        main.nearClipPlane = savedNearClip;
        main.farClipPlane = savedFarClip;
    }

    // The table fills the screen's long side in landscape and its short
    // side in portrait; the orientation passed is not used.
    public void ApplyCameraSize(int orientation)
    {
        Camera main = Camera.main;
        if (main == null)
            return;
        bool landscape = OrientationManager.Instance.IsLandscape();
        main.orthographicSize = CameraSizeFor(GameCatalog.GetScreenClass(), landscape);
    }

    public static float CameraSizeFor(int screenClass, bool landscape)
    {
        switch (screenClass)
        {
            case 0: return landscape ? 1.24f : 2.8f;
            case 2: return landscape ? 1.24f : 3.3f;
            default: return landscape ? 1.4f : 2.49f;
        }
    }

    // Game flow -------------------------------------------------------------

    public void ResetGame()
    {
        StopOpponent();
        PlayerGoalsLeft = kGoalsPerSide;
        ComputerGoalsLeft = kGoalsPerSide;
        if (playerPaddle != null)
            playerPaddle.Reset();
        if (computerPaddle != null)
            computerPaddle.Reset();
        if (puck != null)
        {
            puck.Reset();
            puck.SetHidden(false);
        }
        isDragging = false;
        isPlaying = false;
    }

    void NewGame()
    {
        GameCatalog.PlaySoundAtCamera(startSound);
        ResetGame();
        StartOpponent();
        StartCoroutine(AirHockeyResult.BlinkText(playerScoreText));
        StartCoroutine(AirHockeyResult.BlinkText(computerScoreText));
        Serve();
    }

    void Serve() { StartCoroutine(ServeRoutine()); }

    IEnumerator ServeRoutine()
    {
        if (puck != null)
            puck.Reset();
        yield return new WaitForSeconds(serveDelay);
        isPlaying = true;
        Vector2 r = Random.insideUnitCircle;
        if (puck != null)
            puck.velocity = new Vector3(r.x, 0.0f, r.y);
    }

    // The simulation runs whenever a game is in play, paused or not: a
    // pause only takes the table from the player's hands.
    void FixedUpdate()
    {
        if (isActive && isPlaying)
            StepSimulation(Time.deltaTime);
    }

    // Side 0: the puck left the table at the computer's end; side 1: at the
    // player's.
    public void Goal(int side)
    {
        isPlaying = false;
        StartCoroutine(GoalRoutine(side));
    }

    IEnumerator GoalRoutine(int side)
    {
        GameCatalog.PlaySoundAtCamera(goalSound);
        SpriteText scored;
        if (side == 0)
        {
            ComputerGoalsLeft = computerGoalsLeft - 1;
            scored = computerScoreText;
        }
        else
        {
            PlayerGoalsLeft = playerGoalsLeft - 1;
            scored = playerScoreText;
        }
        IEnumerator blink = AirHockeyResult.BlinkText(scored);
        while (blink.MoveNext())
            yield return blink.Current;
        if (playerGoalsLeft == 0 || computerGoalsLeft == 0)
            GameOver();
        else
            Serve();
    }

    void GameOver()
    {
        OnGameEnded();
        isPlaying = false;
        AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.AirHockeyPlayTime);
        Pause();
        StopOpponent();
        AirHockeyResult.Report(computerGoalsLeft, playerGoalsLeft, winSound, loseSound, kWinPoints, kLossPoints, gameId);
        StartCoroutine(AirHockeyResult.BlinkText(playerScoreText));
        StartCoroutine(AirHockeyResult.BlinkText(computerScoreText));
    }

    // Touch input -----------------------------------------------------------

    public void OnPointerEvent(ref POINTER_INFO ptr)
    {
        if (ptr.camera != Camera.main || isPaused)
            return;
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS:
                OnPointerPress(ptr.ray);
                break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF:
                OnPointerRelease(ptr.ray);
                break;
            case POINTER_INFO.INPUT_EVENT.TAP:
                OnPointerTap(ptr.ray);
                break;
            case POINTER_INFO.INPUT_EVENT.DRAG:
                OnPointerDrag(ptr.ray);
                break;
        }
    }

    public void OnPointerPress(Ray ray)
    {
        if (isPaused || !TouchToTable(ray))
            return;
        if (IsInPlayerHalf(touchPoint))
        {
            isDragging = true;
            MovePlayerPaddle(ClampToPlayerHalf(touchPoint));
        }
    }

    public void OnPointerDrag(Ray ray)
    {
        if (isPaused || !TouchToTable(ray))
            return;
        if (isDragging)
            MovePlayerPaddle(ClampToPlayerHalf(touchPoint));
    }

    // The paddle is set twice on the release, so that it counts as still in
    // the next contact test.
    public void OnPointerRelease(Ray ray)
    {
        if (isPaused || !TouchToTable(ray))
            return;
        if (!isDragging)
            return;
        isDragging = false;
        MovePlayerPaddle(ClampToPlayerHalf(touchPoint));
        if (playerPaddle != null)
            playerPaddle.Position = playerPaddle.Position;
    }

    public void OnPointerTap(Ray ray)
    {
        if (isPaused)
            return;
        TouchToTable(ray);
    }

    void MovePlayerPaddle(Vector3 position)
    {
        if (playerPaddle != null)
            playerPaddle.Position = position;
    }

    public bool TouchToTable(Ray ray)
    {
        float enter;
        if (!tablePlane.Raycast(ray, out enter))
        {
            Debug.LogError(kMissedTableText);
            return false;
        }
        touchPoint = ray.GetPoint(enter);
        touchOffset = touchPoint - tableCenter;
        return true;
    }

    public bool IsInPlayerHalf(Vector3 p) { return InHalf(p, playerHalfMin, playerHalfMax); }

    public bool IsInComputerHalf(Vector3 p) { return InHalf(p, computerHalfMin, computerHalfMax); }

    public Vector3 ClampToPlayerHalf(Vector3 p) { return ClampToHalf(p, playerHalfMin, playerHalfMax); }

    public Vector3 ClampToComputerHalf(Vector3 p) { return ClampToHalf(p, computerHalfMin, computerHalfMax); }

    static bool InHalf(Vector3 p, Vector2 min, Vector2 max)
    {
        return min.x < p.x && p.x < max.x && min.y < p.z && p.z < max.y;
    }

    static Vector3 ClampToHalf(Vector3 p, Vector2 min, Vector2 max)
    {
        return new Vector3(Mathf.Clamp(p.x, min.x + kPaddleMargin, max.x - kPaddleMargin), p.y,
                           Mathf.Clamp(p.z, min.y + kPaddleMargin, max.y - kPaddleMargin));
    }

    // Computer opponent -----------------------------------------------------
    // Both routines are started and stopped by name.

    public void StartOpponent()
    {
        StopCoroutine("MoveOpponentRoutine");
        StopCoroutine("OpponentRoutine");
        StartCoroutine("OpponentRoutine");
    }

    public void StopOpponent()
    {
        StopCoroutine("OpponentRoutine");
        StopCoroutine("MoveOpponentRoutine");
    }

    void MoveTo(Vector3 target, float speed)
    {
        StopCoroutine("MoveOpponentRoutine");
        aiArrived = false;
        aiTarget = target;
        aiSpeed = speed;
        StartCoroutine("MoveOpponentRoutine");
    }

    IEnumerator MoveOpponentRoutine()
    {
        aiArrived = false;
        if (computerPaddle == null)
            yield break;
        Vector3 target = aiTarget;
        Vector3 pos = computerPaddle.Position;
        float dist = Vector3.Distance(target, pos);
        while (dist > kArrivalDistance)
        {
            float step = aiSpeed * Time.deltaTime;
            Vector3 dir = (target - pos).normalized;
            if (dist < step)
                step = dist;
            computerPaddle.Position = pos + dir * step;
            pos = computerPaddle.Position;
            dist = Vector3.Distance(target, pos);
            yield return new WaitForEndOfFrame();
        }
        aiArrived = true;
    }

    // One decision a frame: defend at home, strike once at the puck when it
    // comes into the computer's half, then go home; idle by swaying across
    // the goal.
    IEnumerator OpponentRoutine()
    {
        float centreX = tableCenter.x;
        float cz = tableCenter.z;
        bool lastPlaying = isPlaying;
        bool defending = false, swayOut = false, attacking = false;
        aiArrived = true;
        while (true)
        {
            Vector3 home = computerPaddle != null ? computerPaddle.startPosition : tableCenter;
            Vector3 puckAt = puck != null ? puck.Position : tableCenter;
            if (!aiArrived)
            {
                if (!isPlaying)
                {
                    if (isPlaying != lastPlaying)
                    {
                        defending = true;
                        MoveTo(home, aiReturnSpeed);
                    }
                }
                else if (defending && puckAt.x < centreX)
                {
                    StopCoroutine("MoveOpponentRoutine");
                    aiArrived = true;
                }
            }
            if (aiArrived)
            {
                if (!isPlaying)
                {
                    defending = true;
                    MoveTo(home, aiReturnSpeed);
                }
                else if (puckAt.x < centreX && defending)
                {
                    defending = false;
                    attacking = true;
                    Vector3 strike = new Vector3(
                        Mathf.Clamp(puckAt.x, centreX - kHalfLength + kPaddleMargin, centreX - kPaddleMargin), puckAt.y,
                        Mathf.Clamp(puckAt.z, cz - kHalfWidth + kPaddleMargin, cz + kHalfWidth - kPaddleMargin));
                    MoveTo(strike, aiAttackSpeed);
                }
                else if (attacking)
                {
                    defending = false;
                    attacking = false;
                    MoveTo(home, aiReturnSpeed);
                }
                else if (swayOut)
                {
                    defending = true;
                    swayOut = false;
                    MoveTo(home + Vector3.forward * -kSwayDistance, aiReturnSpeed);
                }
                else
                {
                    defending = true;
                    swayOut = true;
                    MoveTo(home + Vector3.forward * kSwayDistance, aiReturnSpeed);
                }
            }
            lastPlaying = isPlaying;
            yield return new WaitForEndOfFrame();
        }
    }
}
