// The Plumora tests' cabinet: Plumora with the hooks the table tests read it
// by (the row codec over the board's block, sound paths under a culture).
using System;
using System.Globalization;
using System.Threading;
using DovedArizez;

public class PlumoraProbe : Plumora
{
    // Row of the board's block as "<name>|<score>".
    public string BoardRow(int row)
    {
        HighScores.HighScoreEntry entry = DecodeHighScoreRow(row, GetHighScoreTable());
        return entry.name + "|" + entry.score;
    }

    // Encodes (name, score) into row 0 of a fresh block; row 40 with score
    // 0 takes name as the text row. The row's bytes as hex pairs.
    public string Encode(string name, int score, int row)
    {
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        entry.name = name;
        entry.score = (uint)score;
        byte[] block = new byte[kHighScoreBytes];
        EncodeHighScoreRow(entry, row, block);
        return row == 40 ? BitConverter.ToString(block, 240, 20) : BitConverter.ToString(block, row * 6, 6);
    }

    public string EncodeFiveCharacterText() { return Encode("HELLO", 0, 40); }
    public string EncodeLargeScore() { return Encode("ABC", 1234567, 0); }
    public string EncodeShortName() { return Encode("Z", 0, 0); }

    public string SoundPathUnder(int turkish)
    {
        CultureInfo before = Thread.CurrentThread.CurrentCulture;
        try
        {
            if (turkish != 0)
                Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
            return SoundPath(GetRomFolder(), 24);
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = before;
        }
    }
}
