// Input and the local notifications: the managed array of touches, the key
// check, and the fire date's conversion to seconds after 2001-01-01 UTC.
using System;
using DovedArizez;
using Object = DovedArizez.Object;

public static class InputTests
{
    // Run with no touch in the frame.
    public static string Run()
    {
        Table t = new Table();
        Touch[] touches = Input.touches;
        t.Int("no touch: touches", touches.Length, 0);
        t.Int("no touch: touchCount", Input.touchCount, 0);
        t.False("GetKey(None)", Input.GetKey(KeyCode.None));
        try
        {
            Input.GetKey((KeyCode)570);
            t.Text("GetKey(570)", "no exception", "DuzadException");
        }
        catch (DuzadException e)
        {
            t.Text("GetKey(570)", e.Message, "Invalid KeyCode enum.");
        }
        t.Int("generation on this machine", iPhone.generation, 0);
        return t.Result();
    }

    // "<touchCount> <ids of touches> <GetMouseButton(0)>"
    public static string Fingers()
    {
        Touch[] touches = Input.touches;
        string ids = "";
        foreach (Touch touch in touches)
            ids += touch.fingerId + ":" + (int)touch.phase + ",";
        return touches.Length + " " + ids + " " + Input.GetMouseButton(0);
    }

    static readonly DateTime Reference = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

    // One notification per row, its fire date set as the row says.
    public static LocalNotification Dated(int row)
    {
        LocalNotification notification = new LocalNotification();
        switch (row)
        {
        case 0: notification.fireDate = Reference; break;
        case 1: notification.fireDate = Reference.AddDays(1); break;
        // Nine hours east of Greenwich (the test's time zone), local time.
        case 2: notification.fireDate = new DateTime(2001, 1, 1, 9, 0, 0, DateTimeKind.Local); break;
        case 3: notification.fireDate = Reference.AddSeconds(-1.5); break;
        }
        return notification;
    }

    public static LocalNotification WithBody(string body)
    {
        LocalNotification notification = new LocalNotification();
        notification.alertBody = body;
        return notification;
    }

    public static void SetBody(LocalNotification notification, string body) { notification.alertBody = body; }

    public static double LocalOffsetHours() { return TimeZoneInfo.Local.GetUtcOffset(Reference).TotalHours; }
}
