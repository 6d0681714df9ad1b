// Turns the end of every game into collection points: keeps the player's
// point total, the best score of every game and the progress of every
// achievement in the preferences (each key begins with the player key: the
// signed-in player's identifier, or AnonymousPlayer), unlocks the rank
// achievements as the total grows, shows a points toast unless an unlock
// pop-up takes over, and mirrors totals, scores and achievements to the game
// service through the GameCenterListener. One instance lives for the whole
// run; it follows the game service's player events.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

public class AchievementManager : MonoBehaviour
{
    // The anonymous player's keys carry no prefix.
    public const string AnonymousPlayer = "";
    public const string TotalSuffix = "TotalPoints";
    public const string ProgressSuffix = "AchievementProgress";
    public const string BestSuffix = "_best";
    // A game's leaderboard is LeaderboardPrefix + result key + BestSuffix; the
    // prefix ends with the marker the merge of loaded scores looks for.
    public const string LeaderboardMarker = "board.";
    public const string LeaderboardPrefix = "arcade.board.";
    public const string TotalPointsLeaderboard = "arcade.totalpoints";
    public const string RankAchievementPrefix = "arcade.rank";
    const string kGameKey = "game";
    const string kScoreKey = "score";
    const string kScoreBucketKey = "scoreBucket";
    const string kTotalKey = "total";
    const string kTotalBucketKey = "totalBucket";
    const string kAchievementKey = "achievement";
    const string kPlayerIdKey = "playerId";
    const string kLog = "AchievementManager.";
    const float kToastMoveTime = 3.0f;
    const float kToastShowTime = 1.0f;

    static AchievementManager instance;

    public AudioClip unlockSound;
    public Dictionary<string, float> progress;
    public GameObject pointsToast;
    public Dictionary<string, float> multipliers;
    // The result key of the physics air-hockey table.
    public const string PhysicsAirHockeyResultKey = "physicsairhockey";
    public List<KeyValuePair<long, string>> rankAchievements;
    string playerKey = AnonymousPlayer;
    long totalPoints;

    public static event Action<long> TotalPointsChanged;

    public static AchievementManager Instance { get { return instance; } set { instance = value; } }

    public long TotalPoints { get { return totalPoints; } set { totalPoints = value; } }
    public string PlayerKey { get { return playerKey; } set { playerKey = value; } }

    public AchievementManager()
    {
        multipliers = new Dictionary<string, float>();
        for (int i = 0; i < 12; ++i)
        {
            string id = GameCatalog.Games[i].Id;
            multipliers[id] = id == "tromplex" ? 0.04f : 0.01f;
        }
        multipliers[GameCatalog.Games[13].Name] = 0.25f;
        multipliers[GameCatalog.Games[12].Name] = 2.0f;
        multipliers[GameCatalog.Games[14].Name] = 1.0f;
        multipliers[GameCatalog.Games[15].Name] = 5.0f;
        // The hall's second air-hockey table is no catalogue game, but its
        // results are its own: they earn points as the first table's do.
        multipliers[PhysicsAirHockeyResultKey] = 1.0f;
        rankAchievements = new List<KeyValuePair<long, string>>();
        for (int n = 0; n <= 16; ++n)
            rankAchievements.Add(new KeyValuePair<long, string>(RankThreshold(n), RankAchievementId(n)));
        progress = new Dictionary<string, float>();
    }

    public static long RankThreshold(int n) { return 150L + 1350L * n * (n + 1) / 2; }
    public static string RankAchievementId(int n) { return RankAchievementPrefix + (n + 1).ToString("00", CultureInfo.InvariantCulture); }

    // Life cycle ------------------------------------------------------------------

    void Awake()
    {
        if (instance && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        playerKey = AnonymousPlayer;
        progress = new Dictionary<string, float>();
        Load();
    }

    void OnEnable()
    {
        GameServicePlayer.SignedIn += OnPlayerAuthenticated;
        GameServicePlayer.AuthenticationFailed += OnAuthenticationFailed;
        GameServicePlayer.SignedOut += OnPlayerLoggedOut;
        GameServicePlayer.ScoresLoaded += OnScoresLoaded;
        GameServicePlayer.PlayerScoresLoaded += OnPlayerScoresLoaded;
        GameServicePlayer.AchievementsLoaded += OnAchievementsLoaded;
    }

    void OnDisable()
    {
        GameServicePlayer.SignedIn -= OnPlayerAuthenticated;
        GameServicePlayer.AuthenticationFailed -= OnAuthenticationFailed;
        GameServicePlayer.SignedOut -= OnPlayerLoggedOut;
        GameServicePlayer.ScoresLoaded -= OnScoresLoaded;
        GameServicePlayer.PlayerScoresLoaded -= OnPlayerScoresLoaded;
        GameServicePlayer.AchievementsLoaded -= OnAchievementsLoaded;
    }

    void OnDestroy()
    {
        if (instance != this)
            return;
        Save();
        instance = null;
    }

    // A game's end ----------------------------------------------------------------------

    public void ReportGameOver(int score, string resultKey)
    {
        Debug.Log(kLog + "ReportGameOver " + score + " " + resultKey);
        string bestKey = playerKey + resultKey + BestSuffix;
        if (score > PlayerPrefs.GetInt(bestKey, 0))
        {
            PlayerPrefs.SetInt(bestKey, score);
            PlayerPrefs.Save();
        }
        long oldTotal = totalPoints;
        long points = 0;
        float multiplier;
        if (resultKey != null && multipliers.TryGetValue(resultKey, out multiplier))
            points = (long)((double)multiplier * (double)(float)score);
        else
            Debug.LogError(kLog + "ReportGameOver: no points are known for the result key \"" + resultKey + "\"");
        if (points % 25 != 0)
            points += 25 - points % 25;
        totalPoints += points;

        AnalyticsLogger.LogGameEvent(AnalyticsEvent.GameOver,
            new string[] { kGameKey, kScoreKey, kScoreBucketKey, kTotalKey, kTotalBucketKey },
            new string[] { resultKey ?? "", score.ToString(CultureInfo.InvariantCulture),
                           Mathf.ClosestPowerOfTwo(score).ToString(CultureInfo.InvariantCulture),
                           totalPoints.ToString(CultureInfo.InvariantCulture),
                           Mathf.ClosestPowerOfTwo(unchecked((int)totalPoints)).ToString(CultureInfo.InvariantCulture) });

        SubmitScore(totalPoints, TotalPointsLeaderboard);
        SubmitScore(score, GetLeaderboardId(resultKey));

        foreach (KeyValuePair<long, string> rank in rankAchievements)
        {
            if (rank.Key > totalPoints)
                break;
            if (!progress.ContainsKey(rank.Value))
                ReportAchievement(rank.Value, 100.0f, true);
        }
        Save();

        UnlockNotifier notifier = UnlockNotifier.Instance;
        if (notifier && notifier.ShowUnlockIfCrossed(oldTotal, totalPoints))
            return;
        if (pointsToast == null)
        {
            UiScreenManager screens = UiScreenManager.Instance;
            if (!screens)
                return;
            // The toast takes the points as one 64-bit number: low word first.
            pointsToast = screens.CreatePointsToast(unchecked((int)points), (int)(points >> 32));
            if (pointsToast != null)
                screens.ShowToast(pointsToast, kToastMoveTime, kToastShowTime);
        }
    }

    // Achievements ------------------------------------------------------------------------

    public void ReportAchievement(string id, float percent, bool quiet)
    {
        float stored;
        if (progress.TryGetValue(id, out stored) && percent <= stored)
            return;
        progress[id] = percent;
        SubmitAchievement(id, percent);
        if (percent >= 100.0f)
        {
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.AchievementCompleted, kAchievementKey, id);
            GameCatalog.PlaySoundAtCamera(unlockSound);
        }
        if (quiet)
            return;
        UiScreenManager screens = UiScreenManager.Instance;
        GameObject badge = screens ? screens.CreateBadge(id) : null;
        if (badge != null)
            screens.ShowToast(badge, kToastMoveTime, kToastShowTime);
    }

    public void SubmitAchievement(string id, float percent)
    {
        float stored;
        if (!progress.TryGetValue(id, out stored) || percent > stored)
            progress[id] = percent;
        GameCenterListener listener = playerKey != AnonymousPlayer ? GameCenterListener.Instance : null;
        if (listener)
            listener.ReportAchievement(id, percent);
    }

    public void SubmitScore(long score, string leaderboardId)
    {
        GameCenterListener listener = playerKey != AnonymousPlayer ? GameCenterListener.Instance : null;
        if (listener)
            listener.ReportScore(score, leaderboardId);
    }

    // The stored best score of a game (0 without a manager or a stored score).
    public static int GetGameBest(string resultKey)
    {
        if (!instance)
            return 0;
        return PlayerPrefs.GetInt(instance.playerKey + resultKey + BestSuffix, 0);
    }

    public static void ShowGameLeaderboard(string resultKey)
    {
        GameCenterListener listener = GameCenterListener.Instance;
        if (listener)
            listener.ShowLeaderboard(0, GetLeaderboardId(resultKey));
    }

    public static string GetLeaderboardId(string resultKey) { return LeaderboardPrefix + resultKey + BestSuffix; }

    // Storage -------------------------------------------------------------------------------

    public void Load()
    {
        totalPoints = PlayerPrefs.GetInt(playerKey + TotalSuffix, 0);
        progress.Clear();
        string text = PlayerPrefs.GetString(playerKey + ProgressSuffix, "");
        if (string.IsNullOrEmpty(text))
            return;
        Hashtable stored = Json.Parse(text) as Hashtable;
        if (stored == null)
        {
            Debug.LogError(kLog + "Load: the stored achievement progress is no JSON object; it is ignored");
            return;
        }
        foreach (DictionaryEntry entry in stored)
            if (entry.Value is double)
                progress[(string)entry.Key] = (float)(double)entry.Value;
    }

    public void Save()
    {
        StoreTotal();
        PlayerPrefs.SetString(playerKey + ProgressSuffix, Json.Serialize(progress));
        PlayerPrefs.Save();
    }

    // The preferences hold 32-bit integers: a larger total is stored as the
    // largest one, never wrapped to a negative number.
    void StoreTotal()
    {
        PlayerPrefs.SetInt(playerKey + TotalSuffix, (int)Math.Min(totalPoints, (long)int.MaxValue));
    }

    void Reset()
    {
        progress.Clear();
        totalPoints = 0;
    }

    void RaiseTotalPointsChanged()
    {
        Debug.Log(kLog + "TotalPointsChanged " + totalPoints);
        Action<long> handler = TotalPointsChanged;
        if (handler != null)
            handler(totalPoints);
    }

    // The game service's events -------------------------------------------------------------

    void OnPlayerAuthenticated()
    {
        playerKey = GameServicePlayer.PlayerIdentifier ?? AnonymousPlayer;
        Reset();
        Load();
        GameCenterListener listener = GameCenterListener.Instance;
        if (!listener)
            return;
        listener.FetchTotalScores(TotalPointsLeaderboard);
        listener.FetchPlayerScores();
        listener.FetchAchievements();
    }

    void OnAuthenticationFailed(string error)
    {
        string id = GameServicePlayer.PlayerIdentifier;
        playerKey = string.IsNullOrEmpty(id) ? AnonymousPlayer : id;
        Reset();
        Load();
    }

    void OnPlayerLoggedOut()
    {
        if (!string.IsNullOrEmpty(playerKey))
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.PlayerLoggedOut, kPlayerIdKey, playerKey);
        playerKey = AnonymousPlayer;
        Reset();
        Load();
    }

    void OnScoresLoaded(List<GameServiceScore> scores)
    {
        if (scores == null)
            return;
        foreach (GameServiceScore score in scores)
        {
            if (score.category == TotalPointsLeaderboard)
            {
                RaiseTotal(score.value);
                continue;
            }
            string resultKey = ResultKeyOf(score.category);
            if (resultKey == null)
                continue;
            string bestKey = playerKey + resultKey + BestSuffix;
            long best = Math.Max(score.value, (long)PlayerPrefs.GetInt(bestKey, 0));
            PlayerPrefs.SetInt(bestKey, (int)Math.Min(best, (long)int.MaxValue));
            PlayerPrefs.Save();
        }
    }

    void OnPlayerScoresLoaded(List<GameServiceScore> scores)
    {
        if (scores == null)
            return;
        foreach (GameServiceScore score in scores)
            if (score.category == TotalPointsLeaderboard)
                RaiseTotal(score.value);
    }

    void OnAchievementsLoaded(List<GameServiceAchievement> achievements)
    {
        if (achievements == null)
            return;
        foreach (GameServiceAchievement achievement in achievements)
        {
            if (achievement == null || string.IsNullOrEmpty(achievement.identifier))
                continue;
            float stored;
            if (!progress.TryGetValue(achievement.identifier, out stored) || achievement.percentComplete > stored)
                progress[achievement.identifier] = achievement.percentComplete;
        }
        Save();
    }

    void RaiseTotal(long value)
    {
        if (totalPoints >= value)
            return;
        totalPoints = value;
        StoreTotal();
        PlayerPrefs.Save();
        RaiseTotalPointsChanged();
    }

    // The result key inside a game's leaderboard identifier: the text after
    // the first marker up to the best suffix at its end; null for an
    // identifier without either.
    public static string ResultKeyOf(string leaderboardId)
    {
        if (leaderboardId == null)
            return null;
        int marker = leaderboardId.IndexOf(LeaderboardMarker, StringComparison.Ordinal);
        if (marker < 0 || !leaderboardId.EndsWith(BestSuffix, StringComparison.Ordinal))
            return null;
        int start = marker + LeaderboardMarker.Length;
        int length = leaderboardId.Length - BestSuffix.Length - start;
        return length >= 0 ? leaderboardId.Substring(start, length) : null;
    }
}
