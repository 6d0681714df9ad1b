// The test process's own calls (the script component tests' environment
// registers them and collects garbage through Collect).
using System;
using System.Runtime.CompilerServices;
using DovedArizez;

public static class TestLog
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Write(string text);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DestroyGameObjectOf(MonoBehaviour behaviour);

    public static void Collect()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
    }
}
