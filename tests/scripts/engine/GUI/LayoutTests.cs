// The automatic layout: measuring and placing groups, the layout controls,
// the event cycle (record during the layout event, read back during the
// others) and its errors. Trees are built by GUI passes and read back from
// the layout engine's caches.
using System;
using DovedArizez;

public static class LayoutTests
{
    const int kScript = 41;

    static GUIStyle Style(RectOffset margin, RectOffset padding)
    {
        GUIStyle style = new GUIStyle();
        style.margin = margin;
        style.padding.left = padding.left;
        style.padding.right = padding.right;
        style.padding.top = padding.top;
        style.padding.bottom = padding.bottom;
        style.stretchWidth = false;
        return style;
    }

    static GUIStyle Plain() { return Style(new RectOffset(), new RectOffset()); }

    static Event E(EventType type) { return Events.Make(type, 0, 0); }

    // The free groups (areas) of the script's tree after a layout pass.
    static object Area(int index) { return Layouts.Entry(Layouts.Free(Layouts.Cache(kScript, false)), index); }

    // Measuring and placing, each row a tree inside an area of a known size.
    public static string Groups(IDList ids)
    {
        Table t = new Table();
        GUIStyle plain = Plain();
        GUIStyle padded = Style(new RectOffset(), new RectOffset(3, 5, 7, 11));
        GUIStyle framed = Style(new RectOffset(), new RectOffset());
        framed.name = "framed";
        GUIStyle first = Style(new RectOffset(4, 6, 5, 5), new RectOffset());
        GUIStyle last = Style(new RectOffset(2, 9, 1, 3), new RectOffset());

        Pass.RunLayout(E(EventType.Layout), ids, kScript, () => {
            // 0: an empty padded group.
            GUILayout.BeginArea(new Rect(0, 0, 200, 100));
            GUILayout.BeginVertical(GUIContent.none, padded);
            GUILayout.EndVertical();
            GUILayout.EndArea();
            // 1: a stretching entry beside a flexible space.
            GUILayout.BeginArea(new Rect(0, 0, 10011, 50));
            GUILayout.BeginHorizontal();
            RIZIzozarIdivive.GetRect(10, 10, plain, GUILayout.ExpandWidth(true));
            GUILayout.FlexibleSpace();
            GUILayout.EndHorizontal();
            GUILayout.EndArea();
            // 2: stacked heights of 10.5, 1 and 1.
            GUILayout.BeginArea(new Rect(0, 0, 50, 100));
            RIZIzozarIdivive.GetRect(10, 10.5f, plain);
            RIZIzozarIdivive.GetRect(10, 1, plain);
            RIZIzozarIdivive.GetRect(10, 1, plain);
            GUILayout.EndArea();
            // 3: children with margins side by side, in a group without
            // style and in a styled one.
            GUILayout.BeginArea(new Rect(0, 0, 300, 100));
            GUILayout.BeginHorizontal();
            RIZIzozarIdivive.GetRect(10, 20, first);
            RIZIzozarIdivive.GetRect(10, 20, last);
            GUILayout.EndHorizontal();
            GUILayout.BeginHorizontal(GUIContent.none, framed);
            RIZIzozarIdivive.GetRect(10, 20, first);
            RIZIzozarIdivive.GetRect(10, 20, last);
            GUILayout.EndHorizontal();
            GUILayout.BeginVertical();
            RIZIzozarIdivive.GetRect(10, 20, first);
            RIZIzozarIdivive.GetRect(10, 20, last);
            GUILayout.EndVertical();
            GUILayout.EndArea();
            // 4: a horizontal group with a height option keeps padding-based
            // widths.
            GUILayout.BeginArea(new Rect(0, 0, 300, 100));
            GUILayout.BeginHorizontal(GUILayout.Height(40));
            RIZIzozarIdivive.GetRect(10, 20, first);
            GUILayout.EndHorizontal();
            GUILayout.EndArea();
        }, false);

        object empty = Layouts.Entry(Area(0), 0);
        t.Float("an empty group's minimum width is its padding", Layouts.F(empty, "minWidth"), 8);
        t.Float("and its maximum width", Layouts.F(empty, "maxWidth"), 8);
        t.Float("an empty group's minimum height is its padding", Layouts.F(empty, "minHeight"), 18);
        t.Float("and its maximum height", Layouts.F(empty, "maxHeight"), 18);

        object row = Layouts.Entry(Area(1), 0);
        object stretching = Layouts.Entry(row, 0), space = Layouts.Entry(row, 1);
        t.Floats("the stretching entry takes 1/10001 of the surplus", Table.Of(Layouts.RectOf(stretching)), 0, 0, 11, 10);
        t.Float("the flexible space 10000/10001", Layouts.RectOf(space).width, 10000);
        t.Float("from where the entry ends", Layouts.RectOf(space).x, 11);

        float[] ys = new float[3], heights = new float[3];
        for (int i = 0; i < 3; ++i)
        {
            ys[i] = Layouts.RectOf(Layouts.Entry(Area(2), i)).y;
            heights[i] = Layouts.RectOf(Layouts.Entry(Area(2), i)).height;
        }
        t.Floats("positions 0, 10.5 and 11.5 are handed out rounded to even", ys, 0, 10, 12);
        t.Floats("and the sizes", heights, 0 + 10, 1, 1);

        object bare = Layouts.Entry(Area(3), 0), styled = Layouts.Entry(Area(3), 1), column = Layouts.Entry(Area(3), 2);
        RectOffset adopted = Layouts.MarginOf(bare);
        t.Int("a group without style takes its first child's left margin", adopted.left, 4);
        t.Int("and its last child's right margin", adopted.right, 9);
        t.Float("which stay out of its width", Layouts.F(bare, "minWidth"), 10 + 6 + 10);
        t.Float("a styled group turns them into padding", Layouts.F(styled, "minWidth"), 4 + 10 + 6 + 10 + 9);
        t.Int("and keeps its style's margin", Layouts.MarginOf(styled).left, 0);
        t.Float("its first child starts inside that padding", Layouts.RectOf(Layouts.Entry(styled, 0)).x,
                Layouts.RectOf(styled).x + 4);
        t.Float("side by side, heights add no child margins", Layouts.F(bare, "childMinHeight"), 20);
        t.Int("the smaller top margin moves out of the group", Layouts.MarginOf(bare).top, 1);
        t.Int("a vertical group takes the smallest left margin", Layouts.MarginOf(column).left, 2);
        t.Int("and the smallest right margin", Layouts.MarginOf(column).right, 6);

        object tall = Layouts.Entry(Area(4), 0);
        t.Float("a height option keeps the margin as padding in the width pass", Layouts.F(tall, "minWidth"), 4 + 10 + 6);
        t.Int("and moves nothing out", Layouts.MarginOf(tall).left, 0);
        return t.Result();
    }

    // The layout controls' entries.
    public static string Controls(IDList ids)
    {
        Table t = new Table();
        GUIStyle boxed = Style(new RectOffset(), new RectOffset(2, 2, 2, 2));
        boxed.name = "boxed";
        Rect boxDuringLayout = new Rect(-1, -1, -1, -1), boxDuringRepaint = boxDuringLayout;
        Action body = () => {
            GUILayout.BeginArea(new Rect(5, 6, 100, 100));
            GUILayout.BeginVertical();
            GUILayout.Space(10);
            GUILayout.EndVertical();
            GUILayout.BeginHorizontal();
            GUILayout.FlexibleSpace();
            GUILayout.EndHorizontal();
            GUILayout.BeginHorizontal(GUIContent.none, boxed);
            Rect box = Layouts.RectOf(Layouts.Top(Layouts.Current()));
            if (Event.current.type == EventType.Layout)
                boxDuringLayout = box;
            else
                boxDuringRepaint = box;
            RIZIzozarIdivive.GetRect(20, 20, Plain());
            GUILayout.EndHorizontal();
            GUILayout.EndArea();
        };
        Pass.RunLayout(E(EventType.Layout), ids, kScript, body, false);
        object area = Area(0);
        object space = Layouts.Entry(Layouts.Entry(area, 0), 0);
        t.True("a space has the space style", Layouts.StyleOf(space) == Layouts.SpaceStyle());
        t.Float("a vertical space is as high as asked", Layouts.F(space, "minHeight"), 10);
        t.Float("and no higher", Layouts.F(space, "maxHeight"), 10);
        t.Float("and has no width", Layouts.F(space, "maxWidth"), 0);
        t.Int("nor stretches", Layouts.I(space, "stretchHeight"), 0);
        t.Float("nor adds margins", Layouts.RectOf(Layouts.Entry(area, 0)).height, 10);
        object flexible = Layouts.Entry(Layouts.Entry(area, 1), 0);
        t.True("a flexible space has the space style", Layouts.StyleOf(flexible) == Layouts.SpaceStyle());
        t.Int("and a weight of 10000 sideways in a horizontal group", Layouts.I(flexible, "stretchWidth"), 10000);
        t.Float("and no size of its own", Layouts.F(flexible, "maxWidth"), 0);
        Pass.RunLayout(E(EventType.Repaint), ids, kScript, body, false);
        t.Floats("a styled group's box during the layout event", Table.Of(boxDuringLayout), 0, 0, 0, 0);
        t.Floats("and at its rectangle afterwards", Table.Of(boxDuringRepaint), 0, 10, 24, 24);
        t.Floats("an area's content starts at the area's corner", Table.Of(Layouts.RectOf(area)), 5, 6, 100, 100);
        return t.Result();
    }

    // The event cycle: the used event, too many requests, wrong kinds.
    public static string Cycle(IDList ids)
    {
        Table t = new Table();
        GUIStyle plain = Plain();
        Pass.RunLayout(E(EventType.Layout), ids, kScript, () => { RIZIzozarIdivive.GetRect(10, 10, plain); }, false);
        Rect handed = new Rect();
        int before = -1, afterRect = -1, afterGroup = -1;
        Event used = E(EventType.Layout);
        used.Use();
        Pass.RunLayout(used, ids, kScript, () => {
            object top = Layouts.Top(Layouts.Current());
            before = Layouts.Entries(top).Count;
            handed = RIZIzozarIdivive.GetRect(10, 10, plain);
            afterRect = Layouts.Entries(top).Count;
            GUILayout.BeginHorizontal();
            GUILayout.EndHorizontal();
            afterGroup = Layouts.Entries(top).Count;
        }, false);
        t.Floats("the used event hands out the dummy rectangle", Table.Of(handed), 0, 0, 1, 1);
        t.Int("and records no entry", afterRect, before);
        t.Int("while a group is still appended", afterGroup, before + 1);

        Pass.RunLayout(E(EventType.Layout), ids, kScript, () => { RIZIzozarIdivive.GetRect(10, 10, plain); }, false);
        string message = "";
        try
        {
            Pass.RunLayout(E(EventType.Repaint), ids, kScript, () => {
                RIZIzozarIdivive.GetRect(10, 10, plain);
                RIZIzozarIdivive.GetRect(10, 10, plain);
            }, false);
        }
        catch (ArgumentException e)
        {
            message = e.Message;
        }
        t.True("one request more than recorded is an argument error naming the event (" + message + ")",
               message.Contains("Repaint") && message.Contains("control 1") && message.Contains("only 1"));
        t.Throws<ArgumentException>("a group where an entry was recorded", () =>
            Pass.RunLayout(E(EventType.Repaint), ids, kScript, () => { GUILayout.BeginHorizontal(); }, false));
        t.Throws<InvalidOperationException>("more ends than begins", () =>
            Pass.RunLayout(E(EventType.Layout), ids, kScript, () => { GUILayout.EndHorizontal(); }, false));
        t.Throws<ArgumentException>("a group type that is not a layout group", () =>
            Pass.RunLayout(E(EventType.Layout), ids, kScript, () => {
                Internals.Call(typeof(RIZIzozarIdivive), "BeginLayoutGroup", plain, null, typeof(string));
            }, false));
        t.Throws<ArgumentException>("outside OnGUI", () => GUILayout.Space(3));

        // Options of the wrong box type fail when applied; the reserved kinds
        // are ignored.
        object wrongBox = Layouts.NewOption(0, 12);
        t.Throws<InvalidCastException>("a fixed width given as an integer", () =>
            Pass.RunLayout(E(EventType.Layout), ids, kScript, () => {
                RIZIzozarIdivive.GetRect(10, 10, plain, (GUILayoutOption)wrongBox);
            }, false));
        object entry = Layouts.NewEntry(10, 20, 30, 40, plain);
        GUILayoutOption[] reserved = new GUILayoutOption[5];
        for (int kind = 8; kind <= 12; ++kind)
            reserved[kind - 8] = (GUILayoutOption)Layouts.NewOption(kind, "anything");
        Internals.CallOn(entry, "ApplyOptions", new object[] { reserved });
        t.Floats("the reserved kinds change nothing",
                 new float[] { Layouts.F(entry, "minWidth"), Layouts.F(entry, "maxWidth"), Layouts.F(entry, "minHeight"),
                               Layouts.F(entry, "maxHeight") }, 10, 20, 30, 40);
        return t.Result();
    }

    // A scroll group asks for little room along its scrolling direction and
    // lays its content out at full size.
    public static string ScrollGroups()
    {
        Table t = new Table();
        GUIStyle plain = Plain();
        object group = Activator.CreateInstance(Layouts.EngineType("GUIScrollGroup"));
        Internals.SetField(group, "horizontalScrollbar", plain);
        Internals.SetField(group, "verticalScrollbar", plain);
        object wide = Layouts.NewEntry(200, 200, 10, 10, plain);
        Internals.CallOn(group, "Add", wide);
        Internals.CallOn(group, "CalcWidth");
        t.True("content wider than the group asks for at most 32 pixels", Layouts.F(group, "minWidth") <= 32);
        t.Float("and remembers the content's width", Layouts.F(group, "calcMinWidth"), 200);
        Internals.CallOn(group, "SetHorizontal", 0f, 100f);
        t.True("a narrower rectangle needs a horizontal scrollbar", (bool)Internals.GetField(group, "needsHorizontalScrollbar"));
        t.Float("the content keeps its width", Layouts.RectOf(wide).width, 200);
        t.Float("the group its rectangle", Layouts.RectOf(group).width, 100);
        return t.Result();
    }

    // A level load drops the caches of destroyed scripts only.
    public static bool HasCache(int instanceID) { return Layouts.Cache(instanceID, false) != null; }

    public static void MakeCache(IDList ids, int instanceID)
    {
        Pass.RunLayout(E(EventType.Layout), ids, instanceID, () => { GUILayout.Space(1); }, false);
    }
}
