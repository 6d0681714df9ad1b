// The handlers that the game's menu buttons invoke by name: each button's
// methodToInvoke names one parameterless operation of the MenuButtonHandler
// on the button's own object. Every handler looks its collaborators up at
// the moment of the call (the hall controller's instance, the navigator on
// the main camera, the cabinet by a scene search) and does nothing when one
// is absent. Most handlers are a primitive action or a logging wrapper that
// reports one analytics event and then calls a primitive.
using System;
using DovedArizez;

public class MenuButtonHandler : MonoBehaviour
{
    const string kStopKey = "stop";
    const string kViewModeKey = "view_mode";
    const string kFirstOptionKey = "first_option";
    const string kSecondOptionKey = "second_option";
    const string kStateKey = "state";
    const string kLeaderboardSuffix = "_leaderboard";
    const string kFixedLeaderboard = "arcade_points";
    const int kTimeScopeAllTime = 1;
    const string kLogOutTitle = "Log out";
    const string kLogOutMessage = "Log out of the social network?";
    const string kLogOutCancel = "Cancel";
    const string kOfflineTitle = "No connection";
    const string kOfflineMessage = "The news needs an internet connection.";
    const string kOfflineButton = "OK";
    const string kSelectSecondOption = "SelectSecondOption";
    const string kDebugLine = "MenuButtonHandler: debug button";

    // The log-out alert's second button runs this; made on first use.
    static Action logOutCallback;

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

    // The game-service views until the game-service listener takes them: the
    // news feed's resume offer is kept away from the return from the view,
    // and the request is written to the log.
    static class GameServiceViews
    {
        public static void ShowAchievements()
        {
            NewsFeedStore.SuppressNextResumePopup();
            Debug.Log("MenuButtonHandler: achievements view");
        }

        public static void ShowLeaderboards(int timeScope)
        {
            NewsFeedStore.SuppressNextResumePopup();
            Debug.Log("MenuButtonHandler: leaderboards view, time scope " + timeScope);
        }

        public static void ShowLeaderboard(int timeScope, string identifier)
        {
            NewsFeedStore.SuppressNextResumePopup();
            Debug.Log("MenuButtonHandler: leaderboard view " + identifier + ", time scope " + timeScope);
        }
    }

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

    // The panel and the cabinet ---------------------------------------------------

    static EmuGameBase Cabinet() { return FindObjectOfType(typeof(EmuGameBase)) as EmuGameBase; }

    static int CurrentOrientation() { return OrientationManager.Instance.Orientation; }

    void OpenPanel(MenuPanelMode mode)
    {
        if (panel != null)
            panel.Open(CurrentOrientation(), mode);
    }

    UIControlBase OwnControl() { return GetComponent(typeof(UIControlBase)) as UIControlBase; }

    // Tells the panel's object which second-list entry to take; a panel kind
    // without the choice simply has no receiver.
    protected void RelaySecondOption(int index)
    {
        if (panel != null)
            panel.gameObject.SendMessage(kSelectSecondOption, index, SendMessageOptions.DontRequireReceiver);
    }

    public void InsertCoin()
    {
        if (panel != null)
            panel.InsertCoin();
    }

    public void OpenFirstList() { OpenPanel(MenuPanelMode.FirstList); }
    public void OpenSecondList() { OpenPanel(MenuPanelMode.SecondList); }
    public void OpenInfoScreen() { OpenPanel(MenuPanelMode.Info); }

    public void ReopenMainPanel()
    {
        if (panel == null)
            return;
        panel.Close();
        panel.Open(CurrentOrientation(), MenuPanelMode.Main);
    }

    // Leaves the cabinet: its cover screen goes up, the panel closes and the
    // hall's level loads at the next frame.
    public void ExitToHall()
    {
        UiScreenManager screens = UiScreenManager.Instance;
        if (screens != null)
            screens.CreateCabinetScreen();
        if (panel != null)
            panel.Close();
        Application.LoadLevel(HallNames.HallLevel);
    }

    public void NextFirstOption()
    {
        EmuGameBase cabinet = Cabinet();
        if (cabinet == null)
            return;
        int count = cabinet.tabletScreenModeLayouts != null ? cabinet.tabletScreenModeLayouts.Length : 0;
        if (count > 0)
            cabinet.SetScreenMode((cabinet.screenMode + 1) % count);
    }

    public void SelectFirstOption()
    {
        EmuGameBase cabinet = Cabinet();
        if (cabinet != null)
            cabinet.SetScreenMode(rowIndex);
        UIControlBase button = OwnControl();
        if (button == null)
            return;
        GameIds.ContextA = button.Text;
        AnalyticsLogger.LogEvent(GameIds.MenuFirstOptionEvent, kFirstOptionKey, GameIds.ContextA);
    }

    public void SelectSecondOption()
    {
        UIControlBase button = OwnControl();
        if (button != null)
        {
            GameIds.ContextB = button.Text;
            AnalyticsLogger.LogEvent(GameIds.MenuSecondOptionEvent, kSecondOptionKey, GameIds.ContextB);
        }
        EmuGameBase cabinet = Cabinet();
        if (cabinet != null)
            cabinet.instructionIndex = rowIndex;
    }

    public void ConfirmFirstOption()
    {
        AnalyticsLogger.LogEvent(GameIds.MenuFirstOptionConfirmEvent, kFirstOptionKey, GameIds.ContextA);
        ReopenMainPanel();
    }

    // The chosen page is read; the coin goes in and the game goes on.
    public void ConfirmSecondOption()
    {
        AnalyticsLogger.LogEvent(GameIds.MenuSecondOptionConfirmEvent, kSecondOptionKey, GameIds.ContextB);
        EmuGameBase cabinet = Cabinet();
        if (cabinet != null)
        {
            cabinet.AddCoin();
            cabinet.ResumeGame();
        }
        if (panel != null)
            panel.Close();
    }

    // Resume without a coin; the pause menu's timed event stays open here,
    // unlike the cabinet's own pause toggles.
    public void ResumeFromPauseA()
    {
        AnalyticsLogger.LogEvent(GameIds.PauseButtonCloseEvent);
        ResumeCabinet();
    }

    public void ResumeFromPauseB()
    {
        AnalyticsLogger.LogEvent(GameIds.PauseToggleCloseEvent);
        ResumeCabinet();
    }

    static void ResumeCabinet()
    {
        EmuGameBase cabinet = Cabinet();
        if (cabinet != null)
            cabinet.ResumeGame();
    }

    // Game-service views ------------------------------------------------------------

    public void ShowAchievements() { GameServiceViews.ShowAchievements(); }
    public void ShowAchievementsAlt() { GameServiceViews.ShowAchievements(); }
    public void ShowLeaderboards() { GameServiceViews.ShowLeaderboards(kTimeScopeAllTime); }

    public void ShowCabinetLeaderboard()
    {
        string cabinetName = panel != null ? panel.CabinetName : "";
        GameServiceViews.ShowLeaderboard(kTimeScopeAllTime, cabinetName + kLeaderboardSuffix);
    }

    public void ShowFixedLeaderboard() { GameServiceViews.ShowLeaderboard(kTimeScopeAllTime, kFixedLeaderboard); }

    public void ShowStopLeaderboard()
    {
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.ShowCurrentLeaderboard();
    }

    // The picker of the device's music player (the plug-in drives that player
    // only), then repeat of everything picked and no shuffle.
    public void OpenMusicPicker()
    {
        MusicPlayer.ShowPicker();
        MusicPlayer.SetRepeat(true);
        MusicPlayer.SetShuffle(false);
    }

    // Stop information and pop-ups --------------------------------------------------

    public void OpenStopInfo()
    {
        HallNavigator navigator = Navigator();
        HallObjectBase hallObject = navigator != null ? navigator.CurrentHallObject : null;
        if (hallObject == null || hallObject.infoPrefab == null)
            return;
        navigator.SetPopupActive(false);
        if (Hall() != null)
            Hall().SetScreenActive(false);
        GameObject info = Instantiate(hallObject.infoPrefab) as GameObject;
        info.name = hallObject.gameId;
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.StopInfoOpened, kStopKey, hallObject.gameId);
    }

    public void CloseStopInfo()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.StopInfoClosed, kStopKey, gameObject.name);
        Transform parent = transform.parent;
        if (parent != null)
            Destroy(parent.gameObject);
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.SetPopupActive(true);
        if (Hall() != null)
            Hall().SetScreenActive(true);
    }

    // The unlock pop-up's item is shown in the hall's item viewer by the
    // pop-up's builder on this button's parent.
    public void ShowUnlockItem()
    {
        Transform parent = transform.parent;
        if (parent != null)
            parent.gameObject.SendMessage("ShowInViewer", SendMessageOptions.DontRequireReceiver);
    }

    // Log-out and the rest ---------------------------------------------------------

    public void ConfirmLogOut()
    {
        NewsFeedStore.SuppressNextResumePopup();
        if (logOutCallback == null)
            logOutCallback = OnLogOutConfirmed;
        NativeAlerts.ShowTwoButtons(kLogOutTitle, kLogOutMessage, kLogOutCancel, null, kLogOutTitle, logOutCallback);
    }

    public static void OnLogOutConfirmed()
    {
        QuillhoundBinding.FBLogOut();
        if (Hall() != null)
            Hall().SetScreenChildVisible(true, null);
    }

    public void LogDebugMessage() { Debug.Log(kDebugLine); }

    public void GoBackAndLog()
    {
        ArcadeSceneController hall = Hall();
        if (hall == null)
            return;
        hall.GoBack();
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuGoBack, kStateKey, hall.state.ToString());
    }

    // Logging wrappers of the cabinet menu ---------------------------------------------

    public void LogOpenSecondList() { AnalyticsLogger.LogEvent(GameIds.MenuResumeEvent); OpenSecondList(); }
    public void LogOpenFirstList() { AnalyticsLogger.LogEvent(GameIds.MenuRestartEvent); OpenFirstList(); }
    public void LogCabinetLeaderboard() { AnalyticsLogger.LogEvent(GameIds.MenuInstructionsEvent); ShowCabinetLeaderboard(); }
    public void LogAchievements() { AnalyticsLogger.LogEvent(GameIds.MenuScreenModeEvent); ShowAchievementsAlt(); }
    public void LogOpenInfoScreen() { AnalyticsLogger.LogEvent(GameIds.MenuControlsEvent); OpenInfoScreen(); }

    public void LogOpenCabinetInfo()
    {
        AnalyticsLogger.LogEvent(GameIds.MenuSoundEvent);
        if (panel == null)
            return;
        panel.Close();
        panel.Open(CurrentOrientation(), MenuPanelMode.CabinetInfo);
    }

    public void LogOpenExtraScreen() { AnalyticsLogger.LogEvent(GameIds.MenuRateEvent); OpenPanel(MenuPanelMode.Extra); }
    public void LogExitToHall() { AnalyticsLogger.LogEvent(GameIds.MenuLeaderboardEvent); ExitToHall(); }

    public void LogExitToHallDeferredA()
    {
        AnalyticsLogger.LogEvent(GameIds.MenuInsertCoinEvent);
        DeferredCall.NextFrame(ExitToHall);
    }

    public void LogExitToHallDeferredB()
    {
        AnalyticsLogger.LogEvent(GameIds.MenuHighScoresEvent);
        DeferredCall.NextFrame(ExitToHall);
    }

    public void LogReopenMainA() { AnalyticsLogger.LogEvent(GameIds.MenuAchievementsEvent); ReopenMainPanel(); }
    public void LogReopenMainB() { AnalyticsLogger.LogEvent(GameIds.MenuQuitEvent); ReopenMainPanel(); }
    public void LogReopenMainC() { AnalyticsLogger.LogEvent(GameIds.MenuCloseEvent); ReopenMainPanel(); }

    public void ReportLastGameAndReopen()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.StopInfoClosed, kStopKey, GameIds.GamePrefix);
        ReopenMainPanel();
    }

    public void LogFixedLeaderboard() { AnalyticsLogger.LogEvent(GameIds.MenuShareEvent); ShowFixedLeaderboard(); }

    // Logging wrappers of the hall's menus ------------------------------------------------

    public void LogEnterHallWithViewMode()
    {
        ArcadeSceneController hall = Hall();
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuEnterHall, kViewModeKey, hall != null ? hall.ViewModeText() : "");
        GoToHall();
    }

    public void LogNews() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuNews); GoToNews(); }
    public void LogLeaderboards() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuLeaderboards); ShowLeaderboards(); }
    public void LogMusicPicker() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuMusicPicker); OpenMusicPicker(); }
    public void LogScreenSix() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuScreenSix); GoToScreenSix(); }
    public void LogAchievementsFromMenu() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuAchievements); ShowAchievementsAlt(); }
    public void LogScreenNineA() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuScreenNine); GoToScreenNine(); }
    public void LogScreenNineB() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuScreenNine); GoToScreenNine(); }

    // The stop named on this button's control.
    public void GoToNamedStop()
    {
        UIControlBase control = OwnControl();
        string stopName = control != null ? control.data : "";
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuGoToStop, kStopKey, stopName);
        if (Hall() != null)
            Hall().GoToStop(stopName);
        GoToHall();
    }

    public void LogMainMenuA() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuMainButtonA); GoToMainMenu(); }
    public void LogMainMenuB() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuMainButtonC); GoToMainMenu(); }
    public void LogMainMenuC() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuScreenTenButton); GoToMainMenu(); }
    public void LogScreenTen() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuMainButtonB); GoToScreenTen(); }

    // One of three events, by the pop-up or else the view mode (none in Idle).
    static void LogByView(AnalyticsEvent popupEvent, AnalyticsEvent guided, AnalyticsEvent freeWalk, bool withStop)
    {
        if (IsStopPopupShown())
        {
            if (withStop)
                AnalyticsLogger.LogGameEvent(popupEvent, kStopKey, GetCurrentStopName());
            else
                AnalyticsLogger.LogGameEvent(popupEvent);
            return;
        }
        ArcadeSceneController hall = Hall();
        if (hall != null && hall.viewMode == HallViewMode.Guided)
            AnalyticsLogger.LogGameEvent(guided);
        else if (hall != null && hall.viewMode == HallViewMode.FreeWalk)
            AnalyticsLogger.LogGameEvent(freeWalk);
    }

    public void LogMainMenuFromHall()
    {
        LogByView(AnalyticsEvent.MenuMainFromIdle, AnalyticsEvent.MenuMainFromGuided, AnalyticsEvent.MenuMainFromFreeWalk, false);
        GoToMainMenu();
    }

    public void LogFixedLeaderboardFromHall()
    {
        LogByView(AnalyticsEvent.MenuLeaderboardFromIdle, AnalyticsEvent.MenuLeaderboardFromGuided,
                  AnalyticsEvent.MenuLeaderboardFromFreeWalk, true);
        ShowFixedLeaderboard();
    }

    // Logged by the view mode the toggle reached.
    public void ToggleViewModeAndLog()
    {
        ToggleHallViewMode();
        ArcadeSceneController hall = Hall();
        if (IsStopPopupShown())
        {
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuViewToIdle, kViewModeKey,
                                         hall != null ? hall.viewMode.ToString() : "");
            return;
        }
        if (hall != null && hall.viewMode == HallViewMode.Guided)
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuViewToFreeWalk);
        else if (hall != null && hall.viewMode == HallViewMode.FreeWalk)
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuViewToGuided);
    }

    public void PreviousStopAndLog()
    {
        PreviousHallStop();
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuPreviousStop, kStopKey, GetCurrentStopName());
    }

    public void NextStopAndLog()
    {
        NextHallStop();
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuNextStop, kStopKey, GetCurrentStopName());
    }

    public void PreviousStopInSession()
    {
        PreviousHallStop();
        GameCatalog.SessionFlag = true;
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuPreviousStopWithSession, kStopKey, GetCurrentStopName());
    }

    public void NextStopInSession()
    {
        NextHallStop();
        GameCatalog.SessionFlag = true;
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuNextStopWithSession, kStopKey, GetCurrentStopName());
    }

    public void LogPlayStopCabinet()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuPlayStop, kStopKey, GetCurrentStopName());
        PlayStopCabinet();
    }

    public void PlayStopCabinetInSession()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuPlayStopWithSession, kStopKey, GetCurrentStopName());
        GameCatalog.SessionFlag = true;
        PlayStopCabinet();
    }

    public void LogOpenStopInfo()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuStopInformation, kStopKey, GetCurrentStopName());
        OpenStopInfo();
    }

    public void LogStopLeaderboard() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuStopLeaderboard); ShowStopLeaderboard(); }
    public void LogStopAchievements() { AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuStopAchievements); ShowAchievementsAlt(); }

    // Without the internet only the device says so, in a one-button alert.
    public void OpenNewsIfOnline()
    {
        if (Application.internetReachability != NetworkReachability.NotReachable)
        {
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuNewsOnline, kStopKey, GetCurrentStopName());
            GoToNews();
            return;
        }
        if (DevicePlatform.IsDevice)
            NativeAlerts.ShowMessage(kOfflineTitle, kOfflineMessage, kOfflineButton, null);
    }

    public void OpenCrossPromotion()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuCrossPromotion);
        QuillhoundBinding.openCrossPromo();
    }

    public void ShowScreenPopupAndLog()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuStopPopups, kStopKey, GetCurrentStopName());
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.ShowScreenPopup();
    }

    public void ShowPrefabPopupAndLog()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuStopPopups, kStopKey, GetCurrentStopName());
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.ShowPrefabPopup();
    }

    public void CloseStopPopupAndLog()
    {
        AnalyticsLogger.EndTimedGameEvent(AnalyticsEvent.NavigatorStopVisit, kStopKey, GetCurrentStopName());
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.MenuStopPopups, kStopKey, GetCurrentStopName());
        HallNavigator navigator = Navigator();
        if (navigator != null)
            navigator.CloseStopPopup();
    }
}
