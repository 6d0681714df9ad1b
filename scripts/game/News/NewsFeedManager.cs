// The news feed: fetches the hall document and the news document, puts the
// hall document's pictures on the registered news panels and image
// displays, keeps the news items for the popup, and caches every picture as
// a file under the temporary cache path (hall pictures in one folder, news
// pictures in another).
//
// One component, driven by the application controller: StartFeed once,
// RefreshFeed on every return to the foreground and to the hall (it stops
// the manager's coroutines first), ShowNews to load an item's two pictures
// for the popup (beside the manager's coroutines: the hall loaded again is
// offered its news just before the refresh, which would otherwise cancel
// the offer every time). Everything runs in coroutines on the main thread; a
// download is one attempt.
//
// The cache file of an address is named by a hash of the whole address, so
// the document never names a file and two addresses never share one.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using DovedArizez;

public partial class NewsFeedManager : MonoBehaviour
{
    public const string HallCacheFolder = "newsHall";
    public const string NewsCacheFolder = "newsItems";
    const string kPathFormat = "{0}/{1}/{2}";
    const string kFileUrlFormat = "file://{0}";
    // Bytes that decode as no picture: their download gives the engine's
    // placeholder, the texture every bad picture is compared with.
    const string kBadPictureFile = "newsNoPicture.txt";
    static readonly byte[] kBadPictureBytes = Encoding.ASCII.GetBytes("no picture\n");

    public delegate void NewsReady(Texture2D portrait, Texture2D landscape, NewsFeedDef item, NewsFeedPhase phase);

    public Texture2D badImageTexture;
    public string hallDocument;
    public string newsDocument;
    // Where the documents came from, for the log; null for a text given
    // directly.
    string hallAddress;
    string newsAddress;

    static readonly Dictionary<string, HallNewsPanel> panels = new Dictionary<string, HallNewsPanel>();
    static readonly Dictionary<string, NewsImageDisplay> displays = new Dictionary<string, NewsImageDisplay>();

    public static Dictionary<string, HallNewsPanel> Panels { get { return panels; } }
    public static Dictionary<string, NewsImageDisplay> Displays { get { return displays; } }

    public static void RegisterPanel(string name, HallNewsPanel panel) { panels[name] = panel; }
    public static void RegisterDisplay(string name, NewsImageDisplay display) { displays[name] = display; }

    public static void ClearRegistries()
    {
        panels.Clear();
        displays.Clear();
    }

    void OnDestroy() { ClearRegistries(); }

    // Entry points ----------------------------------------------------------

    public void StartFeed() { StartCoroutine(StartSequence()); }

    public void RefreshFeed()
    {
        StopAllCoroutines();
        StartCoroutine(RefreshSequence());
    }

    // Runs beside the manager's own coroutines, so the refresh that follows
    // the offer of a hall loaded again does not cancel the offer it follows.
    public void ShowNews(NewsFeedDef item, NewsFeedPhase phase, NewsReady callback)
    {
        CoroutineRunner.Run(gameObject, ShowNewsRoutine(item, phase, callback));
    }

    // Paths -----------------------------------------------------------------

    public static string CachePath(string folder, string fileName)
    {
        return string.Format(CultureInfo.InvariantCulture, kPathFormat, Application.temporaryCachePath, folder, fileName);
    }

    public static string FileUrl(string path) { return string.Format(CultureInfo.InvariantCulture, kFileUrlFormat, path); }

    // 16 hexadecimal digits of the 64-bit FNV-1a hash of the address's UTF-8
    // bytes, with ".png" or ".jpg" when the address's last path segment ends
    // so, else ".img".
    public static string CacheFileName(string address)
    {
        ulong hash = 14695981039346656037UL;
        foreach (byte b in Encoding.UTF8.GetBytes(address ?? ""))
        {
            hash ^= b;
            hash *= 1099511628211UL;
        }
        string segment = address ?? "";
        int query = segment.IndexOfAny(new char[] { '?', '#' });
        if (query >= 0)
            segment = segment.Substring(0, query);
        segment = segment.Substring(segment.LastIndexOf('/') + 1).ToLowerInvariant();
        string extension = segment.EndsWith(".png", StringComparison.Ordinal) ? ".png"
                         : segment.EndsWith(".jpg", StringComparison.Ordinal) ? ".jpg" : ".img";
        return hash.ToString("x16", CultureInfo.InvariantCulture) + extension;
    }

    static void ClearCacheFolder(string folder)
    {
        GameCatalog.CreateDirectory(Application.temporaryCachePath, folder);
        GameCatalog.ClearDirectory(Application.temporaryCachePath + "/" + folder);
    }

    // Downloads -------------------------------------------------------------

    public IEnumerator Download(string address, Action<WWW> onSuccess, Action<WWW> onError)
    {
        WWW request = new WWW(address);
        yield return request;
        if (!string.IsNullOrEmpty(request.error))
        {
            if (onError != null)
                onError(request);
        }
        else if (onSuccess != null)
            onSuccess(request);
    }

    // True for a missing texture and for the engine's placeholder of data
    // that is no picture (compared by PNG encoding).
    public bool IsBadImage(Texture2D texture)
    {
        if (texture == null)
        {
            Debug.Log("news feed: no texture");
            return true;
        }
        if (badImageTexture == null)
        {
            Debug.Log("news feed: no placeholder texture to compare with");
            return true;
        }
        byte[] a = texture.EncodeToPNG();
        byte[] b = badImageTexture.EncodeToPNG();
        if (a == null || b == null || a.Length != b.Length)
            return false;
        for (int i = 0; i < a.Length; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    // The request's texture, or null (the texture destroyed) when it is bad.
    Texture2D GoodTexture(WWW request)
    {
        Texture2D texture = request.texture;
        if (IsBadImage(texture))
        {
            Debug.LogWarning("news feed: not a picture: " + request.url);
            if (texture != null)
                Destroy(texture);
            return null;
        }
        return texture;
    }

    IEnumerator LoadBadImageTexture()
    {
        if (badImageTexture != null)
            yield break;
        string path = Application.temporaryCachePath + "/" + kBadPictureFile;
        GameCatalog.WriteAllBytes(path, kBadPictureBytes);
        yield return StartCoroutine(Download(FileUrl(path), delegate(WWW request) { badImageTexture = request.texture; },
                                             delegate(WWW request) { badImageTexture = request.texture; }));
    }

    // A document's text, or null offline or on an error (logged with the
    // document's name and the reason).
    IEnumerator FetchDocument(string address, string which, Action<string> result)
    {
        if (which == "hall")
            hallAddress = address;
        else
            newsAddress = address;
        if (Application.internetReachability == NetworkReachability.NotReachable || string.IsNullOrEmpty(address))
        {
            result(null);
            yield return new WaitForEndOfFrame();
            yield break;
        }
        // A folder is never downloaded: its listing is no document.
        if (IsFolderAddress(address))
        {
            CheckedDocument(address, null, which);
            result(null);
            yield break;
        }
        string text = null;
        yield return StartCoroutine(Download(address, delegate(WWW request) {
            // The download reports transport errors only; a server's refusal
            // comes as a status with a page that is no document.
            string refused = RefusedStatus(request);
            if (refused != null)
                Debug.LogError("news feed: the " + which + " document " + DocumentName(address) + " cannot be downloaded: " + refused);
            else
                text = CheckedDocument(address, request.text, which);
        }, delegate(WWW request) {
            Debug.LogError("news feed: the " + which + " document " + DocumentName(address) + " cannot be downloaded: " + request.error);
        }));
        result(text);
    }

    // The response's status line when it is not a success; null for a
    // success and for a response without one (a file).
    static string RefusedStatus(WWW request)
    {
        string status;
        if (!request.responseHeaders.TryGetValue("STATUS", out status) || string.IsNullOrEmpty(status))
            return null;
        string[] parts = status.Split(' ');
        return parts.Length >= 2 && parts[1].Length == 3 && parts[1][0] == '2' ? null : status;
    }

    // Sequences -------------------------------------------------------------

    IEnumerator StartSequence()
    {
        ClearCacheFolder(HallCacheFolder);
        NewsFeedStore.Items = new List<NewsFeedDef>();
        yield return StartCoroutine(LoadBadImageTexture());
        yield return StartCoroutine(FetchDocument(GameCatalog.GetFeedUrlA(), "hall", delegate(string t) { hallDocument = t; }));
        yield return StartCoroutine(FetchDocument(GameCatalog.GetFeedUrlB(), "news", delegate(string t) { newsDocument = t; }));
        ReadHallDocument();
        ReadNewsDocument();
    }

    IEnumerator RefreshSequence()
    {
        yield return StartCoroutine(LoadBadImageTexture());
        string previousHall = hallDocument;
        yield return StartCoroutine(FetchDocument(GameCatalog.GetFeedUrlA(), "hall", delegate(string t) { hallDocument = t; }));
        // An unchanged hall document empties the hall cache: its pictures
        // are fetched anew (the cache is the only thing it affects).
        if (hallDocument == previousHall)
            ClearCacheFolder(HallCacheFolder);
        ReadHallDocument();
        string previousNews = newsDocument;
        yield return StartCoroutine(FetchDocument(GameCatalog.GetFeedUrlB(), "news", delegate(string t) { newsDocument = t; }));
        if (newsDocument != previousNews)
            NewsFeedStore.Items = new List<NewsFeedDef>();
        ReadNewsDocument();
    }

    // Pictures --------------------------------------------------------------

    // The hall cache's copy of address when there is one (its file address
    // and true), else the address itself.
    static string CachedAddress(string address, string path, out bool cached)
    {
        cached = File.Exists(path);
        return cached ? FileUrl(path) : address;
    }

    IEnumerator HallPictures(List<string> addresses, Dictionary<string, List<string>> groups)
    {
        foreach (string address in addresses)
        {
            string path = CachePath(HallCacheFolder, CacheFileName(address));
            bool cached;
            string source = CachedAddress(address, path, out cached);
            List<string> names = groups[address];
            yield return StartCoroutine(Download(source, delegate(WWW request) {
                Texture2D texture = GoodTexture(request);
                if (texture == null)
                    return;
                if (!cached)
                    GameCatalog.WriteAllBytes(path, request.bytes);
                foreach (string name in names)
                {
                    HallNewsPanel panel;
                    if (panels.TryGetValue(name, out panel) && panel != null)
                        panel.SetPicture(texture);
                }
            }, delegate(WWW request) { Debug.LogError(request.error + ": news feed: hall picture failed: " + address); }));
        }
    }

    IEnumerator FramePictures(string name, string[] frames)
    {
        for (int i = 0; i < frames.Length; ++i)
        {
            NewsImageDisplay display;
            if (!displays.TryGetValue(name, out display) || display == null)
                yield break;
            string address = frames[i];
            string path = CachePath(HallCacheFolder, CacheFileName(address));
            bool cached;
            string source = CachedAddress(address, path, out cached);
            int index = i;
            yield return StartCoroutine(Download(source, delegate(WWW request) {
                Texture2D texture = GoodTexture(request);
                if (texture == null)
                    return;
                if (!cached)
                    GameCatalog.WriteAllBytes(path, request.bytes);
                NewsImageDisplay target;
                if (displays.TryGetValue(name, out target) && target != null)
                    target.SetFrame(index, texture);
                else
                    Destroy(texture);
            }, delegate(WWW request) { Debug.LogError(request.error); }));
        }
    }

    // Fills the news cache; the textures are not kept.
    IEnumerator NewsPictures(List<NewsFeedDef> items)
    {
        foreach (NewsFeedDef item in items)
        {
            for (int side = 0; side < 2; ++side)
            {
                string path = side == 0 ? item.portraitFile : item.landscapeFile;
                string address = side == 0 ? item.GetPortraitUrl() : item.GetLandscapeUrl();
                if (File.Exists(path))
                    continue;
                yield return StartCoroutine(Download(address, delegate(WWW request) {
                    Texture2D texture = GoodTexture(request);
                    if (texture == null)
                        return;
                    GameCatalog.WriteAllBytes(path, request.bytes);
                    Destroy(texture);
                }, delegate(WWW request) { Debug.LogError(request.error + ": news feed: news picture failed: " + address); }));
            }
        }
    }

    IEnumerator ShowNewsRoutine(NewsFeedDef item, NewsFeedPhase phase, NewsReady callback)
    {
        string portraitAddress = item.portraitFileUrl;
        if (!File.Exists(item.portraitFile))
        {
            Debug.LogWarning("news feed: portrait picture not cached");
            portraitAddress = item.GetPortraitUrl();
        }
        string landscapeAddress = item.landscapeFileUrl;
        if (!File.Exists(item.landscapeFile))
        {
            Debug.LogWarning("news feed: landscape picture not cached");
            landscapeAddress = item.GetLandscapeUrl();
        }
        if (Application.internetReachability == NetworkReachability.NotReachable)
        {
            if (callback != null)
                callback(null, null, item, phase);
            yield break;
        }
        // The downloads are awaited here rather than in coroutines of the
        // manager, which a refresh stops.
        Texture2D[] pictures = new Texture2D[2];
        string[] addresses = { portraitAddress, landscapeAddress };
        for (int side = 0; side < 2; ++side)
        {
            WWW request = new WWW(addresses[side]);
            yield return request;
            if (!string.IsNullOrEmpty(request.error))
                Debug.LogError(request.error + ": news feed: popup picture failed: " + addresses[side]);
            else
                pictures[side] = GoodTexture(request);
        }
        if (callback != null)
            callback(pictures[0], pictures[1], item, phase);
    }
}
