// The game catalogue's services: a sound at the camera, the confirmed
// external link, the hall object report, connectivity, the file helpers
// over the application's sandbox, the stored feed value and the feed texts.
using System;
using System.IO;
using DovedArizez;

public static partial class GameCatalog
{
    const string kPersistentFileName = "arcade.dat";
    const string kStoredFeedKey = "feed_stored_value";
    const string kStoredFeedDefault = "";
    // Shared with the news feed reader: the preference keys of feed texts.
    public const string FeedTextSuffix = "_notification_text";
    public const string FeedActionSuffix = "_notification_action";
    public const string DayPhrasePrefix = "day_phrase_";
    // Feed texts carry line breaks as this sequence.
    const string kEscapedLineBreak = "\\n";
    const string kLineBreak = "\n";

    const string kOfflineTitle = "No connection";
    const string kOfflineMessage = "This link needs an internet connection.";
    const string kOfflineButton = "OK";
    const string kLinkTitle = "Leave the arcade?";
    const string kLinkMessage = "The link opens outside the arcade.";
    const string kLinkDecline = "Stay";
    const string kLinkFollow = "Open";
    const string kLinkKey = "link";
    const string kHallObjectKey = "object";

    // Sound -----------------------------------------------------------------

    // Plays the clip once at the main camera, at full volume; nothing without
    // a clip or a main camera.
    public static void PlaySoundAtCamera(AudioClip clip)
    {
        if (!clip)
            return;
        Camera main = Camera.main;
        if (!main)
            return;
        AudioSource.PlayClipAtPoint(clip, main.transform.position, 1.0f);
    }

    // Links, hall objects, connectivity -------------------------------------

    public static bool IsOnline() { return Application.internetReachability != NetworkReachability.NotReachable; }

    // Asks before leaving the application for url. Offline, a one-button
    // alert says so. Online, the first button declines (event 63) and the
    // second follows the link (event 62): the news offer of the resume that
    // follows is suppressed and the address is opened, when it is an http or
    // https address; any other is written to the log and dropped.
    public static void OpenLinkWithConfirmation(string url, string label)
    {
        if (!IsOnline())
        {
            NativeAlerts.ShowMessage(kOfflineTitle, kOfflineMessage, kOfflineButton, null);
            return;
        }
        NativeAlerts.ShowTwoButtons(kLinkTitle, kLinkMessage,
            kLinkDecline, delegate { AnalyticsLogger.LogGameEvent(AnalyticsEvent.LinkDeclined, kLinkKey, label); },
            kLinkFollow, delegate {
                AnalyticsLogger.LogGameEvent(AnalyticsEvent.LinkFollowed, kLinkKey, label);
                NewsFeedStore.SuppressNextResumePopup();
                OpenWebAddress(url);
            });
    }

    static void OpenWebAddress(string url)
    {
        Uri address;
        if (url == null || !Uri.TryCreate(url, UriKind.Absolute, out address) ||
            !(string.Equals(address.Scheme, "http", StringComparison.OrdinalIgnoreCase) ||
              string.Equals(address.Scheme, "https", StringComparison.OrdinalIgnoreCase)))
        {
            Debug.LogWarning("GameCatalog: not opening '" + url + "': only http and https addresses are opened");
            return;
        }
        Application.OpenURL(url);
    }

    // Reports that the player starts a hall object: during a flight to a stop
    // event 53, else by the hall's view mode 29 (guided) or 36 (free walk);
    // nothing while the hall is idle or absent.
    public static void LogHallObjectEvent(HallObjectBase hallObject)
    {
        string name = hallObject ? hallObject.name : "";
        AnalyticsEvent? reported = null;
        Camera main = Camera.main;
        HallNavigator navigator = main ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
        if (navigator && navigator.travelling)
            reported = AnalyticsEvent.HallObjectStartInFlight;
        else
        {
            ArcadeSceneController controller = ArcadeSceneController.Instance;
            if (controller && controller.viewMode == HallViewMode.Guided)
                reported = AnalyticsEvent.HallObjectStartGuided;
            else if (controller && controller.viewMode == HallViewMode.FreeWalk)
                reported = AnalyticsEvent.HallObjectStartFreeWalk;
        }
        if (AnalyticsLogger.EchoEnabled)
            Debug.Log("GameCatalog.LogHallObjectEvent " + name + ": " + (reported.HasValue ? reported.Value.ToString() : "no event"));
        if (reported.HasValue)
            AnalyticsLogger.LogGameEvent(reported.Value, kHallObjectKey, name);
    }

    // Files -----------------------------------------------------------------

    public static string GetPersistentFilePath() { return Application.persistentDataPath + "/" + kPersistentFileName; }

    public static bool FileExists(string path) { return File.Exists(path); }

    public static void DeleteFile(string path)
    {
        try
        {
            File.Delete(path);
        }
        catch (Exception e)
        {
            Debug.LogError("GameCatalog: cannot delete " + path + ": " + e.Message);
        }
    }

    public static void CreateDirectory(string basePath, string folderName)
    {
        try
        {
            Directory.CreateDirectory(Path.Combine(basePath, folderName));
        }
        catch (Exception e)
        {
            Debug.LogError("GameCatalog: cannot create " + folderName + " in " + basePath + ": " + e.Message);
        }
    }

    // Empties the directory: its files, then its subdirectories with theirs.
    public static void ClearDirectory(string path)
    {
        try
        {
            DirectoryInfo directory = new DirectoryInfo(path);
            foreach (FileInfo file in directory.GetFiles())
                file.Delete();
            foreach (DirectoryInfo child in directory.GetDirectories())
                child.Delete(true);
        }
        catch (Exception e)
        {
            Debug.LogError("GameCatalog: cannot clear " + path + ": " + e.Message);
        }
    }

    // Stream helpers: the stream (and its reader or writer) is closed after
    // the action, also when the action fails; the failure reaches the caller.
    // A write replaces the whole file, so a shorter text keeps no old tail.

    public static void OpenForWrite(string path, Action<Stream> action)
    {
        using (FileStream stream = new FileStream(path, FileMode.Create, FileAccess.Write))
            action(stream);
    }

    public static void OpenForRead(string path, Action<Stream> action)
    {
        using (FileStream stream = new FileStream(path, FileMode.OpenOrCreate, FileAccess.Read))
            action(stream);
    }

    public static void WithBinaryWriter(string path, Action<BinaryWriter> action)
    {
        OpenForWrite(path, delegate(Stream stream) {
            using (BinaryWriter writer = new BinaryWriter(stream))
                action(writer);
        });
    }

    public static void WithBinaryReader(string path, Action<BinaryReader> action)
    {
        OpenForRead(path, delegate(Stream stream) {
            using (BinaryReader reader = new BinaryReader(stream))
                action(reader);
        });
    }

    public static void WithTextReader(string path, Action<TextReader> action)
    {
        OpenForRead(path, delegate(Stream stream) {
            using (StreamReader reader = new StreamReader(stream))
                action(reader);
        });
    }

    public static void WriteAllBytes(string path, byte[] data)
    {
        WithBinaryWriter(path, delegate(BinaryWriter writer) { writer.Write(data); });
    }

    // Stored feed value -----------------------------------------------------

    public static string GetStoredFeedValue() { return PlayerPrefs.GetString(kStoredFeedKey, kStoredFeedDefault); }
    public static void SetStoredFeedValue(string text) { PlayerPrefs.SetString(kStoredFeedKey, text); }
    public static void DeleteStoredFeedValue() { PlayerPrefs.DeleteKey(kStoredFeedKey); }

    // Feed texts ------------------------------------------------------------

    // The texts the news feed stored replace the reminder texts, action
    // labels and day phrases they name; absent or empty texts leave the
    // current ones. A reminder text must format with its placeholders
    // ({0} and {1} for a game, {0} for the general reminder); one that does
    // not is refused with a warning.
    public static void ApplyFeedTexts()
    {
        for (int i = 0; i < Games.Length; ++i)
        {
            string text = FeedText(Games[i].Id + FeedTextSuffix);
            if (text != null && Formats(text, 2))
                Games[i].NotificationText = text;
            string action = FeedText(Games[i].Id + FeedActionSuffix);
            if (action != null)
                Games[i].NotificationAction = action;
        }
        string general = FeedIds[FeedIds.Length - 1];
        string generalText = FeedText(general + FeedTextSuffix);
        if (generalText != null && Formats(generalText, 1))
            GeneralNotificationText = generalText;
        string generalAction = FeedText(general + FeedActionSuffix);
        if (generalAction != null)
            GeneralNotificationAction = generalAction;
        for (int k = 0; k < DayPhraseKeys.Length && k < DayPhrases.Length; ++k)
        {
            string phrase = FeedText(DayPhrasePrefix + DayPhraseKeys[k]);
            if (phrase != null)
                DayPhrases[k] = phrase;
        }
    }

    // The stored text with its line breaks restored; null when absent or empty.
    static string FeedText(string key)
    {
        string text = PlayerPrefs.GetString(key, "");
        return string.IsNullOrEmpty(text) ? null : text.Replace(kEscapedLineBreak, kLineBreak);
    }

    static bool Formats(string text, int placeholders)
    {
        try
        {
            object[] arguments = new object[placeholders];
            for (int i = 0; i < placeholders; ++i)
                arguments[i] = "";
            string.Format(text, arguments);
            return true;
        }
        catch (FormatException)
        {
            Debug.LogWarning("GameCatalog: the feed text '" + text + "' does not format; the previous text stays");
            return false;
        }
    }
}
