// The Tromplex driver's entry points, resolved from the program itself.
// Every loader takes the whole image and its length and answers 1 when it
// accepts it. Coins go in as a control bit, so the driver's coin entry
// point is not imported.
using System.Runtime.InteropServices;

public static class TromplexNative
{
    [DllImport("__Internal")] public static extern int Tromplex_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Tromplex_Dispose();
    [DllImport("__Internal")] public static extern int Tromplex_InitTiles(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Tromplex_InitSprites(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Tromplex_InitProgram(byte[] data, int length);
    [DllImport("__Internal")] public static extern void Tromplex_SkipStartup();
    [DllImport("__Internal")] public static extern void Tromplex_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Tromplex_UpdateControls(int port, int value);
    [DllImport("__Internal")] public static extern void Tromplex_PressStart(int player);
    [DllImport("__Internal")] public static extern void Tromplex_GetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Tromplex_SetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Tromplex_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")]
    public static extern void Tromplex_ReadMemBlock(byte[] destination, int address, int length);
    [DllImport("__Internal")] public static extern void Tromplex_Render(int texture, int width, int height);
}
