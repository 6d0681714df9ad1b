// Frames the cabinet level's orthographic main camera on the screen, places
// and scales the screen for the device's shape and orientation, and builds
// the control layout of the chosen screen mode.
using DovedArizez;

public class CabinetScreenCamera : MonoBehaviour
{
    const string kWideLandscapeLayout = "WideLandscape";
    const string kLandscapeLayout = "Landscape";
    const string kPortraitLayout = "Portrait";
    static readonly string[] kAltFramedCabinets = { "CabinetScreenAltA", "CabinetScreenAltB" };

    public ControlLayoutSet layoutSet;
    public EmuGameBase cabinet;
    public Vector3 cameraPosition = new Vector3(0.0f, 0.0f, 0.0f);
    public Vector3 widePortraitPosition = new Vector3(0.0f, 93.8666f, 0.0f);
    public Vector3 widePortraitAltPosition = new Vector3(0.0f, 0.0f, 0.0f);

    void Start() { SetUpScreen(); }
    void OnEnable() { OrientationManager.OrientationChanged += OnOrientationChanged; }
    void OnDisable() { OrientationManager.OrientationChanged -= OnOrientationChanged; }

    public void SetUpScreen()
    {
        cabinet = GetComponent(typeof(EmuGameBase)) as EmuGameBase;
        CreateLayoutSet();
        SetupCamera();
        OrientationManager.Instance.RefreshOrientation();
        int orientation = OrientationManager.Instance.currentOrientation;
        if (layoutSet)
            PlaceScreen(orientation == 3 || orientation == 4 ? layoutSet.landscape : layoutSet.portrait);
        if (cabinet)
        {
            cabinet.LoadScreenMode();
            ApplyScreenMode();
        }
        OrientationManager.Instance.SetAutorotationMode(0);
        LogScreenPlace();
    }

    public void CreateLayoutSet()
    {
        int screenClass = GameCatalog.GetScreenClass();
        Debug.Log("Cabinet screen: device generation " + GameCatalog.deviceGeneration + ", screen class " + screenClass);
        GameObject prefab = null;
        if (cabinet)
            prefab = screenClass == 1 ? cabinet.tabletLayoutPrefab : cabinet.phoneLayoutPrefab;
        if (!prefab)
            return;
        GameObject copy = Object.Instantiate(prefab, Vector3.zero, Quaternion.identity) as GameObject;
        if (copy)
            layoutSet = copy.GetComponent(typeof(ControlLayoutSet)) as ControlLayoutSet;
    }

    public void SetupCamera()
    {
        Camera camera = Camera.main;
        if (!camera)
        {
            Debug.LogError("Cabinet screen: no main camera");
            return;
        }
        camera.orthographic = true;
        camera.nearClipPlane = -1000.0f;
        camera.farClipPlane = 1000.0f;
        FrameCamera(GameCatalog.IsLandscape(OrientationManager.Instance.currentOrientation));
        camera.orthographicSize = 512.0f;
        camera.transform.localPosition = new Vector3(1000.0f, 0.0f, 0.0f);
    }

    public void FrameCamera(bool landscape) { FrameCamera(GameCatalog.GetScreenClass(), landscape); }

    // The framing for a screen class (0 for 3:2, 1 for 4:3, 2 for 16:9).
    public void FrameCamera(int screenClass, bool landscape)
    {
        Camera camera = Camera.main;
        if (!camera)
            return;
        if (screenClass == 2 && !landscape)
        {
            camera.orthographicSize = 605.8666f;
            camera.transform.localPosition =
                System.Array.IndexOf(kAltFramedCabinets, gameObject.name) >= 0 ? widePortraitAltPosition : widePortraitPosition;
        }
        else
        {
            camera.orthographicSize = 512.0f;
            camera.transform.localPosition = cameraPosition;
        }
    }

    public void PlaceScreen(ControlLayoutSet.Placement record)
    {
        if (record == null)
            return;
        transform.position = new Vector3(0.0f, record.verticalPosition, ScreenDepths.cabinetScreenDepth);
        transform.localScale = new Vector3(record.horizontalScale, 1.0f, record.depthScale);
    }

    public void ApplyScreenMode()
    {
        if (!cabinet)
            return;
        int orientation = OrientationManager.Instance.currentOrientation;
        int screenClass = GameCatalog.GetScreenClass();
        GameObject[] layouts = screenClass == 1 || screenClass > 2 ? cabinet.tabletScreenModeLayouts : cabinet.phoneScreenModeLayouts;
        Transform child = null;
        if (layouts != null && layouts.Length > 0)
        {
            int mode = Mathf.Clamp(cabinet.screenMode, 0, layouts.Length - 1);
            GameObject layout = layouts[mode];
            if (layout)
            {
                if (GameCatalog.IsLandscape(orientation))
                {
                    if (screenClass == 2)
                        child = layout.transform.Find(kWideLandscapeLayout);
                    if (!child)
                        child = layout.transform.Find(kLandscapeLayout);
                }
                else
                {
                    child = layout.transform.Find(kPortraitLayout);
                }
            }
        }
        if (!child)
        {
            Debug.LogError(cabinet.gameId + ": no layout for screen mode " + cabinet.screenMode + " in orientation " +
                           OrientationName(orientation));
            return;
        }
        GameObject newLayout = Object.Instantiate(child.gameObject, new Vector3(0.0f, 0.0f, ScreenDepths.cabinetControlsDepth),
                                                  Quaternion.identity) as GameObject;
        cabinet.UseAlternateLayout = newLayout.GetComponentInChildren(typeof(LeverControl)) ||
                                     newLayout.GetComponentInChildren(typeof(SteeringWheelControl));
        UiScreenManager screens = UiScreenManager.Instance;
        if (screens != null)
            screens.AttachCabinetControls(newLayout, cabinet.UseAlternateLayout);
        cabinet.SetControlsRoot(newLayout);
    }

    public void OnOrientationChanged(int orientation)
    {
        if (!layoutSet)
            return;
        bool landscape = GameCatalog.IsLandscape(orientation);
        PlaceScreen(landscape ? layoutSet.landscape : layoutSet.portrait);
        FrameCamera(landscape);
        ApplyScreenMode();
        LogScreenPlace();
    }

    static string OrientationName(int orientation)
    {
        switch (orientation)
        {
            case 1: return "Portrait";
            case 2: return "PortraitUpsideDown";
            case 3: return "LandscapeLeft";
            case 4: return "LandscapeRight";
            default: return "Unknown";
        }
    }

    // Logs the screen's rectangle in screenshot pixels (origin top left).
    void LogScreenPlace()
    {
        Camera camera = Camera.main;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (!camera || !r || !cabinet)
            return;
        Bounds b = r.bounds;
        Vector3 low = camera.WorldToScreenPoint(b.min);
        Vector3 high = camera.WorldToScreenPoint(b.max);
        float height = camera.pixelHeight;
        Debug.Log(cabinet.gameId + ": screen at " + Mathf.Min(low.x, high.x) + " " + (height - Mathf.Max(low.y, high.y)) + " " +
                  Mathf.Max(low.x, high.x) + " " + (height - Mathf.Min(low.y, high.y)));
    }
}
