// A text label of the sprite-UI kit. It lays its text out itself from a
// glyph table (per character code its rectangle in the font texture, its
// quad relative to the pen and its advance; the kerning pairs and the line
// spacing, all in font pixels) and writes one quad per glyph into a mesh of
// its own, drawn by the object's MeshRenderer with the font material (the
// text shader over the font texture); its colour is the material's colour.
//
// Lines run down from the object's origin (the first baseline at y = 0),
// one line spacing apart, each line starting at x = 0; the renderer's
// bounds span the widest line's advances. A word that would
// end beyond maxWidth (world units; 0 for no limit) starts a new line, and
// "\n" always does. characterSize is world units per font pixel. A colour
// code in the text, "[#RRGGBBAA]" or a colour's own text form
// "RGBA(r, g, b, a)" (channels from 0 to 1), is not drawn; the first one
// colours the label.
//
// Glyph table text, one record a line:
//   spacing <line spacing>
//   glyph <code> <u0> <v0> <u1> <v1> <x0> <y0> <x1> <y1> <advance>
//   kern <first code> <second code> <amount>
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using DovedArizez;

public class SpriteText : MonoBehaviour
{
    public string text = "";
    public Color color = Color.white;
    public float maxWidth = 0.0f;
    public float characterSize = 1.0f;
    public TextAsset glyphTable;
    // Where the glyph table is loaded from when none is set.
    public string glyphTablePath = "ui/builtin-glyphs";

    struct Glyph
    {
        public float u0, v0, u1, v1, x0, y0, x1, y1, advance;
    }

    class GlyphTable
    {
        public readonly Dictionary<int, Glyph> glyphs = new Dictionary<int, Glyph>();
        public readonly Dictionary<long, float> kerning = new Dictionary<long, float>();
        public float lineSpacing;
    }

    static readonly Dictionary<string, GlyphTable> s_Tables = new Dictionary<string, GlyphTable>();

    GlyphTable table;
    Mesh mesh;
    bool hidden;
    bool clipped;
    bool started;
    float width;
    int lineCount;

    public string Text
    {
        get { return text; }
        set
        {
            text = value ?? "";
            if (started)
                Rebuild();
        }
    }

    public Color Color
    {
        get { return color; }
        set { SetColor(value); }
    }

    // The laid-out width of the widest line and the number of lines, in
    // world units before the object's scale.
    public float TextWidth { get { return width; } }
    public int LineCount { get { return lineCount; } }
    public float LineSpacing { get { return table != null ? table.lineSpacing * characterSize : 0.0f; } }

    void Start()
    {
        started = true;
        table = LoadTable();
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        if (filter == null)
            filter = gameObject.AddComponent(typeof(MeshFilter)) as MeshFilter;
        mesh = new Mesh();
        mesh.name = "SpriteText";
        filter.sharedMesh = mesh;
        SetColor(color);
        Rebuild();
    }

    public void SetColor(Color c)
    {
        color = c;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null && r.sharedMaterial != null)
            r.material.color = c;
    }

    public void Hide(bool hide)
    {
        hidden = hide;
        ShowRenderer();
    }

    public bool IsHidden() { return hidden; }

    public void SetClipped(bool clip)
    {
        clipped = clip;
        ShowRenderer();
    }

    void ShowRenderer()
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.enabled = !hidden && !clipped;
    }

    GlyphTable LoadTable()
    {
        string key = glyphTable != null ? "asset:" + glyphTable.GetInstanceID() : "path:" + glyphTablePath;
        GlyphTable t;
        if (s_Tables.TryGetValue(key, out t))
            return t;
        TextAsset asset = glyphTable != null ? glyphTable : Resources.Load(glyphTablePath, typeof(TextAsset)) as TextAsset;
        if (asset == null)
        {
            Debug.LogError("SpriteText " + name + ": no glyph table at \"" + glyphTablePath + "\"");
            return null;
        }
        t = ParseTable(asset.text, name);
        if (t != null)
            s_Tables[key] = t;
        return t;
    }

    static float F(string s) { return float.Parse(s, CultureInfo.InvariantCulture); }

    static GlyphTable ParseTable(string source, string owner)
    {
        GlyphTable t = new GlyphTable();
        string[] lines = (source ?? "").Split('\n');
        for (int i = 0; i < lines.Length; ++i)
        {
            string[] f = lines[i].Trim().Split(new char[] { ' ', '\t' }, StringSplitOptions.RemoveEmptyEntries);
            if (f.Length == 0)
                continue;
            try
            {
                if (f[0] == "spacing" && f.Length == 2)
                    t.lineSpacing = F(f[1]);
                else if (f[0] == "glyph" && f.Length == 11)
                {
                    Glyph g = new Glyph();
                    g.u0 = F(f[2]); g.v0 = F(f[3]); g.u1 = F(f[4]); g.v1 = F(f[5]);
                    g.x0 = F(f[6]); g.y0 = F(f[7]); g.x1 = F(f[8]); g.y1 = F(f[9]);
                    g.advance = F(f[10]);
                    t.glyphs[int.Parse(f[1], CultureInfo.InvariantCulture)] = g;
                }
                else if (f[0] == "kern" && f.Length == 4)
                    t.kerning[KernKey(int.Parse(f[1], CultureInfo.InvariantCulture), int.Parse(f[2], CultureInfo.InvariantCulture))] = F(f[3]);
                else
                    throw new FormatException();
            }
            catch (Exception)
            {
                Debug.LogError("SpriteText " + owner + ": glyph table line " + (i + 1) + " is malformed");
                return null;
            }
        }
        return t;
    }

    static long KernKey(int first, int second) { return ((long)first << 32) | (uint)second; }

    float Kerning(int first, int second)
    {
        float k;
        return first >= 0 && table.kerning.TryGetValue(KernKey(first, second), out k) ? k : 0.0f;
    }

    float Advance(int code)
    {
        Glyph g;
        return table.glyphs.TryGetValue(code, out g) ? g.advance : 0.0f;
    }

    // The width of a run of characters in font pixels, with its kerning.
    float RunWidth(string s, int start, int end, int before)
    {
        float w = 0.0f;
        int prev = before;
        for (int i = start; i < end; ++i)
        {
            w += Kerning(prev, s[i]) + Advance(s[i]);
            prev = s[i];
        }
        return w;
    }

    // The text without its colour codes, and the colour of the first one
    // (white without any).
    public static string StripColorCodes(string s, out Color first)
    {
        first = Color.white;
        bool found = false;
        StringBuilder kept = new StringBuilder(s.Length);
        int i = 0;
        while (i < s.Length)
        {
            uint rgba;
            if (i + 11 <= s.Length && s[i] == '[' && s[i + 1] == '#' && s[i + 10] == ']' &&
                uint.TryParse(s.Substring(i + 2, 8), NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture, out rgba))
            {
                if (!found)
                {
                    first = new Color((rgba >> 24) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
                                      (rgba & 0xFF) / 255.0f);
                    found = true;
                }
                i += 11;
                continue;
            }
            Color parsed;
            int length = ColorTextLength(s, i, out parsed);
            if (length > 0)
            {
                if (!found)
                {
                    first = parsed;
                    found = true;
                }
                i += length;
                continue;
            }
            kept.Append(s[i++]);
        }
        return kept.ToString();
    }

    // The length of a colour's text form "RGBA(r, g, b, a)" at start (0 when
    // there is none there), with the colour it names.
    static int ColorTextLength(string s, int start, out Color color)
    {
        color = Color.white;
        const string kOpen = "RGBA(";
        if (string.CompareOrdinal(s, start, kOpen, 0, kOpen.Length) != 0)
            return 0;
        int close = s.IndexOf(')', start + kOpen.Length);
        if (close < 0)
            return 0;
        string[] parts = s.Substring(start + kOpen.Length, close - start - kOpen.Length).Split(',');
        if (parts.Length != 4)
            return 0;
        float[] channels = new float[4];
        for (int k = 0; k < 4; ++k)
            if (!float.TryParse(parts[k].Trim(), NumberStyles.Float, CultureInfo.InvariantCulture, out channels[k]))
                return 0;
        color = new Color(channels[0], channels[1], channels[2], channels[3]);
        return close + 1 - start;
    }

    // Splits the text into lines at "\n" and, with maxWidth, before a word
    // that would end beyond it (a word longer than a line stays whole).
    List<string> BreakLines(string shown)
    {
        List<string> result = new List<string>();
        float limit = characterSize > 0.0f ? maxWidth / characterSize : 0.0f;
        foreach (string paragraph in shown.Split('\n'))
        {
            if (limit <= 0.0f)
            {
                result.Add(paragraph);
                continue;
            }
            string line = "";
            foreach (string word in paragraph.Split(' '))
            {
                string candidate = line.Length == 0 ? word : line + " " + word;
                if (line.Length > 0 && RunWidth(candidate, 0, candidate.Length, -1) > limit)
                {
                    result.Add(line);
                    line = word;
                }
                else
                    line = candidate;
            }
            result.Add(line);
        }
        return result;
    }

    void Rebuild()
    {
        if (mesh == null)
            return;
        mesh.Clear();
        width = 0.0f;
        lineCount = 0;
        if (table == null || text.Length == 0)
            return;
        Color coded;
        string shown = StripColorCodes(text, out coded);
        if (shown.Length != text.Length)
            SetColor(coded);
        List<string> lines = BreakLines(shown);
        List<Vector3> vertices = new List<Vector3>();
        List<Vector2> uvs = new List<Vector2>();
        List<int> triangles = new List<int>();
        float s = characterSize;
        for (int l = 0; l < lines.Count; ++l)
        {
            string line = lines[l];
            float pen = 0.0f;
            float baseline = -l * table.lineSpacing;
            int prev = -1;
            foreach (char c in line)
            {
                pen += Kerning(prev, c);
                prev = c;
                Glyph g;
                if (!table.glyphs.TryGetValue(c, out g))
                    continue;
                if (g.x1 > g.x0 && g.y1 > g.y0)
                {
                    int v = vertices.Count;
                    vertices.Add(new Vector3((pen + g.x0) * s, (baseline + g.y0) * s, 0.0f));
                    vertices.Add(new Vector3((pen + g.x0) * s, (baseline + g.y1) * s, 0.0f));
                    vertices.Add(new Vector3((pen + g.x1) * s, (baseline + g.y1) * s, 0.0f));
                    vertices.Add(new Vector3((pen + g.x1) * s, (baseline + g.y0) * s, 0.0f));
                    uvs.Add(new Vector2(g.u0, g.v0));
                    uvs.Add(new Vector2(g.u0, g.v1));
                    uvs.Add(new Vector2(g.u1, g.v1));
                    uvs.Add(new Vector2(g.u1, g.v0));
                    triangles.Add(v); triangles.Add(v + 1); triangles.Add(v + 2);
                    triangles.Add(v); triangles.Add(v + 2); triangles.Add(v + 3);
                }
                pen += g.advance;
            }
            width = Mathf.Max(width, pen * s);
        }
        lineCount = lines.Count;
        mesh.vertices = vertices.ToArray();
        mesh.uv = uvs.ToArray();
        mesh.triangles = triangles.ToArray();
        mesh.RecalculateBounds();
        // The bounds run along the pen from the line start to the end of the
        // widest line (its advances and kerning), widened where a glyph's
        // quad reaches beyond that.
        Bounds b = mesh.bounds;
        Vector3 lo = b.min, hi = b.max;
        lo.x = Mathf.Min(lo.x, 0.0f);
        hi.x = Mathf.Max(hi.x, width);
        b.SetMinMax(lo, hi);
        mesh.bounds = b;
    }
}
