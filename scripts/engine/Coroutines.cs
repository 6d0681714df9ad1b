using System;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // A GUI style. Script fields of this type are saved and loaded with the
    // script; after its fields were read the engine calls Apply, which
    // pushes them into the native style cache. The GUI's native cache is not
    // part of this interface yet: Apply only counts the pushes.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        internal IntPtr m_Ptr;
        [SerializeField] string m_Name = "";
        [NonSerialized] internal int m_ApplyCount;

        public string name { get { return m_Name; } set { m_Name = value; } }
        public void Apply() { ++m_ApplyCount; }
    }
    // One input event of the immediate-mode GUI. The instance fields mirror
    // the engine's native input event field for field; the engine copies the
    // event in before a GUI call and out after it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        internal int m_Type;
        internal int m_Button;
        internal int m_Modifiers;
        internal int m_ClickCount;
        internal float m_MousePositionX;
        internal float m_MousePositionY;
        internal float m_DeltaX;
        internal float m_DeltaY;
        internal int m_Character;
        internal int m_KeyCode;

        const int kUsed = 12;

        public int type { get { return m_Type; } }
        public int keyCode { get { return m_KeyCode; } }
        // Marks the event as used.
        public void Use() { m_Type = kUsed; }
        public static Event current { get { return GUIUtility.s_CurrentEvent; } }
    }

    // Thrown by GUIUtility.ExitGUI to leave the current GUI pass at once.
    public sealed class ExitGUIException : Exception {}

    // The managed side of the engine's global GUI state: the engine writes the
    // state's address into the first field.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class IDList { internal IntPtr m_Ptr; }

    public sealed class GUIUtility
    {
        internal static Event s_CurrentEvent;
        internal static int s_SkinMode;
        internal static int s_OwnerID;
        internal static int s_LayoutFlag;
        internal static IDList s_IDList;

        // The engine frames every GUI call with these.
        internal static void SetBeginGUIArguments(Event evt, int skinMode, int instanceID, int layoutFlag, IDList idList)
        {
            s_CurrentEvent = evt;
            s_SkinMode = skinMode;
            s_OwnerID = instanceID;
            s_LayoutFlag = layoutFlag;
            s_IDList = idList;
        }

        internal static void BeginGUI() {}

        internal static void EndGUI(int endFlag1, int endFlag2, IDList idList)
        {
            s_CurrentEvent = null;
            s_IDList = null;
        }

        // True when the exception is the GUI's own way of leaving a pass.
        internal static bool EndGUIFromException(Exception exception)
        {
            s_CurrentEvent = null;
            s_IDList = null;
            while (exception is System.Reflection.TargetInvocationException && exception.InnerException != null)
                exception = exception.InnerException;
            return exception is ExitGUIException;
        }

        public static void ExitGUI() { throw new ExitGUIException(); }

        // The control ID that has keyboard focus (0: none). The engine reads
        // and resets it by name after a pass that left a mouse-down unused.
        internal static int keyboardControl;

        internal static int Internal_GetKeyboardControl() { return keyboardControl; }
        internal static void Internal_SetKeyboardControl(int control) { keyboardControl = control; }
    }
}
