// Writing to the engine's log, and the drawing calls of debug lines, gizmos
// and GUI textures. Lines and gizmos are accepted and draw nothing in the
// player.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    public sealed class Debug
    {
        public Debug() {}

        // 0 information, 1 warning, any other value error; the context's
        // instance ID (read from the managed object, so a destroyed context
        // still tags the entry) tags the entry.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Log(int level, string msg, Object obj);

        public static void Log(object message) { Internal_Log(0, message != null ? message.ToString() : "Null", null); }
        // A null message raises NullReferenceException here and logs nothing.
        public static void LogError(object message) { Internal_Log(2, message.ToString(), null); }
        public static void LogWarning(object message) { Internal_Log(1, message.ToString(), null); }
        public static void LogWarning(object message, Object context) { Internal_Log(1, message.ToString(), context); }

        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, 0.0f, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, Color.white); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration, bool depthTest);
    }

    public static class Gizmos
    {
        public static Color color { set { INTERNAL_set_color(ref value); } }

        public static void DrawWireCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawWireCube(ref center, ref size); }
        public static void DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(ref from, ref to); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_color(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DrawWireCube(ref Vector3 center, ref Vector3 size);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DrawLine(ref Vector3 from, ref Vector3 to);
    }

    // What the GUI hands Graphics.DrawTexture: the screen rectangle, the
    // texture, its source rectangle in texture coordinates, the four border
    // widths, the colour and the material, in this order.
    [StructLayout(LayoutKind.Sequential)]
    internal struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        public Material mat;
    }

    public sealed class Graphics
    {
        // Through the immediate-mode GUI's texture drawing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void DrawTexture(ref InternalDrawTextureArguments arguments);
    }

    // Installs the console writer; nothing in the interface calls it.
    internal sealed class ClassLibraryInitializer
    {
        static void Init() { DuzadLogWriter.Init(); }
    }
}
