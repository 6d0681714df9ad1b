// The scripts' access to the device's game service: the social interfaces,
// their plain implementations, and GameCenterPlatform, which implements the
// platform over the engine's game-service calls. Every request stores its
// callback in one slot per kind and returns; the engine later calls the
// static methods below by name with the result, on the main thread, and
// they convert it and call the stored callback.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace DovedArizez.SocialPlatforms
{
    public interface IUserProfile
    {
        string userName { get; }
        string id { get; }
        bool isFriend { get; }
        int state { get; }
        Texture2D image { get; }
    }

    public interface ILocalUser : IUserProfile
    {
        IUserProfile[] friends { get; }
        bool authenticated { get; }
        bool underage { get; }
    }

    public interface IAchievement
    {
        string id { get; set; }
        double percentCompleted { get; set; }
        bool completed { get; }
        bool hidden { get; }
        DateTime lastReportedDate { get; }
    }

    public interface IAchievementDescription
    {
        string id { get; }
        string title { get; }
        Texture2D image { get; }
        string achievedDescription { get; }
        string unachievedDescription { get; }
        bool hidden { get; }
        int points { get; }
    }

    public interface IScore
    {
        string leaderboardID { get; set; }
        long value { get; set; }
        string userID { get; }
        DateTime date { get; }
        string formattedValue { get; }
        int rank { get; }
    }

    public interface ILeaderboard
    {
        string id { get; set; }
        int userScope { get; set; }
        Range range { get; set; }
        int timeScope { get; set; }
        bool loading { get; }
        IScore localUserScore { get; }
        uint maxRange { get; }
        IScore[] scores { get; }
        string title { get; }
        void SetUserFilter(string[] userIDs);
    }

    public interface ISocialPlatform
    {
        ILocalUser localUser { get; }
        void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback);
        void ReportProgress(string achievementID, double progress, Action<bool> callback);
        void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback);
        void LoadAchievements(Action<IAchievement[]> callback);
        IAchievement CreateAchievement();
        void ReportScore(long score, string board, Action<bool> callback);
        void LoadScores(string leaderboardID, Action<IScore[]> callback);
        ILeaderboard CreateLeaderboard();
        void ShowAchievementsUI();
        void ShowLeaderboardUI();
        void Authenticate(ILocalUser user, Action<bool> callback);
        void LoadFriends(ILocalUser user, Action<bool> callback);
        void LoadScores(ILeaderboard board, Action<bool> callback);
        bool GetLoading(ILeaderboard board);
    }

    // A part of a leaderboard: count entries from rank from on.
    [StructLayout(LayoutKind.Sequential)]
    public struct Range
    {
        public int from;
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }

    public class UserProfile : IUserProfile
    {
        internal const string kDefaultUserName = "Uninitialized";
        internal const string kDefaultUserID = "0";
        // The state code of every profile this platform makes.
        internal const int kDefaultState = 3;

        protected string m_UserName;
        protected string m_ID;
        protected bool m_IsFriend;
        protected int m_State;
        protected Texture2D m_Image;

        public UserProfile()
        {
            m_UserName = kDefaultUserName;
            m_ID = kDefaultUserID;
            m_IsFriend = false;
            m_State = kDefaultState;
            m_Image = new Texture2D(32, 32);
        }

        public UserProfile(string name, string id, bool friend, int state, Texture2D image)
        {
            m_UserName = name;
            m_ID = id;
            m_IsFriend = friend;
            m_State = state;
            m_Image = image;
        }

        public string userName { get { return m_UserName; } }
        public string id { get { return m_ID; } }
        public bool isFriend { get { return m_IsFriend; } }
        public int state { get { return m_State; } }
        public Texture2D image { get { return m_Image; } }

        internal void SetUserName(string name) { m_UserName = name; }
        internal void SetUserID(string id) { m_ID = id; }
        internal void SetImage(Texture2D image) { m_Image = image; }

        public override string ToString()
        {
            return "id: " + m_ID + " name: " + m_UserName + " friend: " + m_IsFriend + " state: " + m_State;
        }
    }

    public class LocalUser : UserProfile, ILocalUser
    {
        IUserProfile[] m_Friends;
        bool m_Authenticated;
        bool m_Underage;

        public LocalUser()
        {
            m_Friends = new UserProfile[0];
            m_Authenticated = false;
            m_Underage = false;
        }

        public IUserProfile[] friends { get { return m_Friends; } }
        public bool authenticated { get { return m_Authenticated; } }
        public bool underage { get { return m_Underage; } }

        internal void SetFriends(IUserProfile[] friends) { m_Friends = friends; }
        internal void SetAuthenticated(bool value) { m_Authenticated = value; }
        internal void SetUnderage(bool value) { m_Underage = value; }
    }

    public class Achievement : IAchievement
    {
        internal const string kDefaultID = "unknown";

        string m_Id;
        double m_PercentCompleted;
        bool m_Completed;
        bool m_Hidden;
        DateTime m_LastReportedDate;

        public Achievement(string id, double percentCompleted, bool completed, bool hidden, DateTime lastReportedDate)
        {
            m_Id = id;
            m_PercentCompleted = percentCompleted;
            m_Completed = completed;
            m_Hidden = hidden;
            m_LastReportedDate = lastReportedDate;
        }

        public Achievement(string id, double percent) : this(id, percent, false, false, DateTime.MinValue) {}

        public Achievement() : this(kDefaultID, 0.0) {}

        public string id { get { return m_Id; } set { m_Id = value; } }
        public double percentCompleted { get { return m_PercentCompleted; } set { m_PercentCompleted = value; } }
        public bool completed { get { return m_Completed; } }
        public bool hidden { get { return m_Hidden; } }
        public DateTime lastReportedDate { get { return m_LastReportedDate; } }

        public override string ToString()
        {
            return "id: " + m_Id + " percent: " + m_PercentCompleted + " completed: " + m_Completed + " hidden: " +
                   m_Hidden + " date: " + m_LastReportedDate;
        }
    }

    public class AchievementDescription : IAchievementDescription
    {
        string m_Id;
        string m_Title;
        Texture2D m_Image;
        string m_AchievedDescription;
        string m_UnachievedDescription;
        bool m_Hidden;
        int m_Points;

        public AchievementDescription(string id, string title, Texture2D image, string achievedDescription,
                                      string unachievedDescription, bool hidden, int points)
        {
            m_Id = id;
            m_Title = title;
            m_Image = image;
            m_AchievedDescription = achievedDescription;
            m_UnachievedDescription = unachievedDescription;
            m_Hidden = hidden;
            m_Points = points;
        }

        public string id { get { return m_Id; } }
        public string title { get { return m_Title; } }
        public Texture2D image { get { return m_Image; } }
        public string achievedDescription { get { return m_AchievedDescription; } }
        public string unachievedDescription { get { return m_UnachievedDescription; } }
        public bool hidden { get { return m_Hidden; } }
        public int points { get { return m_Points; } }

        internal void SetImage(Texture2D image) { m_Image = image; }

        public override string ToString()
        {
            return "id: " + m_Id + " title: " + m_Title + " achieved: " + m_AchievedDescription + " unachieved: " +
                   m_UnachievedDescription + " points: " + m_Points + " hidden: " + m_Hidden;
        }
    }

    public class Score : IScore
    {
        string m_LeaderboardID;
        long m_Value;
        string m_UserID;
        DateTime m_Date;
        string m_FormattedValue;
        int m_Rank;

        public Score(string leaderboardID, long value, string userID, DateTime date, string formattedValue, int rank)
        {
            m_LeaderboardID = leaderboardID;
            m_Value = value;
            m_UserID = userID;
            m_Date = date;
            m_FormattedValue = formattedValue;
            m_Rank = rank;
        }

        public Score(string leaderboardID, long value)
            : this(leaderboardID, value, UserProfile.kDefaultUserID, DateTime.Now, "", -1) {}

        public string leaderboardID { get { return m_LeaderboardID; } set { m_LeaderboardID = value; } }
        public long value { get { return m_Value; } set { m_Value = value; } }
        public string userID { get { return m_UserID; } }
        public DateTime date { get { return m_Date; } }
        public string formattedValue { get { return m_FormattedValue; } }
        public int rank { get { return m_Rank; } }

        public override string ToString()
        {
            return "rank: " + m_Rank + " value: " + m_Value + " leaderboard: " + m_LeaderboardID + " user: " + m_UserID +
                   " date: " + m_Date;
        }
    }

    public class Leaderboard : ILeaderboard
    {
        internal const string kDefaultID = "unknown";

        string m_ID;
        string[] m_UserFilter;
        int m_UserScope;
        Range m_Range;
        int m_TimeScope;
        bool m_Loading;
        IScore m_LocalUserScore;
        uint m_MaxRange;
        IScore[] m_Scores;
        string m_Title;

        public Leaderboard()
        {
            m_ID = kDefaultID;
            m_Title = kDefaultID;
            m_UserFilter = new string[0];
            m_Scores = new Score[0];
            m_UserScope = 0;
            m_Range = new Range(1, 10);
            m_TimeScope = 2;
            m_MaxRange = 0;
            m_Loading = false;
            m_LocalUserScore = new Score(m_ID, 0);
        }

        public string id { get { return m_ID; } set { m_ID = value; } }
        public int userScope { get { return m_UserScope; } set { m_UserScope = value; } }
        public Range range { get { return m_Range; } set { m_Range = value; } }
        public int timeScope { get { return m_TimeScope; } set { m_TimeScope = value; } }
        public bool loading { get { return m_Loading; } }
        public IScore localUserScore { get { return m_LocalUserScore; } }
        public uint maxRange { get { return m_MaxRange; } }
        public IScore[] scores { get { return m_Scores; } }
        public string title { get { return m_Title; } }

        public void SetUserFilter(string[] userIDs) { m_UserFilter = userIDs != null ? userIDs : new string[0]; }
        public string[] GetUserFilter() { return m_UserFilter; }

        internal void SetLocalUserScore(IScore score) { m_LocalUserScore = score; }
        internal void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        internal void SetScores(IScore[] scores) { m_Scores = scores; }
        internal void SetTitle(string title) { m_Title = title; }

        public override string ToString()
        {
            return "id: " + m_ID + " title: " + m_Title + " loading: " + m_Loading + " range from: " + m_Range.from +
                   " count: " + m_Range.count + " max range: " + m_MaxRange + " scores: " + m_Scores.Length +
                   " user scope: " + m_UserScope + " time scope: " + m_TimeScope + " user filter: " +
                   m_UserFilter.Length;
        }
    }
}

namespace DovedArizez.SocialPlatforms.GameCenter
{
    // The records the engine's game-service glue builds. Field order and
    // kinds are a contract with the native side: booleans are ints (0 or 1),
    // dates are seconds since 1970-01-01 00:00.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public Texture2D image;

        public UserProfile ToUserProfile()
        {
            return new UserProfile(userName, userID, isFriend == 1, UserProfile.kDefaultState, image);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string m_Category;
        public long m_Value;
        public int m_Date;
        public string m_FormattedValue;
        public string m_PlayerID;
        public int m_Rank;

        public Score ToScore()
        {
            return new Score(m_Category, m_Value, m_PlayerID, GameCenterPlatform.FromEpochSeconds(m_Date),
                             m_FormattedValue, m_Rank);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        public int m_LastReportedDate;

        public Achievement ToAchievement()
        {
            return new Achievement(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                                   GameCenterPlatform.FromEpochSeconds(m_LastReportedDate));
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementDescriptionData
    {
        public string m_Identifier;
        public string m_Title;
        public Texture2D m_Image;
        public string m_AchievedDescription;
        public string m_UnachievedDescription;
        public int m_Hidden;
        public int m_Points;

        public AchievementDescription ToAchievementDescription()
        {
            return new AchievementDescription(m_Identifier, m_Title, m_Image, m_AchievedDescription,
                                              m_UnachievedDescription, m_Hidden != 0, m_Points);
        }
    }

    // The platform over the engine's game service. Its state is static: the
    // engine delivers every result to the static methods below, on the main
    // thread, where scripts make their requests too.
    public class GameCenterPlatform : ISocialPlatform
    {
        static Action<bool> s_AuthenticateCallback;
        static Action<bool> s_FriendsCallback;
        static Action<IAchievementDescription[]> s_AchievementDescriptionLoaderCallback;
        static Action<IAchievement[]> s_AchievementLoaderCallback;
        static Action<bool> s_ProgressCallback;
        static Action<bool> s_ScoreCallback;
        static Action<IScore[]> s_ScoreLoaderCallback;
        static Action<bool> s_LeaderboardCallback;
        static Action<IUserProfile[]> s_UsersCallback;
        static Action<bool> s_ResetAchievements;

        static AchievementDescription[] s_AdCache = new AchievementDescription[0];
        static UserProfile[] s_Friends = new UserProfile[0];
        static UserProfile[] s_Users = new UserProfile[0];
        static LocalUser s_Local;
        // The leaderboard loads whose results have not all arrived yet.
        static List<GcLeaderboard> m_GcBoards = new List<GcLeaderboard>();

        static readonly DateTime s_Epoch = new DateTime(1970, 1, 1, 0, 0, 0, 0);

        internal static DateTime FromEpochSeconds(int seconds) { return s_Epoch.AddSeconds(seconds); }

        public ILocalUser localUser
        {
            get
            {
                if (s_Local == null)
                    s_Local = new LocalUser();
                if (Internal_Authenticated() && s_Local.id == UserProfile.kDefaultUserID)
                    PopulateLocalUser();
                return s_Local;
            }
        }

        static void PopulateLocalUser()
        {
            if (s_Local == null)
                s_Local = new LocalUser();
            s_Local.SetAuthenticated(Internal_Authenticated());
            s_Local.SetUserName(Internal_UserName());
            s_Local.SetUserID(Internal_UserID());
            s_Local.SetUnderage(Internal_Underage());
            s_Local.SetImage(Internal_UserImage());
        }

        bool VerifyAuthentication()
        {
            if (!localUser.authenticated)
            {
                Debug.Log("Game service: the local user must authenticate first.");
                return false;
            }
            return true;
        }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            s_AuthenticateCallback = callback;
            Internal_Authenticate();
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            s_FriendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new AchievementDescription[0]);
                return;
            }
            s_AchievementDescriptionLoaderCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ProgressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Achievement[0]);
                return;
            }
            s_AchievementLoaderCallback = callback;
            Internal_LoadAchievements();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ScoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Score[0]);
                return;
            }
            s_ScoreLoaderCallback = callback;
            Internal_LoadScores(category);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_LeaderboardCallback = callback;
            Leaderboard leaderboard = (Leaderboard)board;
            GcLeaderboard request = new GcLeaderboard(leaderboard);
            m_GcBoards.Add(request);
            string[] filter = leaderboard.GetUserFilter();
            if (filter.Length > 0)
                request.Internal_LoadScoresWithUsers(board.id, board.timeScope, filter);
            else
                request.Internal_LoadScores(board.id, board.range.from, board.range.count, board.userScope, board.timeScope);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!VerifyAuthentication())
                return false;
            foreach (GcLeaderboard request in m_GcBoards)
                if (request.Contains(board as Leaderboard))
                    return request.Loading();
            return false;
        }

        public void ShowAchievementsUI() { Internal_ShowAchievementsUI(); }
        public void ShowLeaderboardUI() { Internal_ShowLeaderboardUI(); }

        public void LoadUsers(string[] userIds, Action<IUserProfile[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new UserProfile[0]);
                return;
            }
            s_UsersCallback = callback;
            Internal_LoadUsers(userIds);
        }

        public ILeaderboard CreateLeaderboard() { return new Leaderboard(); }
        public IAchievement CreateAchievement() { return new Achievement(); }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            s_ResetAchievements = callback;
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementCompletionBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ShowDefaultAchievementBanner(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ResetAllAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadUsers(string[] userIds);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ShowLeaderboardUI();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ShowAchievementsUI();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadScores(string category);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ReportScore(long score, string category);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ReportProgress(string id, double progress);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadAchievementDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Texture2D Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_Underage();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_UserID();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Authenticate();

        // Called by the engine by name.

        static void AuthenticateCallbackWrapper(int result)
        {
            Action<bool> callback = Take(ref s_AuthenticateCallback);
            if (callback == null)
                return;
            PopulateLocalUser();
            callback(result == 1);
        }

        // The engine answers a friends load before authentication under this
        // name: the same completion, so the script's callback hears false.
        static void FriendsCallbackWrapper(int result) { TriggerFriendsCallbackWrapper(result); }

        static void ClearFriends(int size) { SafeClearArray(ref s_Friends, size); }

        static void SetFriends(GcUserProfileData data, int index) { SafeSetUserProfile(s_Friends, data, index); }

        static void SetFriendImage(Texture2D image, int index) { SafeSetUserImage(s_Friends, image, index); }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            if (s_Local == null)
                s_Local = new LocalUser();
            s_Local.SetFriends(s_Friends);
            Action<bool> callback = Take(ref s_FriendsCallback);
            if (callback != null)
                callback(result == 1);
        }

        static void ClearUsers(int size) { SafeClearArray(ref s_Users, size); }

        static void SetUser(GcUserProfileData data, int index) { SafeSetUserProfile(s_Users, data, index); }

        static void SetUserImage(Texture2D image, int index) { SafeSetUserImage(s_Users, image, index); }

        // result: the load's outcome; the callback gets the users array
        // whatever it is.
        static void TriggerUsersCallbackWrapper(int result)
        {
            Action<IUserProfile[]> callback = Take(ref s_UsersCallback);
            if (callback != null)
                callback(s_Users);
        }

        static void ClearAchievementDescriptions(int size)
        {
            if (s_AdCache == null || s_AdCache.Length != size)
                s_AdCache = new AchievementDescription[size];
        }

        // An index outside the cache raises IndexOutOfRangeException into the
        // engine's call, which logs it.
        static void SetAchievementDescription(GcAchievementDescriptionData data, int index)
        {
            s_AdCache[index] = data.ToAchievementDescription();
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int index)
        {
            if (index < 0 || index >= s_AdCache.Length || s_AdCache[index] == null)
            {
                Debug.Log("Game service: achievement description image index out of bounds.");
                return;
            }
            s_AdCache[index].SetImage(texture);
        }

        static void TriggerAchievementDescriptionCallback()
        {
            if (s_AchievementDescriptionLoaderCallback == null || s_AdCache == null)
                return;
            Action<IAchievementDescription[]> callback = Take(ref s_AchievementDescriptionLoaderCallback);
            if (s_AdCache.Length == 0)
                Debug.Log("Game service: no achievement descriptions were returned.");
            callback(s_AdCache);
        }

        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            Action<IAchievement[]> callback = Take(ref s_AchievementLoaderCallback);
            if (callback == null)
                return;
            if (result == null)
                result = new GcAchievementData[0];
            if (result.Length == 0)
                Debug.Log("Game service: no achievements were returned.");
            Achievement[] achievements = new Achievement[result.Length];
            for (int i = 0; i < result.Length; ++i)
                achievements[i] = result[i].ToAchievement();
            callback(achievements);
        }

        static void ProgressCallbackWrapper(int success)
        {
            Action<bool> callback = Take(ref s_ProgressCallback);
            if (callback != null)
                callback(success != 0);
        }

        static void ScoreCallbackWrapper(int success)
        {
            Action<bool> callback = Take(ref s_ScoreCallback);
            if (callback != null)
                callback(success != 0);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            Action<IScore[]> callback = Take(ref s_ScoreLoaderCallback);
            if (callback == null)
                return;
            if (result == null)
                result = new GcScoreData[0];
            Score[] scores = new Score[result.Length];
            for (int i = 0; i < result.Length; ++i)
                scores[i] = result[i].ToScore();
            callback(scores);
        }

        // A finished load's results have all arrived when this comes: every
        // listed request that no longer loads leaves the list, and its native
        // request is released. A list that only grew would keep every native
        // request of the session alive, and GetLoading, which asks the first
        // request serving a board, would answer from a finished request while
        // a newer load of the same board runs.
        static void LeaderboardCallbackWrapper(int success)
        {
            for (int i = m_GcBoards.Count - 1; i >= 0; --i)
            {
                GcLeaderboard request = m_GcBoards[i];
                if (request.Loading())
                    continue;
                m_GcBoards.RemoveAt(i);
                request.Dispose();
            }
            Action<bool> callback = Take(ref s_LeaderboardCallback);
            if (callback != null)
                callback(success != 0);
        }

        static void TriggerResetAchievementCallback(int result)
        {
            Action<bool> callback = Take(ref s_ResetAchievements);
            if (callback != null)
                callback(result != 0);
        }

        // A stored callback answers one request: it is taken out of its slot
        // when called, so a second result of the same kind finds none and is
        // dropped.
        static T Take<T>(ref T slot) where T : class
        {
            T callback = slot;
            slot = null;
            return callback;
        }

        static void SafeClearArray(ref UserProfile[] array, int size)
        {
            if (array == null || array.Length != size)
                array = new UserProfile[size];
        }

        static void SafeSetUserProfile(UserProfile[] array, GcUserProfileData data, int index)
        {
            if (index < 0 || index >= array.Length)
            {
                Debug.Log("Game service: user profile index out of bounds.");
                return;
            }
            array[index] = data.ToUserProfile();
        }

        static void SafeSetUserImage(UserProfile[] array, Texture2D image, int index)
        {
            if (index < 0 || index >= array.Length || array[index] == null)
            {
                Debug.Log("Game service: user image index out of bounds.");
                Debug.Log("Game service: the image is dropped.");
                return;
            }
            array[index].SetImage(image);
        }
    }

    // One leaderboard load. Its first field is the address of the native
    // request, set by the loads and cleared by Dispose; the engine delivers
    // the load's results to the methods below by name.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GcLeaderboard
    {
        private IntPtr m_InternalLeaderboard;
        private Leaderboard m_GenericLeaderboard;

        internal GcLeaderboard(Leaderboard board) { m_GenericLeaderboard = board; }

        // On the finaliser's thread Dispose only queues the native request's
        // release for the main thread.
        ~GcLeaderboard() { Dispose(); }

        internal bool Contains(Leaderboard board) { return board != null && m_GenericLeaderboard == board; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern bool Loading();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);

        void SetScores(GcScoreData[] data)
        {
            if (m_GenericLeaderboard == null)
                return;
            if (data == null)
                data = new GcScoreData[0];
            Score[] scores = new Score[data.Length];
            for (int i = 0; i < data.Length; ++i)
                scores[i] = data[i].ToScore();
            m_GenericLeaderboard.SetScores(scores);
        }

        void SetLocalScore(GcScoreData data)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetLocalUserScore(data.ToScore());
        }

        void SetMaxRange(uint maxRange)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetMaxRange(maxRange);
        }

        void SetTitle(string title)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetTitle(title);
        }
    }
}
