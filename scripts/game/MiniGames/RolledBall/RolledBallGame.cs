// The rolled-ball lane station: nine balls a game, each thrown by an
// upward swipe; the swipe's height sets the force, its sideways drift a
// side force and the press point where along the launch line the ball
// starts. When the last ball has finished, the sum of the holes' points is
// reported.
using System.Collections;
using DovedArizez;

public class RolledBallGame : MiniGameStation
{
    const int kBallsPerGame = 9;
    const float kSwipeHeight = 0.15f;
    const float kSwipeWidth = 0.12f;
    const float kBlinkHalf = 0.25f;
    const int kBlinks = 6;
    const string kScoreFormat = "Score {0}";

    public Object ballPrefab;
    public Object hudPrefab;
    public AudioClip startSound;
    public AudioClip throwSound;
    public AudioClip throwSoundA;
    public AudioClip throwSoundB;
    public AudioClip gameOverSound;
    public Object hintPrefab;
    public GameObject hint;
    public SpriteText scoreText;
    public SpriteText ballsText;
    public GameObject hud;
    public float launchHalfWidth = 0.25f;
    public Vector3 spin = Vector3.zero;
    public float minLaunchForce = 0.0f;
    public float maxLaunchForce = 1000.0f;
    public float sideForce = 100.0f;
    public float hintDelay = 3.0f;
    public bool hideAll;
    public Vector3 launchPoint;
    public float aimX;
    int ballsLeft;
    int score;
    public Vector3 throwDirection = new Vector3(0.0f, 0.09494758f, 0.9954823f);
    public int ballsInFlight;
    public Vector3 pressOrigin = Vector3.zero;

    public int BallsLeft
    {
        get { return ballsLeft; }
        set
        {
            ballsLeft = value;
            if (ballsText != null)
                ballsText.Text = value.ToString();
        }
    }

    public int Score
    {
        get { return score; }
        set
        {
            score = value;
            if (scoreText != null)
                scoreText.Text = string.Format(kScoreFormat, value);
        }
    }

    // The hall's station operations --------------------------------------

    public override void OnHallObjectExit()
    {
        base.OnHallObjectExit();
        UIManager ui = UIManager.instance;
        if (ui != null)
            ui.RemoveNonUIHitListener(OnPointer);
        ResetGame();
    }

    public override void OnHallObjectEnter()
    {
        base.OnHallObjectEnter();
        UIManager ui = UIManager.instance;
        if (ui != null)
        {
            ui.RemoveNonUIHitListener(OnPointer);
            ui.AddNonUIHitListener(OnPointer);
        }
        ResetGame();
    }

    public override void RefreshStationButtons(bool hideAll)
    {
        base.RefreshStationButtons(hideAll);
        this.hideAll = hideAll;
        if (hud != null)
            hud.SetActiveRecursively(!hideAll);
        if (hint != null)
            hint.SetActiveRecursively(!hideAll);
    }

    public override void Pause() { isPaused = true; }

    public override void Resume() { isPaused = false; }

    public override void OnStationHook() {}

    public override void OnGameEnded() { base.OnGameEnded(); }

    public override void StartGame()
    {
        base.StartGame();
        NewGame();
    }

    void Start()
    {
        Transform marker = transform.Find(HallNames.LaneLaunchMarker);
        if (marker != null)
            launchPoint = marker.position;
    }

    // Input --------------------------------------------------------------

    public void OnPointer(ref POINTER_INFO ptr)
    {
        if (ptr.camera != Camera.main || isPaused)
            return;
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS: OnPress(ref ptr); break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF: OnRelease(ref ptr); break;
        }
    }

    public void OnPress(ref POINTER_INFO ptr)
    {
        pressOrigin = ptr.ray.origin;
        Plane plane = new Plane(transform.forward, launchPoint);
        float enter;
        if (plane.Raycast(ptr.ray, out enter))
            aimX = ptr.ray.GetPoint(enter).x;
    }

    public void OnRelease(ref POINTER_INFO ptr)
    {
        if (ballsLeft < 1)
            return;
        float up = ptr.ray.origin.y - pressOrigin.y;
        if (up < 0.0f)
            return;
        float strength = up / kSwipeHeight;
        if (hint != null)
        {
            Destroy(hint);
            hint = null;
        }
        float side = (ptr.ray.GetPoint(1.0f).x - pressOrigin.x) / kSwipeWidth;
        Vector3 at = new Vector3(Mathf.Clamp(aimX, launchPoint.x - launchHalfWidth, launchPoint.x + launchHalfWidth),
                                 launchPoint.y, launchPoint.z);
        GameObject made = ballPrefab != null ? Instantiate(ballPrefab, at, Quaternion.identity) as GameObject : null;
        RolledBall ball = made != null ? made.GetComponent(typeof(RolledBall)) as RolledBall : null;
        if (ball == null)
        {
            Debug.LogError("RolledBallGame: the ball prefab does not make a ball");
            if (made != null)
                Destroy(made);
            return;
        }
        ball.game = this;
        ball.StartCoroutine(ball.RemoveLater());
        made.transform.parent = transform;
        ballsInFlight += 1;
        float force = Mathf.Clamp(strength * (maxLaunchForce - minLaunchForce) + minLaunchForce, minLaunchForce, maxLaunchForce);
        Rigidbody body = made.rigidbody;
        if (body != null)
        {
            body.AddForce(force * throwDirection + Vector3.right * (sideForce * side));
            body.AddRelativeTorque(spin);
        }
        BallsLeft = ballsLeft - 1;
        if (hud != null)
        {
            Transform icon = hud.transform.Find(HallNames.LaneHudIconPrefix + ballsLeft);
            if (icon != null)
                Destroy(icon.gameObject);
        }
        GameCatalog.PlaySoundAtCamera(Random.Range(0, 2) == 0 ? throwSoundA : throwSoundB);
        GameCatalog.PlaySoundAtCamera(throwSound);
    }

    // The game -----------------------------------------------------------

    public void BallFinished(RolledBall ball)
    {
        if (ballsInFlight <= 0)
            return;
        ballsInFlight -= 1;
        if (ballsInFlight == 0 && ballsLeft == 0)
            GameOver();
    }

    public void NewGame()
    {
        ResetGame();
        BallsLeft = kBallsPerGame;
        Resume();
        StartCoroutine("ShowHintLater");
        GameObject made = hudPrefab != null ? Instantiate(hudPrefab) as GameObject : null;
        if (made != null)
        {
            hud = made;
            hud.transform.parent = transform;
            hud.SetActiveRecursively(!hideAll);
        }
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.RolledBallStart);
        AnalyticsLogger.LogTimedGameEvent(AnalyticsEvent.RolledBallPlayTime);
        isTimedEventRunning = true;
        GameCatalog.PlaySoundAtCamera(startSound);
    }

    IEnumerator ShowHintLater()
    {
        yield return new WaitForSeconds(hintDelay);
        if (ballsLeft != kBallsPerGame || hintPrefab == null)
            yield break;
        hint = Instantiate(hintPrefab) as GameObject;
        if (hint != null)
            hint.SetActiveRecursively(!hideAll);
    }

    public void ResetGame()
    {
        if (isTimedEventRunning)
            AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.RolledBallPlayTime);
        isTimedEventRunning = false;
        StopAllCoroutines();
        if (hint != null)
            Destroy(hint);
        hint = null;
        Component[] found = GetComponentsInChildren(typeof(RolledBall), true);
        for (int i = 0; i < found.Length; ++i)
            (found[i] as RolledBall).ReleaseAndDestroy();
        DestroyHud();
        StopAllCoroutines();
        if (scoreText != null)
            scoreText.Hide(false);
        Pause();
        BallsLeft = 0;
        Score = 0;
    }

    public void GameOver()
    {
        OnGameEnded();
        Pause();
        GameCatalog.PlaySoundAtCamera(gameOverSound);
        AchievementManager achievements = AchievementManager.Instance;
        if (achievements != null)
            achievements.ReportGameOver(score, gameId);
        StartCoroutine("BlinkScore");
        AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.RolledBallPlayTime);
        isTimedEventRunning = false;
    }

    public void DestroyHud()
    {
        if (hud != null)
            Destroy(hud);
        hud = null;
    }

    IEnumerator BlinkScore()
    {
        for (int i = 0; i < kBlinks; ++i)
        {
            if (scoreText != null)
                scoreText.Hide(true);
            yield return new WaitForSeconds(kBlinkHalf);
            if (scoreText != null)
                scoreText.Hide(false);
            yield return new WaitForSeconds(kBlinkHalf);
        }
    }
}
