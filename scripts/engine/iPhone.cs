using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public static class iPhone
    {
        // The device generation code of the hardware model; 0 for a machine
        // that is no known device.
        public static extern int generation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
