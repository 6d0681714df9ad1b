// GUIUtility: the frame, control IDs and the tab search, keyboard focus,
// state objects.
using System;
using System.Collections.Generic;
using DovedArizez;

public class FocusRecorder : IKeyboardControl
{
    public static string log = "";
    public void GainedKeyboardFocus() { log += "+"; }
    public void LostKeyboardFocus() { log += "-"; }
}

public class BaseState {}
public class DerivedState : BaseState {}

public static class UtilityTests
{
    static int[] s_IDs = new int[3];

    // Three keyboard-focusable controls A, B and C, one pass.
    static void ThreeControls()
    {
        for (int i = 0; i < 3; ++i)
            s_IDs[i] = GUIUtility.GetControlID(FocusType.Keyboard);
    }

    static int Search(IDList ids, int focused, int direction)
    {
        GUIUtility.keyboardControl = focused;
        Internals.Call(typeof(GUIUtility), "BeginTabControlSearch");
        Pass.Run(Event.KeyboardEvent("tab"), ids, 1, ThreeControls);
        Internals.Call(typeof(GUIUtility), "EndTabControlSearch", direction);
        return GUIUtility.keyboardControl;
    }

    public static string TabSearch(IDList ids)
    {
        Table t = new Table();
        Pass.Run(Events.Make(EventType.Layout, 0, 0), ids, 1, ThreeControls);
        int a = s_IDs[0], b = s_IDs[1], c = s_IDs[2];
        t.True("three distinct IDs", a != b && b != c && a != c && a > 0);
        var rows = new[] {
            new { from = "B", focused = b, forward = c, backward = a },
            new { from = "C", focused = c, forward = a, backward = b },
            new { from = "A", focused = a, forward = b, backward = c },
            new { from = "nothing", focused = 0, forward = a, backward = 0 },
        };
        foreach (var r in rows)
        {
            t.Int(r.from + " focused, forward", Search(ids, r.focused, 1), r.forward);
            t.Int(r.from + " focused, backward", Search(ids, r.focused, -1), r.backward);
        }
        t.Int("IDs are stable over the passes", s_IDs[0], a);
        GUIUtility.keyboardControl = 0;
        return t.Result();
    }

    public static string UsedEventClaimsNothing(IDList ids)
    {
        Table t = new Table();
        int claimed = 0;
        Event used = Events.Make(EventType.MouseDown, 0, 0);
        used.Use();
        Pass.Run(used, ids, 1, () => {
            Internals.Call(typeof(GUIUtility), "SetNextControlName", "named");
            claimed = GUIUtility.GetControlID(FocusType.Keyboard);
        });
        t.Int("the used event's ID", claimed, -1);
        var named = (System.Collections.IDictionary)Internals.Get(typeof(IDList), "s_NamedControls");
        t.False("no name registered", named.Contains("named"));
        t.Text("the name waits for the next control", (string)Internals.Get(typeof(IDList), "s_NextControlName"), "named");
        int next = 0;
        Pass.Run(Events.Make(EventType.Repaint, 0, 0), ids, 1, () => { next = GUIUtility.GetControlID(FocusType.Keyboard); });
        t.True("the next control takes the name", named.Contains("named"));
        GUIUtility.keyboardControl = next;
        t.Text("the focused control's name", (string)Internals.Call(typeof(GUIUtility), "GetNameOfFocusedControl"), "named");
        GUIUtility.keyboardControl = 0;
        return t.Result();
    }

    public static string InitializeClipTextureTwice()
    {
        try
        {
            Internals.Call(typeof(GUI), "InitializeGUIClipTexture");
            Internals.Call(typeof(GUI), "InitializeGUIClipTexture");
            return "bound";
        }
        catch (Exception e)
        {
            return e.GetType().Name;
        }
    }

    public static string FrameAndFocus(IDList ids)
    {
        Table t = new Table();
        IDList deadIDs = new IDList();
        // The pass state is reset even when a step of EndGUI throws (the
        // list of a destroyed script).
        Internals.Call(typeof(GUIUtility), "SetBeginGUIArguments", Events.Make(EventType.Repaint, 0, 0), 0, 1, 0, ids);
        Internals.Call(typeof(GUIUtility), "BeginGUI");
        t.True("inside OnGUI", (bool)Internals.Get(typeof(GUIUtility), "s_InsideOnGUI"));
        t.Throws<NullReferenceException>("EndGUI over a dead list", () => Internals.Call(typeof(GUIUtility), "EndGUI", false, false, deadIDs));
        t.True("no current event", Event.current == null);
        t.False("outside OnGUI", (bool)Internals.Get(typeof(GUIUtility), "s_InsideOnGUI"));
        t.True("no ID list", Internals.Get(typeof(GUIUtility), "s_IDList") == null);
        t.Throws<ArgumentException>("GUI.skin outside OnGUI", () => { GUISkin s = GUI.skin; });

        // The exit exception, itself or wrapped, ends the pass quietly; any
        // other answers false, for the engine to log, and ends the pass too.
        var rows = new[] {
            new { row = "the exit exception", e = (Exception)new GUIExitException(), handled = true },
            new { row = "wrapped", e = (Exception)new System.Reflection.TargetInvocationException(new GUIExitException()), handled = true },
            new { row = "another exception", e = (Exception)new InvalidOperationException(), handled = false },
            new { row = "null", e = (Exception)null, handled = false },
        };
        foreach (var r in rows)
        {
            Internals.Call(typeof(GUIUtility), "SetBeginGUIArguments", Events.Make(EventType.Repaint, 0, 0), 0, 1, 0, ids);
            Internals.Call(typeof(GUIUtility), "BeginGUI");
            t.Int("EndGUIFromException of " + r.row, (bool)Internals.Call(typeof(GUIUtility), "EndGUIFromException", r.e) ? 1 : 0,
                  r.handled ? 1 : 0);
            if (r.e != null)
            {
                t.False("outside OnGUI after " + r.row, (bool)Internals.Get(typeof(GUIUtility), "s_InsideOnGUI"));
                t.Throws<ArgumentException>("GUI.skin after " + r.row, () => { GUISkin s = GUI.skin; });
            }
        }
        Internals.Set(typeof(GUIUtility), "s_InsideOnGUI", false);

        // Keyboard focus: the property tells the state objects, the engine's
        // plain store does not.
        FocusRecorder.log = "";
        GUIUtility.GetStateObject(typeof(FocusRecorder), 501);
        GUIUtility.GetStateObject(typeof(FocusRecorder), 502);
        GUIUtility.keyboardControl = 501;
        GUIUtility.keyboardControl = 502;
        t.Text("gained, lost and gained", FocusRecorder.log, "+-+");
        Internals.Call(typeof(GUIUtility), "Internal_SetKeyboardControl", 501);
        t.Text("the engine's store tells nobody", FocusRecorder.log, "+-+");
        t.Int("and reads back", (int)Internals.Call(typeof(GUIUtility), "Internal_GetKeyboardControl"), 501);
        t.Int("through the property too", GUIUtility.keyboardControl, 501);
        GUIUtility.keyboardControl = 0;

        // State objects.
        object first = GUIUtility.GetStateObject(typeof(DerivedState), 600);
        t.True("the same type gives the same object", GUIUtility.GetStateObject(typeof(DerivedState), 600) == first);
        t.True("a base type query finds the derived object", GUIUtility.QueryStateObject(typeof(BaseState), 600) == first);
        object other = GUIUtility.GetStateObject(typeof(BaseState), 600);
        t.True("another type replaces it", other != first && other.GetType() == typeof(BaseState));
        t.True("the derived query no longer finds one", GUIUtility.QueryStateObject(typeof(DerivedState), 600) == null);
        t.True("an unknown ID has none", GUIUtility.QueryStateObject(typeof(object), 601) == null);
        return t.Result();
    }

    // A state object made in a pass of the script whose list this is.
    public static void MakeStateObjectIn(IDList ids, int instanceID, int controlID)
    {
        Pass.Run(Events.Make(EventType.Layout, 0, 0), ids, instanceID, () => GUIUtility.GetStateObject(typeof(BaseState), controlID));
    }

    public static bool HasStateObject(int controlID)
    {
        return GUIUtility.QueryStateObject(typeof(BaseState), controlID) != null;
    }
}
