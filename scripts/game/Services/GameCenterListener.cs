// The game's one contact with the game-service plug-in: it signs the local
// player in when it wakes, sends score and achievement reports, opens the
// service's views and fetches scores and achievements, and it keeps the
// reports the service has not confirmed in two queues stored per player in
// the preferences: the scores whose report failed (the greater score per
// leaderboard) and the achievements sent and not yet confirmed. Both are
// sent again when the player is authenticated.
//
// Preference keys: the player identifier holds the pending scores, the
// identifier followed by PendingAchievementsSuffix the pending achievements,
// each a JSON object; an empty queue deletes its key.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

public class GameCenterListener : MonoBehaviour
{
    public const string ObjectName = "GameCenterListener";
    public const string PendingAchievementsSuffix = "_pendingAchievements";
    const string kPlayerIdKey = "playerId";
    const string kLog = "GameCenterListener: ";

    static GameCenterListener instance;

    public Dictionary<string, long> pendingScores;
    public Dictionary<string, float> pendingAchievements;

    // Set when the listener goes (the application closing, or every object
    // destroyed): a report made among the objects being destroyed then finds
    // no listener instead of making a new one. A listener that wakes clears it.
    static bool gone;

    public static GameCenterListener Instance
    {
        get
        {
            if (!instance && !gone)
            {
                GameObject go = new GameObject(ObjectName);
                go.AddComponent(typeof(GameCenterListener));
            }
            return instance;
        }
    }

    // Whether a listener exists, without making one.
    public static bool Exists { get { return instance; } }

    static string PlayerId { get { return GameServicePlayer.PlayerIdentifier ?? ""; } }

    void Awake()
    {
        if (instance && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
        gone = false;
        pendingScores = new Dictionary<string, long>();
        pendingAchievements = new Dictionary<string, float>();
        DontDestroyOnLoad(gameObject);
        if (DevicePlatform.IsDevice && GameServicePlayer.IsAvailable())
            GameServicePlayer.AuthenticateLocalPlayer();
    }

    void OnDestroy()
    {
        if (instance != this)
            return;
        SavePending();
        instance = null;
        gone = true;
    }

    // Reports and views ---------------------------------------------------------

    public void ReportScore(long score, string leaderboardId)
    {
        Debug.Log(kLog + "reporting score " + PlayerId + " " + leaderboardId + " " + score);
        if (DevicePlatform.IsDevice)
            GameServicePlayer.ReportScore(score, 0, leaderboardId);
    }

    public void ReportAchievement(string id, float percent)
    {
        Debug.Log(kLog + "reporting achievement " + id + " " + Number(percent));
        float queued;
        if (!pendingAchievements.TryGetValue(id, out queued) || queued < percent)
            pendingAchievements[id] = percent;
        if (DevicePlatform.IsDevice)
            GameServicePlayer.ReportAchievement(id, percent);
    }

    public void ShowLeaderboards(int timeScope)
    {
        NewsFeedStore.SuppressNextResumePopup();
        if (DevicePlatform.IsDevice)
            GameServicePlayer.ShowLeaderboards(timeScope);
    }

    public void ShowLeaderboard(int timeScope, string leaderboardId)
    {
        NewsFeedStore.SuppressNextResumePopup();
        if (DevicePlatform.IsDevice)
            GameServicePlayer.ShowLeaderboard(timeScope, leaderboardId);
    }

    public void ShowAchievements()
    {
        NewsFeedStore.SuppressNextResumePopup();
        if (DevicePlatform.IsDevice)
            GameServicePlayer.ShowAchievements();
    }

    public void FetchTotalScores(string leaderboardId)
    {
        if (DevicePlatform.IsDevice)
            GameServicePlayer.RetrieveScoresForPlayer(PlayerId, leaderboardId);
    }

    public void FetchAchievements()
    {
        if (DevicePlatform.IsDevice)
            GameServicePlayer.GetAchievements();
    }

    public void FetchPlayerScores()
    {
        if (DevicePlatform.IsDevice)
            GameServicePlayer.RetrieveScoresForPlayer(PlayerId);
    }

    // The queues ------------------------------------------------------------------

    public void LoadPending()
    {
        pendingScores.Clear();
        pendingAchievements.Clear();
        string id = PlayerId;
        Hashtable scores = ReadQueue(id);
        if (scores != null)
            foreach (DictionaryEntry entry in scores)
                if (entry.Value is double)
                    pendingScores[(string)entry.Key] = (long)(double)entry.Value;
        Hashtable achievements = ReadQueue(id + PendingAchievementsSuffix);
        if (achievements != null)
            foreach (DictionaryEntry entry in achievements)
                if (entry.Value is double)
                    pendingAchievements[(string)entry.Key] = (float)(double)entry.Value;
    }

    public void SavePending()
    {
        SavePendingScores();
        SavePendingAchievements();
    }

    public void ClearPending()
    {
        pendingScores.Clear();
        pendingAchievements.Clear();
    }

    void SavePendingScores() { WriteQueue(PlayerId, pendingScores); }
    void SavePendingAchievements() { WriteQueue(PlayerId + PendingAchievementsSuffix, pendingAchievements); }

    static Hashtable ReadQueue(string key)
    {
        string text = PlayerPrefs.GetString(key, "");
        if (string.IsNullOrEmpty(text))
            return null;
        Hashtable table = Json.Parse(text) as Hashtable;
        if (table == null)
            Debug.LogError(kLog + "the stored queue \"" + key + "\" is no JSON object; it is ignored");
        return table;
    }

    // The queues belong to a player: with nobody signed in nothing is stored.
    static void WriteQueue<T>(string key, Dictionary<string, T> queue)
    {
        if (string.IsNullOrEmpty(PlayerId))
            return;
        if (queue.Count == 0)
            PlayerPrefs.DeleteKey(key);
        else
            PlayerPrefs.SetString(key, Json.Serialize(queue));
    }

    // Score report messages: the player, the leaderboard and the score, or
    // false (with an error line) for a message of another shape.
    public static bool ParseScoreReport(string text, out string player, out string leaderboardId, out long score)
    {
        player = null;
        leaderboardId = null;
        score = 0;
        Hashtable message = Json.Parse(text) as Hashtable;
        if (message != null && message[GameServicePlayer.PlayerMember] is string &&
            message[GameServicePlayer.LeaderboardMember] is string && message[GameServicePlayer.ScoreMember] is double)
        {
            player = (string)message[GameServicePlayer.PlayerMember];
            leaderboardId = (string)message[GameServicePlayer.LeaderboardMember];
            score = (long)(double)message[GameServicePlayer.ScoreMember];
            return true;
        }
        Debug.LogError(kLog + "a score report message that cannot be read: " + text);
        return false;
    }

    // Handlers ------------------------------------------------------------------------

    void OnEnable()
    {
        GameServicePlayer.SignedIn += OnPlayerAuthenticated;
        GameServicePlayer.AuthenticationFailed += OnAuthenticationFailed;
        GameServicePlayer.SignedOut += OnPlayerLoggedOut;
        GameServicePlayer.ScoreReportFinished += OnScoreReportFinished;
        GameServicePlayer.ScoreReportFailed += OnScoreReportFailed;
        GameServicePlayer.AchievementReportFinished += OnAchievementReportFinished;
        GameServicePlayer.AchievementsResetFinished += OnAchievementsResetFinished;
        GameServicePlayer.AchievementReportFailed += OnAchievementReportFailed;
        GameServicePlayer.AchievementsResetFailed += OnAchievementsResetFailed;
        GameServicePlayer.LeaderboardsFailed += OnLeaderboardsFailed;
        GameServicePlayer.ScoresFailed += OnScoresFailed;
        GameServicePlayer.AchievementsFailed += OnAchievementsFailed;
        GameServicePlayer.AchievementDescriptionsFailed += OnAchievementDescriptionsFailed;
        GameServicePlayer.PlayerDataFailed += OnPlayerDataFailed;
        GameServicePlayer.ViewShown += OnViewShown;
        GameServicePlayer.ViewDismissed += OnViewDismissed;
        GameServicePlayer.LeaderboardsLoaded += OnLeaderboardsLoaded;
        GameServicePlayer.ScoresLoaded += OnScoresLoaded;
        GameServicePlayer.PlayerScoresLoaded += OnPlayerScoresLoaded;
        GameServicePlayer.AchievementsLoaded += OnAchievementsLoaded;
        GameServicePlayer.AchievementDescriptionsLoaded += OnAchievementDescriptionsLoaded;
    }

    void OnDisable()
    {
        GameServicePlayer.SignedIn -= OnPlayerAuthenticated;
        GameServicePlayer.AuthenticationFailed -= OnAuthenticationFailed;
        GameServicePlayer.SignedOut -= OnPlayerLoggedOut;
        GameServicePlayer.ScoreReportFinished -= OnScoreReportFinished;
        GameServicePlayer.ScoreReportFailed -= OnScoreReportFailed;
        GameServicePlayer.AchievementReportFinished -= OnAchievementReportFinished;
        GameServicePlayer.AchievementsResetFinished -= OnAchievementsResetFinished;
        GameServicePlayer.AchievementReportFailed -= OnAchievementReportFailed;
        GameServicePlayer.AchievementsResetFailed -= OnAchievementsResetFailed;
        GameServicePlayer.LeaderboardsFailed -= OnLeaderboardsFailed;
        GameServicePlayer.ScoresFailed -= OnScoresFailed;
        GameServicePlayer.AchievementsFailed -= OnAchievementsFailed;
        GameServicePlayer.AchievementDescriptionsFailed -= OnAchievementDescriptionsFailed;
        GameServicePlayer.PlayerDataFailed -= OnPlayerDataFailed;
        GameServicePlayer.ViewShown -= OnViewShown;
        GameServicePlayer.ViewDismissed -= OnViewDismissed;
        GameServicePlayer.LeaderboardsLoaded -= OnLeaderboardsLoaded;
        GameServicePlayer.ScoresLoaded -= OnScoresLoaded;
        GameServicePlayer.PlayerScoresLoaded -= OnPlayerScoresLoaded;
        GameServicePlayer.AchievementsLoaded -= OnAchievementsLoaded;
        GameServicePlayer.AchievementDescriptionsLoaded -= OnAchievementDescriptionsLoaded;
    }

    void OnPlayerAuthenticated()
    {
        string id = PlayerId;
        Debug.Log(kLog + "player authenticated " + id);
        LoadPending();
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.PlayerAuthenticated, kPlayerIdKey, id);
        ResendPending();
    }

    void ResendPending()
    {
        Debug.Log(kLog + "sending the pending reports of " + PlayerId);
        // Copies: a report's own answer may change the queue.
        foreach (KeyValuePair<string, long> entry in new List<KeyValuePair<string, long>>(pendingScores))
        {
            if (DevicePlatform.IsDevice)
                GameServicePlayer.ReportScore(entry.Value, 0, entry.Key);
            Debug.Log(kLog + "sent the pending score " + entry.Key + " " + entry.Value);
        }
        foreach (KeyValuePair<string, float> entry in new List<KeyValuePair<string, float>>(pendingAchievements))
        {
            if (DevicePlatform.IsDevice)
                GameServicePlayer.ReportAchievement(entry.Key, entry.Value);
            Debug.Log(kLog + "sent the pending achievement " + entry.Key + " " + Number(entry.Value));
        }
    }

    void OnAuthenticationFailed(string error)
    {
        Debug.Log(kLog + "authentication failed: " + error);
        LoadPending();
        string id = PlayerId;
        if (!string.IsNullOrEmpty(id))
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.AuthenticationFailed, kPlayerIdKey, id);
    }

    void OnPlayerLoggedOut()
    {
        Debug.Log(kLog + "player logged out " + PlayerId);
        SavePending();
        ClearPending();
    }

    void OnScoreReportFinished(string text)
    {
        string player, leaderboardId;
        long score;
        if (!ParseScoreReport(text, out player, out leaderboardId, out score))
            return;
        long queued;
        if (player == PlayerId && pendingScores.TryGetValue(leaderboardId, out queued) && queued == score)
        {
            pendingScores.Remove(leaderboardId);
            SavePendingScores();
        }
    }

    void OnScoreReportFailed(string text)
    {
        string player, leaderboardId;
        long score;
        if (!ParseScoreReport(text, out player, out leaderboardId, out score))
            return;
        if (player != PlayerId || string.IsNullOrEmpty(leaderboardId))
            return;
        long queued;
        if (!pendingScores.TryGetValue(leaderboardId, out queued) || queued < score)
        {
            pendingScores[leaderboardId] = score;
            SavePendingScores();
        }
    }

    void OnAchievementReportFinished(string id)
    {
        if (id != null)
            pendingAchievements.Remove(id);
        SavePendingAchievements();
    }

    void OnAchievementsResetFinished() { pendingAchievements.Clear(); }

    // The notices and lists only go to the log.
    void OnAchievementReportFailed(string error) { Notice("achievement report failed", error); }
    void OnAchievementsResetFailed(string error) { Notice("achievements reset failed", error); }
    void OnLeaderboardsFailed(string error) { Notice("leaderboards failed", error); }
    void OnScoresFailed(string error) { Notice("scores failed", error); }
    void OnAchievementsFailed(string error) { Notice("achievements failed", error); }
    void OnAchievementDescriptionsFailed(string error) { Notice("achievement descriptions failed", error); }
    void OnPlayerDataFailed(string error) { Notice("player data failed", error); }
    void OnViewShown(string view) { Notice("view shown", view); }
    void OnViewDismissed(int scope) { Notice("view dismissed", scope.ToString(CultureInfo.InvariantCulture)); }
    void OnLeaderboardsLoaded(List<GameServiceLeaderboard> list) { Lines("leaderboard", list); }
    void OnScoresLoaded(List<GameServiceScore> list) { Lines("score", list); }
    void OnPlayerScoresLoaded(List<GameServiceScore> list) { Lines("player score", list); }
    void OnAchievementsLoaded(List<GameServiceAchievement> list) { Lines("achievement", list); }
    void OnAchievementDescriptionsLoaded(List<GameServiceAchievementDescription> list) { Lines("achievement description", list); }

    static void Notice(string what, string text) { Debug.Log(kLog + what + ": " + text); }

    static void Lines<T>(string what, List<T> list)
    {
        if (list == null)
            return;
        foreach (T element in list)
            Debug.Log(kLog + what + ": " + element);
    }

    static string Number(float value) { return value.ToString(CultureInfo.InvariantCulture); }
}
