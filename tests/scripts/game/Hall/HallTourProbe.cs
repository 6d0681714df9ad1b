// The demo hall's probe: it only prints, one line each time what it watches
// changes, except that a scripted "text" line typing "L" leaves the cabinet
// and loads level 0 again (a cabinet's way back to the hall comes with its
// pause panel).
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
//   tour-probe frame <n> toast <name>|none       the UI screen manager's toast
//   tour-probe frame <n> walker locked|free      the hall walker's lock
//   tour-probe frame <n> rig <x> <z> yaw <d>     the walker rig's world place
//                                                to 0.1 and heading in whole
//                                                degrees, while free
//   tour-probe frame <n> news popup shown|none   the news popup
//   tour-probe frame <n> panel <name> <w>x<h>    a news panel's feed picture
//                                                (none before it has one)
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
    string toast = "";
    string walker = "";
    string rig = "";
    string newsPopup = "";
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
    }

    void OnDestroy()
    {
        if (live == this)
            ArcadeSceneController.HallEvent -= OnHallEvent;
    }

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
        string popupNow = MenuButtonHandler.IsStopPopupShown() ? "shown" : "none";
        if (popupNow != popup)
            Print("popup " + popupNow);
        popup = popupNow;
        string yawNow = RigYaw(hall);
        if (yawNow != yaw)
            Print("yaw " + yawNow);
        yaw = yawNow;
        string paddleNow = PhysicsPaddle();
        if (paddleNow != paddle && paddleNow != "")
            Print("paddle " + paddleNow);
        paddle = paddleNow;
        string hockeyNow = HockeyPaddle();
        if (hockeyNow != hockey && hockeyNow != "")
            Print("hockey " + hockeyNow);
        hockey = hockeyNow;
        // Found, not through Instance, which would make one.
        UiScreenManager screens = FindObjectOfType(typeof(UiScreenManager)) as UiScreenManager;
        string toastNow = screens != null && screens.currentToast != null ? screens.currentToast.name : "none";
        if (toastNow != toast)
            Print("toast " + toastNow);
        toast = toastNow;
        HallWalker hallWalker = hall != null && hall.Walker != null ?
            hall.Walker.GetComponent(typeof(HallWalker)) as HallWalker : null;
        string walkerNow = hallWalker == null ? "none" : hallWalker.locked ? "locked" : "free";
        if (walkerNow != walker)
            Print("walker " + walkerNow);
        walker = walkerNow;
        string rigNow = walkerNow == "free" ? RigPlace(hall.Walker.transform) : "";
        if (rigNow != rig && rigNow != "")
            Print("rig " + rigNow);
        rig = rigNow;
        string newsPopupNow = NewsFeedStore.PopupShowing ? "shown" : "none";
        if (newsPopupNow != newsPopup)
            Print("news popup " + newsPopupNow);
        newsPopup = newsPopupNow;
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
        if (Input.inputString.IndexOf('L') >= 0)
            BackToHall();
    }

    // Leaves a cabinet as its pause panel's exit will: the cabinet's own exit
    // step (scores, the frame rate back to 60), then the hall's level.
    static void BackToHall()
    {
        EmuGameBase cabinet = FindObjectOfType(typeof(EmuGameBase)) as EmuGameBase;
        if (cabinet != null)
            cabinet.ExitCabinet();
        Application.LoadLevel(0);
    }

    static string PhysicsPaddle()
    {
        PhysicsAirHockeyGame game = FindObjectOfType(typeof(PhysicsAirHockeyGame)) as PhysicsAirHockeyGame;
        Transform table = game != null && game.isEntered ? game.transform.parent : null;
        Transform p = table != null ? table.Find(HallNames.HockeyPlayerPaddle) : null;
        return p == null ? "" : LocalPlace(p);
    }

    static string HockeyPaddle()
    {
        AirHockeyGame game = FindObjectOfType(typeof(AirHockeyGame)) as AirHockeyGame;
        if (game == null || !game.isEntered || game.playerPaddle == null)
            return "";
        return LocalPlace(game.playerPaddle.transform);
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
