// The one place where the game learns and controls the screen orientation.
// It keeps the orientation the game last accepted, announces every accepted
// orientation to the listeners of OrientationChanged, decides which
// orientations the device may turn to (AutorotationMode) and answers the
// screen's size for the accepted orientation. One manager exists per
// application, on a game object of its own that survives level loads; a
// second one removes its own object when it wakes.
//
// Orientations are the engine's: 1 portrait, 2 portrait upside down,
// 3 landscape left, 4 landscape right; 0 and 5 and above are neither
// portrait nor landscape.
using System;
using DovedArizez;

public enum AutorotationMode
{
    All = 0,
    Locked = 1,
    LandscapeOnly = 2,
    PortraitOnly = 3,
}

public class OrientationManager : MonoBehaviour
{
    const string kObjectName = "OrientationManager";
    // Until a screen reports one of the four orientations the game lays
    // itself out in landscape, the cabinets' layout.
    const int kDefaultOrientation = 3;

    static OrientationManager instance;
    static int storedOrientation = kDefaultOrientation;

    public static event Action<int> OrientationChanged;

    int orientation;

    public static OrientationManager Instance
    {
        get
        {
            if (instance == null)
            {
                GameObject holder = new GameObject(kObjectName);
                instance = holder.AddComponent(typeof(OrientationManager)) as OrientationManager;
            }
            return instance;
        }
    }

    // The last accepted orientation, the same for every reader.
    public int currentOrientation { get { return storedOrientation; } }

    // The copy on this component, written by SetOrientation.
    public int Orientation
    {
        get { return orientation; }
        set { orientation = value; }
    }

    public bool IsLandscape() { return storedOrientation == 3 || storedOrientation == 4; }

    void Awake()
    {
        if (instance != null && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        // The screen's orientation is taken without an announcement; a screen
        // that cannot name one (no screen yet) leaves the default.
        int screen = Screen.orientation;
        if (screen >= 1 && screen <= 4)
            storedOrientation = screen;
        SetAutorotationMode(0);
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Update() { CheckOrientation(); }

    // Accepts o and announces it, also when it is the stored one.
    public void SetOrientation(int o)
    {
        storedOrientation = o;
        OrientationManager holder = instance != null ? instance : this;
        holder.orientation = o;
        Action<int> handler = OrientationChanged;
        if (handler != null)
            handler(storedOrientation);
    }

    // Announces the stored orientation again.
    public void RefreshOrientation() { SetOrientation(storedOrientation); }

    // Re-applies the stored orientation after a cabinet unlocks rotation,
    // exactly as RefreshOrientation.
    public void ApplyAutorotation() { SetOrientation(storedOrientation); }

    // Accepts the device's orientation when it differs from the stored one
    // and the autorotation flags allow it; only on the device.
    public void CheckOrientation()
    {
        int screen = Screen.orientation;
        if (screen == storedOrientation || !DevicePlatform.IsDevice)
            return;
        bool allowed = false;
        switch (screen)
        {
            case 1: allowed = Screen.autorotateToPortrait; break;
            case 2: allowed = Screen.autorotateToPortraitUpsideDown; break;
            case 3: allowed = Screen.autorotateToLandscapeLeft; break;
            case 4: allowed = Screen.autorotateToLandscapeRight; break;
        }
        if (allowed)
            SetOrientation(Screen.orientation);
    }

    public void SetAutorotationMode(AutorotationMode mode) { SetAutorotationMode((int)mode); }

    // On the device: the portrait pair, then the landscape pair, on the
    // screen and the on-screen keyboard, and a check of the orientation
    // right after (a mode outside 0 to 3 changes no flag but still checks).
    // Elsewhere the four screen flags are cleared and nothing is checked.
    // The stored orientation is not changed here.
    public void SetAutorotationMode(int mode)
    {
        if (!DevicePlatform.IsDevice)
        {
            Screen.autorotateToPortrait = false;
            Screen.autorotateToPortraitUpsideDown = false;
            Screen.autorotateToLandscapeLeft = false;
            Screen.autorotateToLandscapeRight = false;
            return;
        }
        switch (mode)
        {
            case (int)AutorotationMode.All: SetPortrait(true); SetLandscape(true); break;
            case (int)AutorotationMode.Locked: SetPortrait(false); SetLandscape(false); break;
            case (int)AutorotationMode.LandscapeOnly: SetPortrait(false); SetLandscape(true); break;
            case (int)AutorotationMode.PortraitOnly: SetPortrait(true); SetLandscape(false); break;
        }
        Invoke("CheckOrientation", 0.0f);
    }

    static void SetPortrait(bool allowed)
    {
        Screen.autorotateToPortrait = allowed;
        Screen.autorotateToPortraitUpsideDown = allowed;
        TouchScreenKeyboard.autorotateToPortrait = allowed;
        TouchScreenKeyboard.autorotateToPortraitUpsideDown = allowed;
    }

    static void SetLandscape(bool allowed)
    {
        Screen.autorotateToLandscapeLeft = allowed;
        Screen.autorotateToLandscapeRight = allowed;
        TouchScreenKeyboard.autorotateToLandscapeRight = allowed;
        TouchScreenKeyboard.autorotateToLandscapeLeft = allowed;
    }

    // The screen's size for the stored orientation: the engine's width and
    // height swapped in landscape, 0 when the orientation is neither.
    public float GetScreenWidth()
    {
        switch (storedOrientation)
        {
            case 1: case 2: return Screen.width;
            case 3: case 4: return Screen.height;
            default: return 0.0f;
        }
    }

    public float GetScreenHeight()
    {
        switch (storedOrientation)
        {
            case 1: case 2: return Screen.height;
            case 3: case 4: return Screen.width;
            default: return 0.0f;
        }
    }
}
