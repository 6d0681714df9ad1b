// The pool table's rules after a shot, the game's start and end, the ball
// board and the camera that orbits the table.
using System.Collections;
using DovedArizez;

public partial class PoolGame
{
    // Turn evaluation ----------------------------------------------------

    public void OnAllBallsStopped()
    {
        StopCoroutine("CameraFollow");
        RestartCameraGlide();
        EvaluateShot();
    }

    public void EvaluateShot()
    {
        if (!gameRunning)
            return;
        bool cuePocketed = cueBall != null && cueBall.pocketed;
        if (AllNumberedBallsPocketed())
        {
            if (cuePocketed)
                EndWithFoul();
            else
                EndClean();
            return;
        }
        if (IsBallPocketed((int)PoolBallNumber.Eight))
        {
            if (cuePocketed || (firstBallHit != null && firstBallHit.number == PoolBallNumber.Eight))
                EndWithFoul();
            else
                EndClean();
            return;
        }
        if (IsBallPocketed((int)PoolBallNumber.Cue) && cueBall != null)
        {
            cueBall.SetHidden(false);
            cueBall.ResetBall();
            cameraTarget = cueBall.transform;
            RestartCameraGlide();
        }
    }

    public void EndWithFoul()
    {
        Debug.Log("PoolGame: the game ends with a foul");
        GameCatalog.PlaySoundAtCamera(foulEndSound);
        GameOver();
    }

    public void EndClean()
    {
        Debug.Log("PoolGame: the game ends clean");
        GameCatalog.PlaySoundAtCamera(cleanEndSound);
        GameOver();
    }

    public void GameOver()
    {
        OnGameEnded();
        AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.PoolPlayTime);
        isTimedEventRunning = false;
        gameRunning = false;
        if (ballBoard != null)
            ballBoard.FadeAll(iconDimAlpha);
        StopCameraGlide();
        cameraTarget = tableCentre;
        RestartCameraGlide();
        int score = 0;
        for (int i = 0; i < balls.Length; ++i)
            if (balls[i] != null && balls[i].IsHidden())
                score += (int)balls[i].number;
        if (score == 0)
            return;
        // The catalogue's debug switch stands in the top score for the real one.
        if (GameCatalog.DebugTopScore)
            score = kFakeTopScore;
        AchievementManager achievements = AchievementManager.Instance;
        if (achievements != null)
            achievements.ReportGameOver(score, gameId);
    }

    // Game start and reset -----------------------------------------------

    public void StartNewGame()
    {
        ResetTable();
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.PoolStart);
        AnalyticsLogger.LogTimedGameEvent(AnalyticsEvent.PoolPlayTime);
        isTimedEventRunning = true;
        Resume();
        RackBalls();
        if (cueBall != null)
            cameraTarget = cueBall.transform;
        RestartCameraGlide();
        gameRunning = true;
    }

    public void ResetTable()
    {
        if (gameRunning)
            AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.PoolPlayTime);
        isTimedEventRunning = false;
        gameRunning = false;
        firstBallHit = null;
        StopAllCoroutines();
        movingBalls = 0;
        for (int i = 0; i < balls.Length; ++i)
            if (balls[i] != null)
                balls[i].SetHidden(true);
        HideArrow();
    }

    public void RackBalls()
    {
        GameCatalog.PlaySoundAtCamera(rackSound);
        for (int i = 0; i < balls.Length; ++i)
        {
            if (balls[i] == null)
                continue;
            balls[i].SetHidden(false);
            balls[i].ResetBall();
        }
        if (ballBoard != null)
            ballBoard.FadeAll(iconBrightAlpha);
    }

    public void CreateBallBoard()
    {
        DestroyBallBoard();
        if (ballBoardPrefab == null)
            return;
        GameObject board = Instantiate(ballBoardPrefab) as GameObject;
        if (board == null)
        {
            Debug.LogError("PoolGame: the ball board prefab is not a game object");
            return;
        }
        board.transform.parent = transform;
        ballBoard = board.GetComponent(typeof(PoolBallBoard)) as PoolBallBoard;
        if (ballBoard == null)
        {
            Debug.LogError("PoolGame: the ball board has no PoolBallBoard");
            Destroy(board);
            return;
        }
        ballBoard.SetAlpha(iconDimAlpha);
    }

    public void DestroyBallBoard()
    {
        if (ballBoard != null)
            Destroy(ballBoard.gameObject);
        ballBoard = null;
    }

    // Camera -------------------------------------------------------------

    public void OrbitCamera(float zoom, float turn)
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null)
            hall.StopCameraTweens();
        if (hallCamera == null || cameraTarget == null)
            return;
        Vector3 target = cameraTarget.position;
        Vector3 flatTarget = new Vector3(target.x, 0.0f, target.z);
        Vector3 camera = hallCamera.position;
        Vector3 flatCamera = new Vector3(camera.x, 0.0f, camera.z);
        Vector3 direction = (flatCamera - flatTarget).normalized;
        float d = Vector3.Distance(flatCamera, flatTarget);
        float clamped = Mathf.Clamp(d + zoom, minCameraDistance, maxCameraDistance);
        flatCamera += direction * (clamped - d);
        float s = (Vector3.Distance(flatCamera, flatTarget) - minCameraDistance) / (maxCameraDistance - minCameraDistance);
        float height = Mathf.Clamp(Mathf.SmoothStep(minCameraHeight, maxCameraHeight, s), minCameraHeight, maxCameraHeight);
        hallCamera.position = new Vector3(flatCamera.x, target.y + height, flatCamera.z);
        hallCamera.RotateAround(target, Vector3.up, turn);
        float pitch = Mathf.Clamp(Mathf.SmoothStep(minCameraPitch, maxCameraPitch, s), minCameraPitch, maxCameraPitch);
        hallCamera.RotateAround(hallCamera.position, hallCamera.right, pitch - hallCamera.eulerAngles.x);
        hallCamera.LookAt(target);
    }

    // Where OrbitCamera(0, 0) would put the camera, leaving it where it is.
    bool TargetPose(out Vector3 position, out Quaternion rotation)
    {
        position = Vector3.zero;
        rotation = Quaternion.identity;
        if (hallCamera == null || cameraTarget == null)
            return false;
        Vector3 keptPosition = hallCamera.position;
        Quaternion keptRotation = hallCamera.rotation;
        OrbitCamera(0.0f, 0.0f);
        position = hallCamera.position;
        rotation = hallCamera.rotation;
        hallCamera.position = keptPosition;
        hallCamera.rotation = keptRotation;
        return true;
    }

    IEnumerator CameraGlide()
    {
        Vector3 position;
        Quaternion rotation;
        if (!TargetPose(out position, out rotation))
            yield break;
        float distance = Vector3.Distance(hallCamera.position, position);
        float angle = Quaternion.Angle(hallCamera.rotation, rotation);
        float end = Time.time + cameraGlideTime;
        while (Time.time < end && hallCamera != null)
        {
            float share = Time.smoothDeltaTime / cameraGlideTime;
            hallCamera.position = Vector3.MoveTowards(hallCamera.position, position, share * distance);
            if (angle != 0.0f)
                hallCamera.rotation = Quaternion.RotateTowards(hallCamera.rotation, rotation, share * angle);
            yield return null;
        }
        if (hallCamera == null)
            yield break;
        hallCamera.position = position;
        hallCamera.rotation = rotation;
    }

    IEnumerator CameraFollow()
    {
        while (true)
        {
            Vector3 position;
            Quaternion rotation;
            if (!TargetPose(out position, out rotation))
                yield break;
            float distance = Vector3.Distance(hallCamera.position, position);
            float angle = Quaternion.Angle(hallCamera.rotation, rotation);
            if (distance == 0.0f && angle == 0.0f)
                yield break;
            hallCamera.position = Vector3.MoveTowards(hallCamera.position, position, 0.5f * Time.smoothDeltaTime);
            if (angle != 0.0f)
                hallCamera.rotation = Quaternion.RotateTowards(hallCamera.rotation, rotation, 20.0f * Time.smoothDeltaTime);
            yield return null;
        }
    }

    public void StopCameraGlide() { StopCoroutine("CameraGlide"); }

    public void RestartCameraGlide()
    {
        StopCoroutine("CameraGlide");
        StopCoroutine("CameraFollow");
        StartCoroutine("CameraGlide");
    }

    public void StartCameraFollow()
    {
        StopCoroutine("CameraGlide");
        StopCoroutine("CameraFollow");
        StartCoroutine("CameraFollow");
    }
}
