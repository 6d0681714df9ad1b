// The game service's views on a bare runtime: a store of the rig's own, the
// descriptions from a JSON text, the three pages as text and the view's
// life (the sprite-UI manager beneath it, the dismissal events).
using System.Collections;
using System.Collections.Generic;
using System.IO;
using DovedArizez;

public class ViewRowsRig : MonoBehaviour
{
    readonly List<string> dismissed = new List<string>();

    public void Begin()
    {
        GameServiceStore.SetFilePath(Path.Combine(Path.GetTempPath(),
            "view-rows-rig-" + System.Diagnostics.Process.GetCurrentProcess().Id + ".json"));
        File.Delete(GameServiceStore.FilePath);
        GameServicePlayer.Reset();
        GameServiceDescriptions.Clear();
        GameServicePlayer.ViewDismissed += OnDismissed;
    }

    void OnDestroy()
    {
        GameServicePlayer.ViewDismissed -= OnDismissed;
        GameServiceView.Close();
        File.Delete(GameServiceStore.FilePath);
        // A store written as a damaged file is set aside beside it.
        File.Delete(GameServiceStore.FilePath + ".corrupt");
        GameServiceStore.SetFilePath(null);
    }

    void OnDismissed(int scope) { dismissed.Add(scope.ToString()); }

    public void Score(string player, string board, int score) { GameServiceStore.RaiseScore(player, board, score); }

    public void Achievement(string player, string id, float percent) { GameServiceStore.RaiseAchievement(player, id, percent); }

    public void WriteStore(string text) { File.WriteAllText(GameServiceStore.FilePath, text); }

    // The settings' game-service section as JSON.
    public void Describe(string json) { GameServiceDescriptions.Read(Json.Parse(json) as Hashtable); }

    // A page as "<title>|<columns>" then one line per row, or its empty text.
    public string Achievements(string player, bool signedIn)
    {
        return Text(GameServiceViewRows.Achievements(player, signedIn));
    }

    public string Leaderboard(string player, bool signedIn, string board)
    {
        return Text(GameServiceViewRows.Leaderboard(player, signedIn, board, 1));
    }

    public string Leaderboards(string player, bool signedIn)
    {
        return Text(GameServiceViewRows.Leaderboards(player, signedIn, 2));
    }

    static string Text(GameServiceViewPage page)
    {
        List<string> lines = new List<string>();
        lines.Add(page.title + "|" + string.Join(",", page.columns) + "|scope " + page.timeScope);
        foreach (GameServiceViewRow row in page.rows)
            lines.Add(row.ToString());
        if (page.rows.Count == 0)
            lines.Add("empty: " + page.emptyText);
        return string.Join("\n", lines.ToArray());
    }

    // The view -------------------------------------------------------------

    public void ShowAchievements() { GameServicePlayer.ShowAchievements(); }
    public void ShowBoard(string board) { GameServicePlayer.ShowLeaderboard(1, board); }
    public void Close() { GameServiceView.Close(); }

    // "<open|closed> <title> input <on|off|none>"
    public string View()
    {
        UIManager manager = FindObjectOfType(typeof(UIManager)) as UIManager;
        string input = manager == null ? "none" : manager.enabled ? "on" : "off";
        GameServiceViewPage page = GameServiceView.Page;
        return (GameServiceView.IsOpen ? "open " : "closed ") + (page != null ? page.title : "-") + " input " + input;
    }

    // The dismissals the service reported so far, once its answers are in.
    public string Dismissed()
    {
        for (int i = 0; i < 10 && GameServicePlayer.PendingEventCount > 0; ++i)
            GameServicePlayer.DeliverEvents();
        return string.Join(",", dismissed.ToArray());
    }
}
