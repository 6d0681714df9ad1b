// The handlers that the game's menu buttons invoke by name: each button's
// methodToInvoke names one parameterless operation of the MenuButtonHandler
// on the button's own object. Every handler looks its collaborators up at
// the moment of the call (the hall controller's instance, the navigator on
// the main camera) and does nothing when one is absent.
//
// This holds the primitive actions that reach the hall; the menus add the
// panel, game-service and logging handlers beside them.
using DovedArizez;

public class MenuButtonHandler : MonoBehaviour
{
    const string kStopKey = "stop";

    // The menu panel this button drives (found at start-up).
    public MenuPanel panel;
    // The option-list row of the button, written by the list builders.
    public int rowIndex;

    void Start()
    {
        if (panel == null)
            panel = FindObjectOfType(typeof(MenuPanel)) as MenuPanel;
    }

    static HallNavigator Navigator()
    {
        Camera main = Camera.main;
        return main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
    }

    static ArcadeSceneController Hall() { return ArcadeSceneController.Instance; }

    // Queries ------------------------------------------------------------------

    public static bool IsStopPopupShown() { return Navigator() != null && HallNavigator.IsPopupShown; }

    public static string GetCurrentStopName()
    {
        HallNavigator navigator = Navigator();
        GameObject stop = navigator != null ? navigator.CurrentStop : null;
        return stop != null ? stop.name : "";
    }

    // Primitive actions ----------------------------------------------------------

    public void SetPanel(MenuPanel p) { panel = p; }

    public void EnterHall()
    {
        if (Hall() != null)
            Hall().EnterHallFromMenu();
    }

    void GoTo(ArcadeSceneController.StateEnum state)
    {
        if (Hall() != null)
            Hall().SetState(state);
    }

    public void GoToMainMenu() { GoTo(ArcadeSceneController.StateEnum.MainMenu); }
    public void GoToNews() { GoTo(ArcadeSceneController.StateEnum.News); }
    public void GoToScreenSix() { GoTo(ArcadeSceneController.StateEnum.ScreenSix); }
    public void GoToHall() { GoTo(ArcadeSceneController.StateEnum.Hall); }
    public void GoToScreenNine() { GoTo(ArcadeSceneController.StateEnum.ScreenNine); }
    public void GoToScreenTen() { GoTo(ArcadeSceneController.StateEnum.ScreenTen); }

    public void ToggleHallViewMode()
    {
        if (Hall() != null)
            Hall().ToggleViewMode();
    }

    public void NextHallStop()
    {
        if (Hall() != null)
            Hall().NextStop(0.0f, 0.0f);
    }

    public void PreviousHallStop()
    {
        if (Hall() != null)
            Hall().PreviousStop(0.0f, 0.0f);
    }

    public void OrbitLeft()
    {
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.RotateViewPlus();
    }

    public void OrbitRight()
    {
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.RotateViewMinus();
    }

    public void PlayStopCabinet()
    {
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.PlayCurrentCabinet();
    }

    public void UseStopObject()
    {
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.InvokeHallObjectAction();
    }

    // The pop-up's select button: logged by the view mode, then the stop is
    // chosen unless a chosen stop's pop-up already shows.
    public void SelectStop()
    {
        ArcadeSceneController hall = Hall();
        if (hall != null && hall.viewMode == HallViewMode.Guided)
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuSelectStopGuided, kStopKey, GetCurrentStopName());
        else if (hall != null && hall.viewMode == HallViewMode.FreeWalk)
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuSelectStopFreeWalk, kStopKey, GetCurrentStopName());
        HallNavigator navigator = Navigator();
        if (navigator != null && !navigator.travelling)
            navigator.SelectCurrentStop();
    }

    public void SkipIntroSlide()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.IntroAdvance);
        IntroSlideshow intro = FindObjectOfType(typeof(IntroSlideshow)) as IntroSlideshow;
        if (intro != null)
            intro.ShowNextSlide();
    }
}
