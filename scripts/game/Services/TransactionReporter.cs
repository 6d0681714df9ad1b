// Reports purchases to the second analytics package. Native code addresses
// it by its object's name, which it sets to its own class name, with one
// message whose text is an item identifier and a value joined by '|'.
using System.Globalization;
using DovedArizez;

public class TransactionReporter : MonoBehaviour
{
    const char kSeparator = '|';

    void Awake() { gameObject.name = GetType().Name; }

    // "item|value": one transaction of that item, worth the value (0 when it
    // is no number). Any other text is ignored.
    public void OnTransaction(string text)
    {
        if (text == null)
            return;
        string[] parts = text.Split(kSeparator);
        if (parts.Length != 2)
            return;
        double value;
        if (!double.TryParse(parts[1], NumberStyles.Float, CultureInfo.InvariantCulture, out value))
            value = 0.0;
        // The identifier is drawn from the engine's generator, seeded with
        // the frame count: 0 to 2147483646.
        Random.seed = Time.frameCount;
        int id = Random.Range(0, int.MaxValue);
        AnalyticsPackageSession.ReportTransaction(id, parts[0], 1, value);
    }
}
