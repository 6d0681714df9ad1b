// The menus fixture's probe: it survives the level loads and prints what a
// check compares, one line each time it changes, and makes the calls that
// no button of the fixture makes when a scripted "text" line types their
// letter.
//
// Lines, n the probe's frame (its Updates from 1):
//   menus-probe frame <n> level <name>
//   menus-probe frame <n> panel closed | panel open <mode>
//   menus-probe frame <n> row <i> y <y> scale <s> label <text> state <state> [icon <x>,<y>,<z>] [thumbnail <x>,<y>,<z>]
//   menus-probe frame <n> cabinet mode <m> page <p> paused <bool>
//   menus-probe frame <n> context <ContextA>|<ContextB>
//   menus-probe frame <n> binding <i> previous taps <label>   on "B": the
//                          second list's row i fires its previous binding
// Letters: E loads the cabinet's level, F gives the cabinet five screen
// modes with icons and three instruction pages with thumbnails, N the menu
// handler's NextFirstOption, P and L turn the device to portrait and back
// to landscape, B fires the selected row's previous binding; W, H and M run
// the checks of MenuChecks (its wrappers, helpers and panel lines).
using System.Globalization;
using DovedArizez;

public class MenusProbe : MonoBehaviour
{
    static MenusProbe live;
    int frame;
    string level = "";
    string panelState = "";
    string cabinetState = "";
    string context = "";

    static string Number(float value) { return value.ToString("0.0##", CultureInfo.InvariantCulture); }
    static string Place(Vector3 v) { return Number(v.x) + "," + Number(v.y) + "," + Number(v.z); }

    public static void Print(string text) { Debug.Log("menus-probe frame " + (live != null ? live.frame : 0) + " " + text); }

    void Awake()
    {
        if (live != null)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
        // The checks read the analytics calls back from their echo lines.
        AnalyticsLogger.EchoEnabled = true;
    }

    void Update()
    {
        ++frame;
        foreach (char letter in Input.inputString)
            Act(letter);
        Watch();
    }

    // The checks run on the probe's object, which outlives the level loads.
    MenuChecks Checks()
    {
        MenuChecks checks = GetComponent(typeof(MenuChecks)) as MenuChecks;
        return checks != null ? checks : gameObject.AddComponent(typeof(MenuChecks)) as MenuChecks;
    }

    static MenuPanel Panel() { return FindObjectOfType(typeof(MenuPanel)) as MenuPanel; }

    void Act(char letter)
    {
        MenuPanel panel = Panel();
        EmuGameBase cabinet = FindObjectOfType(typeof(EmuGameBase)) as EmuGameBase;
        switch (letter)
        {
            case 'E': Application.LoadLevel("cruzell"); break;
            case 'F': if (cabinet != null) Furnish(cabinet); break;
            case 'N':
            {
                MenuButtonHandler handler = FindObjectOfType(typeof(MenuButtonHandler)) as MenuButtonHandler;
                if (handler != null)
                    handler.NextFirstOption();
                break;
            }
            case 'P': OrientationManager.Instance.SetOrientation(1); break;
            case 'L': OrientationManager.Instance.SetOrientation(3); break;
            case 'B': if (panel != null) FirePrevious(panel); break;
            case 'W': Checks().StartCoroutine(Checks().CheckWrappers()); break;
            case 'H': Checks().StartCoroutine(Checks().CheckHelpers()); break;
            case 'M': Checks().StartCoroutine(Checks().CheckPanel()); break;
        }
    }

    // Five screen modes (the cabinet's one layout five times) with icons, and
    // three named instruction pages with a thumbnail library.
    static void Furnish(EmuGameBase cabinet)
    {
        GameObject layout = cabinet.tabletScreenModeLayouts[0];
        cabinet.tabletScreenModeLayouts = new GameObject[] { layout, layout, layout, layout, layout };
        cabinet.phoneScreenModeLayouts = cabinet.tabletScreenModeLayouts;
        cabinet.screenModeLabels = new string[] { "Mode0", "Mode1", "Mode2", "Mode3", "Mode4" };
        cabinet.screenModeIcons = new string[] { "IconStar", "IconStar", "IconStar", "IconStar", "IconStar" };
        cabinet.instructionPages = new DovedArizez.Object[] { new GameObject("PageA"), new GameObject("PageB"),
                                                             new GameObject("PageC") };
        GameObject library = new GameObject("Thumbnails");
        library.transform.position = new Vector3(30000.0f, 0.0f, 0.0f);
        for (int i = 0; i < 3; ++i)
        {
            GameObject thumbnail = new GameObject("Thumbnail" + i);
            thumbnail.transform.parent = library.transform;
        }
        cabinet.thumbnailLibrary = library;
    }

    void FirePrevious(MenuPanel panel)
    {
        if (panel.currentPanel == null)
            return;
        foreach (MenuButtonHandler row in panel.currentPanel.GetComponentsInChildren<MenuButtonHandler>())
        {
            UIInputBinding binding = row.GetComponent(typeof(UIInputBinding)) as UIInputBinding;
            if (binding == null)
                continue;
            foreach (ControlBinding b in binding.Bindings)
                if (b.kind == ControlBinding.kPrevious && (b.condition == null || b.condition()))
                    Print("binding " + row.rowIndex + " previous taps " + b.target.Text);
            binding.Fire(ControlBinding.kPrevious);
        }
    }

    void Watch()
    {
        if (Application.loadedLevelName != level)
        {
            level = Application.loadedLevelName;
            Print("level " + level);
        }
        MenuPanel panel = Panel();
        string state = panel == null ? "" : panel.IsOpen() ? "panel open " + (int)panel.Mode : "panel closed";
        if (state != panelState)
        {
            panelState = state;
            if (state != "")
                Print(state);
            if (panel != null && panel.IsOpen())
                PrintRows(panel);
        }
        EmuGameBase cabinet = FindObjectOfType(typeof(EmuGameBase)) as EmuGameBase;
        string cab = cabinet == null ? "" : "cabinet mode " + cabinet.screenMode + " page " + cabinet.instructionIndex +
                                            " paused " + cabinet.paused;
        if (cab != cabinetState)
        {
            cabinetState = cab;
            if (cab != "")
                Print(cab);
        }
        string ctx = GameIds.ContextA + "|" + GameIds.ContextB;
        if (ctx != context)
        {
            context = ctx;
            Print("context " + ctx);
        }
    }

    void PrintRows(MenuPanel panel)
    {
        foreach (MenuButtonHandler row in panel.currentPanel.GetComponentsInChildren<MenuButtonHandler>())
        {
            if (row.transform.parent != panel.currentPanel.transform || row.GetComponent(typeof(UIInputBinding)) == null)
                continue;
            UIControlBase button = row.GetComponent(typeof(UIControlBase)) as UIControlBase;
            string text = "row " + row.rowIndex + " y " + Number(row.transform.localPosition.y) + " scale " +
                          Number(row.transform.localScale.x) + " label " + button.Text + " state " + (int)button.controlState;
            foreach (Transform child in row.transform)
            {
                if (child.name.StartsWith("IconStar"))
                    text += " icon " + Place(child.localPosition);
                else if (child.name.StartsWith("Thumbnail"))
                    text += " thumbnail " + Place(child.localPosition);
            }
            Print(text);
        }
    }
}
