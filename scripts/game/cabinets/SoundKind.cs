// What the cabinet does with a played-sound command, by the kind its sound
// was loaded with (or the title's translation gives).
public partial class EmuGameBase
{
    public enum SoundKind
    {
        Ignored0 = 0,
        Ignored1 = 1,
        PlayOnce2 = 2,
        PlayOnce = 3,
        PlayLooped = 4,
        Ignored5 = 5,
        PlayOnce6 = 6,
        Ignored7 = 7,
        PlayOnce8 = 8,
        PlayOnce9 = 9,
        // Translated to the sound one below the command's, the loop it ends.
        StopPrevious = 10,
        Stop = 11,
        Log12 = 12,
        // Logged, then stops the sound one below, as StopPrevious.
        LogStopPrevious = 13,
        PlayLooped14 = 14,
        LogStop = 15,
        // Needs no loaded sound.
        StopAll = 16,
        Log17 = 17,
        Log18 = 18,
    }
}
