// The Orbalon tests' cabinet: Orbalon with the hooks the table tests read it
// by (the reset count, the row codec, sound paths under a culture, and a
// tilt button on the thrust button).
using System;
using System.Globalization;
using System.Threading;
using DovedArizez;

public class OrbalonProbe : Orbalon
{
    public int resetCount;
    TiltButton tilt;
    string tiltEvents = "";
    int pressesSinceLast;

    public void SubscribeResetCounter() { SoundReset += CountReset; }
    void CountReset() { ++resetCount; }
    void OnDisable() { SoundReset -= CountReset; }

    // Row of the board's block as "<name> <score>".
    public string BoardRow(int row)
    {
        HighScores.HighScoreEntry entry = DecodeHighScoreRow(row, GetHighScoreTable());
        return entry.name + " " + entry.score;
    }

    // The row decoded and encoded again, as hex pairs.
    public string EncodeRoundTrip(int row)
    {
        byte[] block = GetHighScoreTable();
        byte[] again = new byte[block.Length];
        EncodeHighScoreRow(DecodeHighScoreRow(row, block), row, again);
        return BitConverter.ToString(again, row * 12, 12);
    }

    // Row of the default table, as hex pairs.
    public string EncodeRow(int row)
    {
        byte[] block = GetHighScoreTable();
        return BitConverter.ToString(block, row * 12, 12);
    }

    // The path of sound 13 built under the invariant culture (0) or tr-TR (1).
    public string SoundPathUnder(int turkish)
    {
        CultureInfo before = Thread.CurrentThread.CurrentCulture;
        try
        {
            if (turkish != 0)
                Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
            return SoundPath(GetRomFolder(), 13);
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = before;
        }
    }

    // A tilt button on the ThrustButton child: plain (0) or facing (1).
    public void AddTiltButton(int facing)
    {
        GameObject button = controlsRoot.transform.Find("ThrustButton").gameObject;
        tilt = facing != 0 ? button.AddComponent(typeof(FacingTiltButton)) as TiltButton
                           : button.AddComponent(typeof(TiltButton)) as TiltButton;
        thrustButton.AddInputDelegate(CountTiltEvent);
    }

    void CountTiltEvent(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            ++pressesSinceLast;
    }

    public string TiltAverage() { return tilt.smoothedTilt.ToString("0.0000", CultureInfo.InvariantCulture); }
    public string TiltPressed() { return tilt.pressed.ToString(); }

    // Presses seen so far, one number per call of this method that saw any.
    public string TiltEvents()
    {
        if (pressesSinceLast > 0)
        {
            tiltEvents = (tiltEvents.Length > 0 ? tiltEvents + " " : "") + pressesSinceLast;
            pressesSinceLast = 0;
        }
        return tiltEvents;
    }

    public string Oriented(int orientation)
    {
        Vector3 a = TiltButton.OrientedAcceleration(orientation, new Vector3(1, 2, 3));
        return a.x.ToString(CultureInfo.InvariantCulture) + " " + a.y.ToString(CultureInfo.InvariantCulture) + " " +
               a.z.ToString(CultureInfo.InvariantCulture);
    }
}
