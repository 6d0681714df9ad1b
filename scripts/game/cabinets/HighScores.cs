// A cabinet's high-score rows.
public class HighScores
{
    public struct HighScoreEntry
    {
        public string label;
        public string name;
        public uint score;

        public string Label { get { return label; } set { label = value; } }
        public string Name { get { return name; } set { name = value; } }
        public uint Score { get { return score; } set { score = value; } }
    }
}
