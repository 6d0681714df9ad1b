// The game UI in the running program: UI_PROBE names what the probe builds
// at its start; it writes "ui-probe ..." lines with the frame they happen in
// (frames counted from 1 by the probe's Update).
using System;
using System.Collections;
using DovedArizez;

public class UIProbe : MonoBehaviour
{
    int frame;
    string mode;
    float started;
    GameObject toast;
    GameObject target;
    // The intro's last slide shown, watched while the intro runs.
    IntroSlideshow intro;
    GameObject lastSlide;
    GameObject extraManager;
    UiScreenManager manager;
    bool toastSeen;
    CoroutineRunner runner;
    // The scene's text label (inactive until the text mode shows it).
    public GameObject label;
    SpriteText text;
    UIScrollList list;
    UIProgressBar bar;
    int barChanges;
    float fullWidth;

    int Ms() { return (int)Math.Round((Time.time - started) * 1000.0f); }
    bool arrived, leaving, titled, full, clear;

    static string V(Vector3 v) { return Math.Round(v.x, 2) + "," + Math.Round(v.y, 2) + "," + Math.Round(v.z, 2); }

    void Log(string what) { Debug.Log("ui-probe " + frame + " " + what); }

    void Start()
    {
        mode = Environment.GetEnvironmentVariable("UI_PROBE") ?? "";
        started = Time.time;
        if (mode == "pointer") BuildPointer();
        else if (mode == "toast") BuildToast();
        else if (mode == "screens") BuildScreens();
        else if (mode.StartsWith("intro")) BuildIntro();
        else if (mode == "helpers") BuildHelpers();
        else if (mode == "overlay") BuildOverlay();
        else if (mode == "text") BuildText();
        else if (mode == "list") BuildList();
    }

    // A button of 6 x 6 world units facing the main camera, 10 units away.
    void BuildPointer()
    {
        new GameObject("UI Manager", typeof(UIManager));
        GameObject b = new GameObject("Button");
        b.transform.position = new Vector3(0.0f, 0.0f, 0.0f);
        BoxCollider box = b.AddComponent(typeof(BoxCollider)) as BoxCollider;
        box.size = new Vector3(6.0f, 6.0f, 1.0f);
        UIButton button = b.AddComponent(typeof(UIButton)) as UIButton;
        button.AddInputDelegate(OnButton);
        button.scriptWithMethodToInvoke = this;
        button.methodToInvoke = "OnInvoked";
        button.delay = 0.5f;
        UIManager.instance.AddNonUIHitListener(OnNonUI);
        UIManager.instance.AddPointerListener(OnAny);
    }

    void OnButton(ref POINTER_INFO ptr)
    {
        Log("button " + (int)ptr.evt + " own " + ptr.hitOwnCollider + " at " + Ms());
    }

    void OnNonUI(ref POINTER_INFO ptr) { Log("nonui " + (int)ptr.evt); }
    void OnAny(ref POINTER_INFO ptr) { Log("any " + (int)ptr.evt + " finger " + ptr.id); }
    void OnInvoked() { Log("invoked at " + Ms()); }

    void BuildToast()
    {
        manager = new GameObject("Screens", typeof(UiScreenManager)).GetComponent(typeof(UiScreenManager)) as UiScreenManager;
        GameObject first = new GameObject("First Toast");
        manager.ShowToast(first, 3.0f, 1.0f);
        toast = new GameObject("Toast");
        manager.ShowToast(toast, 3.0f, 1.0f);
        Log("toast start " + V(toast.transform.position) + " first " + (first != null));
        StartCoroutine(WatchFirst(first));
    }

    IEnumerator WatchFirst(GameObject first)
    {
        yield return null;
        Log("first toast alive " + (first != null));
    }

    // Controls of scale (2, 3, 4) under a landscape controls prefab.
    void BuildScreens()
    {
        Log("instance without prefab " + (UiScreenManager.Instance == null));
        GameObject m = new GameObject("Screens");
        m.active = false;
        manager = m.AddComponent(typeof(UiScreenManager)) as UiScreenManager;
        manager.phoneUiScale = 0.5f;
        manager.tabletUiScale = 0.75f;
        GameObject controls = new GameObject("Controls");
        controls.active = false;
        foreach (string n in new string[] { "PauseButton", "CoinButton", "RotateButton", "Extra" })
        {
            GameObject c = new GameObject(n);
            c.AddComponent(typeof(UIButton));
            c.transform.parent = controls.transform;
            c.transform.localScale = new Vector3(2.0f, 3.0f, 4.0f);
        }
        manager.landscapeControlsPrefab = controls;
        OrientationManager.Instance.SetOrientation(3);
        m.active = true;
        Log("scale " + manager.UiScale + " class " + GameCatalog.GetScreenClass());
        foreach (bool third in new bool[] { false, true })
        {
            target = new GameObject("Target " + third);
            manager.AttachCabinetControls(target, third);
            string seen = "";
            for (int i = 0; i < target.transform.childCount; ++i)
            {
                Transform child = target.transform.GetChild(i);
                seen += " " + child.name + "=" + V(child.localScale);
            }
            Log("attached third " + third + seen);
        }
        Log("unset factory " + (manager.CreateCabinetScreen() == null));
        extraManager = new GameObject("Second Screens", typeof(UiScreenManager));
    }

    // Three slides of 2 s (none for "intro-none"), a fade overlay unless
    // "intro-nofade".
    void BuildIntro()
    {
        new GameObject("Hall", typeof(ArcadeSceneController));
        GameObject intro = new GameObject("Intro");
        intro.active = false;
        IntroSlideshow show = intro.AddComponent(typeof(IntroSlideshow)) as IntroSlideshow;
        int count = mode == "intro-none" ? 0 : 3;
        show.slides = new GameObject[count];
        for (int i = 0; i < count; ++i)
        {
            show.slides[i] = new GameObject("Slide " + i);
            show.slides[i].active = false;
        }
        if (mode != "intro-nofade")
        {
            show.fadeOverlay = GameObject.CreatePrimitive(PrimitiveType.Cube);
            show.fadeOverlay.name = "Fade";
        }
        toast = intro;
        this.intro = show;
        target = show.fadeOverlay;
        OrientationManager.Instance.SetAutorotationMode(1);
        intro.active = true;
    }

    void BuildHelpers()
    {
        GameObject holder = new GameObject("Holder");
        int calls = 0;
        OneShotCallback callback = OneShotCallback.Attach(holder, delegate(object a, object b) { ++calls; Log("callback " + a + " " + b); });
        callback.Fire(1, "two");
        callback.Fire(3, "four");
        Log("callback calls " + calls);
        toast = holder;
        target = new GameObject("Runner Host");
        CoroutineRunner.Run(target, Quick());
        runner = target.GetComponent(typeof(CoroutineRunner)) as CoroutineRunner;
        Log("runner attached " + (runner != null));
    }

    IEnumerator Quick()
    {
        Log("quick ran");
        yield break;
    }

    // The label's white text in view; the overlay comes in frame 70, black,
    // then turns transparent black in frame 130 and transparent white in
    // frame 190.
    void BuildOverlay()
    {
        ShowLabel(32.0f, new Vector3(-30.0f, -5.0f, 0.0f), 0.6f);
        ScreenOverlay.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        Color c = ScreenOverlay.GetColor();
        Log("no overlay color " + c.r + "," + c.g + "," + c.b + "," + c.a);
    }

    void StepOverlay()
    {
        if (frame == 70)
        {
            new GameObject("Overlay", typeof(ScreenOverlay));
            ScreenOverlay.SetColor(0.0f, 0.0f, 0.0f, 1.0f);
        }
        else if (frame == 130)
            ScreenOverlay.SetColor(0.0f, 0.0f, 0.0f, 0.0f);
        else if (frame == 190)
            ScreenOverlay.SetColor(1.0f, 1.0f, 1.0f, 0.0f);
        if (frame == 70 || frame == 130 || frame == 190)
        {
            Color c = ScreenOverlay.GetColor();
            Log("overlay color " + c.r + "," + c.g + "," + c.b + "," + c.a);
        }
    }

    // An orthographic view of one unit a pixel (with half the view's height
    // as size), the origin in its middle; the label white at a place.
    void ShowLabel(float size, Vector3 place, float characterSize)
    {
        Camera cam = Camera.main;
        cam.orthographic = true;
        cam.orthographicSize = size;
        label.transform.position = place;
        label.active = true;
        text = label.GetComponent(typeof(SpriteText)) as SpriteText;
        text.characterSize = characterSize;
        text.Color = Color.white;
    }

    // On a 160 x 120 view the label at (-60, -5), in font pixels.
    void BuildText() { ShowLabel(60.0f, new Vector3(-60.0f, -5.0f, 0.0f), 1.0f); }

    // The label's renderer bounds through the camera: in screen pixels
    // (origin bottom left), then as the whole pixels they cover counted from
    // the top left, then in world units.
    void LogTextBounds(string what)
    {
        Bounds b = label.renderer.bounds;
        Camera cam = Camera.main;
        Vector3 lo = cam.WorldToScreenPoint(b.min);
        Vector3 hi = cam.WorldToScreenPoint(b.max);
        int h = (int)cam.pixelHeight;
        Log("text " + what + " screen " + Math.Round(lo.x, 2) + " " + Math.Round(lo.y, 2) + " " + Math.Round(hi.x, 2) +
            " " + Math.Round(hi.y, 2) + " pixels " + Mathf.FloorToInt(lo.x + 0.01f) + " " + (h - (int)Math.Ceiling(hi.y - 0.01f)) +
            " " + (int)Math.Ceiling(hi.x - 0.01f) + " " + (h - Mathf.FloorToInt(lo.y + 0.01f)) + " width " +
            Math.Round(b.size.x, 2) + " lines " + text.LineCount + " enabled " + label.renderer.enabled);
    }

    // Frame 60 shows the text, frame 120 the text emptied (frame 70), frame
    // 180 the text again, wrapped at three quarters of its width (frame 130).
    void StepText()
    {
        if (frame == 10)
        {
            LogTextBounds("full");
            fullWidth = label.renderer.bounds.size.x;
        }
        else if (frame == 70)
            text.Text = "";
        else if (frame == 80)
            Log("text empty lines " + text.LineCount + " width " + text.TextWidth);
        else if (frame == 130)
        {
            text.Text = "ARCADE 123";
            text.maxWidth = fullWidth * 0.75f;
            text.Text = text.Text;
        }
        else if (frame == 140)
            LogTextBounds("wrapped");
    }

    // A list of four items of 3 units (colliders 10 x 3) in a viewable area
    // of 12 x 6 at the origin: items 0 and 1 show, 2 and 3 lie below it.
    // A value control beside it.
    void BuildList()
    {
        new GameObject("UI Manager", typeof(UIManager));
        GameObject l = new GameObject("List");
        list = l.AddComponent(typeof(UIScrollList)) as UIScrollList;
        list.viewableArea = new Vector2(12.0f, 6.0f);
        list.defaultItemHeight = 3.0f;
        list.positionItemsImmediately = false;
        for (int i = 0; i < 4; ++i)
        {
            GameObject item = new GameObject("Item " + i);
            BoxCollider box = item.AddComponent(typeof(BoxCollider)) as BoxCollider;
            box.size = new Vector3(10.0f, 3.0f, 1.0f);
            item.AddComponent(typeof(MeshFilter));
            item.AddComponent("MeshRenderer");
            UIListItem li = list.AddItem(item);
            li.AddInputDelegate(OnItem);
            if (i == 0)
                Log("deferred item 0 at " + V(item.transform.localPosition) + " count " + list.Count);
        }
        list.PositionItems();
        LogList("positioned");
        list.SetSelectedItem(1);
        list.SetSelectedItem(3);
        LogList("selected 3");
        list.SetSelectedItem(7);
        LogList("selected 7");
        list.SetSelectedItem(0);

        GameObject b = new GameObject("Bar");
        bar = b.AddComponent(typeof(UIProgressBar)) as UIProgressBar;
        bar.AddValueChangedDelegate(delegate(UIControlBase c) { ++barChanges; });
        string seen = "";
        foreach (float v in new float[] { 0.25f, 1.5f, 1.0f, -0.5f })
        {
            bar.Value = v;
            seen += " " + bar.Value;
        }
        Log("bar values" + seen + " changes " + barChanges);
        ValueControlHolder holder = b.AddComponent(typeof(ValueControlHolder)) as ValueControlHolder;
        holder.control = bar;
        holder.SetValue(0.5f);
        Log("holder value " + bar.Value);
    }

    void LogList(string what)
    {
        string seen = "";
        for (int i = 0; i < list.Count; ++i)
        {
            UIListItem item = list.GetItem(i);
            seen += " " + item.index + ":" + Math.Round(item.transform.localPosition.y, 2) + ":" +
                    (item.IsClipped() ? "clipped" : "shown") + ":" + (item.renderer.enabled ? "drawn" : "hidden") + ":" +
                    (int)item.controlState;
        }
        Log("list " + what + seen + " selected " + (list.SelectedItem != null ? list.SelectedItem.index : -1));
    }

    void OnItem(ref POINTER_INFO ptr)
    {
        UIListItem item = ptr.targetObj as UIListItem;
        Log("item " + (item != null ? item.index : -1) + " event " + (int)ptr.evt);
    }

    void Update()
    {
        ++frame;
        if (mode == "overlay")
            StepOverlay();
        if (mode == "text")
            StepText();
        if (mode == "list" && (frame == 20 || frame == 40 || frame == 60))
            LogList("frame " + frame);
        if (mode == "toast" && toast != null)
        {
            Vector3 p = toast.transform.position;
            if (!arrived && p.y <= 400.0f)
            {
                arrived = true;
                Log("toast arrived at " + Ms() + " " + V(p));
            }
            else if (arrived && !leaving && p.y > 400.0f)
            {
                leaving = true;
                Log("toast leaving at " + Ms());
            }
        }
        if (mode == "toast" && toast == null && !toastSeen)
        {
            toastSeen = true;
            Log("toast gone at " + Ms());
        }
        if (mode == "screens" && frame == 2)
            Log("second manager alive " + (extraManager != null) + " instance kept " + (UiScreenManager.Instance == manager) +
                " copies left " + (GameObject.Find("Controls(Clone)") != null));
        if (mode.StartsWith("intro"))
        {
            if (intro != null && intro.currentSlide != null)
                lastSlide = intro.currentSlide;
            ArcadeSceneController hall = ArcadeSceneController.Instance;
            if (!titled && hall != null && hall.state == ArcadeSceneController.StateEnum.Title)
            {
                titled = true;
                Log("title at " + Ms());
            }
            if (target != null)
            {
                float a = target.renderer.material.GetColor(HallNames.SharedColorProperty).a;
                if (!full && a >= 1.0f)
                {
                    full = true;
                    Log("alpha full at " + Ms());
                }
                else if (full && !clear && a <= 0.0f)
                {
                    clear = true;
                    Log("alpha clear at " + Ms());
                }
            }
            if (toast == null && !toastSeen)
            {
                toastSeen = true;
                Log("intro gone at " + Ms() + " autorotation " + (Screen.autorotateToPortrait && Screen.autorotateToLandscapeLeft) +
                    " slide shown " + (lastSlide != null));
            }
        }
        if (mode == "helpers" && frame <= 3)
            Log("holder alive " + (toast != null) + " runner alive " + (runner != null));
    }
}
