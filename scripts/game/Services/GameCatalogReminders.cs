// The reminder texts the catalogue was built with, for a row whose current
// text (possibly replaced by the news feed) cannot be formatted.
using DovedArizez;

public static partial class GameCatalog
{
    public const int CabinetCount = 12;

    public static string BuiltInNotificationText(int row)
    {
        return row < CabinetCount ? kCabinetText : kMiniGameText;
    }

    // The catalogue row run by the type; -1 when none is.
    public static int GetGameRow(System.Type type)
    {
        for (int i = 0; i < Games.Length; ++i)
            if (type != null && Games[i].GameType == type)
                return i;
        return -1;
    }
}
