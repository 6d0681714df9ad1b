// A script component with serialized fields of each kind, which writes their
// values in every Update:
//   field-probe frame <n> count <i> speed <f> title '<s>' armed <b>
//       spot <x>,<y>,<z> scores [<i> ...] secret <i> untouched <i> note '<s>'
//       owner <set|null> self-is-this <b> nobody <set|null>
//   field-probe more level <byte> flags [<b> ...] words [<s> ...]
//       weights [<f> ...] others [<set|null> ...] path [<x>,<y>,<z> ...]
//       span <low>/'<label>' after <i>
// n counts from the initial value of a private field that is not
// serialized, so the data files cannot change it.
using System;
using System.Collections.Generic;
using DovedArizez;

[Serializable]
public class Span
{
    public int low = 1;
    public string label = "span";
}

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
    public byte level = 200;
    public bool[] flags = { true };
    public string[] words = { "a", "b" };
    public List<float> weights = new List<float> { 0.5f };
    public GameObject[] others;
    public Vector3[] path;
    public Span span = new Span();
    public int after = -1;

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

        line = "field-probe more level " + level + " flags [" + Joined(flags) + "] words [" + Joined(words) +
               "] weights [" + Joined(weights.ToArray()) + "] others [";
        for (int i = 0; others != null && i < others.Length; ++i)
            line += (i == 0 ? "" : " ") + (ReferenceEquals(others[i], null) ? "null" : "set");
        line += "] path [";
        for (int i = 0; path != null && i < path.Length; ++i)
            line += (i == 0 ? "" : " ") + path[i].x + "," + path[i].y + "," + path[i].z;
        line += "] span " + (span == null ? "null" : span.low + "/'" + span.label + "'") + " after " + after;
        Debug.Log(line);
    }

    static string Joined<T>(T[] values)
    {
        if (values == null)
            return "null";
        string text = "";
        for (int i = 0; i < values.Length; ++i)
            text += (i == 0 ? "" : " ") + values[i];
        return text;
    }
}
