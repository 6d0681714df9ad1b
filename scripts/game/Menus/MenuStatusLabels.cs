// The menus' status controls: a busy indicator with a turning spinner and
// counting dots, and a label that counts up to its target once.
using System.Collections;
using DovedArizez;

public class BusyIndicator : MonoBehaviour
{
    const string kBaseText = "Loading";
    const string kDot = ".";

    public SpriteText label;
    public Transform spinner;
    public int dots;
    public float rotationSpeed = -60.0f;
    public float interval = 0.5f;

    void Start()
    {
        label = GetComponent(typeof(SpriteText)) as SpriteText;
        spinner = transform.Find(HallNames.MenuBusySpinner);
        if (label != null)
            StartCoroutine(AnimateDots());
    }

    void Update()
    {
        if (spinner != null)
            spinner.Rotate(0.0f, 0.0f, rotationSpeed * Time.deltaTime);
    }

    public static string DotText(int count)
    {
        string text = kBaseText;
        for (int i = 0; i < count; ++i)
            text += kDot;
        return text;
    }

    IEnumerator AnimateDots()
    {
        while (true)
        {
            label.Text = DotText(dots);
            dots = (dots + 1) % 5;
            yield return new WaitForSeconds(interval);
        }
    }
}

public class CountUpLabel : MonoBehaviour
{
    const string kSuffix = " pts";

    public SpriteText label;
    public long target;
    public float unusedA = 3.0f;
    public float unusedB = 1.0f;
    public float duration = 1.5f;

    void Start()
    {
        label = GetComponent(typeof(SpriteText)) as SpriteText;
        StartCoroutine(CountUp());
    }

    public void SetTarget(long value) { target = value; }

    public void SetText(string text)
    {
        if (label != null)
            label.Text = text + kSuffix;
    }

    void Show(long value)
    {
        if (label != null)
            label.Text = value.ToString();
    }

    // The value shown after t of the count's seconds.
    public static long ValueAt(float t, float duration, long target)
    {
        return (long)(t / duration * (float)target);
    }

    IEnumerator CountUp()
    {
        float t = 0.0f;
        while (t < duration)
        {
            t += Time.deltaTime;
            Show(ValueAt(t, duration, target));
            yield return new WaitForEndOfFrame();
        }
        Show(target);
    }
}

// Carries no behaviour: menu prefabs mark objects with it.
public class MenuMarker : MonoBehaviour
{
    void OnMenuMarkerShown() {}
    void OnMenuMarkerHidden() {}
}
