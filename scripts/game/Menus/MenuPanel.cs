// The pause menu of one cabinet. It sits on the cabinet's game object beside
// the cabinet behaviour, reads the cabinet's option lists from it and opens
// one of six modes: the main panel of the orientation, the first or the
// second option list (rows built here from the UI screen manager's list
// prefabs), the information screen, the screen manager's cabinet
// information screen or the extra screen. A panel is open exactly while
// currentPanel is set; an orientation change closes an open panel and opens
// it again in the same mode.
using System;
using DovedArizez;

public enum MenuPanelMode
{
    Main = 0,
    FirstList = 1,
    SecondList = 2,
    Info = 3,
    CabinetInfo = 4,
    Extra = 5,
}

public class MenuPanel : MonoBehaviour
{
    // The row pitch and the offsets of a row's icon and thumbnail.
    public const float kRowPitch = 165.0f;
    public const float kLandscapeScale = 1.5f;
    public const float kLandscapeScale43 = 1.333333f;
    public const float kCrowdedReduction = 0.8f;
    public const int kCrowdedCount = 4;
    static readonly Vector3 kIconOffset = new Vector3(-155.0f, 4.0f, -0.5f);
    static readonly Vector3 kThumbnailOffset = new Vector3(-155.0f, 4.0f, -1.0f);
    static readonly Vector3 kFooterBarPosition = new Vector3(0.0f, 0.0f, 1.5f);
    const string kNoInfoPrefab = ": the menu panel has no information screen";
    const string kNoExtraPrefab = ": the menu panel has no extra screen";
    const string kEmptyMainPanel = "Menu Panel";
    const string kNoCabinet = ": the menu panel has no cabinet beside it";

    public MonoBehaviour selectedContent;
    public UiScreenManager screenManager;
    protected Action[] openCallbacks = new Action[0];
    public GameObject currentPanel;
    public EmuGameBase cabinet;
    public GameObject infoPrefab;
    public GameObject extraPrefab;
    public MenuPanelMode mode;

    public Action[] OpenCallbacks { get { return openCallbacks; } set { openCallbacks = value ?? new Action[0]; } }

    protected virtual void Awake()
    {
        cabinet = GetComponent(typeof(EmuGameBase)) as EmuGameBase;
        screenManager = UiScreenManager.Instance;
        OnPanelSetup();
        RegisterOpenCallbacks();
        if (cabinet == null)
            Debug.LogError(name + kNoCabinet);
    }

    protected virtual void OnEnable() { OrientationManager.OrientationChanged += OnOrientationChanged; }
    protected virtual void OnDisable() { OrientationManager.OrientationChanged -= OnOrientationChanged; }

    protected virtual void OnPanelSetup() {}
    protected virtual void RegisterOpenCallbacks() { openCallbacks = new Action[] { RemoveNamedChild }; }

    public MenuPanelMode Mode { get { return mode; } }
    public string CabinetName { get { return cabinet != null ? cabinet.gameId : ""; } }
    public bool IsOpen() { return currentPanel != null; }

    public void Open(int orientation, MenuPanelMode newMode) { Open(orientation, (int)newMode); }

    public void Open(int orientation, int newMode)
    {
        // Each request is logged as made, before the mode is checked.
        Debug.Log("MenuPanel.Open " + orientation + " " + newMode);
        Close();
        EnsurePointerInput();
        mode = (MenuPanelMode)newMode;
        switch (newMode)
        {
            case (int)MenuPanelMode.FirstList: BuildFirstList(); break;
            case (int)MenuPanelMode.SecondList: BuildSecondList(); break;
            case (int)MenuPanelMode.Info: OpenInfo(); break;
            case (int)MenuPanelMode.CabinetInfo:
                currentPanel = screenManager != null ? screenManager.CreateCabinetInfoScreen() : null;
                break;
            case (int)MenuPanelMode.Extra:
                if (extraPrefab == null)
                    Debug.LogError(CabinetName + kNoExtraPrefab);
                else
                    currentPanel = Instantiate(extraPrefab) as GameObject;
                break;
            default:
                mode = MenuPanelMode.Main;
                currentPanel = screenManager != null ? screenManager.CreateOrientationRoot(orientation) : null;
                // Without its prefab (the screen manager has logged it) the
                // main panel opens empty, so that the cabinet's pause toggle,
                // which asks IsOpen, can still close it and resume the game.
                if (currentPanel == null)
                    currentPanel = new GameObject(kEmptyMainPanel);
                foreach (Action callback in openCallbacks)
                    if (callback != null)
                        callback();
                break;
        }
        // The device may rotate while the menu is up.
        OrientationManager.Instance.SetAutorotationMode(AutorotationMode.All);
    }

    // The cabinet levels carry their own sprite-UI input manager; a level
    // without one gets it on the cabinet's object, through the main camera,
    // the first time the panel opens.
    void EnsurePointerInput()
    {
        if (!UIManager.Exists())
            gameObject.AddComponent(typeof(UIManager));
    }

    public void Close()
    {
        if (currentPanel == null)
            return;
        currentPanel.BroadcastMessage(HallNames.MenuCloseMessage, SendMessageOptions.DontRequireReceiver);
        Destroy(currentPanel);
        currentPanel = null;
        selectedContent = null;
    }

    public void InsertCoin()
    {
        if (cabinet != null)
            cabinet.AddCoin();
    }

    public void HighlightSelection()
    {
        if (selectedContent != null)
            selectedContent.transform.localScale = new Vector3(1.5f, 1.5f, 1.5f);
    }

    // Designer screens may send this; the panel has nothing to do for it.
    void OnMenuPanelMessage() {}

    // The open callback: the main panel loses its child of the fixed name.
    public void RemoveNamedChild()
    {
        if (currentPanel == null)
            return;
        Transform child = currentPanel.transform.Find(HallNames.MenuRemovedChild);
        if (child != null)
            Destroy(child.gameObject);
    }

    void OpenInfo()
    {
        if (infoPrefab == null)
        {
            Debug.LogError(CabinetName + kNoInfoPrefab);
            return;
        }
        GameObject copy = Instantiate(infoPrefab, Vector3.zero, Quaternion.identity) as GameObject;
        Transform back = copy.transform.Find(HallNames.MenuInfoButton);
        UIControlBase button = back != null ? back.GetComponent(typeof(UIControlBase)) as UIControlBase : null;
        if (button != null)
            button.methodToInvoke = HallNames.MenuInfoMethod;
        currentPanel = copy;
    }

    // The scale of the rows: larger in landscape, by the screen class; the
    // first list shrinks again when it has more than four rows.
    public static float RowScale(bool landscape, int screenClass, int count, bool reduceCrowded)
    {
        if (!landscape)
            return 1.0f;
        float s = screenClass == 0 || screenClass == 2 ? kLandscapeScale : kLandscapeScale43;
        if (reduceCrowded && count > kCrowdedCount)
            s *= kCrowdedReduction;
        return s;
    }

    // The local y of the first row: the rows centred on the container.
    public static float FirstRowY(float scale, int count)
    {
        return 0.5f * scale * (kRowPitch * count + 4.0f - kRowPitch);
    }

    public int FirstListCount
    {
        get { return cabinet != null && cabinet.tabletScreenModeLayouts != null ? cabinet.tabletScreenModeLayouts.Length : 0; }
    }

    public int SecondListCount
    {
        get { return cabinet != null && cabinet.instructionPages != null ? cabinet.instructionPages.Length : 0; }
    }

    public string FirstListLabel(int i)
    {
        string[] labels = cabinet != null ? cabinet.screenModeLabels : null;
        return labels != null && i < labels.Length && labels[i] != null ? labels[i] : "";
    }

    public string SecondListLabel(int i)
    {
        DovedArizez.Object page = cabinet != null && cabinet.instructionPages != null && i < cabinet.instructionPages.Length
                                      ? cabinet.instructionPages[i] : null;
        return page != null ? page.name : "";
    }

    GameObject MakeContainer(string containerName)
    {
        GameObject container = new GameObject(containerName);
        container.transform.localPosition = Vector3.zero;
        container.transform.localRotation = Quaternion.identity;
        currentPanel = container;
        return container;
    }

    // One row of a list: placed, scaled and given its handler, its label and,
    // when selected, its selected state. Returns the row's button (or null).
    UIControlBase MakeRow(GameObject container, int i, float y, float s, string method, string label, bool isSelected,
                          out GameObject row)
    {
        row = screenManager != null ? screenManager.CreateListRow() : null;
        if (row == null)
            return null;
        row.transform.parent = container.transform;
        row.transform.localPosition = new Vector3(0.0f, y + 4.0f, -i);
        row.transform.localScale = new Vector3(s, s, s);
        UIControlBase button = row.GetComponent(typeof(UIControlBase)) as UIControlBase;
        if (button != null)
        {
            button.methodToInvoke = method;
            button.Text = label;
            if (isSelected)
                button.SetState((int)UIControlBase.CONTROL_STATE.OVER);
        }
        MenuButtonHandler handler = row.GetComponent(typeof(MenuButtonHandler)) as MenuButtonHandler;
        if (handler != null)
            handler.rowIndex = i;
        return button;
    }

    static void Attach(GameObject child, GameObject parent, Vector3 localPosition)
    {
        if (child == null)
            return;
        child.transform.parent = parent.transform;
        child.transform.localPosition = localPosition;
        child.transform.localScale = Vector3.one;
    }

    void BuildFirstList()
    {
        if (cabinet == null)
            return;
        int n = FirstListCount;
        float s = RowScale(OrientationManager.Instance.IsLandscape(), GameCatalog.GetScreenClass(), n, true);
        float y = FirstRowY(s, n);
        GameObject container = MakeContainer(HallNames.MenuFirstListRoot);
        string[] icons = cabinet.screenModeIcons;
        for (int i = 0; i < n; ++i)
        {
            GameObject row;
            bool isSelected = i == cabinet.screenMode;
            UIControlBase button = MakeRow(container, i, y, s, "SelectFirstOption", FirstListLabel(i), isSelected, out row);
            if (row != null && screenManager != null && icons != null && i < icons.Length && !string.IsNullOrEmpty(icons[i]))
                Attach(screenManager.CreateListIcon(icons[i]), row, kIconOffset);
            if (button != null && isSelected)
                GameIds.ContextA = button.Text;
            y -= kRowPitch * s;
        }
        GameObject footer = screenManager != null ? screenManager.CreateListFooter() : null;
        if (footer != null)
        {
            Attach(footer, container, Vector3.zero);
            Transform bar = footer.transform.Find(HallNames.MenuFooterChild);
            if (bar != null)
                bar.position = kFooterBarPosition;
            UIControlBase button = footer.GetComponent(typeof(UIControlBase)) as UIControlBase;
            if (button != null)
                button.methodToInvoke = HallNames.MenuFooterMethod;
        }
        AnalyticsLogger.LogEvent(GameIds.MenuOptionsEvent);
    }

    void BuildSecondList()
    {
        if (cabinet == null)
            return;
        int n = SecondListCount;
        float s = RowScale(OrientationManager.Instance.IsLandscape(), GameCatalog.GetScreenClass(), n, false);
        float y = FirstRowY(s, n);
        GameObject container = MakeContainer(HallNames.MenuSecondListRoot);
        GameObject[] rows = new GameObject[n];
        UIControlBase[] buttons = new UIControlBase[n];
        for (int i = 0; i < n; ++i)
        {
            bool isSelected = i == cabinet.instructionIndex;
            buttons[i] = MakeRow(container, i, y, s, "SelectSecondOption", SecondListLabel(i), isSelected, out rows[i]);
            if (rows[i] != null && cabinet.thumbnailLibrary != null)
            {
                Transform thumbnail = cabinet.thumbnailLibrary.transform.Find(HallNames.MenuThumbnailPrefix + i);
                if (thumbnail != null)
                    Attach(Instantiate(thumbnail.gameObject) as GameObject, rows[i], kThumbnailOffset);
            }
            if (buttons[i] != null && isSelected)
                GameIds.ContextB = buttons[i].Text;
            y -= kRowPitch * s;
        }
        // The rows' previous and next bindings, live only on the selected
        // row; the first row's previous is the last row and the last row's
        // next the first.
        for (int i = 0; i < n; ++i)
        {
            UIInputBinding binding = rows[i] != null ? rows[i].GetComponent(typeof(UIInputBinding)) as UIInputBinding : null;
            if (binding == null)
                continue;
            int row = i;
            EmuGameBase owner = cabinet;
            Func<bool> isCurrent = () => owner != null && owner.instructionIndex == row;
            binding.Bindings = new ControlBinding[] {
                new ControlBinding(ControlBinding.kPrevious, buttons[(i + n - 1) % n], isCurrent),
                new ControlBinding(ControlBinding.kNext, buttons[(i + 1) % n], isCurrent),
            };
        }
        GameObject frame = screenManager != null ? screenManager.CreateOptionFrame() : null;
        Attach(frame, container, Vector3.zero);
        AnalyticsLogger.LogEvent(GameIds.MenuHelpEvent);
    }

    // Adds one item to the open panel's scroll list and selects the stored
    // first-list choice among its items.
    public void BuildScrollList(object unused)
    {
        if (currentPanel == null)
            return;
        Transform child = currentPanel.transform.Find(HallNames.MenuScrollList);
        UIScrollList list = child != null ? child.GetComponent(typeof(UIScrollList)) as UIScrollList : null;
        if (list == null)
            return;
        GameObject item = new GameObject("Item");
        item.AddComponent(typeof(UIListItem));
        list.AddItem(item);
        list.PositionItems();
        if (list.Count == 0)
        {
            selectedContent = null;
            return;
        }
        int stored = PlayerPrefs.GetInt(CabinetName + EmuGameBase.kScreenModeSuffix, 0);
        list.SetSelectedItem(Mathf.Clamp(stored, 0, list.Count - 1));
        if (list.SelectedItem == null)
        {
            Debug.LogError(CabinetName + ": the menu's list has no selected item");
            return;
        }
        selectedContent = list.SelectedItem;
    }

    void OnOrientationChanged(int orientation)
    {
        if (!IsOpen())
            return;
        MenuPanelMode reopen = mode;
        Close();
        Open(orientation, reopen);
    }
}
