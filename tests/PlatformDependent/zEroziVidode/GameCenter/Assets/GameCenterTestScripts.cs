using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Text;
using System.Threading;
using DovedArizez;
using DovedArizez.SocialPlatforms.GameCenter;

// Writes down every result the engine delivers, one line each, and whether
// any arrived on a thread other than the one that installed it.
public class RecordingReceiver : IGameCenterResultReceiver
{
    public static List<string> calls = new List<string>();
    public static int mainThread;
    public static int foreignCalls;

    static void Add(string line)
    {
        if (Thread.CurrentThread.ManagedThreadId != mainThread)
            foreignCalls++;
        calls.Add(line);
    }

    static string Text(string s) { return s == null ? "null" : s; }
    static string Image(Texture2D t) { return t == null ? "null" : "#" + t.GetInstanceID(); }
    static string Profile(GcUserProfileData d)
    {
        return Text(d.userName) + "|" + Text(d.userID) + "|" + d.isFriend + "|" + Image(d.image);
    }
    static string Score(GcScoreData s)
    {
        return Text(s.m_Category) + "/" + s.m_Value + "/" + s.m_Date + "/" + Text(s.m_FormattedValue) + "/" +
               Text(s.m_PlayerID) + "/" + s.m_Rank;
    }
    static string Scores(GcScoreData[] all)
    {
        if (all == null) return "null";
        var parts = new List<string>();
        foreach (var s in all) parts.Add(Score(s));
        return "[" + string.Join(",", parts.ToArray()) + "]";
    }
    static string Board(GcLeaderboard board) { return "@" + RuntimeHelpers.GetHashCode(board); }

    public void AuthenticateCallbackWrapper(int result) { Add("AuthenticateCallbackWrapper " + result); }
    public void FriendsCallbackWrapper(int result) { Add("FriendsCallbackWrapper " + result); }
    public void ClearFriends(int size) { Add("ClearFriends " + size); }
    public void SetFriends(GcUserProfileData data, int index) { Add("SetFriends " + Profile(data) + " " + index); }
    public void SetFriendImage(Texture2D image, int index) { Add("SetFriendImage " + Image(image) + " " + index); }
    public void TriggerFriendsCallbackWrapper(int result) { Add("TriggerFriendsCallbackWrapper " + result); }
    public void ClearUsers(int size) { Add("ClearUsers " + size); }
    public void SetUser(GcUserProfileData data, int index) { Add("SetUser " + Profile(data) + " " + index); }
    public void SetUserImage(Texture2D image, int index) { Add("SetUserImage " + Image(image) + " " + index); }
    public void TriggerUsersCallbackWrapper() { Add("TriggerUsersCallbackWrapper"); }
    public void ClearAchievementDescriptions(int size) { Add("ClearAchievementDescriptions " + size); }
    public void SetAchievementDescription(GcAchievementDescriptionData d, int index)
    {
        Add("SetAchievementDescription " + Text(d.m_Identifier) + "|" + Text(d.m_Title) + "|" + Image(d.m_Image) + "|" +
            Text(d.m_AchievedDescription) + "|" + Text(d.m_UnachievedDescription) + "|" + d.m_Hidden + "|" +
            d.m_Points + " " + index);
    }
    public void SetAchievementDescriptionImage(Texture2D image, int index)
    {
        Add("SetAchievementDescriptionImage " + Image(image) + " " + index);
    }
    public void TriggerAchievementDescriptionCallback() { Add("TriggerAchievementDescriptionCallback"); }
    public void AchievementCallbackWrapper(GcAchievementData[] result)
    {
        var parts = new List<string>();
        foreach (var a in result)
            parts.Add(Text(a.m_Identifier) + "/" + a.m_PercentCompleted.ToString("R") + "/" + a.m_Completed + "/" +
                      a.m_Hidden + "/" + a.m_LastReportedDate);
        Add("AchievementCallbackWrapper [" + string.Join(",", parts.ToArray()) + "]");
    }
    public void ProgressCallbackWrapper(int success) { Add("ProgressCallbackWrapper " + success); }
    public void ScoreCallbackWrapper(int success) { Add("ScoreCallbackWrapper " + success); }
    public void ScoreLoaderCallbackWrapper(GcScoreData[] result) { Add("ScoreLoaderCallbackWrapper " + Scores(result)); }
    public void LeaderboardCallbackWrapper(int success) { Add("LeaderboardCallbackWrapper " + success); }
    public void TriggerResetAchievementCallback(int result) { Add("TriggerResetAchievementCallback " + result); }
    public void SetScores(GcLeaderboard board, GcScoreData[] data) { Add("SetScores " + Board(board) + " " + Scores(data)); }
    public void SetLocalScore(GcLeaderboard board, GcScoreData data) { Add("SetLocalScore " + Board(board) + " " + Score(data)); }
    public void SetMaxRange(GcLeaderboard board, uint maxRange) { Add("SetMaxRange " + Board(board) + " " + maxRange); }
    public void SetTitle(GcLeaderboard board, string title) { Add("SetTitle " + Board(board) + " " + Text(title)); }
}

public static class GameCenterTestHost
{
    static GcLeaderboard s_Kept;
    static WeakReference s_Dropped;

    public static void Install()
    {
        RecordingReceiver.mainThread = Thread.CurrentThread.ManagedThreadId;
        RecordingReceiver.calls.Clear();
        RecordingReceiver.foreignCalls = 0;
        GameCenterPlatform.resultReceiver = new RecordingReceiver();
        s_Kept = null;
    }

    public static string[] TakeCalls()
    {
        string[] taken = RecordingReceiver.calls.ToArray();
        RecordingReceiver.calls.Clear();
        return taken;
    }

    public static int ForeignCalls() { return RecordingReceiver.foreignCalls; }

    static object Call(GcLeaderboard board, string name, params object[] args)
    {
        MethodInfo method = typeof(GcLeaderboard).GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
        return method.Invoke(board, args);
    }

    static GcLeaderboard NewBoard()
    {
        return (GcLeaderboard)Activator.CreateInstance(typeof(GcLeaderboard), true);
    }

    // Starts a load on a leaderboard that nothing in managed code keeps.
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static int StartDroppedLoad(string category)
    {
        GcLeaderboard board = NewBoard();
        Call(board, "Internal_LoadScores", category, 1, 25, 0, 2);
        s_Dropped = new WeakReference(board);
        return RuntimeHelpers.GetHashCode(board);
    }

    // A leaderboard kept by the host, for loads, Loading and Dispose.
    public static int NewKeptBoard()
    {
        s_Kept = NewBoard();
        return RuntimeHelpers.GetHashCode(s_Kept);
    }
    public static void KeptLoadScores(string category, int from, int count, int playerScope, int timeScope)
    {
        Call(s_Kept, "Internal_LoadScores", category, from, count, playerScope, timeScope);
    }
    public static void KeptLoadScoresWithUsers(string category, int timeScope, string[] users)
    {
        Call(s_Kept, "Internal_LoadScoresWithUsers", category, timeScope, users);
    }
    public static bool KeptLoading() { return (bool)Call(s_Kept, "Loading"); }
    public static void KeptDispose() { s_Kept.Dispose(); }
    public static long KeptHandle()
    {
        FieldInfo field = typeof(GcLeaderboard).GetField("m_InternalLeaderboard", BindingFlags.Instance | BindingFlags.NonPublic);
        return ((IntPtr)field.GetValue(s_Kept)).ToInt64();
    }

    // Drops the kept leaderboard and lets the collector finalize every
    // leaderboard nothing refers to any more.
    public static void Uninstall()
    {
        if (s_Kept != null)
            s_Kept.Dispose();
        s_Kept = null;
        Collect();
    }

    // Whether the leaderboard of the last dropped load is still alive.
    public static bool DroppedAlive() { return s_Dropped != null && s_Dropped.IsAlive; }

    public static void Collect()
    {
        for (int i = 0; i < 3; i++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
