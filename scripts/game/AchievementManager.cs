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

    public void ReportAchievement(string id, float percent, bool quiet)
    {
        Debug.Log("AchievementManager.ReportAchievement " + id);
    }
}
