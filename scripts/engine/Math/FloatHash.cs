// The bit pattern of a float as a signed integer, read through an overlay so
// that -0 and 0 (and every NaN payload) keep hashes of their own.
using System.Runtime.InteropServices;

namespace DovedArizez
{
    internal static class FloatHash
    {
        [StructLayout(LayoutKind.Explicit)]
        struct Overlay
        {
            [FieldOffset(0)] public float single;
            [FieldOffset(0)] public int bits;
        }

        public static int Of(float value)
        {
            Overlay overlay;
            overlay.bits = 0;
            overlay.single = value;
            return overlay.bits;
        }
    }
}
