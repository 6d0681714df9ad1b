// The demo hall's screen rectangles at its stops, in the running program.
// Once the title shows, the probe enters the hall and visits every stop in
// turn: a cabinet or the media stop with its prompt showing, a mini-game
// station after its prompt's Select (the flight there) and its Start (the
// game running), then its leaving by the pop-up's Back button. At each it prints
//   rects-probe frame <n> stop <name> <moment> texts <t> buttons <b> labels <l> overlaps <list>
//   rects-probe frame <n> stop <name> <moment> parts <a> <b>
// <moment> is prompt, station or left; t counts the stop's texts drawn in
// the view (a station's: under its stop object, kept in its game's fields or
// under the objects those name, and the pop-up's; a prompt's: those of the
// pop-up), b the hall screen's buttons drawn (active and not hidden), l the
// labels of its buttons drawn (whatever their buttons); <list> is "none" or
// "<text>@<button>" entries joined by "," for each text whose screen
// rectangle meets a drawn button's (the hall screen's, and at a station the
// pop-up's too; a button's own label aside). The parts are the hall screen's
// two station parts: shown, hidden or missing.
// Rectangles are in pixels of the screen: a text or button on the UI layer
// through the UI camera, anything else through the main camera.
// The last line is "rects-probe frame <n> done".
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using DovedArizez;

public class StationRectsProbe : MonoBehaviour
{
    static StationRectsProbe live;
    int frame;
    bool entered;
    float wait = -1.0f;
    int visit;
    int step;
    // Stops in the order visited: the cabinets, the media stop, the stations.
    static readonly int[] kOrder = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 12, 13, 14, 15, 16 };

    void Print(string text) { Debug.Log("rects-probe frame " + frame + " " + text); }

    void Awake()
    {
        if (live != null)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
    }

    void Update()
    {
        if (live != this)
            return;
        ++frame;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null)
            return;
        if (!entered)
        {
            if (hall.state != ArcadeSceneController.StateEnum.Title)
                return;
            entered = true;
            hall.SetState(ArcadeSceneController.StateEnum.Hall);
            wait = Time.time + 2.5f;
            return;
        }
        if (wait < 0.0f || Time.time < wait || visit > kOrder.Length)
            return;
        if (visit == kOrder.Length)
        {
            Print("done");
            ++visit;
            return;
        }
        Visit(hall, HallNames.StopNames[kOrder[visit]], kOrder[visit] >= 12 && kOrder[visit] <= 16);
    }

    // One step of the visit of a stop a call, each followed by a wait.
    void Visit(ArcadeSceneController hall, string stop, bool station)
    {
        HallNavigator navigator = hall.Navigator;
        if (navigator == null)
            return;
        switch (step)
        {
            case 0:
                hall.GoToStop(stop);
                Next(0.4f);
                return;
            case 1:
                if (!station)
                {
                    Report(hall, stop, "prompt", false);
                    Done();
                    return;
                }
                navigator.SelectCurrentStop();
                Next(1.2f);
                return;
            case 2:
                navigator.InvokeHallObjectAction();
                Next(1.0f);
                return;
            case 3:
                Report(hall, stop, "station", true);
                // Left by the pop-up's own way back.
                Transform back = navigator.popup != null ? Find(navigator.popup.transform, "BackButton") : null;
                UIButton button = back != null ? back.GetComponent(typeof(UIButton)) as UIButton : null;
                if (button != null)
                    button.InvokeMethod();
                Next(1.2f);
                return;
            default:
                Parts(hall, stop, "left");
                Done();
                return;
        }
    }

    void Next(float seconds)
    {
        ++step;
        wait = Time.time + seconds;
    }

    void Done()
    {
        step = 0;
        ++visit;
        wait = Time.time + 0.1f;
    }

    void Parts(ArcadeSceneController hall, string stop, string moment)
    {
        Print("stop " + stop + " " + moment + " parts " + PartState(hall, HallNames.StationPartA) + " " +
              PartState(hall, HallNames.StationPartB));
    }

    static string PartState(ArcadeSceneController hall, string name)
    {
        Transform part = hall.CurrentScreen != null ? Find(hall.CurrentScreen.transform, name) : null;
        return part == null ? "missing" : part.gameObject.active ? "shown" : "hidden";
    }

    static Transform Find(Transform root, string name)
    {
        if (root.name == name)
            return root;
        for (int i = 0; i < root.childCount; ++i)
        {
            Transform found = Find(root.GetChild(i), name);
            if (found != null)
                return found;
        }
        return null;
    }

    struct Box
    {
        public string name;
        public Transform owner;
        public float x0, y0, x1, y1;
    }

    void Report(ArcadeSceneController hall, string stop, string moment, bool station)
    {
        HashSet<SpriteText> found = new HashSet<SpriteText>();
        HallNavigator navigator = hall.Navigator;
        if (navigator.popup != null)
            Gather(navigator.popup, found);
        GameObject stopObject = GameObject.Find(stop);
        if (station && stopObject != null)
        {
            Gather(stopObject, found);
            foreach (HallObjectBase game in stopObject.GetComponentsInChildren<HallObjectBase>())
                GatherFields(game, found);
        }
        List<Box> texts = new List<Box>();
        foreach (SpriteText text in found)
            AddText(text, texts);
        List<Box> buttons = new List<Box>();
        int labels = 0;
        if (hall.CurrentScreen != null)
        {
            Buttons(hall.CurrentScreen, buttons);
            labels = ButtonLabels(hall.CurrentScreen);
        }
        int hallButtons = buttons.Count;
        // A station's own pop-up buttons keep off its texts as well.
        if (station && navigator.popup != null)
            Buttons(navigator.popup, buttons);
        List<string> overlaps = new List<string>();
        foreach (Box text in texts)
            foreach (Box button in buttons)
                if (!text.owner.IsChildOf(button.owner) && text.x0 < button.x1 - 1.0f && button.x0 < text.x1 - 1.0f &&
                    text.y0 < button.y1 - 1.0f && button.y0 < text.y1 - 1.0f)
                    overlaps.Add(text.name + "@" + button.name);
        Print("stop " + stop + " " + moment + " texts " + texts.Count + " buttons " + hallButtons + " labels " + labels +
              " overlaps " +
              (overlaps.Count == 0 ? "none" : string.Join(",", overlaps.ToArray())));
        Parts(hall, stop, moment);
    }

    // The drawn buttons under root that are in the view.
    static void Buttons(GameObject root, List<Box> into)
    {
        foreach (UIButton button in root.GetComponentsInChildren<UIButton>())
        {
            Box box;
            Renderer r = button.GetComponent(typeof(Renderer)) as Renderer;
            if (button.gameObject.active && !button.IsHidden() && r != null && r.enabled &&
                OnScreen(r, button.name, out box))
                into.Add(box);
        }
    }

    // The labels of the hall screen's buttons drawn in the view.
    static int ButtonLabels(GameObject root)
    {
        int count = 0;
        foreach (SpriteText text in root.GetComponentsInChildren<SpriteText>())
        {
            Box box;
            Renderer r = text.GetComponent(typeof(Renderer)) as Renderer;
            Transform parent = text.transform.parent;
            if (parent != null && parent.GetComponent(typeof(UIButton)) != null && text.gameObject.active &&
                !text.IsHidden() && r != null && r.enabled && OnScreen(r, text.name, out box))
                ++count;
        }
        return count;
    }

    static void Gather(GameObject root, HashSet<SpriteText> into)
    {
        foreach (SpriteText text in root.GetComponentsInChildren<SpriteText>())
            into.Add(text);
    }

    // The texts a station's game keeps in its fields (its score and clock
    // texts, its table, its heads-up display), wherever they hang.
    static void GatherFields(HallObjectBase game, HashSet<SpriteText> into)
    {
        for (System.Type type = game.GetType(); type != null && type != typeof(MonoBehaviour); type = type.BaseType)
            foreach (FieldInfo field in type.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                                      BindingFlags.DeclaredOnly))
            {
                object value = field.GetValue(game);
                SpriteText text = value as SpriteText;
                GameObject go = value as GameObject;
                Component component = value as Component;
                if (text != null)
                    into.Add(text);
                else if (go != null)
                    Gather(go, into);
                else if (component != null && !(component is Camera))
                    Gather(component.gameObject, into);
            }
    }

    // A drawn text in the view, named by its object and its text (blanks
    // as "_").
    static void AddText(SpriteText text, List<Box> into)
    {
        Box box;
        Renderer r = text.GetComponent(typeof(Renderer)) as Renderer;
        string label = (text.Text ?? "").Trim().Replace(' ', '_');
        if (label.Length == 0 || !text.gameObject.active || text.IsHidden() || r == null || !r.enabled)
            return;
        if (OnScreen(r, text.name + ":" + label, out box))
            into.Add(box);
    }

    static Camera ViewOf(GameObject go)
    {
        if (go.layer == LayerMask.NameToLayer(HallNames.UiLayer))
        {
            GameObject ui = GameObject.Find("UICamera");
            return ui != null ? ui.GetComponent(typeof(Camera)) as Camera : null;
        }
        return Camera.main;
    }

    // The renderer's bounds as a rectangle of screen pixels, when some of
    // it is in front of its camera and inside the screen.
    static bool OnScreen(Renderer r, string name, out Box box)
    {
        box = new Box();
        box.name = name;
        box.owner = r.transform;
        Camera view = ViewOf(r.gameObject);
        Bounds b = r.bounds;
        if (view == null || b.size.x <= 0.0f && b.size.y <= 0.0f)
            return false;
        box.x0 = box.y0 = float.MaxValue;
        box.x1 = box.y1 = -float.MaxValue;
        for (int i = 0; i < 8; ++i)
        {
            Vector3 corner = new Vector3((i & 1) != 0 ? b.max.x : b.min.x, (i & 2) != 0 ? b.max.y : b.min.y,
                                         (i & 4) != 0 ? b.max.z : b.min.z);
            Vector3 p = view.WorldToScreenPoint(corner);
            if (p.z <= 0.0f)
                return false;
            box.x0 = Mathf.Min(box.x0, p.x);
            box.y0 = Mathf.Min(box.y0, p.y);
            box.x1 = Mathf.Max(box.x1, p.x);
            box.y1 = Mathf.Max(box.y1, p.y);
        }
        return box.x1 > 0.0f && box.y1 > 0.0f && box.x0 < Screen.width && box.y0 < Screen.height;
    }
}
