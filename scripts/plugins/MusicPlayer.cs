// The device music player: this platform has none, so nothing is playing.
public static class MusicPlayer
{
    public static bool IsPlaying { get { return false; } }
}
