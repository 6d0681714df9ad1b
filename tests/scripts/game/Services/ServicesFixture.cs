// The game services reachable from the services tests: each hook runs one
// step and answers what it saw as text.
using System;
using System.Globalization;
using System.IO;
using DovedArizez;

public class ServicesFixture : MonoBehaviour
{
    int announcements;
    int lastAnnounced = -1;

    void OnEnable() { OrientationManager.OrientationChanged += Announced; }
    void OnDisable() { OrientationManager.OrientationChanged -= Announced; }
    void Announced(int orientation) { ++announcements; lastAnnounced = orientation; }

    static string Flag(bool b) { return b ? "1" : "0"; }

    public void SetDevice(bool device) { DevicePlatform.Override(device); }
    public void ClearDevice() { DevicePlatform.ClearOverride(); }

    public string ScreenFlags()
    {
        return Flag(Screen.autorotateToPortrait) + Flag(Screen.autorotateToPortraitUpsideDown) +
               Flag(Screen.autorotateToLandscapeLeft) + Flag(Screen.autorotateToLandscapeRight);
    }

    public void SetScreenFlags(bool p, bool pu, bool ll, bool lr)
    {
        Screen.autorotateToPortrait = p;
        Screen.autorotateToPortraitUpsideDown = pu;
        Screen.autorotateToLandscapeLeft = ll;
        Screen.autorotateToLandscapeRight = lr;
    }

    public void SetMode(int mode) { OrientationManager.Instance.SetAutorotationMode(mode); }
    public void Check() { OrientationManager.Instance.CheckOrientation(); }
    public void SetOrientation(int o) { OrientationManager.Instance.SetOrientation(o); }

    // "<announcements> <last announced> <stored> <landscape> <width>x<height>"
    public string OrientationState()
    {
        OrientationManager manager = OrientationManager.Instance;
        return announcements + " " + lastAnnounced + " " + manager.currentOrientation + " " + manager.IsLandscape() + " " +
               manager.GetScreenWidth().ToString(CultureInfo.InvariantCulture) + "x" +
               manager.GetScreenHeight().ToString(CultureInfo.InvariantCulture);
    }

    public string ScreenSize() { return Screen.width + "x" + Screen.height; }

    // A manager made on a second object besides the one get_Instance made:
    // "<its object survives> <Instance is the first>".
    public string SecondManager()
    {
        OrientationManager first = OrientationManager.Instance;
        GameObject other = new GameObject("Second manager");
        other.AddComponent(typeof(OrientationManager));
        return (other != null) + " " + (OrientationManager.Instance == first);
    }

    public bool SecondManagerGone() { return GameObject.Find("Second manager") == null; }

    static string Point(Vector2 p)
    {
        return p.x.ToString("R", CultureInfo.InvariantCulture) + "," + p.y.ToString("R", CultureInfo.InvariantCulture);
    }

    public string Intersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
    {
        return Point(GameCatalog.LineIntersection(new Vector2(x1, y1), new Vector2(x2, y2), new Vector2(x3, y3),
                                                  new Vector2(x4, y4)));
    }

    public float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
    {
        return GameCatalog.DistanceToSegment(new Vector3(px, py, 0), new Vector3(ax, ay, 0), new Vector3(bx, by, 0));
    }

    public void StoreFeedText(string key, string text) { PlayerPrefs.SetString(key, text); }
    public void ApplyFeed() { GameCatalog.ApplyFeedTexts(); }

    // The texts of row 0, the general reminder and the first day phrase.
    public string FeedTexts()
    {
        return GameCatalog.Games[0].NotificationText + "|" + GameCatalog.Games[0].NotificationAction + "|" +
               GameCatalog.GeneralNotificationText + "|" + GameCatalog.DayPhrases[0];
    }

    public string FirstGameId() { return GameCatalog.Games[0].Id; }

    public long WriteOver(string path, int oldLength, int newLength)
    {
        File.WriteAllBytes(path, new byte[oldLength]);
        GameCatalog.WriteAllBytes(path, new byte[newLength]);
        return new FileInfo(path).Length;
    }

    public string Lookups()
    {
        CoreGameDef def;
        bool missing = GameCatalog.GetGameDef(typeof(ServicesFixture), out def);
        bool nullType = GameCatalog.GetGameDef(null, out def);
        return missing + " " + nullType + " " + GameCatalog.GetHallStartIndex();
    }

    // Hands each message text to a transaction reporter within this one
    // frame; answers its object's name, then per new report
    // "<item>=<value>#<id>", and last "same" when every report carries the
    // identifier that the frame count seeds, or "differ".
    public string Transactions(string joined)
    {
        GameObject host = new GameObject("Reporter");
        TransactionReporter reporter = host.AddComponent(typeof(TransactionReporter)) as TransactionReporter;
        int before = AnalyticsPackageSession.Transactions.Count;
        foreach (string text in joined.Split('\n'))
            reporter.OnTransaction(text == "<null>" ? null : text);
        reporter.OnTransaction(null);
        DovedArizez.Random.seed = Time.frameCount;
        int seeded = DovedArizez.Random.Range(0, int.MaxValue);
        string shown = host.name;
        bool same = true;
        for (int i = before; i < AnalyticsPackageSession.Transactions.Count; ++i)
        {
            AnalyticsPackageSession.Transaction t = AnalyticsPackageSession.Transactions[i];
            shown += " " + t.item + "=" + t.value.ToString("R", CultureInfo.InvariantCulture) + "x" +
                     t.quantity.ToString(CultureInfo.InvariantCulture);
            same = same && t.id == seeded;
        }
        DestroyImmediate(host);
        return shown + (same ? " same" : " differ");
    }
}
