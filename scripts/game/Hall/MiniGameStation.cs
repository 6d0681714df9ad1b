// The base of the hall's mini-game controllers: the station's part of a
// game's life seen from the hall. Entering hides two parts of the hall
// screen and offers the idle button after 3 s; a game's start withdraws
// the idle and game-over buttons; its end offers the game-over button 0.1 s
// later. The two offers are delayed calls by name, each cancelled by the
// matching hide.
using DovedArizez;

public class MiniGameStation : HallObjectBase
{
    const float kIdleButtonDelay = 3.0f;
    const float kGameOverButtonDelay = 0.1f;

    // Set and cleared by the games around their timed analytics event.
    public bool isTimedEventRunning;
    public bool isPaused;
    public bool isGameStarted;
    public bool isGameOverButtonShown;

    public bool IsPaused { get { return isPaused; } set { isPaused = value; } }
    public bool IsGameStarted { get { return isGameStarted; } set { isGameStarted = value; } }
    public bool IsGameOverButtonShown { get { return isGameOverButtonShown; } set { isGameOverButtonShown = value; } }

    // The hall always holds a controller; without one the hall-screen steps
    // are skipped.
    public override void OnHallObjectExit()
    {
        isEntered = false;
        HideIdleButton();
        HideGameOverButton();
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null)
        {
            hall.SetStationChildVisible(false);
            hall.SetStationChildVisibleB(false);
        }
    }

    public override void OnHallObjectEnter()
    {
        isEntered = true;
        isGameStarted = false;
        Invoke("ShowIdleButton", kIdleButtonDelay);
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null)
        {
            hall.SetStationChildVisible(true);
            hall.SetStationChildVisibleB(true);
        }
    }

    public virtual void RefreshStationButtons(bool hideAll)
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null)
            return;
        hall.SetNavigatorPartVisible(hideAll || isGameStarted);
        hall.SetNavigatorPartVisibleB(hideAll || !isGameOverButtonShown);
    }

    public virtual void Pause() { isPaused = true; }

    public virtual void Resume() { isPaused = false; }

    public virtual void OnStationHook() {}

    public virtual void OnGameEnded() { Invoke("ShowGameOverButton", kGameOverButtonDelay); }

    public virtual void StartGame()
    {
        isGameStarted = true;
        HideIdleButton();
        HideGameOverButton();
    }

    public void ShowIdleButton()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (!isGameStarted && hall != null)
            hall.SetNavigatorPartVisible(false);
    }

    public void HideIdleButton()
    {
        CancelInvoke("ShowIdleButton");
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null)
            hall.SetNavigatorPartVisible(true);
    }

    public void ShowGameOverButton()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null)
            return;
        isGameOverButtonShown = true;
        hall.SetNavigatorPartVisibleB(false);
    }

    public void HideGameOverButton()
    {
        CancelInvoke("ShowGameOverButton");
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null)
            return;
        isGameOverButtonShown = false;
        hall.SetNavigatorPartVisibleB(true);
    }
}
