// What the game service's own views list, built from the local service's
// store (GameServiceStore) and the descriptions the service knows
// (GameServiceDescriptions): the achievements with their points and
// progress, one leaderboard's ranked scores, and every leaderboard with the
// local player's entry. GameServiceView draws the pages.
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

// The service's descriptions of its achievements and leaderboards, in the
// order the settings give them; optional members of the settings' game
// service section:
//   "achievements": [ {"id": "...", "title": "...", "points": 10}, ... ]
//   "leaderboards": [ {"id": "...", "title": "..."}, ... ]
// An entry without an identifier is skipped; one without a title shows its
// identifier, one without points shows none.
public static class GameServiceDescriptions
{
    public class Achievement
    {
        public string id;
        public string title;
        public int points; // -1 when the description gives none
    }

    public class Leaderboard
    {
        public string id;
        public string title;
    }

    public static readonly List<Achievement> Achievements = new List<Achievement>();
    public static readonly List<Leaderboard> Leaderboards = new List<Leaderboard>();

    public static void Clear()
    {
        Achievements.Clear();
        Leaderboards.Clear();
    }

    // Replaces the descriptions with the section's (null: none).
    public static void Read(Hashtable section)
    {
        Clear();
        if (section == null)
            return;
        ArrayList achievements = section["achievements"] as ArrayList;
        if (achievements != null)
            foreach (object item in achievements)
            {
                Hashtable entry = item as Hashtable;
                string id = entry != null ? entry["id"] as string : null;
                if (string.IsNullOrEmpty(id))
                    continue;
                Achievement a = new Achievement();
                a.id = id;
                a.title = entry["title"] as string;
                a.points = entry["points"] is double ? (int)(double)entry["points"] : -1;
                Achievements.Add(a);
            }
        ArrayList boards = section["leaderboards"] as ArrayList;
        if (boards != null)
            foreach (object item in boards)
            {
                Hashtable entry = item as Hashtable;
                string id = entry != null ? entry["id"] as string : null;
                if (string.IsNullOrEmpty(id))
                    continue;
                Leaderboard b = new Leaderboard();
                b.id = id;
                b.title = entry["title"] as string;
                Leaderboards.Add(b);
            }
    }

    public static Achievement FindAchievement(string id)
    {
        foreach (Achievement a in Achievements)
            if (a.id == id)
                return a;
        return null;
    }

    public static string LeaderboardTitle(string id)
    {
        foreach (Leaderboard b in Leaderboards)
            if (b.id == id && !string.IsNullOrEmpty(b.title))
                return b.title;
        return id ?? "";
    }
}

// One line of a view: its cells in the page's column order; mine marks the
// local player's line.
public class GameServiceViewRow
{
    public string[] cells;
    public bool mine;

    public GameServiceViewRow(bool mine, params string[] cells)
    {
        this.mine = mine;
        this.cells = cells;
    }

    public override string ToString() { return (mine ? "* " : "") + string.Join(" | ", cells); }
}

public class GameServiceViewPage
{
    public const int AchievementsScope = -1;

    public string title;
    public string[] columns;
    // Where each column starts, as a share of the list's width.
    public float[] columnStarts;
    public List<GameServiceViewRow> rows = new List<GameServiceViewRow>();
    // Shown in place of the list when it has no rows.
    public string emptyText = "";
    // What the view's dismissal reports: the time scope it was opened with,
    // AchievementsScope for the achievements.
    public int timeScope;
}

public static class GameServiceViewRows
{
    public const string NotSignedIn = "Sign in to the game service to see this.";
    public const string NoAchievements = "No achievements yet.";
    public const string NoScores = "No scores on this leaderboard yet.";
    public const string NoLeaderboards = "No leaderboards yet.";
    public const string Earned = "Earned";
    public const string NoEntry = "-";

    // The described achievements in their order, then the recorded ones no
    // description names (by identifier): title, points, earned or percent.
    public static GameServiceViewPage Achievements(string player, bool signedIn)
    {
        GameServiceViewPage page = new GameServiceViewPage();
        page.title = "Achievements";
        page.columns = new string[] { "Achievement", "Points", "Progress" };
        page.columnStarts = new float[] { 0.0f, 0.58f, 0.75f };
        page.timeScope = GameServiceViewPage.AchievementsScope;
        if (!signedIn)
        {
            page.emptyText = NotSignedIn;
            return page;
        }
        page.emptyText = NoAchievements;
        Dictionary<string, float> recorded = new Dictionary<string, float>();
        foreach (GameServiceAchievement a in GameServiceStore.Achievements(player))
            recorded[a.identifier] = a.percentComplete;
        foreach (GameServiceDescriptions.Achievement d in GameServiceDescriptions.Achievements)
        {
            float percent;
            recorded.TryGetValue(d.id, out percent);
            page.rows.Add(AchievementRow(string.IsNullOrEmpty(d.title) ? d.id : d.title, d.points, percent));
        }
        List<string> undescribed = new List<string>();
        foreach (string id in recorded.Keys)
            if (GameServiceDescriptions.FindAchievement(id) == null)
                undescribed.Add(id);
        undescribed.Sort(string.CompareOrdinal);
        foreach (string id in undescribed)
            page.rows.Add(AchievementRow(id, -1, recorded[id]));
        return page;
    }

    // Every player's score on the board, best first (equal scores share a
    // rank and go by player identifier): rank, player, score.
    public static GameServiceViewPage Leaderboard(string player, bool signedIn, string leaderboardId, int timeScope)
    {
        GameServiceViewPage page = new GameServiceViewPage();
        page.title = GameServiceDescriptions.LeaderboardTitle(leaderboardId);
        page.columns = new string[] { "Rank", "Player", "Score" };
        page.columnStarts = new float[] { 0.0f, 0.16f, 0.7f };
        page.timeScope = timeScope;
        if (!signedIn)
        {
            page.emptyText = NotSignedIn;
            return page;
        }
        page.emptyText = NoScores;
        List<GameServiceScore> scores = Ranked(leaderboardId);
        for (int i = 0; i < scores.Count; ++i)
        {
            GameServiceScore s = scores[i];
            bool mine = s.playerId == player;
            page.rows.Add(new GameServiceViewRow(mine, Number(RankOf(scores, i)),
                                                 mine ? s.playerId + " (you)" : s.playerId, Number(s.value)));
        }
        return page;
    }

    // The described boards in their order, then the others with scores (by
    // identifier): title, the player's rank and score, or NoEntry.
    public static GameServiceViewPage Leaderboards(string player, bool signedIn, int timeScope)
    {
        GameServiceViewPage page = new GameServiceViewPage();
        page.title = "Leaderboards";
        page.columns = new string[] { "Leaderboard", "Rank", "Your score" };
        page.columnStarts = new float[] { 0.0f, 0.58f, 0.72f };
        page.timeScope = timeScope;
        if (!signedIn)
        {
            page.emptyText = NotSignedIn;
            return page;
        }
        page.emptyText = NoLeaderboards;
        List<string> boards = new List<string>();
        foreach (GameServiceDescriptions.Leaderboard d in GameServiceDescriptions.Leaderboards)
            if (!boards.Contains(d.id))
                boards.Add(d.id);
        List<string> others = new List<string>();
        foreach (string id in GameServiceStore.LeaderboardIds())
            if (!boards.Contains(id))
                others.Add(id);
        others.Sort(string.CompareOrdinal);
        boards.AddRange(others);
        foreach (string id in boards)
        {
            List<GameServiceScore> scores = Ranked(id);
            int index = scores.FindIndex(delegate(GameServiceScore s) { return s.playerId == player; });
            string rank = index >= 0 ? Number(RankOf(scores, index)) : NoEntry;
            string score = index >= 0 ? Number(scores[index].value) : NoEntry;
            page.rows.Add(new GameServiceViewRow(index >= 0, GameServiceDescriptions.LeaderboardTitle(id), rank, score));
        }
        return page;
    }

    static GameServiceViewRow AchievementRow(string name, int points, float percent)
    {
        string progress = percent >= 100.0f ? Earned
                                            : Mathf.FloorToInt(Mathf.Clamp(percent, 0.0f, 100.0f)).ToString(CultureInfo.InvariantCulture) + "%";
        return new GameServiceViewRow(percent >= 100.0f, name, points >= 0 ? Number(points) : NoEntry, progress);
    }

    static List<GameServiceScore> Ranked(string leaderboardId)
    {
        List<GameServiceScore> scores = GameServiceStore.LeaderboardScores(leaderboardId);
        scores.Sort(delegate(GameServiceScore a, GameServiceScore b)
        {
            if (a.value != b.value)
                return a.value > b.value ? -1 : 1;
            return string.CompareOrdinal(a.playerId, b.playerId);
        });
        return scores;
    }

    // Equal scores share the rank of the first of them (1, 2, 2, 4).
    static int RankOf(List<GameServiceScore> ranked, int index)
    {
        while (index > 0 && ranked[index - 1].value == ranked[index].value)
            --index;
        return index + 1;
    }

    static string Number(long value) { return value.ToString(CultureInfo.InvariantCulture); }
}
