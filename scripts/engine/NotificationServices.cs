using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public static class NotificationServices
    {
        // Hands the notification to the device for delivery at its fire date.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ScheduleLocalNotification(LocalNotification notification);
        // Delivers it at once.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PresentLocalNotificationNow(LocalNotification notification);
        // Cancels every scheduled notification of the application.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelAllLocalNotifications();
        // Discard the notifications received so far.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearLocalNotifications();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearRemoteNotifications();
    }
}
