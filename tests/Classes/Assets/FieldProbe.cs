// A script component with serialized fields of each kind, which writes their
// values in every Update:
//   field-probe frame <n> count <i> speed <f> title '<s>' armed <b>
//       spot <x>,<y>,<z> scores [<i> ...] secret <i> untouched <i> note '<s>'
//       owner <set|null> self-is-this <b> nobody <set|null>
// n counts from the initial value of a private field that is not
// serialized, so the data files cannot change it.
using DovedArizez;

public class FieldProbe : MonoBehaviour
{
    public int count = 3;
    public float speed = 1.5f;
    public string title = "untitled";
    public bool armed;
    public Vector3 spot = new Vector3 { x = 1, y = 2, z = 3 };
    public int[] scores = { 7 };
    [SerializeField] int m_Secret = 11;
    int m_Frames = 5;
    public int untouched = 42;
    public string note = "kept";
    public GameObject owner;
    public FieldProbe self;
    public GameObject nobody;

    void Update()
    {
        ++m_Frames;
        string line = "field-probe frame " + m_Frames + " count " + count + " speed " + speed + " title '" + title +
                      "' armed " + armed + " spot " + spot.x + "," + spot.y + "," + spot.z + " scores [";
        if (scores == null)
            line += "null";
        else
            for (int i = 0; i < scores.Length; ++i)
                line += (i == 0 ? "" : " ") + scores[i];
        line += "] secret " + m_Secret + " untouched " + untouched + " note '" + note + "' owner " +
                (ReferenceEquals(owner, null) ? "null" : "set") + " self-is-this " + ReferenceEquals(self, this) +
                " nobody " + (ReferenceEquals(nobody, null) ? "null" : "set");
        Debug.Log(line);
    }
}
