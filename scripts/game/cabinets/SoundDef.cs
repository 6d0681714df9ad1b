// One entry of a title's sound table: the clip's resource name (or file URL
// for the download loader; empty for a sound that needs no clip) and its kind.
public partial class EmuGameBase
{
    public class SoundDef
    {
        public string name;
        public int kind;

        public SoundDef(string name, int kind)
        {
            this.name = name;
            this.kind = kind;
        }
    }
}
