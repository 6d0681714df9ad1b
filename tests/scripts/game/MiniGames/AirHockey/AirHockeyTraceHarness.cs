// The fixed-step harness of the air-hockey simulation: a table made in
// code, both paddles on scripted paths, the game's own simulation step run
// once per fixed step (0.02 s), and after each goal a fresh serve from the
// engine's seeded generator. It writes the trace through TestLog:
//   trace table <cx> <cy> <cz> <right x> <right z> <forward x> <forward z>
//   trace serve <step> <vx> <vz>        (before the step's simulation)
//   trace step <n> <px> <pz> <vx> <vz>  (after step n, world coordinates)
// tests/scripts/game/MiniGames/AirHockey/airhockey_reference.py computes the same
// trace from the rules of the simulation and compares.
using System;
using System.Globalization;
using DovedArizez;

public class AirHockeyTraceHarness : MonoBehaviour
{
    public int steps = 500;
    AirHockeyTable t;
    int step;
    bool running;

    static string F(float v) { return v.ToString("G9", CultureInfo.InvariantCulture); }

    public void Begin(int seed)
    {
        t = AirHockeyTable.Make(new Vector3(1.25f, 0.8f, -0.5f));
        // The harness steps the simulation itself; the game's own fixed step
        // stays idle.
        t.game.IsActive = false;
        DovedArizez.Random.seed = seed;
        Vector3 c = t.game.TableCenter, right = t.table.right, forward = t.table.forward;
        TestLog.Write("trace table " + F(c.x) + " " + F(c.y) + " " + F(c.z) + " " + F(right.x) + " " + F(right.z) + " " +
                      F(forward.x) + " " + F(forward.z));
        Serve();
        step = 0;
        running = true;
    }

    void Serve()
    {
        t.game.StopAllCoroutines();
        t.puck.Reset();
        Vector2 r = DovedArizez.Random.insideUnitCircle;
        t.puck.velocity = new Vector3(r.x, 0.0f, r.y);
        t.game.IsPlaying = true;
        TestLog.Write("trace serve " + step + " " + F(t.puck.velocity.x) + " " + F(t.puck.velocity.z));
    }

    // The paddles' paths, relative to the table's centre: each sweeps its
    // half fast enough that some contacts are strikes and some are still.
    public static Vector3 PlayerPath(int k)
    {
        float sx = (float)Math.Sin(2.0 * Math.PI * k / 40.0);
        float sz = (float)Math.Sin(2.0 * Math.PI * k / 29.0);
        return new Vector3(0.8f + 0.55f * sx, 0.0f, 0.5f * sz);
    }

    public static Vector3 ComputerPath(int k)
    {
        float sx = (float)Math.Sin(2.0 * Math.PI * k / 47.0 + 1.0);
        float cz = (float)Math.Cos(2.0 * Math.PI * k / 33.0);
        return new Vector3(-0.8f + 0.55f * sx, 0.0f, 0.5f * cz);
    }

    void FixedUpdate()
    {
        if (!running)
            return;
        if (step >= steps)
        {
            running = false;
            TestLog.Write("trace end");
            return;
        }
        step += 1;
        if (Mathf.Abs(Time.deltaTime - 0.02f) > 1e-6f)
            TestLog.Write("trace fault: the fixed step is " + F(Time.deltaTime) + " s");
        Vector3 c = t.game.TableCenter;
        t.player.Position = c + PlayerPath(step);
        t.computer.Position = c + ComputerPath(step);
        t.game.StepSimulation(Time.deltaTime);
        Vector3 p = t.puck.Position, v = t.puck.velocity;
        TestLog.Write("trace step " + step + " " + F(p.x) + " " + F(p.z) + " " + F(v.x) + " " + F(v.z));
        if (!t.game.IsPlaying)
            Serve();
    }
}
