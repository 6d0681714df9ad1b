// The frame clock.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public sealed class Time
    {
        // Seconds at the start of this frame since start-up.
        public static extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The length of the current step.
        public static extern float deltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float smoothDeltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float fixedDeltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int frameCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float realtimeSinceStartup { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
