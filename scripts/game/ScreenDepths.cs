// Stand-in for the UI's depth settings until the game UI is built.
public static class ScreenDepths
{
    public static float interfaceDepth = 0.0f;
    public static float cabinetScreenDepth = 2.0f;
    public static float cabinetControlsDepth = 1.0f;
}
