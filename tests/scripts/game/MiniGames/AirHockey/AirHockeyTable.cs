// A bare air-hockey table made in code for the script tests: the table
// turned so that its right axis points to -z and its forward axis to +x
// (its wall normals then point into the field), the puck on the centre,
// the player's paddle at +1 and the computer's at -1 along x, and the
// station entered (which records the table's centre).
using System;
using DovedArizez;

public class AirHockeyTable
{
    public AirHockeyGame game;
    public AirHockeyPuck puck;
    public AirHockeyPaddle player, computer;
    public Transform table;

    public static AirHockeyTable Make(Vector3 centre)
    {
        AirHockeyTable t = new AirHockeyTable();
        GameObject tableObject = new GameObject("Table");
        tableObject.transform.position = centre;
        tableObject.transform.rotation = Quaternion.Euler(0.0f, 90.0f, 0.0f);
        t.table = tableObject.transform;
        t.puck = Make<AirHockeyPuck>("Puck", centre);
        t.player = Make<AirHockeyPaddle>("PlayerPaddle", centre + new Vector3(1.0f, 0.0f, 0.0f));
        t.computer = Make<AirHockeyPaddle>("ComputerPaddle", centre + new Vector3(-1.0f, 0.0f, 0.0f));
        GameObject station = new GameObject("StationAirHockey");
        station.active = false;
        t.game = station.AddComponent(typeof(AirHockeyGame)) as AirHockeyGame;
        t.game.table = t.table;
        t.game.puck = t.puck;
        t.game.playerPaddle = t.player;
        t.game.computerPaddle = t.computer;
        t.game.gameId = "airhockey";
        station.active = true;
        t.game.OnHallObjectEnter();
        return t;
    }

    static T Make<T>(string name, Vector3 at) where T : Component
    {
        GameObject go = new GameObject(name);
        go.transform.position = at;
        return go.AddComponent(typeof(T)) as T;
    }

    // Puts the puck at a point relative to the centre, moving, with nothing
    // pending and no memory of an earlier place.
    public void PlacePuck(float x, float z, Vector3 velocity)
    {
        Vector3 at = game.TableCenter + new Vector3(x, 0.0f, z);
        puck.Position = at;
        puck.Position = at;
        puck.velocity = velocity;
        puck.pendingForce = Vector3.zero;
    }

    // Moves a paddle from one point to another (relative to the centre), as
    // one step of the game would see it.
    public static void Sweep(AirHockeyPaddle paddle, Vector3 centre, float x0, float z0, float x1, float z1)
    {
        paddle.Position = centre + new Vector3(x0, 0.0f, z0);
        paddle.Position = centre + new Vector3(x1, 0.0f, z1);
    }
}
