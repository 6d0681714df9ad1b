// The one controller of the 3D arcade hall. It owns the hall's screen state
// (which full-screen menu or hall view shows), the view mode (idle sway,
// guided tour along the 18 stops, free walk), the camera tour driven by
// the camera-path object's clips, the orbit gesture around the current
// stop, the hall music and the hall's start-up. Menu buttons, stations, the
// news and the pop-ups switch screens only through SetState and GoBack; the
// hall camera's HallNavigator does the per-stop camera work.
//
// The controller lives on one scene object that survives level loads; a
// second one (the hall level loaded again) removes its own object when it
// wakes, and the live one takes the reloaded level's camera, walker and
// camera path.
//
// The tour, the orbit and the music are in ArcadeSceneControllerTour.cs.
using System;
using System.Collections.Generic;
using DovedArizez;

public enum HallViewMode
{
    Idle = 0,
    Guided = 1,
    FreeWalk = 2,
}

public partial class ArcadeSceneController : MonoBehaviour
{
    public enum StateEnum
    {
        Intro = 0,
        Title = 1,
        MainMenu = 2,
        Reserved3 = 3,
        Reserved4 = 4,
        News = 5,
        ScreenSix = 6,
        Hall = 7,
        Reserved8 = 8,
        ScreenNine = 9,
        ScreenTen = 10,
        ItemViewer = 11,
    }

    public delegate void PointerHandler(float a, float b);

    // The stop of the media wall (movies, the jukebox, the news).
    public const string MediaStop = HallNames.MediaStop;
    public const int StopCount = 18;
    const int kHistoryLength = 5;
    const string kViewModeKey = "viewmode";
    const string kStopKey = "stop";
    const string kTravellingText = "Travelling";
    const string kMenuBackText = "Back to the Hall";
    const string kStopLabelFormat = "Best {0}";
    // Playback speeds of the clip that leaves each stop.
    static readonly float[] kSegmentSpeeds = {
        1.0f, 1.0f, 1.0f, 1.0f, 1.2f, 1.0f, 1.0f, 1.0f, 1.0f,
        1.0f, 1.0f, 0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f,
    };

    static ArcadeSceneController instance;

    public string[] stopNames;
    public float[] segmentSpeeds;
    public string[] segmentKeys;
    public Transform walkerStart;
    public GameObject titleScreenLandscape;
    public GameObject titleScreenPortrait;
    public GameObject menuScreenPortrait;
    public GameObject menuScreenLandscape;
    public GameObject screenSixPrefab;
    public GameObject guidedHallScreen;
    public GameObject walkHallScreen;
    public GameObject screenNinePrefab;
    public GameObject introPrefab;
    public GameObject screenTenPrefab;
    public GameObject itemViewerScreen;
    public GameObject newsScreen;
    public AudioClip hallMusic;
    public AudioClip titleSound;
    public AudioClip titleSecondSound;
    public Texture panelOverlayTexture;
    public Shader panelShader;

    HallNavigator navigator;
    Camera hallCamera;
    GameObject walker;
    GameObject sceneObjectThird;
    GameObject currentScreen;
    GameObject viewerItem;
    AudioSource musicSource;
    Animation cameraAnimation;
    List<StateEnum> history;
    PointerHandler tapPointerHandler;
    PointerHandler releasePointerHandler;
    PointerHandler dragPointerHandler;
    int stopIndex;
    Vector3 stopBasePosition;
    Vector3 stopFocus;
    Vector3 stopRight;
    bool orbitEnabled;
    int orbitProfile;
    float swayLimitX = 4.0f;
    float swayLimitY = 2.0f;
    float swayX;
    float swayY;
    float swayDirX = 1.0f;
    float swayDirY = 1.0f;
    bool busy;
    bool deviceMusicWasPlaying;
    StateEnum currentState;
    HallViewMode currentViewMode;
    bool started;

    // Raised each time the camera arrives at a stop.
    public static event Action HallEvent;

    public ArcadeSceneController()
    {
        stopNames = (string[])HallNames.StopNames.Clone();
        segmentSpeeds = (float[])kSegmentSpeeds.Clone();
        segmentKeys = (string[])HallNames.SegmentKeys.Clone();
    }

    public static ArcadeSceneController Instance { get { return instance; } set { instance = value; } }

    public StateEnum state { get { return currentState; } set { currentState = value; } }
    public HallViewMode viewMode { get { return currentViewMode; } set { currentViewMode = value; } }
    public GameObject sceneObjectC { get { return sceneObjectThird; } set { sceneObjectThird = value; } }
    public PointerHandler tapHandler { get { return tapPointerHandler; } set { tapPointerHandler = value; } }
    public PointerHandler releaseHandler { get { return releasePointerHandler; } set { releasePointerHandler = value; } }
    public PointerHandler dragHandler { get { return dragPointerHandler; } set { dragPointerHandler = value; } }
    public int StopIndex { get { return stopIndex; } }
    public int HistoryCount { get { return history != null ? history.Count : 0; } }
    public GameObject CurrentScreen { get { return currentScreen; } }
    public HallNavigator Navigator { get { return navigator; } }
    public GameObject Walker { get { return walker; } }
    public bool IsBusy { get { return busy; } }

    void Awake()
    {
        if (instance != null)
        {
            Destroy(gameObject);
            return;
        }
        DontDestroyOnLoad(gameObject);
        instance = this;
        history = new List<StateEnum>();
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        if (instance != this)
            return;
        stopIndex = GameCatalog.GetHallStartIndex();
        string marker = GameCatalog.GetPersistentFilePath();
        if (!GameCatalog.FileExists(marker))
        {
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.FirstLaunch);
            GameCatalog.OpenForWrite(marker, delegate {});
        }
        started = true;
        StartHall(false);
    }

    // The hall level loaded again (back from a cabinet): take its objects
    // and show the hall at the current stop, as after a resume.
    void OnLevelWasLoaded(int level)
    {
        if (instance != this || !started || level != 0)
            return;
        StartHall(true);
    }

    void OnEnable()
    {
        OrientationManager.OrientationChanged += OnOrientationChanged;
        MusicPlayer.Picked += OnMusicPicked;
        MusicPlayer.Cancelled += OnMusicPickerCancelled;
    }

    void OnDisable()
    {
        OrientationManager.OrientationChanged -= OnOrientationChanged;
        MusicPlayer.Picked -= OnMusicPicked;
        MusicPlayer.Cancelled -= OnMusicPickerCancelled;
    }

    public void StartHall(bool returning)
    {
        PlayMusic();
        if (UIManager.Exists())
        {
            UIManager.instance.RemovePointerListener(OnPointerEvent);
            UIManager.instance.AddPointerListener(OnPointerEvent);
        }
        else
            Debug.LogWarning("ArcadeSceneController: no UI manager; the orbit gesture is off");

        GameObject cameraObject = GameObject.Find(HallNames.HallCamera);
        GameObject rig = GameObject.Find(HallNames.WalkerRig);
        GameObject third = GameObject.Find(HallNames.WalkerStart);
        if (cameraObject == null || rig == null || third == null)
            Debug.LogError("ArcadeSceneController: the hall lacks " + (cameraObject == null ? HallNames.HallCamera :
                           rig == null ? HallNames.WalkerRig : HallNames.WalkerStart));
        else
        {
            hallCamera = cameraObject.GetComponent(typeof(Camera)) as Camera;
            navigator = cameraObject.GetComponent(typeof(HallNavigator)) as HallNavigator;
            walker = rig;
            sceneObjectThird = third;
            if (walkerStart == null)
                walkerStart = third.transform;
            ReadCurrentStopPose();
        }

        GameObject path = GameObject.Find(HallNames.CameraPath);
        cameraAnimation = path != null ? path.GetComponent(typeof(Animation)) as Animation : null;
        if (cameraAnimation == null)
            Debug.LogError("ArcadeSceneController: no camera path " + HallNames.CameraPath + " with an animation");
        else
        {
            string clip;
            float speed;
            SegmentFor(stopIndex, false, out clip, out speed);
            PlaySegment(clip, 0.0f, 0.0f);
        }
        Enter(currentState, returning);
    }

    // States -----------------------------------------------------------------

    public void SetState(StateEnum newState)
    {
        if (newState == currentState)
            return;
        Leave(currentState);
        history.Add(currentState);
        if (history.Count > kHistoryLength)
            history.RemoveAt(0);
        currentState = newState;
        Enter(newState, false);
    }

    // Back along the history; going back does not lengthen it.
    public void GoBack()
    {
        if (history.Count == 0)
        {
            Debug.LogWarning("ArcadeSceneController.GoBack: no state to go back to");
            return;
        }
        StateEnum previous = history[history.Count - 1];
        history.RemoveAt(history.Count - 1);
        SetState(previous);
        if (history.Count > 0)
            history.RemoveAt(history.Count - 1);
    }

    public void ShowItem(GameObject item)
    {
        if (currentState == StateEnum.ItemViewer)
        {
            Destroy(item);
            return;
        }
        if (viewerItem != null)
            Destroy(viewerItem);
        viewerItem = item;
        SetState(StateEnum.ItemViewer);
    }

    void Leave(StateEnum left)
    {
        if (left != StateEnum.Hall)
            return;
        tapPointerHandler = null;
        releasePointerHandler = null;
        dragPointerHandler = null;
        ScreenOverlay.SetColor(0.0f, 0.0f, 0.0f, 0.0f);
        if (navigator != null)
        {
            navigator.DropPopup();
            navigator.Deselect();
        }
    }

    void Enter(StateEnum entered, bool returning)
    {
        switch (entered)
        {
            case StateEnum.Intro:
                if (introPrefab != null)
                    Instantiate(introPrefab);
                break;
            case StateEnum.Title:
                if (musicSource == null)
                    CreateMusicSource();
                SetViewMode(HallViewMode.Idle);
                LockWalker(true);
                SetNavigatorInput(false);
                PlaceWalkerAtStart();
                if (titleSound != null)
                {
                    StopCoroutine("TitleSounds");
                    StartCoroutine("TitleSounds");
                }
                PlayMusic();
                break;
            case StateEnum.MainMenu:
            case StateEnum.ScreenSix:
                LockWalker(true);
                SetNavigatorInput(false);
                break;
            case StateEnum.Hall:
                SetNavigatorInput(true);
                dragPointerHandler = OrbitDrag;
                releasePointerHandler = delegate {};
                releasePointerHandler += OrbitRelease;
                tapPointerHandler = delegate {};
                if (currentViewMode == HallViewMode.Idle)
                {
                    FlyCameraHome(1.5f);
                    currentViewMode = HallViewMode.Guided;
                    if (!NewsFeedStore.HallSeen)
                    {
                        Debug.Log("ArcadeSceneController: the first visit of the hall offers the news");
                        NewsFeedStore.HallSeen = true;
                        ShowNewsMessage(0);
                    }
                }
                else if (currentViewMode == HallViewMode.Guided || returning)
                    JumpToCurrentStop();
                break;
        }
        ApplyViewMode();
        BuildStateScreen();
    }

    // The walker rig stops walking while locked; no receiver is required.
    void LockWalker(bool locked)
    {
        if (walker != null)
            walker.SendMessage(HallNames.WalkerLockMessage, locked, SendMessageOptions.DontRequireReceiver);
    }

    void SetNavigatorInput(bool on)
    {
        if (navigator != null)
            navigator.inputEnabled = on;
    }

    public void ApplyViewMode()
    {
        bool inHall = currentState == StateEnum.Hall;
        switch (currentViewMode)
        {
            case HallViewMode.Idle:
                SetNavigatorInput(false);
                LockWalker(true);
                break;
            case HallViewMode.Guided:
                orbitEnabled = inHall;
                SetNavigatorInput(inHall);
                LockWalker(true);
                if (inHall && navigator != null)
                {
                    navigator.SetTarget(CurrentStopName());
                    navigator.RefreshPopup();
                }
                break;
            case HallViewMode.FreeWalk:
                SetNavigatorInput(inHall);
                LockWalker(!inHall);
                break;
        }
    }

    static bool Landscape() { return OrientationManager.Instance.IsLandscape(); }

    GameObject Make(GameObject prefab)
    {
        return prefab != null ? Instantiate(prefab) as GameObject : null;
    }

    void BuildStateScreen()
    {
        if (currentScreen != null)
            Destroy(currentScreen);
        currentScreen = null;
        switch (currentState)
        {
            case StateEnum.Title:
                AnalyticsLogger.LogGameEvent(AnalyticsEvent.ScreenTitle);
                currentScreen = Make(Landscape() ? titleScreenLandscape : titleScreenPortrait);
                break;
            case StateEnum.MainMenu:
                AnalyticsLogger.LogGameEvent(AnalyticsEvent.ScreenStopInfo, kViewModeKey, ViewModeText());
                currentScreen = Make(Landscape() ? menuScreenLandscape : menuScreenPortrait);
                if (currentScreen != null)
                {
                    if (!QuillhoundBinding.isFBLoggedIn())
                        SetScreenChildVisible(true, currentScreen.transform);
                    if (currentViewMode != HallViewMode.Idle)
                        RotateMenuItems(currentScreen.transform);
                }
                break;
            case StateEnum.News:
                currentScreen = Make(newsScreen);
                break;
            case StateEnum.ScreenSix:
                AnalyticsLogger.LogGameEvent(AnalyticsEvent.ScreenMainMenu);
                currentScreen = Make(screenSixPrefab);
                break;
            case StateEnum.Hall:
                BuildHallScreen();
                break;
            case StateEnum.ScreenNine:
                currentScreen = Make(screenNinePrefab);
                break;
            case StateEnum.ScreenTen:
                currentScreen = Make(screenTenPrefab);
                // The screen's text list is filled at once, before any Start
                // of the new screen (the builder took its list on Awake).
                if (currentScreen != null)
                {
                    TextListBuilder builder = currentScreen.GetComponent(typeof(TextListBuilder)) as TextListBuilder;
                    if (builder != null)
                        builder.Build();
                }
                break;
            case StateEnum.ItemViewer:
                BuildItemViewer();
                break;
        }
    }

    void BuildHallScreen()
    {
        if (currentViewMode == HallViewMode.Guided)
        {
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.ScreenStopList, kStopKey, CurrentStopName() ?? "");
            if (navigator != null)
                navigator.RefreshPopup();
            currentScreen = Make(guidedHallScreen);
        }
        else if (currentViewMode == HallViewMode.FreeWalk)
        {
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.ScreenHallMenu);
            currentScreen = Make(walkHallScreen);
        }
        UpdateStopLabel();
    }

    // Outside the idle view the eight menu items move one place on (the
    // first takes the last one's place) and the first reads as the way back.
    void RotateMenuItems(Transform screen)
    {
        Transform[] items = new Transform[8];
        for (int i = 0; i < items.Length; ++i)
        {
            items[i] = FindChild(screen, HallNames.MenuItemPrefix + i);
            if (items[i] == null)
                return;
        }
        Vector3[] places = new Vector3[items.Length];
        for (int i = 0; i < items.Length; ++i)
            places[i] = items[i].position;
        for (int i = 0; i < items.Length; ++i)
            items[i].position = places[(i + items.Length - 1) % items.Length];
        Transform label = FindChild(items[0], HallNames.MenuItemLabel);
        SpriteText text = label != null ? label.GetComponent(typeof(SpriteText)) as SpriteText : null;
        if (text != null)
            text.Text = kMenuBackText;
    }

    void BuildItemViewer()
    {
        if (itemViewerScreen == null)
        {
            Debug.LogError("ArcadeSceneController: no item viewer screen");
            return;
        }
        currentScreen = Instantiate(itemViewerScreen) as GameObject;
        if (currentScreen == null || viewerItem == null)
            return;
        viewerItem.transform.parent = currentScreen.transform;
        Vector3 min = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        Vector3 max = new Vector3(-float.MaxValue, -float.MaxValue, -float.MaxValue);
        foreach (Renderer r in viewerItem.GetComponentsInChildren<Renderer>())
        {
            Bounds b = r.bounds;
            min = Vector3.Min(min, b.min);
            max = Vector3.Max(max, b.max);
        }
        Vector3 centre = (min + max) * 0.5f;
        viewerItem.transform.position += currentScreen.transform.position - centre;
        viewerItem.AddComponent(typeof(ItemSpinner));
    }

    public void UpdateStopLabel()
    {
        Transform labelObject = currentScreen != null ? FindChild(currentScreen.transform, HallNames.StopLabel) : null;
        SpriteText label = labelObject != null ? labelObject.GetComponent(typeof(SpriteText)) as SpriteText : null;
        if (label == null)
            return;
        GameObject stop = navigator != null ? navigator.CurrentStop : null;
        HallObjectBase hallObject = stop != null ? stop.GetComponent(typeof(HallObjectBase)) as HallObjectBase : null;
        if (hallObject != null && hallObject.showLabel)
        {
            label.Hide(false);
            label.Text = string.Format(kStopLabelFormat, AchievementManager.GetGameBest(hallObject.gameId));
        }
        else
            label.Hide(true);
    }

    public void SetViewMode(HallViewMode mode)
    {
        currentViewMode = mode;
        ApplyViewMode();
        if (currentScreen != null)
        {
            Destroy(currentScreen);
            currentScreen = null;
            if (navigator != null)
                navigator.DropPopup();
        }
        if (mode == HallViewMode.Guided)
        {
            if (navigator != null)
                navigator.RefreshPopup();
            currentScreen = Make(guidedHallScreen);
        }
        else if (mode == HallViewMode.FreeWalk)
            currentScreen = Make(walkHallScreen);
        UpdateStopLabel();
    }

    public void ToggleViewMode()
    {
        if (currentViewMode == HallViewMode.Guided)
            currentViewMode = HallViewMode.FreeWalk;
        else if (currentViewMode == HallViewMode.FreeWalk)
            currentViewMode = HallViewMode.Guided;
        if (navigator != null && navigator.travelling)
        {
            navigator.StopTweens();
            navigator.LeaveStop();
        }
        JumpToCurrentStop();
        if (navigator != null)
            navigator.RefreshPopup();
        // Ending a travel unlocks the walker, but at a stop that was only
        // browsed nothing does: the walker takes its lock from the new mode,
        // free in the hall's free walk and locked otherwise.
        LockWalker(!(currentViewMode == HallViewMode.FreeWalk && currentState == StateEnum.Hall));
    }

    public void EnterHallFromMenu()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.HallEnteredFromMenu);
        SetState(StateEnum.Hall);
    }

    public string ViewModeText()
    {
        if (navigator != null && navigator.travelling)
            return kTravellingText;
        return currentViewMode.ToString();
    }

    public void ShowNewsMessage(int phase) { AppMain.RequestNews((NewsFeedPhase)phase); }

    // Screen parts -----------------------------------------------------------

    // Finds a child at any depth, inactive ones included.
    static Transform FindChild(Transform root, string childName)
    {
        for (int i = 0; i < root.childCount; ++i)
        {
            Transform child = root.GetChild(i);
            if (child.name == childName)
                return child;
            Transform below = FindChild(child, childName);
            if (below != null)
                return below;
        }
        return null;
    }

    static void SetChildVisible(Transform root, string childName, bool hidden)
    {
        Transform child = root != null ? FindChild(root, childName) : null;
        if (child == null)
            return;
        if (hidden)
            child.gameObject.SetActiveRecursively(false);
        else
            child.gameObject.SetActiveRecursively(true);
    }

    public void SetStationChildVisible(bool hidden)
    {
        SetChildVisible(currentScreen != null ? currentScreen.transform : null, HallNames.StationPartA, hidden);
    }

    public void SetStationChildVisibleB(bool hidden)
    {
        SetChildVisible(currentScreen != null ? currentScreen.transform : null, HallNames.StationPartB, hidden);
    }

    public void SetScreenChildVisible(bool hidden, Transform root)
    {
        if (root == null && currentScreen != null)
            root = currentScreen.transform;
        SetChildVisible(root, HallNames.SocialChild, hidden);
    }

    public void SetScreenChildVisible(bool hidden) { SetScreenChildVisible(hidden, null); }

    public void SetNavigatorPartVisible(bool hidden)
    {
        if (navigator != null)
            navigator.SetPopupPartVisible(hidden);
    }

    public void SetNavigatorPartVisibleB(bool hidden)
    {
        if (navigator != null)
            navigator.SetPopupPartVisibleB(hidden);
    }

    public void SetScreenActive(bool active)
    {
        if (currentScreen == null)
            return;
        currentScreen.SetActiveRecursively(active);
        SetNavigationButtonsActive(navigator == null || !navigator.travelling);
    }

    public void SetNavigationButtonsActive(bool active)
    {
        if (currentScreen == null)
            return;
        foreach (string buttonName in new string[] { HallNames.NextStopButton, HallNames.PreviousStopButton })
        {
            // With its label: a child stays drawn under a switched-off parent.
            Transform button = FindChild(currentScreen.transform, buttonName);
            if (button != null)
                button.gameObject.SetActiveRecursively(active);
        }
    }

    // Orientation and pause ---------------------------------------------------

    void OnOrientationChanged(int orientation)
    {
        if (currentState == StateEnum.Title || currentState == StateEnum.MainMenu)
            BuildStateScreen();
    }

    void OnApplicationPause(bool paused)
    {
        if (instance != this)
            return;
        if (paused)
        {
            deviceMusicWasPlaying = MusicPlayer.IsDevicePlayerPlaying;
            MusicPlayer.Pause();
            OrientationManager.Instance.RefreshOrientation();
            StopMusic();
            return;
        }
        if (deviceMusicWasPlaying)
            MusicPlayer.Play();
        OrientationManager.Instance.SetAutorotationMode(0);
        OrientationManager.Instance.RefreshOrientation();
        StartHall(true);
        GameCatalog.SessionFlag = false;
    }
}
