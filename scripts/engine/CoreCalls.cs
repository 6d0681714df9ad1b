// The engine's input, clocks and logging as scripts reach them.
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

    public sealed class Debug
    {
        [MethodImpl(MethodImplOptions.InternalCall)] extern static void Internal_Log(int level, string message, Object context);
        public static void Log(object message) { Internal_Log(0, message != null ? message.ToString() : "Null", null); }
        public static void Log(object message, Object context) { Internal_Log(0, message != null ? message.ToString() : "Null", context); }
        public static void LogWarning(object message) { Internal_Log(1, message != null ? message.ToString() : "Null", null); }
        public static void LogError(object message) { Internal_Log(2, message != null ? message.ToString() : "Null", null); }
    }

    internal sealed class DuzadLogWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public extern static void WriteStringToDuzadLog(string text);
    }
}
