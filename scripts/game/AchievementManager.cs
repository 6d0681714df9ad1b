// Stand-in for the achievement manager until the game services are built.
using DovedArizez;

public class AchievementManager : MonoBehaviour
{
    public static AchievementManager Instance;

    public string PlayerKey = "";
    public AudioClip unlockSound;

    void Awake() { Instance = this; }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    public void ReportGameOver(int score, string resultKey) { Debug.Log("AchievementManager.ReportGameOver " + score + " " + resultKey); }

    // The stored best score of a game; nothing is stored yet.
    public static int GetGameBest(string gameId) { return 0; }

    public static void ShowGameLeaderboard(string leaderboardId)
    {
        Debug.Log("AchievementManager.ShowGameLeaderboard " + leaderboardId);
    }

    public void ReportAchievement(string id, float percent, bool quiet)
    {
        Debug.Log("AchievementManager.ReportAchievement " + id);
    }
}
