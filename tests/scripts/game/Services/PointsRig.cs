// The points tests' hands on the game services: it starts the achievement
// manager and the game-service listener with a local player (or none),
// reports game results, makes the service's reports fail, delivers its
// answers and describes what the manager, the listener, the service and the
// preferences then hold as short texts the tests compare.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using DovedArizez;

public class PointsRig : MonoBehaviour
{
    AchievementManager manager;

    // The tests read the analytics calls back from their echo lines, which
    // the application controller would otherwise switch on from its settings.
    void Awake() { AnalyticsLogger.EchoEnabled = true; }

    // A fresh service (its file in a temporary folder), empty preferences,
    // the local player named (none for ""), and the manager and listener
    // awake with the sign-in answered.
    public void StartServices(string player)
    {
        GameServiceStore.SetFilePath(Path.Combine(Path.GetTempPath(),
            "points-rig-" + System.Diagnostics.Process.GetCurrentProcess().Id + ".json"));
        File.Delete(GameServiceStore.FilePath);
        PlayerPrefs.DeleteAll();
        GameServicePlayer.Reset();
        GameServicePlayer.SetAvailable(true);
        GameServicePlayer.SetLocalPlayer(player);
        manager = gameObject.AddComponent(typeof(AchievementManager)) as AchievementManager;
        new GameObject(GameCenterListener.ObjectName).AddComponent(typeof(GameCenterListener));
        Deliver();
        GameServicePlayer.Calls.Clear();
    }

    void OnDestroy()
    {
        File.Delete(GameServiceStore.FilePath);
        GameServiceStore.SetFilePath(null);
    }

    // Every answer of the service, including those its answers cause.
    public void Deliver()
    {
        for (int i = 0; i < 10 && GameServicePlayer.PendingEventCount > 0; ++i)
            GameServicePlayer.DeliverEvents();
    }

    public void FailScores(bool fail) { GameServicePlayer.FailScoreReports = fail; }
    public void FailAchievements(bool fail) { GameServicePlayer.FailAchievementReports = fail; }
    public void SignIn(string player) { GameServicePlayer.SetLocalPlayer(player); GameServicePlayer.AuthenticateLocalPlayer(); Deliver(); }
    public void SignOut() { GameServicePlayer.SignOut(); Deliver(); }
    public void Raise(string name, string argument) { GameServicePlayer.RaiseEvent(name, argument); }

    public void RaiseScores(string leaderboards, string values)
    {
        List<GameServiceScore> scores = new List<GameServiceScore>();
        string[] boards = leaderboards.Split(',');
        string[] numbers = values.Split(',');
        for (int i = 0; i < boards.Length; ++i)
            scores.Add(new GameServiceScore(GameServicePlayer.PlayerIdentifier, boards[i], long.Parse(numbers[i], CultureInfo.InvariantCulture)));
        GameServicePlayer.RaiseEvent("ScoresLoaded", scores);
    }

    // "points <added> total <total> best <stored best>" after one result.
    public string GameOver(int score, string resultKey)
    {
        long before = manager.TotalPoints;
        manager.ReportGameOver(score, resultKey);
        return "points " + (manager.TotalPoints - before) + " total " + manager.TotalPoints + " best " +
               AchievementManager.GetGameBest(resultKey);
    }

    public void SetTotal(string total) { manager.TotalPoints = long.Parse(total, CultureInfo.InvariantCulture); }
    public void Save() { manager.Save(); }
    public void Load() { manager.Load(); }
    public string Total() { return manager.TotalPoints.ToString(CultureInfo.InvariantCulture); }
    public string PlayerKey() { return manager.PlayerKey; }

    public void ReportAchievement(string id, float percent, bool quiet) { manager.ReportAchievement(id, percent, quiet); }

    // The progress entries, sorted, "id=percent" joined by spaces.
    public string Progress()
    {
        List<string> entries = new List<string>();
        foreach (KeyValuePair<string, float> entry in manager.progress)
            entries.Add(entry.Key + "=" + entry.Value.ToString(CultureInfo.InvariantCulture));
        entries.Sort(string.CompareOrdinal);
        return string.Join(" ", entries.ToArray());
    }

    // The service calls made since the last call of Calls, joined by "|".
    public string Calls()
    {
        string text = string.Join("|", GameServicePlayer.Calls.ToArray());
        GameServicePlayer.Calls.Clear();
        return text;
    }

    public string PrefString(string key) { return PlayerPrefs.HasKey(key) ? PlayerPrefs.GetString(key) : "<absent>"; }
    public int PrefInt(string key) { return PlayerPrefs.GetInt(key, -12345); }

    public string PendingScores()
    {
        GameCenterListener listener = GameCenterListener.Instance;
        List<string> entries = new List<string>();
        foreach (KeyValuePair<string, long> entry in listener.pendingScores)
            entries.Add(entry.Key + "=" + entry.Value);
        entries.Sort(string.CompareOrdinal);
        return string.Join(" ", entries.ToArray());
    }

    public string PendingAchievements()
    {
        List<string> entries = new List<string>(GameCenterListener.Instance.pendingAchievements.Keys);
        entries.Sort(string.CompareOrdinal);
        return string.Join(" ", entries.ToArray());
    }

    public string ScoreMessage(string player, string board, int score)
    {
        return GameServicePlayer.ScoreMessage(player, board, score);
    }

    // Unlocks: a list of entries at the given thresholds (comma-separated, in
    // that order) on a notifier, without prefabs: the answer of
    // ShowUnlockIfCrossed and the threshold the pop-up was asked for.
    UnlockNotifier notifier;
    string lastPopup;

    public void MakeNotifier(string thresholds)
    {
        GameObject go = new GameObject("Notifier");
        notifier = go.AddComponent(typeof(UnlockNotifier)) as UnlockNotifier;
        UnlockList list = go.AddComponent(typeof(UnlockList)) as UnlockList;
        string[] values = thresholds.Split(',');
        list.items = new UnlockListItemSpec[values.Length];
        for (int i = 0; i < values.Length; ++i)
        {
            list.items[i] = new UnlockListItemSpec();
            list.items[i].requiredPoints = int.Parse(values[i], CultureInfo.InvariantCulture);
            list.items[i].title = values[i];
        }
        notifier.unlockList = list;
    }

    public string Crossed(string oldTotal, string newTotal)
    {
        return notifier.ShowUnlockIfCrossed(long.Parse(oldTotal, CultureInfo.InvariantCulture),
                                            long.Parse(newTotal, CultureInfo.InvariantCulture)).ToString();
    }

    // Reminders.
    public void SetReminderSwitches(bool one, bool three, bool seven, int master)
    {
        LocalNotificationScheduler.RemindAfterOneDay = one;
        LocalNotificationScheduler.RemindAfterThreeDays = three;
        LocalNotificationScheduler.RemindAfterSevenDays = seven;
        PlayerPrefs.SetInt(LocalNotificationScheduler.MasterKey, master);
    }

    public void StoreSwitches(int one, int three, int seven)
    {
        PlayerPrefs.SetInt(LocalNotificationScheduler.SwitchKeys[0], one);
        PlayerPrefs.SetInt(LocalNotificationScheduler.SwitchKeys[1], three);
        PlayerPrefs.SetInt(LocalNotificationScheduler.SwitchKeys[2], seven);
        LocalNotificationScheduler.LoadSwitches();
    }

    // Seconds from the reference date to the recorded launch time.
    public double RecordLaunch()
    {
        LocalNotificationScheduler.RecordLaunchTime();
        return (LocalNotificationScheduler.LaunchTime.ToUniversalTime() -
                new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc)).TotalSeconds;
    }

    public void GeneralReminders() { LocalNotificationScheduler.ScheduleGeneralReminders(); }
    public void GameReminders(string typeName, int score) { LocalNotificationScheduler.ScheduleGameReminders(typeName, score); }
    public void ClearAll() { LocalNotificationScheduler.ClearAll(); }
    public void ResetBadge() { LocalNotificationScheduler.ResetBadge(); }

    public void SetGameText(string id, string text)
    {
        for (int i = 0; i < GameCatalog.Games.Length; ++i)
            if (GameCatalog.Games[i].Id == id)
                GameCatalog.Games[i].NotificationText = text;
    }
}
