// The hall fixture's probe: it prints what a check compares, one line each
// time it changes, and makes the calls no button makes yet when a scripted
// "text" line types their letter.
//
// Lines, n the probe's frame (its Updates from 1):
//   hall-probe frame <n> state <s> view <v> stop <i> history <h> level <name>
//   hall-probe frame <n> event stop <i>               a HallEvent
//   hall-probe frame <n> idle|gameover shown|hidden|none   the station buttons
//   hall-probe frame <n> popup shown|none                  a stop's pop-up
//   hall-probe frame <n> orbit yaw <y> pitch <p> turn <t> angles <x>,<y>   on "o":
//                                           the rig against the camera path
//   hall-probe frame <n> view-offset <d>   on "c": the camera's distance from
//                                           the current stop's camera marker
// Letters: b GoBack, m/h/6/9/0 SetState MainMenu/Hall/ScreenSix/ScreenNine/
// ScreenTen, n/p NextStop/PreviousStop, M/S/T/Z GoToStop of the media stop,
// the first station, the station under stop 16 and stop 0, g the stop's action (a station's game
// starts), e the station's game ends, d the pop-up's dismissal, L level 0
// loaded again. The probe of a reloaded hall level removes itself.
using System.Globalization;
using DovedArizez;

public class HallProbe : MonoBehaviour
{
    public static int Frame;
    static HallProbe live;
    string last = "";
    string popup = "";
    string idle = "";
    string gameOver = "";

    static void Print(string text) { Debug.Log("hall-probe frame " + Frame + " " + text); }

    static string Number(float value) { return value.ToString("0.0", CultureInfo.InvariantCulture); }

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
        ++Frame;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        string now = hall == null ? "no controller" :
            "state " + hall.state + " view " + hall.viewMode + " stop " + hall.StopIndex + " history " + hall.HistoryCount +
            " level " + Application.loadedLevelName;
        if (now != last)
            Print(now);
        last = now;
        Watch("idle", HallNames.IdleButton, ref idle);
        Watch("gameover", HallNames.GameOverButton, ref gameOver);
        string popupNow = MenuButtonHandler.IsStopPopupShown() ? "shown" : "none";
        if (popupNow != popup)
            Print("popup " + popupNow);
        popup = popupNow;
        string typed = Input.inputString;
        for (int i = 0; hall != null && i < typed.Length; ++i)
            Command(hall, typed[i]);
    }

    static void Watch(string label, string objectName, ref string seen)
    {
        GameObject button = GameObject.Find(objectName);
        UIControlBase control = button != null ? button.GetComponent(typeof(UIControlBase)) as UIControlBase : null;
        string now = control == null ? "none" : control.IsHidden() ? "hidden" : "shown";
        if (now != seen)
            Print(label + " " + now);
        seen = now;
    }

    static void Command(ArcadeSceneController hall, char letter)
    {
        HallNavigator navigator = hall.Navigator;
        switch (letter)
        {
            case 'b': hall.GoBack(); break;
            case 'm': hall.SetState(ArcadeSceneController.StateEnum.MainMenu); break;
            case 'h': hall.SetState(ArcadeSceneController.StateEnum.Hall); break;
            case '6': hall.SetState(ArcadeSceneController.StateEnum.ScreenSix); break;
            case '9': hall.SetState(ArcadeSceneController.StateEnum.ScreenNine); break;
            case '0': hall.SetState(ArcadeSceneController.StateEnum.ScreenTen); break;
            case 'n': hall.NextStop(0.0f, 0.0f); break;
            case 'p': hall.PreviousStop(0.0f, 0.0f); break;
            case 'M': hall.GoToStop(HallNames.MediaStop); break;
            case 'S': hall.GoToStop(HallNames.StopNames[12]); break;
            case 'T': hall.GoToStop(HallNames.StopNames[16]); break;
            case 'Z': hall.GoToStop(HallNames.StopNames[0]); break;
            case 'g':
                if (navigator != null)
                    navigator.InvokeHallObjectAction();
                break;
            case 'e':
                MiniGameStation station = navigator != null ? navigator.CurrentHallObject as MiniGameStation : null;
                if (station != null)
                    station.OnGameEnded();
                break;
            case 'd':
                if (navigator != null)
                    navigator.DismissStopPopup();
                break;
            case 'L': Application.LoadLevel(0); break;
            case 'o': PrintOrbit(hall); break;
            case 'c': PrintViewOffset(hall); break;
        }
    }

    // The rig's turn against the camera path's: the yaw about world up, the
    // change of the view's elevation and the whole angle between the two
    // views, in degrees.
    static void PrintOrbit(ArcadeSceneController hall)
    {
        GameObject path = GameObject.Find(HallNames.CameraPath);
        if (path == null || hall.Walker == null || hall.Navigator == null)
            return;
        Vector3 a = path.transform.forward, b = hall.Walker.transform.forward;
        float yaw = (Mathf.Atan2(b.x, b.z) - Mathf.Atan2(a.x, a.z)) * 57.2957795f;
        while (yaw > 180.0f)
            yaw -= 360.0f;
        while (yaw <= -180.0f)
            yaw += 360.0f;
        float pitch = (Mathf.Asin(Mathf.Clamp(b.y, -1.0f, 1.0f)) - Mathf.Asin(Mathf.Clamp(a.y, -1.0f, 1.0f))) * 57.2957795f;
        float turn = Mathf.Acos(Mathf.Clamp(Vector3.Dot(a.normalized, b.normalized), -1.0f, 1.0f)) * 57.2957795f;
        Print("orbit yaw " + Number(yaw) + " pitch " + Number(pitch) + " turn " + Number(turn) + " angles " + Number(hall.Navigator.orbitX) + "," +
              Number(hall.Navigator.orbitY));
    }

    static void PrintViewOffset(ArcadeSceneController hall)
    {
        GameObject stop = GameObject.Find(hall.stopNames[hall.StopIndex]);
        Transform marker = stop != null ? stop.transform.Find(HallNames.CameraMarker) : null;
        Camera main = Camera.main;
        if (marker == null || main == null)
            return;
        Print("view-offset " + (main.transform.position - marker.position).magnitude.ToString("0.00", CultureInfo.InvariantCulture));
    }
}

// The fixture's stations: each tells when the delayed offers of its two
// buttons run and when its game starts (the engine's Invoke finds them by these names).
public class ProbeStation : MiniGameStation
{
    public new void ShowIdleButton()
    {
        Debug.Log("hall-probe frame " + HallProbe.Frame + " station ShowIdleButton started " + isGameStarted);
        base.ShowIdleButton();
    }

    public override void StartGame()
    {
        Debug.Log("hall-probe frame " + HallProbe.Frame + " station StartGame " + gameObject.name);
        base.StartGame();
    }

    public new void ShowGameOverButton()
    {
        Debug.Log("hall-probe frame " + HallProbe.Frame + " station ShowGameOverButton");
        base.ShowGameOverButton();
    }
}
