// One queued speech sample of the variant: the loaded sound and its id.
public partial class Dunvarra
{
    public struct SpeechItem
    {
        public EmuGameBase.Sound sound;
        public int id;

        public SpeechItem(EmuGameBase.Sound sound, int id)
        {
            this.sound = sound;
            this.id = id;
        }
    }
}
