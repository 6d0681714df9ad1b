// The reminders that ask the player to come back: up to three local
// notifications 1, 3 and 7 days after the last launch or resume, either
// general ones (at start and resume) or ones that quote the score of the
// cabinet game that just ended. A master switch and one switch per slot,
// all stored in the preferences (1 on, 0 off; absent means on), decide
// which are scheduled; the badge number counts the scheduled reminders.
// The texts are the catalogue's, which the news feed may replace.
using System;
using System.Globalization;
using DovedArizez;

public static class LocalNotificationScheduler
{
    public const string MasterKey = "remind_enabled";
    public static readonly string[] SwitchKeys = GameCatalog.NotificationSwitchKeys;
    const string kScoreFormat = "N0";
    const string kLog = "LocalNotificationScheduler: ";
    static readonly int[] kSlotDays = { 1, 3, 7 };

    public static DateTime LaunchTime;
    public static IFormatProvider ScoreCulture;
    public static bool RemindAfterOneDay = true;
    public static bool RemindAfterThreeDays = true;
    public static bool RemindAfterSevenDays = true;

    static bool launchRecorded;

    public static bool IsEnabled() { return PlayerPrefs.GetInt(MasterKey, 1) != 0; }

    public static void LoadSwitches()
    {
        RemindAfterOneDay = PlayerPrefs.GetInt(SwitchKeys[0], 1) != 0;
        RemindAfterThreeDays = PlayerPrefs.GetInt(SwitchKeys[1], 1) != 0;
        RemindAfterSevenDays = PlayerPrefs.GetInt(SwitchKeys[2], 1) != 0;
    }

    public static void SaveSwitches()
    {
        PlayerPrefs.SetInt(SwitchKeys[0], RemindAfterOneDay ? 1 : 0);
        PlayerPrefs.SetInt(SwitchKeys[1], RemindAfterThreeDays ? 1 : 0);
        PlayerPrefs.SetInt(SwitchKeys[2], RemindAfterSevenDays ? 1 : 0);
        PlayerPrefs.Save();
    }

    public static void RecordLaunchTime()
    {
        LaunchTime = DateTime.Now;
        ScoreCulture = CultureInfo.CurrentCulture;
        launchRecorded = true;
    }

    public static void ClearAll()
    {
        NotificationServices.ClearLocalNotifications();
        NotificationServices.ClearRemoteNotifications();
        NotificationServices.CancelAllLocalNotifications();
    }

    public static void ResetBadge()
    {
        LocalNotification notification = new LocalNotification();
        notification.applicationIconBadgeNumber = -1;
        NotificationServices.PresentLocalNotificationNow(notification);
    }

    static bool SlotOn(int slot)
    {
        switch (slot)
        {
        case 0: return RemindAfterOneDay;
        case 1: return RemindAfterThreeDays;
        default: return RemindAfterSevenDays;
        }
    }

    static bool AnySlotOn() { return RemindAfterOneDay || RemindAfterThreeDays || RemindAfterSevenDays; }

    // A launch that was never recorded (a cabinet started on its own) counts
    // from the first reminder scheduled.
    static DateTime Launch()
    {
        if (!launchRecorded)
            RecordLaunchTime();
        return LaunchTime;
    }

    public static void ScheduleGeneralReminders()
    {
        if (!IsEnabled() || !AnySlotOn())
            return;
        LocalNotification notification = new LocalNotification();
        notification.alertAction = GameCatalog.GeneralNotificationAction;
        notification.soundName = "";
        notification.hasAction = true;
        DateTime launch = Launch();
        int badge = 1;
        for (int slot = 1; slot <= 2; ++slot)
        {
            if (!SlotOn(slot))
                continue;
            string phrase = GameCatalog.DayPhrases[slot];
            string body;
            try
            {
                body = string.Format(GameCatalog.GeneralNotificationText, phrase);
            }
            catch (FormatException)
            {
                Debug.LogWarning(kLog + "the reminder text '" + GameCatalog.GeneralNotificationText +
                                 "' does not format; the day phrase stands alone");
                body = phrase;
            }
            notification.alertBody = body;
            notification.applicationIconBadgeNumber = badge++;
            notification.fireDate = launch.AddDays(kSlotDays[slot]);
            NotificationServices.ScheduleLocalNotification(notification);
        }
    }

    public static void ScheduleGameReminders(Type gameType, int score)
    {
        if (!IsEnabled() || !AnySlotOn())
            return;
        int row = GameCatalog.GetGameRow(gameType);
        if (row < 0)
        {
            Debug.LogError(kLog + "no catalogue game is run by " + (gameType != null ? gameType.Name : "null"));
            return;
        }
        CoreGameDef def = GameCatalog.Games[row];
        LocalNotification notification = new LocalNotification();
        notification.alertAction = def.NotificationAction;
        notification.soundName = def.NotificationSound;
        notification.hasAction = true;
        DateTime launch = Launch();
        string formattedScore = score.ToString(kScoreFormat, ScoreCulture ?? CultureInfo.CurrentCulture);
        int badge = 1;
        for (int slot = 0; slot <= 2; ++slot)
        {
            if (!SlotOn(slot))
                continue;
            string phrase = GameCatalog.DayPhrases[slot];
            string body;
            try
            {
                body = string.Format(def.NotificationText, phrase, formattedScore);
            }
            catch (FormatException)
            {
                Debug.LogWarning(kLog + "the reminder text '" + def.NotificationText + "' of " + def.Id +
                                 " does not format; the built-in text is used");
                body = string.Format(GameCatalog.BuiltInNotificationText(row), phrase, formattedScore);
            }
            notification.alertBody = body;
            notification.applicationIconBadgeNumber = badge++;
            notification.fireDate = launch.AddDays(kSlotDays[slot]);
            NotificationServices.ScheduleLocalNotification(notification);
        }
    }

    // The cabinets name their own class.
    public static void ScheduleGameReminders(string gameTypeName, int score)
    {
        Type type = gameTypeName != null ? typeof(LocalNotificationScheduler).Assembly.GetType(gameTypeName, false) : null;
        ScheduleGameReminders(type, score);
    }
}
