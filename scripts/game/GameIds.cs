// Stand-in for the game identifiers until the game services are built: the
// event names are the current game's prefix and a fixed suffix.
public static class GameIds
{
    public static string GamePrefix = "";

    public static string CabinetStartEvent { get { return GamePrefix + "_start"; } }
    public static string CabinetPlayTimeEvent { get { return GamePrefix + "_play_time"; } }
    public static string CoinEvent { get { return GamePrefix + "_coin"; } }
    public static string PauseButtonOpenEvent { get { return GamePrefix + "_pause_button_open"; } }
    public static string PauseToggleOpenEvent { get { return GamePrefix + "_pause_toggle_open"; } }
    public static string PauseButtonCloseEvent { get { return GamePrefix + "_pause_button_close"; } }
    public static string PauseToggleCloseEvent { get { return GamePrefix + "_pause_toggle_close"; } }
    public static string PauseMenuTimeEvent { get { return GamePrefix + "_pause_time"; } }
    public static string GameOverEvent { get { return GamePrefix + "_game_over"; } }
}
