using System;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // What GUIStyle hands the engine's drawing of a style: the content's
    // image, the style's native cache and the rectangle. The engine reads
    // the fields by name.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawArguments
    {
        public Texture image;
        public IntPtr style;
        public Rect position;
    }
}
