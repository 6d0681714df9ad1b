// The depths of the game's screen layers: the interface at 0, a cabinet's
// cover screen at 2 and its control overlays at 1.
public static class ScreenDepths
{
    public const float interfaceDepth = 0.0f;
    public const float cabinetScreenDepth = 2.0f;
    public const float cabinetControlsDepth = 1.0f;
}
