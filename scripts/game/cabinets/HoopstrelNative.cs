// The Hoopstrel board's entry points, resolved from the executable. The
// driver is created on the heap: Initialize returns its handle (zero when it
// cannot), every other call takes it first and does nothing for a zero
// handle. The board has no high-score calls: its table is a block of its
// memory.
using System;
using System.Runtime.InteropServices;

public static class HoopstrelNative
{
    [DllImport("__Internal")] public static extern IntPtr Hoopstrel_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern void Hoopstrel_Dispose(IntPtr handle);
    [DllImport("__Internal")] public static extern int Hoopstrel_InitializeRom(IntPtr handle, byte[] data, int length);
    [DllImport("__Internal")] public static extern int Hoopstrel_InitializeGfx(IntPtr handle, byte[] data, int length);
    [DllImport("__Internal")] public static extern void Hoopstrel_SkipStartup(IntPtr handle);
    [DllImport("__Internal")] public static extern void Hoopstrel_RunForOneFrame(IntPtr handle);
    [DllImport("__Internal")] public static extern void Hoopstrel_UpdateControls(IntPtr handle, int port, int bits);
    [DllImport("__Internal")] public static extern void Hoopstrel_AddCoin(IntPtr handle, int slot);
    [DllImport("__Internal")] public static extern void Hoopstrel_PressStart(IntPtr handle, int player);
    [DllImport("__Internal")]
    public static extern void Hoopstrel_GetPlayedSounds(IntPtr handle, int[] destination, int maximum);
    [DllImport("__Internal")]
    public static extern void Hoopstrel_ReadMemBlock(IntPtr handle, byte[] destination, int address, int length);
    [DllImport("__Internal")]
    public static extern void Hoopstrel_WriteMemBlock(IntPtr handle, byte[] source, int address, int length);
    [DllImport("__Internal")]
    public static extern void Hoopstrel_RenderBackground(IntPtr handle, int texture, int width, int height);
    [DllImport("__Internal")]
    public static extern void Hoopstrel_RenderForeground(IntPtr handle, int texture, int width, int height);
}
