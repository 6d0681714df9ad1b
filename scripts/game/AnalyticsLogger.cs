// Stand-in for the analytics logger until the game services are built.
using DovedArizez;

public static class AnalyticsLogger
{
    public static void LogEvent(string name) { Debug.Log("AnalyticsLogger.LogEvent " + name); }
    public static void LogEvent(string name, string[] keys, string[] values) { Debug.Log("AnalyticsLogger.LogEvent " + name); }
    public static void LogTimedEvent(string name) { Debug.Log("AnalyticsLogger.LogTimedEvent " + name); }
    public static void EndTimedEvent(string name) { Debug.Log("AnalyticsLogger.EndTimedEvent " + name); }
}
