// Stand-in for the hall's scene controller until the hall is built: the
// view mode the hall is in (read by the game catalogue), the hall's state
// as the intro and the menus set it, the stop the camera stands at, and the
// event raised on each arrival at a stop.
using System;
using DovedArizez;

public enum HallViewMode
{
    Idle = 0,
    Guided = 1,
    FreeWalk = 2,
}

public enum HallState
{
    Intro = 0,
    Title = 1,
}

public class ArcadeSceneController : MonoBehaviour
{
    // The stop of the media wall (movies, the jukebox, the news).
    public const string MediaStop = "Media";

    static ArcadeSceneController instance;

    public HallViewMode viewMode;
    public HallState state;
    public string currentStop = "";

    // Raised on each arrival at a hall stop.
    public static event Action HallEvent;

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

    public void SetState(HallState newState)
    {
        state = newState;
        Debug.Log("ArcadeSceneController.SetState " + newState);
    }

    // Whether the camera stands at the stop of this name.
    public bool IsStopNamed(string stopName) { return currentStop == stopName; }

    // The camera arrives at a stop.
    public void ArriveAt(string stopName)
    {
        currentStop = stopName ?? "";
        Action handlers = HallEvent;
        if (handlers != null)
            handlers();
    }
}
