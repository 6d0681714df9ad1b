// The game's single entry for analytics: an event (a name, or a value of
// AnalyticsEvent whose name is the event name) with optional key/value
// parameters becomes one call of the analytics client, plain or timed, and
// optionally a line in the engine log (the echo). Parameters reach the
// client as one JSON object text of string values. In edition 0 every name
// is sent with the edition prefix.
using System.Collections.Generic;
using System.Text;
using DovedArizez;

public static class AnalyticsLogger
{
    const string kEditionPrefix = "lite_";
    const string kEchoPrefix = "AnalyticsLogger.";
    const string kEchoSeparator = ": ";
    const string kPairFormat = "{0}={1}";
    const string kPairSeparator = ", ";

    // Writes each call to the engine log. Off until the application
    // controller copies GameCatalog.EchoAnalytics into it when it starts.
    public static bool EchoEnabled = false;

    // The session key is a credential: the echo names it only as "<key>".
    public static void StartSession()
    {
        string key = GameCatalog.GetAnalyticsKey();
        if (EchoEnabled)
            Debug.Log(kEchoPrefix + "StartSession " + (string.IsNullOrEmpty(key) ? "" : "<key>"));
        AnalyticsAgent.StartSession(key, true, true);
    }

    // Plain events ----------------------------------------------------------

    public static void LogEvent(string name) { Send("LogEvent", name, null, false); }
    public static void LogEvent(string name, string[] keys, string[] values) { LogEvent(name, BuildParameters(keys, values)); }
    public static void LogEvent(string name, Dictionary<string, string> parameters)
    {
        if (parameters != null)
            Send("LogEvent", name, parameters, false);
    }
    public static void LogEvent(string name, string key1, string value1)
    {
        LogEvent(name, new[] { key1 }, new[] { value1 });
    }
    public static void LogEvent(string name, string key1, string value1, string key2, string value2)
    {
        LogEvent(name, new[] { key1, key2 }, new[] { value1, value2 });
    }
    public static void LogEvent(string name, string key1, string value1, string key2, string value2, string key3,
                                string value3)
    {
        LogEvent(name, new[] { key1, key2, key3 }, new[] { value1, value2, value3 });
    }

    // Timed events ----------------------------------------------------------

    public static void LogTimedEvent(string name) { Send("LogTimedEvent", name, null, true); }
    public static void LogTimedEvent(string name, string[] keys, string[] values)
    {
        LogTimedEvent(name, BuildParameters(keys, values));
    }
    public static void LogTimedEvent(string name, Dictionary<string, string> parameters)
    {
        if (parameters != null)
            Send("LogTimedEvent", name, parameters, true);
    }
    public static void LogTimedEvent(string name, string key1, string value1)
    {
        LogTimedEvent(name, new[] { key1 }, new[] { value1 });
    }
    public static void LogTimedEvent(string name, string key1, string value1, string key2, string value2)
    {
        LogTimedEvent(name, new[] { key1, key2 }, new[] { value1, value2 });
    }
    public static void LogTimedEvent(string name, string key1, string value1, string key2, string value2, string key3,
                                     string value3)
    {
        LogTimedEvent(name, new[] { key1, key2, key3 }, new[] { value1, value2, value3 });
    }

    // Ends of timed events: without parameters the client gets an empty map.

    public static void EndTimedEvent(string name) { End(name, new Dictionary<string, string>()); }
    public static void EndTimedEvent(string name, string[] keys, string[] values)
    {
        EndTimedEvent(name, BuildParameters(keys, values));
    }
    public static void EndTimedEvent(string name, Dictionary<string, string> parameters)
    {
        if (parameters != null)
            End(name, parameters);
    }
    public static void EndTimedEvent(string name, string key1, string value1)
    {
        EndTimedEvent(name, new[] { key1 }, new[] { value1 });
    }
    public static void EndTimedEvent(string name, string key1, string value1, string key2, string value2)
    {
        EndTimedEvent(name, new[] { key1, key2 }, new[] { value1, value2 });
    }
    public static void EndTimedEvent(string name, string key1, string value1, string key2, string value2, string key3,
                                     string value3)
    {
        EndTimedEvent(name, new[] { key1, key2, key3 }, new[] { value1, value2, value3 });
    }

    // Events by number ------------------------------------------------------

    public static void LogGameEvent(AnalyticsEvent e) { LogEvent(e.ToString()); }
    public static void LogGameEvent(AnalyticsEvent e, string[] keys, string[] values) { LogEvent(e.ToString(), keys, values); }
    public static void LogGameEvent(AnalyticsEvent e, string key, string value) { LogEvent(e.ToString(), key, value); }
    public static void LogGameEvent(AnalyticsEvent e, string key1, string value1, string key2, string value2)
    {
        LogEvent(e.ToString(), key1, value1, key2, value2);
    }
    public static void LogTimedGameEvent(AnalyticsEvent e) { LogTimedEvent(e.ToString()); }
    public static void LogTimedGameEvent(AnalyticsEvent e, string key, string value) { LogTimedEvent(e.ToString(), key, value); }
    public static void EndTimedGameEvent(AnalyticsEvent e) { EndTimedEvent(e.ToString()); }
    public static void EndTimedGameEvent(AnalyticsEvent e, string key, string value) { EndTimedEvent(e.ToString(), key, value); }

    // Parameters ------------------------------------------------------------

    // Key i takes value i, in array order. A missing array, fewer values than
    // keys or a repeated key is the caller's error: it is logged and the
    // event is not sent (null). Values beyond the keys are ignored.
    public static Dictionary<string, string> BuildParameters(string[] keys, string[] values)
    {
        if (keys == null || values == null || values.Length < keys.Length)
        {
            Debug.LogError("AnalyticsLogger: the parameters need one value for each key");
            return null;
        }
        Dictionary<string, string> parameters = new Dictionary<string, string>(keys.Length);
        for (int i = 0; i < keys.Length; ++i)
        {
            if (keys[i] == null || parameters.ContainsKey(keys[i]))
            {
                Debug.LogError("AnalyticsLogger: the parameter key '" + keys[i] + "' is missing or repeated");
                return null;
            }
            parameters.Add(keys[i], values[i] ?? "");
        }
        return parameters;
    }

    // The echo's text of the parameters: "key=value" pairs joined by ", ";
    // empty for a missing map.
    public static string FormatParameters(Dictionary<string, string> parameters)
    {
        if (parameters == null)
            return "";
        StringBuilder text = new StringBuilder();
        foreach (KeyValuePair<string, string> pair in parameters)
        {
            if (text.Length > 0)
                text.Append(kPairSeparator);
            text.AppendFormat(kPairFormat, pair.Key, pair.Value);
        }
        return text.ToString();
    }

    public static string FormatParameters(string[] keys, string[] values)
    {
        if (keys == null || values == null || keys.Length != values.Length)
            return "";
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < keys.Length; ++i)
        {
            if (i > 0)
                text.Append(kPairSeparator);
            text.AppendFormat(kPairFormat, keys[i], values[i]);
        }
        return text.ToString();
    }

    static string SentName(string name)
    {
        return GameCatalog.Edition ? name : kEditionPrefix + name;
    }

    static void Echo(string operation, string name, Dictionary<string, string> parameters)
    {
        if (!EchoEnabled)
            return;
        string line = kEchoPrefix + operation + " " + name;
        if (parameters != null && parameters.Count > 0)
            line += kEchoSeparator + FormatParameters(parameters);
        Debug.Log(line);
    }

    static void Send(string operation, string name, Dictionary<string, string> parameters, bool timed)
    {
        string sent = SentName(name);
        Echo(operation, sent, parameters);
        AnalyticsAgent.LogEvent(sent, parameters != null ? Json.Serialize(parameters) : null, timed);
    }

    static void End(string name, Dictionary<string, string> parameters)
    {
        string sent = SentName(name);
        Echo("EndTimedEvent", sent, parameters);
        AnalyticsAgent.EndTimedEvent(sent, Json.Serialize(parameters));
    }
}
