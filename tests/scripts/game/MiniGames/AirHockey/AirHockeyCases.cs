// The air-hockey simulation's cases, run by AirHockeyScriptTests.cpp: each
// group builds its table, writes "FAIL <what>: <got> not <wanted>" for a
// wrong value and "ok <group>" at its end.
using System;
using System.Globalization;
using DovedArizez;

public class AirHockeyCases : MonoBehaviour
{
    const float kStep = 0.02f;
    static readonly Vector3 kCentre = new Vector3(2.0f, 0.8f, -3.0f);

    public AirHockeyTable table;

    static string F(float v) { return v.ToString("G9", CultureInfo.InvariantCulture); }
    static string F(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

    static void Fail(string what, string got, string wanted) { TestLog.Write("FAIL " + what + ": " + got + " not " + wanted); }

    // Within 1e-4 of the wanted value's size (at least 1).
    static void Near(string what, Vector3 got, Vector3 wanted)
    {
        if (!((got - wanted).magnitude <= 1e-4f * Mathf.Max(1.0f, wanted.magnitude)))
            Fail(what, F(got), F(wanted));
    }

    static void Near(string what, float got, float wanted)
    {
        if (!(Mathf.Abs(got - wanted) <= 1e-4f * Mathf.Max(1.0f, Mathf.Abs(wanted))))
            Fail(what, F(got), F(wanted));
    }

    static void Check(string what, bool got, bool wanted)
    {
        if (got != wanted)
            Fail(what, got.ToString(), wanted.ToString());
    }

    static bool Finite(Vector3 v)
    {
        return !float.IsNaN(v.x) && !float.IsNaN(v.y) && !float.IsNaN(v.z) && !float.IsInfinity(v.x) &&
               !float.IsInfinity(v.y) && !float.IsInfinity(v.z);
    }

    Vector3 Rel(Vector3 world) { return world - table.game.TableCenter; }

    public void Build() { table = AirHockeyTable.Make(kCentre); }

    // Contacts ----------------------------------------------------------------

    // A still paddle is a round wall: the velocity mirrored about the line of
    // centres, 100 pushed along it, the puck moved out to touching distance.
    public void StillPaddle()
    {
        Build();
        // paddle x, z; puck velocity; the mirrored velocity; the normal.
        float[][] rows = {
            new float[] { 0.25f, 0.0f, 1.0f, 0.5f, -1.0f, 0.5f, -1.0f, 0.0f },
            new float[] { 0.0f, -0.2f, 0.3f, -2.0f, 0.3f, 2.0f, 0.0f, 1.0f },
            new float[] { 0.1f, 0.1f, 1.0f, 1.0f, -1.0f, -1.0f, -0.70710678f, -0.70710678f },
        };
        foreach (float[] r in rows)
        {
            string row = "still paddle at " + F(r[0]) + "," + F(r[1]);
            table.PlacePuck(0.0f, 0.0f, new Vector3(r[2], 0.0f, r[3]));
            AirHockeyPaddle paddle = table.player;
            paddle.canHit = true;
            AirHockeyTable.Sweep(paddle, kCentre, r[0], r[1], r[0], r[1]);
            float moved, distance;
            Check(row + " contact", table.game.TestPaddleContact(paddle, out moved, out distance), true);
            table.game.ResolvePaddleHit(paddle, moved, distance, kStep);
            Vector3 n = new Vector3(r[6], 0.0f, r[7]);
            Near(row + " velocity", table.puck.velocity, new Vector3(r[4], 0.0f, r[5]));
            Near(row + " push", table.puck.pendingForce, n * 100.0f);
            Near(row + " separation", Vector3.Distance(table.puck.Position, paddle.Position), 0.3f);
            Near(row + " previous position", table.puck.previousPosition, table.puck.Position);
            Check(row + " blunt after the hit", paddle.canHit, false);
        }
        TestLog.Write("ok still");
    }

    // A sweep through the puck's centre strikes along the sweep (a = 0.5)
    // with at most 500; a slow one with at least 100; the speed is kept.
    public void MovingPaddle()
    {
        Build();
        AirHockeyPaddle paddle = table.player;
        float moved, distance;

        table.PlacePuck(0.0f, 0.0f, new Vector3(0.0f, 0.0f, 2.0f));
        AirHockeyTable.Sweep(paddle, kCentre, 0.5f, 0.0f, -0.1f, 0.0f);
        Check("fast sweep contact", table.game.TestPaddleContact(paddle, out moved, out distance), true);
        Near("fast sweep distance", distance, 0.0f);
        Near("fast sweep moved", moved, 0.6f);
        table.game.ResolvePaddleHit(paddle, moved, distance, kStep);
        Near("fast sweep direction", table.puck.velocity, new Vector3(-2.0f, 0.0f, 0.0f));
        Near("fast sweep impulse", table.puck.pendingForce, new Vector3(-500.0f, 0.0f, 0.0f));
        // Out along the new direction by the overlap and a little more.
        Near("fast sweep pushed out", Rel(table.puck.Position), new Vector3(-0.21f, 0.0f, 0.0f));

        // Across the sweep: the puck 0.15 off the sweep's line gives
        // a = acos(0.5) / pi = 1/3, the direction a blend of the sweep and
        // the part of the puck's bearing across it.
        paddle.canHit = true;
        table.PlacePuck(0.0f, 0.15f, new Vector3(1.0f, 0.0f, 0.0f));
        AirHockeyTable.Sweep(paddle, kCentre, 0.05f, 0.0f, -0.05f, 0.0f);
        Check("slow sweep contact", table.game.TestPaddleContact(paddle, out moved, out distance), true);
        Near("slow sweep distance", distance, 0.15f);
        table.game.ResolvePaddleHit(paddle, moved, distance, kStep);
        float a = 1.0f / 3.0f;
        Vector3 u = new Vector3(-0.05f, 0.0f, 0.15f).normalized;
        Vector3 across = new Vector3(0.0f, 0.0f, u.z);
        Vector3 dir = (new Vector3(-1.0f, 0.0f, 0.0f) * a + across * (1.0f - a)).normalized;
        Near("slow sweep direction", table.puck.velocity, dir);
        // 1/3 x 25 x 5^2 / 2 is about 104.
        Near("slow sweep impulse", table.puck.pendingForce, dir * (a * 25.0f * 25.0f * 0.5f));

        paddle.canHit = true;
        table.PlacePuck(0.0f, 0.0f, new Vector3(1.0f, 0.0f, 0.0f));
        AirHockeyTable.Sweep(paddle, kCentre, 0.29f, 0.0f, 0.23f, 0.0f);
        Check("crawl contact", table.game.TestPaddleContact(paddle, out moved, out distance), true);
        table.game.ResolvePaddleHit(paddle, moved, distance, kStep);
        Near("crawl impulse is the least", table.puck.pendingForce.magnitude, 100.0f);

        // A grazing hit (a <= 0.25) sends the puck away from the paddle's
        // centre.
        paddle.canHit = true;
        table.PlacePuck(0.0f, 0.25f, new Vector3(0.0f, 0.0f, -1.0f));
        AirHockeyTable.Sweep(paddle, kCentre, 0.3f, 0.0f, 0.0f, 0.0f);
        Check("graze contact", table.game.TestPaddleContact(paddle, out moved, out distance), true);
        table.game.ResolvePaddleHit(paddle, moved, distance, kStep);
        Near("graze direction", table.puck.velocity, new Vector3(0.0f, 0.0f, 1.0f));
        TestLog.Write("ok moving");
    }

    // Within the cool-down a second contact only separates the two.
    public void SecondContact()
    {
        Build();
        AirHockeyPaddle paddle = table.player;
        float moved, distance;
        table.PlacePuck(0.0f, 0.0f, new Vector3(1.0f, 0.0f, 0.0f));
        AirHockeyTable.Sweep(paddle, kCentre, 0.25f, 0.0f, 0.25f, 0.0f);
        table.game.TestPaddleContact(paddle, out moved, out distance);
        table.game.ResolvePaddleHit(paddle, moved, distance, kStep);
        Vector3 velocity = table.puck.velocity, push = table.puck.pendingForce;
        table.PlacePuck(0.0f, 0.0f, velocity);
        table.puck.pendingForce = push;
        AirHockeyTable.Sweep(paddle, kCentre, 0.5f, 0.1f, 0.1f, 0.0f);
        Check("second contact", table.game.TestPaddleContact(paddle, out moved, out distance), true);
        table.game.ResolvePaddleHit(paddle, moved, distance, kStep);
        Near("second contact velocity", table.puck.velocity, velocity);
        Near("second contact push", table.puck.pendingForce, push);
        Near("second contact separation", Vector3.Distance(table.puck.Position, paddle.Position), 0.3f);
        Near("second contact pushes along the centres", Rel(table.puck.Position), new Vector3(-0.2f, 0.0f, 0.0f));
        TestLog.Write("ok second");
    }

    // Walls, goals, the cap --------------------------------------------------

    // One step of the puck from a point with a velocity; the wanted position,
    // velocity and push after it. A bounce places the puck twice, so that it
    // counts as not having moved; otherwise it remembers where it was.
    void StepCase(string what, float x, float z, Vector3 v, Vector3 wantAt, Vector3 wantVelocity, Vector3 wantPush)
    {
        table.PlacePuck(x, z, v);
        Vector3 from = table.puck.Position;
        table.game.StepPuck(kStep);
        Near(what + " position", Rel(table.puck.Position), wantAt);
        Near(what + " velocity", table.puck.velocity, wantVelocity);
        Near(what + " push", table.puck.pendingForce, wantPush);
        bool bounced = wantPush != Vector3.zero;
        Near(what + " previous position", table.puck.previousPosition, bounced ? table.puck.Position : from);
    }

    public void Walls()
    {
        Build();
        const float d = 0.9999899864f;
        table.game.IsPlaying = true;
        // Parallel to the side wall beyond it: no bounce point, clamped in.
        StepCase("parallel to the side wall", 0.0f, 0.7f, new Vector3(1.0f, 0.0f, 0.0f),
                 new Vector3(0.02f, 0.0f, 0.65f), new Vector3(0.7f * d, 0.0f, 0.0f), new Vector3(0.0f, 0.0f, -10.0f));
        // Into the far side wall: on the line z = -0.64 where the path meets it.
        StepCase("into the side wall", 0.0f, -0.6f, new Vector3(1.0f, 0.0f, -5.0f),
                 new Vector3(0.008f, 0.0f, -0.64f), new Vector3(0.7f * d, 0.0f, 3.5f * d), new Vector3(0.0f, 0.0f, 10.0f));
        // The end walls beside the goal mouth, at x = -1.49 and 1.49.
        StepCase("into the computer's end wall", -1.49f, 0.3f, new Vector3(-2.0f, 0.0f, 0.0f),
                 new Vector3(-1.49f, 0.0f, 0.3f), new Vector3(1.4f * d, 0.0f, 0.0f), new Vector3(10.0f, 0.0f, 0.0f));
        StepCase("into the player's end wall", 1.49f, -0.3f, new Vector3(2.0f, 0.0f, 0.0f),
                 new Vector3(1.49f, 0.0f, -0.3f), new Vector3(-1.4f * d, 0.0f, 0.0f), new Vector3(-10.0f, 0.0f, 0.0f));
        Check("a bounce is no goal", table.game.IsPlaying, true);
        Check("no goal conceded", table.game.ComputerGoalsLeft == 7 && table.game.PlayerGoalsLeft == 7, true);
        // The push acts in the next step.
        table.game.StepPuck(kStep);
        Near("the step after the bounce", table.puck.velocity, new Vector3((-1.4f * d + kStep * -10.0f) * d, 0.0f, 0.0f));

        // Through the goal mouths: no bounce, the goal raised.
        StepCase("into the computer's goal", -1.49f, 0.1f, new Vector3(-2.0f, 0.0f, 0.0f),
                 new Vector3(-1.53f, 0.0f, 0.1f), new Vector3(-2.0f * d, 0.0f, 0.0f), Vector3.zero);
        Check("the computer's goal stops play", table.game.IsPlaying, false);
        Check("the computer's goal counts", table.game.ComputerGoalsLeft == 6 && table.game.PlayerGoalsLeft == 7, true);
        table.game.IsPlaying = true;
        StepCase("into the player's goal", 1.49f, -0.1f, new Vector3(2.0f, 0.0f, 0.0f),
                 new Vector3(1.53f, 0.0f, -0.1f), new Vector3(2.0f * d, 0.0f, 0.0f), Vector3.zero);
        Check("the player's goal counts", table.game.ComputerGoalsLeft == 6 && table.game.PlayerGoalsLeft == 6, true);

        // The cap: at most 10 after the step, the move still by the old speed.
        StepCase("over the cap", 0.0f, 0.0f, new Vector3(20.0f, 0.0f, 0.0f),
                 new Vector3(0.4f, 0.0f, 0.0f), new Vector3(10.0f, 0.0f, 0.0f), Vector3.zero);
        table.PlacePuck(0.0f, 0.0f, new Vector3(6.0f, 0.0f, 8.0f));
        table.puck.pendingForce = new Vector3(300.0f, 0.0f, 0.0f);
        table.game.StepPuck(kStep);
        Check("capped with a push", table.puck.velocity.magnitude <= 10.0f + 1e-4f, true);
        TestLog.Write("ok walls");
    }

    // No time passing leaves the puck as it was, and a strike without time
    // is the weakest one; nothing turns to NaN or infinity.
    public void ZeroFrameTime()
    {
        Build();
        table.PlacePuck(0.3f, 0.2f, new Vector3(1.0f, 0.0f, -0.5f));
        table.puck.pendingForce = new Vector3(50.0f, 0.0f, 0.0f);
        Vector3 at = table.puck.Position;
        table.game.StepPuck(0.0f);
        Near("zero step position", table.puck.Position, at);
        Near("zero step velocity", table.puck.velocity, new Vector3(1.0f, 0.0f, -0.5f));
        Near("zero step push", table.puck.pendingForce, new Vector3(50.0f, 0.0f, 0.0f));

        table.PlacePuck(0.0f, 0.0f, new Vector3(0.0f, 0.0f, 1.0f));
        AirHockeyTable.Sweep(table.player, kCentre, 0.5f, 0.0f, 0.1f, 0.0f);
        float moved, distance;
        table.game.TestPaddleContact(table.player, out moved, out distance);
        table.game.ResolvePaddleHit(table.player, moved, distance, 0.0f);
        Check("zero step strike finite", Finite(table.puck.velocity) && Finite(table.puck.pendingForce), true);
        Near("zero step strike impulse", table.puck.pendingForce.magnitude, 100.0f);
        table.game.StepSimulation(0.0f);
        Check("zero step simulation finite", Finite(table.puck.Position) && Finite(table.puck.velocity), true);
        TestLog.Write("ok zero");
    }

    // The player's half --------------------------------------------------------

    public void PlayerHalf()
    {
        Build();
        AirHockeyGame g = table.game;
        // x, z relative to the centre; inside (strictly); the clamped point.
        float[][] rows = {
            new float[] { 0.8f, 0.0f, 1, 0.8f, 0.0f },
            new float[] { 0.0f, 0.0f, 0, 0.2f, 0.0f },
            new float[] { 1.6f, 0.3f, 0, 1.4f, 0.3f },
            new float[] { 0.5f, 0.75f, 0, 0.5f, 0.55f },
            new float[] { -0.5f, -0.9f, 0, 0.2f, -0.55f },
            new float[] { 1.59f, -0.74f, 1, 1.4f, -0.55f },
        };
        foreach (float[] r in rows)
        {
            string row = "point " + F(r[0]) + "," + F(r[1]);
            Vector3 p = kCentre + new Vector3(r[0], 0.0f, r[1]);
            Check(row + " in the player's half", g.IsInPlayerHalf(p), r[2] != 0);
            Near(row + " clamped", Rel(g.ClampToPlayerHalf(p)), new Vector3(r[3], 0.0f, r[4]));
        }
        Check("the computer's half", g.IsInComputerHalf(kCentre + new Vector3(-0.8f, 0.0f, 0.0f)), true);
        Near("clamped to the computer's half", Rel(g.ClampToComputerHalf(kCentre + new Vector3(0.5f, 0.0f, 2.0f))),
             new Vector3(-0.2f, 0.0f, 0.55f));

        // A press outside the half moves nothing; a drag that began inside
        // stays inside, wherever the finger goes.
        Vector3 home = table.player.Position;
        g.OnPointerPress(new Ray(kCentre + new Vector3(-0.8f, 2.0f, 0.0f), Vector3.down));
        Check("press outside drags", g.IsDragging, false);
        Near("press outside moves", table.player.Position, home);
        g.OnPointerPress(new Ray(kCentre + new Vector3(0.8f, 2.0f, 0.1f), Vector3.down));
        Check("press inside drags", g.IsDragging, true);
        Near("press inside moves", Rel(table.player.Position), new Vector3(0.8f, 0.0f, 0.1f));
        g.OnPointerDrag(new Ray(kCentre + new Vector3(-1.0f, 2.0f, 3.0f), Vector3.down));
        Near("drag out of the half", Rel(table.player.Position), new Vector3(0.2f, 0.0f, 0.55f));
        g.OnPointerRelease(new Ray(kCentre + new Vector3(1.0f, 2.0f, 0.0f), Vector3.down));
        Check("release", g.IsDragging, false);
        Near("release position", Rel(table.player.Position), new Vector3(1.0f, 0.0f, 0.0f));
        Near("still after the release", table.player.previousPosition, table.player.Position);
        // A ray along the table misses it: an error, nothing moves.
        Check("a ray that misses the table", g.TouchToTable(new Ray(kCentre + Vector3.up, Vector3.right)), false);
        // Paused, touches are ignored.
        g.Pause();
        g.OnPointerPress(new Ray(kCentre + new Vector3(0.5f, 2.0f, 0.0f), Vector3.down));
        Check("paused press", g.IsDragging, false);
        Near("paused press moves", Rel(table.player.Position), new Vector3(1.0f, 0.0f, 0.0f));
        TestLog.Write("ok half");
    }

    public void Texts()
    {
        int[] counts = { -1, 0, 1, 6, 7, 8, 100 };
        string[] texts = { "0", "0", "1", "6", "7", "0", "0" };
        for (int i = 0; i < counts.Length; ++i)
            if (AirHockeyGame.ScoreText(counts[i]) != texts[i])
                Fail("score text of " + counts[i], AirHockeyGame.ScoreText(counts[i]), texts[i]);
        // screen class, landscape, size
        float[][] sizes = { new float[] { 0, 1, 1.24f }, new float[] { 0, 0, 2.8f }, new float[] { 2, 1, 1.24f },
                            new float[] { 2, 0, 3.3f }, new float[] { 1, 1, 1.4f }, new float[] { 1, 0, 2.49f },
                            new float[] { 7, 0, 2.49f } };
        foreach (float[] s in sizes)
            Near("camera size of class " + F(s[0]) + " landscape " + F(s[1]),
                 AirHockeyGame.CameraSizeFor((int)s[0], s[1] != 0), s[2]);
        TestLog.Write("ok texts");
    }

    // The physics table's rules without a physics scene --------------------

    public void PhysicsRules()
    {
        // local x, z; the reachable point.
        float[][] rows = {
            new float[] { 0.65f, 2.0f, 0.65f, 1.32f },
            new float[] { 0.9f, 2.0f, 0.65f, 1.32f },
            new float[] { 0.57f, 2.0f, 0.57f, 1.48f },
            new float[] { -0.57f, 1.6f, -0.57f, 1.48f },
            new float[] { 0.0f, 1.48f, 0.0f, 1.48f },
            new float[] { 0.61f, 3.0f, 0.61f, 1.40f },
            new float[] { 0.3f, -1.0f, 0.3f, 0.2f },
        };
        foreach (float[] r in rows)
            Near("paddle reach at " + F(r[0]) + "," + F(r[1]),
                 PhysicsAirHockeyGame.PaddleReach(new Vector3(r[0], 0.05f, r[1]), 0.65f), new Vector3(r[2], 0.05f, r[3]));

        GameObject go = new GameObject("Puck");
        go.active = false;
        PhysicsAirHockeyGame game = go.AddComponent(typeof(PhysicsAirHockeyGame)) as PhysicsAirHockeyGame;
        game.Velocity = new Vector3(3.0f, 0.0f, 4.0f);
        game.ReflectVelocity(new Vector3(-1.0f, 0.0f, 0.0f));
        Near("reflected off a wall", game.Velocity, new Vector3(-3.0f, 0.0f, 4.0f));
        // At rest the puck stays at rest; a slow one is sped up to 0.5; a fast
        // one capped at 10 (no physics scene here: nothing is hit).
        game.Velocity = Vector3.zero;
        game.StepPuck(kStep);
        Near("at rest", game.Velocity, Vector3.zero);
        Near("at rest, not moved", go.transform.position, Vector3.zero);
        game.Velocity = new Vector3(0.1f, 0.0f, 0.0f);
        game.StepPuck(kStep);
        Near("slow puck", game.Velocity, new Vector3(0.5f, 0.0f, 0.0f));
        game.Velocity = new Vector3(0.0f, 0.0f, 30.0f);
        game.StepPuck(kStep);
        Near("fast puck", game.Velocity, new Vector3(0.0f, 0.0f, 10.0f));
        Near("fast puck moved by the capped speed", go.transform.position, new Vector3(0.01f, 0.0f, 0.2f));
        TestLog.Write("ok physics");
    }

    // A still strike by the player's paddle, for the cool-down's timing.
    public void StrikeOnce()
    {
        Build();
        table.PlacePuck(0.0f, 0.0f, new Vector3(1.0f, 0.0f, 0.0f));
        AirHockeyTable.Sweep(table.player, kCentre, 0.25f, 0.0f, 0.25f, 0.0f);
        float moved, distance;
        table.game.TestPaddleContact(table.player, out moved, out distance);
        table.game.ResolvePaddleHit(table.player, moved, distance, kStep);
    }

    public void WriteCanHit() { TestLog.Write("canHit " + table.player.canHit); }
}
