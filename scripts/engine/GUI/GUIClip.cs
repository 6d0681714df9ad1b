using System.Runtime.CompilerServices;

namespace DovedArizez
{
    // The managed face of the engine's clip stack. Each entry clips drawing
    // and sets the origin of GUI coordinates; the calls that change the
    // stack pass the current event (and its type), whose mouse position the
    // engine re-expresses in the new top entry's coordinates.
    internal sealed class GUIClip
    {
        internal static void Push(Rect screenRect) { Push(screenRect, Vector2.zero, Vector2.zero, false); }

        internal static void Push(Rect screenRect, Vector2 scrollOffset) { Push(screenRect, scrollOffset, Vector2.zero, false); }

        internal static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            Event evt = Event.current;
            INTERNAL_CALL_Push(evt, TypeOf(evt), ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        internal static void Pop()
        {
            Event evt = Event.current;
            Pop(evt, TypeOf(evt));
        }

        internal static void SetMatrix(Matrix4x4 matrix)
        {
            Event evt = Event.current;
            INTERNAL_CALL_SetMatrix(evt, TypeOf(evt), ref matrix);
        }

        internal static Vector2 Clip(Vector2 absolutePos)
        {
            INTERNAL_CALL_Clip_Vector2_icall(ref absolutePos);
            return absolutePos;
        }

        internal static Vector2 Unclip(Vector2 pos)
        {
            INTERNAL_CALL_Unclip_Vector2_icall(ref pos);
            return pos;
        }

        internal static Rect Unclip(Rect rect)
        {
            INTERNAL_CALL_Unclip_Rect_icall(ref rect);
            return rect;
        }

        internal static Vector2 GetAbsoluteMousePosition()
        {
            Vector2 position;
            INTERNAL_GetAbsoluteMousePosition(out position);
            return position;
        }

        // The frame's calls, at the start and the end of a GUI pass.
        internal static void Begin(Event evt) { Begin(evt, TypeOf(evt)); }
        internal static void End(Event evt) { End(TypeOf(evt)); }

        static int TypeOf(Event evt) { return evt != null ? (int)evt.type : (int)EventType.Ignore; }

        internal static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern Rect visibleRect { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(Event evt, int eventType, ref Rect screenRect, ref Vector2 scrollOffset,
                                              ref Vector2 renderOffset, bool resetOffset);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Pop(Event evt, int eventType);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Begin(Event evt, int eventType);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void End(int eventType);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void EndThroughException();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Matrix4x4 GetMatrix();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Event evt, int eventType, ref Matrix4x4 matrix);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Clip_Vector2_icall(ref Vector2 absolutePos);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Unclip_Vector2_icall(ref Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Unclip_Rect_icall(ref Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_GetAbsoluteMousePosition(out Vector2 position);
    }
}
