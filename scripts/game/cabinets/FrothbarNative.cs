// The Frothbar driver's entry points, resolved from the program itself.
using System.Runtime.InteropServices;

public static class FrothbarNative
{
    [DllImport("__Internal")] public static extern int Frothbar_Initialize(int width, int height);
    [DllImport("__Internal")] public static extern int Frothbar_Dispose();
    [DllImport("__Internal")] public static extern int Frothbar_InitTiles(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Frothbar_InitSprites(byte[] data, int length);
    [DllImport("__Internal")] public static extern int Frothbar_InitProgram(byte[] data, int length);
    [DllImport("__Internal")] public static extern void Frothbar_SkipStartup();
    [DllImport("__Internal")] public static extern void Frothbar_RunForOneFrame();
    [DllImport("__Internal")] public static extern void Frothbar_UpdateControls(int port, int value);
    [DllImport("__Internal")] public static extern void Frothbar_AddCoin(int slot);
    [DllImport("__Internal")] public static extern void Frothbar_PressStart(int player);
    [DllImport("__Internal")] public static extern void Frothbar_GetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Frothbar_SetHighScoreTable(byte[] table);
    [DllImport("__Internal")] public static extern void Frothbar_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("__Internal")]
    public static extern void Frothbar_ReadMemBlock(byte[] destination, int address, int length);
    [DllImport("__Internal")] public static extern void Frothbar_Render(int texture, int width, int height);
}
