// The records the game-service plug-in hands to its events' subscribers.
public class GameServiceScore
{
    public string playerId;
    public string category;
    public long value;

    public GameServiceScore(string playerId, string category, long value)
    {
        this.playerId = playerId;
        this.category = category;
        this.value = value;
    }

    public override string ToString() { return playerId + " " + category + " " + value; }
}

public class GameServiceAchievement
{
    public string identifier;
    public float percentComplete;

    public GameServiceAchievement(string identifier, float percentComplete)
    {
        this.identifier = identifier;
        this.percentComplete = percentComplete;
    }

    public bool completed { get { return percentComplete >= 100.0f; } }

    public override string ToString() { return identifier + " " + percentComplete; }
}

public class GameServiceLeaderboard
{
    public string category;
    public string title;

    public GameServiceLeaderboard(string category, string title)
    {
        this.category = category;
        this.title = title;
    }

    public override string ToString() { return category + " " + title; }
}

public class GameServiceAchievementDescription
{
    public string identifier;
    public string title;

    public GameServiceAchievementDescription(string identifier, string title)
    {
        this.identifier = identifier;
        this.title = title;
    }

    public override string ToString() { return identifier + " " + title; }
}
