// The deployment settings of the build, per edition: the analytics keys and
// identifiers, the news-feed addresses, and the address of the picture shown
// for a picture that fails to load. They come from the text asset
// "settings" of the application's resources (written from data/settings.json
// when the data is built), or, when ARCADE_SETTINGS names a file, from that
// file. Missing settings read as empty texts, with one warning.
//
//   { "editions": { "1": { "analyticsKey": "...", "analyticsAppId": "123",
//                          "feedUrlA": "...", "feedUrlB": "...", "feedUrlC": "..." },
//                   "0": { ... } },
//     "badPictureUrl": "..." }
using System;
using System.Collections;
using System.IO;
using DovedArizez;

public static class DeploymentSettings
{
    public const string ResourceName = "settings";
    public const string OverrideVariable = "ARCADE_SETTINGS";

    static Hashtable settings;

    static Hashtable Settings
    {
        get
        {
            if (settings == null)
                settings = Load();
            return settings;
        }
    }

    static Hashtable Load()
    {
        string text = null;
        string source;
        string overridePath = Environment.GetEnvironmentVariable(OverrideVariable);
        if (!string.IsNullOrEmpty(overridePath))
        {
            source = overridePath;
            try
            {
                text = File.ReadAllText(overridePath);
            }
            catch (Exception e)
            {
                Debug.LogWarning("Settings: cannot read " + overridePath + " (" + e.GetType().Name + ")");
            }
        }
        else
        {
            source = "the resource '" + ResourceName + "'";
            TextAsset asset = Resources.Load(ResourceName, typeof(TextAsset)) as TextAsset;
            if (asset != null)
                text = asset.text;
        }
        Hashtable parsed = text != null ? Json.Parse(text) as Hashtable : null;
        if (parsed == null)
        {
            Debug.LogWarning("Settings: no settings in " + source + "; the services run without keys or addresses");
            parsed = new Hashtable();
        }
        return parsed;
    }

    // Forgets the loaded settings; the next read loads them again.
    public static void Reload() { settings = null; }

    static string Text(Hashtable table, string key)
    {
        string value = table != null ? table[key] as string : null;
        return value ?? "";
    }

    public static string EditionValue(bool edition, string key)
    {
        Hashtable editions = Settings["editions"] as Hashtable;
        return Text(editions != null ? editions[edition ? "1" : "0"] as Hashtable : null, key);
    }

    public static string BadPictureUrl { get { return Text(Settings, "badPictureUrl"); } }
}
