// Stand-in for the reminder notifications until the game services are built.
using DovedArizez;

public static class LocalNotificationScheduler
{
    public static void ClearAll() { Debug.Log("LocalNotificationScheduler.ClearAll"); }

    public static void ScheduleGameReminders(string gameType, int score)
    {
        Debug.Log("LocalNotificationScheduler.ScheduleGameReminders " + gameType + " " + score);
    }
}
