// The engine's input and clocks as scripts reach them.
using System;
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public sealed class Input
    {
        [MethodImpl(MethodImplOptions.InternalCall)] extern static bool GetKeyInt(int key);
        public static bool GetKey(int key) { return GetKeyInt(key); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool GetMouseButton(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool GetMouseButtonDown(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool GetMouseButtonUp(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool GetButton(string buttonName);
        public static extern Vector3 mousePosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string inputString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string compositionString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static Vector2 compositionCursorPos { set { INTERNAL_set_compositionCursorPos(ref value); } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern static void INTERNAL_set_compositionCursorPos(ref Vector2 value);
        public static extern int touchCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern static Touch GetTouch(int index);
        public static extern Vector3 acceleration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int deviceOrientation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    public sealed class Time
    {
        public static extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float deltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float smoothDeltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float fixedDeltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int frameCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern float realtimeSinceStartup { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
