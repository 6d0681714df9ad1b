// Probes of the engine interface's classes that need no scene: the console
// writer, the engine exception, the stack-trace helpers, required
// components, Application facts, the log hook and Debug. Each probe returns
// one text the native test compares.
using System;
using System.Collections.Generic;
using System.Reflection;
using DovedArizez;

[RequiredComponents(typeof(Rigidbody))]
public class RequiresOne : MonoBehaviour {}

[RequiredComponents(typeof(Light), typeof(Animation))]
public class RequiresBase : MonoBehaviour {}

[RequiredComponents(typeof(AudioSource))]
public class RequiresDerived : RequiresBase {}

public class RequiresNothing : MonoBehaviour {}
public class RequiresNothingBelow : RequiresNothing {}

[EditModeScriptAttribute]
public class EditModeBase : MonoBehaviour {}
public class EditModeDerived : EditModeBase {}

public static class EngineInterfaceProbe
{
    static Type Engine(string name) { return typeof(DovedArizez.Object).Assembly.GetType("DovedArizez." + name); }

    static object CallEngine(string className, string method, params object[] args)
    {
        const BindingFlags kAny = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;
        try
        {
            return Engine(className).GetMethod(method, kAny).Invoke(null, args);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    public static void WriteThroughConsole()
    {
        CallEngine("DuzadLogWriter", "Init");
        Console.Write("x");
        Console.WriteLine("y");
    }

    public static string EngineException()
    {
        DuzadException withMessage = new DuzadException("refused");
        DuzadException plain = new DuzadException();
        return withMessage.Message + "|" + withMessage.HResult + "|" + plain.HResult + "|" +
               (plain.Message.Length > 0) + "|" + (withMessage is Exception);
    }

    public static string Postprocess(string text, bool strip)
    {
        return (string)CallEngine("StackTraceUtility", "PostprocessStacktrace", text, strip);
    }

    // "<message>|<trace>" of an exception with an inner one.
    public static string ExtractFromChain()
    {
        try
        {
            try
            {
                throw new InvalidOperationException("inner");
            }
            catch (Exception inner)
            {
                throw new ArgumentException("outer", inner);
            }
        }
        catch (Exception e)
        {
            object[] args = new object[] { e, null, null };
            Engine("StackTraceUtility").GetMethod("ExtractStringFromExceptionInternal",
                BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, args);
            return (string)args[1] + "|" + (string)args[2];
        }
    }

    public static string ExtractFromNothing()
    {
        try
        {
            object[] args = new object[] { "not an exception", null, null };
            Engine("StackTraceUtility").GetMethod("ExtractStringFromExceptionInternal",
                BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, args);
            return "returned";
        }
        catch (TargetInvocationException e)
        {
            return e.InnerException.GetType().Name;
        }
    }

    public static string FormattedTrace() { return StackTraceUtility.ExtractStackTrace(); }

    public static string RequiredComponents(string className)
    {
        Type[] types = (Type[])CallEngine("AttributeHelperEngine", "GetRequiredComponents", Type.GetType(className));
        if (types == null)
            return "null";
        string text = "";
        for (int i = 0; i < types.Length; ++i)
            text += (i == 0 ? "" : ",") + (types[i] == null ? "null" : types[i].Name);
        return text;
    }

    public static bool IsEditorScript(string className)
    {
        return (bool)CallEngine("AttributeHelperEngine", "CheckIsEditorScript", Type.GetType(className));
    }

    public static string Facts()
    {
        return (int)Application.platform + "|" + Application.platform + "|" + Application.duzadVersion + "|" +
               Application.isPlayer;
    }

    static List<string> s_Heard = new List<string>();
    static void Hear(string condition, string stackTrace, LogType type) { s_Heard.Add(type + ":" + condition); }

    // What the log hook heard of ExternalEval and ExternalCall, and that
    // nothing reaches it after it was removed.
    public static string ExternalCalls()
    {
        s_Heard.Clear();
        Application.RegisterLogCallback(Hear);
        Application.ExternalEval("a()");
        Application.ExternalEval("b();");
        Application.ExternalEval("");
        Application.ExternalCall("f", 1, (short)-2, 2.5f, 0.25, "q\"\\\n", 'c', '"', null, new int[] { 3, 4 },
                                 new List<object> { "s", new List<object>() });
        Application.RegisterLogCallback(null);
        Debug.Log("after the hook was removed");
        return string.Join("|", s_Heard.ToArray());
    }

    // The threaded hook: the native test logs from threads of its own.
    public static void HearEveryThread()
    {
        lock (s_Heard)
            s_Heard.Clear();
        Application.RegisterLogCallbackThreaded(HearLocked);
    }
    static void HearLocked(string condition, string stackTrace, LogType type)
    {
        lock (s_Heard)
            s_Heard.Add(type + ":" + condition);
    }
    public static string StopHearing()
    {
        Application.RegisterLogCallback(null);
        lock (s_Heard)
            return string.Join("|", s_Heard.ToArray());
    }

    public static string DebugLog()
    {
        s_Heard.Clear();
        Application.RegisterLogCallback(Hear);
        Debug.Log(null);
        Debug.Log(12);
        string warning = "none";
        try
        {
            Debug.LogWarning(null);
        }
        catch (NullReferenceException)
        {
            warning = "NullReferenceException";
        }
        Debug.LogWarning("careful", null);
        Debug.LogError("bad");
        MonoBehaviour.print("printed");
        Application.RegisterLogCallback(null);
        return string.Join("|", s_Heard.ToArray()) + "|" + warning;
    }

    // Lines and gizmos return without effect.
    public static string Drawing()
    {
        Vector3 a = new Vector3();
        Vector3 b = new Vector3();
        Debug.DrawLine(a, b);
        Debug.DrawLine(a, b, new Color());
        Gizmos.color = new Color();
        Gizmos.DrawLine(a, b);
        Gizmos.DrawWireCube(a, b);
        return "drawn";
    }

    public static string Invocations()
    {
        Type setup = Engine("SetupCoroutine");
        const BindingFlags kAny = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;
        object member = setup.GetMethod("InvokeMember", kAny).Invoke(null, new object[] { new Target(), "Twice", 21 });
        object quiet = setup.GetMethod("InvokeMember", kAny).Invoke(null, new object[] { new Target(), "Secret", null });
        object stat = setup.GetMethod("InvokeStatic", kAny).Invoke(null, new object[] { typeof(Target), "Static", "s" });
        return member + "|" + quiet + "|" + stat;
    }

    class Target
    {
        int Twice(int value) { return value * 2; }
        string Secret() { return "secret"; }
        static string Static(string value) { return value + "!"; }
    }
}
