// In-game windows through the engine's GUI frame: the windows' own pass
// first (BeginWindows), then the script's pass, whose end lays out or draws
// the windows (EndWindows).
using System;
using System.Collections;
using System.Collections.Generic;
using DovedArizez;

public static class WindowTests
{
    const int kScript = 42;

    static object Record(int id)
    {
        object list = Internals.Get(typeof(GUI), "s_InGameWindows");
        return list == null ? null : ((Hashtable)Internals.GetField(list, "windows"))[id];
    }

    static int Depth(int id) { return (int)Internals.GetField(Record(id), "m_Depth"); }

    static void Forget()
    {
        object list = Internals.Get(typeof(GUI), "s_InGameWindows");
        if (list != null)
            ((Hashtable)Internals.GetField(list, "windows")).Clear();
        Internals.Set(typeof(GUI), "s_FocusedWindow", -1);
        Internals.Set(typeof(GUI), "s_WindowOrderDirty", false);
        GUIUtility.hotControl = 0;
    }

    public static string Focus(IDList ids)
    {
        Table t = new Table();
        Forget();
        GUIStyle plain = new GUIStyle();
        List<string> seen = new List<string>();
        bool declareFirst = true;
        Action<int> toFront = null, toBack = null;
        GUI.WindowFunction record = id => {
            EventType type = Event.current.type;
            if (type != EventType.Layout && type != EventType.Repaint)
                seen.Add(id + ":" + type);
        };
        Action body = () => {
            if (declareFirst)
                GUI.Window(1, new Rect(10, 10, 100, 100), record, "one", plain);
            GUI.Window(2, new Rect(50, 50, 100, 100), record, "two", plain);
            if (toFront != null)
                toFront(2);
            if (toBack != null)
                toBack(1);
            toFront = toBack = null;
        };
        Pass.Frame(ids, kScript, EventType.Repaint, 0, 0, body);
        t.Int("the first window declared is in front", Depth(1), 0);
        t.Int("the second behind it", Depth(2), 1);

        toFront = GUI.BringWindowToFront;
        Pass.Frame(ids, kScript, EventType.Repaint, 0, 0, body);
        t.Int("brought to the front: one less than the smallest depth", Depth(2), -1);

        Pass.Frame(ids, kScript, EventType.MouseDown, 60, 60, body);
        t.Text("a press in the overlap goes to the front window only", string.Join(" ", seen.ToArray()), "2:MouseDown");
        t.Int("which is focused", (int)Internals.Get(typeof(GUI), "s_FocusedWindow"), 2);
        t.Int("and renumbered to depth 0", Depth(2), 0);
        t.Int("the other to depth 1", Depth(1), 1);

        toBack = GUI.BringWindowToBack;
        Pass.Frame(ids, kScript, EventType.Repaint, 0, 0, body);
        t.Int("sent to the back of depths 0 and 1", Depth(1), 2);

        Pass.Frame(ids, kScript, EventType.MouseDown, 300, 300, body);
        t.Int("a press outside every window focuses none", (int)Internals.Get(typeof(GUI), "s_FocusedWindow"), -1);
        t.Int("and renumbers the order", Depth(1), 1);

        object before = Record(1);
        declareFirst = false;
        Pass.Frame(ids, kScript, EventType.Repaint, 0, 0, body);
        t.True("a window not declared is gone after the layout event", Record(1) == null);
        declareFirst = true;
        Pass.Frame(ids, kScript, EventType.Repaint, 0, 0, body);
        t.True("declared again it is a new record", Record(1) != null && Record(1) != before);
        t.Int("behind the others", Depth(1), 1);
        t.Int("which keep their depths", Depth(2), 0);
        Forget();
        return t.Result();
    }

    // Dragging under a GUI matrix that doubles everything: the window
    // follows the absolute mouse, and GUI.Window hands back the dragged
    // rectangle on the next frame.
    public static string Drag(IDList ids)
    {
        Table t = new Table();
        Forget();
        GUIStyle plain = new GUIStyle();
        Rect rect = new Rect(10, 10, 50, 50);
        Matrix4x4 doubled = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(2, 2, 1));
        Action body = () => {
            GUI.matrix = doubled;
            rect = GUI.Window(3, rect, id => GUI.DragWindow(), "drag", plain);
        };
        Pass.Frame(ids, kScript, EventType.Repaint, 30, 30, body);
        Pass.Frame(ids, kScript, EventType.MouseDown, 30, 30, body);
        t.True("the press on the window takes the mouse", GUIUtility.hotControl != 0);
        Pass.Frame(ids, kScript, EventType.MouseDrag, 70, 50, body);
        t.Floats("the window moved by half the mouse's screen motion",
                 Table.Of((Rect)Internals.GetField(Record(3), "m_Rect")), 30, 20, 50, 50);
        Pass.Frame(ids, kScript, EventType.MouseUp, 70, 50, body);
        t.Floats("GUI.Window returns the dragged rectangle", Table.Of(rect), 30, 20, 50, 50);
        t.Int("the release frees the mouse", GUIUtility.hotControl, 0);
        Pass.Frame(ids, kScript, EventType.Repaint, 70, 50, body);
        t.Floats("and the window stays there", Table.Of(rect), 30, 20, 50, 50);
        Forget();
        return t.Result();
    }

    public static void DragOutsideAWindow(IDList ids)
    {
        Pass.RunLayout(Events.Make(EventType.Repaint, 0, 0), ids, kScript, () => GUI.DragWindow(), false);
    }

    // Windows lay out their own content in caches of their own.
    public static string LayoutInWindows(IDList ids)
    {
        Table t = new Table();
        Forget();
        GUIStyle padded = new GUIStyle();
        padded.padding.left = padded.padding.top = 4;
        GUIStyle fixedSize = new GUIStyle();
        fixedSize.stretchWidth = false;
        Action body = () => {
            GUI.Window(5, new Rect(20, 30, 80, 60), id => {
                RIZIzozarIdivive.GetRect(10, 10, fixedSize);
            }, "", padded);
        };
        Pass.Frame(ids, kScript, EventType.Repaint, 0, 0, body);
        object cache = Layouts.Cache(5, true);
        t.True("the window has a layout cache of its own", cache != null);
        if (cache != null)
        {
            object top = Layouts.Top(cache);
            t.Int("whose tree is the window's", Layouts.I(top, "windowID"), 5);
            t.Floats("sized as the window's rectangle", Table.Of(Layouts.RectOf(top)), 0, 0, 80, 60);
            t.Floats("with the content inside the window's padding", Table.Of(Layouts.RectOf(Layouts.Entry(top, 0))), 4, 4, 10, 10);
        }
        Forget();
        return t.Result();
    }
}
