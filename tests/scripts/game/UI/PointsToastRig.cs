// A points toast built on a bare runtime: two labels under a PointsToast,
// and, when asked for, an achievement manager holding a total.
using DovedArizez;

public class PointsToastRig : MonoBehaviour
{
    // The two labels' texts, "<first>|<second>", after the toast is given
    // the halves low and high; total < 0 means no achievement manager.
    public string Show(int low, int high, long total)
    {
        GameObject manager = null;
        if (total >= 0)
        {
            manager = new GameObject("AchievementManager");
            AchievementManager achievements = manager.AddComponent(typeof(AchievementManager)) as AchievementManager;
            achievements.TotalPoints = total;
        }
        GameObject toast = new GameObject("Toast");
        PointsToast points = toast.AddComponent(typeof(PointsToast)) as PointsToast;
        points.firstText = Label(toast, "Points");
        points.secondText = Label(toast, "Total");
        points.SetPoints(low, high);
        string shown = points.firstText.Text + "|" + points.secondText.Text;
        DestroyImmediate(toast);
        if (manager != null)
            DestroyImmediate(manager);
        return shown;
    }

    static SpriteText Label(GameObject parent, string name)
    {
        GameObject label = new GameObject(name);
        label.transform.parent = parent.transform;
        return label.AddComponent(typeof(SpriteText)) as SpriteText;
    }
}
