// The one persistent factory of the game's UI objects. It is made on first
// use from the UI prefab in the resources (HallNames.UiPrefabPath), survives
// level loads, chooses the UI scale for the screen class and instantiates
// the menu screens, dialogs, list rows, icons, badges and pop-ups from the
// prefab references set on it. Toasts slide in from above, stay, slide
// back and are destroyed; one toast is on screen at a time.
//
// Every factory whose prefab is unset logs its own error and returns null;
// a missing UI prefab leaves Instance null, which callers tolerate.
using System.Collections.Generic;
using DovedArizez;

public class UiScreenManager : MonoBehaviour
{
    public const string PromptHandler = "OnPromptChoice";
    const string kPromptText = "Music, movies, news";
    public const string AltPromptHandler = "OnStopPromptChoice";
    const string kAltPromptText = "Play this game?";
    const string kMediaPromptText = "Choose what to watch";
    const string kStopPromptText = "Step up to play";
    const string kControlsFirst = "PauseButton";
    const string kControlsSecond = "CoinButton";
    const string kControlsThird = "RotateButton";
    const float kWideControlScale = 1.5f;

    public Dictionary<string, string> screenTexts;
    public GameObject currentToast;
    public GameObject landscapeRootPrefab;
    public GameObject portraitRootPrefab;
    public GameObject spareScreenPrefabA;
    public GameObject spareScreenPrefabB;
    public GameObject plainScreenPrefab;
    public GameObject listRowPrefab;
    public GameObject listFooterPrefab;
    public GameObject optionFramePrefab;
    public GameObject pointsToastPrefab;
    public GameObject cabinetInfoPrefab;
    public GameObject offscreenUiPrefab;
    public GameObject cabinetScreenPrefab;
    public GameObject dialogPrefab;
    public GameObject landscapeControlsPrefab;
    public GameObject portraitControlsPrefab;
    public GameObject listIconLibrary;
    public GameObject badgeLibrary;
    public GameObject badgeFramePrefab;
    public GameObject iconLibrary;
    public float tabletUiScale = 1.0f;
    public float phoneUiScale = 1.0f;
    public float uiScale = 1.0f;
    // Where a toast of the hall's level slides in from and to. The hall's
    // scene sets them to its UI camera's view, which sees the screens round
    // (1000, 0): in from above it, to below its top row of buttons.
    public Vector3 hallToastStart = new Vector3(1000.0f, 650.0f, -500.0f);
    public Vector3 hallToastTarget = new Vector3(1000.0f, 400.0f, -500.0f);

    static UiScreenManager instance;

    public UiScreenManager()
    {
        // The badges that are shown: a cabinet's first game. The rank
        // achievements are reported quietly and never make a badge.
        screenTexts = new Dictionary<string, string> {
            { "cabinet_cruzell", "First Cruzell game" },
            { "cabinet_hoopstrel", "First Hoopstrel game" },
            { "cabinet_orbalon", "First Orbalon game" },
            { "cabinet_dunvarra", "First Dunvarra game" },
            { "cabinet_dunvarra2", "First Dunvarra II game" },
            { "cabinet_plumora", "First Plumora game" },
            { "cabinet_stakewell", "First Stakewell game" },
            { "cabinet_tromplex", "First Tromplex game" },
            { "cabinet_frothbar", "First Frothbar game" },
            { "cabinet_roadvane", "First Roadvane game" },
            { "cabinet_blastmere", "First Blastmere game" },
            { "cabinet_mazewick", "First Mazewick game" },
        };
    }

    public static UiScreenManager Instance
    {
        get
        {
            if (instance == null)
            {
                GameObject prefab = Resources.Load(HallNames.UiPrefabPath, typeof(GameObject)) as GameObject;
                if (prefab == null)
                    Debug.LogError("UiScreenManager: no UI prefab at \"" + HallNames.UiPrefabPath + "\"");
                else
                {
                    GameObject made = Instantiate(prefab) as GameObject;
                    if (made != null && instance == null)
                        instance = made.GetComponent(typeof(UiScreenManager)) as UiScreenManager;
                }
            }
            return instance;
        }
    }

    public float UiScale
    {
        get { return uiScale; }
        set { uiScale = value; }
    }

    void Awake()
    {
        if (instance != null && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        int screenClass = GameCatalog.GetScreenClass();
        uiScale = screenClass == 0 || screenClass == 2 ? phoneUiScale : tabletUiScale;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    // Handlers the prefabs' buttons may name; they do nothing here.
    void OnLevelWasLoaded(int level) {}
    void OnApplicationPause(bool paused) {}

    static Vector3 Origin() { return new Vector3(0.0f, 0.0f, ScreenDepths.interfaceDepth); }

    static GameObject Make(GameObject prefab, Vector3 position, string error)
    {
        if (prefab == null)
        {
            Debug.LogError(error);
            return null;
        }
        return Instantiate(prefab, position, Quaternion.identity) as GameObject;
    }

    public GameObject CreateOrientationRoot(int orientation)
    {
        if (GameCatalog.IsLandscape(orientation))
            return Make(landscapeRootPrefab, Origin(), "UiScreenManager: no landscape root prefab");
        return Make(portraitRootPrefab, Origin(), "UiScreenManager: no portrait root prefab");
    }

    public GameObject CreatePromptDialog()
    {
        GameObject dialog = Make(dialogPrefab, Origin(), "UiScreenManager: no prompt dialog prefab");
        if (dialog != null)
            DressDialog(dialog, PromptHandler, kPromptText);
        return dialog;
    }

    // With alternative the buttons are left alone and the label tells the
    // media stop from the others.
    public GameObject CreatePromptDialog(bool alternative)
    {
        GameObject dialog = Make(dialogPrefab, Origin(), "UiScreenManager: no stop prompt dialog prefab");
        if (dialog == null)
            return null;
        if (!alternative)
            DressDialog(dialog, AltPromptHandler, kAltPromptText);
        else
        {
            ArcadeSceneController hall = ArcadeSceneController.Instance;
            bool media = hall != null && hall.IsStopNamed(ArcadeSceneController.MediaStop);
            SetLabel(dialog, media ? kMediaPromptText : kStopPromptText);
        }
        return dialog;
    }

    // Every button of the dialog invokes the one handler, on a PromptChoice
    // beside it that acts on the button the player chose.
    static void DressDialog(GameObject dialog, string handler, string label)
    {
        foreach (UIButton button in dialog.GetComponentsInChildren<UIButton>())
        {
            PromptChoice choice = button.GetComponent(typeof(PromptChoice)) as PromptChoice;
            if (choice == null)
                choice = button.gameObject.AddComponent(typeof(PromptChoice)) as PromptChoice;
            button.scriptWithMethodToInvoke = choice;
            button.methodToInvoke = handler;
        }
        SetLabel(dialog, label);
    }

    static void SetLabel(GameObject dialog, string label)
    {
        SpriteText text = dialog.GetComponentInChildren(typeof(SpriteText)) as SpriteText;
        if (text != null)
            text.Text = label;
    }

    public GameObject CreatePlainScreen()
    {
        if (plainScreenPrefab == null)
        {
            Debug.LogError("UiScreenManager: no plain screen prefab");
            return null;
        }
        return Instantiate(plainScreenPrefab) as GameObject;
    }

    public GameObject CreateListRow() { return Make(listRowPrefab, Origin(), "UiScreenManager: no list row prefab"); }
    public GameObject CreateListFooter() { return Make(listFooterPrefab, Origin(), "UiScreenManager: no list footer prefab"); }
    public GameObject CreateOptionFrame() { return Make(optionFramePrefab, Origin(), "UiScreenManager: no option frame prefab"); }
    public GameObject CreateCabinetInfoScreen() { return Make(cabinetInfoPrefab, Origin(), "UiScreenManager: no cabinet info prefab"); }

    public GameObject CreatePointsToast(int first, int second)
    {
        GameObject toast = Make(pointsToastPrefab, Origin(), "UiScreenManager: no points toast prefab");
        if (toast != null)
        {
            PointsToast points = toast.GetComponentInChildren(typeof(PointsToast)) as PointsToast;
            if (points != null)
                points.SetPoints(first, second);
        }
        return toast;
    }

    public GameObject CreateOffscreenUi()
    {
        return Make(offscreenUiPrefab, new Vector3(1000.0f, 0.0f, ScreenDepths.interfaceDepth), "UiScreenManager: no off-screen UI prefab");
    }

    public GameObject CreateCabinetScreen()
    {
        return Make(cabinetScreenPrefab, Vector3.zero, "UiScreenManager: no cabinet screen prefab");
    }

    // Moves a cabinet's control overlays for the orientation under target:
    // the pause and coin buttons and, withThird, the rotate button; the rest
    // of the copy is destroyed. Landscape controls are enlarged on the 3:2
    // and 16:9 screens. A layout that places a button of that name itself
    // keeps its own: a second button of the name would be drawn and touched
    // but never bound.
    public void AttachCabinetControls(GameObject target, bool withThird)
    {
        bool landscape = GameCatalog.IsLandscape(OrientationManager.Instance.currentOrientation);
        GameObject copy = Make(landscape ? landscapeControlsPrefab : portraitControlsPrefab, Vector3.zero,
                               landscape ? "UiScreenManager: no landscape controls prefab" : "UiScreenManager: no portrait controls prefab");
        if (copy == null)
            return;
        int screenClass = GameCatalog.GetScreenClass();
        if (landscape && (screenClass == 0 || screenClass == 2))
        {
            foreach (UIControlBase control in copy.GetComponentsInChildren<UIControlBase>())
            {
                Vector3 s = control.transform.localScale;
                control.transform.localScale = new Vector3(s.x * kWideControlScale, s.y * kWideControlScale, s.z);
            }
        }
        MoveChild(copy, kControlsFirst, target);
        MoveChild(copy, kControlsSecond, target);
        if (withThird)
            MoveChild(copy, kControlsThird, target);
        Destroy(copy);
    }

    static void MoveChild(GameObject copy, string childName, GameObject target)
    {
        if (target != null && target.transform.Find(childName) != null)
            return;
        Transform child = copy.transform.Find(childName);
        if (child == null)
        {
            Debug.LogError("UiScreenManager: the controls have no \"" + childName + "\"");
            return;
        }
        child.parent = target != null ? target.transform : null;
    }

    static GameObject CopyChild(GameObject library, string childName, string what)
    {
        if (library == null)
        {
            Debug.LogError("UiScreenManager: no " + what + " library");
            return null;
        }
        Transform child = library.transform.Find(childName);
        if (child == null)
        {
            Debug.LogError("UiScreenManager: the " + what + " library has no \"" + childName + "\"");
            return null;
        }
        return Instantiate(child.gameObject) as GameObject;
    }

    public GameObject CreateListIcon(string iconName) { return CopyChild(listIconLibrary, iconName, "list icon"); }
    public GameObject CreateIcon(string iconName) { return CopyChild(iconLibrary, iconName, "icon"); }

    public GameObject CreateBadge(string badgeName)
    {
        if (badgeFramePrefab == null)
        {
            Debug.LogError("UiScreenManager: no badge frame prefab");
            return null;
        }
        if (badgeLibrary == null)
        {
            Debug.LogError("UiScreenManager: no badge library");
            return null;
        }
        Transform child = badgeLibrary.transform.Find(badgeName);
        if (child == null)
        {
            Debug.LogError("UiScreenManager: no badge \"" + badgeName + "\" in the library");
            return null;
        }
        GameObject badge = Instantiate(child.gameObject) as GameObject;
        GameObject frame = Instantiate(badgeFramePrefab) as GameObject;
        badge.transform.parent = frame.transform;
        badge.transform.localPosition = new Vector3(-155.0f, 4.0f, -10.0f);
        SpriteText label = frame.GetComponentInChildren(typeof(SpriteText)) as SpriteText;
        string caption;
        if (label != null && screenTexts.TryGetValue(badgeName, out caption))
            label.Text = caption;
        return frame;
    }

    public void ShowToast(GameObject toast, float moveTime, float showTime)
    {
        DestroyToast();
        currentToast = toast;
        if (toast == null)
            return;
        Vector3 start = Vector3.zero, target = Vector3.zero;
        if (Application.loadedLevel == 0)
        {
            start = hallToastStart;
            target = hallToastTarget;
        }
        else
        {
            Camera main = Camera.main;
            if (main != null)
            {
                start = main.ViewportToWorldPoint(new Vector3(0.5f, 1.2f, 0.0f));
                target = main.ViewportToWorldPoint(new Vector3(0.5f, 0.9f, 0.0f));
                start.z = -500.0f;
                target.z = -500.0f;
            }
        }
        toast.transform.position = start;
        TweenKit.MoveTo(toast, TweenKit.Hash("position", target, "time", moveTime, "easetype", TweenKit.EaseType.linear));
        TweenKit.MoveTo(toast, TweenKit.Hash("position", start, "time", moveTime, "delay", moveTime + showTime,
                                             "easetype", TweenKit.EaseType.easeInQuad,
                                             "oncomplete", "DestroyToast", "oncompletetarget", gameObject));
    }

    public void DestroyToast()
    {
        if (currentToast != null)
            Destroy(currentToast);
        currentToast = null;
    }
}
