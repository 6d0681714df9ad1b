// The test tables' checks. Each check that fails adds one line naming the
// row, what was expected and what came out; a table passes when its Run
// returns an empty text.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using DovedArizez;

public sealed class Table
{
    readonly StringBuilder m_Failures = new StringBuilder();

    public static int Bits(float value) { return BitConverter.ToInt32(BitConverter.GetBytes(value), 0); }
    public static float FromBits(int bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }

    void Fail(string row, string expected, string actual)
    {
        m_Failures.Append(row).Append(": expected ").Append(expected).Append(", got ").Append(actual).Append('\n');
    }

    static string Show(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture) + " [0x" + Bits(value).ToString("X8") + "]";
    }

    public void True(string row, bool condition)
    {
        if (!condition)
            Fail(row, "true", "false");
    }

    public void False(string row, bool condition)
    {
        if (condition)
            Fail(row, "false", "true");
    }

    // Exact: the float's bit pattern must match.
    public void FloatBits(string row, float actual, int expectedBits)
    {
        if (Bits(actual) != expectedBits)
            Fail(row, Show(FromBits(expectedBits)), Show(actual));
    }

    // Exact float comparison by bit pattern (so -0 differs from 0).
    public void Float(string row, float actual, float expected) { FloatBits(row, actual, Bits(expected)); }

    public void Near(string row, float actual, float expected, float tolerance)
    {
        if (!(Math.Abs(actual - expected) <= tolerance))
            Fail(row, Show(expected) + " within " + tolerance.ToString("R", CultureInfo.InvariantCulture), Show(actual));
    }

    public void Int(string row, long actual, long expected)
    {
        if (actual != expected)
            Fail(row, expected.ToString(CultureInfo.InvariantCulture), actual.ToString(CultureInfo.InvariantCulture));
    }

    public void Text(string row, string actual, string expected)
    {
        if (actual != expected)
            Fail(row, "\"" + expected + "\"", "\"" + actual + "\"");
    }

    // Component by component, exactly.
    public void Floats(string row, float[] actual, params float[] expected)
    {
        if (actual.Length != expected.Length)
        {
            Fail(row, expected.Length + " components", actual.Length + " components");
            return;
        }
        for (int i = 0; i < expected.Length; ++i)
            if (Bits(actual[i]) != Bits(expected[i]))
            {
                Fail(row + " [" + i + "]", Show(expected[i]), Show(actual[i]));
                return;
            }
    }

    public void Throws<T>(string row, Action action) where T : Exception
    {
        try
        {
            action();
        }
        catch (T)
        {
            return;
        }
        catch (Exception other)
        {
            Fail(row, typeof(T).Name, other.GetType().Name + " (" + other.Message + ")");
            return;
        }
        Fail(row, typeof(T).Name, "no exception");
    }

    public string Result() { return m_Failures.ToString(); }

    public static float[] Of(Vector2 v) { return new float[] { v.x, v.y }; }
    public static float[] Of(Vector3 v) { return new float[] { v.x, v.y, v.z }; }
    public static float[] Of(Vector4 v) { return new float[] { v.x, v.y, v.z, v.w }; }
    public static float[] Of(Quaternion q) { return new float[] { q.x, q.y, q.z, q.w }; }
    public static float[] Of(Color c) { return new float[] { c.r, c.g, c.b, c.a }; }
    public static float[] Of(Rect r) { return new float[] { r.x, r.y, r.width, r.height }; }
}
