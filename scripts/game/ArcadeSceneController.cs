// Stand-in for the hall's scene controller until the hall is built: the
// view mode the hall is in, read by the game catalogue.
using DovedArizez;

public enum HallViewMode
{
    Idle = 0,
    Guided = 1,
    FreeWalk = 2,
}

public class ArcadeSceneController : MonoBehaviour
{
    static ArcadeSceneController instance;

    public HallViewMode viewMode;

    public static ArcadeSceneController Instance { get { return instance; } }

    void Awake()
    {
        if (instance == null)
            instance = this;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }
}
