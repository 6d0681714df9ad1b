// Stand-in for the news-feed store until the news feed is built: the flag
// that keeps the news offer away from the resume that follows a visit
// outside the application (a followed link, a system view), and whether
// the hall was visited in this run (the first visit offers the news).
public static class NewsFeedStore
{
    static bool suppressNextResumePopup;

    // Holds for one run.
    public static bool HallSeen;

    public static bool ResumePopupSuppressed { get { return suppressNextResumePopup; } }

    public static void SuppressNextResumePopup() { suppressNextResumePopup = true; }

    // The resume took the flag.
    public static void ClearResumePopupSuppression() { suppressNextResumePopup = false; }
}
