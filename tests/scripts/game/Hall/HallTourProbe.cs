// The demo hall's probe: it only prints, one line each time what it watches
// changes.
//
// Lines, n the probe's frame (its Updates from 1):
//   tour-probe frame <n> state <s> view <v> stop <i> history <h> level <name>
//   tour-probe frame <n> event stop <i>          a HallEvent
//   tour-probe frame <n> popup shown|none        a stop's pop-up
//   tour-probe frame <n> yaw <degrees>           the walker rig's turn about
//                                                world up against the camera
//                                                path's, in whole degrees
//   tour-probe frame <n> paddle <x> <z>          the physics table's player
//                                                paddle, in the table's frame
//                                                to 0.1, while its station is
//                                                entered
//   tour-probe frame <n> hockey <x> <z>          the air-hockey table's player
//                                                paddle, the same way
//   tour-probe frame <n> airhockey <p> <c>       the goals the player and the
//                                                computer may still concede at
//                                                the air-hockey table, while
//                                                its station is entered
//   tour-probe frame <n> physicshockey <p> <c>   the same at the physics table
//   tour-probe frame <n> toast <name>|none       the UI screen manager's toast
//   tour-probe frame <n> walker locked|free      the hall walker's lock
//   tour-probe frame <n> rig <x> <z> yaw <d>     the walker rig's world place
//                                                to 0.1 and heading in whole
//                                                degrees, while free
//   tour-probe frame <n> news popup shown|none   the news popup
//   tour-probe frame <n> panel <name> <w>x<h>    a news panel's feed picture
//                                                (none before it has one)
//   tour-probe frame <n> points <total>          the player's total points
//   tour-probe frame <n> basketball <score>      the basketball game's score
//                                                while its station is entered
//   tour-probe frame <n> pool <numbers>          the pool balls pocketed, while
//                                                its station is entered
//   tour-probe frame <n> picker cancelled        the music picker came back
//                                                with nothing picked
//   tour-probe frame <n> screen <name> texts <t> the hall's current screen and
//                                                the texts of its shown labels
//                                                as drawn (colour codes left
//                                                out) in hierarchy order,
//                                                joined by "|" (at most the
//                                                first 6)
//   tour-probe frame <n> service view <name>     the game service's view shown
//   tour-probe frame <n> service dismissed <s>   and dismissed (its time scope)
//   tour-probe frame <n> pause open <m> texts <t>|closed   a cabinet's pause
//                                                panel, its mode and the first
//                                                texts of what it shows (as
//                                                for screens), while in a
//                                                cabinet's level
// The probe of a reloaded hall level removes itself.
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

public class HallTourProbe : MonoBehaviour
{
    static HallTourProbe live;
    int frame;
    string last = "";
    string popup = "";
    string yaw = "";
    string paddle = "";
    string hockey = "";
    string hockeyGoals = "";
    string physicsGoals = "";
    string toast = "";
    string walker = "";
    string rig = "";
    string newsPopup = "";
    string screen = "";
    string pause = "";
    MenuPanel pausePanel;
    long points = -1;
    // What the probe watches, found once while it lasts: searching every
    // object each frame would slow the whole tour.
    UiScreenManager screenManager;
    PhysicsAirHockeyGame physicsGame;
    BasketballGame basketballGame;
    PoolGame poolGame;
    AirHockeyGame hockeyGame;
    string basketball = "";
    string pool = "";
    Dictionary<string, string> panels = new Dictionary<string, string>();

    void Print(string text) { Debug.Log("tour-probe frame " + frame + " " + text); }

    void Awake()
    {
        if (live != null)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
        ArcadeSceneController.HallEvent += OnHallEvent;
        MusicPlayer.Cancelled += OnPickerCancelled;
        GameServicePlayer.ViewShown += OnServiceView;
        GameServicePlayer.ViewDismissed += OnServiceDismissed;
    }

    void OnServiceView(string name) { Print("service view " + name); }

    void OnServiceDismissed(int scope) { Print("service dismissed " + scope); }

    void OnDestroy()
    {
        if (live == this)
        {
            ArcadeSceneController.HallEvent -= OnHallEvent;
            MusicPlayer.Cancelled -= OnPickerCancelled;
            GameServicePlayer.ViewShown -= OnServiceView;
            GameServicePlayer.ViewDismissed -= OnServiceDismissed;
        }
    }

    // Prints "<name> <now>" when a watched value changes; an empty value
    // (nothing to watch there) is not printed.
    void Watch(string name, ref string last, string now)
    {
        if (now != last && now != "")
            Print(name + " " + now);
        last = now;
    }

    // The current screen's name (its prefab's, without the copy's suffix) and
    // what its labels read, so a check can tell each menu screen by its
    // caption.
    static string ScreenTexts(ArcadeSceneController hall)
    {
        GameObject current = hall != null ? hall.CurrentScreen : null;
        if (current == null)
            return "none";
        return current.name.Replace("(Clone)", "") + " texts " + LabelTexts(current);
    }

    static string LabelTexts(GameObject root)
    {
        List<string> texts = new List<string>();
        foreach (SpriteText label in root.GetComponentsInChildren<SpriteText>())
        {
            if (texts.Count == 6)
                break;
            Color colour;
            string shown = label.Text != null ? SpriteText.StripColorCodes(label.Text, out colour) : "";
            if (shown != "" && !label.IsHidden())
                texts.Add(shown);
        }
        return string.Join("|", texts.ToArray());
    }

    // The cabinet's pause panel, found once per cabinet level; nothing in
    // the hall's.
    string PauseTexts()
    {
        if (Application.loadedLevelName == HallNames.HallLevel)
        {
            pausePanel = null;
            return "";
        }
        if (pausePanel == null)
            pausePanel = FindObjectOfType(typeof(MenuPanel)) as MenuPanel;
        if (pausePanel == null)
            return "";
        if (!pausePanel.IsOpen())
            return "closed";
        return "open " + (int)pausePanel.Mode + " texts " + LabelTexts(pausePanel.currentPanel);
    }

    void OnPickerCancelled() { Print("picker cancelled"); }

    void OnHallEvent()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        Print("event stop " + (hall != null ? hall.StopIndex : -1));
    }

    void Update()
    {
        if (live != this)
            return;
        ++frame;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        string now = hall == null ? "no controller" :
            "state " + hall.state + " view " + hall.viewMode + " stop " + hall.StopIndex + " history " + hall.HistoryCount +
            " level " + Application.loadedLevelName;
        if (now != last)
            Print(now);
        last = now;
        Watch("popup", ref popup, MenuButtonHandler.IsStopPopupShown() ? "shown" : "none");
        Watch("yaw", ref yaw, RigYaw(hall));
        Watch("paddle", ref paddle, PhysicsPaddle());
        Watch("hockey", ref hockey, HockeyPaddle());
        Watch("airhockey", ref hockeyGoals, HockeyGoalsLeft());
        Watch("physicshockey", ref physicsGoals, PhysicsGoalsLeft());
        // Found, not through Instance, which would make one.
        UiScreenManager screens = Cached(ref screenManager);
        Watch("toast", ref toast, screens != null && screens.currentToast != null ? screens.currentToast.name : "none");
        HallWalker hallWalker = hall != null && hall.Walker != null ?
            hall.Walker.GetComponent(typeof(HallWalker)) as HallWalker : null;
        string walkerNow = hallWalker == null ? "none" : hallWalker.locked ? "locked" : "free";
        Watch("walker", ref walker, walkerNow);
        Watch("rig", ref rig, walkerNow == "free" ? RigPlace(hall.Walker.transform) : "");
        Watch("news popup", ref newsPopup, NewsFeedStore.PopupShowing ? "shown" : "none");
        Watch("screen", ref screen, ScreenTexts(hall));
        Watch("pause", ref pause, PauseTexts());
        foreach (KeyValuePair<string, HallNewsPanel> entry in NewsFeedManager.Panels)
        {
            HallNewsPanel panel = entry.Value;
            string pictureNow = panel != null && panel.hasPicture && panel.picture != null ?
                panel.picture.width + "x" + panel.picture.height : "none";
            string before;
            if (!panels.TryGetValue(entry.Key, out before) || before != pictureNow)
                Print("panel " + entry.Key + " " + pictureNow);
            panels[entry.Key] = pictureNow;
        }
        Watch("basketball", ref basketball, BasketballScore());
        Watch("pool", ref pool, PoolPocketed());
        AchievementManager achievements = AchievementManager.Instance;
        long pointsNow = achievements != null ? achievements.TotalPoints : -1;
        if (pointsNow != points && pointsNow >= 0)
            Print("points " + pointsNow);
        points = pointsNow;
    }

    static T Cached<T>(ref T found) where T : Object
    {
        if (found == null)
            found = FindObjectOfType(typeof(T)) as T;
        return found;
    }

    string PhysicsPaddle()
    {
        PhysicsAirHockeyGame game = Cached(ref physicsGame);
        Transform table = game != null && game.isEntered ? game.transform.parent : null;
        Transform p = table != null ? table.Find(HallNames.HockeyPlayerPaddle) : null;
        return p == null ? "" : LocalPlace(p);
    }

    string PhysicsGoalsLeft()
    {
        PhysicsAirHockeyGame game = Cached(ref physicsGame);
        return game != null && game.isEntered ? game.PlayerGoalsLeft + " " + game.ComputerGoalsLeft : "";
    }

    string BasketballScore()
    {
        BasketballGame game = Cached(ref basketballGame);
        return game != null && game.isEntered ? game.Score.ToString(CultureInfo.InvariantCulture) : "";
    }

    string PoolPocketed()
    {
        PoolGame game = Cached(ref poolGame);
        if (game == null || !game.isEntered)
            return "";
        string numbers = "";
        foreach (PoolBall ball in game.balls)
            if (ball != null && ball.pocketed)
                numbers += (numbers.Length > 0 ? "," : "") + (int)ball.number;
        return numbers.Length > 0 ? numbers : "none";
    }

    string HockeyPaddle()
    {
        AirHockeyGame game = Cached(ref hockeyGame);
        if (game == null || !game.isEntered || game.playerPaddle == null)
            return "";
        return LocalPlace(game.playerPaddle.transform);
    }

    string HockeyGoalsLeft()
    {
        AirHockeyGame game = Cached(ref hockeyGame);
        return game != null && game.isEntered ? game.PlayerGoalsLeft + " " + game.ComputerGoalsLeft : "";
    }

    static string LocalPlace(Transform t)
    {
        Vector3 local = t.localPosition;
        return local.x.ToString("0.0", CultureInfo.InvariantCulture) + " " + local.z.ToString("0.0", CultureInfo.InvariantCulture);
    }

    static string RigPlace(Transform t)
    {
        Vector3 p = t.position, f = t.forward;
        return p.x.ToString("0.0", CultureInfo.InvariantCulture) + " " + p.z.ToString("0.0", CultureInfo.InvariantCulture) +
               " yaw " + Mathf.Round(Mathf.Atan2(f.x, f.z) * 57.2957795f).ToString("0", CultureInfo.InvariantCulture);
    }

    static string RigYaw(ArcadeSceneController hall)
    {
        GameObject path = GameObject.Find(HallNames.CameraPath);
        if (hall == null || path == null || hall.Walker == null)
            return "none";
        Vector3 a = path.transform.forward, b = hall.Walker.transform.forward;
        float degrees = (Mathf.Atan2(b.x, b.z) - Mathf.Atan2(a.x, a.z)) * 57.2957795f;
        while (degrees > 180.0f)
            degrees -= 360.0f;
        while (degrees <= -180.0f)
            degrees += 360.0f;
        return Mathf.Round(degrees).ToString("0", CultureInfo.InvariantCulture);
    }
}
