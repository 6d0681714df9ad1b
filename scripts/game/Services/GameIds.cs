// Per-game analytics event names: the running cabinet's game prefix
// followed by a fixed suffix (the suffix alone while no prefix is set), and
// two context texts the menus set before they report an event that carries
// them. The cabinet sets the prefix to its game identifier when it starts.
public static class GameIds
{
    static string gamePrefix = "";
    static string contextA = "";
    static string contextB = "";

    public static string GamePrefix { get { return gamePrefix; } set { gamePrefix = value ?? ""; } }
    public static string ContextA { get { return contextA; } set { contextA = value ?? ""; } }
    public static string ContextB { get { return contextB; } set { contextB = value ?? ""; } }

    // The cabinet's start, its play time (timed from start to game over) and
    // the coin button.
    public static string CabinetStartEvent { get { return gamePrefix + "_start"; } }
    public static string CabinetPlayTimeEvent { get { return gamePrefix + "_play_time"; } }
    public static string CoinEvent { get { return gamePrefix + "_coin"; } }

    // The pause menu: opened and closed by the pause button and the pause
    // toggle, and the time it stays open (timed).
    public static string PauseButtonOpenEvent { get { return gamePrefix + "_pause_button_open"; } }
    public static string PauseToggleOpenEvent { get { return gamePrefix + "_pause_toggle_open"; } }
    public static string PauseButtonCloseEvent { get { return gamePrefix + "_pause_button_close"; } }
    public static string PauseToggleCloseEvent { get { return gamePrefix + "_pause_toggle_close"; } }
    public static string PauseMenuTimeEvent { get { return gamePrefix + "_pause_time"; } }

    // The cabinet menu's buttons and actions; the first and second option
    // events and their confirmations carry ContextA or ContextB.
    public static string MenuResumeEvent { get { return gamePrefix + "_menu_resume"; } }
    public static string MenuRestartEvent { get { return gamePrefix + "_menu_restart"; } }
    public static string MenuInstructionsEvent { get { return gamePrefix + "_menu_instructions"; } }
    public static string MenuScreenModeEvent { get { return gamePrefix + "_menu_screen_mode"; } }
    public static string MenuControlsEvent { get { return gamePrefix + "_menu_controls"; } }
    public static string MenuSoundEvent { get { return gamePrefix + "_menu_sound"; } }
    public static string MenuLeaderboardEvent { get { return gamePrefix + "_menu_leaderboard"; } }
    public static string MenuAchievementsEvent { get { return gamePrefix + "_menu_achievements"; } }
    public static string MenuHighScoresEvent { get { return gamePrefix + "_menu_high_scores"; } }
    public static string MenuQuitEvent { get { return gamePrefix + "_menu_quit"; } }
    public static string MenuInsertCoinEvent { get { return gamePrefix + "_menu_insert_coin"; } }
    public static string MenuOptionsEvent { get { return gamePrefix + "_menu_options"; } }
    public static string MenuFirstOptionEvent { get { return gamePrefix + "_menu_first_option"; } }
    public static string MenuFirstOptionConfirmEvent { get { return gamePrefix + "_menu_first_option_confirm"; } }
    public static string MenuHelpEvent { get { return gamePrefix + "_menu_help"; } }
    public static string MenuSecondOptionEvent { get { return gamePrefix + "_menu_second_option"; } }
    public static string MenuSecondOptionConfirmEvent { get { return gamePrefix + "_menu_second_option_confirm"; } }
    public static string MenuShareEvent { get { return gamePrefix + "_menu_share"; } }
    public static string MenuRateEvent { get { return gamePrefix + "_menu_rate"; } }
    public static string MenuCloseEvent { get { return gamePrefix + "_menu_close"; } }

    // The end of a game as the two cabinets that watch for it report it,
    // with the title's own key and value lists.
    public static string GameOverEvent { get { return gamePrefix + "_game_over"; } }
}
