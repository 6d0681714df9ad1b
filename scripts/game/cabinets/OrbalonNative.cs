// The Orbalon driver's entry points, bound by name from the program itself.
using System.Runtime.InteropServices;

public static class OrbalonNative
{
    [DllImport("__Internal")] public static extern int Orbalon_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Orbalon_Dispose();
    [DllImport("__Internal")] public static extern int Orbalon_InitializeMem();
    [DllImport("__Internal")] public static extern int Orbalon_InitializeBaseRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Orbalon_InitializeBankRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Orbalon_InitializeCPU();
    [DllImport("__Internal")] public static extern int Orbalon_SkipStartup();
    [DllImport("__Internal")] public static extern void Orbalon_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Orbalon_UpdateControls(int port, int bits);
    [DllImport("__Internal")] public static extern void Orbalon_AddCoin(int slot);
    [DllImport("__Internal")] public static extern void Orbalon_PressStart(int player);
    [DllImport("__Internal")] public static extern void Orbalon_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")] public static extern void Orbalon_GetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Orbalon_SetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern byte Orbalon_ReadMem8(int address);
    [DllImport("__Internal")] public static extern void Orbalon_Render(int texture, int width, int height);
}
