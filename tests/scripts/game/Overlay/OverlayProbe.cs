// The overlay check's probe in the demo hall. It counts its Updates (its
// frames, from 1) and at fixed frames asks for what no tour step asks for:
//   FadeFrame         the hall controller's slide-in from the left, which
//                     fades the screen overlay from half black to clear
//   SeedFrame         scores of two other players and the local player's
//                     achievements and scores in the game service's store
//   AchievementsFrame GameCenterListener.ShowAchievements
//   BoardsFrame       GameCenterListener.ShowLeaderboards(1)
//   BoardFrame        GameCenterListener.ShowLeaderboard(1, TotalBoard)
// Lines:
//   overlay-probe frame <n> time <Time.frameCount>   at its first frame
//   overlay-probe frame <n> fade start
//   overlay-probe frame <n> overlay max <alpha>      when the fade has cleared:
//                                                    its darkest alpha, to 0.01
//   overlay-probe frame <n> overlay clear
//   overlay-probe frame <n> stop <i>                 a HallEvent
//   overlay-probe frame <n> view <title> rows <k> input <on|off>
//                                                    a view opened (the sprite-UI
//                                                    manager's switch beneath it)
//   overlay-probe frame <n> row <i> <cells>          each of its rows
//   overlay-probe frame <n> empty <text>             its text without rows
//   overlay-probe frame <n> close <x> <y>            its close button's centre in
//                                                    GUI pixels, rounded
//   overlay-probe frame <n> scroll <y>               the open view's list scrolled,
//                                                    in whole layout units
//   overlay-probe frame <n> view none input <on|off> it went
//   overlay-probe frame <n> dismissed <scope>        the service's ViewDismissed
using System.Globalization;
using DovedArizez;

public class OverlayProbe : MonoBehaviour
{
    public const int FadeFrame = 1190;
    public const int SeedFrame = 1300;
    public const int AchievementsFrame = 1310;
    public const int BoardsFrame = 1430;
    public const int BoardFrame = 1550;
    const string TotalBoard = "arcade.totalpoints";

    static OverlayProbe live;
    int frame;
    bool fading;
    float darkest;
    GameServiceViewPage shownPage;
    bool viewShown;
    int scrolled;

    void Awake()
    {
        if (live != null)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
    }

    void OnEnable()
    {
        ArcadeSceneController.HallEvent += OnHallEvent;
        GameServicePlayer.ViewDismissed += OnViewDismissed;
    }

    void OnDisable()
    {
        ArcadeSceneController.HallEvent -= OnHallEvent;
        GameServicePlayer.ViewDismissed -= OnViewDismissed;
    }

    void Say(string text) { Debug.Log("overlay-probe frame " + frame + " " + text); }

    void OnHallEvent()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        Say("stop " + (hall != null ? hall.StopIndex : -1));
    }

    void OnViewDismissed(int scope) { Say("dismissed " + scope); }

    static string InputState()
    {
        UIManager manager = UIManager.instance;
        return manager == null ? "none" : manager.enabled ? "on" : "off";
    }

    void Update()
    {
        ++frame;
        if (frame == 1)
            Say("time " + Time.frameCount);
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        GameCenterListener listener = GameCenterListener.Instance;
        if (frame == FadeFrame && hall != null)
        {
            Say("fade start");
            fading = true;
            darkest = 0.0f;
            hall.StartCoroutine(hall.SlideInFromLeft());
        }
        if (frame == SeedFrame)
            Seed();
        if (frame == AchievementsFrame)
            listener.ShowAchievements();
        if (frame == BoardsFrame)
            listener.ShowLeaderboards(1);
        if (frame == BoardFrame)
            listener.ShowLeaderboard(1, TotalBoard);
        WatchOverlay();
        WatchView();
    }

    void WatchOverlay()
    {
        if (!fading)
            return;
        float alpha = ScreenOverlay.GetColor().a;
        darkest = Mathf.Max(darkest, alpha);
        if (alpha == 0.0f && darkest > 0.0f)
        {
            fading = false;
            Say("overlay max " + darkest.ToString("0.00", CultureInfo.InvariantCulture));
            Say("overlay clear");
        }
    }

    void WatchView()
    {
        GameServiceViewPage page = GameServiceView.Page;
        int scroll = Mathf.RoundToInt(GameServiceView.ScrollOffset);
        if (page != null && page == shownPage && scroll != scrolled)
            Say("scroll " + scroll);
        scrolled = scroll;
        if (page == shownPage)
            return;
        shownPage = page;
        if (page == null)
        {
            if (viewShown)
                Say("view none input " + InputState());
            viewShown = false;
            return;
        }
        viewShown = true;
        Say("view " + page.title + " rows " + page.rows.Count + " input " + InputState());
        for (int i = 0; i < page.rows.Count; ++i)
            Say("row " + i + " " + page.rows[i]);
        if (page.rows.Count == 0)
            Say("empty " + page.emptyText);
        Rect close = GameServiceView.CloseButtonOnScreen();
        Say("close " + Mathf.RoundToInt(close.x + close.width * 0.5f) + " " + Mathf.RoundToInt(close.y + close.height * 0.5f));
    }

    // Two other players beside the local one; a tie on the total board.
    void Seed()
    {
        string me = GameServicePlayer.PlayerIdentifier;
        GameServiceStore.RaiseScore("G:1000000002", TotalBoard, 5400);
        GameServiceStore.RaiseScore("G:1000000003", TotalBoard, 5400);
        GameServiceStore.RaiseScore(me, TotalBoard, 3200);
        GameServiceStore.RaiseScore("G:1000000002", "arcade.board.tromplex_best", 12000);
        GameServiceStore.RaiseAchievement(me, "arcade.rank01", 100.0f);
        GameServiceStore.RaiseAchievement(me, "arcade.rank02", 40.0f);
        // More than the view's height holds: its list scrolls.
        foreach (string id in new string[] { "cruzell", "frothbar", "hoopstrel", "mazewick", "orbalon", "plumora",
                                             "roadvane", "stakewell", "tromplex" })
            GameServiceStore.RaiseAchievement(me, "cabinet_" + id, 100.0f);
        Say("seeded " + me);
    }
}
