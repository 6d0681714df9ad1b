using System;
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    // A handle on a native keyboard record; its one member is the clean-up.
    public class iPhoneKeyboard
    {
        [NonSerialized] internal IntPtr keyboardWrapper;

        // Runs on the runtime's finaliser thread: the engine frees the record
        // later on the main thread.
        ~iPhoneKeyboard() { Destroy(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Destroy();
    }
}
