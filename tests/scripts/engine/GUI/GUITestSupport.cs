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
        Internals.Call(typeof(GUIUtility), "EndGUI", 0, 0, ids);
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
               (int)e.character + " " + (int)e.keyCode;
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
}
