// Reports purchases to the second analytics package. Native code addresses
// it by its object's name, which it sets to its own class name, with one
// message whose text is an item identifier and a value joined by '|'.
using System;
using System.Globalization;
using DovedArizez;

public class TransactionReporter : MonoBehaviour
{
    const char kSeparator = '|';

    // Transaction identifiers come from a generator of their own, seeded
    // once, so the engine's shared random sequence is left alone.
    static readonly System.Random identifiers = new System.Random();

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
        int id = identifiers.Next(0, int.MaxValue);
        AnalyticsPackageSession.ReportTransaction(id, parts[0], 1, value);
    }
}
