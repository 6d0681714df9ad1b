// The movie screen of the media stop: plays the news feed's movie list one
// entry per press (or entry), through the device's full-screen movie
// player, and carries a highlight while a movie is available. Only http
// and https addresses are played; anything else is logged and skipped.
using System;
using System.Runtime.InteropServices;
using DovedArizez;

public class MovieStreamer : HallObjectBase
{
    [DllImport("__Internal")] static extern void _PlayMovie(string url);

    const float kPressDistance = 20.0f;
    const string kOfflineTitle = "No connection";
    const string kOfflineMessage = "Movies need a network connection.";
    const string kOfflineButton = "OK";

    public GameObject highlightTarget;
    public string[] movieUrls = new string[0];
    public int movieIndex;

    void Start()
    {
        if (CurrentEntry() != null)
            AddHighlight();
    }

    string CurrentEntry()
    {
        if (movieUrls == null || movieIndex < 0 || movieIndex >= movieUrls.Length)
            return null;
        return string.IsNullOrEmpty(movieUrls[movieIndex]) ? null : movieUrls[movieIndex];
    }

    public void SetMovies(string[] movies)
    {
        movieUrls = movies ?? new string[0];
        movieIndex = 0;
        if (CurrentEntry() != null)
            AddHighlight();
    }

    void AddHighlight()
    {
        if (highlightTarget != null && highlightTarget.GetComponent(typeof(ShineSweep)) == null)
            highlightTarget.AddComponent(typeof(ShineSweep));
    }

    public static bool IsWebAddress(string url)
    {
        Uri address;
        return url != null && Uri.TryCreate(url, UriKind.Absolute, out address) &&
               (address.Scheme == Uri.UriSchemeHttp || address.Scheme == Uri.UriSchemeHttps);
    }

    public void PlayNext()
    {
        string url = CurrentEntry();
        if (url == null || !DevicePlatform.IsDevice)
            return;
        if (!GameCatalog.IsOnline())
        {
            NativeAlerts.ShowMessage(kOfflineTitle, kOfflineMessage, kOfflineButton, null);
            return;
        }
        // The list comes from the feed: an address that is not a web
        // address is never handed to the player, and the next press moves on.
        if (IsWebAddress(url))
        {
            _PlayMovie(url);
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.MovieStarted);
        }
        else
            Debug.LogWarning("MovieStreamer: not playing '" + url + "': only http and https addresses are played");
        movieIndex = (movieIndex + 1) % movieUrls.Length;
    }

    void OnHallTouchDown(Ray ray)
    {
        Collider own = GetComponent(typeof(Collider)) as Collider;
        RaycastHit hit;
        if (own == null || !own.Raycast(ray, out hit, kPressDistance))
            return;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null && hall.IsStopNamed(ArcadeSceneController.MediaStop))
            PlayNext();
    }

    public override void OnHallObjectEnter()
    {
        base.OnHallObjectEnter();
        PlayNext();
    }

    public override void OnHallObjectExit() { base.OnHallObjectExit(); }
}
