// One game of the collection: the component class that runs it, its
// identifier (also its level's name and the key its feed texts are stored
// under), a second name (the result key of a mini-game), and the sound,
// text and action label of its reminder notifications. A value record: the
// catalogue hands out copies.
using System;

public struct CoreGameDef
{
    public Type GameType;
    public string Id;
    public string Name;
    public string NotificationSound;
    // Composite format: {0} the day phrase, {1} the formatted score.
    public string NotificationText;
    public string NotificationAction;

    public CoreGameDef(Type gameType, string id, string name, string notificationSound, string notificationText,
                       string notificationAction)
    {
        GameType = gameType;
        Id = id;
        Name = name;
        NotificationSound = notificationSound;
        NotificationText = notificationText;
        NotificationAction = notificationAction;
    }
}
