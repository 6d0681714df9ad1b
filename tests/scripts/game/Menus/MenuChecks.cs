// The menus probe's checks of the menu scripts, each run on a letter of the
// scripted input (see MenusProbe) and reported as probe lines:
//   W  every logging wrapper of the menu button handler, in the hall's view
//      modes and with a stop's pop-up shown, against the analytics event
//      it must log: "wrappers all match", or "wrapper <handler> logged ...
//      not ..." for each one that does not
//   H  the list builders, the width probe, the scaler, the status labels
//      and the camera-sound controls, built here on the fly
//   M  the cabinet panel's modes 3 to 5, its scroll list, highlight and
//      orientation fit, on the cabinet's level
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using DovedArizez;

public class MenuChecks : MonoBehaviour
{
    static string Number(float value) { return value.ToString("0.0##", CultureInfo.InvariantCulture); }
    static string Place(Vector3 v) { return Number(v.x) + "," + Number(v.y) + "," + Number(v.z); }
    static void Print(string text) { MenusProbe.Print(text); }

    // Analytics echo lines, caught while a check listens.
    static List<string> analytics = new List<string>();
    static bool listening;

    static void OnLog(string condition, string stackTrace, LogType type)
    {
        if (listening && condition.StartsWith("AnalyticsLogger.", StringComparison.Ordinal) &&
            !condition.StartsWith("AnalyticsLogger.StartSession", StringComparison.Ordinal))
            analytics.Add(condition.Substring("AnalyticsLogger.".Length));
    }

    // Wrappers ---------------------------------------------------------------

    // The event names by their numbers in the per-game name list (from 1).
    static readonly Func<string>[] kGameNames = {
        null,
        () => GameIds.CabinetStartEvent, () => GameIds.CabinetPlayTimeEvent, () => GameIds.CoinEvent,
        () => GameIds.PauseButtonOpenEvent, () => GameIds.PauseToggleOpenEvent, () => GameIds.PauseButtonCloseEvent,
        () => GameIds.PauseToggleCloseEvent, () => GameIds.PauseMenuTimeEvent, () => GameIds.MenuResumeEvent,
        () => GameIds.MenuRestartEvent, () => GameIds.MenuInstructionsEvent, () => GameIds.MenuScreenModeEvent,
        () => GameIds.MenuControlsEvent, () => GameIds.MenuSoundEvent, () => GameIds.MenuLeaderboardEvent,
        () => GameIds.MenuAchievementsEvent, () => GameIds.MenuHighScoresEvent, () => GameIds.MenuQuitEvent,
        () => GameIds.MenuInsertCoinEvent, () => GameIds.MenuOptionsEvent, () => GameIds.MenuFirstOptionEvent,
        () => GameIds.MenuFirstOptionConfirmEvent, () => GameIds.MenuHelpEvent, () => GameIds.MenuSecondOptionEvent,
        () => GameIds.MenuSecondOptionConfirmEvent, () => GameIds.MenuShareEvent, () => GameIds.MenuRateEvent,
        () => GameIds.MenuCloseEvent, () => GameIds.GameOverEvent,
    };

    // One row: the handler, the hall around it ("-" none, "G" guided, "F"
    // free walk, "P" guided with the stop's pop-up shown) and the analytics
    // it must log first, "e<N>" an event number, "n<N>" a per-game name
    // number, "end e<N>" the end of a timed event, each with "key=value".
    struct Row
    {
        public string handler, hall;
        public string[] expected;
        public Row(string handler, string hall, params string[] expected)
        {
            this.handler = handler;
            this.hall = hall;
            this.expected = expected;
        }
    }

    const string kStop = "ProbeStop";
    const string kPrefix = "probe";
    const string kNamedStop = "Stop7";

    static readonly Row[] kRows = {
        new Row("LogOpenSecondList", "-", "n9"),
        new Row("LogOpenFirstList", "-", "n10"),
        new Row("LogCabinetLeaderboard", "-", "n11"),
        new Row("LogAchievements", "-", "n12"),
        new Row("LogOpenInfoScreen", "-", "n13"),
        new Row("LogOpenCabinetInfo", "-", "n14"),
        new Row("LogOpenExtraScreen", "-", "n27"),
        new Row("LogReopenMainA", "-", "n16"),
        new Row("LogReopenMainB", "-", "n18"),
        new Row("LogReopenMainC", "-", "n28"),
        new Row("ReportLastGameAndReopen", "-", "e55 stop=" + kPrefix),
        new Row("LogFixedLeaderboard", "-", "n26"),
        new Row("LogEnterHallWithViewMode", "-", "e4 view_mode="),
        new Row("LogEnterHallWithViewMode", "G", "e4 view_mode=Guided"),
        new Row("LogNews", "G", "e5"),
        new Row("LogLeaderboards", "G", "e6"),
        new Row("LogMusicPicker", "G", "e7"),
        new Row("LogScreenSix", "G", "e8"),
        new Row("LogAchievementsFromMenu", "G", "e9"),
        new Row("LogScreenNineA", "G", "e30"),
        new Row("LogScreenNineB", "G", "e30"),
        new Row("GoToNamedStop", "G", "e17 stop=" + kNamedStop),
        new Row("LogMainMenuA", "G", "e11"),
        new Row("LogMainMenuB", "G", "e13"),
        new Row("LogMainMenuC", "G", "e16"),
        new Row("LogScreenTen", "G", "e12"),
        new Row("LogMainMenuFromHall", "P", "e40"),
        new Row("LogMainMenuFromHall", "G", "e19"),
        new Row("LogMainMenuFromHall", "F", "e32"),
        new Row("LogFixedLeaderboardFromHall", "P", "e42 stop=" + kStop),
        new Row("LogFixedLeaderboardFromHall", "G", "e27"),
        new Row("LogFixedLeaderboardFromHall", "F", "e34"),
        // Logged by the view mode the toggle reached.
        new Row("ToggleViewModeAndLog", "P", "e41 view_mode=FreeWalk"),
        new Row("ToggleViewModeAndLog", "F", "e33"),
        new Row("ToggleViewModeAndLog", "G", "e20"),
        new Row("PreviousStopAndLog", "G", "e21 stop=" + kStop),
        new Row("NextStopAndLog", "G", "e24 stop=" + kStop),
        new Row("PreviousStopInSession", "G", "e23 stop=" + kStop),
        new Row("NextStopInSession", "G", "e26 stop=" + kStop),
        new Row("LogPlayStopCabinet", "G", "e45 stop=" + kStop),
        new Row("PlayStopCabinetInSession", "G", "e46 stop=" + kStop),
        new Row("LogOpenStopInfo", "G", "e49 stop=" + kStop),
        new Row("LogStopLeaderboard", "G", "e50"),
        new Row("LogStopAchievements", "G", "e51"),
        // OpenCrossPromotion (event 48) is left out: the cross-promotion
        // module's open, made before the module was set up, keeps the
        // program from finishing its frame.
        new Row("ShowScreenPopupAndLog", "G", "e52 stop=" + kStop),
        new Row("ShowPrefabPopupAndLog", "G", "e52 stop=" + kStop),
        new Row("CloseStopPopupAndLog", "G", "end e39 stop=" + kStop, "e52 stop=" + kStop),
        // These leave for the hall's level (at once or a frame later): last.
        new Row("LogExitToHall", "-", "n15"),
        new Row("LogExitToHallDeferredA", "-", "n19"),
        new Row("LogExitToHallDeferredB", "-", "n17"),
    };

    // The echo line an expectation stands for.
    static string EchoOf(string expectation)
    {
        string operation = "LogEvent ";
        if (expectation.StartsWith("end ", StringComparison.Ordinal))
        {
            operation = "EndTimedEvent ";
            expectation = expectation.Substring(4);
        }
        string[] parts = expectation.Split(new[] { ' ' }, 2);
        int n = int.Parse(parts[0].Substring(1), CultureInfo.InvariantCulture);
        string name = parts[0][0] == 'e' ? ((AnalyticsEvent)n).ToString() : kGameNames[n]();
        string sent = (GameCatalog.Edition ? "" : "lite_") + name;
        return operation + sent + (parts.Length > 1 ? ": " + parts[1] : "");
    }

    static void SetStatic(Type type, string field, object value)
    {
        type.GetField(field, BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, value);
    }

    public IEnumerator CheckWrappers()
    {
        Application.RegisterLogCallback(OnLog);
        GameIds.GamePrefix = kPrefix;
        // A hall controller that never starts (its view mode is all the
        // wrappers read) and a navigator on the main camera at a stop.
        GameObject hallObject = new GameObject("ProbeHall");
        ArcadeSceneController hall = hallObject.AddComponent(typeof(ArcadeSceneController)) as ArcadeSceneController;
        hall.enabled = false;
        HallNavigator navigator = Camera.main.gameObject.AddComponent(typeof(HallNavigator)) as HallNavigator;
        navigator.enabled = false;
        GameObject stop = new GameObject(kStop);
        GameObject buttonObject = new GameObject("WrapperButton");
        DontDestroyOnLoad(buttonObject);
        UIButton button = buttonObject.AddComponent(typeof(UIButton)) as UIButton;
        button.data = kNamedStop;
        MenuButtonHandler handler = buttonObject.AddComponent(typeof(MenuButtonHandler)) as MenuButtonHandler;
        yield return null;

        GameServicePlayer.Calls.Clear();
        bool allMatch = true;
        foreach (Row row in kRows)
        {
            ArcadeSceneController.Instance = row.hall == "-" ? null : hall;
            hall.viewMode = row.hall == "F" ? HallViewMode.FreeWalk : HallViewMode.Guided;
            SetStatic(typeof(HallNavigator), "popupShown", row.hall == "P");
            typeof(HallNavigator).GetField("currentStop", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(navigator, stop);
            analytics.Clear();
            listening = true;
            try
            {
                handler.SendMessage(row.handler);
            }
            catch (Exception e)
            {
                Print("wrapper " + row.handler + " threw " + e.GetType().Name);
            }
            listening = false;
            List<string> wanted = new List<string>();
            foreach (string expectation in row.expected)
                wanted.Add(EchoOf(expectation));
            bool match = analytics.Count >= wanted.Count;
            for (int i = 0; match && i < wanted.Count; ++i)
                match = analytics[i] == wanted[i];
            if (!match)
            {
                allMatch = false;
                Print("wrapper " + row.handler + " in " + row.hall + " logged '" + string.Join("; ", analytics.ToArray()) +
                      "' not '" + string.Join("; ", wanted.ToArray()) + "'");
            }
            // A deferred exit runs on the next frame.
            yield return null;
        }
        ArcadeSceneController.Instance = null;
        SetStatic(typeof(HallNavigator), "popupShown", false);
        Destroy(buttonObject);
        Destroy(hallObject);
        Application.RegisterLogCallback(null);
        Print(allMatch ? "wrappers all match" : "wrappers differ");
        // The game-service views the wrappers opened, in order.
        List<string> views = new List<string>();
        foreach (string call in GameServicePlayer.Calls)
            if (call.StartsWith("Show", StringComparison.Ordinal))
                views.Add(call);
        Print("views " + string.Join("|", views.ToArray()));
    }

    // Helpers ------------------------------------------------------------------

    static GameObject Template(string templateName)
    {
        GameObject template = new GameObject(templateName);
        template.transform.position = new Vector3(50000.0f, 0.0f, 0.0f);
        return template;
    }

    // A list item with a box and a label child.
    static GameObject EntryTemplate()
    {
        GameObject entry = Template("Entry");
        entry.AddComponent(typeof(BoxCollider));
        UIListItem item = entry.AddComponent(typeof(UIListItem)) as UIListItem;
        GameObject label = new GameObject("Label");
        label.transform.parent = entry.transform;
        item.spriteText = label.AddComponent(typeof(SpriteText)) as SpriteText;
        return entry;
    }

    static TextListBuilder MakeTextList(GameObject holder, GameObject entry)
    {
        holder.AddComponent(typeof(UIScrollList));
        TextListBuilder builder = holder.AddComponent(typeof(TextListBuilder)) as TextListBuilder;
        builder.entryPrefab = entry;
        builder.entries = new TextListEntry[] { new TextListEntry("Alpha", 10.0f, new Color(1.0f, 0.0f, 0.5f, 1.0f)) };
        return builder;
    }

    static string Escaped(string text) { return text.Replace("\n", "<newline>"); }

    static string ItemLine(UIScrollList list, int i)
    {
        UIListItem item = list.GetItem(i);
        SpriteText label = item.spriteText;
        BoxCollider box = item.GetComponent(typeof(BoxCollider)) as BoxCollider;
        return "max " + Number(label.maxWidth) + " size " + Number(label.characterSize) + " text " + Escaped(item.Text) +
               " box " + Number(box.size.x) + "," + Number(box.size.z) + " centred " +
               (box.center.x == -item.transform.localPosition.x && box.center.y == 0.0f && box.center.z == 0.0f);
    }

    static void CheckTextList(GameObject entry, int orientation, string orientationName)
    {
        OrientationManager.Instance.SetOrientation(orientation);
        GameObject holder = new GameObject("TextList");
        TextListBuilder builder = MakeTextList(holder, entry);
        // Built straight after it was made, as the hall builds its screen.
        builder.Build();
        UIScrollList list = holder.GetComponent(typeof(UIScrollList)) as UIScrollList;
        Print("textlist " + orientationName + " width " + Number(list.viewableWidth) + " count " + list.Count + " " +
              ItemLine(list, 0));
        Destroy(holder);
    }

    // Busy dots, the count-up and the points label: their texts as they change.
    class TextWatch
    {
        public SpriteText label;
        public string last;
        public List<string> seen = new List<string>();
        public bool Changed()
        {
            if (label.Text == last || string.IsNullOrEmpty(label.Text))
                return false;
            last = label.Text;
            seen.Add(last);
            return true;
        }
    }

    static List<string> OneShots()
    {
        List<string> clips = new List<string>();
        foreach (AudioSource source in FindObjectsOfType(typeof(AudioSource)))
        {
            if (source.gameObject.name != "One shot audio")
                continue;
            clips.Add(source.clip != null ? source.clip.name : "?");
            source.gameObject.name = "One shot audio heard";
        }
        return clips;
    }

    int invoked;
    string invokedNote = "";
    CameraSoundToggle toggle;

    void OnInvoked()
    {
        ++invoked;
        if (toggle != null)
            invokedNote = " toggle state " + toggle.StateNum;
    }

    static POINTER_INFO Pointer(POINTER_INFO.INPUT_EVENT evt, int id, bool own, float moved)
    {
        POINTER_INFO ptr = new POINTER_INFO();
        ptr.evt = evt;
        ptr.id = id;
        ptr.hitOwnCollider = own;
        ptr.origPos = new Vector3(100.0f, 100.0f, 0.0f);
        ptr.devicePos = ptr.origPos + new Vector3(moved, 0.0f, 0.0f);
        return ptr;
    }

    // Sends one pointer event, then reports the sounds and the invocations
    // it caused (the invocation runs through Invoke, a frame later).
    IEnumerator Send(UIControlBase control, string what, POINTER_INFO ptr)
    {
        invoked = 0;
        invokedNote = "";
        control.OnInput(ref ptr);
        string sounds = string.Join(",", OneShots().ToArray());
        yield return null;
        yield return null;
        Print("sound " + control.name + " " + what + " plays " + (sounds == "" ? "-" : sounds) + " invokes " + invoked +
              invokedNote);
    }

    static void Furnish(UIControlBase control, AudioClip press, AudioClip release, AudioClip tap, MonoBehaviour target)
    {
        control.gameObject.AddComponent(typeof(BoxCollider));
        control.scriptWithMethodToInvoke = target;
        control.methodToInvoke = "OnInvoked";
    }

    public IEnumerator CheckHelpers()
    {
        // The orientations set here hold: the device may not turn meanwhile
        // (after the manager's own start, which sets the rotations it allows).
        OrientationManager.Instance.SetAutorotationMode(0);
        Screen.autorotateToPortrait = false;
        Screen.autorotateToPortraitUpsideDown = false;
        Screen.autorotateToLandscapeLeft = false;
        Screen.autorotateToLandscapeRight = false;
        GameObject entry = EntryTemplate();
        CheckTextList(entry, 1, "portrait");
        CheckTextList(entry, 3, "landscape");

        // The hall's ScreenTen: its text list is filled as the screen is made.
        GameObject screenTen = Template("ScreenTen");
        MakeTextList(screenTen, entry);
        GameObject tenHall = new GameObject("ProbeHall");
        ArcadeSceneController tenController = tenHall.AddComponent(typeof(ArcadeSceneController)) as ArcadeSceneController;
        tenController.enabled = false;
        tenController.screenTenPrefab = screenTen;
        tenController.SetState(ArcadeSceneController.StateEnum.ScreenTen);
        GameObject madeTen = tenController.CurrentScreen;
        UIScrollList tenList = madeTen != null ? madeTen.GetComponent(typeof(UIScrollList)) as UIScrollList : null;
        Print("screenten " + (madeTen != null ? madeTen.name : "-") + " count " + (tenList != null ? tenList.Count : -1) +
              (tenList != null && tenList.Count > 0 ? " " + ItemLine(tenList, 0) : ""));
        ArcadeSceneController.Instance = null;
        Destroy(madeTen);
        Destroy(tenHall);
        Destroy(screenTen);

        // The width probe over a list that carries a text list builder.
        OrientationManager.Instance.SetOrientation(1);
        GameObject probeRoot = new GameObject("WidthProbe");
        GameObject listObject = new GameObject(HallNames.MenuScrollList);
        listObject.transform.parent = probeRoot.transform;
        BoxCollider listBox = listObject.AddComponent(typeof(BoxCollider)) as BoxCollider;
        listBox.size = new Vector3(1.0f, 20.0f, 3.0f);
        MakeTextList(listObject, entry);
        ScreenWidthProbe widthProbe = probeRoot.AddComponent(typeof(ScreenWidthProbe)) as ScreenWidthProbe;
        yield return null;
        yield return null;
        UIScrollList probed = listObject.GetComponent(typeof(UIScrollList)) as UIScrollList;
        float distance = widthProbe.leftAnchor != null && widthProbe.rightAnchor != null
                             ? Vector3.Distance(widthProbe.leftAnchor.transform.localPosition,
                                                widthProbe.rightAnchor.transform.localPosition) : -1.0f;
        Print("widthprobe anchors " + (widthProbe.leftAnchor != null ? widthProbe.leftAnchor.name : "-") + "," +
              (widthProbe.rightAnchor != null ? widthProbe.rightAnchor.name : "-") + " margin " +
              Number(distance - probed.viewableWidth) + " box " + (listBox.size.x == probed.viewableWidth) + "," +
              Number(listBox.size.y) + "," + Number(listBox.size.z) + " count " + probed.Count + " " +
              ItemLine(probed, probed.Count - 1));
        Destroy(probeRoot);

        // The scaler: class scales in portrait; without them the scale stays
        // and the object is only placed again.
        GameObject scaled = new GameObject("Scaled");
        ScreenPlacement placement = scaled.AddComponent(typeof(ScreenPlacement)) as ScreenPlacement;
        placement.horizontalMode = ScreenPlacement.kHorizontalLeftEdge;
        OrientationScaler scaler = scaled.AddComponent(typeof(OrientationScaler)) as OrientationScaler;
        scaler.useClassScales = true;
        yield return null;
        Print("scaler classes portrait " + Place(scaled.transform.localScale));
        OrientationManager.Instance.SetOrientation(3);
        Print("scaler classes landscape " + Place(scaled.transform.localScale));
        scaler.useClassScales = false;
        scaled.transform.localScale = new Vector3(2.0f, 2.0f, 2.0f);
        scaled.transform.position = new Vector3(0.0f, 9999.0f, 0.0f);
        OrientationManager.Instance.SetOrientation(1);
        Print("scaler plain " + Place(scaled.transform.localScale) + " placed " + (scaled.transform.position.y != 9999.0f));
        Destroy(scaled);

        // The stop directory: spacers, the stops with their icons, spacers.
        GameObject spacer = Template("Spacer");
        GameObject stopItem = Template("StopItem");
        stopItem.AddComponent(typeof(UIButton));
        GameObject icon = Template("StopIcon");
        GameObject directory = new GameObject("Directory");
        directory.AddComponent(typeof(UIScrollList));
        StopDirectoryList stops = directory.AddComponent(typeof(StopDirectoryList)) as StopDirectoryList;
        stops.itemPrefab = stopItem;
        stops.spacerPrefab = spacer;
        stops.entries = new StopDirectoryEntry[] { new StopDirectoryEntry(), new StopDirectoryEntry() };
        stops.entries[0].label = "First Stop";
        stops.entries[0].stopName = "StopA";
        stops.entries[0].iconPrefab = icon;
        stops.entries[1].label = "Second Stop";
        stops.entries[1].stopName = "StopB";
        stops.entries[1].iconPrefab = icon;
        yield return null;
        UIScrollList directoryList = directory.GetComponent(typeof(UIScrollList)) as UIScrollList;
        List<string> rows = new List<string>();
        for (int i = 0; i < directoryList.Count; ++i)
        {
            UIListItem item = directoryList.GetItem(i);
            UIControlBase button = item.GetComponent(typeof(UIButton)) as UIControlBase;
            Transform itemIcon = item.transform.Find("StopIcon(Clone)");
            rows.Add(item.name.StartsWith("Spacer") ? "spacer"
                     : button.Text + "|" + button.data + "|" + (itemIcon != null ? Place(itemIcon.localPosition) : "-"));
        }
        Print("stops " + string.Join(" ", rows.ToArray()));
        Destroy(directory);

        // The main menu's eight entries, in the idle view and in the guided one.
        GameObject hallObject = new GameObject("ProbeHall");
        ArcadeSceneController hall = hallObject.AddComponent(typeof(ArcadeSceneController)) as ArcadeSceneController;
        hall.enabled = false;
        foreach (HallViewMode viewMode in new[] { HallViewMode.Idle, HallViewMode.Guided })
        {
            hall.viewMode = viewMode;
            GameObject screen = new GameObject("MenuScreen");
            foreach (string entryName in HallNames.MainMenuEntries)
            {
                GameObject child = new GameObject(entryName);
                child.transform.parent = screen.transform;
                child.AddComponent(typeof(UIButton));
            }
            GameObject menuList = new GameObject("MenuList");
            menuList.transform.parent = screen.transform;
            menuList.AddComponent(typeof(UIScrollList));
            MainMenuList mainMenu = menuList.AddComponent(typeof(MainMenuList)) as MainMenuList;
            mainMenu.spacerPrefab = spacer;
            yield return null;
            UIScrollList built = menuList.GetComponent(typeof(UIScrollList)) as UIScrollList;
            List<string> names = new List<string>();
            for (int i = 0; i < built.Count; ++i)
                names.Add(built.GetItem(i).name.StartsWith("Spacer") ? "spacer" : built.GetItem(i).name);
            Print("mainmenu " + viewMode + " " + string.Join(" ", names.ToArray()));
            Destroy(screen);
        }
        ArcadeSceneController.Instance = null;
        Destroy(hallObject);

        // The busy indicator's dots and spinner.
        GameObject busy = new GameObject("Busy");
        GameObject spinner = new GameObject(HallNames.MenuBusySpinner);
        spinner.transform.parent = busy.transform;
        TextWatch busyText = new TextWatch();
        busyText.label = busy.AddComponent(typeof(SpriteText)) as SpriteText;
        BusyIndicator indicator = busy.AddComponent(typeof(BusyIndicator)) as BusyIndicator;
        indicator.interval = 0.1f;
        for (float t = 0.0f; t < 0.65f; t += Time.deltaTime)
        {
            busyText.Changed();
            yield return null;
        }
        Print("busy " + string.Join("|", busyText.seen.ToArray()) + " spinner " +
              Number(spinner.transform.localEulerAngles.z));
        Destroy(busy);

        // The count-up label: rising to its target, which it shows at the end.
        GameObject counting = new GameObject("CountUp");
        TextWatch countText = new TextWatch();
        countText.label = counting.AddComponent(typeof(SpriteText)) as SpriteText;
        CountUpLabel countUp = counting.AddComponent(typeof(CountUpLabel)) as CountUpLabel;
        countUp.SetTarget(1000);
        countUp.duration = 0.5f;
        bool rising = true;
        long previous = -1;
        for (float t = 0.0f; t < 0.8f; t += Time.deltaTime)
        {
            if (countText.Changed())
            {
                long value = long.Parse(countText.last, CultureInfo.InvariantCulture);
                rising &= value >= previous && value <= 1000;
                previous = value;
            }
            yield return null;
        }
        countUp.SetText("42");
        Print("countup steps " + (countText.seen.Count > 5) + " rising " + rising + " ends " + previous + " text " +
              countText.label.Text);
        Destroy(counting);

        // The points label: the total, then six scrambled digits for the
        // settle delay after a change, then the new total.
        GameObject managerObject = new GameObject("Points");
        AchievementManager manager = AchievementManager.Instance;
        if (manager == null)
        {
            manager = managerObject.AddComponent(typeof(AchievementManager)) as AchievementManager;
            AchievementManager.Instance = manager;
        }
        manager.TotalPoints = 4321;
        GameObject pointsObject = new GameObject("PointsLabel");
        TextWatch pointsText = new TextWatch();
        pointsText.label = pointsObject.AddComponent(typeof(SpriteText)) as SpriteText;
        PointsCounterLabel points = pointsObject.AddComponent(typeof(PointsCounterLabel)) as PointsCounterLabel;
        yield return null;
        yield return null;
        Print("points first " + pointsText.label.Text + " settled " + points.settled);
        manager.TotalPoints = 123456;
        FieldInfo changed = typeof(AchievementManager).GetField("TotalPointsChanged", BindingFlags.Static | BindingFlags.NonPublic);
        Action<long> raise = changed.GetValue(null) as Action<long>;
        if (raise != null)
            raise(123456);
        float start = Time.time;
        int scrambled = 0, badScrambles = 0;
        float settledAt = -1.0f;
        for (float t = 0.0f; t < 1.5f && settledAt < 0.0f; t += Time.deltaTime)
        {
            yield return null;
            string text = pointsText.label.Text;
            if (points.settled)
            {
                settledAt = Time.time - start;
                break;
            }
            ++scrambled;
            bool digits = text.Length == 6;
            foreach (char c in text)
                digits &= c >= '1' && c <= '9';
            if (!digits)
                ++badScrambles;
        }
        Print("points scrambled " + (scrambled > 30) + " wrong " + badScrambles + " settles " +
              (settledAt >= 0.95f && settledAt <= 1.1f) + " shows " + pointsText.label.Text);
        points.enabled = false;
        raise = changed.GetValue(null) as Action<long>;
        if (raise != null)
            raise(5);
        yield return null;
        Print("points disabled settled " + points.settled);
        Destroy(pointsObject);
        Destroy(managerObject);

        yield return StartCoroutine(CheckSounds());
        Destroy(entry);
        Destroy(spacer);
        Destroy(stopItem);
        Destroy(icon);
        Print("helpers done");
    }

    IEnumerator CheckSounds()
    {
        AudioClip press = AudioClip.Create("press", 4410, 1, 44100, false, false);
        AudioClip release = AudioClip.Create("release", 4410, 1, 44100, false, false);
        AudioClip tap = AudioClip.Create("tap", 4410, 1, 44100, false, false);
        const POINTER_INFO.INPUT_EVENT PRESS = POINTER_INFO.INPUT_EVENT.PRESS;
        const POINTER_INFO.INPUT_EVENT RELEASE = POINTER_INFO.INPUT_EVENT.RELEASE;
        const POINTER_INFO.INPUT_EVENT TAP = POINTER_INFO.INPUT_EVENT.TAP;

        CameraSoundButton button = CameraSoundButton.Create("SoundButton", new Vector3(0.0f, 0.0f, 5.0f));
        Furnish(button, press, release, tap, this);
        button.pressSound = press;
        button.releaseSound = release;
        button.tapSound = tap;
        button.invokeOnPress = true;
        button.invokeOnRelease = true;
        button.invokeOnTap = true;
        yield return null;
        yield return StartCoroutine(Send(button, "press 2", Pointer(PRESS, 2, true, 0.0f)));
        yield return StartCoroutine(Send(button, "release 5", Pointer(RELEASE, 5, true, 0.0f)));
        yield return StartCoroutine(Send(button, "release-outside 2", Pointer(RELEASE, 2, false, 0.0f)));
        button.releaseAnywhere = true;
        yield return StartCoroutine(Send(button, "press 2", Pointer(PRESS, 2, true, 0.0f)));
        yield return StartCoroutine(Send(button, "anywhere release-outside 2", Pointer(RELEASE, 2, false, 0.0f)));
        yield return StartCoroutine(Send(button, "tap 2", Pointer(TAP, 2, true, 0.0f)));
        button.invokeOnPress = false;
        button.activeStateOnly = true;
        yield return StartCoroutine(Send(button, "active-only press 3", Pointer(PRESS, 3, true, 0.0f)));
        yield return StartCoroutine(Send(button, "active-only release 3", Pointer(RELEASE, 3, true, 0.0f)));
        Destroy(button.gameObject);

        GameObject listObject = new GameObject("SoundList");
        UIScrollList list = listObject.AddComponent(typeof(UIScrollList)) as UIScrollList;
        list.dragThreshold = 10.0f;
        CameraSoundListButton listButton = CameraSoundListButton.Create("SoundListButton", new Vector3(0.0f, 0.0f, 5.0f));
        Furnish(listButton, press, release, tap, this);
        listButton.pressSound = press;
        listButton.releaseSound = release;
        listButton.tapSound = tap;
        listButton.invokeOnTap = true;
        listButton.invokeOnRelease = true;
        list.AddItem(listButton.gameObject);
        yield return null;
        yield return StartCoroutine(Send(listButton, "press", Pointer(PRESS, 1, true, 0.0f)));
        yield return StartCoroutine(Send(listButton, "tap moved 5", Pointer(TAP, 1, true, 5.0f)));
        yield return StartCoroutine(Send(listButton, "press", Pointer(PRESS, 1, true, 0.0f)));
        yield return StartCoroutine(Send(listButton, "tap moved 25", Pointer(TAP, 1, true, 25.0f)));
        Destroy(listObject);

        GameObject toggleObject = new GameObject("SoundToggle");
        toggle = toggleObject.AddComponent(typeof(CameraSoundToggle)) as CameraSoundToggle;
        Furnish(toggle, press, release, tap, this);
        toggle.tapSound = tap;
        toggle.invokeOnTap = true;
        // The kit's tap turns a toggle in state 1 to 0; the invocation then
        // finds it in state 1 again.
        toggle.defaultState = 1;
        yield return null;
        yield return StartCoroutine(Send(toggle, "tap", Pointer(TAP, 1, true, 0.0f)));
        toggle = null;
        Destroy(toggleObject);
    }

    // The cabinet panel ------------------------------------------------------------

    static int errors;
    static void CountErrors(string condition, string stackTrace, LogType type)
    {
        if (type == LogType.Error)
            ++errors;
    }

    static string PanelState(MenuPanel panel)
    {
        return "open " + panel.IsOpen() + " mode " + (int)panel.Mode +
               (panel.currentPanel != null ? " root " + panel.currentPanel.name + " at " + Place(panel.currentPanel.transform.position) : "");
    }

    public IEnumerator CheckPanel()
    {
        MenuPanel panel = FindObjectOfType(typeof(MenuPanel)) as MenuPanel;
        int o = OrientationManager.Instance.Orientation;
        Application.RegisterLogCallback(CountErrors);

        // Mode 3: the information screen with its button pointed at the main
        // panel's reopening; unset, an error and nothing open.
        GameObject info = Template("InfoScreen");
        GameObject back = new GameObject(HallNames.MenuInfoButton);
        back.transform.parent = info.transform;
        UIButton backButton = back.AddComponent(typeof(UIButton)) as UIButton;
        backButton.methodToInvoke = "Unchanged";
        panel.infoPrefab = null;
        errors = 0;
        panel.Open(o, 3);
        Print("menupanel info unset " + PanelState(panel) + " errors " + errors);
        panel.infoPrefab = info;
        panel.Open(o, 3);
        UIButton copied = panel.currentPanel.transform.Find(HallNames.MenuInfoButton).GetComponent(typeof(UIButton)) as UIButton;
        Print("menupanel info " + PanelState(panel) + " button " + copied.methodToInvoke);

        // Mode 4: the screen manager's cabinet information screen.
        panel.Open(o, 4);
        GameObject managerInfo = UiScreenManager.Instance.cabinetInfoPrefab;
        Print("menupanel cabinet-info " + PanelState(panel) + " from manager " +
              (panel.currentPanel != null && managerInfo != null && panel.currentPanel.name.StartsWith(managerInfo.name)));

        // Mode 5: the extra screen where its prefab stands; unset, an error.
        panel.extraPrefab = null;
        errors = 0;
        panel.Open(o, 5);
        Print("menupanel extra unset " + PanelState(panel) + " errors " + errors);
        GameObject extra = Template("ExtraScreen");
        extra.transform.position = new Vector3(1.0f, 2.0f, 3.0f);
        GameObject scroll = new GameObject(HallNames.MenuScrollList);
        scroll.transform.parent = extra.transform;
        scroll.AddComponent(typeof(UIScrollList));
        panel.extraPrefab = extra;
        panel.Open(o, 5);
        Print("menupanel extra " + PanelState(panel));

        // The scroll list of the open screen: one item more each time, the
        // stored first-list choice selected within the list's bounds.
        string key = panel.CabinetName + EmuGameBase.kScreenModeSuffix;
        int savedChoice = PlayerPrefs.GetInt(key, 0);
        List<string> steps = new List<string>();
        foreach (int stored in new[] { 9, 9, 9, 1, -4 })
        {
            PlayerPrefs.SetInt(key, stored);
            panel.BuildScrollList(null);
            UIScrollList list = panel.currentPanel.transform.Find(HallNames.MenuScrollList).GetComponent(typeof(UIScrollList)) as UIScrollList;
            int selected = list.SelectedItem != null ? list.SelectedItem.index : -1;
            steps.Add(stored + ":" + list.Count + "/" + selected + "/" + (panel.selectedContent == list.SelectedItem));
        }
        PlayerPrefs.SetInt(key, savedChoice);
        Print("menupanel scroll " + string.Join(" ", steps.ToArray()));
        panel.HighlightSelection();
        Print("menupanel highlight " + Place(panel.selectedContent.transform.localScale));

        // Any other mode opens the main panel and records 0.
        panel.Open(o, 7);
        Print("menupanel other " + PanelState(panel).Split(new[] { " root " }, StringSplitOptions.None)[0]);
        panel.Close();
        Print("menupanel closed " + PanelState(panel) + " selected " + (panel.selectedContent == null));

        // The fit of MenuPanelE's child: halved in portrait only.
        GameObject fitHolder = new GameObject("FitPanel");
        MenuPanelE fitting = fitHolder.AddComponent(typeof(MenuPanelE)) as MenuPanelE;
        fitting.enabled = false;
        GameObject fitRoot = new GameObject("FitRoot");
        GameObject fitChild = new GameObject(HallNames.MenuFitChild);
        fitChild.transform.parent = fitRoot.transform;
        fitting.currentPanel = fitRoot;
        OrientationManager.Instance.SetOrientation(3);
        fitting.FitToOrientation();
        string landscapeFit = Place(fitChild.transform.localScale);
        OrientationManager.Instance.SetOrientation(1);
        fitting.FitToOrientation();
        Print("menupanel fit landscape " + landscapeFit + " portrait " + Place(fitChild.transform.localScale));
        OrientationManager.Instance.SetOrientation(o);

        // The second-list relays: MenuPanelB and MenuPanelE take the index as
        // the cabinet's page; a plain panel has no receiver, and that is no
        // error.
        EmuGameBase cabinet = panel.cabinet;
        GameObject relayHolder = new GameObject("Relays");
        OptionRelayButtonsA relaysA = relayHolder.AddComponent(typeof(OptionRelayButtonsA)) as OptionRelayButtonsA;
        OptionRelayButtonsB relaysB = relayHolder.AddComponent(typeof(OptionRelayButtonsB)) as OptionRelayButtonsB;
        GameObject panelBHolder = new GameObject("PanelB");
        MenuPanelB panelB = panelBHolder.AddComponent(typeof(MenuPanelB)) as MenuPanelB;
        panelB.enabled = false;
        panelB.cabinet = cabinet;
        fitting.cabinet = cabinet;
        yield return null;
        List<string> pages = new List<string>();
        relaysA.SetPanel(panelB);
        relaysA.RelaySecondOption3();
        pages.Add("A3:" + cabinet.instructionIndex);
        relaysA.RelaySecondOption1();
        pages.Add("A1:" + cabinet.instructionIndex);
        relaysB.SetPanel(fitting);
        relaysB.RelaySecondOption2();
        pages.Add("B2:" + cabinet.instructionIndex);
        relaysB.RelaySecondOption0();
        pages.Add("B0:" + cabinet.instructionIndex);
        errors = 0;
        relaysB.SetPanel(panel);
        relaysB.RelaySecondOption2();
        pages.Add("plain:" + cabinet.instructionIndex);
        relaysA.SetPanel(null);
        relaysA.RelaySecondOption2();
        Print("menupanel relays " + string.Join(" ", pages.ToArray()) + " errors " + errors);
        Application.RegisterLogCallback(null);
        Destroy(relayHolder);
        Destroy(panelBHolder);
        Destroy(fitHolder);
        Destroy(fitRoot);
        Destroy(info);
        Destroy(extra);
    }
}

