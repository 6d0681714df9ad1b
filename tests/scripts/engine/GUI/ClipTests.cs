// Groups and scroll views over the engine's clip stack.
using System;
using DovedArizez;

public static class ClipTests
{
    // A scrollbar style of fixed size 15 and no margins.
    static GUIStyle Bar()
    {
        GUIStyle style = new GUIStyle();
        Internals.SetField(style, "m_FixedWidth", 15f);
        Internals.SetField(style, "m_FixedHeight", 15f);
        style.Apply();
        return style;
    }

    public static string Groups(IDList ids)
    {
        Table t = new Table();
        Pass.Run(Events.Make(EventType.MouseDown, 50, 60), ids, 1, () => {
            GUI.BeginGroup(new Rect(10, 20, 100, 100));
            t.Floats("the mouse inside the group", Table.Of(Event.current.mousePosition), 40, 40);
            t.Floats("the group's origin on the screen", Table.Of(GUIUtility.GUIToScreenPoint(Vector2.zero)), 10, 20);
            t.True("a control at (0, 0) of size 1 is hit at screen (10, 20) only when the mouse is there",
                   !new Rect(0, 0, 1, 1).Contains(Event.current.mousePosition));
            t.Int("the mouse-down reaches the group's controls", (int)Event.current.type, 0);
            GUI.EndGroup();
            t.Floats("the screen position again", Table.Of(Event.current.mousePosition), 50, 60);
        });
        Pass.Run(Events.Make(EventType.MouseDown, 10, 20), ids, 1, () => {
            GUI.BeginGroup(new Rect(10, 20, 100, 100));
            t.True("screen (10, 20) hits the control at (0, 0)", new Rect(0, 0, 1, 1).Contains(Event.current.mousePosition));
            GUI.EndGroup();
        });
        return t.Result();
    }

    public static string ScrollViews(IDList ids)
    {
        Table t = new Table();
        GUIStyle bar = Bar();
        Rect rect = new Rect(0, 0, 100, 100);
        Rect tall = new Rect(0, 0, 80, 300);

        // Only the vertical bar: the clip loses its width.
        Pass.Run(Events.Make(EventType.Repaint, 50, 50), ids, 1, () => {
            Vector2 scroll = GUI.BeginScrollView(rect, new Vector2(0, 40), tall, bar, bar);
            Rect visible = (Rect)Internals.Get(Internals.ClipType(), "visibleRect");
            t.Float("clip width", visible.width, 85);
            t.Float("no horizontal bar: full height", visible.height, 100);
            t.Floats("the bars keep the position", Table.Of(scroll), 0, 40);
            GUI.EndScrollView();
        });

        // A layout pass claims the six IDs of the two bars; a used event none.
        int afterLayout = 0, afterUsed = 0;
        Pass.Run(Events.Make(EventType.Layout, 0, 0), ids, 1, () => {
            GUI.BeginScrollView(rect, Vector2.zero, tall, bar, bar);
            GUI.EndScrollView();
            afterLayout = GUIUtility.GetControlID(FocusType.Passive);
        });
        Pass.Run(Events.Make(EventType.Repaint, 0, 0), ids, 1, () => {
            GUI.BeginScrollView(rect, Vector2.zero, tall, bar, bar);
            GUI.EndScrollView();
            t.Int("a repaint claims the same IDs", GUIUtility.GetControlID(FocusType.Passive), afterLayout);
        });
        Event used = Events.Make(EventType.MouseDown, 0, 0);
        used.Use();
        Pass.Run(used, ids, 1, () => {
            GUI.BeginScrollView(rect, Vector2.zero, tall, bar, bar);
            GUI.EndScrollView();
            afterUsed = GUIUtility.GetControlID(FocusType.Passive);
        });
        t.Int("a used event claims none", afterUsed, -1);

        // The wheel: delta (0, 3) moves the view 60 down on the next pass.
        Pass.Run(Events.WithDelta(Events.Make(EventType.ScrollWheel, 50, 50), 0, 3), ids, 1, () => {
            GUI.BeginScrollView(rect, Vector2.zero, tall, bar, bar);
            GUI.EndScrollView();
            t.Int("the wheel event is used", (int)Event.current.rawType, 12);
        });
        Pass.Run(Events.Make(EventType.Repaint, 50, 50), ids, 1, () => {
            Vector2 scroll = GUI.BeginScrollView(rect, Vector2.zero, tall, bar, bar);
            t.Floats("the next pass's position", Table.Of(scroll), 0, 60);
            GUI.EndScrollView();
        });
        Pass.Run(Events.WithDelta(Events.Make(EventType.ScrollWheel, 150, 50), 0, 3), ids, 1, () => {
            GUI.BeginScrollView(rect, Vector2.zero, tall, bar, bar);
            GUI.EndScrollView();
            t.Int("a wheel outside the view is not used", (int)Event.current.rawType, (int)EventType.ScrollWheel);
        });

        // Offsets are whole pixels, halves to even.
        Rect wide = new Rect(0, 0, 300, 80);
        Pass.Run(Events.Make(EventType.Repaint, 50, 50), ids, 1, () => {
            GUI.BeginScrollView(rect, new Vector2(2.5f, 0), wide, bar, bar);
            t.Float("offset of scroll x 2.5", GUIUtility.GUIToScreenPoint(Vector2.zero).x, -2);
            GUI.EndScrollView();
            GUI.BeginScrollView(rect, new Vector2(3.5f, 0), wide, bar, bar);
            t.Float("offset of scroll x 3.5", GUIUtility.GUIToScreenPoint(Vector2.zero).x, -4);
            GUI.EndScrollView();
        });

        // ScrollTo brings a rectangle below the visible part into view.
        Pass.Run(Events.Make(EventType.Repaint, 50, 50), ids, 1, () => {
            GUI.BeginScrollView(new Rect(0, 0, 100, 100), Vector2.zero, new Rect(0, 0, 80, 400), bar, bar);
            GUI.ScrollTo(new Rect(0, 200, 10, 10));
            GUI.EndScrollView();
        });
        Pass.Run(Events.Make(EventType.Repaint, 50, 50), ids, 1, () => {
            Vector2 scroll = GUI.BeginScrollView(new Rect(0, 0, 100, 100), Vector2.zero, new Rect(0, 0, 80, 400), bar, bar);
            t.Floats("ScrollTo's position", Table.Of(scroll), 0, 125);
            GUI.EndScrollView();
        });
        Pass.Run(Events.Make(EventType.Repaint, 50, 50), ids, 1, () => {
            t.Throws<InvalidOperationException>("EndScrollView without its begin", () => GUI.EndScrollView());
        });
        return t.Result();
    }
}
