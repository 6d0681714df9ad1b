// Calls of the news tests into the feed's scripts, answered as text.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using DovedArizez;

public class NewsFixture : MonoBehaviour
{
    static string Dump(FlatXmlParser.Element e)
    {
        StringBuilder b = new StringBuilder();
        b.Append(e.kind).Append(':').Append(e.text);
        if (e.children.Count > 0)
        {
            b.Append('[');
            for (int i = 0; i < e.children.Count; ++i)
            {
                if (i > 0)
                    b.Append(',');
                b.Append(Dump(e.children[i]));
            }
            b.Append(']');
        }
        return b.ToString();
    }

    public string ParseDump(string xml)
    {
        FlatXmlParser.Element root = new FlatXmlParser(xml).Parse();
        return root == null ? "null" : Dump(root);
    }

    public string Nested(int depth)
    {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < depth; ++i)
            b.Append("<a>");
        b.Append("x");
        for (int i = 0; i < depth; ++i)
            b.Append("</a>");
        return ParseDump(b.ToString()) == "null" ? "refused" : "parsed";
    }

    public string Oversized(int length)
    {
        StringBuilder b = new StringBuilder("<a>");
        b.Append('x', length - 7);
        b.Append("</a>");
        return new FlatXmlParser(b.ToString()).Parse() == null ? "refused" : "parsed";
    }

    static readonly string[] kPieces = {
        "<", ">", "/", "</", "/>", "<!--", "-->", "<?", "?>", "a", "b", "item", " ", "\n", "=", "\"", "id", "x=\"1\"",
        "\t", "&", "]]>", "<![CDATA[", "é", "\0", "taps=", "id=", "\n\n", "resumed=9999999999999",
    };

    // Bounded random texts from pieces that matter to the readers; any
    // exception that escapes is reported.
    public string Garbage(int seed, int rounds)
    {
        System.Random random = new System.Random(seed);
        int parsed = 0;
        for (int round = 0; round < rounds; ++round)
        {
            StringBuilder b = new StringBuilder();
            int count = random.Next(0, 200);
            for (int i = 0; i < count; ++i)
            {
                if (random.Next(8) == 0)
                    b.Append((char)random.Next(0, 0x3000));
                else
                    b.Append(kPieces[random.Next(kPieces.Length)]);
            }
            string text = b.ToString();
            try
            {
                FlatXmlParser.Element root = new FlatXmlParser(text).Parse();
                if (root != null)
                {
                    ++parsed;
                    foreach (FlatXmlParser.Element child in root.children)
                    {
                        NewsFeedManager.ParseAttributes(child);
                        NewsFeedManager.FindChild(child, "a");
                        NewsFeedManager.FirstText(child);
                    }
                }
                NewsItemRecord.Read(text);
            }
            catch (Exception e)
            {
                return "round " + round + " threw " + e.GetType().Name + " on " + Escape(text);
            }
        }
        return "ok " + parsed;
    }

    static string Escape(string text)
    {
        StringBuilder b = new StringBuilder();
        foreach (char c in text)
            b.Append(c < 32 || c > 126 ? "\\u" + ((int)c).ToString("x4") : c.ToString());
        return b.ToString();
    }

    static string DumpRecord(NewsItemRecord r)
    {
        return string.Format(CultureInfo.InvariantCulture, "{0}:{1}/{2}/{3}:{4}/{5}/{6}:{7}", r.id, r.hallEnteredCount,
                             r.resumedCount, r.returnedCount, r.hallEnteredTime, r.resumedTime, r.returnedTime, r.tapCount);
    }

    public string ReadRecords(string text)
    {
        List<string> parts = new List<string>();
        foreach (NewsItemRecord r in NewsItemRecord.Read(text))
            parts.Add(DumpRecord(r));
        return string.Join(";", parts.ToArray());
    }

    public string RoundTrip(string text) { return NewsItemRecord.Write(NewsItemRecord.Read(text)); }

    // items: "id:rule:shows:taps" joined by spaces, the rule applied to
    // every phase (N, O or R).
    public string Choose(string items, int phase)
    {
        List<NewsFeedDef> defs = new List<NewsFeedDef>();
        List<NewsItemRecord> records = new List<NewsItemRecord>();
        foreach (string spec in items.Split(' '))
        {
            string[] f = spec.Split(':');
            NewsFeedDef def = new NewsFeedDef();
            def.id = f[0];
            NewsShowRule rule = f[1] == "N" ? NewsShowRule.Never : f[1] == "O" ? NewsShowRule.Once : NewsShowRule.Rotating;
            def.ruleHallEntered = def.ruleResumed = def.ruleReturned = rule;
            defs.Add(def);
            NewsItemRecord record = new NewsItemRecord(f[0]);
            record.hallEnteredCount = int.Parse(f[2], CultureInfo.InvariantCulture);
            record.tapCount = int.Parse(f[3], CultureInfo.InvariantCulture);
            records.Add(record);
        }
        NewsFeedStore.Items = defs;
        NewsFeedStore.Records = records;
        NewsFeedDef chosen = NewsFeedStore.ChooseItem((NewsFeedPhase)phase);
        return chosen != null ? chosen.id : "none";
    }

    public void SetNewsEnabled(int value) { PlayerPrefs.SetInt(NewsFeedStore.NewsEnabledKey, value); }
    public void DeleteAllPrefs() { PlayerPrefs.DeleteAll(); }

    public string Fit(float width, float height, float tw, float th)
    {
        float w, h;
        NewsPopup.FitSize(width, height, tw, th, out w, out h);
        return w.ToString("0.00", CultureInfo.InvariantCulture) + " x " + h.ToString("0.00", CultureInfo.InvariantCulture);
    }

    public string CacheName(string address) { return NewsFeedManager.CacheFileName(address); }

    public string Attributes(string tagText)
    {
        List<string> parts = new List<string>();
        foreach (KeyValuePair<string, string> a in NewsFeedManager.ParseAttributes(new FlatXmlParser.Element(3, tagText)))
            parts.Add(a.Key + "=" + a.Value);
        parts.Sort(StringComparer.Ordinal);
        return string.Join("|", parts.ToArray());
    }

    NewsFeedManager Manager()
    {
        NewsFeedManager manager = GetComponent(typeof(NewsFeedManager)) as NewsFeedManager;
        return manager != null ? manager : gameObject.AddComponent(typeof(NewsFeedManager)) as NewsFeedManager;
    }

    // Reads a news document; answers the items (id, the four addresses,
    // the three rules) and the records.
    public string ReadNews(string xml)
    {
        NewsFeedManager manager = Manager();
        manager.StopAllCoroutines();
        manager.newsDocument = xml;
        manager.ReadNewsDocument();
        manager.StopAllCoroutines();
        List<string> parts = new List<string>();
        foreach (NewsFeedDef d in NewsFeedStore.Items)
            parts.Add(d.id + "(" + d.portraitUrl + "," + d.landscapeUrl + "," + d.portraitUrlHiRes + "," + d.landscapeUrlHiRes +
                      "," + d.ruleHallEntered + "," + d.ruleResumed + "," + d.ruleReturned + "," + d.link + ")");
        List<string> records = new List<string>();
        foreach (NewsItemRecord r in NewsFeedStore.Records)
            records.Add(DumpRecord(r));
        return string.Join(" ", parts.ToArray()) + " | " + string.Join(";", records.ToArray()) + " | version " +
               PlayerPrefs.GetInt(NewsFeedStore.FeedVersionKey, -1).ToString(CultureInfo.InvariantCulture);
    }

    // A fetched document as the feed takes it: the text, or "(none)".
    public string CheckDocument(string address, string text)
    {
        return NewsFeedManager.CheckedDocument(address, text, "news") ?? "(none)";
    }

    public void Shown(string id, int phase)
    {
        foreach (NewsFeedDef d in NewsFeedStore.Items)
            if (d.id == id)
                NewsFeedStore.RecordShown(d, (NewsFeedPhase)phase);
    }

    public void Tap(string id)
    {
        NewsItemRecord r = NewsFeedStore.FindRecord(id);
        if (r != null)
            ++r.tapCount;
        NewsFeedStore.SaveRecords();
    }

    public string NewsCacheFile(string name)
    {
        return Application.temporaryCachePath + "/" + NewsFeedManager.NewsCacheFolder + "/" + name;
    }

    public string Stored(string key) { return PlayerPrefs.HasKey(key) ? PlayerPrefs.GetString(key, "") : "(none)"; }

    public string Switches()
    {
        return LocalNotificationScheduler.RemindAfterOneDay + " " + LocalNotificationScheduler.RemindAfterThreeDays + " " +
               LocalNotificationScheduler.RemindAfterSevenDays;
    }

    // Image displays ---------------------------------------------------------

    NewsImageDisplay display;
    Texture2D placeholder;
    Texture2D[] downloaded;

    // A display (no renderer: only its frame index is watched) with a set
    // of count frames at fps, its slots filled with textures of their own.
    public void MakeDisplay(int count, float fps)
    {
        if (display == null)
        {
            GameObject holder = new GameObject("FixtureDisplay");
            display = holder.AddComponent(typeof(NewsImageDisplay)) as NewsImageDisplay;
            placeholder = new Texture2D(2, 2);
            display.placeholderTexture = placeholder;
        }
        NewsImageSet set = new NewsImageSet();
        set.frames = new string[count];
        set.framesPerSecond = fps;
        display.ApplyImageSet(set);
        downloaded = new Texture2D[count];
        for (int i = 0; i < count; ++i)
        {
            downloaded[i] = new Texture2D(2, 2);
            if (i > 0)
                display.SetFrame(i, downloaded[i]);
        }
    }

    public int DisplayFrame() { return display.currentFrame; }
    public float Now() { return Time.time; }

    // What the slots hold: p the placeholder, t a texture of its own.
    public string DisplaySlots()
    {
        StringBuilder b = new StringBuilder();
        foreach (Texture t in display.frameTextures)
            b.Append(t == null ? "-" : t == placeholder ? "p" : "t");
        return b.ToString();
    }

    // Whether each downloaded texture still exists (1) or was destroyed (0).
    public string DownloadedAlive()
    {
        StringBuilder b = new StringBuilder();
        foreach (Texture2D t in downloaded)
            b.Append(t != null ? "1" : "0");
        return b.ToString() + (placeholder != null ? " placeholder kept" : " placeholder destroyed");
    }

    // Popups ------------------------------------------------------------------

    NewsPopup popup;

    // Off the device: the test process has no plug-in entry points.
    public void MakePopup(string link)
    {
        DevicePlatform.Override(false);
        NewsFeedDef item = new NewsFeedDef();
        item.id = "popped";
        item.link = link;
        NewsFeedStore.Items = new List<NewsFeedDef> { item };
        NewsFeedStore.Records = new List<NewsItemRecord>();
        NewsFeedStore.SuppressNextResume = false;
        GameObject holder = new GameObject("FixturePopup");
        popup = holder.AddComponent(typeof(NewsPopup)) as NewsPopup;
        popup.Show(new Texture2D(4, 8), new Texture2D(8, 4), item, NewsFeedPhase.Resumed);
    }

    public void ClearDevice() { DevicePlatform.ClearOverride(); }
    public void PressLink() { popup.OnLinkPressed(); }
    public void Resume() { popup.SendMessage("OnApplicationPause", false); }
    public void Turn(int orientation) { OrientationManager.Instance.SetOrientation(orientation); }

    public string PopupState()
    {
        NewsItemRecord r = NewsFeedStore.FindRecord("popped");
        return (popup != null ? "open" : "closed") + " showing " + NewsFeedStore.PopupShowing + " taps " +
               (r != null ? r.tapCount : -1) + " resumed " + (r != null ? r.resumedCount : -1) + " suppressed " +
               NewsFeedStore.SuppressNextResume + (popup != null && popup.currentTexture != null
                   ? " shows " + popup.currentTexture.width + "x" + popup.currentTexture.height : "");
    }
}
