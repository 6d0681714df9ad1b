// Stand-in for the application controller until it is built: the hall asks
// it for the news-feed message of a phase (0 on the first visit of the
// hall), which it does not show yet.
using DovedArizez;

public static class AppMain
{
    public static void RequestNews(int phase) { Debug.Log("AppMain.RequestNews " + phase); }
}
