// The numbers of a points toast. The screen manager hands it the points a
// game brought as the two halves of their 64-bit value (low, then high);
// the first label shows those points whole and the second the player's new
// total, which the achievement manager has already counted them into. The
// high half alone means nothing to a player and is not shown.
using System.Globalization;
using DovedArizez;

public class PointsToast : MonoBehaviour
{
    public SpriteText firstText;
    public SpriteText secondText;
    public int first;
    public int second;

    // The points the two halves make.
    public long Points { get { return ((long)second << 32) | (uint)first; } }

    public void SetPoints(int a, int b)
    {
        first = a;
        second = b;
        if (firstText != null)
            firstText.Text = Points.ToString(CultureInfo.InvariantCulture);
        if (secondText != null)
        {
            AchievementManager manager = AchievementManager.Instance;
            secondText.Text = manager != null ? manager.TotalPoints.ToString(CultureInfo.InvariantCulture) : "";
        }
    }
}
