// The news fixture's probe. NEWS_PROBE names what it does; every line it
// prints starts with "news-probe frame <n>", n its Updates from 1.
//   feed      builds the panels PanelA, PanelB, PanelC, the display
//             Display and the popup prefab; at frame NEWS_OFFER (when set)
//             asks for the news of the hall's first entry; at frame NEWS_REPORT (default 200) prints each
//             one's picture (instance id or none) and link, the items, the
//             stored records text and the stored feed value; prints
//             "news read" the first frame the feed holds a news item
//   layout    at frame 5 shows a popup with two pictures of NEWS_PORTRAIT and
//             NEWS_LANDSCAPE pixels (WxH), whose size line the popup logs
//   movie     at frame 3 gives a movie screen the list NEWS_MOVIES
//             (separated by ' ') and plays it NEWS_PLAYS times
//   link      at frame 3 shows a popup whose item links to NEWS_LINK and
//             presses the link
//   level     makes the popup prefab as feed does; at frame NEWS_LOAD
//             loads level 1, and at frame NEWS_BACK (when set) level 0 again
//   media     at frame 3 gives a panel two pictures (the first is released
//             at frame 4) and checks that the movie list wraps and skips
//             empty entries
// Always: each OnApplicationPause, each level load, and with NEWS_DT the
// frame's Time.deltaTime. The test creates NEWS_OFFER_FILE and
// NEWS_STOP_FILE (when it names them) once what it waits for happened: in
// feed mode the probe asks for the news the frame it finds the first, as at
// NEWS_OFFER; it reports the feed (in feed mode) and quits the frame it
// finds the second. With NEWS_LOAD_FILE and NEWS_BACK_FILE the level mode
// loads level 1, and level 0 again, the frame it finds each file (instead
// of at NEWS_LOAD and NEWS_BACK). With NEWS_PACE_FILE every frame sleeps
// 20 ms until that file is there (printing "paced until here" the frame it
// finds it): the real-time work the test waits for then ends in fewer
// frames, before the frames of the scripted input that must follow it.
using System;
using System.Globalization;
using System.Text;
using DovedArizez;

public class NewsProbe : MonoBehaviour
{
    static NewsProbe live;
    int frame;
    string mode = "";
    int report = 200;
    bool offered, stopped, paced, loaded, back, newsRead;

    static string Env(string name, string fallback)
    {
        string value = Environment.GetEnvironmentVariable(name);
        return string.IsNullOrEmpty(value) ? fallback : value;
    }

    void Print(string text) { Debug.Log("news-probe frame " + frame + " " + text); }

    static string IdOf(DovedArizez.Object o) { return o != null ? o.GetInstanceID().ToString(CultureInfo.InvariantCulture) : "none"; }

    void Awake()
    {
        if (live != null)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
        mode = Env("NEWS_PROBE", "");
        report = int.Parse(Env("NEWS_REPORT", "200"), CultureInfo.InvariantCulture);
        if (mode == "feed")
        {
            foreach (string name in new string[] { "PanelA", "PanelB", "PanelC" })
            {
                GameObject panel = new GameObject(name);
                panel.AddComponent(typeof(HallNewsPanel));
                DontDestroyOnLoad(panel);
            }
            GameObject display = new GameObject("Display");
            NewsImageDisplay d = display.AddComponent(typeof(NewsImageDisplay)) as NewsImageDisplay;
            d.placeholderTexture = new Texture2D(2, 2);
            DontDestroyOnLoad(display);
        }
    }

    // The popup prefab of the fixture: an inactive object, so the template
    // itself never counts as a popup on screen.
    void Start()
    {
        if ((mode != "feed" && mode != "level") || AppMain.Instance == null || AppMain.Instance.newsPopupPrefab != null)
            return;
        GameObject template = new GameObject("NewsPopupTemplate");
        template.active = false;
        template.AddComponent(typeof(SpriteRoot));
        template.AddComponent(typeof(NewsPopup));
        DontDestroyOnLoad(template);
        AppMain.Instance.newsPopupPrefab = template;
    }

    void OnApplicationPause(bool paused) { Print("pause " + paused); }

    void OnLevelWasLoaded(int level) { Print("level " + level); }

    static Texture2D Picture(string size)
    {
        string[] wh = size.Split('x');
        return new Texture2D(int.Parse(wh[0], CultureInfo.InvariantCulture), int.Parse(wh[1], CultureInfo.InvariantCulture));
    }

    NewsPopup MakePopup()
    {
        GameObject popup = new GameObject("NewsPopupProbe");
        popup.AddComponent(typeof(SpriteRoot));
        return popup.AddComponent(typeof(NewsPopup)) as NewsPopup;
    }

    // The frame's file of the variable is there (false when it names none).
    static bool FileCame(string variable)
    {
        string file = Env(variable, "");
        return file != "" && System.IO.File.Exists(file);
    }

    void Update()
    {
        ++frame;
        if (!paced && Env("NEWS_PACE_FILE", "") != "")
        {
            if (FileCame("NEWS_PACE_FILE"))
            {
                paced = true;
                Print("paced until here");
            }
            else
                System.Threading.Thread.Sleep(20);
        }
        if (mode == "level" && !loaded && FileCame("NEWS_LOAD_FILE"))
        {
            loaded = true;
            Application.LoadLevel(1);
        }
        else if (mode == "level" && loaded && !back && FileCame("NEWS_BACK_FILE"))
        {
            back = true;
            Application.LoadLevel(0);
        }
        if (mode == "feed" && !newsRead && NewsFeedStore.Items.Count > 0)
        {
            newsRead = true;
            Print("news read");
        }
        string offerFile = Env("NEWS_OFFER_FILE", "");
        if (mode == "feed" && !offered && offerFile != "" && System.IO.File.Exists(offerFile))
        {
            offered = true;
            AppMain.RequestNews(NewsFeedPhase.HallEntered);
            Print("offered");
        }
        string stop = Env("NEWS_STOP_FILE", "");
        if (!stopped && stop != "" && System.IO.File.Exists(stop))
        {
            stopped = true;
            Print("stop");
            if (mode == "feed")
                ReportFeed();
            Application.Quit();
        }
        if (Env("NEWS_DT", "") != "")
            Print("dt " + Time.deltaTime.ToString("0.0000000", CultureInfo.InvariantCulture));
        if (mode == "feed" && frame == int.Parse(Env("NEWS_OFFER", "0"), CultureInfo.InvariantCulture))
            AppMain.RequestNews(NewsFeedPhase.HallEntered);
        if (mode == "feed" && frame == report)
            ReportFeed();
        else if (mode == "layout" && frame == int.Parse(Env("NEWS_SHOW", "5"), CultureInfo.InvariantCulture))
        {
            NewsFeedDef item = new NewsFeedDef();
            item.id = "layout";
            Print("landscape " + OrientationManager.Instance.IsLandscape() + " screen " + Screen.width + "x" + Screen.height);
            MakePopup().Show(Picture(Env("NEWS_PORTRAIT", "640x960")), Picture(Env("NEWS_LANDSCAPE", "2048x512")), item,
                             NewsFeedPhase.HallEntered);
        }
        else if (mode == "movie" && frame == 3)
        {
            GameObject screen = new GameObject("MovieScreen");
            MovieStreamer streamer = screen.AddComponent(typeof(MovieStreamer)) as MovieStreamer;
            streamer.SetMovies(Env("NEWS_MOVIES", "").Split(' '));
            int plays = int.Parse(Env("NEWS_PLAYS", "1"), CultureInfo.InvariantCulture);
            for (int i = 0; i < plays; ++i)
                streamer.PlayNext();
            Print("movie index " + streamer.movieIndex);
        }
        else if (mode == "link" && frame == 3)
        {
            NewsFeedDef item = new NewsFeedDef();
            item.id = "linked";
            item.link = Env("NEWS_LINK", "");
            NewsPopup popup = MakePopup();
            popup.Show(new Texture2D(4, 4), new Texture2D(4, 4), item, NewsFeedPhase.HallEntered);
            popup.OnLinkPressed();
        }
        else if (mode == "level" && frame == int.Parse(Env("NEWS_LOAD", "5"), CultureInfo.InvariantCulture))
            Application.LoadLevel(1);
        else if (mode == "level" && frame == int.Parse(Env("NEWS_BACK", "0"), CultureInfo.InvariantCulture))
            Application.LoadLevel(0);
        else if (mode == "media" && frame == 3)
            CheckMedia();
    }

    void ReportFeed()
    {
        foreach (string name in new string[] { "PanelA", "PanelB", "PanelC" })
        {
            HallNewsPanel panel = GameObject.Find(name).GetComponent(typeof(HallNewsPanel)) as HallNewsPanel;
            Print("panel " + name + " picture " + IdOf(panel.picture) + " link " + (panel.linkId ?? "(none)"));
        }
        NewsImageDisplay display = GameObject.Find("Display").GetComponent(typeof(NewsImageDisplay)) as NewsImageDisplay;
        StringBuilder frames = new StringBuilder();
        if (display.frameTextures != null)
            foreach (Texture t in display.frameTextures)
                frames.Append(t == display.placeholderTexture ? " placeholder" : " " + IdOf(t));
        Print("display frames" + frames + " fps " + display.framesPerSecond.ToString("0.00", CultureInfo.InvariantCulture));
        StringBuilder items = new StringBuilder();
        foreach (NewsFeedDef item in NewsFeedStore.Items)
            items.Append(" " + item.id);
        Print("items" + items);
        Print("records " + PlayerPrefs.GetString(NewsFeedStore.RecordsKey, "").Replace("\n", "|").Replace("\t", ","));
        Print("stored " + GameCatalog.GetStoredFeedValue());
    }

    Texture2D firstPicture;
    HallNewsPanel mediaPanel;

    // A panel without a renderer keeps its picture only (no material to
    // build); destruction is seen the frame after.
    void CheckMedia()
    {
        GameObject holder = new GameObject("MediaPanel");
        mediaPanel = holder.AddComponent(typeof(HallNewsPanel)) as HallNewsPanel;
        firstPicture = new Texture2D(4, 4);
        mediaPanel.SetPicture(firstPicture);
        mediaPanel.SetPicture(new Texture2D(4, 4));
        MovieStreamer streamer = holder.AddComponent(typeof(MovieStreamer)) as MovieStreamer;
        streamer.SetMovies(new string[] { "https://m/1.mp4", "https://m/2.mp4" });
        streamer.movieIndex = 1;
        streamer.PlayNext();
        Print("media wrapped to " + streamer.movieIndex);
        streamer.SetMovies(new string[] { "", "https://m/2.mp4" });
        streamer.PlayNext();
        Print("media empty entry stays at " + streamer.movieIndex);
    }

    void LateUpdate()
    {
        if (mode == "media" && frame == 4)
            Print("media first texture " + (firstPicture == null ? "released" : "kept") + " second " +
                  (mediaPanel.picture == null ? "released" : "kept") + " has picture " + mediaPanel.hasPicture);
    }
}
