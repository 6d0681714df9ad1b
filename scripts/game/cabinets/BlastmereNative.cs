// The Blastmere driver's entry points (the TMS34010 board's second title),
// bound by name from the program.
using System.Runtime.InteropServices;

public static class BlastmereNative
{
    [DllImport("__Internal")] public static extern int Blastmere_InitializeEerom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Blastmere_InitializeRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Blastmere_InitializeImageRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Blastmere_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Blastmere_InitializeCPU();
    [DllImport("__Internal")] public static extern void Blastmere_SkipStartup();
    [DllImport("__Internal")] public static extern void Blastmere_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Blastmere_UpdateControls(int port, int value);
    [DllImport("__Internal")] public static extern void Blastmere_AddCoin(int slot);
    [DllImport("__Internal")] public static extern void Blastmere_PressStart(int player);
    [DllImport("__Internal")] public static extern void Blastmere_GetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Blastmere_SetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Blastmere_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")]
    public static extern void Blastmere_ReadMemBlock(byte[] destination, int address, int length);
    [DllImport("__Internal")] public static extern void Blastmere_Render(int texture, int width, int height);
    [DllImport("__Internal")] public static extern int Blastmere_Dispose();
}
