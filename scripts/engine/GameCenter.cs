using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace DovedArizez.SocialPlatforms.GameCenter
{
    // The records the engine's game-service glue builds. Field order and
    // kinds are a contract with the native side: booleans are ints (0 or 1),
    // dates are seconds since 1970-01-01 00:00 UTC.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public Texture2D image;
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
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        public int m_LastReportedDate;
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
    }

    // Receives every result the engine delivers, one method per call the
    // engine makes by name. The social layer installs its receiver in
    // GameCenterPlatform.resultReceiver; with none installed results are
    // dropped. The engine calls only on the main thread.
    public interface IGameCenterResultReceiver
    {
        void AuthenticateCallbackWrapper(int result);
        void FriendsCallbackWrapper(int result);
        void ClearFriends(int size);
        void SetFriends(GcUserProfileData data, int index);
        void SetFriendImage(Texture2D image, int index);
        void TriggerFriendsCallbackWrapper(int result);
        void ClearUsers(int size);
        void SetUser(GcUserProfileData data, int index);
        void SetUserImage(Texture2D image, int index);
        void TriggerUsersCallbackWrapper();
        void ClearAchievementDescriptions(int size);
        void SetAchievementDescription(GcAchievementDescriptionData data, int index);
        void SetAchievementDescriptionImage(Texture2D image, int index);
        void TriggerAchievementDescriptionCallback();
        void AchievementCallbackWrapper(GcAchievementData[] result);
        void ProgressCallbackWrapper(int success);
        void ScoreCallbackWrapper(int success);
        void ScoreLoaderCallbackWrapper(GcScoreData[] result);
        void LeaderboardCallbackWrapper(int success);
        void TriggerResetAchievementCallback(int result);
        void SetScores(GcLeaderboard board, GcScoreData[] data);
        void SetLocalScore(GcLeaderboard board, GcScoreData data);
        void SetMaxRange(GcLeaderboard board, uint maxRange);
        void SetTitle(GcLeaderboard board, string title);
    }

    public class GameCenterPlatform
    {
        public static IGameCenterResultReceiver resultReceiver;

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
        static void AuthenticateCallbackWrapper(int result) { var r = resultReceiver; if (r != null) r.AuthenticateCallbackWrapper(result); }
        static void FriendsCallbackWrapper(int result) { var r = resultReceiver; if (r != null) r.FriendsCallbackWrapper(result); }
        static void ClearFriends(int size) { var r = resultReceiver; if (r != null) r.ClearFriends(size); }
        static void SetFriends(GcUserProfileData data, int index) { var r = resultReceiver; if (r != null) r.SetFriends(data, index); }
        static void SetFriendImage(Texture2D image, int index) { var r = resultReceiver; if (r != null) r.SetFriendImage(image, index); }
        static void TriggerFriendsCallbackWrapper(int result) { var r = resultReceiver; if (r != null) r.TriggerFriendsCallbackWrapper(result); }
        static void ClearUsers(int size) { var r = resultReceiver; if (r != null) r.ClearUsers(size); }
        static void SetUser(GcUserProfileData data, int index) { var r = resultReceiver; if (r != null) r.SetUser(data, index); }
        static void SetUserImage(Texture2D image, int index) { var r = resultReceiver; if (r != null) r.SetUserImage(image, index); }
        static void TriggerUsersCallbackWrapper() { var r = resultReceiver; if (r != null) r.TriggerUsersCallbackWrapper(); }
        static void ClearAchievementDescriptions(int size) { var r = resultReceiver; if (r != null) r.ClearAchievementDescriptions(size); }
        static void SetAchievementDescription(GcAchievementDescriptionData data, int index) { var r = resultReceiver; if (r != null) r.SetAchievementDescription(data, index); }
        static void SetAchievementDescriptionImage(Texture2D image, int index) { var r = resultReceiver; if (r != null) r.SetAchievementDescriptionImage(image, index); }
        static void TriggerAchievementDescriptionCallback() { var r = resultReceiver; if (r != null) r.TriggerAchievementDescriptionCallback(); }
        static void AchievementCallbackWrapper(GcAchievementData[] result) { var r = resultReceiver; if (r != null) r.AchievementCallbackWrapper(result); }
        static void ProgressCallbackWrapper(int success) { var r = resultReceiver; if (r != null) r.ProgressCallbackWrapper(success); }
        static void ScoreCallbackWrapper(int success) { var r = resultReceiver; if (r != null) r.ScoreCallbackWrapper(success); }
        static void ScoreLoaderCallbackWrapper(GcScoreData[] result) { var r = resultReceiver; if (r != null) r.ScoreLoaderCallbackWrapper(result); }
        static void LeaderboardCallbackWrapper(int success) { var r = resultReceiver; if (r != null) r.LeaderboardCallbackWrapper(success); }
        static void TriggerResetAchievementCallback(int result) { var r = resultReceiver; if (r != null) r.TriggerResetAchievementCallback(result); }
    }

    // A leaderboard request of a script. Its first field is the address of
    // the native request, set by the loads and cleared by Dispose.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GcLeaderboard
    {
        private IntPtr m_InternalLeaderboard;

        ~GcLeaderboard() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern bool Loading();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);

        // Called by the engine by name when a load completes.
        void SetScores(GcScoreData[] data) { var r = GameCenterPlatform.resultReceiver; if (r != null) r.SetScores(this, data); }
        void SetLocalScore(GcScoreData data) { var r = GameCenterPlatform.resultReceiver; if (r != null) r.SetLocalScore(this, data); }
        void SetMaxRange(uint maxRange) { var r = GameCenterPlatform.resultReceiver; if (r != null) r.SetMaxRange(this, maxRange); }
        void SetTitle(string title) { var r = GameCenterPlatform.resultReceiver; if (r != null) r.SetTitle(this, title); }
    }
}
