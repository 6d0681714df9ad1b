// What both air-hockey tables do when a game ends: the winner's sound, the
// result's points when the achievement manager is there, and the blinking
// score texts.
using System.Collections;
using DovedArizez;

public static class AirHockeyResult
{
    const float kBlinkTime = 0.1f;
    const int kBlinkCount = 5;

    // The player won when the computer has no goals left, lost when the
    // player has none; a game ended otherwise reports nothing.
    public static void Report(int computerGoalsLeft, int playerGoalsLeft, AudioClip winSound, AudioClip loseSound,
                              int winPoints, int lossPoints, string gameId)
    {
        AchievementManager achievements = AchievementManager.Instance;
        if (computerGoalsLeft == 0)
        {
            GameCatalog.PlaySoundAtCamera(winSound);
            if (achievements != null)
                achievements.ReportGameOver(winPoints, gameId);
        }
        else if (playerGoalsLeft == 0)
        {
            GameCatalog.PlaySoundAtCamera(loseSound);
            if (achievements != null)
                achievements.ReportGameOver(lossPoints, gameId);
        }
    }

    public static IEnumerator BlinkText(SpriteText text)
    {
        for (int i = 0; i < kBlinkCount; ++i)
        {
            if (text != null)
                text.Hide(true);
            yield return new WaitForSeconds(kBlinkTime);
            if (text != null)
                text.Hide(false);
            yield return new WaitForSeconds(kBlinkTime);
        }
    }
}
