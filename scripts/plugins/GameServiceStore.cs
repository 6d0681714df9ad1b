// What the local game service keeps: per player, the best score of every
// leaderboard and the best progress of every achievement, in one JSON file
// under the persistent data folder:
//   { "players": { "<id>": { "scores": { "<leaderboard>": n },
//                            "achievements": { "<id>": percent } } } }
// The file is read on every query and written through a temporary file, so
// an interrupted write leaves the old contents. A file that does not parse
// is set aside, reported, and the service starts empty: it is moved to
// "<file>.corrupt", or "<file>.corrupt.1", ".2", ... when that is taken, so
// no earlier damaged file is overwritten. A folder in the file's place, a
// file that cannot be read and a damaged file that cannot be moved are left
// as they are, reported once, and the service keeps its records in memory
// until the path is set again.
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using DovedArizez;

public static class GameServiceStore
{
    public const string FileName = "gameservice.json";
    const string kLogPrefix = "GameServiceStore: ";

    static string overridePath;
    // The records while the file cannot be used (see above), as the file
    // would hold them; null while it can.
    static string memory;

    public static string FilePath
    {
        get
        {
            if (!string.IsNullOrEmpty(overridePath))
                return overridePath;
            return Path.Combine(Application.persistentDataPath, FileName);
        }
    }

    // Tests: keep the file elsewhere (null: back to the persistent folder).
    public static void SetFilePath(string path)
    {
        overridePath = path;
        memory = null;
    }

    public static void RaiseScore(string player, string leaderboardId, long score)
    {
        Hashtable root = Read();
        Hashtable scores = Section(Player(root, player), "scores");
        object stored = scores[leaderboardId];
        if (stored is double && (double)stored >= score)
            return;
        scores[leaderboardId] = score;
        Write(root);
    }

    public static void RaiseAchievement(string player, string id, float percent)
    {
        Hashtable root = Read();
        Hashtable achievements = Section(Player(root, player), "achievements");
        object stored = achievements[id];
        if (stored is double && (double)stored >= percent)
            return;
        achievements[id] = (double)percent;
        Write(root);
    }

    public static void ClearAchievements(string player)
    {
        Hashtable root = Read();
        Player(root, player)["achievements"] = new Hashtable();
        Write(root);
    }

    public static List<GameServiceScore> Scores(string player)
    {
        List<GameServiceScore> list = new List<GameServiceScore>();
        Hashtable scores = Section(Player(Read(), player), "scores");
        foreach (DictionaryEntry entry in scores)
            if (entry.Value is double)
                list.Add(new GameServiceScore(player, (string)entry.Key, (long)(double)entry.Value));
        list.Sort(delegate(GameServiceScore a, GameServiceScore b) { return string.CompareOrdinal(a.category, b.category); });
        return list;
    }

    public static List<GameServiceAchievement> Achievements(string player)
    {
        List<GameServiceAchievement> list = new List<GameServiceAchievement>();
        Hashtable achievements = Section(Player(Read(), player), "achievements");
        foreach (DictionaryEntry entry in achievements)
            if (entry.Value is double)
                list.Add(new GameServiceAchievement((string)entry.Key, (float)(double)entry.Value));
        list.Sort(delegate(GameServiceAchievement a, GameServiceAchievement b) { return string.CompareOrdinal(a.identifier, b.identifier); });
        return list;
    }

    // Every player's score on one leaderboard, by player identifier.
    public static List<GameServiceScore> LeaderboardScores(string leaderboardId)
    {
        List<GameServiceScore> list = new List<GameServiceScore>();
        Hashtable players = Read()["players"] as Hashtable;
        if (players == null || leaderboardId == null)
            return list;
        foreach (DictionaryEntry player in players)
        {
            Hashtable entry = player.Value as Hashtable;
            Hashtable scores = entry != null ? entry["scores"] as Hashtable : null;
            if (scores != null && scores[leaderboardId] is double)
                list.Add(new GameServiceScore((string)player.Key, leaderboardId, (long)(double)scores[leaderboardId]));
        }
        list.Sort(delegate(GameServiceScore a, GameServiceScore b) { return string.CompareOrdinal(a.playerId, b.playerId); });
        return list;
    }

    // The leaderboards any player has a score on, in ordinal order.
    public static List<string> LeaderboardIds()
    {
        List<string> ids = new List<string>();
        Hashtable players = Read()["players"] as Hashtable;
        if (players == null)
            return ids;
        foreach (DictionaryEntry player in players)
        {
            Hashtable entry = player.Value as Hashtable;
            Hashtable scores = entry != null ? entry["scores"] as Hashtable : null;
            if (scores == null)
                continue;
            foreach (DictionaryEntry score in scores)
                if (score.Value is double && !ids.Contains((string)score.Key))
                    ids.Add((string)score.Key);
        }
        ids.Sort(string.CompareOrdinal);
        return ids;
    }

    static Hashtable Player(Hashtable root, string player)
    {
        Hashtable players = Section(root, "players");
        string key = player ?? "";
        Hashtable entry = players[key] as Hashtable;
        if (entry == null)
        {
            entry = new Hashtable();
            players[key] = entry;
        }
        return entry;
    }

    static Hashtable Section(Hashtable table, string name)
    {
        Hashtable section = table[name] as Hashtable;
        if (section == null)
        {
            section = new Hashtable();
            table[name] = section;
        }
        return section;
    }

    static Hashtable Read()
    {
        if (memory != null)
            return Json.Parse(memory) as Hashtable ?? new Hashtable();
        string path = FilePath;
        if (Directory.Exists(path))
            return InMemory(path + " is a folder, not the service's file; it is left alone");
        if (!File.Exists(path))
            return new Hashtable();
        string text;
        try
        {
            text = File.ReadAllText(path);
        }
        catch (Exception e)
        {
            return InMemory("cannot read " + path + " (" + e.GetType().Name + ": " + e.Message + ")");
        }
        Hashtable root = Json.Parse(text) as Hashtable;
        if (root != null)
            return root;
        string aside = SetAside(path);
        if (aside == null)
            return InMemory(path + " is not a JSON object and cannot be moved aside");
        Debug.LogError(kLogPrefix + path + " is not a JSON object; it was moved to " + aside + " and the service starts empty");
        return new Hashtable();
    }

    // From now on the records live in memory only; the file is never written.
    static Hashtable InMemory(string why)
    {
        Debug.LogError(kLogPrefix + why + "; the service keeps its records in memory only");
        memory = "{}";
        return new Hashtable();
    }

    // Moves a damaged file to the first free set-aside name; null when it
    // cannot be moved.
    static string SetAside(string path)
    {
        const int kMostKeptFiles = 1000;
        for (int number = 0; number < kMostKeptFiles; ++number)
        {
            string aside = path + ".corrupt" + (number == 0 ? "" : "." + number);
            if (File.Exists(aside) || Directory.Exists(aside))
                continue;
            try
            {
                // Refuses a name that exists: a kept file is never replaced.
                File.Move(path, aside);
                return aside;
            }
            catch (Exception e)
            {
                if (File.Exists(aside) || Directory.Exists(aside))
                    continue;
                Debug.LogError(kLogPrefix + "cannot move " + path + " to " + aside + " (" + e.GetType().Name + ")");
                return null;
            }
        }
        return null;
    }

    static void Write(Hashtable root)
    {
        if (memory != null)
        {
            memory = Json.Serialize(root);
            return;
        }
        string path = FilePath;
        string temporary = path + ".tmp";
        try
        {
            string folder = Path.GetDirectoryName(path);
            if (!string.IsNullOrEmpty(folder))
                Directory.CreateDirectory(folder);
            File.WriteAllText(temporary, Json.Serialize(root));
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
        }
        catch (Exception e)
        {
            Debug.LogError(kLogPrefix + "cannot write " + path + " (" + e.GetType().Name + ")");
        }
    }
}
