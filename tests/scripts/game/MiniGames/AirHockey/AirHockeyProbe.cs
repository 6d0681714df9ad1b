// The air-hockey fixture's probe: it prints what a check compares, one line
// each time it changes, and on a typed letter does what the check cannot
// do by touch (aim the puck at a goal, pause).
//
// Lines, n the probe's frame (its Updates from 1):
//   hockey-probe frame <n> state <s> stop <i>          the hall
//   hockey-probe frame <n> table entered <b> playing <b> paused <b> goals <player> <computer>
//   hockey-probe frame <n> camera <ortho|perspective> size <s> near <n> far <f>
//   hockey-probe frame <n> paddle <x> <z>               the player's paddle, from the table's centre
//   hockey-probe frame <n> sound <clip>                 a clip played at the camera
//   hockey-probe frame <n> puck <x> <z> velocity <vx> <vz>   on "q"
//   hockey-probe frame <n> physics entered <b> paused <b> goals <player> <computer> speed <v>
//   hockey-probe frame <n> physics-paddle <x> <z>       its local position on the table
// Letters: A/T go to stop 14/16; d the pop-up's dismissal; W/L aim the puck at the computer's/the player's
// goal at each serve until seven goals are scored; P pause the table; q the
// puck's state; E/F enter/leave the physics table, G start its game,
// V/B put its puck before the computer's/the player's goal, heading in, at
// each serve until seven goals are scored; X/Y send the puck at the left
// wall moved to the default layer / at the right wall (on the table's layer)
// and print where it is 20 frames later:
//   hockey-probe frame <n> physics-wall <left|right> <passed|stopped> <x>
// K two strikes of the player's paddle in one frame, J one more:
//   hockey-probe frame <n> physics-strike <speed before> <speed after>
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

public partial class AirHockeyProbe : MonoBehaviour
{
    public static int Frame;
    string hall = "", table = "", cam = "", paddle = "", physics = "", physicsPaddle = "";
    readonly HashSet<int> heard = new HashSet<int>();
    // The goal aimed at (0 the computer's, 1 the player's) and the frame of
    // the last aim.
    int aimAt = -1, aimedAt = -1000;
    int physicsAimAt = -1, physicsAimedAt = -1000;
    const int kReaim = 30;
    // The wall test under way: which wall and the frame to look.
    string wallTest = "";
    int wallLookAt;

    // The checks read the table's analytics events from their echo lines.
    void Awake() { AnalyticsLogger.EchoEnabled = true; }

    static void Print(string text) { Debug.Log("hockey-probe frame " + Frame + " " + text); }

    static string N(float v) { return v.ToString("0.00", CultureInfo.InvariantCulture); }

    static string F(float v) { return v.ToString("0.0000", CultureInfo.InvariantCulture); }

    static AirHockeyGame Table() { return FindObjectOfType(typeof(AirHockeyGame)) as AirHockeyGame; }

    static PhysicsAirHockeyGame PhysicsTable() { return FindObjectOfType(typeof(PhysicsAirHockeyGame)) as PhysicsAirHockeyGame; }

    void Watch(string now, ref string seen)
    {
        if (now != seen)
            Print(now);
        seen = now;
    }

    void Update()
    {
        ++Frame;
        ArcadeSceneController controller = ArcadeSceneController.Instance;
        if (controller != null)
            Watch("state " + controller.state + " stop " + controller.StopIndex, ref hall);
        AirHockeyGame game = Table();
        if (game != null)
        {
            Watch("table entered " + game.isEntered + " playing " + game.IsPlaying + " paused " + game.isPaused + " goals " +
                  game.PlayerGoalsLeft + " " + game.ComputerGoalsLeft, ref table);
            if (game.playerPaddle != null)
            {
                Vector3 p = game.playerPaddle.Position - game.table.position;
                Watch("paddle " + N(p.x) + " " + N(p.z), ref paddle);
            }
            Aim(game);
        }
        Camera main = Camera.main;
        if (main != null)
            Watch("camera " + (main.projectionMatrix.m33 == 1.0f ? "ortho" : "perspective") + " size " +
                  N(main.orthographicSize) + " near " + N(main.nearClipPlane) + " far " + N(main.farClipPlane), ref cam);
        foreach (AudioSource source in FindObjectsOfType(typeof(AudioSource)))
        {
            if (source.clip == null || source.gameObject.name != "One shot audio" || !heard.Add(source.GetInstanceID()))
                continue;
            Print("sound " + source.clip.name);
        }
        PhysicsAirHockeyGame physicsGame = PhysicsTable();
        if (physicsGame != null)
        {
            Watch("physics entered " + physicsGame.isEntered + " paused " + physicsGame.isPaused + " goals " +
                  physicsGame.PlayerGoalsLeft + " " + physicsGame.ComputerGoalsLeft + " speed " +
                  N(physicsGame.Velocity.magnitude), ref physics);
            Transform t = physicsGame.transform.parent != null ? physicsGame.transform.parent.Find(HallNames.HockeyPlayerPaddle) : null;
            if (t != null)
                Watch("physics-paddle " + N(t.localPosition.x) + " " + N(t.localPosition.z), ref physicsPaddle);
            AimPhysics(physicsGame);
            if (wallTest != "" && Frame == wallLookAt)
            {
                float x = physicsGame.transform.localPosition.x;
                Print("physics-wall " + wallTest + " " + (Mathf.Abs(x) > 0.95f ? "passed" : "stopped") + " " + N(x));
                wallTest = "";
            }
        }
        string typed = Input.inputString;
        for (int i = 0; i < typed.Length; ++i)
            Command(typed[i], game, physicsGame);
    }

    // While play is on, until the aimed side has no goal left: the puck just
    // inside an end line, in the goal mouth but clear of the paddle at home,
    // heading out; again if a paddle turned it away.
    void Aim(AirHockeyGame game)
    {
        if (aimAt < 0 || !game.IsPlaying || Frame - aimedAt < kReaim)
            return;
        if ((aimAt == 0 ? game.ComputerGoalsLeft : game.PlayerGoalsLeft) <= 0)
            return;
        float side = aimAt == 0 ? -1.0f : 1.0f;
        game.puck.Position = game.TableCenter + new Vector3(1.49f * side, 0.0f, 0.1f);
        game.puck.Position = game.puck.Position;
        game.puck.velocity = new Vector3(5.0f * side, 0.0f, 0.0f);
        game.puck.pendingForce = Vector3.zero;
        aimedAt = Frame;
    }

    void AimPhysics(PhysicsAirHockeyGame game)
    {
        if (physicsAimAt < 0 || !game.InPlay || Frame - physicsAimedAt < kReaim)
            return;
        if ((physicsAimAt == 0 ? game.ComputerGoalsLeft : game.PlayerGoalsLeft) <= 0)
            return;
        // In front of a goal, between it and its paddle, heading in.
        Transform table = game.transform.parent;
        bool computers = physicsAimAt == 0;
        Vector3 at = table.TransformPoint(new Vector3(0.0f, game.transform.localPosition.y, computers ? 2.9f : 0.15f));
        game.transform.position = at;
        Rigidbody body = game.GetComponent(typeof(Rigidbody)) as Rigidbody;
        if (body != null)
            body.position = at;
        game.Velocity = table.TransformDirection(new Vector3(0.0f, 0.0f, computers ? 6.0f : -6.0f));
        physicsAimedAt = Frame;
    }

    void Command(char letter, AirHockeyGame game, PhysicsAirHockeyGame physicsGame)
    {
        ArcadeSceneController controller = ArcadeSceneController.Instance;
        switch (letter)
        {
            case 'A':
                if (controller != null)
                    controller.GoToStop(HallNames.StopNames[14]);
                break;
            case 'T':
                if (controller != null)
                    controller.GoToStop(HallNames.StopNames[16]);
                break;
            case 'd':
                if (controller != null && controller.Navigator != null)
                    controller.Navigator.DismissStopPopup();
                break;
            case 'W': aimAt = 0; break;
            case 'L': aimAt = 1; break;
            case 'P':
                if (game != null)
                    game.Pause();
                break;
            case 'q':
                if (game != null)
                {
                    Vector3 p = game.puck.Position - game.TableCenter, v = game.puck.velocity;
                    Print("puck " + F(p.x) + " " + F(p.z) + " velocity " + F(v.x) + " " + F(v.z));
                }
                break;
            case 'Q':
                if (physicsGame != null)
                    Print("physics best " + AchievementManager.GetGameBest(physicsGame.gameId) + " under " + physicsGame.gameId +
                          ", the top-down table's " + AchievementManager.GetGameBest(game != null ? game.gameId : ""));
                break;
            case 'E':
                if (physicsGame != null)
                    physicsGame.OnHallObjectEnter();
                break;
            case 'F':
                if (physicsGame != null)
                    physicsGame.OnHallObjectExit();
                break;
            case 'G':
                if (physicsGame != null)
                    physicsGame.StartGame();
                break;
            case 'X':
            case 'Y':
                if (physicsGame != null)
                    SendAtWall(physicsGame, letter == 'X');
                break;
            case 'K':
                if (physicsGame != null)
                {
                    Strike(physicsGame, true);
                    Strike(physicsGame, false);
                }
                break;
            case 'J':
                if (physicsGame != null)
                    Strike(physicsGame, true);
                break;
            case 'V': physicsAimAt = 0; break;
            case 'B': physicsAimAt = 1; break;
        }
    }
}

// (See the letters X, Y, K and J above.)
public partial class AirHockeyProbe
{
    // The puck placed 0.45 from a side wall, clear of both paddles, heading
    // straight at it; the left wall first leaves the layer the sweep's mask
    // selects for the layer whose number is that mask, which a mask of one
    // bit shifted by that number would select instead.
    void SendAtWall(PhysicsAirHockeyGame game, bool left)
    {
        Transform table = game.transform.parent;
        foreach (Transform child in table)
        {
            bool side = child.name == HallNames.HockeyWall && Mathf.Abs(child.localPosition.x) > 0.8f &&
                        (child.localPosition.x < 0.0f) == left;
            if (side && left)
                child.gameObject.layer = LayerMask.NameToLayer(HallNames.HockeyTableLayer);
        }
        Vector3 at = table.TransformPoint(new Vector3(left ? -0.3f : 0.3f, game.transform.localPosition.y, 2.0f));
        game.transform.position = at;
        Rigidbody body = game.GetComponent(typeof(Rigidbody)) as Rigidbody;
        if (body != null)
            body.position = at;
        game.Velocity = table.TransformDirection(new Vector3(left ? -3.0f : 3.0f, 0.0f, 0.0f));
        wallTest = left ? "left" : "right";
        wallLookAt = Frame + 20;
    }

    // The player's paddle sent through the puck: the puck put 0.3 before
    // the paddle (towards whichever end leaves the paddle room to move),
    // moving, and the drag's ray aimed 0.5 beyond the puck.
    void Strike(PhysicsAirHockeyGame game, bool place)
    {
        Transform table = game.transform.parent;
        Transform paddleAt = table.Find(HallNames.HockeyPlayerPaddle);
        AirHockeyPlayerPaddle paddle = paddleAt != null ? paddleAt.GetComponent(typeof(AirHockeyPlayerPaddle)) as AirHockeyPlayerPaddle : null;
        Camera main = Camera.main;
        if (paddle == null || main == null)
            return;
        Vector3 local = paddleAt.localPosition;
        float ahead = local.z > 0.9f ? -1.0f : 1.0f;
        if (place)
        {
            Vector3 at = table.TransformPoint(new Vector3(local.x, game.transform.localPosition.y, local.z + 0.3f * ahead));
            game.transform.position = at;
            Rigidbody body = game.GetComponent(typeof(Rigidbody)) as Rigidbody;
            if (body != null)
                body.position = at;
            game.Velocity = table.TransformDirection(new Vector3(0.0f, 0.0f, 1.0f));
        }
        Vector3 target = table.TransformPoint(new Vector3(local.x, local.y, local.z + 0.8f * ahead));
        float before = game.Velocity.magnitude;
        paddle.OnHallTouchDrag(new Ray(main.transform.position, target - main.transform.position));
        Print("physics-strike " + N(before) + " " + N(game.Velocity.magnitude));
    }
}

// The hall fixture's station at stop 12, kept so that the shared stop
// layout finds its script.
public class ProbeStation : MiniGameStation {}
