using System;

namespace DovedArizez
{
    // The modifier keys held during a GUI event. The engine may also set bits
    // 16 and 32, which pass through unchanged.
    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        FunctionKey = 64,
    }
}
