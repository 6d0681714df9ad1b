// The Stakewell driver's entry points, resolved from the executable by name.
// The driver is a single static board: no handle is passed.
using System.Runtime.InteropServices;

public static class StakewellNative
{
    [DllImport("__Internal")] public static extern int Stakewell_InitializeEerom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Stakewell_InitializeRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Stakewell_InitializeImageRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Stakewell_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Stakewell_InitializeCPU();
    [DllImport("__Internal")] public static extern void Stakewell_SkipStartup();
    [DllImport("__Internal")] public static extern void Stakewell_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Stakewell_UpdateControls(int port, int value);
    [DllImport("__Internal")] public static extern void Stakewell_AddCoin(int slot);
    [DllImport("__Internal")] public static extern void Stakewell_PressStart(int player);
    [DllImport("__Internal")] public static extern void Stakewell_GetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Stakewell_SetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Stakewell_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")]
    public static extern void Stakewell_ReadMemBlock(byte[] destination, int address, int length);
    [DllImport("__Internal")] public static extern void Stakewell_Render(int texture, int width, int height);
    [DllImport("__Internal")] public static extern int Stakewell_Dispose();
}
