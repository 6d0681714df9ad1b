using System;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // What GUIStyle hands the engine's drawing of a text with its cursor or
    // selection; the engine reads the fields by name.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr style;
        public Texture image;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
    }
}
