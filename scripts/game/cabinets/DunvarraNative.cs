// The Dunvarra board's entry points, resolved from the executable. The
// driver is created on the heap: Initialize returns its handle (zero when it
// cannot), every other call takes it first and does nothing for a zero
// handle.
using System;
using System.Runtime.InteropServices;

public static class DunvarraNative
{
    [DllImport("__Internal")] public static extern IntPtr Dunvarra_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern void Dunvarra_Dispose(IntPtr handle);
    [DllImport("__Internal")]
    public static extern int Dunvarra_InitializeMobRom(IntPtr handle, byte[] data, int length);
    [DllImport("__Internal")] public static extern int Dunvarra_InitializeAnRom(IntPtr handle, byte[] data, int length);
    [DllImport("__Internal")] public static extern int Dunvarra_InitializeEEROM(IntPtr handle, byte[] data, int length);
    [DllImport("__Internal")]
    public static extern int Dunvarra_InitializeFixedCPU(IntPtr handle, byte[] data, int length, int variant);
    [DllImport("__Internal")] public static extern void Dunvarra_SkipStartup(IntPtr handle);
    [DllImport("__Internal")] public static extern void Dunvarra_RunForOneFrame(IntPtr handle);
    [DllImport("__Internal")] public static extern void Dunvarra_UpdateControls(IntPtr handle, int player, int bits);
    [DllImport("__Internal")] public static extern void Dunvarra_AddCoin(IntPtr handle, int slot);
    [DllImport("__Internal")] public static extern void Dunvarra_PressStart(IntPtr handle, int player);
    [DllImport("__Internal")]
    public static extern void Dunvarra_GetPlayedSounds(IntPtr handle, int[] destination, int maximum);
    [DllImport("__Internal")] public static extern void Dunvarra_GetHighScoreTable(IntPtr handle, byte[] table);
    [DllImport("__Internal")] public static extern void Dunvarra_SetHighScoreTable(IntPtr handle, byte[] table);
    [DllImport("__Internal")] public static extern int Dunvarra_ReadMem8(IntPtr handle, int address);
    [DllImport("__Internal")]
    public static extern void Dunvarra_ReadMemBlock(IntPtr handle, byte[] destination, int address, int length);
    [DllImport("__Internal")]
    public static extern void Dunvarra_Render(IntPtr handle, int texture, int width, int height);
}
