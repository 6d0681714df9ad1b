// How often one news item was shown in each phase, when it was last shown
// (UTC file times: 100-nanosecond intervals since 1 January 1601) and how
// often its picture was tapped; and the text form of all records that the
// preferences keep.
//
// The text: records joined by RecordSeparator; a record is eight key-value
// pairs joined by PairSeparator, key and value joined by KeyValueSeparator.
// Reading goes by key, so the order of the pairs is free; a pair whose key
// is unknown is reported and skipped, a value that does not parse reads 0.
using System;
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

public class NewsItemRecord
{
    public const string RecordSeparator = "\n";
    public const string PairSeparator = "\t";
    public const string KeyValueSeparator = "=";
    // The first key is the name of the items' identifier attribute.
    public static readonly string[] Keys = {
        NewsFeedManager.ItemIdAttribute, "hallEntered", "resumed", "returned",
        "hallEnteredTime", "resumedTime", "returnedTime", "taps",
    };
    // 0 the key-value separator, 1 the pair separator, 2 the identifier,
    // 3-5 the counts, 6-8 the times, 9 the taps.
    const string kFormat = "id{0}{2}{1}hallEntered{0}{3}{1}resumed{0}{4}{1}returned{0}{5}{1}" +
                           "hallEnteredTime{0}{6}{1}resumedTime{0}{7}{1}returnedTime{0}{8}{1}taps{0}{9}";

    public string id = "";
    public int hallEnteredCount;
    public int resumedCount;
    public int returnedCount;
    public long hallEnteredTime;
    public long resumedTime;
    public long returnedTime;
    public int tapCount;

    public NewsItemRecord() {}
    public NewsItemRecord(string id) { this.id = id ?? ""; }

    public int TotalShows { get { return hallEnteredCount + resumedCount + returnedCount; } }

    public void AddShow(NewsFeedPhase phase)
    {
        long now = DateTime.UtcNow.ToFileTimeUtc();
        switch (phase)
        {
            case NewsFeedPhase.HallEntered: ++hallEnteredCount; hallEnteredTime = now; break;
            case NewsFeedPhase.Resumed: ++resumedCount; resumedTime = now; break;
            case NewsFeedPhase.ReturnedToHall: ++returnedCount; returnedTime = now; break;
        }
    }

    public override string ToString()
    {
        CultureInfo c = CultureInfo.InvariantCulture;
        return string.Format(c, kFormat, KeyValueSeparator, PairSeparator, id, hallEnteredCount.ToString(c),
                             resumedCount.ToString(c), returnedCount.ToString(c), hallEnteredTime.ToString(c),
                             resumedTime.ToString(c), returnedTime.ToString(c), tapCount.ToString(c));
    }

    public static string Write(List<NewsItemRecord> records)
    {
        if (records == null || records.Count == 0)
            return "";
        string[] texts = new string[records.Count];
        for (int i = 0; i < records.Count; ++i)
            texts[i] = records[i].ToString();
        return string.Join(RecordSeparator, texts);
    }

    public static List<NewsItemRecord> Read(string text)
    {
        List<NewsItemRecord> records = new List<NewsItemRecord>();
        if (string.IsNullOrEmpty(text))
            return records;
        foreach (string piece in text.Split(new string[] { RecordSeparator }, StringSplitOptions.RemoveEmptyEntries))
        {
            NewsItemRecord record = new NewsItemRecord();
            foreach (string pair in piece.Split(new string[] { PairSeparator }, StringSplitOptions.None))
            {
                int split = pair.IndexOf(KeyValueSeparator, StringComparison.Ordinal);
                if (split < 0)
                    continue;
                string key = pair.Substring(0, split);
                string value = pair.Substring(split + KeyValueSeparator.Length);
                switch (Array.IndexOf(Keys, key))
                {
                    case 0: record.id = value; break;
                    case 1: record.hallEnteredCount = ReadInt(value); break;
                    case 2: record.resumedCount = ReadInt(value); break;
                    case 3: record.returnedCount = ReadInt(value); break;
                    case 4: record.hallEnteredTime = ReadLong(value); break;
                    case 5: record.resumedTime = ReadLong(value); break;
                    case 6: record.returnedTime = ReadLong(value); break;
                    case 7: record.tapCount = ReadInt(value); break;
                    default: Debug.LogWarning("news records: unknown key '" + key + "' with value '" + value + "'"); break;
                }
            }
            records.Add(record);
        }
        return records;
    }

    static int ReadInt(string text)
    {
        int value;
        return int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out value) ? value : 0;
    }

    static long ReadLong(string text)
    {
        long value;
        return long.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out value) ? value : 0;
    }
}
