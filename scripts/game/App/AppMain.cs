// The application controller: one component on a game object of the first
// scene that survives every level load. It starts the services at launch
// in a fixed order, saves and suspends them when the application goes to
// the background or quits, refreshes them when it comes back, reacts to
// the hall level (0) being loaded again, and offers news popups at the
// three moments of a run.
using System;
using DovedArizez;

public class AppMain : MonoBehaviour
{
    // Set to 1 from outside the scripts: the next resume deletes every
    // stored preference.
    public const string ResetKey = "resetAllPreferences";
    const string kMainTextureProperty = "_MainTex";
    // Replacement textures of fast devices: Resources/<prefix><name><suffix>.
    const string kUpgradePrefix = "Hi-Res/";
    const string kUpgradeSuffix = "@2x";
    const int kTargetFrameRate = 60;
    const int kPromotionCorner = 1;

    static AppMain instance;
    // The cross-promotion buttons belong on screen (the hall's stop popup
    // sets it; the news popup keeps it aside while it is open).
    public static bool promoButtonsShown;

    public GameObject newsPopupPrefab;
    public NewsFeedManager newsFeed;
    public bool started;

    public static AppMain Instance { get { return instance; } set { instance = value; } }

    void Awake()
    {
        if (instance == null)
        {
            DontDestroyOnLoad(gameObject);
            instance = this;
            Application.targetFrameRate = kTargetFrameRate;
        }
        else
        {
            Destroy(gameObject);
            return;
        }
        if (newsFeed == null)
            newsFeed = gameObject.AddComponent(typeof(NewsFeedManager)) as NewsFeedManager;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        if (instance != this)
            return;
        started = true;
        AnalyticsLogger.EchoEnabled = GameCatalog.EchoAnalytics;
        AnalyticsLogger.StartSession();
        RatePrompt.LogUse();
        UpgradeMaterialTextures();
        GameCatalog.ApplyFeedTexts();
        LocalNotificationScheduler.LoadSwitches();
        LocalNotificationScheduler.ResetBadge();
        LocalNotificationScheduler.ClearAll();
        LocalNotificationScheduler.RecordLaunchTime();
        LocalNotificationScheduler.ScheduleGeneralReminders();
        GameCatalog.SessionFlag = false;
        ArcadeController.IsActive = true;
        if (newsFeed != null)
            newsFeed.StartFeed();
        QuillhoundBinding.initCrossSell();
        ShowPromoButtons();
        HidePromoButtons();
        GameObject services = new GameObject();
        services.AddComponent(typeof(TransactionReporter));
        services.AddComponent(typeof(GameCenterListener));
        gameObject.AddComponent(typeof(AnalyticsSessionComponent));
        AnalyticsPackageSession session = AnalyticsPackageSession.Instance;
        if (session != null)
        {
            session.StartSession(GameCatalog.GetAnalyticsAppId());
            session.ReportUserInfo("", "", "");
            session.CopyMessagesToLog = true;
        }
    }

    void OnApplicationPause(bool paused) { OnActivityChanged(!paused); }

    public void OnActivityChanged(bool active)
    {
        if (instance != this || !started)
            return;
        if (active)
        {
            if (PlayerPrefs.GetInt(ResetKey, 0) == 1)
                PlayerPrefs.DeleteAll();
            bool atHall = Application.loadedLevel == 0;
            if (atHall)
            {
                OrientationManager.Instance.SetAutorotationMode(0);
                OrientationManager.Instance.RefreshOrientation();
            }
            RatePrompt.LogUse();
            LocalNotificationScheduler.LoadSwitches();
            LocalNotificationScheduler.ResetBadge();
            LocalNotificationScheduler.ClearAll();
            LocalNotificationScheduler.RecordLaunchTime();
            GameCatalog.SessionFlag = false;
            ArcadeController.IsActive = true;
            if (atHall)
            {
                LocalNotificationScheduler.ScheduleGeneralReminders();
                if (newsFeed != null)
                    newsFeed.RefreshFeed();
                if (NewsFeedStore.HallSeen)
                    OfferNews(NewsFeedPhase.Resumed);
                if (promoButtonsShown && GameCatalog.IsOnline())
                    ShowPromoButtons();
                Application.targetFrameRate = kTargetFrameRate;
                Resources.UnloadUnusedAssets();
            }
        }
        else
        {
            HidePromoButtons();
            LocalNotificationScheduler.SaveSwitches();
            NewsFeedStore.SaveRecords();
            ArcadeController.IsActive = false;
        }
    }

    void OnApplicationQuit()
    {
        LocalNotificationScheduler.SaveSwitches();
        NewsFeedStore.SaveRecords();
        ArcadeController.IsActive = false;
    }

    void OnLevelWasLoaded(int level)
    {
        print("AppMain: level " + level + " loaded");
        if (instance != this || !started)
            return;
        if (level == 0)
        {
            OfferNews(NewsFeedPhase.ReturnedToHall);
            if (newsFeed != null)
                newsFeed.RefreshFeed();
            Application.targetFrameRate = kTargetFrameRate;
        }
        else
        {
            NewsFeedStore.SaveRecords();
            HidePromoButtons();
        }
    }

    // The hall's first entry in a run asks for its news here.
    public static void RequestNews(NewsFeedPhase phase)
    {
        if (instance != null)
            instance.OfferNews(phase);
    }

    public void OfferNews(NewsFeedPhase phase)
    {
        if (NewsFeedStore.PopupShowing)
            return;
        if (phase == NewsFeedPhase.Resumed && NewsFeedStore.SuppressNextResume)
        {
            NewsFeedStore.SuppressNextResume = false;
            return;
        }
        NewsFeedDef item = NewsFeedStore.ChooseItem(phase);
        if (item == null || newsFeed == null)
            return;
        Debug.Log("AppMain: offering " + item.id + " for " + phase);
        newsFeed.ShowNews(item, phase, OnNewsReady);
    }

    // Without a picture for either orientation there is nothing to show:
    // the popup is not made and the item does not count as shown.
    public void OnNewsReady(Texture2D portrait, Texture2D landscape, NewsFeedDef item, NewsFeedPhase phase)
    {
        if (portrait == null && landscape == null)
        {
            Debug.LogWarning("AppMain: no picture for news item " + (item != null ? item.id : "") + "; not shown");
            return;
        }
        if (newsPopupPrefab == null)
        {
            Debug.LogError("AppMain: no news popup prefab");
            Destroy(portrait);
            Destroy(landscape);
            return;
        }
        GameObject clone = Instantiate(newsPopupPrefab) as GameObject;
        if (clone != null)
            clone.active = true;
        NewsPopup popup = clone != null ? clone.GetComponent(typeof(NewsPopup)) as NewsPopup : null;
        if (popup == null)
        {
            Debug.LogError("AppMain: the news popup prefab has no NewsPopup");
            return;
        }
        popup.Show(portrait, landscape, item, phase);
    }

    public static void ShowPromoButtons()
    {
        QuillhoundBinding.showButton(kPromotionCorner);
        QuillhoundBinding.showFBLikeButton(kPromotionCorner);
    }

    public static void HidePromoButtons()
    {
        QuillhoundBinding.hideButton();
        QuillhoundBinding.hideFBLikeButton();
    }

    public static void UpgradeMaterialTextures()
    {
        if (!GameCatalog.IsFastDevice())
            return;
        foreach (DovedArizez.Object found in Resources.FindObjectsOfTypeAll(typeof(Material)))
        {
            Material material = found as Material;
            if (material == null || !material.HasProperty(kMainTextureProperty))
                continue;
            Texture current = material.GetTexture(kMainTextureProperty);
            if (current == null)
                continue;
            Texture2D replacement = Resources.Load(kUpgradePrefix + current.name + kUpgradeSuffix) as Texture2D;
            if (replacement != null)
                material.SetTexture(kMainTextureProperty, replacement);
        }
    }
}
