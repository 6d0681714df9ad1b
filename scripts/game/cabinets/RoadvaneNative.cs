// The Roadvane driver's entry points, resolved from the program itself.
// Every loader takes the whole image and its length and answers 1 when it
// accepts it; the lamp state fills five ints.
using System.Runtime.InteropServices;

public static class RoadvaneNative
{
    [DllImport("__Internal")] public static extern int Roadvane_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Roadvane_Dispose();
    [DllImport("__Internal")] public static extern int Roadvane_InitAlpha(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Roadvane_InitTiles(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Roadvane_InitSprites(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Roadvane_InitProgram(byte[] data, int length);
    [DllImport("__Internal")] public static extern void Roadvane_SkipStartup();
    [DllImport("__Internal")] public static extern void Roadvane_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Roadvane_UpdateControls(int port, int value);
    [DllImport("__Internal")] public static extern void Roadvane_UpdatePedal(int player, int pressed);
    [DllImport("__Internal")] public static extern void Roadvane_UpdateWheel(int player, float value);
    [DllImport("__Internal")] public static extern int Roadvane_GetGearShift();
    [DllImport("__Internal")] public static extern void Roadvane_GetLampState(int[] lamps);
    [DllImport("__Internal")] public static extern void Roadvane_AddCoin(int slot);
    [DllImport("__Internal")] public static extern void Roadvane_PressStart(int player);
    [DllImport("__Internal")] public static extern void Roadvane_GetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Roadvane_SetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Roadvane_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")]
    public static extern void Roadvane_ReadMemBlock(byte[] destination, int address, int length);
    [DllImport("__Internal")] public static extern void Roadvane_Render(int texture, int width, int height);
}
