// Vector2, Vector3 and Vector4: the thresholds near zero, NaN handling,
// the step and projection rules, the indexer, conversions, hashes and text.
using System;
using System.Globalization;
using System.Threading;
using DovedArizez;

public static class VectorTests
{
    const int kNormalizeEpsilonBits = 0x3727C5AC;

    public static string Run()
    {
        Table t = new Table();
        float nan = float.NaN;
        float threshold = Table.FromBits(kNormalizeEpsilonBits);
        float aboveThreshold = Table.FromBits(kNormalizeEpsilonBits + 1);

        // Normalisation: strictly above the threshold, NaN to zero.
        var normalizeRows = new[] {
            new { row = "normalize 0.000001", v = new Vector3(0.000001f, 0, 0), expected = new Vector3(0, 0, 0) },
            new { row = "normalize 0.0001", v = new Vector3(0.0001f, 0, 0), expected = new Vector3(1, 0, 0) },
            new { row = "normalize NaN", v = new Vector3(nan, 0, 0), expected = new Vector3(0, 0, 0) },
            new { row = "normalize at threshold", v = new Vector3(threshold, 0, 0), expected = new Vector3(0, 0, 0) },
            new { row = "normalize above threshold", v = new Vector3(0, aboveThreshold, 0), expected = new Vector3(0, 1, 0) },
            new { row = "normalize (3,0,4)", v = new Vector3(3, 0, 4), expected = new Vector3(0.6f, 0, 0.8f) },
        };
        foreach (var r in normalizeRows)
        {
            t.Floats(r.row + " static", Table.Of(Vector3.Normalize(r.v)), Table.Of(r.expected));
            t.Floats(r.row + " property", Table.Of(r.v.normalized), Table.Of(r.expected));
            Vector3 inPlace = r.v;
            inPlace.Normalize();
            t.Floats(r.row + " in place", Table.Of(inPlace), Table.Of(r.expected));
            if (r.v.z != 0)
                continue;
            Vector2 flat = new Vector2(r.v.x, r.v.y);
            Vector2 flatCopy = flat;
            t.Floats(r.row + " Vector2.normalized", Table.Of(flat.normalized), Table.Of(new Vector2(r.expected.x, r.expected.y)));
            t.Floats(r.row + " Vector2.normalized leaves the vector", Table.Of(flat), Table.Of(flatCopy));
            flat.Normalize();
            t.Floats(r.row + " Vector2.Normalize", Table.Of(flat), Table.Of(new Vector2(r.expected.x, r.expected.y)));
        }

        // Equality below 0x2EDBE6FE of squared distance; NaN neither == nor !=.
        var equalityRows = new[] {
            new { row = "(0,0,0) == (0.000009,0,0)", a = Vector3.zero, b = new Vector3(0.000009f, 0, 0), equal = true, unequal = false },
            new { row = "(0,0,0) == (0.00001,0,0)", a = Vector3.zero, b = new Vector3(0.00001f, 0, 0), equal = false, unequal = true },
            new { row = "NaN with itself", a = new Vector3(nan, 1, 2), b = new Vector3(nan, 1, 2), equal = false, unequal = false },
            new { row = "one and one", a = Vector3.one, b = new Vector3(1, 1, 1), equal = true, unequal = false },
        };
        foreach (var r in equalityRows)
        {
            t.Int(r.row + " Vector3 ==", (r.a == r.b) ? 1 : 0, r.equal ? 1 : 0);
            t.Int(r.row + " Vector3 !=", (r.a != r.b) ? 1 : 0, r.unequal ? 1 : 0);
            t.Int(r.row + " Vector2 ==", ((Vector2)r.a == (Vector2)r.b) ? 1 : 0, r.equal ? 1 : 0);
            t.Int(r.row + " Vector2 !=", ((Vector2)r.a != (Vector2)r.b) ? 1 : 0, r.unequal ? 1 : 0);
            t.Int(r.row + " Vector4 ==", ((Vector4)r.a == (Vector4)r.b) ? 1 : 0, r.equal ? 1 : 0);
            t.Int(r.row + " Vector4 !=", ((Vector4)r.a != (Vector4)r.b) ? 1 : 0, r.unequal ? 1 : 0);
        }
        Vector3 nanVector = new Vector3(nan, 0, 0);
        t.True("NaN vector Equals itself", nanVector.Equals(nanVector));
        t.False("Equals null", Vector3.zero.Equals(null));
        t.False("Vector3 Equals a boxed Vector4", Vector3.zero.Equals(new Vector4(0, 0, 0, 0)));
        t.False("Vector3 Equals a 1e-6 neighbour", Vector3.one.Equals(new Vector3(1.000001f, 1, 1)));
        t.True("Vector2 Equals NaN itself", new Vector2(nan, nan).Equals(new Vector2(nan, nan)));
        t.True("Vector4 Equals NaN itself", new Vector4(nan, 1, 2, 3).Equals(new Vector4(nan, 1, 2, 3)));

        // MoveTowards and Lerp.
        Vector3 p = new Vector3(1, 2, 3);
        var moveRows = new[] {
            new { row = "MoveTowards onto itself", from = p, to = p, delta = 1f, expected = p },
            new { row = "MoveTowards by 3", from = Vector3.zero, to = new Vector3(10, 0, 0), delta = 3f, expected = new Vector3(3, 0, 0) },
            new { row = "MoveTowards by 20", from = Vector3.zero, to = new Vector3(10, 0, 0), delta = 20f, expected = new Vector3(10, 0, 0) },
            new { row = "MoveTowards by exactly the distance", from = Vector3.zero, to = new Vector3(0, 4, 0), delta = 4f, expected = new Vector3(0, 4, 0) },
            new { row = "MoveTowards by -2 moves away", from = Vector3.zero, to = new Vector3(10, 0, 0), delta = -2f, expected = new Vector3(-2, 0, 0) },
        };
        foreach (var r in moveRows)
            t.Floats(r.row, Table.Of(Vector3.MoveTowards(r.from, r.to, r.delta)), Table.Of(r.expected));
        Vector3 a = new Vector3(1, 2, 3), b = new Vector3(5, -6, 7);
        t.Floats("Lerp by 2 is b", Table.Of(Vector3.Lerp(a, b, 2)), Table.Of(b));
        t.Floats("Lerp by -1 is a", Table.Of(Vector3.Lerp(a, b, -1)), Table.Of(a));
        t.Floats("Lerp by 0.5", Table.Of(Vector3.Lerp(a, b, 0.5f)), 3, -2, 5);

        // Projection, products and lengths.
        t.Floats("Project onto zero", Table.Of(Vector3.Project(new Vector3(1, 2, 3), Vector3.zero)), 0, 0, 0);
        t.Floats("Project onto a denormal", Table.Of(Vector3.Project(new Vector3(1, 2, 3), new Vector3(1e-20f, 0, 0))), 0, 0, 0);
        t.Floats("Project onto (0,2,0)", Table.Of(Vector3.Project(new Vector3(1, 2, 3), new Vector3(0, 2, 0))), 0, 2, 0);
        t.Floats("Cross right up", Table.Of(Vector3.Cross(Vector3.right, Vector3.up)), 0, 0, 1);
        t.Floats("Reflect", Table.Of(Vector3.Reflect(new Vector3(1, -1, 0), Vector3.up)), 1, 1, 0);
        t.Floats("Scale", Table.Of(Vector3.Scale(a, b)), 5, -12, 21);
        t.Float("Dot", Vector3.Dot(a, b), 14);
        t.Float("Distance", Vector3.Distance(new Vector3(1, 1, 1), new Vector3(4, 5, 1)), 5);
        t.Float("Magnitude", Vector3.Magnitude(new Vector3(0, 3, 4)), 5);
        t.Float("magnitude", new Vector3(0, 3, 4).magnitude, 5);
        t.Float("SqrMagnitude", Vector3.SqrMagnitude(a), 14);
        t.Float("Vector2 magnitude", new Vector2(3, 4).magnitude, 5);
        t.Float("Vector2 SqrMagnitude", Vector2.SqrMagnitude(new Vector2(3, 4)), 25);
        t.Float("Vector2 Dot", Vector2.Dot(new Vector2(1, 2), new Vector2(3, 4)), 11);
        t.Float("Vector4 Dot", Vector4.Dot(new Vector4(1, 2, 3, 4), new Vector4(1, 1, 1, 1)), 10);
        t.Float("Vector4 SqrMagnitude", Vector4.SqrMagnitude(new Vector4(1, 2, 3, 4)), 30);
        t.Floats("Min", Table.Of(Vector3.Min(a, b)), 1, -6, 3);
        t.Floats("Max", Table.Of(Vector3.Max(a, b)), 5, 2, 7);
        t.Floats("Vector2 Min", Table.Of(Vector2.Min(new Vector2(1, 5), new Vector2(2, 3))), 1, 3);
        t.Floats("Vector2 Max", Table.Of(Vector2.Max(new Vector2(1, 5), new Vector2(2, 3))), 2, 5);
        t.Floats("operators", Table.Of(-(a + b) * 2 / 4 - 2 * a), -5, -2, -11);
        t.Floats("Vector2 operators", Table.Of(-(new Vector2(1, 2) + new Vector2(3, 4)) * 2 / 4 - 2 * new Vector2(1, 0)), -4, -3);
        t.Floats("Vector4 operators", Table.Of((new Vector4(1, 2, 3, 4) - new Vector4(1, 1, 1, 1)) * 2), 0, 2, 4, 6);
        Vector3 divided = new Vector3(1, -1, 0) / 0;
        t.Floats("division by zero", new float[] { divided.x, divided.y }, float.PositiveInfinity, float.NegativeInfinity);
        t.True("zero by zero is NaN", float.IsNaN(divided.z));
        t.Floats("constants", Table.Of(Vector3.forward + Vector3.up * 2 + Vector3.down * 4 + Vector3.right * 8), 8, -2, 1);
        t.Floats("Vector4 from two", Table.Of(new Vector4(1, 2)), 1, 2, 0, 0);
        t.Floats("Vector3 from two", Table.Of(new Vector3(1, 2)), 1, 2, 0);

        // The indexer.
        Vector3 indexed = new Vector3(4, 5, 6);
        t.Floats("indexer read", new float[] { indexed[0], indexed[1], indexed[2] }, 4, 5, 6);
        indexed[1] = 9;
        t.Float("indexer write", indexed.y, 9);
        foreach (int bad in new int[] { 3, -1 })
        {
            int index = bad;
            t.Throws<IndexOutOfRangeException>("indexer read " + index, () => { float unused = indexed[index]; });
            t.Throws<IndexOutOfRangeException>("indexer write " + index, () => { indexed[index] = 1; });
        }

        // Conversions.
        Vector3 v123 = new Vector3(1, 2, 3);
        Vector2 dropped = v123;
        Vector3 widened = dropped;
        t.Floats("Vector3 to Vector2 and back", Table.Of(widened), 1, 2, 0);
        Vector4 four = v123;
        t.Floats("Vector3 to Vector4", Table.Of(four), 1, 2, 3, 0);
        Vector3 back = new Vector4(1, 2, 3, 4);
        t.Floats("Vector4 to Vector3", Table.Of(back), 1, 2, 3);

        // Hashes: bit patterns, arithmetic right shifts.
        var hashRows = new[] {
            new { row = "Vector3 (-0,0,0)", hash = new Vector3(-0f, 0, 0).GetHashCode(), expected = int.MinValue },
            new { row = "Vector3 (1,2,3)", hash = new Vector3(1, 2, 3).GetHashCode(), expected = 0x2F900000 },
            new { row = "Vector4 (0,0,0,-1)", hash = new Vector4(0, 0, 0, -1).GetHashCode(), expected = unchecked((int)0xDFC00000) },
            new { row = "Vector4 (0,0,-1,0)", hash = new Vector4(0, 0, -1, 0).GetHashCode(), expected = unchecked((int)0xEFE00000) },
            new { row = "Vector2 (0,1)", hash = new Vector2(0, 1).GetHashCode(), expected = unchecked((int)0xFE000000) },
        };
        foreach (var r in hashRows)
            t.Int(r.row + " hash", r.hash, r.expected);
        t.False("-0 and 0 hash apart", new Vector3(-0f, 0, 0).GetHashCode() == Vector3.zero.GetHashCode());

        // Text: one decimal, invariant whatever the thread's culture.
        CultureInfo saved = Thread.CurrentThread.CurrentCulture;
        try
        {
            try
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            }
            catch (ArgumentException)
            {
            }
            t.Text("Vector2 text", new Vector2(1.04f, -2).ToString(), "(1.0, -2.0)");
            t.Text("Vector3 text", new Vector3(1.04f, 2.96f, -3).ToString(), "(1.0, 3.0, -3.0)");
            t.Text("Vector4 text", new Vector4(0, 0.26f, 1000, 0.04f).ToString(), "(0.0, 0.3, 1000.0, 0.0)");
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = saved;
        }
        return t.Result();
    }
}
