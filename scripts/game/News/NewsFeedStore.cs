// What the news feed keeps between the feed manager, the popup and the
// application controller: the items of the last news document, their show
// statistics (persisted in the preferences), and three flags of this run.
// Every flag starts false in a run.
using System.Collections.Generic;
using DovedArizez;

public static class NewsFeedStore
{
    // Popups are offered only when this is not 0; nothing in the game
    // writes it.
    public const string NewsEnabledKey = "newsEnabled";
    public const string FeedVersionKey = "newsFeedVersion";
    public const string RecordsKey = "newsRecords";

    static List<NewsFeedDef> items = new List<NewsFeedDef>();
    static List<NewsItemRecord> records = new List<NewsItemRecord>();
    static bool popupShowing;
    static bool hallSeen;
    static bool suppressNextResume;

    public static List<NewsFeedDef> Items { get { return items; } set { items = value ?? new List<NewsFeedDef>(); } }
    public static List<NewsItemRecord> Records { get { return records; } set { records = value ?? new List<NewsItemRecord>(); } }
    // A news popup is on screen.
    public static bool PopupShowing { get { return popupShowing; } set { popupShowing = value; } }
    // The hall was entered in this run.
    public static bool HallSeen { get { return hallSeen; } set { hallSeen = value; } }
    // The next resume offers no popup: the player left through a link.
    public static bool SuppressNextResume { get { return suppressNextResume; } set { suppressNextResume = value; } }

    public static void SuppressNextResumePopup() { suppressNextResume = true; }

    public static NewsItemRecord FindRecord(string id)
    {
        foreach (NewsItemRecord record in records)
            if (record.id == id)
                return record;
        return null;
    }

    // An item never shown comes first, whatever its rule; otherwise the
    // least shown untapped Rotating item (the earlier one on a tie). Once
    // items that were shown in any phase never come again.
    public static NewsFeedDef ChooseItem(NewsFeedPhase phase)
    {
        if (PlayerPrefs.GetInt(NewsEnabledKey, 1) == 0)
            return null;
        NewsFeedDef best = null;
        int bestTotal = 0;
        foreach (NewsFeedDef item in items)
        {
            NewsShowRule rule = item.GetRule(phase);
            if (rule == NewsShowRule.Never)
                continue;
            NewsItemRecord record = FindRecord(item.id);
            int total = record != null ? record.TotalShows : 0;
            if (total == 0)
                return item;
            int taps = record != null ? record.tapCount : 0;
            if (rule == NewsShowRule.Rotating && taps == 0 && (best == null || total < bestTotal))
            {
                best = item;
                bestTotal = total;
            }
        }
        return best;
    }

    public static void RecordShown(NewsFeedDef item, NewsFeedPhase phase)
    {
        if (item == null)
            return;
        NewsItemRecord record = FindRecord(item.id);
        if (record == null)
        {
            record = new NewsItemRecord(item.id);
            records.Add(record);
        }
        record.AddShow(phase);
        SaveRecords();
    }

    public static void SaveRecords()
    {
        PlayerPrefs.SetString(RecordsKey, NewsItemRecord.Write(records));
        PlayerPrefs.Save();
    }

    public static void LoadRecords()
    {
        records = NewsItemRecord.Read(PlayerPrefs.GetString(RecordsKey, ""));
    }
}
