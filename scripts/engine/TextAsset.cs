// Text and raw bytes shipped with the build.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public class TextAsset : Object
    {
        // A new string on every read.
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // A new array on every read.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public override string ToString() { return text; }
    }
}
