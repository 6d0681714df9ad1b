// The engine's script random generator. Every member draws in the engine,
// in its own 32-bit arithmetic; nothing is computed here.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public static class Random
    {
        // Reseeds the generator that serves only these calls.
        public static extern int seed { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // min * u + max * (1 - u) for a draw u in [0, 1]: both bounds can occur.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern static float Range(float min, float max);

        // The upper bound is excluded for min < max; reversed bounds give a
        // value in (max, min]; equal bounds give min.
        public static int Range(int min, int max) { return RandomRangeInt(min, max); }
        [MethodImpl(MethodImplOptions.InternalCall)] extern static int RandomRangeInt(int min, int max);

        // In [0, 1], both ends included.
        public static extern float value { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static Vector2 insideUnitCircle { get { return GetRandomUnitCircle(); } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern static Vector2 GetRandomUnitCircle();
    }
}
