// Color, Color32, Bounds and BoneWeight: interpolation, the packed
// conversion, the two equalities, box corners, hashes and text.
using System;
using DovedArizez;

public static class ColourTests
{
    public static string Run()
    {
        Table t = new Table();

        // Conversion to Color32: clamp, scale, truncate.
        var packRows = new[] {
            new { row = "(1, 0.5, -0.2, 2)", c = new Color(1, 0.5f, -0.2f, 2), r = 255, g = 127, b = 0, a = 255 },
            new { row = "(0.999, 0.004, 0.5, 0.0039)", c = new Color(0.999f, 0.004f, 0.502f, 0.0039f), r = 254, g = 1, b = 128, a = 0 },
            new { row = "yellow", c = Color.yellow, r = 255, g = 235, b = 4, a = 255 },
        };
        foreach (var r in packRows)
        {
            Color32 packed = r.c;
            t.Text(r.row + " to Color32", packed.r + "," + packed.g + "," + packed.b + "," + packed.a, r.r + "," + r.g + "," + r.b + "," + r.a);
        }

        // Named colours.
        t.Floats("yellow", Table.Of(Color.yellow), 1, (float)(235.0 / 255.0), (float)(4.0 / 255.0), 1);
        t.Floats("named colours summed", Table.Of(Color.red + Color.green + Color.blue + Color.cyan), 1, 2, 2, 4);
        t.Floats("white, black, clear", Table.Of(Color.white + Color.black + Color.clear), 1, 1, 1, 2);
        t.Floats("three-value constructor has alpha 1", Table.Of(new Color(0.1f, 0.2f, 0.3f)), 0.1f, 0.2f, 0.3f, 1);

        // Interpolation and operators act on alpha and never clamp.
        t.Floats("Lerp(black, white, 2)", Table.Of(Color.Lerp(Color.black, Color.white, 2)), Table.Of(Color.white));
        t.Floats("Lerp(black, white, -1)", Table.Of(Color.Lerp(Color.black, Color.white, -1)), Table.Of(Color.black));
        t.Floats("Lerp(black, white, 0.5)", Table.Of(Color.Lerp(Color.black, Color.white, 0.5f)), 0.5f, 0.5f, 0.5f, 1);
        t.Floats("Lerp(clear, white, 0.25)", Table.Of(Color.Lerp(Color.clear, Color.white, 0.25f)), 0.25f, 0.25f, 0.25f, 0.25f);
        t.Floats("colour * 3", Table.Of(new Color(0.5f, 0.25f, 1, 0.5f) * 3), 1.5f, 0.75f, 3, 1.5f);
        t.Floats("3 * colour", Table.Of(3 * new Color(0.5f, 0.25f, 1, 0.5f)), 1.5f, 0.75f, 3, 1.5f);
        Vector4 asVector = new Color(1, 2, 3, 4);
        t.Floats("to Vector4", Table.Of(asVector), 1, 2, 3, 4);

        // == within 1e-10 of squared distance; Equals exact.
        Color grey = new Color(0.5f, 0.5f, 0.5f, 1);
        Color near = new Color(0.5f + 1e-6f, 0.5f, 0.5f, 1);
        t.True("1e-6 apart ==", grey == near);
        t.False("1e-6 apart !=", grey != near);
        t.False("1e-6 apart Equals", grey.Equals(near));
        t.True("Equals a copy", grey.Equals(new Color(0.5f, 0.5f, 0.5f, 1)));
        t.False("0.01 apart ==", grey == new Color(0.51f, 0.5f, 0.5f, 1));
        t.True("0.01 apart !=", grey != new Color(0.51f, 0.5f, 0.5f, 1));
        t.False("Equals a boxed Color32", Color.white.Equals(new Color32(255, 255, 255, 255)));
        t.False("Equals a boxed Vector4", Color.white.Equals(new Vector4(1, 1, 1, 1)));
        t.True("Equals NaN itself", new Color(float.NaN, 0, 0, 0).Equals(new Color(float.NaN, 0, 0, 0)));
        t.Int("hash is the Vector4 hash", new Color(1, 2, 3, -4).GetHashCode(), new Vector4(1, 2, 3, -4).GetHashCode());
        t.Text("Color text", new Color(1, 0.5f, 0, 0.25f).ToString(), "RGBA(1.000, 0.500, 0.000, 0.250)");
        t.Text("Color32 text", new Color32(1, 2, 3, 255).ToString(), "RGBA(1, 2, 3, 255)");

        // Bounds.
        Bounds box = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
        t.Floats("min", Table.Of(box.min), 0, 0, 0);
        t.Floats("max", Table.Of(box.max), 2, 4, 6);
        t.Floats("extents", Table.Of(box.extents), 1, 2, 3);
        t.Floats("size", Table.Of(box.size), 2, 4, 6);
        t.Floats("center", Table.Of(box.center), 1, 2, 3);
        Bounds inside = box;
        inside.Encapsulate(new Vector3(1, 1, 1));
        t.True("Encapsulate a point inside leaves the box", inside.Equals(box));
        Bounds grown = box;
        grown.Encapsulate(new Vector3(10, 0, 0));
        t.Floats("Encapsulate (10,0,0): min", Table.Of(grown.min), 0, 0, 0);
        t.Floats("Encapsulate (10,0,0): max", Table.Of(grown.max), 10, 4, 6);
        Bounds set = new Bounds();
        set.SetMinMax(new Vector3(-1, -2, -3), new Vector3(3, 2, 1));
        t.Floats("SetMinMax: center", Table.Of(set.center), 1, 0, -1);
        t.Floats("SetMinMax: extents", Table.Of(set.extents), 2, 2, 2);
        set.center = new Vector3(5, 5, 5);
        set.extents = new Vector3(1, 1, 1);
        t.Floats("center and extents set", Table.Of(set.min), 4, 4, 4);
        t.Int("Bounds hash", box.GetHashCode(), box.center.GetHashCode() ^ (box.extents.GetHashCode() << 2));
        t.False("Bounds Equals another box", box.Equals(grown));
        t.False("Bounds Equals a boxed Vector3", box.Equals(box.center));
        t.Text("Bounds text", box.ToString(), "Center: (1.0, 2.0, 3.0), Extents: (1.0, 2.0, 3.0)");

        // BoneWeight.
        BoneWeight weight = new BoneWeight();
        weight.weight0 = -1;
        weight.boneIndex0 = 3;
        t.Float("weight0", weight.weight0, -1);
        t.Int("boneIndex0", weight.boneIndex0, 3);
        t.Float("weight1 starts at 0", weight.weight1 + weight.weight2 + weight.weight3, 0);
        t.Int("boneIndex1 starts at 0", weight.boneIndex1 + weight.boneIndex2 + weight.boneIndex3, 0);
        t.Int("BoneWeight hash", weight.GetHashCode(), unchecked((int)0xF0000003));
        BoneWeight same = new BoneWeight();
        same.weight0 = -1;
        same.boneIndex0 = 3;
        t.True("BoneWeight Equals the same weights", weight.Equals(same));
        same.boneIndex0 = 4;
        t.False("BoneWeight Equals another bone", weight.Equals(same));
        same.boneIndex0 = 3;
        same.weight0 = -0.5f;
        t.False("BoneWeight Equals another weight", weight.Equals(same));
        t.False("BoneWeight Equals a boxed Vector4", weight.Equals(new Vector4(-1, 0, 0, 0)));
        return t.Result();
    }
}
