// The deployment settings document as the scripts read it: the file that
// ARCADE_SETTINGS names, else the text asset "settings" of the application's
// resources. Whatever keeps it from giving a JSON object (a folder or a
// missing file in the file's place, an empty or unreadable file, a text that
// is no JSON object) is logged with the file and the reason, and gives null;
// the reader then runs on its defaults.
using System;
using System.Collections;
using System.IO;
using DovedArizez;

public static class SettingsDocument
{
    public const string OverrideVariable = "ARCADE_SETTINGS";
    public const string ResourceName = "settings";

    // The settings object, or null after a warning that starts with
    // logPrefix (none for a missing resource unless reportMissingResource).
    public static Hashtable Read(string logPrefix, bool reportMissingResource)
    {
        string path = Environment.GetEnvironmentVariable(OverrideVariable);
        if (!string.IsNullOrEmpty(path))
            return ReadFile(path, logPrefix);
        TextAsset asset = Resources.Load(ResourceName, typeof(TextAsset)) as TextAsset;
        string source = "the resource '" + ResourceName + "'";
        if (asset == null)
        {
            if (reportMissingResource)
                Debug.LogWarning(logPrefix + "no settings: " + source + " is missing");
            return null;
        }
        return Parse(asset.text, source, logPrefix);
    }

    public static Hashtable ReadFile(string path, string logPrefix)
    {
        string source = "the settings file " + path;
        string text = null;
        string problem = null;
        if (Directory.Exists(path))
            problem = "it is a folder, not a file";
        else if (!File.Exists(path))
            problem = "there is no such file";
        else
        {
            try
            {
                text = File.ReadAllText(path);
                if (text.Trim().Length == 0)
                    problem = "it is empty";
            }
            catch (Exception e)
            {
                problem = "it cannot be read (" + e.GetType().Name + ": " + e.Message + ")";
            }
        }
        if (problem != null)
        {
            Debug.LogWarning(logPrefix + "no settings: " + source + " is not used, " + problem);
            return null;
        }
        return Parse(text, source, logPrefix);
    }

    static Hashtable Parse(string text, string source, string logPrefix)
    {
        Hashtable parsed = Json.Parse(text) as Hashtable;
        if (parsed == null)
            Debug.LogWarning(logPrefix + "no settings: " + source + " is not used, it is not a JSON object");
        return parsed;
    }
}
