// A script component that asks the game service to authenticate the local
// player in its Start and writes the answer the engine delivers:
//   game-service-probe requested in frame <n>
//   game-service-probe authenticated <result> after frame <n>
// n counts this component's Updates (0 in Start). The request is an internal
// call of the engine interface, reached by reflection since scripts outside
// the engine's assembly cannot name it.
using System.Reflection;
using DovedArizez;
using DovedArizez.SocialPlatforms.GameCenter;

public class GameServiceProbe : MonoBehaviour
{
    int m_Frame;

    class Receiver : IGameCenterResultReceiver
    {
        public GameServiceProbe probe;
        public void AuthenticateCallbackWrapper(int result)
        {
            Debug.Log("game-service-probe authenticated " + result + " after frame " + probe.m_Frame);
        }
        public void FriendsCallbackWrapper(int result) {}
        public void ClearFriends(int size) {}
        public void SetFriends(GcUserProfileData data, int index) {}
        public void SetFriendImage(Texture2D image, int index) {}
        public void TriggerFriendsCallbackWrapper(int result) {}
        public void ClearUsers(int size) {}
        public void SetUser(GcUserProfileData data, int index) {}
        public void SetUserImage(Texture2D image, int index) {}
        public void TriggerUsersCallbackWrapper() {}
        public void ClearAchievementDescriptions(int size) {}
        public void SetAchievementDescription(GcAchievementDescriptionData data, int index) {}
        public void SetAchievementDescriptionImage(Texture2D image, int index) {}
        public void TriggerAchievementDescriptionCallback() {}
        public void AchievementCallbackWrapper(GcAchievementData[] result) {}
        public void ProgressCallbackWrapper(int success) {}
        public void ScoreCallbackWrapper(int success) {}
        public void ScoreLoaderCallbackWrapper(GcScoreData[] result) {}
        public void LeaderboardCallbackWrapper(int success) {}
        public void TriggerResetAchievementCallback(int result) {}
        public void SetScores(GcLeaderboard board, GcScoreData[] data) {}
        public void SetLocalScore(GcLeaderboard board, GcScoreData data) {}
        public void SetMaxRange(GcLeaderboard board, uint maxRange) {}
        public void SetTitle(GcLeaderboard board, string title) {}
    }

    void Start()
    {
        Receiver receiver = new Receiver();
        receiver.probe = this;
        GameCenterPlatform.resultReceiver = receiver;
        MethodInfo authenticate = typeof(GameCenterPlatform).GetMethod("Internal_Authenticate",
            BindingFlags.NonPublic | BindingFlags.Static);
        authenticate.Invoke(null, null);
        Debug.Log("game-service-probe requested in frame " + m_Frame);
    }

    void Update()
    {
        ++m_Frame;
    }
}
