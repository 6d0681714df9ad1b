// The script of the full-screen news popup: shows the item's picture that
// fits the orientation, sized in units of which the screen height holds
// 1024, reports what the player does with it and follows its link. Two
// buttons of the prefab call OnLinkPressed and OnClosePressed.
//
// A link is either an in-application target ("arcade://news/<target>"),
// stored for the hall's news screen as plain data, or an outside address,
// which opens only through the catalogue's confirmed link (http and https
// only); the popup then stays until the application resumes.
using System.Text.RegularExpressions;
using DovedArizez;

public class NewsPopup : MonoBehaviour
{
    public const string LinkTargetKey = "newsLinkTarget";
    // The child whose text stands in for a picture that could not be
    // fetched, and what it says.
    public const string OfflineTextChild = "OfflineText";
    public const string OfflineText = "The news could not be loaded.\nCheck your connection and try again.";
    static readonly Regex kInAppLink = new Regex("^arcade://news/", RegexOptions.CultureInvariant);

    public Texture2D portraitTexture;
    public Texture2D landscapeTexture;
    public Texture2D currentTexture;
    public NewsFeedDef item;
    public bool linkFollowed;
    public bool promoWasShown;

    string ItemId { get { return item != null ? item.id : ""; } }

    public void Show(Texture2D portrait, Texture2D landscape, NewsFeedDef shownItem, NewsFeedPhase phase)
    {
        item = shownItem;
        // Without either picture (offline, or both downloads failed) there is
        // nothing to lay out: the popup says so on its offline text, or,
        // without one, closes, rather than stay an empty panel. The item does
        // not count as shown.
        if (portrait == null && landscape == null)
        {
            ShowOffline();
            return;
        }
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.NewsFeedLoaded, NewsFeedManager.ItemIdAttribute, ItemId);
        NewsFeedStore.RecordShown(item, phase);
        portraitTexture = portrait;
        landscapeTexture = landscape;
        ShowFor(OrientationManager.Instance.IsLandscape());
    }

    void ShowOffline()
    {
        Debug.LogWarning("news popup: no picture for news item " + ItemId);
        Transform child = transform.Find(OfflineTextChild);
        SpriteText text = child != null ? child.GetComponent(typeof(SpriteText)) as SpriteText : null;
        if (text == null)
        {
            Destroy(gameObject);
            return;
        }
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.enabled = false;
        text.Text = OfflineText;
        text.Hide(false);
    }

    void ShowFor(bool landscape)
    {
        currentTexture = landscape ? landscapeTexture : portraitTexture;
        // Without the picture of this orientation the other one stands in.
        if (currentTexture == null)
            currentTexture = landscape ? portraitTexture : landscapeTexture;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.material.mainTexture = currentTexture;
        Layout();
    }

    // The sprite's width and height for a picture of tw x th pixels on a
    // screen of width x height pixels, in units of which the height holds
    // 1024: one picture pixel per screen pixel when it fits, else fitted
    // inside the screen keeping its shape.
    public static void FitSize(double width, double height, double tw, double th, out float w, out float h)
    {
        double a = 1024.0 * width / height;
        double s = 1024.0 / height;
        double fw = s * tw;
        double fh = s * th;
        if (fh > 1024.0 || fw > a)
        {
            double w2 = 1024.0 * tw / th;
            double h2 = fh * w2 / fw;
            if (w2 > a)
            {
                h2 = h2 * a / w2;
                w2 = a;
            }
            if (h2 > 1024.0)
            {
                w2 = w2 * 1024.0 / h2;
                h2 = 1024.0;
            }
            fw = w2;
            fh = h2;
        }
        w = (float)fw;
        h = (float)fh;
    }

    void Layout()
    {
        if (currentTexture == null)
            return;
        float w, h;
        FitSize(Screen.width, Screen.height, currentTexture.width, currentTexture.height, out w, out h);
        SpriteRoot sprite = GetComponent(typeof(SpriteRoot)) as SpriteRoot;
        if (sprite != null)
            sprite.SetSize(w, h);
        Debug.Log("news popup: size " + w.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture) + " x " +
                  h.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture));
    }

    void OnOrientationChanged(int orientation) { ShowFor(GameCatalog.IsLandscape(orientation)); }

    public void OnLinkPressed()
    {
        if (linkFollowed)
            return;
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.NewsFeedFailed, NewsFeedManager.ItemIdAttribute, ItemId);
        NewsItemRecord record = NewsFeedStore.FindRecord(ItemId);
        if (record != null)
        {
            ++record.tapCount;
            NewsFeedStore.SaveRecords();
        }
        linkFollowed = true;
        string link = item != null ? item.link : null;
        if (string.IsNullOrEmpty(link))
        {
            Destroy(gameObject);
            return;
        }
        Match match = kInAppLink.Match(link);
        if (!match.Success)
        {
            NewsFeedStore.SuppressNextResumePopup();
            GameCatalog.OpenLinkWithConfirmation(link, name);
            return;
        }
        PlayerPrefs.SetString(LinkTargetKey, link.Substring(match.Length));
        PlayerPrefs.Save();
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null)
            hall.SetState(ArcadeSceneController.StateEnum.News);
    }

    public void OnClosePressed()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.NewsFeedItemShown, NewsFeedManager.ItemIdAttribute, ItemId);
        Destroy(gameObject);
    }

    void OnEnable()
    {
        promoWasShown = AppMain.promoButtonsShown;
        AppMain.promoButtonsShown = false;
        AppMain.HidePromoButtons();
        NewsFeedStore.PopupShowing = true;
        OrientationManager.OrientationChanged += OnOrientationChanged;
    }

    void OnDisable()
    {
        if (portraitTexture != null)
            Destroy(portraitTexture);
        if (landscapeTexture != null)
            Destroy(landscapeTexture);
        portraitTexture = null;
        landscapeTexture = null;
        NewsFeedStore.PopupShowing = false;
        OrientationManager.OrientationChanged -= OnOrientationChanged;
        if (promoWasShown)
        {
            AppMain.promoButtonsShown = true;
            promoWasShown = false;
            if (GameCatalog.IsOnline())
                AppMain.ShowPromoButtons();
        }
    }

    void OnApplicationPause(bool paused)
    {
        if (!paused && linkFollowed)
            Destroy(gameObject);
    }
}
