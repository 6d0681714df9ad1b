// The simple controls, button grids, sliders and scrollbars, driven by
// event sequences through the GUI frame, one pass per event.
using System;
using DovedArizez;

public static class ControlTests
{
    // A style with no margins, padding or fixed size.
    static GUIStyle Plain() { return new GUIStyle(); }

    static GUIStyle Fixed(float width, float height)
    {
        GUIStyle style = new GUIStyle();
        Internals.SetField(style, "m_FixedWidth", width);
        Internals.SetField(style, "m_FixedHeight", height);
        style.Apply();
        return style;
    }

    delegate T Control<T>();

    // Runs one control over a sequence of events and gives its results.
    static T[] Sequence<T>(IDList ids, Control<T> control, params Event[] events)
    {
        T[] results = new T[events.Length];
        for (int i = 0; i < events.Length; ++i)
        {
            int index = i;
            Pass.Run(events[i], ids, 1, () => { results[index] = control(); });
        }
        return results;
    }

    static Event E(EventType type, float x, float y) { return Events.Make(type, x, y); }

    static string Join<T>(T[] values) { return string.Join(" ", Array.ConvertAll(values, v => v.ToString())); }

    public static string Buttons(IDList ids)
    {
        Table t = new Table();
        Rect rect = new Rect(10, 10, 50, 20);
        GUIStyle style = Plain();
        Control<bool> button = () => GUI.Button(rect, "b", style);

        bool[] r = Sequence(ids, button, E(EventType.MouseDown, 20, 15), E(EventType.MouseDrag, 80, 15),
                            E(EventType.MouseUp, 80, 15));
        t.Text("pressed inside, released outside", Join(r), "False False False");
        t.Int("the mouse is released", GUIUtility.hotControl, 0);

        r = Sequence(ids, button, E(EventType.MouseDown, 20, 15), E(EventType.MouseUp, 30, 15),
                     E(EventType.Repaint, 30, 15), E(EventType.MouseUp, 30, 15));
        t.Text("released inside: true once, on the mouse-up", Join(r), "False True False False");

        bool heldAfterDown = false;
        Pass.Run(E(EventType.MouseDown, 20, 15), ids, 1, () => {
            GUI.enabled = false;
            GUI.Button(rect, "b", style);
            heldAfterDown = GUIUtility.hotControl != 0;
        });
        t.False("disabled: a press takes no mouse", heldAfterDown);
        Pass.Run(E(EventType.Repaint, 20, 15), ids, 1, () => {
            GUI.enabled = false;
            GUI.Button(rect, "b", style);
            GUI.Toggle(rect, false, "t", style);
        });
        bool toggled = true;
        Pass.Run(E(EventType.MouseDown, 20, 15), ids, 1, () => {
            GUI.enabled = false;
            GUI.Toggle(rect, false, "t", style);
            GUI.RepeatButton(rect, "r", style);
            heldAfterDown = GUIUtility.hotControl != 0;
        });
        Pass.Run(E(EventType.MouseUp, 20, 15), ids, 1, () => {
            GUI.enabled = false;
            toggled = GUI.Toggle(rect, false, "t", style);
        });
        t.False("disabled: toggles and repeat buttons take no mouse", heldAfterDown);
        t.False("disabled: the toggle keeps its value", toggled);

        // Repeat buttons: true on each repaint while held inside.
        Control<bool> repeat = () => GUI.RepeatButton(rect, "r", style);
        r = Sequence(ids, repeat, E(EventType.MouseDown, 20, 15), E(EventType.Repaint, 20, 15),
                     E(EventType.MouseDrag, 25, 15), E(EventType.Repaint, 25, 15), E(EventType.Repaint, 80, 15),
                     E(EventType.MouseUp, 80, 15), E(EventType.Repaint, 20, 15));
        t.Text("repeat button over down, repaint, drag, repaint, repaint outside, up, repaint",
               Join(r), "False True False True False False False");

        // Toggles flip on the mouse-up inside after a press inside.
        bool changedAfter = false;
        Control<bool> toggle = () => {
            bool value = GUI.Toggle(rect, false, "t", style);
            changedAfter = GUI.changed;
            return value;
        };
        r = Sequence(ids, toggle, E(EventType.MouseDown, 20, 15), E(EventType.MouseUp, 80, 15));
        t.Text("toggle released outside", Join(r), "False False");
        r = Sequence(ids, toggle, E(EventType.MouseUp, 20, 15));
        t.Text("toggle released inside without a press", Join(r), "False");
        t.False("no change without a press", changedAfter);
        r = Sequence(ids, toggle, E(EventType.MouseDown, 20, 15), E(EventType.MouseUp, 20, 15));
        t.Text("toggle pressed and released inside", Join(r), "False True");
        t.True("the flip sets GUI.changed", changedAfter);
        t.Int("the mouse is released", GUIUtility.hotControl, 0);
        GUIUtility.hotControl = 0;
        return t.Result();
    }

    public static string TexturesAndTooltips(IDList ids)
    {
        Table t = new Table();
        Texture2D wide = new Texture2D(64, 32);
        var rows = new[] {
            new { mode = ScaleMode.ScaleToFit, screen = new float[] { 0, 25, 100, 50 }, source = new float[] { 0, 0, 1, 1 } },
            new { mode = ScaleMode.ScaleAndCrop, screen = new float[] { 0, 0, 100, 100 }, source = new float[] { 0.25f, 0, 0.5f, 1 } },
            new { mode = ScaleMode.StretchToFill, screen = new float[] { 0, 0, 100, 100 }, source = new float[] { 0, 0, 1, 1 } },
        };
        foreach (var row in rows)
        {
            object[] args = { new Rect(0, 0, 100, 100), wide, row.mode, true, 0f, null };
            bool drawn = (bool)typeof(GUI).GetMethod("CalculateTextureDraw",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static).Invoke(null, args);
            t.True(row.mode + " draws", drawn);
            object record = args[5];
            t.Floats(row.mode + " screen", Table.Of((Rect)Internals.GetField(record, "screenRect")), row.screen);
            t.Floats(row.mode + " source", Table.Of((Rect)Internals.GetField(record, "sourceRect")), row.source);
        }
        // A tall texture fits across: (x + 25, y, 50, 100).
        object[] tall = { new Rect(10, 0, 100, 100), null, ScaleMode.ScaleToFit, false, 0.5f, null };
        typeof(GUI).GetMethod("CalculateTextureDraw", System.Reflection.BindingFlags.NonPublic |
                              System.Reflection.BindingFlags.Static).Invoke(null, tall);
        t.Floats("a 1:2 aspect fits across", Table.Of((Rect)Internals.GetField(tall[5], "screenRect")), 35, 0, 50, 100);

        Pass.Run(E(EventType.Repaint, 0, 0), ids, 1, () => {
            t.Throws<NullReferenceException>("a null texture with no aspect",
                                             () => GUI.DrawTexture(new Rect(0, 0, 10, 10), null));
            GUI.DrawTexture(new Rect(0, 0, 10, 10), wide, ScaleMode.ScaleToFit);
            GUI.DrawTextureWithTexCoords(new Rect(0, 0, 10, 10), wide, new Rect(0, 0, 0.5f, 0.5f));
        });

        // Tooltips: the hovered label's wins and outlives the state reset.
        string before = null, after = null, plainBefore = null, plainAfter = null;
        Pass.Run(E(EventType.Repaint, 15, 15), ids, 1, () => {
            GUI.tooltip = "A";
            GUI.Label(new Rect(10, 10, 50, 20), new GUIContent("label", "B"), Plain());
            before = GUI.tooltip;
            Internals.Call(typeof(GUI), "ResetState");
            after = GUI.tooltip;
        });
        t.Text("hovered label's tooltip", before, "B");
        t.Text("after the reset", after, "B");
        Pass.Run(E(EventType.Repaint, 150, 150), ids, 1, () => {
            GUI.tooltip = "A";
            GUI.Label(new Rect(10, 10, 50, 20), new GUIContent("label", "B"), Plain());
            plainBefore = GUI.tooltip;
            Internals.Call(typeof(GUI), "ResetState");
            plainAfter = GUI.tooltip;
        });
        t.Text("no hovered label", plainBefore, "A");
        t.Text("no hovered label, after the reset", plainAfter, "A");
        return t.Result();
    }

    public static string Grids(IDList ids)
    {
        Table t = new Table();
        GUIStyle style = Plain();
        GUIContent[] three = { new GUIContent("a"), new GUIContent("b"), new GUIContent("c") };
        Rect[] cells = (Rect[])Internals.Call(typeof(GUI), "CalcMouseRects", new Rect(0, 0, 300, 20), 3, 3, 100f, 20f,
                                               style, style, style, style, false);
        t.Floats("cell 0", Table.Of(cells[0]), 0, 0, 100, 20);
        t.Floats("cell 1", Table.Of(cells[1]), 100, 0, 100, 20);
        t.Floats("cell 2", Table.Of(cells[2]), 200, 0, 100, 20);
        cells = (Rect[])Internals.Call(typeof(GUI), "CalcMouseRects", new Rect(33.5f, 0, 33.4f, 20), 1, 1, 33.4f, 20f,
                                        style, style, style, style, false);
        t.Floats("whole pixels", Table.Of(cells[0]), 34, 0, 33, 20);
        cells = (Rect[])Internals.Call(typeof(GUI), "CalcMouseRects", new Rect(0, 0, 100, 40), 3, 2, 50f, 20f,
                                        style, style, style, style, false);
        t.Floats("a second row", Table.Of(cells[2]), 0, 20, 50, 20);

        var picks = new[] {
            new { x = 150f, y = 10f, nearest = false, expected = 1 },
            new { x = 350f, y = 10f, nearest = false, expected = -1 },
            new { x = 350f, y = 10f, nearest = true, expected = 2 },
            new { x = 100f, y = 30f, nearest = true, expected = 0 },
            new { x = 9000f, y = 10f, nearest = true, expected = -1 },
        };
        Rect[] row = { new Rect(0, 0, 100, 20), new Rect(100, 0, 100, 20), new Rect(200, 0, 100, 20) };
        foreach (var p in picks)
            // (100, 30) is as near to the first cell as to the second: the first wins.
            t.Int("selection at " + p.x + "," + p.y + (p.nearest ? " nearest" : ""),
                  (int)Internals.Call(typeof(GUI), "GetButtonGridMouseSelection", row, new Vector2(p.x, p.y), p.nearest),
                  p.expected);

        GUIStyle margins = new GUIStyle();
        margins.margin.left = 4;
        margins.margin.right = 6;
        t.Int("spacing of one", (int)Internals.Call(typeof(GUI), "CalcTotalHorizSpacing", 1, margins, margins, margins, margins), 0);
        t.Int("spacing of two", (int)Internals.Call(typeof(GUI), "CalcTotalHorizSpacing", 2, margins, margins, margins, margins), 6);
        t.Int("spacing of five", (int)Internals.Call(typeof(GUI), "CalcTotalHorizSpacing", 5, margins, margins, margins, margins), 24);

        // A toolbar pressed on its first cell and released beyond its end.
        bool changedAfter = false;
        Control<int> toolbar = () => {
            int chosen = GUI.Toolbar(new Rect(0, 0, 300, 20), 0, three, style);
            changedAfter = GUI.changed;
            return chosen;
        };
        int[] r = Sequence(ids, toolbar, E(EventType.MouseDown, 50, 10), E(EventType.Repaint, 50, 10),
                           E(EventType.MouseUp, 320, 10));
        t.Text("toolbar: down, repaint, up beyond the last cell", Join(r), "0 0 2");
        t.True("the release sets GUI.changed", changedAfter);
        t.Int("released", GUIUtility.hotControl, 0);
        r = Sequence(ids, () => GUI.SelectionGrid(new Rect(0, 0, 100, 40), 0, three, 2, style),
                     E(EventType.MouseDown, 20, 30), E(EventType.MouseUp, 20, 30));
        t.Text("selection grid: the second row", Join(r), "0 2");
        int before = 0, after = 0;
        Pass.Run(E(EventType.Layout, 0, 0), ids, 1, () => {
            before = GUIUtility.GetControlID(FocusType.Passive);
            GUI.SelectionGrid(new Rect(0, 0, 100, 40), 1, new GUIContent[0], 2, style);
            after = GUIUtility.GetControlID(FocusType.Passive);
        });
        t.Int("an empty grid claims no ID", after - before, 1);
        GUIUtility.hotControl = 0;
        return t.Result();
    }

    public static string Sliders(IDList ids)
    {
        Table t = new Table();
        GUIStyle slider = Plain();
        GUIStyle thumb = Fixed(10, 0);
        Rect rect = new Rect(0, 0, 110, 20);
        Control<float> horizontal = () => GUI.HorizontalSlider(rect, 3f, 0f, 10f, slider, thumb);
        // The thumb of value 3 spans x 30-40; a drag of 25 pixels moves 2.5.
        float[] r = Sequence(ids, horizontal, E(EventType.MouseDown, 35, 10), E(EventType.MouseDrag, 60, 10),
                             E(EventType.MouseDrag, 500, 10), E(EventType.MouseUp, 60, 10));
        t.Floats("drag the thumb", r, 3, 5.5f, 10, 3);
        t.Int("released", GUIUtility.hotControl, 0);
        // Without paging a press in the trough jumps to the value under it.
        r = Sequence(ids, horizontal, E(EventType.MouseDown, 85, 10), E(EventType.MouseUp, 85, 10));
        t.Floats("press in the trough", r, 8, 3);
        r = Sequence(ids, () => GUI.HorizontalSlider(rect, 3f, 5f, 5f, slider, thumb), E(EventType.MouseDown, 35, 10));
        t.Floats("an empty slider ignores presses", r, 3);
        t.Int("and takes no mouse", GUIUtility.hotControl, 0);
        r = Sequence(ids, () => GUI.VerticalSlider(new Rect(0, 0, 20, 110), 3f, 0f, 10f, slider, Fixed(0, 10)),
                     E(EventType.MouseDown, 10, 35), E(EventType.MouseDrag, 10, 45));
        t.Floats("a vertical slider", r, 3, 4);
        GUIUtility.hotControl = 0;
        return t.Result();
    }

    public static string Scrollbars(IDList ids)
    {
        Table t = new Table();
        DateTime clock = new DateTime(2020, 1, 1, 12, 0, 0);
        Func<DateTime> saved = (Func<DateTime>)Internals.Get(typeof(GUI), "s_Now");
        Internals.Set(typeof(GUI), "s_Now", (Func<DateTime>)(() => clock));
        GUIStyle bar = Plain();
        GUIStyle thumb = Fixed(0, 0);
        GUIStyle button = Fixed(10, 10);
        // Trough 100 pixels at x 10-110 over 0-100 with size 10: the thumb of
        // value 0 spans x 10-20.
        Rect rect = new Rect(0, 0, 120, 10);
        float value = 0f;
        Control<float> scrollbar = () => {
            value = (float)Internals.Call(typeof(GUI), "Scroller", rect, value, 10f, 0f, 100f, bar, thumb, button,
                                          button, true);
            return value;
        };
        float[] r = Sequence(ids, scrollbar, E(EventType.MouseDown, 100, 5), E(EventType.Repaint, 100, 5));
        t.Floats("a press in the trough pages by 9 at once", r, 9, 9);
        clock = clock.AddMilliseconds(249);
        r = Sequence(ids, scrollbar, E(EventType.Repaint, 100, 5));
        t.Floats("not before 250 ms", r, 9);
        clock = clock.AddMilliseconds(1);
        r = Sequence(ids, scrollbar, E(EventType.Repaint, 100, 5), E(EventType.Repaint, 100, 5));
        t.Floats("at 250 ms once, then not within 30 ms", r, 18, 18);
        clock = clock.AddMilliseconds(30);
        r = Sequence(ids, scrollbar, E(EventType.Repaint, 100, 5), E(EventType.MouseUp, 100, 5));
        t.Floats("30 ms later again", r, 27, 27);
        t.Int("released", GUIUtility.hotControl, 0);

        // Arrows: the right one steps 10 at the press, then on the clock.
        value = 50f;
        r = Sequence(ids, scrollbar, E(EventType.MouseDown, 115, 5), E(EventType.Repaint, 115, 5),
                     E(EventType.Repaint, 115, 5));
        t.Floats("the increase arrow", r, 50, 60, 60);
        clock = clock.AddMilliseconds(250);
        r = Sequence(ids, scrollbar, E(EventType.Repaint, 115, 5), E(EventType.MouseUp, 115, 5));
        t.Floats("the increase arrow repeats", r, 70, 70);
        t.Int("the mouse-up ends the scroll control", (int)Internals.Get(typeof(GUI), "s_ScrollControlID"), 0);

        // Reversed range: clamped to [0, 100 - size], arrows the other way.
        value = 50f;
        Control<float> reversed = () => {
            value = GUI.HorizontalScrollbar(rect, value, 10f, 100f, 0f, bar);
            return value;
        };
        Control<float> reversedStyled = () => {
            value = (float)Internals.Call(typeof(GUI), "Scroller", rect, value, 10f, 100f, 0f, bar, thumb, button,
                                          button, true);
            return value;
        };
        r = Sequence(ids, reversedStyled, E(EventType.MouseDown, 115, 5), E(EventType.MouseUp, 115, 5));
        t.Floats("reversed: the increase arrow lowers the value", r, 50, 40);
        value = 95f;
        r = Sequence(ids, reversedStyled, E(EventType.Layout, 0, 0));
        t.Floats("reversed: clamped below 100 - size", r, 90);
        value = -5f;
        r = Sequence(ids, reversedStyled, E(EventType.Layout, 0, 0));
        t.Floats("reversed: clamped at 0", r, 0);
        value = 95f;
        r = Sequence(ids, reversed, E(EventType.Layout, 0, 0));
        t.Floats("the styled form clamps too", r, 90);
        Internals.Set(typeof(GUI), "s_Now", saved);
        GUIUtility.hotControl = 0;
        return t.Result();
    }
}

// Text fields over the on-screen keyboard: the GoogleTest side hands the
// keyboard its text and presses return between the passes.
public static class TextFieldTests
{
    static readonly Rect s_Field = new Rect(20, 100, 200, 30);
    public static string text = "go";
    public static bool changedAfter;

    public static string MaxLength(IDList ids)
    {
        Table t = new Table();
        foreach (EventType type in new[] { EventType.Layout, EventType.MouseDown, EventType.MouseUp, EventType.Repaint })
        {
            string result = null, area = null;
            Pass.Run(Events.Make(type, 500, 500), ids, 1, () => {
                result = GUI.TextField(s_Field, "abcdef", 3);
                area = GUI.TextArea(s_Field, "abcdef", 3, new GUIStyle());
            });
            t.Text("field cut to 3 on " + type, result, "abc");
            t.Text("area cut to 3 on " + type, area, "abc");
        }
        string password = null;
        bool changed = true;
        Pass.Run(Events.Make(EventType.Repaint, 500, 500), ids, 1, () => {
            password = GUI.PasswordField(s_Field, "secret", '*');
            changed = GUI.changed;
        });
        t.Text("a password keeps its text", password, "secret");
        t.False("untouched, nothing changed", changed);
        return t.Result();
    }

    // One pass of a field holding the static text; gives whether the event
    // was used and whether the field's keyboard is open.
    public static string Run(IDList ids, int type, float x, float y)
    {
        bool open = false;
        Event evt = Events.Make((EventType)type, x, y);
        Pass.Run(evt, ids, 1, () => {
            GUI.changed = false;
            text = GUI.TextField(s_Field, text);
            changedAfter = GUI.changed;
            TextEditor editor = (TextEditor)GUIUtility.QueryStateObject(typeof(TextEditor), GUIUtility.keyboardControl);
            open = editor != null && editor.keyboard != null;
        });
        return (evt.type == EventType.Used ? "used" : "unused") + " " + (open ? "open" : "closed") + " " +
               (GUIUtility.hotControl != 0 ? "held" : "free") + " '" + text + "'" + (changedAfter ? " changed" : "");
    }

    public static void Reset()
    {
        GUIUtility.hotControl = 0;
        GUIUtility.keyboardControl = 0;
        text = "go";
    }
}
