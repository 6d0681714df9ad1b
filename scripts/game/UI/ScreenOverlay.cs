// The one full-screen colour layer of the hall: drawn over every other GUI
// layer in its colour, and not at all while the colour is transparent
// black (0, 0, 0, 0). SetColor and GetColor work without an overlay in the
// scene (the first does nothing, the second answers transparent black).
using DovedArizez;

public class ScreenOverlay : MonoBehaviour
{
    // Made at Start and never saved: an overlay in a level's data would
    // otherwise have its style read, and applied, on the loading thread.
    [System.NonSerialized] public GUIStyle style;
    public Texture2D texture;
    public Color color = new Color(0.0f, 0.0f, 0.0f, 0.0f);

    static ScreenOverlay instance;

    public static ScreenOverlay Instance
    {
        get { return instance; }
        set { instance = value; }
    }

    void Awake()
    {
        if (instance != null && instance != this)
        {
            Destroy(this);
            return;
        }
        instance = this;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        if (texture == null)
            Prepare(new Color(0.0f, 0.0f, 0.0f, 0.0f));
    }

    void Prepare(Color c)
    {
        color = c;
        texture = new Texture2D(1, 1);
        texture.SetPixel(0, 0, color);
        texture.Apply();
        style = new GUIStyle();
        style.normal.background = texture;
    }

    void OnGUI()
    {
        if (color == new Color(0.0f, 0.0f, 0.0f, 0.0f) || texture == null)
            return;
        GUI.depth = -1000;
        GUI.Box(new Rect(-10.0f, -10.0f, GameCatalog.ScreenWidth + 20.0f, GameCatalog.ScreenHeight + 20.0f),
                GUIContent.none, style);
    }

    public static void SetColor(float r, float g, float b, float a)
    {
        if (instance == null)
            return;
        Color c = new Color(r, g, b, a);
        if (instance.texture == null)
        {
            instance.Prepare(c);
            return;
        }
        instance.color = c;
        instance.texture.SetPixel(0, 0, c);
        instance.texture.Apply();
    }

    public static Color GetColor()
    {
        return instance != null ? instance.color : new Color(0.0f, 0.0f, 0.0f, 0.0f);
    }
}
