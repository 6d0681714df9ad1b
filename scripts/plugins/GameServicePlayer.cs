// The game-service plug-in: the local player's sign-in, score and
// achievement reports, the service's leaderboard and achievement views, and
// the score and achievement queries, with the events through which the
// service answers.
//
// This build has no online service. The service is there when the settings
// have its section, and its local player is the one they name
// ("gameService": {"available": true, "playerId": "..."} in the settings
// resource, or in the file ARCADE_SETTINGS names); reports that
// succeed are kept in one file under the persistent data folder
// (GameServiceStore), and the queries are answered from it. The views are
// drawn over the game (GameServiceView) from the store and the descriptions
// of the settings' section (GameServiceDescriptions) until their close
// button dismisses them. Answers arrive as events, like the service's
// callbacks, at the next frame (GameServiceEventPump), never inside the
// call that caused them.
//
// Tests sign players in and out, make reports fail and raise any event.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using DovedArizez;

public static class GameServicePlayer
{
    public const string SettingsResource = SettingsDocument.ResourceName;
    public const string SettingsOverrideVariable = SettingsDocument.OverrideVariable;
    public const string SettingsSection = "gameService";
    // Members of a score report message.
    public const string PlayerMember = "playerId";
    public const string LeaderboardMember = "leaderboardId";
    public const string ScoreMember = "score";

    const string kLogPrefix = "GameServicePlayer.";
    const string kNotSignedIn = "no player is signed in";
    const string kNoLocalPlayer = "the settings name no local player";
    const string kUnavailable = "the game service is not available";
    const string kInjected = "the report failed";

    // The player events (the cabinets follow them as well).
    public static event Action SignedIn;
    public static event Action<string> AuthenticationFailed;
    public static event Action SignedOut;
    // Reports: the score messages are JSON objects of PlayerMember,
    // LeaderboardMember and ScoreMember; achievement reports name the
    // achievement.
    public static event Action<string> ScoreReportFinished;
    public static event Action<string> ScoreReportFailed;
    public static event Action<string> AchievementReportFinished;
    public static event Action<string> AchievementReportFailed;
    public static event Action AchievementsResetFinished;
    public static event Action<string> AchievementsResetFailed;
    // Queries.
    public static event Action<List<GameServiceLeaderboard>> LeaderboardsLoaded;
    public static event Action<string> LeaderboardsFailed;
    public static event Action<List<GameServiceScore>> ScoresLoaded;
    public static event Action<List<GameServiceScore>> PlayerScoresLoaded;
    public static event Action<string> ScoresFailed;
    public static event Action<List<GameServiceAchievement>> AchievementsLoaded;
    public static event Action<string> AchievementsFailed;
    public static event Action<List<GameServiceAchievementDescription>> AchievementDescriptionsLoaded;
    public static event Action<string> AchievementDescriptionsFailed;
    public static event Action<string> PlayerDataFailed;
    // The service's views: shown (the view's name) and dismissed (the time
    // scope it was opened with, -1 for the achievements).
    public static event Action<string> ViewShown;
    public static event Action<int> ViewDismissed;

    static bool settingsRead;
    static bool available;
    static string configuredPlayer = "";
    static string playerId = "";
    static bool authenticated;

    // What the tests set.
    public static bool FailScoreReports;
    public static bool FailAchievementReports;

    // Every call made, as "<Operation> <arguments>", oldest first.
    public static readonly List<string> Calls = new List<string>();

    static readonly Queue<Action> pending = new Queue<Action>();

    // State ----------------------------------------------------------------

    public static bool IsAvailable()
    {
        ReadSettings();
        return available;
    }

    public static bool IsAuthenticated { get { return authenticated; } }

    // The signed-in player's identifier; empty when nobody is signed in.
    public static string PlayerIdentifier { get { return playerId; } }

    // Sign-in ----------------------------------------------------------------

    public static void AuthenticateLocalPlayer()
    {
        ReadSettings();
        Record("AuthenticateLocalPlayer");
        if (!available)
        {
            string error = kUnavailable;
            Post(delegate { Raise(AuthenticationFailed, error); });
            return;
        }
        if (string.IsNullOrEmpty(configuredPlayer))
        {
            string error = kNoLocalPlayer;
            Post(delegate { Raise(AuthenticationFailed, error); });
            return;
        }
        string id = configuredPlayer;
        Post(delegate
        {
            playerId = id;
            authenticated = true;
            RaiseSignedIn();
        });
    }

    // The local player leaves the service: the logged-out event, after which
    // the identifier is empty.
    public static void SignOut()
    {
        Record("SignOut");
        Post(delegate
        {
            if (!authenticated)
                return;
            RaiseSignedOut();
            authenticated = false;
            playerId = "";
        });
    }

    // Tests: who signs in next (AuthenticateLocalPlayer), and whether the
    // service is there at all.
    public static void SetLocalPlayer(string id)
    {
        ReadSettings();
        configuredPlayer = id ?? "";
    }

    public static void SetAvailable(bool isAvailable)
    {
        ReadSettings();
        available = isAvailable;
    }

    // Reports -----------------------------------------------------------------

    public static void ReportScore(long score, int context, string leaderboardId)
    {
        Record("ReportScore " + score + " " + context + " " + leaderboardId);
        string message = ScoreMessage(playerId, leaderboardId, score);
        if (!authenticated || FailScoreReports || string.IsNullOrEmpty(leaderboardId))
        {
            Post(delegate { Raise(ScoreReportFailed, message); });
            return;
        }
        GameServiceStore.RaiseScore(playerId, leaderboardId, score);
        Post(delegate { Raise(ScoreReportFinished, message); });
    }

    public static void ReportAchievement(string id, float percent)
    {
        Record("ReportAchievement " + id + " " + percent.ToString(CultureInfo.InvariantCulture));
        if (!authenticated || FailAchievementReports || string.IsNullOrEmpty(id))
        {
            string error = kInjected + ": " + id;
            Post(delegate { Raise(AchievementReportFailed, error); });
            return;
        }
        GameServiceStore.RaiseAchievement(playerId, id, percent);
        string reported = id;
        Post(delegate { Raise(AchievementReportFinished, reported); });
    }

    public static void ResetAchievements()
    {
        Record("ResetAchievements");
        if (!authenticated)
        {
            Post(delegate { Raise(AchievementsResetFailed, kNotSignedIn); });
            return;
        }
        GameServiceStore.ClearAchievements(playerId);
        Post(delegate { Raise(AchievementsResetFinished); });
    }

    // Views ---------------------------------------------------------------------

    // The local service keeps no dates: every time scope lists all scores.
    public static void ShowLeaderboards(int timeScope)
    {
        Record("ShowLeaderboards " + timeScope);
        GameServiceView.Open(GameServiceViewRows.Leaderboards(playerId, authenticated, timeScope));
        Post(delegate { Raise(ViewShown, "leaderboards"); });
    }

    public static void ShowLeaderboard(int timeScope, string leaderboardId)
    {
        Record("ShowLeaderboard " + timeScope + " " + leaderboardId);
        GameServiceView.Open(GameServiceViewRows.Leaderboard(playerId, authenticated, leaderboardId, timeScope));
        Post(delegate { Raise(ViewShown, "leaderboard " + leaderboardId); });
    }

    public static void ShowAchievements()
    {
        Record("ShowAchievements");
        GameServiceView.Open(GameServiceViewRows.Achievements(playerId, authenticated));
        Post(delegate { Raise(ViewShown, "achievements"); });
    }

    // The view's dismissal, reported at the next frame.
    public static void PostViewDismissed(int timeScope)
    {
        Debug.Log(kLogPrefix + "view dismissed " + timeScope);
        Post(delegate { Raise(ViewDismissed, timeScope); });
    }

    // Queries -------------------------------------------------------------------

    // The player's score on one leaderboard (an empty list when there is none).
    public static void RetrieveScoresForPlayer(string player, string leaderboardId)
    {
        Record("RetrieveScoresForPlayer " + player + " " + leaderboardId);
        if (!authenticated)
        {
            Post(delegate { Raise(ScoresFailed, kNotSignedIn); });
            return;
        }
        List<GameServiceScore> scores = new List<GameServiceScore>();
        foreach (GameServiceScore score in GameServiceStore.Scores(player))
            if (score.category == leaderboardId)
                scores.Add(score);
        Post(delegate { Raise(ScoresLoaded, scores); });
    }

    // Every score of the player.
    public static void RetrieveScoresForPlayer(string player)
    {
        Record("RetrieveScoresForPlayer " + player);
        if (!authenticated)
        {
            Post(delegate { Raise(ScoresFailed, kNotSignedIn); });
            return;
        }
        List<GameServiceScore> scores = GameServiceStore.Scores(player);
        Post(delegate { Raise(PlayerScoresLoaded, scores); });
    }

    // The signed-in player's achievements.
    public static void GetAchievements()
    {
        Record("GetAchievements");
        if (!authenticated)
        {
            Post(delegate { Raise(AchievementsFailed, kNotSignedIn); });
            return;
        }
        List<GameServiceAchievement> achievements = GameServiceStore.Achievements(playerId);
        Post(delegate { Raise(AchievementsLoaded, achievements); });
    }

    // Events ----------------------------------------------------------------------

    public static void RaiseSignedIn() { Raise(SignedIn); }
    public static void RaiseSignedOut() { Raise(SignedOut); }

    // Tests: raises the named event (the name of its member above) with its
    // argument at once; false for a name that is no event or an argument of
    // the wrong kind.
    public static bool RaiseEvent(string name, object argument)
    {
        string text = argument as string;
        switch (name)
        {
        case "SignedIn": RaiseSignedIn(); return true;
        case "SignedOut": RaiseSignedOut(); return true;
        case "AchievementsResetFinished": Raise(AchievementsResetFinished); return true;
        case "AuthenticationFailed": Raise(AuthenticationFailed, text); return true;
        case "ScoreReportFinished": Raise(ScoreReportFinished, text); return true;
        case "ScoreReportFailed": Raise(ScoreReportFailed, text); return true;
        case "AchievementReportFinished": Raise(AchievementReportFinished, text); return true;
        case "AchievementReportFailed": Raise(AchievementReportFailed, text); return true;
        case "AchievementsResetFailed": Raise(AchievementsResetFailed, text); return true;
        case "LeaderboardsFailed": Raise(LeaderboardsFailed, text); return true;
        case "ScoresFailed": Raise(ScoresFailed, text); return true;
        case "AchievementsFailed": Raise(AchievementsFailed, text); return true;
        case "AchievementDescriptionsFailed": Raise(AchievementDescriptionsFailed, text); return true;
        case "PlayerDataFailed": Raise(PlayerDataFailed, text); return true;
        case "ViewShown": Raise(ViewShown, text); return true;
        case "ViewDismissed":
            if (!(argument is int))
                return false;
            Raise(ViewDismissed, (int)argument);
            return true;
        case "LeaderboardsLoaded": return RaiseList(LeaderboardsLoaded, argument);
        case "ScoresLoaded": return RaiseList(ScoresLoaded, argument);
        case "PlayerScoresLoaded": return RaiseList(PlayerScoresLoaded, argument);
        case "AchievementsLoaded": return RaiseList(AchievementsLoaded, argument);
        case "AchievementDescriptionsLoaded": return RaiseList(AchievementDescriptionsLoaded, argument);
        }
        return false;
    }

    // Delivers the answers posted so far (the pump calls it every frame).
    // Answers posted while they are delivered wait for the next call.
    public static void DeliverEvents()
    {
        int count = pending.Count;
        for (int i = 0; i < count && pending.Count > 0; ++i)
        {
            Action action = pending.Dequeue();
            try
            {
                action();
            }
            catch (Exception e)
            {
                Debug.LogError(kLogPrefix + "an event handler failed: " + e);
            }
        }
    }

    public static int PendingEventCount { get { return pending.Count; } }

    // Tests: back to a signed-out service with its settings read again, no queued answers and no recorded calls.
    public static void Reset()
    {
        pending.Clear();
        Calls.Clear();
        FailScoreReports = false;
        FailAchievementReports = false;
        authenticated = false;
        playerId = "";
        settingsRead = false;
        ReadSettings();
        GameServiceEventPump.Allow();
    }

    public static string ScoreMessage(string player, string leaderboardId, long score)
    {
        Hashtable message = new Hashtable();
        message[PlayerMember] = player ?? "";
        message[LeaderboardMember] = leaderboardId ?? "";
        message[ScoreMember] = score;
        return Json.Serialize(message);
    }

    // Internals ---------------------------------------------------------------------

    static void Record(string call)
    {
        Calls.Add(call);
        Debug.Log(kLogPrefix + call);
    }

    static void Post(Action action)
    {
        pending.Enqueue(action);
        GameServiceEventPump.Ensure();
    }

    static void Raise(Action handler)
    {
        if (handler != null)
            handler();
    }

    static void Raise<T>(Action<T> handler, T argument)
    {
        if (handler != null)
            handler(argument);
    }

    static bool RaiseList<T>(Action<List<T>> handler, object argument)
    {
        List<T> list = argument as List<T>;
        if (list == null)
            return false;
        Raise(handler, list);
        return true;
    }

    static void ReadSettings()
    {
        if (settingsRead)
            return;
        settingsRead = true;
        configuredPlayer = "";
        Hashtable settings = SettingsDocument.Read(kLogPrefix, false);
        Hashtable section = settings != null ? settings[SettingsSection] as Hashtable : null;
        // Without a section the device has no game service.
        available = section != null && !(section["available"] is bool && !(bool)section["available"]);
        if (section != null)
            configuredPlayer = section["playerId"] as string ?? "";
        GameServiceDescriptions.Read(section);
    }
}
