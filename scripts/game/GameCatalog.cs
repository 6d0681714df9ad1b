// Stand-in for the game catalogue until the game services are built.
using DovedArizez;

public static class GameCatalog
{
    // A device generation, 0 off the device; tests set it.
    public static int deviceGeneration;
    public static bool SessionFlag;

    public static bool IsFastDevice() { return deviceGeneration == 0 || deviceGeneration >= 10; }
    public static bool IsOldDevice() { return deviceGeneration >= 1 && deviceGeneration <= 6; }
    public static bool IsPortrait(int orientation) { return orientation == 1 || orientation == 2; }
    public static bool IsLandscape(int orientation) { return orientation == 3 || orientation == 4; }

    public static int GetScreenClass()
    {
        float w = Screen.width, h = Screen.height;
        float longSide = w > h ? w : h, shortSide = w > h ? h : w;
        if (shortSide <= 0.0f)
            return 0;
        float ratio = longSide / shortSide;
        if (ratio < 1.42f)
            return 1;
        return ratio < 1.6f ? 0 : 2;
    }

    public static void PlaySoundAtCamera(AudioClip clip) { Debug.Log("GameCatalog.PlaySoundAtCamera"); }

    public static void LogHallObjectEvent(HallObjectBase hallObject) { Debug.Log("GameCatalog.LogHallObjectEvent"); }
}
