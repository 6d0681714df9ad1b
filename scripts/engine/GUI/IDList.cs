using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // The control IDs of one script or window. The engine makes one per
    // script and writes the address of its native (hint, ID) list into the
    // first field; a destroyed script's list holds zero there. The managed
    // side keeps the keyboard-focusable IDs handed out this frame.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class IDList
    {
        internal IntPtr m_Ptr;
        internal List<int> m_FocusableIDs = new List<int>();

        // One per-control state object, with the pass that made it: its
        // script's instance ID and ID list (whose native list the engine
        // clears when the script is destroyed).
        internal sealed class StateObject
        {
            public object value;
            public int scriptInstanceID;
            public IDList owner;
        }

        internal sealed class NamedControl
        {
            public int windowID;
            public int controlID;
            public int scriptInstanceID;

            public NamedControl(int windowID, int controlID, int scriptInstanceID)
            {
                this.windowID = windowID;
                this.controlID = controlID;
                this.scriptInstanceID = scriptInstanceID;
            }
        }

        internal static Dictionary<int, StateObject> s_StateObjects = new Dictionary<int, StateObject>();
        internal static Dictionary<string, NamedControl> s_NamedControls = new Dictionary<string, NamedControl>();
        internal static string s_NextControlName;

        internal void Reset(bool clearFocusList)
        {
            if (m_FocusableIDs == null)
            {
                Debug.LogError("The GUI's control ID list has no list of focusable controls");
                return;
            }
            ResetIdx(m_Ptr);
            if (clearFocusList)
                m_FocusableIDs.Clear();
        }

        internal void SkipToControlID(int id) { Internal_SkipToControlID(m_Ptr, id); }

        internal int GetControlID(int hint, FocusType focus, Rect position)
        {
            Event evt = Event.current;
            if (evt != null && evt.rawType == EventType.Used)
                return -1;
            int id = CalculateNextFromHintList(m_Ptr, hint);
            if (s_NextControlName != null)
            {
                s_NamedControls[s_NextControlName] = new NamedControl(GUI.CurrentWindowID(), id, GUIUtility.s_ScriptInstanceID);
                s_NextControlName = null;
            }
            if (evt != null && evt.type != EventType.Layout && evt.rawType == EventType.KeyDown && GUI.enabled)
            {
                if (focus == FocusType.Keyboard || (int)focus > (int)FocusType.Passive)
                {
                    m_FocusableIDs.Add(id);
                    GUIUtility.AdvanceTabSearch(id);
                }
                if (position != GUIUtility.s_DummyControlRect)
                {
                    if (id == GUIUtility.keyboardControl)
                        GUIUtility.s_FocusScrollView = GUI.CurrentScrollView();
                    GUIUtility.s_ControlRects[id] = position;
                }
            }
            return id;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ResetIdx(IntPtr list);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int CalculateNextFromHintList(IntPtr list, int hint);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SkipToControlID(IntPtr list, int id);
    }
}
