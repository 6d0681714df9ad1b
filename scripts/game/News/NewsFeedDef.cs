// One news item of the news document: its pictures for both orientations
// (ordinary and high-resolution devices), its link, where its pictures are
// cached, and its show rule for each phase.
using System.Globalization;

public class NewsFeedDef
{
    const string kTextFormat = "news item {0} portrait {1} landscape {2} portrait hi {3} landscape hi {4} link {5} rules {6}/{7}/{8}";

    public string id = "";
    public string portraitUrl = "";
    public string landscapeUrl = "";
    public string portraitUrlHiRes = "";
    public string landscapeUrlHiRes = "";
    public string link = "";
    public string portraitFile = "";
    public string landscapeFile = "";
    public string portraitFileUrl = "";
    public string landscapeFileUrl = "";
    public NewsShowRule ruleHallEntered = NewsShowRule.Once;
    public NewsShowRule ruleResumed = NewsShowRule.Once;
    public NewsShowRule ruleReturned = NewsShowRule.Once;

    public string GetPortraitUrl() { return GameCatalog.IsHighResolutionDevice() ? portraitUrlHiRes : portraitUrl; }

    public string GetLandscapeUrl() { return GameCatalog.IsHighResolutionDevice() ? landscapeUrlHiRes : landscapeUrl; }

    public NewsShowRule GetRule(NewsFeedPhase phase)
    {
        switch (phase)
        {
            case NewsFeedPhase.HallEntered: return ruleHallEntered;
            case NewsFeedPhase.Resumed: return ruleResumed;
            case NewsFeedPhase.ReturnedToHall: return ruleReturned;
            default: return NewsShowRule.Never;
        }
    }

    public override string ToString()
    {
        return string.Format(CultureInfo.InvariantCulture, kTextFormat, id, portraitUrl, landscapeUrl, portraitUrlHiRes,
                             landscapeUrlHiRes, link, ruleHallEntered, ruleResumed, ruleReturned);
    }
}
