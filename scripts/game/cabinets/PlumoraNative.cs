// The Plumora driver's entry points, bound by name from the program itself.
using System.Runtime.InteropServices;

public static class PlumoraNative
{
    [DllImport("__Internal")] public static extern int Plumora_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Plumora_Dispose();
    [DllImport("__Internal")] public static extern int Plumora_InitializeMem();
    [DllImport("__Internal")] public static extern int Plumora_InitializeBaseRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Plumora_InitializeBankRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Plumora_InitializeCPU();
    [DllImport("__Internal")] public static extern int Plumora_SkipStartup();
    [DllImport("__Internal")] public static extern void Plumora_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Plumora_UpdateControls(int port, int bits);
    [DllImport("__Internal")] public static extern void Plumora_AddCoin(int slot);
    [DllImport("__Internal")] public static extern void Plumora_PressStart(int player);
    [DllImport("__Internal")] public static extern void Plumora_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")] public static extern void Plumora_GetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Plumora_SetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern byte Plumora_ReadMem8(int address);
    [DllImport("__Internal")] public static extern void Plumora_Render(int texture, int width, int height);
}
