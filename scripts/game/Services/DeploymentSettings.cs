// The deployment settings of the build, per edition: the analytics keys and
// identifiers, the news-feed addresses, and the address of the picture shown
// for a picture that fails to load. They come from the text asset
// "settings" of the application's resources (written from data/settings.json
// when the data is built), or, when ARCADE_SETTINGS names a file, from that
// file (SettingsDocument). Missing settings read as empty texts, with a
// warning.
//
//   { "editions": { "1": { "analyticsKey": "...", "analyticsAppId": "123",
//                          "feedUrlA": "...", "feedUrlB": "...", "feedUrlC": "..." },
//                   "0": { ... } },
//     "badPictureUrl": "..." }
using System.Collections;
using DovedArizez;

public static class DeploymentSettings
{
    public const string ResourceName = SettingsDocument.ResourceName;
    public const string OverrideVariable = SettingsDocument.OverrideVariable;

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
        // A document that gives no settings is logged with its file and the
        // reason by the reader.
        Hashtable parsed = SettingsDocument.Read("Settings: ", true);
        if (parsed == null)
        {
            Debug.LogWarning("Settings: the services run without keys or addresses");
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
