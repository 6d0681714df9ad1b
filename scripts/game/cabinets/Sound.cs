// One loaded sound: its clip (null for a sound defined without a name) and
// its kind.
using DovedArizez;

public partial class EmuGameBase
{
    public class Sound
    {
        public AudioClip clip;
        public int kind;

        public Sound(AudioClip clip, int kind)
        {
            this.clip = clip;
            this.kind = kind;
        }
    }
}
