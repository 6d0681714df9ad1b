// Stand-in for the news-feed store until the news feed is built: the flag
// that keeps the news offer away from the resume that follows a visit
// outside the application (a followed link, a system view).
public static class NewsFeedStore
{
    static bool suppressNextResumePopup;

    public static bool ResumePopupSuppressed { get { return suppressNextResumePopup; } }

    public static void SuppressNextResumePopup() { suppressNextResumePopup = true; }

    // The resume took the flag.
    public static void ClearResumePopupSuppression() { suppressNextResumePopup = false; }
}
