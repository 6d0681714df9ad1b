// The computer opponent on a table made in code, driven frame by frame by
// AirHockeyOpponentTests.cpp: the puck is placed by hand and play switched
// on and off; the puck's own simulation stays idle (the station counts as
// not active), so only the opponent's routines move anything.
using System.Globalization;
using DovedArizez;

public class AirHockeyOpponentCases : MonoBehaviour
{
    static readonly Vector3 kCentre = new Vector3(2.0f, 0.8f, -3.0f);

    AirHockeyTable t;

    static string F(float v) { return v.ToString("G9", CultureInfo.InvariantCulture); }

    public void Build()
    {
        t = AirHockeyTable.Make(kCentre);
        t.game.IsActive = false;
    }

    public void PlayOn() { t.game.IsPlaying = true; }
    public void PlayOff() { t.game.IsPlaying = false; }
    public void StartOpponent() { t.game.StartOpponent(); }
    public void StopOpponent() { t.game.StopOpponent(); }

    // The puck at (x, z) from the table's centre, standing still.
    public void PuckAt(float x, float z) { t.PlacePuck(x, z, Vector3.zero); }

    // The computer paddle relative to the table's centre, and its home.
    public void WritePaddle()
    {
        Vector3 p = t.computer.Position - t.game.TableCenter;
        Vector3 home = t.computer.startPosition - t.game.TableCenter;
        TestLog.Write("paddle " + F(p.x) + " " + F(p.y) + " " + F(p.z) + " " + F(home.x) + " " + F(home.y) + " " +
                      F(home.z));
    }
}
