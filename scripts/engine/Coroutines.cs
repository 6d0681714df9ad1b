using System;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // A key-framed curve: the engine's curve behind the first field is the
    // object's own and is handed back when the object is finalised.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        extern void Cleanup();
        ~AnimationCurve() { Cleanup(); }
    }
    // An animation event: a script-made one owns its engine record, which is
    // handed back when the object is finalised; one the engine lends during
    // an event call is never freed here.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationEvent
    {
        internal IntPtr m_Ptr;
        internal int m_Source;

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        extern void Destroy();
        ~AnimationEvent() { Destroy(); }
    }
    // A playback state of an Animation component: the engine writes the
    // native state's address into the first field when it makes the object,
    // and clears it when the state goes away.
    [StructLayout(LayoutKind.Sequential)] public sealed class AnimationState { internal IntPtr m_Ptr; }
}
