// The analytics client plug-in: a session with the service's key, and
// named events, plain or timed, with parameters as one JSON object text of
// string values. The client's native calls take parameters for plain events
// only: a timed event and its end reach it by name. Only on the device;
// elsewhere every call does nothing.
using System.Runtime.InteropServices;

public static class AnalyticsAgent
{
    [DllImport("__Internal")] static extern void _analyticsStartSession(string key);
    [DllImport("__Internal")] static extern void _analyticsSetSessionReports(bool enabled);
    [DllImport("__Internal")] static extern void _analyticsLogEvent(string name);
    [DllImport("__Internal")] static extern void _analyticsLogEventWithParameters(string name, string parameters);
    [DllImport("__Internal")] static extern void _analyticsLogTimedEvent(string name);
    [DllImport("__Internal")] static extern void _analyticsEndTimedEvent(string name);

    // The client sends its session reports when the application closes and
    // when it pauses; the one switch of the native side covers both, so it
    // is on when either is asked for. The client's ads are never started:
    // the game shows none.
    public static void StartSession(string key, bool reportsOnClose, bool reportsOnPause)
    {
        if (!DevicePlatform.IsDevice)
            return;
        _analyticsStartSession(key);
        _analyticsSetSessionReports(reportsOnClose || reportsOnPause);
    }

    // parameters: a JSON object text, or null for an event without any.
    public static void LogEvent(string name, string parameters, bool timed)
    {
        if (!DevicePlatform.IsDevice)
            return;
        if (timed)
            _analyticsLogTimedEvent(name);
        else if (parameters == null)
            _analyticsLogEvent(name);
        else
            _analyticsLogEventWithParameters(name, parameters);
    }

    public static void EndTimedEvent(string name, string parameters)
    {
        if (!DevicePlatform.IsDevice)
            return;
        _analyticsEndTimedEvent(name);
    }
}
