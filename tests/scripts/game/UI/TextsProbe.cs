// The probe of the demo's texts and toasts in the running program. It
// survives the level loads and prints "texts-probe frame <n> <text>" lines
// (n counts its Updates from 1); typed letters (scripted "text" lines) make
// the calls that no button of the tour makes.
//
// In the hall:
//   a / b   an air-hockey result of 200 / 800 points (the second lifts the
//           total to 1000, the first unlock)
//   c       the toast on screen: "toast <name> inside <bool> labels <bool>"
//           (its drawn box within the UI camera's view, every label within
//           its panel), then one "label <name> <text>" line per label and,
//           for an unlock pop-up, "description below title <bool>"
//   d       "badge <name> <caption>" for every caption the screen manager
//           keeps, "badge <name> missing" when the badge library lacks it
//   p       the media stop: the tour jumps there; "dialog <button> <method>
//           defined <bool>" for each button of its prompt, and the stop's
//           movie screen gets two addresses
//   m       the movie screen gets its two addresses again (the news feed
//           gives it its own when the application comes back from a movie)
//   watched: "entered <stop>" when the media stop gets its entry
//            notification, "movie <index>" when its movie screen moves on
// In a cabinet:
//   watched: "panel open <mode>" / "panel closed", and with each opening
//            "captions <text> | <text> ..." (the first line of every label
//            of the panel with a text, its semicolons as commas); "page
//            <index>" when the cabinet's chosen page changes
//   x       the cabinet's chosen page is set to 2
using System.Globalization;
using System.Reflection;
using DovedArizez;

public class TextsProbe : MonoBehaviour
{
    static TextsProbe live;
    int frame;
    string panelState = "";
    int page = -1;
    int movie = -1;
    MovieStreamer screen;

    void Print(string text) { Debug.Log("texts-probe frame " + frame + " " + text); }

    public static void Note(string text)
    {
        if (live != null)
            live.Print(text);
    }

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
        ++frame;
        foreach (char letter in Input.inputString)
            Act(letter);
        WatchPanel();
        if (screen != null && screen.movieIndex != movie)
        {
            movie = screen.movieIndex;
            Print("movie " + movie);
        }
    }

    void Act(char letter)
    {
        switch (letter)
        {
            case 'a': Report(200); break;
            case 'b': Report(800); break;
            case 'c': CheckToast(); break;
            case 'd': CheckBadges(); break;
            case 'p': MediaStop(); break;
            case 'm': GiveMovies(); break;
            case 'x':
                EmuGameBase cabinet = FindObjectOfType(typeof(EmuGameBase)) as EmuGameBase;
                if (cabinet != null)
                    cabinet.instructionIndex = 2;
                break;
        }
    }

    static void Report(int score)
    {
        AchievementManager manager = AchievementManager.Instance;
        if (manager != null)
            manager.ReportGameOver(score, GameCatalog.Games[14].Name);
    }

    static bool Drawn(Renderer r, out Bounds b)
    {
        b = r.bounds;
        return r.enabled && b.size.x > 0.0f && b.size.y > 0.0f;
    }

    static bool Within(Bounds inner, Bounds outer)
    {
        return inner.min.x >= outer.min.x - 0.01f && inner.max.x <= outer.max.x + 0.01f &&
               inner.min.y >= outer.min.y - 0.01f && inner.max.y <= outer.max.y + 0.01f;
    }

    void CheckToast()
    {
        UiScreenManager screens = UiScreenManager.Instance;
        GameObject toast = screens != null ? screens.currentToast : null;
        GameObject uiCamera = GameObject.Find("UICamera");
        Camera view = uiCamera != null ? uiCamera.GetComponent(typeof(Camera)) as Camera : null;
        if (toast == null || view == null)
        {
            Print("toast none");
            return;
        }
        bool inside = true;
        foreach (Renderer r in toast.GetComponentsInChildren<Renderer>())
        {
            Bounds b;
            if (!Drawn(r, out b))
                continue;
            foreach (Vector3 corner in new Vector3[] { b.min, b.max })
            {
                Vector3 v = view.WorldToViewportPoint(corner);
                if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f || v.z < view.nearClipPlane || v.z > view.farClipPlane)
                    inside = false;
            }
        }
        Transform panel = toast.transform.Find("Panel");
        Renderer panelRenderer = panel != null ? panel.GetComponent(typeof(Renderer)) as Renderer : null;
        bool labels = panelRenderer != null;
        SpriteText[] texts = toast.GetComponentsInChildren<SpriteText>();
        foreach (SpriteText text in texts)
        {
            Bounds b;
            Renderer r = text.GetComponent(typeof(Renderer)) as Renderer;
            if (panelRenderer != null && r != null && Drawn(r, out b) && !Within(b, panelRenderer.bounds))
                labels = false;
        }
        Print("toast " + toast.name + " inside " + inside + " labels " + labels);
        foreach (SpriteText text in texts)
            Print("label " + text.name + " " + text.Text);
        PopupBuilder builder = toast.GetComponent(typeof(PopupBuilder)) as PopupBuilder;
        if (builder != null && builder.titleText != null && builder.descriptionText != null)
        {
            Renderer title = builder.titleText.GetComponent(typeof(Renderer)) as Renderer;
            Renderer description = builder.descriptionText.GetComponent(typeof(Renderer)) as Renderer;
            Print("description below title " + (description.bounds.max.y <= title.bounds.min.y + 0.01f));
        }
    }

    void CheckBadges()
    {
        UiScreenManager screens = UiScreenManager.Instance;
        if (screens == null)
            return;
        foreach (string name in screens.screenTexts.Keys)
        {
            if (screens.badgeLibrary == null || screens.badgeLibrary.transform.Find(name) == null)
            {
                Print("badge " + name + " missing");
                continue;
            }
            GameObject frame = screens.CreateBadge(name);
            SpriteText caption = frame != null ? frame.GetComponentInChildren(typeof(SpriteText)) as SpriteText : null;
            Print("badge " + name + " " + (caption != null ? caption.Text : "no caption"));
            if (frame != null)
                Destroy(frame);
        }
    }

    void MediaStop()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        GameObject stop = GameObject.Find(HallNames.MediaStop);
        if (hall == null || stop == null)
            return;
        stop.AddComponent(typeof(TextsEntryListener));
        screen = stop.GetComponentInChildren(typeof(MovieStreamer)) as MovieStreamer;
        GiveMovies();
        hall.GoToStop(HallNames.MediaStop);
        Camera main = Camera.main;
        HallNavigator navigator = main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
        if (navigator == null || navigator.popup == null)
        {
            Print("dialog none");
            return;
        }
        foreach (UIButton button in navigator.popup.GetComponentsInChildren<UIButton>())
        {
            MonoBehaviour target = button.scriptWithMethodToInvoke;
            bool defined = target != null &&
                           target.GetType().GetMethod(button.methodToInvoke, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic) != null;
            Print("dialog " + button.name + " " + button.methodToInvoke + " defined " + defined);
        }
        SpriteText label = navigator.popup.GetComponentInChildren(typeof(SpriteText)) as SpriteText;
        Print("dialog text " + (label != null ? label.Text : ""));
    }

    void GiveMovies()
    {
        if (screen == null)
            return;
        screen.movieUrls = new string[] { "http://127.0.0.1/first.mp4", "http://127.0.0.1/second.mp4" };
        screen.movieIndex = 0;
    }

    void WatchPanel()
    {
        MenuPanel panel = FindObjectOfType(typeof(MenuPanel)) as MenuPanel;
        if (panel == null)
            return;
        string state = panel.IsOpen() ? "panel open " + (int)panel.Mode : "panel closed";
        if (state != panelState)
        {
            panelState = state;
            Print(state);
            if (panel.IsOpen())
            {
                string captions = "";
                foreach (SpriteText text in panel.currentPanel.GetComponentsInChildren<SpriteText>())
                    if (!string.IsNullOrEmpty(text.Text))
                        captions += (captions.Length > 0 ? " | " : "") + text.Text.Split('\n')[0].Replace(';', ',');
                Print("captions " + captions);
            }
        }
        EmuGameBase cabinet = FindObjectOfType(typeof(EmuGameBase)) as EmuGameBase;
        if (cabinet != null && cabinet.instructionIndex != page)
        {
            page = cabinet.instructionIndex;
            Print("page " + page);
        }
    }
}

// Tells the probe when the stop it sits on gets its entry notification.
public class TextsEntryListener : MonoBehaviour
{
    void OnHallObjectEnter() { TextsProbe.Note("entered " + transform.name); }
}
