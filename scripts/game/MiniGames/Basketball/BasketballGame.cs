// The basketball station: a 60 s shooting game. The player grabs the ball
// lying at the spawn point, drags it and lets go to throw; the ball flies
// as a rigid body and the hoop's named trigger zones tell baskets, rim
// touches and bounces apart. A basket is worth 2, and 3 in the last 15 s;
// a new ball comes 0.1 s after each throw while time is left.
using System.Collections;
using DovedArizez;

public class BasketballGame : MiniGameStation
{
    const float kGameSeconds = 60.0f;
    const float kBonusSeconds = 15.0f;
    const float kJitterRampSeconds = 30.0f;
    const float kRespawnDelay = 0.1f;
    const float kAmbientInterval = 8.0f;
    const float kBlinkHalf = 0.25f;
    const int kBlinks = 10;
    const float kThrowForce = 350.0f;
    const float kThrowLift = 100.0f;
    const string kScoreFormat = "Score {0}";
    const string kTimeFormat = "Time {0}";

    public GameObject ballPrefab;
    public AudioClip[] rimSounds = new AudioClip[0];
    public AudioClip[] ambientSounds = new AudioClip[0];
    public AudioClip[] scoreSounds = new AudioClip[0];
    public AudioClip bounceSound;
    public AudioClip grabSound;
    public AudioClip endSound;
    public AudioClip finalSound;
    public AudioClip bonusSound;
    public SpriteText scoreText;
    public SpriteText pointsText;
    public SpriteText timeText;
    public Vector3 throwSpin;
    public float spawnJitter = 0.3f;

    public Vector3 spawnPosition;
    public bool gameRunning;
    int pointsPerBasket;
    int score;
    float timeLeft;

    public float TimeLeft
    {
        get { return timeLeft; }
        set
        {
            timeLeft = value;
            if (timeText != null)
                timeText.Text = string.Format(kTimeFormat, Mathf.RoundToInt(value));
        }
    }

    public int PointsPerBasket
    {
        get { return pointsPerBasket; }
        set
        {
            pointsPerBasket = value;
            if (pointsText != null)
                pointsText.Text = value.ToString();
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
        DestroyAllBalls();
        ResetGame();
    }

    public override void OnHallObjectEnter()
    {
        base.OnHallObjectEnter();
        DestroyAllBalls();
        ResetGame();
    }

    public override void Pause() { isPaused = true; }

    public override void Resume() { isPaused = false; }

    public override void OnStationHook() {}

    public override void OnGameEnded() { base.OnGameEnded(); }

    public override void StartGame()
    {
        base.StartGame();
        ResetGame();
        SpawnBall();
        StartClock();
    }

    void Start()
    {
        Transform spawn = transform.Find(HallNames.BasketballSpawn);
        if (spawn != null)
            spawnPosition = spawn.position;
        DestroyAllBalls();
    }

    public void ResetGame()
    {
        if (isTimedEventRunning)
            AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.BasketballPlayTime);
        isTimedEventRunning = false;
        DestroyAllBalls();
        TimeLeft = kGameSeconds;
        PointsPerBasket = 2;
        Score = 0;
        StopCoroutine("ClockRoutine");
        StopCoroutine("AmbientRoutine");
        gameRunning = false;
        if (scoreText != null)
            scoreText.Hide(false);
    }

    public void DestroyAllBalls()
    {
        Component[] found = GetComponentsInChildren(typeof(Basketball), true);
        for (int i = 0; i < found.Length; ++i)
            Destroy(found[i].gameObject);
    }

    public void StartClock()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.BasketballStart);
        AnalyticsLogger.LogTimedGameEvent(AnalyticsEvent.BasketballPlayTime);
        isTimedEventRunning = true;
        gameRunning = true;
        StartCoroutine("ClockRoutine");
        StartCoroutine("AmbientRoutine");
    }

    public void SpawnBall()
    {
        GameObject ball = ballPrefab != null ? Instantiate(ballPrefab) as GameObject : null;
        if (ball == null)
        {
            Debug.LogError("BasketballGame: the ball prefab does not make a game object");
            return;
        }
        ball.transform.parent = transform;
        Basketball b = ball.GetComponent(typeof(Basketball)) as Basketball;
        if (b != null)
        {
            b.touchDownHandler = OnBallTouchDown;
            b.dragHandler = OnBallDrag;
            b.releaseHandler = OnBallThrow;
            b.collisionHandler = OnBallCollision;
            b.triggerEnterHandler = OnBallTriggerEnter;
            b.triggerExitHandler = OnBallTriggerExit;
        }
        ball.transform.position = spawnPosition;
        if (gameRunning)
        {
            // The sideways spread grows from none at the start to its full
            // size when 30 s are left.
            float x = spawnJitter * Mathf.Clamp01((kGameSeconds - timeLeft) / kJitterRampSeconds);
            ball.transform.Translate(Random.Range(-x, x), 0.0f, 0.0f);
        }
    }

    IEnumerator ClockRoutine()
    {
        while (timeLeft > 0.0f)
        {
            yield return new WaitForEndOfFrame();
            TimeLeft = timeLeft - Time.deltaTime;
            if (pointsPerBasket == 2 && timeLeft < kBonusSeconds)
            {
                GameCatalog.PlaySoundAtCamera(bonusSound);
                PointsPerBasket = 3;
            }
        }
        OnGameEnded();
        TimeLeft = 0.0f;
        StopCoroutine("AmbientRoutine");
        GameCatalog.PlaySoundAtCamera(endSound);
        GameCatalog.PlaySoundAtCamera(finalSound);
        AchievementManager achievements = AchievementManager.Instance;
        if (achievements != null)
            achievements.ReportGameOver(score, gameId);
        for (int i = 0; i < kBlinks; ++i)
        {
            if (scoreText != null)
                scoreText.Hide(true);
            yield return new WaitForSeconds(kBlinkHalf);
            if (scoreText != null)
                scoreText.Hide(false);
            yield return new WaitForSeconds(kBlinkHalf);
        }
        ResetGame();
    }

    IEnumerator AmbientRoutine()
    {
        while (timeLeft > 0.0f)
        {
            yield return new WaitForSeconds(kAmbientInterval);
            PlayRandom(ambientSounds);
        }
    }

    static void PlayRandom(AudioClip[] clips)
    {
        if (clips == null || clips.Length == 0)
            return;
        GameCatalog.PlaySoundAtCamera(clips[Random.Range(0, clips.Length)]);
    }

    // The ball's events ----------------------------------------------------

    public void OnBallTouchDown(Basketball ball, Ray ray)
    {
        if (!isEntered || ball.isThrown || isPaused)
            return;
        GameCatalog.PlaySoundAtCamera(grabSound);
        if (!gameRunning)
            StartClock();
    }

    public void OnBallDrag(Basketball ball, Ray ray)
    {
        if (!isEntered || ball.isThrown || isPaused)
            return;
        Transform parent = ball.transform.parent;
        Vector3 normal = parent != null ? parent.forward : Vector3.forward;
        Plane plane = new Plane(normal, ball.transform.position);
        float enter;
        if (!plane.Raycast(ray, out enter))
            return;
        Vector3 p = ray.GetPoint(enter);
        if (!ball.isGrabbed)
        {
            ball.isGrabbed = true;
            ball.grabOffset = ball.transform.position - p;
        }
        ball.transform.position = p + ball.grabOffset;
    }

    public void OnBallThrow(Basketball ball, Ray ray)
    {
        Rigidbody body = ball.rigidbody;
        if (!isEntered || body == null || ball.isThrown || isPaused)
            return;
        Vector3 v = new Vector3(-ball.grabOffset.x, (-ball.grabOffset.y - 0.2f) * 2.0f, 0.0f);
        Vector3 dir = (ray.direction - v).normalized;
        body.constraints = 0;
        body.useGravity = true;
        body.isKinematic = false;
        Vector3 force = dir * kThrowForce + Vector3.up * kThrowLift;
        force.x = force.x * 0.8f;
        // A nearly straight aim reverses the sideways part and shrinks it again.
        if (-0.1f < ray.direction.x && ray.direction.x < 0.1f)
            force.x = force.x * -0.8f;
        body.AddForce(force);
        body.AddRelativeTorque(throwSpin);
        ball.isThrown = true;
        ball.scored = false;
        ball.bounces = 0;
        ball.RestartLifetime();
        if (timeLeft > 0.0f)
            Invoke("SpawnBall", kRespawnDelay);
    }

    public void OnBallCollision(Basketball ball, Collision collision)
    {
        if (!isEntered || ball.inNetZone)
            return;
        GameCatalog.PlaySoundAtCamera(bounceSound);
        ball.bounces += 1;
    }

    public void OnBallTriggerEnter(Basketball ball, Collider trigger)
    {
        if (!isEntered || trigger == null)
            return;
        string zone = trigger.gameObject.name;
        if (zone == HallNames.BasketTrigger)
        {
            if (ball.scored)
                return;
            ball.scored = true;
            Rigidbody body = ball.rigidbody;
            if (body != null)
                body.velocity = Vector3.zero;
            PlayRandom(scoreSounds);
            if (timeLeft > 0.0f)
                Score = score + pointsPerBasket;
            ball.bounces = ball.maxBounces - 1;
        }
        else if (zone == HallNames.HoopBounceTrigger)
        {
            GameCatalog.PlaySoundAtCamera(bounceSound);
            ball.bounces = ball.scored ? ball.maxBounces : ball.bounces + 1;
        }
        else if (zone == HallNames.RimTrigger)
        {
            PlayRandom(rimSounds);
            ball.bounces = 0;
        }
        else if (zone == HallNames.NetZoneTrigger)
        {
            ball.inNetZone = true;
        }
    }

    public void OnBallTriggerExit(Basketball ball, Collider trigger)
    {
        if (!isEntered || trigger == null)
            return;
        if (trigger.gameObject.name == HallNames.NetZoneTrigger)
            ball.inNetZone = false;
    }
}
