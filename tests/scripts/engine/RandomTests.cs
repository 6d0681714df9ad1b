// Random: the engine generator's sequence after seeding, its range rules
// and the repeatability of a mixed sequence.
using System;
using DovedArizez;
using Random = DovedArizez.Random;

public static class RandomTests
{
    public static string Run()
    {
        Table t = new Table();

        // The first draw after seeding with 1 is 0xDBFFF5AA.
        Random.seed = 1;
        int[] valueBits = { 0x3F7FEB56, 0x3F463616, 0x3F2E54F5, 0x3EEBC0EA, 0x3F182C65 };
        float[] valueDecimals = { 0.99968469f, 0.77426279f, 0.68098384f, 0.46045619f, 0.59442741f };
        for (int i = 0; i < valueBits.Length; ++i)
        {
            float value = Random.value;
            t.FloatBits("value " + i + " after seed 1", value, valueBits[i]);
            t.Float("value " + i + " after seed 1 as a decimal", value, valueDecimals[i]);
        }

        Random.seed = 1;
        int[] ranges = { 4, 8, 6, 2, 0 };
        for (int i = 0; i < ranges.Length; ++i)
            t.Int("Range(0, 10) " + i + " after seed 1", Random.Range(0, 10), ranges[i]);

        t.Int("Range(5, 5)", Random.Range(5, 5), 5);
        bool reversedInside = true, forwardInside = true, floatInside = true, valueInside = true, circleInside = true;
        for (int i = 0; i < 2000; ++i)
        {
            int reversed = Random.Range(10, 0);
            reversedInside &= reversed >= 1 && reversed <= 10;
            int forward = Random.Range(0, 10);
            forwardInside &= forward >= 0 && forward <= 9;
            float f = Random.Range(-1f, 1f);
            floatInside &= f >= -1f && f <= 1f;
            float u = Random.value;
            valueInside &= u >= 0f && u <= 1f;
            circleInside &= Random.insideUnitCircle.sqrMagnitude <= 1.000001f;
        }
        t.True("Range(10, 0) lies in 1..10", reversedInside);
        t.True("Range(0, 10) lies in 0..9", forwardInside);
        t.True("Range(-1, 1) lies in [-1, 1]", floatInside);
        t.True("value lies in [0, 1]", valueInside);
        t.True("insideUnitCircle lies in the unit circle", circleInside);

        // The same seed repeats a mixed sequence.
        string first = Mixed(1234), second = Mixed(1234), other = Mixed(1235);
        t.Text("seed 1234 repeats", second, first);
        t.False("seed 1235 differs", other == first);
        return t.Result();
    }

    static string Mixed(int seed)
    {
        Random.seed = seed;
        string s = "";
        for (int i = 0; i < 4; ++i)
        {
            Vector2 c = Random.insideUnitCircle;
            s += Table.Bits(Random.value) + "," + Table.Bits(Random.Range(-5f, 5f)) + "," + Random.Range(-100, 100) + "," +
                 Table.Bits(c.x) + "," + Table.Bits(c.y) + ";";
        }
        return s;
    }
}
