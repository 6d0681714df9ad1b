// The numbers of a points toast. The screen manager hands it the points a
// game brought as one 64-bit value in two halves, low word first, then high
// word; the first label shows those points whole and the second the player's
// new total, which the achievement manager has already counted them into.
// The high word alone means nothing to a player and is never shown.
using System.Globalization;
using DovedArizez;

public class PointsToast : MonoBehaviour
{
    public SpriteText firstText;
    public SpriteText secondText;
    public int pointsLow;
    public int pointsHigh;

    // The points the two halves make.
    public long Points { get { return ((long)pointsHigh << 32) | (uint)pointsLow; } }

    public void SetPoints(int low, int high)
    {
        pointsLow = low;
        pointsHigh = high;
        if (firstText != null)
            firstText.Text = Points.ToString(CultureInfo.InvariantCulture);
        if (secondText != null)
        {
            AchievementManager manager = AchievementManager.Instance;
            secondText.Text = manager != null ? manager.TotalPoints.ToString(CultureInfo.InvariantCulture) : "";
        }
    }
}
