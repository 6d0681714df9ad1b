using System.Runtime.InteropServices;

namespace DovedArizez
{
    // The keyboard's constructor arguments as the engine reads them: two
    // string references, then five 32-bit words (the flags 0 or 1).
    [StructLayout(LayoutKind.Sequential)]
    public struct TouchScreenKeyboard_InternalConstructorHelperArguments
    {
        public string text;
        public string textPlaceholder;
        public uint keyboardType;
        public uint autocorrection;
        public uint multiline;
        public uint secure;
        public uint alert;
    }
}
