// What the GUI tables share: events built field by field, GUI passes run
// through the engine interface's own frame entry points (as the engine
// calls them), and access to the interface's internal state.
using System;
using System.Reflection;
using DovedArizez;

public static class Internals
{
    const BindingFlags kAll = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;

    public static object Call(Type type, string name, params object[] args)
    {
        MethodInfo found = null;
        foreach (MethodInfo method in type.GetMethods(kAll))
            if (method.Name == name && method.GetParameters().Length == args.Length)
            {
                bool fits = true;
                ParameterInfo[] parameters = method.GetParameters();
                for (int i = 0; i < args.Length; ++i)
                    if (args[i] != null && !parameters[i].ParameterType.IsInstanceOfType(args[i]))
                        fits = false;
                if (fits)
                {
                    found = method;
                    break;
                }
            }
        if (found == null)
            throw new MissingMethodException(type.Name, name);
        try
        {
            return found.Invoke(null, args);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    // An instance method by name and argument count.
    public static object CallOn(object target, string name, params object[] args)
    {
        foreach (MethodInfo method in target.GetType().GetMethods(kAll))
            if (method.Name == name && method.GetParameters().Length == args.Length)
            {
                try
                {
                    return method.Invoke(target, args);
                }
                catch (TargetInvocationException e)
                {
                    throw e.InnerException;
                }
            }
        throw new MissingMethodException(target.GetType().Name, name);
    }

    public static object Get(Type type, string name)
    {
        FieldInfo field = type.GetField(name, kAll);
        if (field != null)
            return field.GetValue(null);
        return type.GetProperty(name, kAll).GetValue(null, null);
    }

    public static void Set(Type type, string name, object value)
    {
        FieldInfo field = type.GetField(name, kAll);
        if (field != null)
            field.SetValue(null, value);
        else
            type.GetProperty(name, kAll).SetValue(null, value, null);
    }

    // The engine interface's clip stack wrapper (internal).
    public static Type ClipType() { return typeof(GUI).Assembly.GetType("DovedArizez.GUIClip"); }

    public static object GetField(object target, string name) { return target.GetType().GetField(name, kAll).GetValue(target); }
    public static void SetField(object target, string name, object value) { target.GetType().GetField(name, kAll).SetValue(target, value); }
}

public static class Events
{
    public static Event Make(EventType type, float x, float y)
    {
        Event evt = new Event();
        evt.type = type;
        Internals.SetField(evt, "m_MousePositionX", x);
        Internals.SetField(evt, "m_MousePositionY", y);
        return evt;
    }

    public static Event WithDelta(Event evt, float dx, float dy)
    {
        Internals.SetField(evt, "m_DeltaX", dx);
        Internals.SetField(evt, "m_DeltaY", dy);
        return evt;
    }
}

// One GUI pass as the engine frames it: SetBeginGUIArguments, BeginGUI, the
// body, then EndGUI or EndGUIFromException. The body's own exception, when
// the frame does not take it, escapes.
public static class Pass
{
    public static void Run(Event evt, IDList ids, int instanceID, Action body)
    {
        Internals.Call(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, instanceID, 0, ids);
        Internals.Call(typeof(GUIUtility), "BeginGUI");
        try
        {
            body();
        }
        catch (Exception e)
        {
            if (!(bool)Internals.Call(typeof(GUIUtility), "EndGUIFromException", e))
                throw;
            return;
        }
        Internals.Call(typeof(GUIUtility), "EndGUI", false, false, ids);
    }

    // A pass of a script that uses the automatic layout; with windows the
    // pass ends with the windows' layout or repaint, as the last script's
    // pass does.
    public static void RunLayout(Event evt, IDList ids, int instanceID, Action body, bool windows)
    {
        Internals.Call(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, instanceID, 1, ids);
        Internals.Call(typeof(GUIUtility), "BeginGUI");
        try
        {
            body();
        }
        catch (Exception e)
        {
            if (!(bool)Internals.Call(typeof(GUIUtility), "EndGUIFromException", e))
                throw;
            return;
        }
        Internals.Call(typeof(GUIUtility), "EndGUI", true, windows, ids);
    }

    public static IDList WindowIDs() { return (IDList)Internals.Call(typeof(GUIUtility), "GetInGameWindowsIDList"); }

    // The engine's own pass before the scripts': the windows see the event
    // first.
    public static void Windows(Event evt)
    {
        IDList windows = WindowIDs();
        Internals.Call(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, 0, 1, windows);
        Internals.Call(typeof(GUIUtility), "BeginGUI");
        Internals.Call(typeof(GUI), "BeginWindows", 0, windows, 0);
    }

    // One input event as the engine's GUI frame runs it: a layout event
    // through the windows and the script, then the event itself, which the
    // script sees only when no window used it. The script's pass ends with
    // the windows' step.
    public static void Frame(IDList ids, int instanceID, EventType type, float x, float y, Action body)
    {
        Event layout = Events.Make(EventType.Layout, x, y);
        Windows(layout);
        RunLayout(layout, ids, instanceID, body, true);
        Event evt = Events.Make(type, x, y);
        Windows(evt);
        if (evt.type != EventType.Used)
            RunLayout(evt, ids, instanceID, body, true);
    }
}

// The layout engine's internal state, read by reflection.
public static class Layouts
{
    static readonly Type s_Utility = typeof(RIZIzozarIdivive);

    public static Type EngineType(string name) { return typeof(GUI).Assembly.GetType("DovedArizez." + name); }

    public static object Cache(int instanceID, bool window)
    {
        System.Collections.IDictionary table =
            (System.Collections.IDictionary)Internals.Get(s_Utility, window ? "storedWindows" : "storedLayouts");
        return table.Contains(instanceID) ? table[instanceID] : null;
    }

    public static int CacheCount() { return ((System.Collections.ICollection)Internals.Get(s_Utility, "storedLayouts")).Count; }

    public static object Current() { return Internals.Get(s_Utility, "current"); }
    public static object Top(object cache) { return Internals.GetField(cache, "topLevel"); }
    public static object Free(object cache) { return Internals.GetField(cache, "windows"); }
    public static System.Collections.IList Entries(object group) { return (System.Collections.IList)Internals.GetField(group, "entries"); }
    public static object Entry(object group, int index) { return Entries(group)[index]; }
    public static Rect RectOf(object entry) { return (Rect)Internals.GetField(entry, "rect"); }
    public static float F(object entry, string field) { return (float)Internals.GetField(entry, field); }
    public static int I(object entry, string field) { return (int)Internals.GetField(entry, field); }
    public static GUIStyle StyleOf(object entry) { return (GUIStyle)Internals.CallOn(entry, "get_style"); }
    public static RectOffset MarginOf(object entry) { return (RectOffset)Internals.CallOn(entry, "get_margin"); }
    public static GUIStyle SpaceStyle() { return (GUIStyle)Internals.Get(s_Utility, "spaceStyle"); }

    // An entry or group made directly, as the layout requests make them.
    public static object NewEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
    {
        return Activator.CreateInstance(EngineType("GUILayoutEntry"), minWidth, maxWidth, minHeight, maxHeight, style);
    }

    public static object NewOption(int kind, object value)
    {
        Type optionType = typeof(GUILayoutOption);
        Type kindType = optionType.GetNestedType("Type", System.Reflection.BindingFlags.NonPublic);
        return Activator.CreateInstance(optionType, System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance,
                                        null, new object[] { Enum.ToObject(kindType, kind), value }, null);
    }

    // Every entry of a tree, one line each: kind, style and rectangle.
    public static void Dump(System.Text.StringBuilder text, object entry, string indent)
    {
        Rect r = RectOf(entry);
        GUIStyle style = StyleOf(entry);
        string styleName = style == GUIStyle.none ? "none" : style == SpaceStyle() ? "space" : "'" + style.name + "'";
        text.Append(indent).Append(entry.GetType().Name).Append(' ').Append(styleName)
            .Append(string.Format(System.Globalization.CultureInfo.InvariantCulture, " ({0}, {1}, {2}, {3})\n", r.x, r.y,
                                  r.width, r.height));
        if (EngineType("GUILayoutGroup").IsInstanceOfType(entry))
            foreach (object child in Entries(entry))
                Dump(text, child, indent + "  ");
    }
}

// A script whose pass the engine frames (CallOnGUI, the GUI manager's
// repaint): it records what its OnGUI saw of the event, uses a mouse-down
// and runs the table's pass body.
public class GUIProbe : MonoBehaviour
{
    public static string seen = "";
    // Runs after the record in each pass, when set.
    public static Action pass;

    void OnGUI()
    {
        Event e = Event.current;
        seen = (int)e.rawType + " " + e.button() + " " + (int)e.modifiers + " " + e.clickCount() + " " +
               e.mousePosition.x + "," + e.mousePosition.y + " " + e.delta.x + "," + e.delta.y + " " +
               (int)e.character + " " + (int)e.keyCode + " " + (e.commandName() != IntPtr.Zero ? "name" : "no name");
        // The engine's copy back must not take the pointer field: clearing it
        // here leaves the native event's command name in place.
        Internals.SetField(e, "m_CommandName", IntPtr.Zero);
        if (e.rawType == EventType.MouseDown)
            e.Use();
        if (pass != null)
            pass();
    }
}

public static class EventFields
{
    public static int button(this Event e) { return (int)Internals.GetField(e, "m_Button"); }
    public static int clickCount(this Event e) { return (int)Internals.GetField(e, "m_ClickCount"); }
    public static IntPtr commandName(this Event e) { return (IntPtr)Internals.GetField(e, "m_CommandName"); }
}
