using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    public static class iPhone
    {
        public static extern int generation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }

    // The keyboard's constructor arguments. Field order and kinds are a
    // contract with the native side: flags are ints, any non-zero is true.
    [StructLayout(LayoutKind.Sequential)]
    public struct TouchScreenKeyboard_InternalConstructorHelperArguments
    {
        public string text;
        public string textPlaceholder;
        public int keyboardType;
        public int autocorrection;
        public int multiline;
        public int secure;
        public int alert;
    }

    public class TouchScreenKeyboard
    {
        // The native keyboard record; zero once destroyed.
        [NonSerialized] internal IntPtr keyboardWrapper;

        public TouchScreenKeyboard(string text, int keyboardType, bool autocorrection, bool multiline, bool secure,
                                   bool alert, string textPlaceholder)
        {
            TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
            arguments.text = text;
            arguments.textPlaceholder = textPlaceholder;
            arguments.keyboardType = keyboardType;
            arguments.autocorrection = autocorrection ? 1 : 0;
            arguments.multiline = multiline ? 1 : 0;
            arguments.secure = secure ? 1 : 0;
            arguments.alert = alert ? 1 : 0;
            TouchScreenKeyboard_InternalConstructorHelper(ref arguments);
        }

        ~TouchScreenKeyboard() { Destroy(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Destroy();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void TouchScreenKeyboard_InternalConstructorHelper(
            ref TouchScreenKeyboard_InternalConstructorHelperArguments arguments);

        public static extern bool autorotateToPortrait { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool autorotateToPortraitUpsideDown { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool autorotateToLandscapeLeft { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool autorotateToLandscapeRight { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern bool done { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool active { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }

    public class iPhoneKeyboard
    {
        [NonSerialized] internal IntPtr keyboardWrapper;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Destroy();
    }

    public sealed class LocalNotification
    {
        // The native wrapper of the platform notification; zero once destroyed.
        [NonSerialized] internal IntPtr notificationWrapper;

        public LocalNotification() { InitWrapper(); }
        ~LocalNotification() { Destroy(); }

        // Seconds since 2001-01-01 00:00 UTC.
        private static readonly DateTime referenceDate = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

        public DateTime fireDate
        {
            set { SetFireDate((value.ToUniversalTime() - referenceDate).TotalSeconds); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Destroy();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFireDate(double secondsSinceReferenceDate);

        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertAction { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    public static class NotificationServices
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRemoteNotifications();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLocalNotifications();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelAllLocalNotifications();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PresentLocalNotificationNow(LocalNotification notification);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ScheduleLocalNotification(LocalNotification notification);
    }
}
