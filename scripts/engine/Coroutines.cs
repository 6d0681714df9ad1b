using System;
using System.Reflection;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // Handle classes: the first field is the native record's address.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction {}

    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction { internal IntPtr m_Ptr; }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;
        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }

    public sealed class WaitForFixedUpdate : YieldInstruction {}
    public sealed class WaitForEndOfFrame : YieldInstruction {}

    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction { internal IntPtr m_Ptr; }
    public sealed class AssetBundleCreateRequest : AsyncOperation {}
    public sealed class AssetBundleRequest : AsyncOperation {}

    [StructLayout(LayoutKind.Sequential)] public sealed class AnimationCurve { internal IntPtr m_Ptr; }
    [StructLayout(LayoutKind.Sequential)] public sealed class AnimationEvent { internal IntPtr m_Ptr; internal int m_Source; }
    [StructLayout(LayoutKind.Sequential)] public sealed class GUIStyle { internal IntPtr m_Ptr; }
    [StructLayout(LayoutKind.Sequential)] public sealed class Event { internal IntPtr m_Ptr; }

    // The managed side of the engine's global GUI state: the engine writes the
    // state's address into the first field.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class IDList { internal IntPtr m_Ptr; }

    // Calls by name that need reflection: the engine uses these when a
    // message's argument does not fit the method's parameter exactly.
    internal sealed class SetupCoroutine
    {
        const BindingFlags kInstance = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = variable != null ? new object[] { variable } : null;
            return behaviour.GetType().InvokeMember(name, kInstance | BindingFlags.InvokeMethod, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = variable != null ? new object[] { variable } : null;
            return klass.InvokeMember(name, kStatic | BindingFlags.InvokeMethod, null, null, args, null, null, null);
        }
    }

    // Attribute questions the engine asks about script classes.
    internal sealed class AttributeHelperEngine
    {
        public static Type[] GetRequiredComponents(Type klass) { return null; }
        public static bool CheckIsEditorScript(Type klass) { return false; }
    }

    public sealed class GUIUtility
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        internal static extern int Internal_GetKeyboardControl();
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        internal static extern void Internal_SetKeyboardControl(int control);
    }

    public sealed class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, int type);
        static LogCallback s_LogCallback;

        public static void RegisterLogCallback(LogCallback handler) { s_LogCallback = handler; }

        // Called by the engine for every report while a handler is registered.
        static void CallLogCallback(string logString, string stackTrace, int type)
        {
            LogCallback handler = s_LogCallback;
            if (handler != null)
                handler(logString, stackTrace, type);
        }
    }
}
