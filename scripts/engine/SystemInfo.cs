using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public sealed class SystemInfo
    {
        // The system's name and version joined by one space.
        public static extern string operatingSystem { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string deviceName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string deviceModel { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
