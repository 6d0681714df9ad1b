// The plug-in store tests' fixture: the game service's store over a file of
// the test's choosing, the files beside it, and the settings readers.
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using DovedArizez;

public class PluginRig : MonoBehaviour
{
    public void UseStore(string path) { GameServiceStore.SetFilePath(path); }

    void OnDestroy() { GameServiceStore.SetFilePath(null); }

    public void Score(string player, string board, int score) { GameServiceStore.RaiseScore(player, board, score); }

    // "<board>=<score>,..." of the player.
    public string Scores(string player)
    {
        List<string> parts = new List<string>();
        foreach (GameServiceScore score in GameServiceStore.Scores(player))
            parts.Add(score.category + "=" + score.value);
        return string.Join(",", parts.ToArray());
    }

    // The settings file read on its own: "(none)" or its keys in order.
    public string ReadSettingsFile(string path)
    {
        Hashtable settings = SettingsDocument.ReadFile(path, "Test: ");
        if (settings == null)
            return "(none)";
        List<string> keys = new List<string>();
        foreach (object key in settings.Keys)
            keys.Add((string)key);
        keys.Sort(string.CompareOrdinal);
        return string.Join(",", keys.ToArray());
    }

    // The deployment settings read again (from ARCADE_SETTINGS).
    public string BadPictureUrl()
    {
        DeploymentSettings.Reload();
        return DeploymentSettings.BadPictureUrl;
    }
}
