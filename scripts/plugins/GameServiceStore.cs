// What the local game service keeps: per player, the best score of every
// leaderboard and the best progress of every achievement, in one JSON file
// under the persistent data folder:
//   { "players": { "<id>": { "scores": { "<leaderboard>": n },
//                            "achievements": { "<id>": percent } } } }
// The file is read on every query and written through a temporary file, so
// an interrupted write leaves the old contents. A file that does not parse
// is reported once per read and treated as empty; it is replaced at the
// next report.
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
    public static void SetFilePath(string path) { overridePath = path; }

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
        string path = FilePath;
        if (!File.Exists(path))
            return new Hashtable();
        try
        {
            Hashtable root = Json.Parse(File.ReadAllText(path)) as Hashtable;
            if (root != null)
                return root;
            Debug.LogError(kLogPrefix + path + " is not a JSON object; the service starts empty");
        }
        catch (Exception e)
        {
            Debug.LogError(kLogPrefix + "cannot read " + path + " (" + e.GetType().Name + ")");
        }
        return new Hashtable();
    }

    static void Write(Hashtable root)
    {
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
