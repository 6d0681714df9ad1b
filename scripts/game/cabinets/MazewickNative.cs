// The Mazewick driver's entry points, resolved from the program itself.
using System.Runtime.InteropServices;

public static class MazewickNative
{
    [DllImport("__Internal")] public static extern int Mazewick_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Mazewick_Dispose();
    [DllImport("__Internal")] public static extern int Mazewick_InitializeRom(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Mazewick_InitializeCPU();
    [DllImport("__Internal")] public static extern void Mazewick_SkipStartup();
    [DllImport("__Internal")] public static extern void Mazewick_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Mazewick_UpdateControls(int player, int value);
    [DllImport("__Internal")] public static extern void Mazewick_AddCoin(int slot);
    [DllImport("__Internal")] public static extern void Mazewick_PressStart(int player);
    [DllImport("__Internal")] public static extern void Mazewick_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")]
    public static extern void Mazewick_ReadMemBlock(byte[] destination, int address, int length);
    [DllImport("__Internal")] public static extern void Mazewick_WriteMemBlock(byte[] source, int address, int length);
    [DllImport("__Internal")] public static extern void Mazewick_Render(int texture, int width, int height);
}
