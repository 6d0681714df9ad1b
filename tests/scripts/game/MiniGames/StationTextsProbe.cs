// The probe of the stations' texts in the running demo: for the basketball
// hoop, the rolled-ball lane and the physics air-hockey table it prints
// "station-probe frame <n> <station> <texts>" whenever what their texts read
// changes while the hall stands at the station (n counts its Updates from
// 1), and with the first reading at a station and every later change a
// "<station> placed <bool> clear <bool> height <bool>" line: every text
// not blinked out drawn inside the middle of the view (a tenth of it kept
// free at each edge, so clear of its corners), none over a drawn button of
// the hall's screen (or the text and the button it lies under), each at
// least 7 rows high at 160 rows of the view.
// Typed letters (scripted "text" lines):
//   h   the physics table's puck put in front of the computer's goal,
//       heading in (a goal once it is in play)
//   k   the same at the player's goal
using System.Collections.Generic;
using DovedArizez;

public class StationTextsProbe : MonoBehaviour
{
    int frame;
    readonly Dictionary<string, string> shown = new Dictionary<string, string>();

    void Print(string text) { Debug.Log("station-probe frame " + frame + " " + text); }

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
    }

    void Update()
    {
        ++frame;
        PhysicsAirHockeyGame table = FindObjectOfType(typeof(PhysicsAirHockeyGame)) as PhysicsAirHockeyGame;
        foreach (char letter in Input.inputString)
            if (table != null && (letter == 'h' || letter == 'k'))
                SendAtGoal(table, letter == 'h');
        BasketballGame hoop = FindObjectOfType(typeof(BasketballGame)) as BasketballGame;
        if (hoop != null)
            Watch("basket", hoop.isEntered, hoop.scoreText, hoop.timeText, hoop.pointsText);
        RolledBallGame lane = FindObjectOfType(typeof(RolledBallGame)) as RolledBallGame;
        if (lane != null)
            Watch("lane", lane.isEntered, lane.scoreText, lane.ballsText);
        if (table != null)
            Watch("physics", table.isEntered, table.playerScoreText, table.computerScoreText);
    }

    void Watch(string station, bool entered, params SpriteText[] texts)
    {
        string now = "";
        foreach (SpriteText text in texts)
            now += (now == "" ? "" : " | ") + (text == null ? "(none)" : text.IsHidden() ? "(hidden)" : text.Text);
        string before;
        shown.TryGetValue(station, out before);
        if (!entered)
        {
            shown[station] = null;
            return;
        }
        if (now == before)
            return;
        shown[station] = now;
        Print(station + " " + now);
        Placement(station, texts);
    }

    // A text's drawn box in pixels of the view, through the camera that draws
    // it; false when it is not drawn.
    static bool ScreenBox(Renderer r, Camera view, out Rect box)
    {
        box = new Rect();
        if (r == null || view == null || !r.enabled || !r.gameObject.active)
            return false;
        Bounds b = r.bounds;
        if (b.size == Vector3.zero)
            return false;
        float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
        for (int i = 0; i < 8; ++i)
        {
            Vector3 corner = new Vector3((i & 1) != 0 ? b.max.x : b.min.x, (i & 2) != 0 ? b.max.y : b.min.y,
                                         (i & 4) != 0 ? b.max.z : b.min.z);
            Vector3 p = view.WorldToScreenPoint(corner);
            if (p.z <= 0.0f)
                return false;
            x0 = Mathf.Min(x0, p.x); y0 = Mathf.Min(y0, p.y);
            x1 = Mathf.Max(x1, p.x); y1 = Mathf.Max(y1, p.y);
        }
        box = new Rect(x0, y0, x1 - x0, y1 - y0);
        return true;
    }

    static bool Overlap(Rect a, Rect b)
    {
        return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
    }

    void Placement(string station, SpriteText[] texts)
    {
        Camera main = Camera.main;
        float w = Screen.width, h = Screen.height;
        Rect middle = new Rect(0.1f * w, 0.1f * h, 0.8f * w, 0.8f * h);
        List<Rect> buttons = new List<Rect>();
        List<string> names = new List<string>();
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        GameObject uiCamera = GameObject.Find("UICamera");
        Camera ui = uiCamera != null ? uiCamera.GetComponent(typeof(Camera)) as Camera : null;
        if (hall != null && hall.CurrentScreen != null)
            foreach (UIButton button in hall.CurrentScreen.GetComponentsInChildren<UIButton>())
                foreach (Renderer r in button.GetComponentsInChildren<Renderer>())
                {
                    Rect box;
                    if (ScreenBox(r, ui, out box))
                    {
                        buttons.Add(box);
                        names.Add(button.name);
                    }
                }
        bool placed = true, clear = true, tall = true;
        string under = "";
        foreach (SpriteText text in texts)
        {
            Rect box;
            if (text != null && text.IsHidden())
                continue;
            if (text == null || !ScreenBox(text.GetComponent(typeof(Renderer)) as Renderer, main, out box))
            {
                placed = false;
                continue;
            }
            if (box.xMin < middle.xMin || box.xMax > middle.xMax || box.yMin < middle.yMin || box.yMax > middle.yMax)
                placed = false;
            for (int i = 0; i < buttons.Count; ++i)
                if (Overlap(box, buttons[i]))
                {
                    clear = false;
                    under += " " + text.name + " under " + names[i] + " " + buttons[i] + " " + box;
                }
            if (box.height * 160.0f / h < 7.0f)
                tall = false;
        }
        Print(station + " placed " + placed + " clear " + clear + " height " + tall + under);
    }

    // In front of a goal, between it and its paddle, heading in.
    static void SendAtGoal(PhysicsAirHockeyGame game, bool computers)
    {
        Transform table = game.transform.parent;
        Vector3 at = table.TransformPoint(new Vector3(0.0f, game.transform.localPosition.y, computers ? 2.9f : 0.15f));
        game.transform.position = at;
        Rigidbody body = game.GetComponent(typeof(Rigidbody)) as Rigidbody;
        if (body != null)
            body.position = at;
        game.Velocity = table.TransformDirection(new Vector3(0.0f, 0.0f, computers ? 6.0f : -6.0f));
    }
}
