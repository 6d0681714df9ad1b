// The device's input as the engine's input manager holds it for this frame:
// keys and mouse buttons, the mouse position fed by the first finger, the
// touches, the accelerometer and the text typed.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public sealed class Input
    {
        // Held, or went down this frame. KeyCode.None is no key; a code
        // outside 1 to 569 raises.
        public static bool GetKey(KeyCode key) { return GetKeyInt((int)key); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetKeyInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetButton(string buttonName);

        // The mouse buttons are the keys 323, 324 and 325.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButton(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButtonDown(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButtonUp(int button);

        public static extern Vector3 mousePosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The characters typed this frame.
        public static extern string inputString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern Vector3 acceleration { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Touch GetTouch(int index);
        public static extern int touchCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The count is read once; the engine keeps it fixed through the frame.
        public static Touch[] touches
        {
            get
            {
                int count = touchCount;
                Touch[] result = new Touch[count];
                for (int i = 0; i < count; ++i)
                    result[i] = GetTouch(i);
                return result;
            }
        }

        public static extern int deviceOrientation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string compositionString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static Vector2 compositionCursorPos { set { INTERNAL_set_compositionCursorPos(ref value); } }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_compositionCursorPos(ref Vector2 value);
    }
}
