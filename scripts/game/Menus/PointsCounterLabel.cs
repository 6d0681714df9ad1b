// The player's point total on a label. When the total changes the label
// scrambles as many random digits as the new total has, until the settle
// delay has passed; then it shows the total. A change during the scramble
// starts a new delay.
using System.Collections;
using System.Globalization;
using DovedArizez;

public class PointsCounterLabel : MonoBehaviour
{
    public SpriteText label;
    public int digitCount;
    public bool settled = true;
    public float settleDelay = 1.0f;

    // OnEnable runs before Start, so its first ShowTotal had no label yet.
    void Start()
    {
        label = GetComponent(typeof(SpriteText)) as SpriteText;
        if (settled)
            ShowTotal();
    }

    void OnEnable()
    {
        AchievementManager.TotalPointsChanged += OnPointsChanged;
        if (settled)
            ShowTotal();
    }

    void OnDisable()
    {
        AchievementManager.TotalPointsChanged -= OnPointsChanged;
    }

    void Update()
    {
        if (settled || label == null)
            return;
        char[] digits = new char[digitCount];
        for (int i = 0; i < digitCount; ++i)
            digits[i] = (char)('0' + (int)(Random.value * 9.0f + 1.0f));
        label.Text = new string(digits);
    }

    public void ShowTotal()
    {
        AchievementManager manager = AchievementManager.Instance;
        if (label != null && manager != null)
            label.Text = manager.TotalPoints.ToString(CultureInfo.InvariantCulture);
    }

    public void OnPointsChanged(long points)
    {
        settled = false;
        digitCount = points.ToString(CultureInfo.InvariantCulture).Length;
        StopCoroutine("Settle");
        StartCoroutine("Settle");
    }

    IEnumerator Settle()
    {
        yield return new WaitForSeconds(settleDelay);
        settled = true;
        ShowTotal();
    }
}
