// The numbers of a points toast: the points a game brought and the total,
// shown by two labels.
using DovedArizez;

public class PointsToast : MonoBehaviour
{
    public SpriteText firstText;
    public SpriteText secondText;
    public int first;
    public int second;

    public void SetPoints(int a, int b)
    {
        first = a;
        second = b;
        if (firstText != null) firstText.Text = a.ToString();
        if (secondText != null) secondText.Text = b.ToString();
    }
}
