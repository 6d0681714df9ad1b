// The mini-games' probe: typed letters (the scripted input's "text" lines)
// set up one situation each in the station the hall stands at and print
// what the check compares, one "games-probe <text>" line each.
//   P, B, R        the hall goes to the pool, basketball or rolled-ball stop
//   g              the stop's action: the station's game starts
// Pool: a short pull, o a press off the cue ball that drags, s a shot, c/f
// the 8 down after a legal first contact or after hitting it first, z a
// scratch, r a rack of 3, 5 and 8 down, n a game with nothing down, p a
// move parallel to a cushion, q moves across the left cushion, u a still
// ball sunk and a dropping ball sunk again, D the rack of r with the
// catalogue's top-score switch on.
// Basketball: x a basket in the last 15 s, y a basket after the clock ran
// out, t a thrown ball dragged, k a collision in the net zone, l the last
// ball thrown after time is up, d a ball dropped onto the court.
// Rolled ball: w a downward swipe, m nine throws that miss, e the end
// trigger and the lifetime in one frame, h the hint's delay.
using System.Globalization;
using DovedArizez;

public class GamesProbe : MonoBehaviour
{
    static int frame;
    int evaluateAt = -1;
    int checkAt = -1;
    char checkWhat;
    bool watchShot;
    Vector3 stillStart;
    int hintFrom = -1;
    Basketball dropped;
    float droppedLowest = 1e9f;
    bool droppedFell;

    static void Print(string text) { Debug.Log("games-probe " + text); }

    static string F(float value) { return value.ToString("0.000", CultureInfo.InvariantCulture); }

    static MiniGameStation Station()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        HallNavigator navigator = hall != null ? hall.Navigator : null;
        return navigator != null ? navigator.CurrentHallObject as MiniGameStation : null;
    }

    void Update()
    {
        ++frame;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null)
            return;
        string typed = Input.inputString;
        for (int i = 0; i < typed.Length; ++i)
            Command(hall, typed[i]);
        PoolGame pool = Station() as PoolGame;
        if (pool != null)
            WatchPool(pool);
        BasketballGame basket = Station() as BasketballGame;
        if (basket != null)
            WatchBasket(basket);
        RolledBallGame lane = Station() as RolledBallGame;
        if (lane != null && hintFrom >= 0 && lane.hint != null)
        {
            Print("lane hint after " + (frame - hintFrom) + " frames");
            hintFrom = -1;
        }
    }

    void Command(ArcadeSceneController hall, char letter)
    {
        switch (letter)
        {
            case 'P': hall.GoToStop(HallNames.StopNames[15]); return;
            case 'B': hall.GoToStop(HallNames.StopNames[12]); return;
            case 'R': hall.GoToStop(HallNames.StopNames[13]); return;
            case 'g':
                if (hall.Navigator != null)
                    hall.Navigator.InvokeHallObjectAction();
                if (Station() is RolledBallGame)
                    hintFrom = frame;
                return;
        }
        PoolGame pool = Station() as PoolGame;
        if (pool != null)
            PoolCommand(pool, letter);
        BasketballGame basket = Station() as BasketballGame;
        if (basket != null)
            BasketCommand(basket, letter);
        RolledBallGame lane = Station() as RolledBallGame;
        if (lane != null)
            LaneCommand(lane, letter);
    }

    // Pool -----------------------------------------------------------------

    static PoolBall Ball(PoolGame game, int number)
    {
        foreach (PoolBall ball in game.balls)
            if ((int)ball.number == number)
                return ball;
        return null;
    }

    static POINTER_INFO Pointer(POINTER_INFO.INPUT_EVENT evt, Vector3 at)
    {
        POINTER_INFO p = new POINTER_INFO();
        Camera main = Camera.main;
        p.evt = evt;
        p.camera = main;
        p.ray = new Ray(main.transform.position, (at - main.transform.position).normalized);
        return p;
    }

    // Press on the cue ball, drag to a point pulled back from it away from
    // the rack by the distance, let go.
    static void Shoot(PoolGame game, float pull, bool release)
    {
        Vector3 cue = game.cueBall.Position;
        Vector3 away = game.transform.TransformDirection(Vector3.forward);
        POINTER_INFO p = Pointer(POINTER_INFO.INPUT_EVENT.PRESS, cue);
        game.OnPointer(ref p);
        p = Pointer(POINTER_INFO.INPUT_EVENT.DRAG, cue + away * pull);
        game.OnPointer(ref p);
        Print("pool pull " + F(pull) + " aiming " + game.aiming + " arrow hidden " + game.aimArrow.IsHidden());
        if (!release)
            return;
        p = Pointer(POINTER_INFO.INPUT_EVENT.RELEASE, cue + away * pull);
        game.OnPointer(ref p);
        Print("pool released moving " + game.movingBalls + " speed " + F(game.cueBall.velocity.magnitude));
    }

    static GameObject Pocket(PoolGame game)
    {
        foreach (Transform child in game.transform)
            if (child.name == HallNames.PoolPocket)
                return child.gameObject;
        return null;
    }

    static void Sink(PoolGame game, int number)
    {
        PoolBall ball = Ball(game, number);
        ball.velocity = new Vector3(0.5f, 0.0f, 0.0f);
        game.SinkBall(ball, Pocket(game));
    }

    void PoolCommand(PoolGame game, char letter)
    {
        switch (letter)
        {
            case 'a': Shoot(game, 0.05f, true); break;
            case 's':
                Shoot(game, 0.3f, true);
                watchShot = true;
                break;
            case 'o':
            {
                Vector3 before = Camera.main.transform.position;
                Vector3 corner = game.transform.TransformPoint(new Vector3(0.6f, 0.85f, -1.2f));
                POINTER_INFO p = Pointer(POINTER_INFO.INPUT_EVENT.PRESS, corner);
                game.OnPointer(ref p);
                p = Pointer(POINTER_INFO.INPUT_EVENT.DRAG, corner);
                p.inputDelta = new Vector3(60.0f, 40.0f, 0.0f);
                game.OnPointer(ref p);
                Print("pool orbit aiming " + game.aiming + " camera moved " +
                      ((Camera.main.transform.position - before).magnitude > 0.01f));
                p = Pointer(POINTER_INFO.INPUT_EVENT.RELEASE, corner);
                game.OnPointer(ref p);
                break;
            }
            case 'c': game.StartGame(); game.firstBallHit = Ball(game, 1); Sink(game, 8); evaluateAt = frame + 30; break;
            case 'f': game.StartGame(); game.firstBallHit = Ball(game, 8); Sink(game, 8); evaluateAt = frame + 30; break;
            case 'z': game.StartGame(); Sink(game, 0); evaluateAt = frame + 30; checkAt = frame + 40; checkWhat = 'z'; break;
            case 'r':
                game.StartGame();
                game.firstBallHit = Ball(game, 1);
                Sink(game, 3);
                Sink(game, 5);
                Sink(game, 8);
                evaluateAt = frame + 30;
                break;
            case 'n': game.StartGame(); game.GameOver(); Print("pool nothing down running " + game.gameRunning); break;
            case 'q': CushionCrossings(game); break;
            case 'u':
            {
                game.StartGame();
                PoolBall still = Ball(game, 2);
                stillStart = still.Position;
                still.velocity = Vector3.zero;
                game.SinkBall(still, Pocket(game));
                Sink(game, 4);
                game.SinkBall(Ball(game, 4), Pocket(game));
                checkAt = frame + 40;
                checkWhat = 'u';
                break;
            }
            case 'D':
                GameCatalog.DebugTopScore = true;
                game.StartGame();
                game.firstBallHit = Ball(game, 1);
                Sink(game, 3);
                Sink(game, 5);
                Sink(game, 8);
                evaluateAt = frame + 30;
                checkAt = frame + 31;
                checkWhat = 'D';
                break;
            case 'p':
            {
                game.StartGame();
                PoolBall ball = Ball(game, 1);
                Vector3 local = ball.LocalPosition;
                ball.SetLocalPosition(new Vector3(-0.77f, local.y, -0.1f));
                ball.SetLocalPosition(new Vector3(-0.77f, local.y, 0.0f));
                ball.velocity = game.transform.TransformDirection(new Vector3(0.0f, 0.0f, 1.0f));
                game.BounceOffCushion(ball, PoolGame.FindCushion(ball.LocalPosition));
                Vector3 at = ball.LocalPosition;
                bool finite = !float.IsNaN(at.x) && !float.IsNaN(at.z) && !float.IsInfinity(at.x) && !float.IsInfinity(at.z);
                Print("pool parallel finite " + finite + " x " + F(at.x) + " z " + F(at.z));
                break;
            }
        }
    }

    // Moves of ball 1 from a point to a point across the left cushion (table
    // coordinates x, z), and where the bounce puts it: on the cushion's line
    // where the line of the move meets it, or back where it was when that
    // point lies beyond the table's end. The ball counts as moving, so that
    // no simulation step follows the bounce.
    static void CushionCrossings(PoolGame game)
    {
        float[][] moves = {
            new float[] { -0.7f, 0.0f, -0.76f, 0.06f },
            new float[] { -0.7f, 0.5f, -0.78f, 0.42f },
            new float[] { -0.74999f, 0.0f, -0.75001f, 0.05f },
        };
        game.StartGame();
        PoolBall ball = Ball(game, 1);
        foreach (float[] m in moves)
        {
            float y = ball.LocalPosition.y;
            ball.SetLocalPosition(new Vector3(m[0], y, m[1]));
            ball.SetLocalPosition(new Vector3(m[2], y, m[3]));
            ball.velocity = game.transform.TransformDirection(new Vector3(-1.0f, 0.0f, 0.5f));
            int cushion = PoolGame.FindCushion(ball.LocalPosition);
            ball.moving = true;
            game.BounceOffCushion(ball, cushion);
            ball.moving = false;
            Vector3 at = ball.LocalPosition;
            Vector3 v = game.transform.InverseTransformDirection(ball.velocity);
            Print("pool cushion " + cushion + " from " + F(m[0]) + " " + F(m[1]) + " at " + F(at.x) + " " + F(at.z) +
                  " velocity " + F(v.x) + " " + F(v.z));
        }
    }

    void WatchPool(PoolGame game)
    {
        if (evaluateAt == frame)
            game.OnAllBallsStopped();
        if (checkAt == frame && checkWhat == 'D')
            GameCatalog.DebugTopScore = false;
        if (checkAt == frame && checkWhat == 'u')
        {
            PoolBall still = Ball(game, 2), again = Ball(game, 4);
            Vector3 p = still.Position, q = again.Position;
            bool finite = !float.IsNaN(p.x + p.y + p.z + q.x + q.y + q.z) && !float.IsInfinity(p.x + p.y + p.z + q.x + q.y + q.z);
            Print("pool sunk still hidden " + still.IsHidden() + " straight down " +
                  (finite && Mathf.Abs(p.x - stillStart.x) < 0.001f && Mathf.Abs(p.z - stillStart.z) < 0.001f && p.y < stillStart.y - 0.1f) +
                  " again hidden " + again.IsHidden() + " pocketed " + again.pocketed + " finite " + finite);
        }
        if (checkAt == frame && checkWhat == 'z')
            Print("pool scratch cue shown " + !game.cueBall.IsHidden() + " home " +
                  ((game.cueBall.Position - game.cueBall.homePosition).magnitude < 0.001f) + " running " + game.gameRunning);
        if (!watchShot)
            return;
        foreach (PoolBall ball in game.balls)
        {
            Vector3 p = ball.Position;
            if (float.IsNaN(p.x + p.y + p.z) || float.IsInfinity(p.x + p.y + p.z))
            {
                Print("pool shot position not finite");
                watchShot = false;
                return;
            }
        }
        if (game.movingBalls == 0)
        {
            watchShot = false;
            Print("pool shot settled first hit " + (game.firstBallHit != null ? ((int)game.firstBallHit.number).ToString() : "none"));
        }
    }

    // Basketball -----------------------------------------------------------

    static Basketball LyingBall(BasketballGame game)
    {
        foreach (Component c in game.GetComponentsInChildren(typeof(Basketball), true))
        {
            Basketball ball = c as Basketball;
            if (!ball.isThrown)
                return ball;
        }
        return null;
    }

    static Collider Zone(BasketballGame game, string name)
    {
        foreach (Component c in game.GetComponentsInChildren(typeof(Collider), true))
            if (c.gameObject.name == name)
                return c as Collider;
        return null;
    }

    static Ray Forward(BasketballGame game, Basketball ball)
    {
        Vector3 hoop = Zone(game, HallNames.BasketTrigger).transform.position;
        return new Ray(Camera.main.transform.position, (hoop - Camera.main.transform.position).normalized);
    }

    void BasketCommand(BasketballGame game, char letter)
    {
        switch (letter)
        {
            case 'x':
                game.TimeLeft = 15.05f;
                checkAt = frame + 10;
                checkWhat = 'x';
                break;
            case 'y':
                game.TimeLeft = 0.02f;
                checkAt = frame + 10;
                checkWhat = 'y';
                break;
            case 't':
            {
                Basketball ball = LyingBall(game);
                game.OnBallThrow(ball, Forward(game, ball));
                Vector3 after = ball.transform.position;
                game.OnBallDrag(ball, new Ray(Camera.main.transform.position, Vector3.down));
                game.OnBallThrow(ball, Forward(game, ball));
                Print("basket thrown grabbed " + ball.isGrabbed + " moved by drag " + ((ball.transform.position - after).magnitude > 0.001f));
                break;
            }
            case 'k':
            {
                Basketball ball = LyingBall(game);
                ball.inNetZone = true;
                game.OnBallCollision(ball, null);
                ball.inNetZone = false;
                int before = ball.bounces;
                game.OnBallCollision(ball, null);
                Print("basket net zone bounces " + before + " outside " + ball.bounces);
                break;
            }
            case 'l':
                game.TimeLeft = 0.02f;
                checkAt = frame + 10;
                checkWhat = 'l';
                break;
            case 'd':
            {
                Basketball ball = LyingBall(game);
                Transform court = Zone(game, "Court").transform;
                ball.transform.position = court.position + Vector3.up * 1.0f;
                Rigidbody body = ball.rigidbody;
                body.constraints = 0;
                body.isKinematic = false;
                body.useGravity = true;
                ball.isThrown = true;
                dropped = ball;
                game.SpawnBall();
                droppedLowest = 1e9f;
                droppedFell = false;
                checkAt = frame + 120;
                checkWhat = 'd';
                break;
            }
        }
    }

    void WatchBasket(BasketballGame game)
    {
        if (dropped != null)
        {
            float y = dropped.transform.position.y;
            if (y < droppedLowest)
                droppedLowest = y;
            else if (y > droppedLowest + 0.05f)
                droppedFell = true;
        }
        if (checkAt != frame)
            return;
        Collider basket = Zone(game, HallNames.BasketTrigger);
        switch (checkWhat)
        {
            case 'x':
            {
                int points = game.PointsPerBasket;
                game.OnBallTriggerEnter(LyingBall(game), basket);
                Print("basket late points " + points + " score " + game.Score);
                break;
            }
            case 'y':
            {
                Basketball ball = LyingBall(game);
                int before = game.Score;
                game.OnBallTriggerEnter(ball, basket);
                Print("basket after time " + F(game.TimeLeft) + " score " + before + " -> " + game.Score);
                break;
            }
            case 'l':
            {
                Basketball ball = LyingBall(game);
                game.OnBallThrow(ball, Forward(game, ball));
                checkAt = frame + 30;
                checkWhat = 'L';
                break;
            }
            case 'L':
                Print("basket after the last throw lying " + (LyingBall(game) != null));
                break;
            case 'd':
                Print("basket drop rose " + droppedFell + " bounces counted " + (dropped != null && dropped.bounces > 0));
                dropped = null;
                break;
        }
    }

    // Rolled ball ----------------------------------------------------------

    static POINTER_INFO Swipe(POINTER_INFO.INPUT_EVENT evt, float dy)
    {
        POINTER_INFO p = new POINTER_INFO();
        Camera main = Camera.main;
        p.evt = evt;
        p.camera = main;
        p.ray = new Ray(main.transform.position + Vector3.up * dy, main.transform.forward);
        return p;
    }

    void LaneCommand(RolledBallGame game, char letter)
    {
        switch (letter)
        {
            case 'w':
            {
                POINTER_INFO p = Swipe(POINTER_INFO.INPUT_EVENT.PRESS, 0.1f);
                game.OnPointer(ref p);
                p = Swipe(POINTER_INFO.INPUT_EVENT.RELEASE, 0.0f);
                game.OnPointer(ref p);
                Print("lane downward balls " + game.BallsLeft + " in flight " + game.ballsInFlight);
                break;
            }
            case 'm':
                for (int i = 0; i < 9; ++i)
                {
                    POINTER_INFO p = Swipe(POINTER_INFO.INPUT_EVENT.PRESS, 0.0f);
                    game.OnPointer(ref p);
                    p = Swipe(POINTER_INFO.INPUT_EVENT.RELEASE, 0.0f);
                    game.OnPointer(ref p);
                }
                Print("lane thrown balls " + game.BallsLeft + " in flight " + game.ballsInFlight);
                break;
            case 'e':
            {
                POINTER_INFO p = Swipe(POINTER_INFO.INPUT_EVENT.PRESS, 0.0f);
                game.OnPointer(ref p);
                p = Swipe(POINTER_INFO.INPUT_EVENT.RELEASE, 0.0f);
                game.OnPointer(ref p);
                RolledBall ball = game.GetComponentInChildren(typeof(RolledBall)) as RolledBall;
                int before = game.ballsInFlight;
                ball.scored = true;
                ball.ReleaseAndDestroy();
                ball.ReleaseAndDestroy();
                Print("lane finished once " + before + " -> " + game.ballsInFlight);
                break;
            }
        }
    }
}
