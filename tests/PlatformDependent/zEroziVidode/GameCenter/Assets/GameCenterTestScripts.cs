using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Threading;
using DovedArizez;
using DovedArizez.SocialPlatforms;
using DovedArizez.SocialPlatforms.GameCenter;

// Observes what the social API hands scripts: a recording callback in every
// request kind's slot writes one line per callback, and whether any ran on
// a thread other than the one that installed them. Each test starts from a
// platform without state.
public static class GameCenterTestHost
{
    static List<string> s_Calls = new List<string>();
    static int s_MainThread;
    static int s_ForeignCalls;
    static GcLeaderboard s_Kept;
    static Leaderboard s_KeptBoard;
    static WeakReference s_Dropped;
    static WeakReference s_DroppedBoard;
    static readonly DateTime s_Epoch = new DateTime(1970, 1, 1, 0, 0, 0, 0);

    const BindingFlags kStatic = BindingFlags.Static | BindingFlags.NonPublic;
    const BindingFlags kInstance = BindingFlags.Instance | BindingFlags.NonPublic;

    static void Add(string line)
    {
        if (Thread.CurrentThread.ManagedThreadId != s_MainThread)
            s_ForeignCalls++;
        s_Calls.Add(line);
    }

    static string Text(string s) { return s == null ? "null" : s; }
    static string Image(Texture2D t) { return t == null ? "null" : "#" + t.GetInstanceID(); }
    static string Seconds(DateTime date) { return ((long)(date - s_Epoch).TotalSeconds).ToString(); }
    static string Profile(IUserProfile p)
    {
        if (p == null) return "null";
        return Text(p.userName) + "|" + Text(p.id) + "|" + p.isFriend + "|" + p.state + "|" + Image(p.image);
    }
    static string Score(IScore s)
    {
        return Text(s.leaderboardID) + "/" + s.value + "/" + Seconds(s.date) + "/" + Text(s.formattedValue) + "/" +
               Text(s.userID) + "/" + s.rank;
    }
    static string Scores(IScore[] all)
    {
        var parts = new List<string>();
        foreach (var s in all) parts.Add(Score(s));
        return "[" + string.Join(",", parts.ToArray()) + "]";
    }
    static string Board(Leaderboard board)
    {
        return "board " + Scores(board.scores) + " local " + Score(board.localUserScore) + " max " + board.maxRange +
               " title " + Text(board.title);
    }

    static void SetStatic(string field, object value)
    {
        typeof(GameCenterPlatform).GetField(field, kStatic).SetValue(null, value);
    }
    static object GetStatic(string field) { return typeof(GameCenterPlatform).GetField(field, kStatic).GetValue(null); }

    static void RecordUsers(string kind, IUserProfile[] users)
    {
        Add(kind + " " + users.Length);
        for (int i = 0; i < users.Length; ++i)
            Add(kind.TrimEnd('s') + " " + i + " " + Profile(users[i]));
    }

    // A recording callback that puts itself back into its slot before it
    // runs, since the platform takes a callback out of its slot when it
    // answers: the recording sees every result of its kind.
    static void SetRecording<T>(string field, Action<T> record)
    {
        Action<T> callback = null;
        callback = value =>
        {
            SetStatic(field, callback);
            record(value);
        };
        SetStatic(field, callback);
    }

    // The recording callbacks, in the slots a request would fill.
    static void InstallCallbacks()
    {
        SetRecording<bool>("s_AuthenticateCallback", (b => Add("authenticate " + b)));
        SetRecording<bool>("s_FriendsCallback", (b =>
        {
            Add("friends " + b);
            LocalUser local = (LocalUser)GetStatic("s_Local");
            RecordUsers("friends", local.friends);
        }));
        SetRecording<IUserProfile[]>("s_UsersCallback", (users => RecordUsers("users", users)));
        SetRecording<IAchievementDescription[]>("s_AchievementDescriptionLoaderCallback", (all =>
        {
            Add("descriptions " + all.Length);
            for (int i = 0; i < all.Length; ++i)
            {
                IAchievementDescription d = all[i];
                Add(d == null ? "description " + i + " null"
                              : "description " + i + " " + Text(d.id) + "|" + Text(d.title) + "|" + Image(d.image) + "|" +
                                    Text(d.achievedDescription) + "|" + Text(d.unachievedDescription) + "|" + d.hidden +
                                    "|" + d.points);
            }
        }));
        SetRecording<IAchievement[]>("s_AchievementLoaderCallback", (all =>
        {
            var parts = new List<string>();
            foreach (var a in all)
                parts.Add(Text(a.id) + "/" + a.percentCompleted.ToString("R") + "/" + a.completed + "/" + a.hidden + "/" +
                          a.lastReportedDate.ToString("yyyy-MM-dd HH:mm:ss", System.Globalization.CultureInfo.InvariantCulture));
            Add("achievements [" + string.Join(",", parts.ToArray()) + "]");
        }));
        SetRecording<bool>("s_ProgressCallback", (b => Add("progress " + b)));
        SetRecording<bool>("s_ScoreCallback", (b => Add("score " + b)));
        SetRecording<IScore[]>("s_ScoreLoaderCallback", (all => Add("scores " + Scores(all))));
        SetRecording<bool>("s_LeaderboardCallback", (b =>
        {
            Add("leaderboard " + b);
            if (s_KeptBoard != null)
                Add(Board(s_KeptBoard));
        }));
        SetRecording<bool>("s_ResetAchievements", (b => Add("reset " + b)));
    }

    public static void Install()
    {
        s_MainThread = Thread.CurrentThread.ManagedThreadId;
        s_Calls.Clear();
        s_ForeignCalls = 0;
        SetStatic("s_Local", null);
        SetStatic("s_AdCache", new AchievementDescription[0]);
        SetStatic("s_Friends", new UserProfile[0]);
        SetStatic("s_Users", new UserProfile[0]);
        IList listed = (IList)GetStatic("m_GcBoards");
        foreach (GcLeaderboard request in listed)
            request.Dispose();
        listed.Clear();
        InstallCallbacks();
        s_Kept = null;
        s_KeptBoard = null;
    }

    public static string[] TakeCalls()
    {
        string[] taken = s_Calls.ToArray();
        s_Calls.Clear();
        return taken;
    }

    public static int ForeignCalls() { return s_ForeignCalls; }

    static object Call(GcLeaderboard board, string name, params object[] args)
    {
        MethodInfo method = typeof(GcLeaderboard).GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
        return method.Invoke(board, args);
    }

    static GcLeaderboard NewRequest(Leaderboard board)
    {
        ConstructorInfo constructor = typeof(GcLeaderboard).GetConstructor(kInstance, null, new Type[] { typeof(Leaderboard) }, null);
        return (GcLeaderboard)constructor.Invoke(new object[] { board });
    }

    // A load through the social API whose leaderboard nothing in the
    // script keeps; returns the number of listed loads after the request.
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static int StartDroppedLoad(string category)
    {
        Leaderboard board = new Leaderboard();
        board.id = category;
        s_DroppedBoard = new WeakReference(board);
        ISocialPlatform platform = new GameCenterPlatform();
        platform.LoadScores(board, b => Add("dropped " + b + " " + (s_DroppedBoard.IsAlive ? Board((Leaderboard)s_DroppedBoard.Target) : "gone")));
        IList listed = (IList)GetStatic("m_GcBoards");
        s_Dropped = listed.Count > 0 ? new WeakReference(listed[listed.Count - 1]) : null;
        return listed.Count;
    }

    // A request nothing keeps, loaded straight through its internal call.
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static void StartUnlistedLoad(string category)
    {
        GcLeaderboard request = NewRequest(new Leaderboard());
        Call(request, "Internal_LoadScores", category, 1, 25, 0, 2);
        s_Dropped = new WeakReference(request);
    }

    public static int ListedLoads() { return ((IList)GetStatic("m_GcBoards")).Count; }

    // A request serving a leaderboard kept by the host, for loads, Loading
    // and Dispose.
    public static void NewKeptBoard()
    {
        s_KeptBoard = new Leaderboard();
        s_Kept = NewRequest(s_KeptBoard);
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
        FieldInfo field = typeof(GcLeaderboard).GetField("m_InternalLeaderboard", kInstance);
        return ((IntPtr)field.GetValue(s_Kept)).ToInt64();
    }

    // The social API's own requests, each with a recording callback.
    public static string LocalUserText()
    {
        ILocalUser user = new GameCenterPlatform().localUser;
        return Profile(user) + "|" + user.authenticated + "|" + user.underage;
    }
    public static void Authenticate()
    {
        ISocialPlatform platform = new GameCenterPlatform();
        platform.Authenticate(platform.localUser, b => Add("social authenticate " + b));
    }
    public static void LoadFriends()
    {
        ISocialPlatform platform = new GameCenterPlatform();
        platform.LoadFriends(platform.localUser, b => Add("social friends " + b));
    }
    // Two loads before the first result: the second callback replaces the first.
    public static void LoadAchievementsTwice()
    {
        ISocialPlatform platform = new GameCenterPlatform();
        platform.LoadAchievements(all => Add("first achievements " + all.Length));
        platform.LoadAchievements(all => Add("second achievements " + all.Length));
    }
    // The requests that answer at once before authentication.
    public static void UnauthenticatedRequests()
    {
        ISocialPlatform platform = new GameCenterPlatform();
        platform.LoadAchievementDescriptions(all => Add("now descriptions " + all.Length));
        platform.ReportProgress("a", 50, b => Add("now progress " + b));
        platform.LoadAchievements(all => Add("now achievements " + all.Length));
        platform.ReportScore(5, "board", b => Add("now score " + b));
        platform.LoadScores("board", all => Add("now scores " + all.Length));
        platform.LoadScores(platform.CreateLeaderboard(), b => Add("now leaderboard " + b));
        platform.LoadUsers(new string[] { "a" }, all => Add("now users " + all.Length));
        Add("now loading " + platform.GetLoading(platform.CreateLeaderboard()));
    }

    public static string NewLeaderboardText() { return new GameCenterPlatform().CreateLeaderboard().ToString(); }

    // Whether the request of the last dropped load is still alive.
    public static bool DroppedAlive() { return s_Dropped != null && s_Dropped.IsAlive; }

    public static void Uninstall()
    {
        if (s_Kept != null)
            s_Kept.Dispose();
        s_Kept = null;
        s_KeptBoard = null;
        Collect();
    }

    public static void Collect()
    {
        for (int i = 0; i < 3; i++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}
