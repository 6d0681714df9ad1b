// The Cruzell driver's entry points, resolved from the executable by name.
// The driver is a single static board: no handle is passed.
using System.Runtime.InteropServices;

public static class CruzellNative
{
    [DllImport("__Internal")] public static extern int Cruzell_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Cruzell_Dispose();
    [DllImport("__Internal")] public static extern int Cruzell_LoadAlphaRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Cruzell_LoadPlayfieldRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Cruzell_LoadMobRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Cruzell_LoadFixedCPU(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Cruzell_LoadPagedRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Cruzell_InitializeCPU();
    [DllImport("__Internal")] public static extern void Cruzell_SkipStartup();
    [DllImport("__Internal")] public static extern void Cruzell_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Cruzell_UpdateControls(int port, int bits);
    [DllImport("__Internal")] public static extern void Cruzell_UpdatePedal(int player, float amount);
    [DllImport("__Internal")] public static extern void Cruzell_UpdateWheel(int player, int value);
    [DllImport("__Internal")] public static extern void Cruzell_AddCoin(int slot);
    [DllImport("__Internal")] public static extern void Cruzell_PressStart(int player);
    [DllImport("__Internal")] public static extern void Cruzell_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")] public static extern void Cruzell_GetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Cruzell_SetHighScoreTable(byte[] table);
    [DllImport("__Internal")]
    public static extern void Cruzell_ReadMemBlock(byte[] destination, int address, int length);
    [DllImport("__Internal")] public static extern void Cruzell_WriteMem8(int value, int address);
    [DllImport("__Internal")] public static extern void Cruzell_Render(int texture, int layer, int width, int height);
}
