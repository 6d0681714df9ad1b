// One notification for the device to deliver at its fire date.
using System;
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public sealed class LocalNotification
    {
        // The native notification; zero once destroyed.
        [NonSerialized] internal IntPtr notificationWrapper;

        // 2001-01-01 00:00:00 UTC in ticks: fire dates are seconds after it.
        static long m_NSReferenceDateTicks = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;

        public LocalNotification() { InitWrapper(); }

        // Runs on the runtime's finaliser thread: the engine frees the record
        // later on the main thread.
        ~LocalNotification() { Destroy(); }

        // A local time is taken to universal time first.
        public DateTime fireDate
        {
            set { SetFireDate((value.ToUniversalTime().Ticks - m_NSReferenceDateTicks) / 10000000.0); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Destroy();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetFireDate(double secondsSinceReferenceDate);

        // The texts are cleared by null.
        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertAction { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
