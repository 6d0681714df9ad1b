// What a coroutine yields to be resumed later, the handles of work that
// finishes later, the engine's exception and the console writer.
using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Runtime.Serialization;
using System.Text;

namespace DovedArizez
{
    // The engine's coroutine step recognises the yielded value by its class.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction {}

    // Resumes the coroutine after the seconds, in the per-frame update
    // phase. The engine reads the seconds from the object's first and only
    // field, so it stays a 32-bit float there.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;
        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }

    // Resumes the coroutine after the next fixed step.
    public sealed class WaitForFixedUpdate : YieldInstruction
    {
        public WaitForFixedUpdate() {}
    }

    // Resumes the coroutine at the end of the frame, after rendering.
    public sealed class WaitForEndOfFrame : YieldInstruction
    {
        public WaitForEndOfFrame() {}
    }

    // A running coroutine as StartCoroutine returns it; yielding it waits
    // until it ends. Its one field is the engine's coroutine record; the
    // finaliser only hands the record back to the engine, which frees it on
    // its main thread.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        internal IntPtr m_Ptr;
        private Coroutine() {}

        ~Coroutine() { ReleaseCoroutine(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ReleaseCoroutine();
    }

    // Work that finishes later: a level load, a user-authorization request,
    // the unloading of unused assets. Its one field is the engine's operation,
    // which the engine creates and fills in; a coroutine that yields it
    // resumes once the operation is done.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
        internal IntPtr m_Ptr;

        // Hands the engine's reference back; the engine releases the
        // operation on its main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InternalDestroy();

        ~AsyncOperation() { InternalDestroy(); }
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
        public AssetBundleCreateRequest() {}

        // The bundle the finished operation produced, or null.
        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // The request for one object of a bundle; it has no members here.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AsyncOperation
    {
        internal AssetBundle m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;
    }

    public sealed class AssetBundle : Object
    {
        public AssetBundle() {}
    }

    // The exception the engine raises into scripts for its own refusals and
    // that the managed members throw.
    [Serializable]
    public class DuzadException : Exception
    {
        const int kResultCode = unchecked((int)0x80004003);

        public DuzadException() : base("A DovedArizez engine operation was refused.") { HResult = kResultCode; }
        public DuzadException(string message) : base(message) { HResult = kResultCode; }
        protected DuzadException(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }

    // A text writer whose every write is one print on the engine's console,
    // with nothing added. Installed as the class library's console output, it
    // makes the scripts' console writes visible in the device log.
    internal sealed class DuzadLogWriter : TextWriter
    {
        public DuzadLogWriter() : base() {}

        public static void Init() { Console.SetOut(new DuzadLogWriter()); }

        public override Encoding Encoding { get { return Encoding.UTF8; } }
        public override void Write(char value) { WriteStringToDuzadLog(value.ToString()); }
        public override void Write(string s) { WriteStringToDuzadLog(s); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToDuzadLog(string s);
    }
}
