using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public sealed class Shader : Object
    {
        // The shader registered under name, or null.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Shader Find(string name);
    }
}
