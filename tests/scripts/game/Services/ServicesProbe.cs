// The game services in the running program: SERVICES_PROBE names what the
// probe does at its start ("screen", "analytics", "link" or "stacked", two
// alerts shown at once whose actions log); it writes "services-probe ..."
// lines and, for the link, reports the news offer's suppression after the
// alert's answer had frames to arrive.
using System;
using DovedArizez;

public class ServicesProbe : MonoBehaviour
{
    int frame;
    string mode;

    void Start()
    {
        mode = Environment.GetEnvironmentVariable("SERVICES_PROBE") ?? "";
        if (mode == "screen")
            Debug.Log("services-probe screen class " + GameCatalog.GetScreenClass());
        else if (mode == "analytics")
        {
            Debug.Log("services-probe ids " + GameIds.CabinetStartEvent + " " + GameIds.PauseMenuTimeEvent);
            AnalyticsLogger.StartSession();
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.UnknownScreenShape);
            AnalyticsLogger.LogEvent("three", "a", "1", "b", "2", "c", "3");
            GameCatalog.Edition = false;
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.UnknownScreenShape);
            AnalyticsLogger.LogTimedEvent("timed");
            AnalyticsLogger.EndTimedEvent("timed");
            GameCatalog.Edition = true;
        }
        else if (mode == "link")
            GameCatalog.OpenLinkWithConfirmation(Environment.GetEnvironmentVariable("SERVICES_URL"), "l");
        else if (mode == "stacked")
        {
            NativeAlerts.ShowMessage("First", "", "OK", () => Debug.Log("services-probe alert first in frame " + frame));
            NativeAlerts.ShowMessage("Second", "", "OK", () => Debug.Log("services-probe alert second in frame " + frame));
        }
    }

    void Update()
    {
        if (++frame == 8 && mode == "link")
            Debug.Log("services-probe suppressed " + NewsFeedStore.SuppressNextResume);
    }
}
