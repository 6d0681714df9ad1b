// Mathf: tie-breaks, argument order, NaN and zero rules, the spring step,
// and the runtime's double-precision evaluation the formulas rely on.
using System;
using DovedArizez;

public static class MathfTests
{
    // Held in fields so the compiler cannot fold the detector's sum.
    static float s_Big = 16777216f;
    static float s_One = 1f;

    public static string Run()
    {
        Table t = new Table();
        float nan = float.NaN;

        // With single-precision evaluation (a + b) would round back to a.
        float detector = (s_Big + s_One) - s_Big;
        t.Float("double-precision evaluation", detector, 1);

        var approximatelyRows = new[] {
            new { a = 0f, b = 0f, expected = true },
            new { a = 1f, b = 1.000001f, expected = true },
            new { a = 1f, b = 1.00001f, expected = false },
            new { a = 0f, b = 9e-38f, expected = true },
            new { a = 1e-38f, b = -8e-38f, expected = true },
            new { a = 0f, b = 1e-37f, expected = false },
            new { a = 1000000f, b = 1000000.9f, expected = true },
            new { a = 1000000f, b = 1000002f, expected = false },
            new { a = nan, b = nan, expected = false },
        };
        foreach (var r in approximatelyRows)
            t.Int("Approximately(" + r.a + ", " + r.b + ")", Mathf.Approximately(r.a, r.b) ? 1 : 0, r.expected ? 1 : 0);

        // Clamp tests min first, so reversed bounds give min.
        t.Float("Clamp(5, 10, 0)", Mathf.Clamp(5f, 10f, 0f), 10);
        t.Float("Clamp(-5, 10, 0)", Mathf.Clamp(-5f, 10f, 0f), 10);
        t.Float("Clamp(15, 0, 10)", Mathf.Clamp(15f, 0f, 10f), 10);
        t.Int("int Clamp(5, 10, 0)", Mathf.Clamp(5, 10, 0), 10);
        t.Int("int Clamp(-5, 10, 0)", Mathf.Clamp(-5, 10, 0), 10);
        t.Int("int Clamp(7, 0, 10)", Mathf.Clamp(7, 0, 10), 7);
        t.True("Clamp(NaN) passes NaN", float.IsNaN(Mathf.Clamp(nan, 0f, 1f)));
        t.Float("Clamp01(-1)", Mathf.Clamp01(-1), 0);
        t.Float("Clamp01(2)", Mathf.Clamp01(2), 1);
        t.Float("Clamp01(0.25)", Mathf.Clamp01(0.25f), 0.25f);

        // Rounding: halves to even.
        var roundRows = new[] {
            new { f = 0.5f, round = 0f, toInt = 0 }, new { f = 1.5f, round = 2f, toInt = 2 },
            new { f = 2.5f, round = 2f, toInt = 2 }, new { f = 3.5f, round = 4f, toInt = 4 },
            new { f = -2.5f, round = -2f, toInt = -2 }, new { f = -1.5f, round = -2f, toInt = -2 },
            new { f = 2.6f, round = 3f, toInt = 3 }, new { f = -0.4f, round = -0f, toInt = 0 },
        };
        foreach (var r in roundRows)
        {
            t.Float("Round(" + r.f + ")", Mathf.Round(r.f), r.round);
            t.Int("RoundToInt(" + r.f + ")", Mathf.RoundToInt(r.f), r.toInt);
        }
        t.Float("Floor(-0.5)", Mathf.Floor(-0.5f), -1);
        t.Int("FloorToInt(-0.5)", Mathf.FloorToInt(-0.5f), -1);
        t.Int("FloorToInt(2.9)", Mathf.FloorToInt(2.9f), 2);

        // Sign and Abs.
        t.Float("Sign(0)", Mathf.Sign(0f), 1);
        t.Float("Sign(-0)", Mathf.Sign(-0f), 1);
        t.Float("Sign(-3)", Mathf.Sign(-3f), -1);
        t.Float("Sign(NaN)", Mathf.Sign(nan), -1);
        t.FloatBits("Abs(-0) passes -0", Mathf.Abs(-0f), unchecked((int)0x80000000));
        t.Float("Abs(-2.5)", Mathf.Abs(-2.5f), 2.5f);
        t.True("Abs(NaN) passes NaN", float.IsNaN(Mathf.Abs(nan)));
        t.Int("int Abs(-3)", Mathf.Abs(-3), 3);
        t.Throws<OverflowException>("int Abs(int.MinValue)", () => Mathf.Abs(int.MinValue));
        t.Float("Min", Mathf.Min(2f, -1f), -1);
        t.Float("Max", Mathf.Max(2f, -1f), 2);
        t.Int("int Min", Mathf.Min(2, -1), -1);
        t.Int("int Max", Mathf.Max(2, -1), 2);
        t.Float("Min(NaN, 1) gives the second", Mathf.Min(nan, 1f), 1);

        // Angles and repetition.
        var deltaRows = new[] {
            new { current = 10f, target = 350f, expected = -20f }, new { current = 350f, target = 10f, expected = 20f },
            new { current = 0f, target = 180f, expected = 180f }, new { current = 180f, target = 0f, expected = 180f },
            new { current = 0f, target = 181f, expected = -179f }, new { current = 720f, target = 30f, expected = 30f },
        };
        foreach (var r in deltaRows)
            t.Float("DeltaAngle(" + r.current + ", " + r.target + ")", Mathf.DeltaAngle(r.current, r.target), r.expected);
        t.Float("Repeat(-1, 360)", Mathf.Repeat(-1, 360), 359);
        t.Float("Repeat(370, 360)", Mathf.Repeat(370, 360), 10);
        t.True("Repeat with length 0 is NaN", float.IsNaN(Mathf.Repeat(1, 0)));

        // Interpolation.
        t.Float("Lerp(0, 10, 2)", Mathf.Lerp(0, 10, 2), 10);
        t.Float("Lerp(0, 10, -1)", Mathf.Lerp(0, 10, -1), 0);
        t.Float("Lerp(2, 4, 0.25)", Mathf.Lerp(2, 4, 0.25f), 2.5f);
        t.Float("SmoothStep(0, 1, 0.5)", Mathf.SmoothStep(0, 1, 0.5f), 0.5f);
        t.Float("SmoothStep(0, 10, 0.25)", Mathf.SmoothStep(0, 10, 0.25f), 1.5625f);
        t.Float("SmoothStep(0, 10, 3)", Mathf.SmoothStep(0, 10, 3), 10);

        // The spring step, bit for bit where rounding matters.
        float v = 0;
        float output = Mathf.SmoothDamp(0, 100, ref v, 1, 1, 0.1f);
        t.FloatBits("SmoothDamp clamped to maxSpeed: output", output, 0x3C8D6C0B);
        t.FloatBits("SmoothDamp clamped to maxSpeed: velocity", v, 0x3EA7B86B);
        v = 0;
        output = Mathf.SmoothDamp(0, 10, ref v, 0.3f, float.PositiveInfinity, 0.02f);
        t.FloatBits("SmoothDamp free: output", output, 0x3DA2F5FF);
        t.FloatBits("SmoothDamp free: velocity", v, 0x40F8FBBA);
        float v0 = 0, v1 = 0;
        float out0 = Mathf.SmoothDamp(0, 1, ref v0, 0, float.PositiveInfinity, 0.02f);
        float out1 = Mathf.SmoothDamp(0, 1, ref v1, 0.0001f, float.PositiveInfinity, 0.02f);
        t.Float("SmoothDamp smoothTime 0 as 0.0001: output", out0, out1);
        t.Float("SmoothDamp smoothTime 0 as 0.0001: velocity", v0, v1);
        t.FloatBits("SmoothDamp smoothTime 0: output", out0, 0x3F7FFE43);
        v = 100;
        output = Mathf.SmoothDamp(0, 1, ref v, 1, float.PositiveInfinity, 1);
        t.Float("SmoothDamp overshoot ends on the target", output, 1);
        t.Float("SmoothDamp overshoot stops the velocity", v, 0);
        v = 0;
        output = Mathf.SmoothDamp(0, 0, ref v, 1, float.PositiveInfinity, 0);
        t.Float("SmoothDamp deltaTime 0: output", output, 0);
        t.True("SmoothDamp deltaTime 0: velocity NaN", float.IsNaN(v));
        v = 0;
        output = Mathf.SmoothDampAngle(350, 10, ref v, 1, float.PositiveInfinity, 0.1f);
        t.FloatBits("SmoothDampAngle goes the short way, unwrapped: output", output, 0x43AF2C32);
        t.FloatBits("SmoothDampAngle: velocity", v, 0x40D1A685);

        // The four-argument forms: no speed limit, the frame's time step.
        float vShort = 0.5f, vLong = 0.5f;
        t.Float("SmoothDamp defaults", Mathf.SmoothDamp(0, 10, ref vShort, 0.3f),
                Mathf.SmoothDamp(0, 10, ref vLong, 0.3f, float.PositiveInfinity, Time.deltaTime));
        t.Float("SmoothDamp defaults: velocity", vShort, vLong);
        vShort = vLong = 0.5f;
        t.Float("SmoothDampAngle defaults", Mathf.SmoothDampAngle(0, 350, ref vShort, 0.3f),
                Mathf.SmoothDampAngle(0, 350, ref vLong, 0.3f, float.PositiveInfinity, Time.deltaTime));

        // The engine's power-of-two rounding.
        var powerRows = new[] { new[] { 0, 0 }, new[] { 1, 1 }, new[] { 3, 4 }, new[] { 5, 4 }, new[] { 6, 8 }, new[] { 1024, 1024 }, new[] { 1500, 1024 }, new[] { 1537, 2048 } };
        foreach (int[] r in powerRows)
            t.Int("ClosestPowerOfTwo(" + r[0] + ")", Mathf.ClosestPowerOfTwo(r[0]), r[1]);

        // Library functions, narrowed to float.
        t.Float("Sqrt(2)", Mathf.Sqrt(2), (float)Math.Sqrt(2));
        t.Float("Sin(1)", Mathf.Sin(1), (float)Math.Sin(1));
        t.Float("Cos(1)", Mathf.Cos(1), (float)Math.Cos(1));
        t.Float("Asin(0.5)", Mathf.Asin(0.5f), (float)Math.Asin(0.5));
        t.Float("Acos(0.5)", Mathf.Acos(0.5f), (float)Math.Acos(0.5));
        t.Float("Atan2(1, -1)", Mathf.Atan2(1, -1), (float)Math.Atan2(1, -1));
        t.Float("Pow(2, 10)", Mathf.Pow(2, 10), 1024);
        return t.Result();
    }
}
