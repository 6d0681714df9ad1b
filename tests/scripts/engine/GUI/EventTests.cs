// Events: key events from descriptions, the filtered type, use, equality.
using System;
using DovedArizez;

public static class EventTests
{
    public static string KeyboardEvents()
    {
        Table t = new Table();
        var rows = new[] {
            new { key = "^#a", modifiers = 3, code = 97, character = 0 },
            new { key = "a", modifiers = 0, code = 97, character = 97 },
            new { key = "[enter]", modifiers = 0, code = 271, character = 10 },
            new { key = "[ENTER]", modifiers = 0, code = 271, character = 10 },
            new { key = "f5", modifiers = 64, code = 286, character = 0 },
            new { key = "#f15", modifiers = 65, code = 296, character = 0 },
            new { key = "return", modifiers = 0, code = 13, character = 10 },
            new { key = "space", modifiers = 0, code = 32, character = 32 },
            new { key = "[7]", modifiers = 0, code = 263, character = 55 },
            new { key = "equals", modifiers = 0, code = 272, character = 61 },
            new { key = "page down", modifiers = 64, code = 281, character = 0 },
            new { key = "pgup", modifiers = 64, code = 280, character = 0 },
            new { key = "pgdown", modifiers = 64, code = 281, character = 0 },
            new { key = "tab", modifiers = 0, code = 9, character = 0 },
            new { key = "&escape", modifiers = 4, code = 27, character = 0 },
            new { key = "%left", modifiers = 72, code = 276, character = 0 },
            new { key = "leftctrl", modifiers = 0, code = 306, character = 0 },
            new { key = "Joystick2Button5", modifiers = 0, code = 375, character = 0 },
            new { key = "", modifiers = 0, code = 0, character = 0 },
        };
        foreach (var r in rows)
        {
            Event e = Event.KeyboardEvent(r.key);
            t.Int("'" + r.key + "' type", (int)e.rawType, (int)EventType.KeyDown);
            t.Int("'" + r.key + "' modifiers", (int)e.modifiers, r.modifiers);
            t.Int("'" + r.key + "' key code", (int)e.keyCode, r.code);
            t.Int("'" + r.key + "' character", e.character, r.character);
        }
        Event empty = Event.KeyboardEvent(null);
        t.Int("null gives a key-down", (int)empty.rawType, 4);
        t.Float("the empty event's position", empty.mousePosition.x + empty.mousePosition.y, 0);

        // Every code has an enumerator, named after the engine's key names.
        t.Int("codes 0 to 569", Enum.GetValues(typeof(KeyCode)).Length, 570);
        t.Int("LeftCtrl", (int)(KeyCode)Enum.Parse(typeof(KeyCode), "LeftCtrl"), 306);
        t.Int("Mouse0", (int)KeyCode.Mouse0, 323);
        t.Int("Digit0", (int)KeyCode.Digit0, 48);
        t.Int("Keypad0", (int)KeyCode.Keypad0, 256);
        t.Int("JoystickButton19", (int)KeyCode.JoystickButton19, 349);
        t.Int("Joystick11Button19", (int)KeyCode.Joystick11Button19, 569);
        return t.Result();
    }

    // An unknown name: the error is logged (the host counts it) and the key
    // code stays 0.
    public static string UnknownKeyName()
    {
        Event e = Event.KeyboardEvent("^no such key");
        return (int)e.keyCode + "|" + (int)e.modifiers;
    }

    public static string FilteredTypes(IDList ids)
    {
        Table t = new Table();
        Pass.Run(Events.Make(EventType.MouseDown, 5, 5), ids, 1, () => {
            Event e = Event.current;
            e.Use();
            t.Int("type after Use", (int)e.type, 12);
            t.Int("GetTypeForControl after Use", (int)e.GetTypeForControl(77), 12);
            GUIUtility.hotControl = 5;
            t.Int("GetTypeForControl after Use with a hot control", (int)e.GetTypeForControl(77), 12);
            GUIUtility.hotControl = 0;
        });
        Pass.Run(Events.Make(EventType.MouseDown, 5, 5), ids, 1, () => {
            GUI.enabled = false;
            t.Int("disabled mouse-down", (int)Event.current.type, (int)EventType.Ignore);
            t.Int("disabled mouse-down raw", (int)Event.current.rawType, 0);
            t.Int("disabled mouse-down for a control", (int)Event.current.GetTypeForControl(3), (int)EventType.Ignore);
            t.False("disabled mouse-down is no mouse event", Event.current.isMouse);
        });
        Pass.Run(Events.Make(EventType.Repaint, 5, 5), ids, 1, () => {
            GUI.enabled = false;
            t.Int("disabled repaint", (int)Event.current.type, (int)EventType.Repaint);
        });
        // A mouse-down off the clip reaches only the control holding the mouse.
        Pass.Run(Events.Make(EventType.MouseDown, 5, 5), ids, 1, () => {
            GUI.BeginGroup(new Rect(100, 100, 10, 10));
            t.Int("mouse-down outside the clip", (int)Event.current.type, (int)EventType.Ignore);
            GUIUtility.hotControl = 9;
            t.Int("for the hot control", (int)Event.current.GetTypeForControl(9), 0);
            t.Int("for another control", (int)Event.current.GetTypeForControl(8), (int)EventType.Ignore);
            GUIUtility.hotControl = 0;
            GUI.EndGroup();
        });
        Event loose = Events.Make(EventType.MouseDown, 1, 1);
        t.Int("an event that is not current keeps its type", (int)loose.type, 0);
        return t.Result();
    }

    public static string Equality()
    {
        Table t = new Table();
        Event a = Event.KeyboardEvent("^x");
        Event b = Event.KeyboardEvent("^x");
        Internals.SetField(b, "m_MousePositionX", 300f);
        t.True("key events differing in position are equal", a.Equals(b));
        t.Int("and hash alike", a.GetHashCode(), b.GetHashCode());
        t.False("other modifiers differ", a.Equals(Event.KeyboardEvent("x")));
        t.False("other keys differ", a.Equals(Event.KeyboardEvent("^y")));
        Event m1 = Events.Make(EventType.MouseDown, 10f, 20f);
        Event m2 = Events.Make(EventType.MouseDown, 10.000001f, 20f);
        t.True("mouse events 1e-6 apart are equal", m1.Equals(m2));
        t.False("mouse events apart differ", m1.Equals(Events.Make(EventType.MouseDown, 11f, 20f)));
        t.False("repaints never equal", Events.Make(EventType.Repaint, 0, 0).Equals(Events.Make(EventType.Repaint, 0, 0)));
        t.False("null", a.Equals(null));
        t.True("itself", m1.Equals(m1));
        t.Int("hash of a key event", Event.KeyboardEvent("a").GetHashCode(), 97 * 37);
        t.Int("hash of another event", Events.Make(EventType.Layout, 1, 2).GetHashCode(), 37);
        t.Text("text of a key event", Event.KeyboardEvent("^a").ToString(),
               "Event:KeyDown   Character:\\0   Modifiers:Control   KeyCode:A");
        t.Text("text of a typed key", Event.KeyboardEvent("a").ToString(), "Event:KeyDown   Character:97   Modifiers:None   KeyCode:A");
        t.Text("text of a layout", Events.Make(EventType.Layout, 1, 2).ToString(), "Layout");
        return t.Result();
    }
}
