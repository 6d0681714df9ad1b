// The two feed documents' readers. Both have the root element RootName
// among the parser root's children.
//
// Hall document:
//   <panels> <PANEL-OBJECT-NAME> <picture>ADDRESS</picture> <link>URL</link> </...> </panels>
//   <imagesets> <DISPLAY-OBJECT-NAME> <frame>ADDRESS</frame>... <movie>URL</movie>... <fps>1.5</fps> </...> </imagesets>
//   <stored>TEXT</stored>
// News document:
//   <items version="N"> <item id=".." portrait=".." landscape=".." portraitHi=".." landscapeHi=".."
//                              ruleHall=".." ruleResume=".." ruleReturn=".." link=".."/>... </items>
//   <settings remind_day1="true" ...> <GAME-ID text=".." action=".."/>... <day_phrase_ dayphrase1=".." .../> </settings>
// Anything missing is skipped; a document that does not parse changes
// nothing.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text.RegularExpressions;
using DovedArizez;

public partial class NewsFeedManager
{
    public const string RootName = "arcadefeed";
    const string kPanelsSection = "panels";
    const string kPictureChild = "picture";
    const string kLinkChild = "link";
    const string kImageSetsSection = "imagesets";
    const string kFrameChild = "frame";
    const string kMovieChild = "movie";
    const string kVideoChild = "video";
    const string kIntervalChild = "fps";
    const string kStoredTextSection = "stored";
    const string kItemsSection = "items";
    const string kVersionAttribute = "version";
    const string kSettingsSection = "settings";
    const string kNotificationTextAttribute = "text";
    const string kNotificationActionAttribute = "action";
    public const string ItemIdAttribute = "id";
    // The attribute roles in the order the reader numbers them.
    static readonly string[] kItemAttributes = {
        ItemIdAttribute, "portrait", "landscape", "portraitHi", "landscapeHi", "ruleHall", "ruleResume", "ruleReturn", "link",
    };
    // No picture address for a panel.
    const string kNoPicture = "";

    static readonly Regex kAttributePattern = new Regex("[A-Za-z_][A-Za-z0-9_.:-]*\\s*=\\s*\"[^\"]*\"", RegexOptions.CultureInvariant);
    // Splits at the first equals sign only: values (addresses) may hold more.
    static readonly Regex kValueSplit = new Regex("\\s*=\\s*", RegexOptions.CultureInvariant);

    // Element helpers -------------------------------------------------------

    public static FlatXmlParser.Element FindChild(FlatXmlParser.Element element, string name)
    {
        if (element == null)
            return null;
        foreach (FlatXmlParser.Element child in element.children)
            if ((child.kind == FlatXmlParser.KindOpen || child.kind == FlatXmlParser.KindSelfClosing) &&
                string.CompareOrdinal(child.Name, name) == 0)
                return child;
        return null;
    }

    public static FlatXmlParser.Element FirstText(FlatXmlParser.Element element)
    {
        if (element == null)
            return null;
        foreach (FlatXmlParser.Element child in element.children)
            if (child.kind == FlatXmlParser.KindText)
                return child;
        return null;
    }

    static string TextOf(FlatXmlParser.Element element)
    {
        FlatXmlParser.Element text = FirstText(element);
        return text != null ? text.text : null;
    }

    public static Dictionary<string, string> ParseAttributes(FlatXmlParser.Element element)
    {
        if (element == null || element.text == null)
            return new Dictionary<string, string>();
        MatchCollection matches = kAttributePattern.Matches(element.text);
        Dictionary<string, string> attributes = new Dictionary<string, string>(matches.Count);
        foreach (Match match in matches)
        {
            string[] parts = kValueSplit.Split(match.Value, 2);
            if (parts.Length != 2)
                continue;
            attributes[parts[0]] = parts[1].Trim('"');
        }
        return attributes;
    }

    // The document's address as the log names it: without credentials,
    // query or fragment, which may carry keys.
    public static string DocumentName(string address)
    {
        if (string.IsNullOrEmpty(address))
            return "(no address)";
        string name = address;
        int end = name.IndexOfAny(new char[] { '?', '#' });
        if (end >= 0)
            name = name.Substring(0, end);
        int scheme = name.IndexOf("://", StringComparison.Ordinal);
        if (scheme >= 0)
        {
            int start = scheme + 3;
            int slash = name.IndexOf('/', start);
            int at = name.LastIndexOf('@', slash >= 0 ? slash : name.Length - 1);
            if (at >= start)
                name = name.Substring(0, start) + name.Substring(at + 1);
        }
        return name;
    }

    // The local path of a file address; null for any other.
    static string LocalPath(string address)
    {
        const string kFileScheme = "file://";
        if (address == null || !address.StartsWith(kFileScheme, StringComparison.OrdinalIgnoreCase))
            return null;
        return Uri.UnescapeDataString(address.Substring(kFileScheme.Length));
    }

    public static bool IsFolderAddress(string address)
    {
        string local = LocalPath(address);
        return local != null && Directory.Exists(local);
    }

    // Null, logged with the document's name and the reason, for a document
    // that cannot be one: a folder in its place or an empty text. The text
    // otherwise.
    public static string CheckedDocument(string address, string text, string which)
    {
        string problem = null;
        if (IsFolderAddress(address))
            problem = "is a folder, not a document";
        else if (text == null || text.Trim().Length == 0)
            problem = "is empty";
        if (problem == null)
            return text;
        Debug.LogError("news feed: the " + which + " document " + DocumentName(address) + " " + problem);
        return null;
    }

    static FlatXmlParser.Element FindRoot(string text, string which, string address)
    {
        if (text == null)
        {
            Debug.LogError("news feed: no " + which + " document");
            return null;
        }
        string name = address != null ? " " + DocumentName(address) : "";
        FlatXmlParser.Element tree = new FlatXmlParser(text).Parse();
        if (tree == null)
        {
            Debug.LogError("news feed: the " + which + " document" + name + " does not parse");
            return null;
        }
        FlatXmlParser.Element root = FindChild(tree, RootName);
        if (root == null)
            Debug.LogWarning("news feed: the " + which + " document" + name + " has no " + RootName + " element");
        return root;
    }

    // Hall document ---------------------------------------------------------

    public void ReadHallDocument()
    {
        FlatXmlParser.Element root = FindRoot(hallDocument, "hall", hallAddress);
        if (root == null)
            return;
        ApplyPanels(FindChild(root, kPanelsSection));
        ApplyImageSets(FindChild(root, kImageSetsSection));
        ApplyStoredText(FindChild(root, kStoredTextSection));
    }

    void ApplyPanels(FlatXmlParser.Element section)
    {
        if (section == null)
            return;
        List<string> addresses = new List<string>();
        Dictionary<string, List<string>> groups = new Dictionary<string, List<string>>();
        foreach (FlatXmlParser.Element entry in section.children)
        {
            HallNewsPanel panel;
            if (entry.kind != FlatXmlParser.KindOpen || !panels.TryGetValue(entry.text, out panel) || panel == null)
                continue;
            string address = TextOf(FindChild(entry, kPictureChild)) ?? kNoPicture;
            panel.linkId = TextOf(FindChild(entry, kLinkChild));
            if (address == kNoPicture)
                continue;
            List<string> names;
            if (!groups.TryGetValue(address, out names))
            {
                names = new List<string>();
                groups[address] = names;
                addresses.Add(address);
            }
            names.Add(entry.text);
        }
        StartCoroutine(HallPictures(addresses, groups));
    }

    void ApplyImageSets(FlatXmlParser.Element section)
    {
        if (section == null)
            return;
        foreach (FlatXmlParser.Element entry in section.children)
        {
            NewsImageDisplay display;
            if (entry.kind != FlatXmlParser.KindOpen || !displays.TryGetValue(entry.text, out display) || display == null)
                continue;
            List<string> frames = new List<string>();
            List<string> movies = new List<string>();
            foreach (FlatXmlParser.Element child in entry.children)
            {
                if (child.kind != FlatXmlParser.KindOpen)
                    continue;
                if (child.text == kFrameChild)
                    frames.Add(TextOf(child) ?? "");
                else if (child.text == kMovieChild || child.text == kVideoChild)
                    movies.Add(TextOf(child) ?? "");
            }
            NewsImageSet set = new NewsImageSet();
            set.frames = frames.ToArray();
            set.movies = movies.ToArray();
            string interval = TextOf(FindChild(entry, kIntervalChild));
            if (!string.IsNullOrEmpty(interval))
            {
                float fps;
                set.framesPerSecond = float.TryParse(interval, NumberStyles.Float, CultureInfo.InvariantCulture, out fps) ? fps : 0.0f;
            }
            display.ApplyImageSet(set);
            StartCoroutine(FramePictures(entry.text, set.frames));
        }
    }

    static void ApplyStoredText(FlatXmlParser.Element section)
    {
        string text = TextOf(section);
        if (!string.IsNullOrEmpty(text))
            GameCatalog.SetStoredFeedValue(text);
        else
            GameCatalog.DeleteStoredFeedValue();
    }

    // News document ---------------------------------------------------------

    public void ReadNewsDocument()
    {
        FlatXmlParser.Element root = FindRoot(newsDocument, "news", newsAddress);
        if (root == null)
            return;
        ReadNewsItems(FindChild(root, kItemsSection));
        ApplySettings(FindChild(root, kSettingsSection));
        GameCatalog.ApplyFeedTexts();
    }

    static NewsShowRule ParseRule(string text)
    {
        foreach (NewsShowRule rule in Enum.GetValues(typeof(NewsShowRule)))
            if (string.Equals(rule.ToString(), text, StringComparison.OrdinalIgnoreCase))
                return rule;
        Debug.LogWarning("news feed: unknown show rule '" + text + "', taken as Once");
        return NewsShowRule.Once;
    }

    static NewsFeedDef ReadItem(Dictionary<string, string> attributes)
    {
        NewsFeedDef item = new NewsFeedDef();
        foreach (KeyValuePair<string, string> attribute in attributes)
        {
            string value = attribute.Value;
            switch (Array.IndexOf(kItemAttributes, attribute.Key))
            {
                case 0: item.id = value; break;
                case 1:
                    item.portraitUrl = value;
                    if (item.portraitUrlHiRes.Length == 0)
                        item.portraitUrlHiRes = value;
                    break;
                case 2:
                    item.landscapeUrl = value;
                    if (item.landscapeUrlHiRes.Length == 0)
                        item.landscapeUrlHiRes = value;
                    break;
                case 3:
                    item.portraitUrlHiRes = value;
                    if (item.portraitUrl.Length == 0)
                        item.portraitUrl = value;
                    break;
                case 4:
                    item.landscapeUrlHiRes = value;
                    if (item.landscapeUrl.Length == 0)
                        item.landscapeUrl = value;
                    break;
                case 5: item.ruleHallEntered = ParseRule(value); break;
                case 6: item.ruleResumed = ParseRule(value); break;
                case 7: item.ruleReturned = ParseRule(value); break;
                case 8: item.link = value; break;
                default: Debug.LogWarning("news feed: unknown item attribute '" + attribute.Key + "'"); break;
            }
        }
        return item;
    }

    void ReadNewsItems(FlatXmlParser.Element section)
    {
        if (section == null)
            return;
        int version = -1;
        foreach (KeyValuePair<string, string> attribute in ParseAttributes(section))
            if (attribute.Key == kVersionAttribute)
            {
                int parsed;
                version = int.TryParse(attribute.Value, NumberStyles.Integer, CultureInfo.InvariantCulture, out parsed) ? parsed : 0;
            }
        List<NewsFeedDef> items = new List<NewsFeedDef>();
        foreach (FlatXmlParser.Element child in section.children)
        {
            if (child.kind != FlatXmlParser.KindSelfClosing)
                continue;
            Dictionary<string, string> attributes = ParseAttributes(child);
            if (attributes.Count == 0)
                continue;
            NewsFeedDef item = ReadItem(attributes);
            if (item.portraitUrl.Length > 0 && item.landscapeUrl.Length > 0)
                items.Add(item);
        }
        foreach (NewsFeedDef item in items)
        {
            item.portraitFile = CachePath(NewsCacheFolder, CacheFileName(item.GetPortraitUrl()));
            item.landscapeFile = CachePath(NewsCacheFolder, CacheFileName(item.GetLandscapeUrl()));
            item.portraitFileUrl = FileUrl(item.portraitFile);
            item.landscapeFileUrl = FileUrl(item.landscapeFile);
        }
        NewsFeedStore.Items = items;
        if (version != PlayerPrefs.GetInt(NewsFeedStore.FeedVersionKey, -1))
        {
            PlayerPrefs.DeleteKey(NewsFeedStore.RecordsKey);
            PlayerPrefs.Save();
            NewsFeedStore.Records = new List<NewsItemRecord>();
            PlayerPrefs.SetInt(NewsFeedStore.FeedVersionKey, version);
            PlayerPrefs.Save();
            ClearCacheFolder(NewsCacheFolder);
        }
        else
            NewsFeedStore.LoadRecords();
        GameCatalog.CreateDirectory(Application.temporaryCachePath, NewsCacheFolder);
        foreach (NewsFeedDef item in items)
            if (NewsFeedStore.FindRecord(item.id) == null)
                NewsFeedStore.Records.Add(new NewsItemRecord(item.id));
        StartCoroutine(NewsPictures(items));
    }

    static void ApplySettings(FlatXmlParser.Element section)
    {
        if (section == null)
            return;
        Dictionary<string, string> attributes = ParseAttributes(section);
        string[] switches = GameCatalog.NotificationSwitchKeys;
        for (int k = 0; k < 3 && k < switches.Length; ++k)
        {
            string text;
            if (!attributes.TryGetValue(switches[k], out text))
                continue;
            bool value;
            if (!bool.TryParse(text, out value))
            {
                Debug.LogError("news feed: switch " + switches[k] + " is not true or false: '" + text + "'");
                continue;
            }
            if (k == 0)
                LocalNotificationScheduler.RemindAfterOneDay = value;
            else if (k == 1)
                LocalNotificationScheduler.RemindAfterThreeDays = value;
            else
                LocalNotificationScheduler.RemindAfterSevenDays = value;
        }
        foreach (string id in GameCatalog.FeedIds)
        {
            FlatXmlParser.Element child = FindChild(section, id);
            if (child == null)
                continue;
            Dictionary<string, string> texts = ParseAttributes(child);
            StoreOrDelete(texts, kNotificationTextAttribute, id + GameCatalog.FeedTextSuffix);
            StoreOrDelete(texts, kNotificationActionAttribute, id + GameCatalog.FeedActionSuffix);
        }
        FlatXmlParser.Element phrases = FindChild(section, GameCatalog.DayPhrasePrefix);
        if (phrases != null)
        {
            Dictionary<string, string> texts = ParseAttributes(phrases);
            foreach (string key in GameCatalog.DayPhraseKeys)
                StoreOrDelete(texts, key, GameCatalog.DayPhrasePrefix + key);
        }
        PlayerPrefs.Save();
        if (!LocalNotificationScheduler.RemindAfterOneDay && !LocalNotificationScheduler.RemindAfterThreeDays &&
            !LocalNotificationScheduler.RemindAfterSevenDays)
            LocalNotificationScheduler.ClearAll();
    }

    static void StoreOrDelete(Dictionary<string, string> attributes, string name, string key)
    {
        string value;
        if (attributes.TryGetValue(name, out value))
            PlayerPrefs.SetString(key, value);
        else
            PlayerPrefs.DeleteKey(key);
    }
}
