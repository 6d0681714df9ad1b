// The catalogue of the collection's sixteen games (twelve emulated cabinets
// and four mini-games) and the application-wide helpers every game script
// consults: the build's edition with its service identifiers, the reminder
// texts (replaceable from the news feed), device and screen classes,
// orientation tests, plane geometry, text formats, a sound at the camera, a
// confirmed external link, connectivity and file helpers. It keeps no
// per-frame state and creates nothing in the scene.
using System;
using System.Globalization;
using DovedArizez;

public static partial class GameCatalog
{
    const string kSharedAction = "Play now";
    const string kCabinetText = "{0}! Come back and beat your score of {1}.";
    const string kMiniGameText = "{0}! Your best is {1}. Can you top it?";

    // The catalogue's game classes are looked up by name in the game's own
    // assembly, so a row whose class is not part of this build has no type
    // and matches no lookup.
    static Type GameClass(string name)
    {
        return typeof(GameCatalog).Assembly.GetType(name, false);
    }

    static CoreGameDef Cabinet(string className, string id, string name)
    {
        return new CoreGameDef(GameClass(className), id, name, "reminder_" + id + ".wav", kCabinetText, kSharedAction);
    }

    static CoreGameDef MiniGame(string className, string id, string name)
    {
        return new CoreGameDef(GameClass(className), id, name, "", kMiniGameText, kSharedAction);
    }

    // Static data, in the order the initialiser sets it.
    public static int EditorScreenClass = 2;
    // Edition 1 (true) is the delivered configuration.
    public static bool Edition = true;
    public static bool EchoAnalytics = false;
    public static bool DebugTopScore = false;

    public static CoreGameDef[] Games = {
        Cabinet("Cruzell", "cruzell", "Cruzell"),
        Cabinet("Hoopstrel", "hoopstrel", "Hoopstrel"),
        Cabinet("Orbalon", "orbalon", "orbalon"),
        Cabinet("Dunvarra", "dunvarra", "dunvarra"),
        Cabinet("DunvarraVariant", "dunvarra2", "Dunvarra II"),
        Cabinet("Plumora", "plumora", "plumora"),
        Cabinet("Stakewell", "stakewell", "Stakewell"),
        Cabinet("Tromplex", "tromplex", "tromplex"),
        Cabinet("Frothbar", "frothbar", "Frothbar"),
        Cabinet("Roadvane", "roadvane", "Roadvane"),
        Cabinet("Blastmere", "blastmere", "Blastmere"),
        Cabinet("Mazewick", "mazewick", "Mazewick"),
        MiniGame("BasketballGame", "station_basketball", "basketball"),
        MiniGame("RolledBallGame", "station_rolledball", "rolledball"),
        MiniGame("AirHockeyGame", "station_airhockey", "airhockey"),
        MiniGame("PoolGame", "station_pool", "pool"),
    };

    public static string[] FeedIds = FeedIdentifiers();

    public static string[] DayPhraseKeys = { "dayphrase1", "dayphrase3", "dayphrase7" };
    public static string[] NotificationSwitchKeys = { "remind_day1", "remind_day3", "remind_day7" };
    public static string GeneralNotificationText = "{0}! The arcade misses you.";
    public static string GeneralNotificationAction = kSharedAction;
    public static string[] DayPhrases = { "A day has passed", "Three days have passed", "A week has passed" };

    static bool sessionFlag = false;
    public static bool SessionFlag { get { return sessionFlag; } set { sessionFlag = value; } }

    // The sixteen identifiers in table order, then the application's own.
    static string[] FeedIdentifiers()
    {
        string[] ids = new string[Games.Length + 1];
        for (int i = 0; i < Games.Length; ++i)
            ids[i] = Games[i].Id;
        ids[Games.Length] = "arcade";
        return ids;
    }

    // Lookups ---------------------------------------------------------------

    // The first row run by type; false (and an empty record) when none is.
    public static bool GetGameDef(Type type, out CoreGameDef def)
    {
        for (int i = 0; i < Games.Length; ++i)
        {
            if (type != null && Games[i].GameType == type)
            {
                def = Games[i];
                return true;
            }
        }
        def = new CoreGameDef();
        return false;
    }

    // The first row whose identifier is the loaded level's name.
    public static bool GetGameDefForLoadedLevel(out CoreGameDef def)
    {
        string level = Application.loadedLevelName;
        for (int i = 0; i < Games.Length; ++i)
        {
            if (Games[i].Id == level)
            {
                def = Games[i];
                return true;
            }
        }
        def = new CoreGameDef();
        return false;
    }

    // Per-edition values ----------------------------------------------------

    // The second analytics package's application identifier (0 when the
    // setting is missing or no number).
    public static long GetAnalyticsAppId()
    {
        long id;
        return long.TryParse(DeploymentSettings.EditionValue(Edition, "analyticsAppId"), NumberStyles.Integer,
                             CultureInfo.InvariantCulture, out id)
                   ? id
                   : 0;
    }

    public static string GetAnalyticsKey() { return DeploymentSettings.EditionValue(Edition, "analyticsKey"); }
    public static string GetFeedUrlA() { return DeploymentSettings.EditionValue(Edition, "feedUrlA"); }
    public static string GetFeedUrlB() { return DeploymentSettings.EditionValue(Edition, "feedUrlB"); }
    public static string GetFeedUrlC() { return DeploymentSettings.EditionValue(Edition, "feedUrlC"); }
    public static string GetBadPictureUrl() { return DeploymentSettings.BadPictureUrl; }
    public static int GetHallStartIndex() { return Edition ? 8 : 13; }

    // Device and screen -----------------------------------------------------

    // By device generation: screen class (-1: by the screen's aspect), high
    // resolution, fast, old. Generations 0 and 14 and above are the unknown
    // and later models.
    struct Generation
    {
        public int screenClass;
        public bool highResolution, fast, old;
        public Generation(int screenClass, bool highResolution, bool fast, bool old)
        {
            this.screenClass = screenClass;
            this.highResolution = highResolution;
            this.fast = fast;
            this.old = old;
        }
    }

    static readonly Generation[] kGenerations = {
        new Generation(-1, true, true, false),   // 0 unknown model
        new Generation(0, false, false, true),   // 1 iPhone
        new Generation(0, false, false, true),   // 2 iPhone 3G
        new Generation(0, false, false, true),   // 3 iPhone 3GS
        new Generation(0, false, false, true),   // 4 iPod touch (1st)
        new Generation(0, false, false, true),   // 5 iPod touch (2nd)
        new Generation(0, false, false, true),   // 6 iPod touch (3rd)
        new Generation(1, false, false, false),  // 7 iPad
        new Generation(0, true, false, false),   // 8 iPhone 4
        new Generation(0, true, false, false),   // 9 iPod touch (4th)
        new Generation(1, false, true, false),   // 10 iPad 2
        new Generation(0, true, true, false),    // 11 iPhone 4S
        new Generation(1, true, true, false),    // 12 iPad (3rd)
        new Generation(2, true, true, false),    // 13 iPhone 5
    };
    static readonly Generation kLaterModel = new Generation(-1, true, true, false);

    static Generation GenerationRow(int generation)
    {
        return generation >= 0 && generation < kGenerations.Length ? kGenerations[generation] : kLaterModel;
    }

    // The device generation (0 for a machine that is no known model).
    public static int deviceGeneration { get { return iPhone.generation; } }

    // 0 for 3:2 screens, 1 for 4:3, 2 for 16:9; a known model by its table
    // row, any other by its screen's aspect. An aspect of none of the three
    // reports the screen's shape (event 82) and counts as 4:3.
    public static int GetScreenClass()
    {
        if (Application.isEditor)
            return EditorScreenClass;
        int generation = iPhone.generation;
        if (generation >= 1 && generation <= 13)
            return kGenerations[generation].screenClass;
        int width = Screen.width, height = Screen.height;
        float aspect = (float)((double)(float)width / (double)(float)height);
        if (Mathf.Approximately(aspect, 1.3333334f) || Mathf.Approximately(aspect, 0.75f))
            return 1;
        if (Mathf.Approximately(aspect, 1.5f) || Mathf.Approximately(aspect, 0.6666667f))
            return 0;
        if (Mathf.Approximately(aspect, 1.775f) || Mathf.Approximately(aspect, 0.5633803f))
            return 2;
        string model = SystemInfo.deviceModel;
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.UnknownScreenShape,
                                     new[] { "model", "width", "height", "name", "os" },
                                     new[] { model, width.ToString(CultureInfo.InvariantCulture),
                                             height.ToString(CultureInfo.InvariantCulture), SystemInfo.deviceName,
                                             SystemInfo.operatingSystem });
        Debug.Log("GameCatalog: unknown screen shape of " + model);
        return 1;
    }

    public static bool IsHighResolutionDevice()
    {
        return Application.isEditor || GenerationRow(iPhone.generation).highResolution;
    }

    public static bool IsFastDevice()
    {
        return !DevicePlatform.IsDevice || GenerationRow(iPhone.generation).fast;
    }

    public static bool IsOldDevice()
    {
        return !Application.isEditor && GenerationRow(iPhone.generation).old;
    }

    public static bool IsPortrait(int orientation) { return orientation == 1 || orientation == 2; }
    public static bool IsLandscape(int orientation) { return orientation == 3 || orientation == 4; }

    // The screen's size for the orientation the orientation manager holds.
    public static float ScreenWidth { get { return OrientationManager.Instance.GetScreenWidth(); } }
    public static float ScreenHeight { get { return OrientationManager.Instance.GetScreenHeight(); } }

    public static Vector2 AdjustScreenPoint(Vector2 point) { return point; }
    public static Vector2 ToVector2(Vector3 v) { return new Vector2(v.x, v.y); }

    // Geometry --------------------------------------------------------------

    // The distance of b from the line through a with the unit direction.
    public static float DistanceToLine(Vector3 a, Vector3 b, Vector3 direction)
    {
        Vector3 d = b - a;
        return (d - direction * Vector3.Dot(d, direction)).magnitude;
    }

    // The distance of p from the segment a-b: beyond either end, the
    // distance to that end.
    public static float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b)
    {
        Vector3 u = (p - a).normalized;
        Vector3 v = (p - b).normalized;
        Vector3 w = (b - a).normalized;
        if (Vector3.Dot(w, u) < 0.0f)
            return Vector3.Distance(p, a);
        if (Vector3.Dot(-w, v) < 0.0f)
            return Vector3.Distance(p, b);
        return DistanceToLine(p, a, w);
    }

    // Where the line through p1 and p2 meets the line through p3 and p4
    // (both components NaN for parallel lines); worked in double precision.
    public static Vector2 LineIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4)
    {
        double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y, x4 = p4.x, y4 = p4.y;
        float det = (float)((x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4));
        if (det == 0.0f)
            return new Vector2(float.NaN, float.NaN);
        double c1 = (float)(x1 * y2 - y1 * x2);
        double c2 = (float)(x3 * y4 - y3 * x4);
        return new Vector2((float)((c1 * (x3 - x4) - (x1 - x2) * c2) / det),
                           (float)((c1 * (y3 - y4) - (y1 - y2) * c2) / det));
    }

    // Text ------------------------------------------------------------------

    public static bool IsNullOrEmpty(string text) { return string.IsNullOrEmpty(text); }

    public static string FormatTwo(float x, float y)
    {
        return string.Format(CultureInfo.InvariantCulture, "({0:0.00}, {1:0.00})", x, y);
    }

    public static string FormatThree(float x, float y, float z)
    {
        return string.Format(CultureInfo.InvariantCulture, "({0:0.00}, {1:0.00}, {2:0.00})", x, y, z);
    }
}
