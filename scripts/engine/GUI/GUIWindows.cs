using System;
using System.Collections;

namespace DovedArizez
{
    // In-game windows: movable panels a script declares every frame with
    // GUI.Window. One record per window ID keeps the window's rectangle,
    // depth and the GUI values it was declared with. The window under the
    // mouse (or the focused one) gets the first chance at each input event
    // (BeginWindows, called by the engine before the scripts' passes); at
    // the end of the last script's pass every window is laid out and drawn,
    // back to front, by running its function inside its clip (EndWindows).
    public sealed partial class GUI
    {
        public delegate void WindowFunction(int id);

        internal static int s_FocusedWindow = -1;
        internal static bool s_WindowOrderDirty;
        static WindowList s_InGameWindows;
        static InternalWindow s_CurrentWindow;

        const string kWindowHintPrefix = "Window";

        internal sealed class InternalWindow : IComparable
        {
            internal int m_Id;
            internal Rect m_Rect;
            internal int m_Depth;
            internal GUIContent m_Title = new GUIContent();
            internal GUIStyle m_Style;
            internal GUISkin m_Skin;
            internal WindowFunction m_Func;
            internal Color m_Color;
            internal Color m_BackgroundColor;
            internal Color m_ContentColor;
            internal Matrix4x4 m_Matrix;
            internal bool m_Enabled;
            internal bool m_Used;
            internal bool m_Moved;
            internal bool m_ForceRect;
            internal int m_Hint;

            internal InternalWindow(int id)
            {
                m_Id = id;
                m_Hint = (kWindowHintPrefix + id).GetHashCode();
            }

            // Front windows (smaller depths) first.
            public int CompareTo(object other) { return m_Depth - ((InternalWindow)other).m_Depth; }

            // The GUI values the window was declared with.
            internal void LoadGUIState()
            {
                color = m_Color;
                backgroundColor = m_BackgroundColor;
                contentColor = m_ContentColor;
                matrix = m_Matrix;
                skin = m_Skin;
                enabled = m_Enabled;
            }

            // Runs the window function inside the window's clip; the window's
            // hint ID keeps its controls' IDs apart from other windows'.
            internal void Do()
            {
                GUIUtility.GetControlID(m_Hint, FocusType.Passive);
                s_CurrentWindow = this;
                GUIClip.Push(m_Rect);
                try
                {
                    GUIStyle.showKeyboardFocus = s_FocusedWindow == m_Id;
                    m_Func(m_Id);
                }
                finally
                {
                    GUIStyle.showKeyboardFocus = true;
                    GUIClip.Pop();
                    s_CurrentWindow = null;
                }
            }
        }

        // The windows of the scripts' GUI (instance ID 0) or of one editor
        // window, keyed by boxed window ID.
        internal sealed class WindowList
        {
            internal static WindowList current;
            static readonly Hashtable s_EditorWindowLists = new Hashtable();

            internal Hashtable windows = new Hashtable();

            internal static void Select(int editorWindowInstanceID)
            {
                if (editorWindowInstanceID == 0)
                {
                    if (s_InGameWindows == null)
                        s_InGameWindows = new WindowList();
                    current = s_InGameWindows;
                    return;
                }
                WindowList list = (WindowList)s_EditorWindowLists[editorWindowInstanceID];
                if (list == null)
                {
                    list = new WindowList();
                    s_EditorWindowLists[editorWindowInstanceID] = list;
                }
                current = list;
            }

            internal InternalWindow Get(int id) { return (InternalWindow)windows[id]; }

            internal ArrayList GetSortedWindows()
            {
                ArrayList sorted = new ArrayList(windows.Values);
                sorted.Sort();
                return sorted;
            }
        }

        static WindowList CurrentWindowList()
        {
            if (WindowList.current == null)
                WindowList.Select(0);
            return WindowList.current;
        }

        // The ID of the window whose function runs, -1 outside windows.
        internal static int CurrentWindowID() { return s_CurrentWindow != null ? s_CurrentWindow.m_Id : -1; }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return DoWindow(id, clientRect, func, content, skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, title, style, true);
        }

        // Declares the window for this frame; the result is its rectangle,
        // which after a drag is the dragged one.
        internal static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style,
                                      bool forceRectOnLayout)
        {
            GUIUtility.CheckOnGUI();
            WindowList list = CurrentWindowList();
            InternalWindow win = list.Get(id);
            if (win == null)
            {
                win = new InternalWindow(id);
                win.m_Depth = list.windows.Count;
                list.windows[id] = win;
                s_WindowOrderDirty = true;
            }
            if (!win.m_Moved)
                win.m_Rect = clientRect;
            win.m_Moved = false;
            win.m_Style = style;
            win.m_Title.text = title.text;
            win.m_Title.image = title.image;
            win.m_Title.tooltip = title.tooltip;
            win.m_Func = func;
            win.m_Used = true;
            win.m_Enabled = enabled;
            win.m_Color = color;
            win.m_BackgroundColor = backgroundColor;
            win.m_Matrix = matrix;
            win.m_Skin = skin;
            win.m_ContentColor = contentColor;
            win.m_ForceRect = forceRectOnLayout;
            return win.m_Rect;
        }

        public static void DragWindow() { DragWindow(new Rect(0f, 0f, 10000f, 10000f)); }

        // Dragging inside the given part of the window (window coordinates)
        // moves the window with the absolute mouse, whatever the window's
        // matrix scales.
        public static void DragWindow(Rect position)
        {
            GUIUtility.CheckOnGUI();
            InternalWindow win = s_CurrentWindow;
            if (win == null)
            {
                Debug.LogError("GUI.DragWindow can only be called inside a window function");
                return;
            }
            int id = GUIUtility.GetControlID(FocusType.Passive);
            WindowDragState state = (WindowDragState)GUIUtility.GetStateObject(typeof(WindowDragState), id + 100);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(evt.mousePosition) && GUIUtility.hotControl == 0)
                    {
                        GUIUtility.hotControl = id;
                        evt.Use();
                        Vector3 corner = win.m_Matrix.MultiplyPoint(new Vector3(win.m_Rect.x, win.m_Rect.y, 0f));
                        state.dragStartOffset = GUIClip.GetAbsoluteMousePosition() - new Vector2(corner.x, corner.y);
                        state.dragStartRect = win.m_Rect;
                    }
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl == id)
                    {
                        GUIUtility.hotControl = 0;
                        evt.Use();
                    }
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl == id)
                    {
                        Vector2 absolute = GUIClip.GetAbsoluteMousePosition() - state.dragStartOffset;
                        Vector3 p = win.m_Matrix.inverse.MultiplyPoint(new Vector3(absolute.x, absolute.y, 0f));
                        win.m_Rect = new Rect(p.x, p.y, state.dragStartRect.width, state.dragStartRect.height);
                        win.m_Moved = true;
                        evt.Use();
                    }
                    break;
            }
        }

        internal sealed class WindowDragState
        {
            public Vector2 dragStartOffset;
            public Rect dragStartRect;

            public WindowDragState() {}
        }

        static InternalWindow FindWindow(int id)
        {
            InternalWindow win = CurrentWindowList().Get(id);
            if (win == null)
                Debug.LogError("No window with ID " + id);
            return win;
        }

        public static void FocusWindow(int windowID)
        {
            GUIUtility.CheckOnGUI();
            s_FocusedWindow = windowID;
        }

        public static void UnFocusWindow()
        {
            GUIUtility.CheckOnGUI();
            s_FocusedWindow = -1;
        }

        public static void BringWindowToFront(int windowID)
        {
            GUIUtility.CheckOnGUI();
            InternalWindow win = FindWindow(windowID);
            if (win == null)
                return;
            int front = 0;
            foreach (InternalWindow other in CurrentWindowList().windows.Values)
                if (other.m_Depth < front)
                    front = other.m_Depth;
            win.m_Depth = front - 1;
            s_WindowOrderDirty = true;
        }

        public static void BringWindowToBack(int windowID)
        {
            GUIUtility.CheckOnGUI();
            InternalWindow win = FindWindow(windowID);
            if (win == null)
                return;
            int back = 0;
            foreach (InternalWindow other in CurrentWindowList().windows.Values)
                if (other.m_Depth > back)
                    back = other.m_Depth;
            win.m_Depth = back + 1;
            s_WindowOrderDirty = true;
        }

        // The front-most window whose rectangle holds the mouse, each tested
        // in its own GUI space; GUI.matrix stays as last set.
        static InternalWindow FindWindowUnderMouse()
        {
            Event evt = Event.current;
            foreach (InternalWindow win in CurrentWindowList().GetSortedWindows())
            {
                matrix = win.m_Matrix;
                if (win.m_Rect.Contains(evt.mousePosition))
                    return win;
            }
            return null;
        }

        // Called by the engine by name before the scripts' passes of every
        // event: the chosen window handles the event first.
        internal static void BeginWindows(int skinMode, IDList idList, int editorWindowInstanceID)
        {
            WindowList.Select(editorWindowInstanceID);
            WindowList list = WindowList.current;
            LayoutCache layout = RIZIzozarIdivive.current;
            GUILayoutGroup savedTop = layout.topLevel;
            System.Collections.Generic.Stack<GUILayoutGroup> savedGroups = layout.layoutGroups;
            GUILayoutGroup savedWindows = layout.windows;
            Matrix4x4 savedMatrix = matrix;

            Event evt = Event.current;
            EventType type = evt.type;
            InternalWindow chosen = null;
            switch (type)
            {
                case EventType.Layout:
                    foreach (InternalWindow win in list.windows.Values)
                        win.m_Used = false;
                    break;
                case EventType.MouseDown:
                    s_FocusedWindow = -1;
                    foreach (InternalWindow win in list.GetSortedWindows())
                    {
                        matrix = win.m_Matrix;
                        if (win.m_Rect.Contains(evt.mousePosition))
                        {
                            s_FocusedWindow = win.m_Id;
                            chosen = win;
                            win.m_Depth = -1;
                            break;
                        }
                    }
                    if (chosen != null || s_WindowOrderDirty)
                    {
                        int depth = 0;
                        foreach (InternalWindow win in list.GetSortedWindows())
                            win.m_Depth = depth++;
                        s_WindowOrderDirty = false;
                    }
                    break;
                case EventType.MouseUp:
                case EventType.MouseDrag:
                    chosen = GUIUtility.hotControl == 0 ? FindWindowUnderMouse() : list.Get(s_FocusedWindow);
                    break;
                case EventType.DragUpdated:
                case EventType.DragPerform:
                case EventType.DragExited:
                    chosen = FindWindowUnderMouse();
                    break;
                case EventType.Repaint:
                    return;
                default:
                    chosen = list.Get(s_FocusedWindow);
                    break;
            }

            if (chosen != null)
            {
                chosen.LoadGUIState();
                IDList previous = GUIUtility.s_IDList;
                bool clearFocusList = type == EventType.Layout;
                GUIUtility.SelectIDList(idList, chosen.m_Id, true, clearFocusList, true);
                chosen.Do();
                GUIUtility.SelectIDList(previous, 0, false, clearFocusList, false);
                GUIUtility.SetDidGUIWindowsEatLastEvent(true);
            }

            matrix = savedMatrix;
            layout.topLevel = savedTop;
            layout.layoutGroups = savedGroups;
            layout.windows = savedWindows;
        }

        // Called at the end of the last script's pass (and by the engine by
        // name): lays out the windows declared this frame, dropping the
        // others, or draws them back to front.
        internal static void EndWindows(IDList idList)
        {
            LayoutCache layout = RIZIzozarIdivive.current;
            GUILayoutGroup savedTop = layout.topLevel;
            System.Collections.Generic.Stack<GUILayoutGroup> savedGroups = layout.layoutGroups;
            GUILayoutGroup savedWindows = layout.windows;
            ResetState();
            try
            {
                WindowList list = CurrentWindowList();
                Event evt = Event.current;
                EventType type = evt.type;
                if (type == EventType.Layout)
                {
                    Hashtable declared = new Hashtable();
                    IDList previous = GUIUtility.s_IDList;
                    foreach (InternalWindow win in list.windows.Values)
                    {
                        if (!win.m_Used)
                            continue;
                        GUILayoutOption[] options = null;
                        if (win.m_ForceRect)
                            options = new GUILayoutOption[] { GUILayout.Width(win.m_Rect.width),
                                                              GUILayout.Height(win.m_Rect.height) };
                        RIZIzozarIdivive.BeginWindow(win.m_Id, win.m_Style, options);
                        win.LoadGUIState();
                        GUIUtility.SelectIDList(idList, win.m_Id, true, true, true);
                        win.Do();
                        RIZIzozarIdivive.Layout();
                        declared[win.m_Id] = win;
                    }
                    GUIUtility.SelectIDList(previous, 0, false, true, false);
                    list.windows = declared;
                }
                else if (type == EventType.Repaint)
                {
                    ArrayList sorted = list.GetSortedWindows();
                    sorted.Reverse();
                    IDList previous = GUIUtility.s_IDList;
                    foreach (InternalWindow win in sorted)
                    {
                        win.LoadGUIState();
                        bool inside = win.m_Rect.Contains(evt.mousePosition);
                        if (win.m_Style != GUIStyle.none)
                            win.m_Style.Draw(win.m_Rect, win.m_Title, inside, false, win.m_Id == s_FocusedWindow,
                                             false);
                        if (inside)
                            GUIUtility.mouseUsed = true;
                        GUIUtility.SelectIDList(idList, win.m_Id, true, false, true);
                        win.Do();
                    }
                    GUIUtility.SelectIDList(previous, 0, false, false, false);
                }
            }
            finally
            {
                layout.topLevel = savedTop;
                layout.layoutGroups = savedGroups;
                layout.windows = savedWindows;
            }
        }
    }
}
