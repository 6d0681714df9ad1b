using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    // The state all immediate-mode GUI code shares: the frame of one
    // script's GUI pass (begun and ended by the engine, which calls the
    // frame entry points by name), control IDs, the hot control (the one
    // working with the pointer) and the keyboard control, per-control state
    // objects, keyboard focus movement and the coordinate helpers.
    public sealed class GUIUtility
    {
        // The rectangle given when a control passes none.
        internal static readonly Rect s_DummyControlRect = new Rect(0f, 0f, 1f, 1f);
        // The innermost scroll view of the keyboard control, captured during
        // key presses, and the last rectangle of each focusable control.
        internal static GUI.ScrollViewState s_FocusScrollView;
        internal static Dictionary<int, Rect> s_ControlRects = new Dictionary<int, Rect>();

        // Tab search: 0 not searching, 1 looking for the keyboard control,
        // 2 found it, 3 found the control after it.
        internal enum TabSearchState
        {
            None = 0,
            SearchingForCurrent = 1,
            FoundCurrent = 2,
            FoundNext = 3,
        }
        internal static TabSearchState s_TabSearchState;
        internal static int s_TabFirstID, s_TabPreviousID, s_TabNextID, s_TabLastID;

        internal static IDList s_IDList;
        static int s_HotControl;
        // Read and written by the engine by name (Internal_GetKeyboardControl,
        // Internal_SetKeyboardControl) and by the keyboardControl property.
        static int s_KeyboardControl;
        internal static int s_SkinMode;
        internal static int s_ScriptInstanceID;
        static IDList s_PendingIDList;
        internal static int s_UseGUILayout;
        internal static bool s_InsideOnGUI;
        internal static Vector2 s_ScreenPointOffset = Vector2.zero;

        // The frame ----------------------------------------------------

        internal static void SetBeginGUIArguments(Event evt, int skinMode, int instanceID, int useGUILayout, IDList ids)
        {
            Event.current = evt;
            s_SkinMode = skinMode;
            s_ScriptInstanceID = instanceID;
            s_UseGUILayout = useGUILayout;
            s_PendingIDList = ids;
        }

        internal static void BeginGUI()
        {
            s_InsideOnGUI = true;
            GUI.skin = null;
            GUI.ClearPassTooltip();
            GUI.ResetState();
            Event evt = Event.current;
            GUIClip.Begin(evt);
            SelectIDList(s_PendingIDList, s_ScriptInstanceID, false, evt != null && evt.type == EventType.Layout, true);
            if (s_UseGUILayout != 0)
                RIZIzozarIdivive.BeginLayout(s_ScriptInstanceID);
            GUI.changed = false;
        }

        // The pass state is reset even when a step throws.
        internal static void EndGUI(bool doLayout, bool doWindows, IDList ids)
        {
            try
            {
                s_IDList = ids;
                Event evt = Event.current;
                if (doLayout && evt != null && evt.type == EventType.Layout)
                    RIZIzozarIdivive.LayoutIfLayoutEvent();
                if (doWindows)
                    GUI.EndWindows(GetInGameWindowsIDList());
                SelectIDList(ids, s_ScriptInstanceID, false, false, true);
                GUIClip.End(Event.current);
            }
            finally
            {
                ResetPassState();
            }
        }

        // True when the exception (or the one it wraps) is the GUI's own way
        // of leaving a pass: the clip stack is unwound and the pass ends.
        // Another exception answers false for the engine to log it, and ends
        // the pass too: left standing, the failed pass's event, ID list and
        // inside-OnGUI flag would let GUI calls made outside any pass (from
        // Update, until the next pass begins) pass the OnGUI check and work
        // on a dead pass's state.
        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is GUIExitException) && !(exception.InnerException is GUIExitException))
            {
                ResetPassState();
                return false;
            }
            try
            {
                GUIClip.EndThroughException();
            }
            finally
            {
                Internal_ExitGUI();
                s_InsideOnGUI = false;
                s_IDList = null;
            }
            return true;
        }

        static void ResetPassState()
        {
            Event.current = null;
            Internal_ExitGUI();
            s_InsideOnGUI = false;
            s_IDList = null;
        }

        internal static void SelectIDList(IDList list, int instanceID, bool isWindow, bool clearFocusList, bool reset)
        {
            s_IDList = list;
            LayoutCache cache = RIZIzozarIdivive.SelectLayoutCache(instanceID, isWindow);
            if (!isWindow && cache.owner == null)
                cache.owner = list;
            if (reset && list != null)
                list.Reset(clearFocusList);
        }

        internal static void BeginTabControlSearch()
        {
            s_TabFirstID = s_TabPreviousID = s_TabNextID = s_TabLastID = 0;
            s_TabSearchState = TabSearchState.SearchingForCurrent;
        }

        // Gives keyboard focus to the control after (direction 1) or before
        // (-1) the focused one found by the passes since BeginTabControlSearch.
        internal static void EndTabControlSearch(int direction)
        {
            TabSearchState state = s_TabSearchState;
            if (state == TabSearchState.None)
            {
                Debug.LogError("EndTabControlSearch(" + direction + ") without a tab search");
                return;
            }
            if (direction == 1)
            {
                if (state == TabSearchState.SearchingForCurrent || state == TabSearchState.FoundCurrent)
                    s_KeyboardControl = s_TabFirstID;
                else if (state == TabSearchState.FoundNext)
                    s_KeyboardControl = s_TabNextID;
                else
                    Debug.Log("Unexpected tab search state " + (int)state);
            }
            else if (direction == -1)
            {
                if (state == TabSearchState.SearchingForCurrent)
                    s_KeyboardControl = s_TabLastID;
                else if (state == TabSearchState.FoundCurrent || state == TabSearchState.FoundNext)
                    s_KeyboardControl = s_TabPreviousID != 0 ? s_TabPreviousID : s_TabLastID;
                else
                    Debug.Log("Unexpected tab search state " + (int)state);
            }
        }

        // A keyboard-focusable control's ID during a key press of a tab search.
        internal static void AdvanceTabSearch(int id)
        {
            switch (s_TabSearchState)
            {
                case TabSearchState.SearchingForCurrent:
                    if (s_TabFirstID == 0)
                        s_TabFirstID = id;
                    if (id == s_KeyboardControl)
                        s_TabSearchState = TabSearchState.FoundCurrent;
                    else
                        s_TabPreviousID = id;
                    break;
                case TabSearchState.FoundCurrent:
                    s_TabNextID = id;
                    s_TabSearchState = TabSearchState.FoundNext;
                    break;
                case TabSearchState.FoundNext:
                    s_TabLastID = id;
                    break;
            }
        }

        // Plain reads and stores for the engine: no focus notices.
        internal static int Internal_GetKeyboardControl() { return s_KeyboardControl; }
        internal static void Internal_SetKeyboardControl(int control) { s_KeyboardControl = control; }

        // Control IDs ----------------------------------------------------

        public static int GetControlID(FocusType focus) { return GetControlID(0, focus); }
        public static int GetControlID(int hint, FocusType focus) { return GetControlID(hint, focus, s_DummyControlRect); }
        public static int GetControlID(GUIContent contents, FocusType focus) { return GetControlID(contents.GetHashCode(), focus); }
        public static int GetControlID(FocusType focus, Rect position) { return GetControlID(0, focus, position); }
        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return GetControlID(contents.GetHashCode(), focus, position);
        }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            IDList list = s_IDList;
            if (list == null)
            {
                Debug.LogError("GUIUtility.GetControlID has no control ID list: it can only be called from OnGUI");
                return -1;
            }
            return list.GetControlID(hint, focus, position);
        }

        // Hot and keyboard control --------------------------------------

        public static int hotControl
        {
            get { return s_HotControl; }
            set { s_HotControl = value; }
        }

        internal static bool HasHotControl() { return s_HotControl != 0; }

        // The state objects of the old and the new control are told of the
        // change when they want to know; the engine learns which script now
        // has keyboard focus.
        public static int keyboardControl
        {
            get { return s_KeyboardControl; }
            set
            {
                IKeyboardControl old = StoredKeyboardControl(s_KeyboardControl);
                if (old != null)
                    old.LostKeyboardFocus();
                s_KeyboardControl = value;
                SetKeyboardScriptInstanceID(s_ScriptInstanceID);
                IKeyboardControl now = StoredKeyboardControl(value);
                if (now != null)
                    now.GainedKeyboardFocus();
            }
        }

        static IKeyboardControl StoredKeyboardControl(int controlID)
        {
            IDList.StateObject stored;
            if (!IDList.s_StateObjects.TryGetValue(controlID, out stored))
                return null;
            return stored.value as IKeyboardControl;
        }

        // Named controls ------------------------------------------------

        internal static void SetNextControlName(string name) { IDList.s_NextControlName = name; }

        internal static void FocusControl(string name)
        {
            IDList.NamedControl named;
            if (name == null || !IDList.s_NamedControls.TryGetValue(name, out named))
                return;
            if (named.controlID == s_KeyboardControl)
                return;
            keyboardControl = named.controlID;
            GUI.FocusWindow(named.windowID);
            SetKeyboardScriptInstanceID(named.scriptInstanceID);
        }

        internal static string GetNameOfFocusedControl()
        {
            if (s_KeyboardControl < 0)
                return "";
            foreach (KeyValuePair<string, IDList.NamedControl> entry in IDList.s_NamedControls)
                if (entry.Value.controlID == s_KeyboardControl)
                    return entry.Key;
            return "";
        }

        // State objects -------------------------------------------------

        // The object stored for the control when its type is exactly t, else
        // a new t in its place.
        public static object GetStateObject(Type t, int controlID)
        {
            IDList.StateObject stored;
            if (IDList.s_StateObjects.TryGetValue(controlID, out stored) && stored.value != null &&
                stored.value.GetType() == t)
                return stored.value;
            object made = Activator.CreateInstance(t);
            IDList.StateObject record = new IDList.StateObject();
            record.value = made;
            record.scriptInstanceID = s_ScriptInstanceID;
            record.owner = s_IDList;
            IDList.s_StateObjects[controlID] = record;
            return made;
        }

        public static object QueryStateObject(Type t, int controlID)
        {
            IDList.StateObject stored;
            if (IDList.s_StateObjects.TryGetValue(controlID, out stored) && t.IsInstanceOfType(stored.value))
                return stored.value;
            return null;
        }

        // Removes the state objects whose script has been destroyed since
        // their pass made them (the engine clears a destroyed script's list).
        internal static void DropStateObjectsOfDeadScripts()
        {
            List<int> dead = new List<int>();
            foreach (KeyValuePair<int, IDList.StateObject> entry in IDList.s_StateObjects)
            {
                IDList owner = entry.Value.owner;
                if (owner != null && owner.m_Ptr == IntPtr.Zero)
                    dead.Add(entry.Key);
            }
            foreach (int id in dead)
                IDList.s_StateObjects.Remove(id);
        }

        // Focus movement ------------------------------------------------

        internal static void MoveFocus(int fromID, bool forward, bool passToOuter)
        {
            List<int> ids = s_IDList != null ? s_IDList.m_FocusableIDs : new List<int>();
            int count = ids.Count;
            int index = fromID == -1 ? -1 : ids.IndexOf(fromID);
            if (fromID != -1 && index < 0)
                index = count;
            if (index == -1)
                index = forward ? -1 : count;
            int next = forward ? index + 1 : index - 1;
            if (next >= count)
            {
                if (passToOuter)
                    SetKeyboardDirection(1);
                else if (count > 0)
                    keyboardControl = ids[0];
            }
            else if (next < 0)
            {
                if (passToOuter)
                    SetKeyboardDirection(-1);
                else if (count > 0)
                    keyboardControl = ids[count - 1];
            }
            else
                keyboardControl = ids[next];
        }

        internal static void HandleTabKey()
        {
            Event evt = Event.current;
            if (evt == null || evt.type != EventType.KeyDown || evt.keyCode != KeyCode.Tab || s_IDList == null)
                return;
            if (s_IDList.m_FocusableIDs.Contains(s_KeyboardControl))
                MoveFocus(s_KeyboardControl, !evt.shift, false);
        }

        internal static void MoveKeyboardFocus(bool forward)
        {
            int old = s_KeyboardControl;
            MoveFocus(s_KeyboardControl, forward, true);
            Rect rect;
            if (s_KeyboardControl != old && s_ControlRects.TryGetValue(s_KeyboardControl, out rect) &&
                s_FocusScrollView != null)
                s_FocusScrollView.ScrollTo(rect);
        }

        internal static void ClearControlRects()
        {
            s_ControlRects.Clear();
            s_FocusScrollView = null;
        }

        // Other ---------------------------------------------------------

        internal static bool mouseUsed
        {
            get { return GetMouseUsed(); }
            set { SetMouseUsed(value); }
        }

        internal static void CheckOnGUI()
        {
            if (!s_InsideOnGUI)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        public static void ExitGUI() { throw new GUIExitException(); }

        internal static GUISkin GetDefaultSkin() { return GetBuiltinSkin(s_SkinMode); }

        internal static GUISkin GetBuiltinSkin(int skin) { return Internal_LoadSkin(skin) as GUISkin; }

        public static Vector2 GUIToScreenPoint(Vector2 guiPoint) { return GUIClip.Unclip(guiPoint) + s_ScreenPointOffset; }

        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint) { return GUIClip.Clip(screenPoint) - s_ScreenPointOffset; }

        public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 matrix = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 point = GUIClip.Unclip(pivotPoint);
            Vector3 q = new Vector3(point.x, point.y, 0f);
            Matrix4x4 pivot = Matrix4x4.TRS(q, Quaternion.Euler(0f, 0f, angle), Vector3.one) *
                              Matrix4x4.TRS(-q, Quaternion.identity, Vector3.one);
            GUI.matrix = pivot * matrix;
        }

        public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 matrix = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 point = GUIClip.Unclip(pivotPoint);
            Vector3 q = new Vector3(point.x, point.y, 0f);
            Matrix4x4 pivot = Matrix4x4.TRS(q, Quaternion.identity, new Vector3(scale.x, scale.y, 1f)) *
                              Matrix4x4.TRS(-q, Quaternion.identity, Vector3.one);
            GUI.matrix = pivot * matrix;
        }

        internal static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        internal static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int GetKeyboardDirection();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetKeyboardDirection(int direction);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetHasKeyboardControl(bool hasControl, int id);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool CurrentScriptHasKeyboardFocus();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetDidGUIWindowsEatLastEvent(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern IDList GetInGameWindowsIDList();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void UpdateUndoName();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetKeyboardScriptInstanceID(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetMouseUsed();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetMouseUsed(bool used);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ExitGUI();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern object Internal_LoadSkin(int skin);
    }
}
