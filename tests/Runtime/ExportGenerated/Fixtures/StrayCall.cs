// A fixture assembly for the registration check: one internal call of the
// table and one that no table lists.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public static class Stray
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void NotInTheTable();
    }

    public static class Mathf
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ClosestPowerOfTwo(int value);
    }
}
