// The notice a cabinet's screen shows in place of the picture when its board
// did not start: a few short lines in a 5 x 7 pixel font, drawn into a small
// texture of the screen's own proportions and laid over the screen mesh so
// that it reads upright through the main camera, whatever way the title's
// own picture is mapped onto the mesh. The notice is 168 texels wide.
using System;
using DovedArizez;

public partial class EmuGameBase
{
    const int kNoticeWidth = 168;
    // The texture holding the notice in its bottom-left corner: the engine
    // resamples textures of other sizes to a power of two, which would blur
    // the font.
    const int kNoticeTextureSize = 256;
    const int kGlyphWidth = 5;
    const int kGlyphHeight = 7;
    const int kCellWidth = kGlyphWidth + 1;
    const int kLineHeight = kGlyphHeight + 3;
    const string kScreenShaderName = "Cabinet/Screen";
    static readonly Color kNoticeInk = new Color(1.0f, 1.0f, 0.0f, 1.0f);
    static readonly Color kNoticePaper = new Color(0.0f, 0.0f, 0.5f, 1.0f);

    // The glyphs of kGlyphChars in order, seven rows of five bits each (bit
    // 4 the leftmost pixel), two hexadecimal digits a row. A character
    // without a glyph is drawn as '?'.
    const string kGlyphChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-_:/?()";
    static readonly string[] kGlyphRows = {
        "0E11111F111111", "1E11111E11111E", "0E11101010110E", "1C12111111121C", "1F10101E10101F",
        "1F10101E101010", "0E11101711110F", "1111111F111111", "0E04040404040E", "0702020202120C",
        "11121418141211", "1010101010101F", "111B1515111111", "11111915131111", "0E11111111110E",
        "1E11111E101010", "0E11111115120D", "1E11111E141211", "0F10100E01011E", "1F040404040404",
        "1111111111110E", "11111111110A04", "1111111515150A", "11110A040A1111", "1111110A040404",
        "1F01020408101F", "0E11131519110E", "040C040404040E", "0E11010204081F", "1F02040201110E",
        "02060A121F0202", "1F101E0101110E", "0608101E11110E", "1F010204080808", "0E11110E11110E",
        "0E11110F01020C", "00000000000000", "00000000000C0C", "0000001F000000", "0000000000001F",
        "000C0C000C0C00", "00010204081000", "0E110102040004", "02040808080402", "08040202020408",
    };

    // The lines the screen shows for a board that did not start: the title's
    // ROM set and the first image it lacks, or that the board did not start.
    public string[] StartProblemLines()
    {
        string set = (gameId != null ? gameId : GetType().Name).ToUpperInvariant();
        if (romSetProblem == null)
            return new string[] { set, "DID NOT START" };
        return new string[] { set, "ROM SET INCOMPLETE",
                              (romSetProblemFile + ": " + romSetProblem).ToUpperInvariant() };
    }

    // Puts the notice of lines on the cabinet's screen: yellow on dark blue,
    // centred, each line cut to what the width holds. The screen's material
    // draws it with the plain screen shader (the layered titles' shaders read
    // other textures), and its mesh is mapped so that the texture's x runs to
    // the right and its y upwards as the main camera sees the screen. Logs
    // what it shows.
    public void ShowNotice(string[] lines)
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        Mesh mesh = filter ? filter.mesh : null;
        if (!r || !mesh)
        {
            Debug.LogWarning(gameId + ": no screen to show the notice on");
            return;
        }
        float aspect;
        Vector2[] uv = NoticeMapping(mesh, out aspect);
        int height = Mathf.Clamp(Mathf.RoundToInt(kNoticeWidth / aspect), 4 * kLineHeight, kNoticeTextureSize);
        Texture2D texture = new Texture2D(kNoticeTextureSize, kNoticeTextureSize, 3, false);
        if (!texture)
            return;
        texture.wrapMode = TextureWrapMode.Clamp;
        texture.filterMode = FilterMode.Point;
        Color[] notice = DrawNotice(lines, kNoticeWidth, height);
        Color[] texels = new Color[kNoticeTextureSize * kNoticeTextureSize];
        for (int i = 0; i < texels.Length; ++i)
        {
            int x = i % kNoticeTextureSize, y = i / kNoticeTextureSize;
            texels[i] = x < kNoticeWidth && y < height ? notice[y * kNoticeWidth + x] : kNoticePaper;
        }
        texture.SetPixels(texels);
        texture.Apply(false, false);
        for (int i = 0; i < uv.Length; ++i)
            uv[i] = new Vector2(uv[i].x * kNoticeWidth / kNoticeTextureSize, uv[i].y * height / kNoticeTextureSize);
        mesh.uv = uv;
        Material material = r.material;
        Shader plain = Shader.Find(kScreenShaderName);
        if (plain && material.shader != plain)
            material.shader = plain;
        material.mainTexture = texture;
        material.SetTextureScale("_MainTex", new Vector2(1.0f, 1.0f));
        material.SetTextureOffset("_MainTex", new Vector2(0.0f, 0.0f));
        material.color = Color.white;
        screenTexture = texture;
        Debug.Log(gameId + ": the screen shows \"" + string.Join(" / ", lines) + "\"");
    }

    // The texture coordinates that lay a texture upright over the mesh as
    // the main camera sees it (each vertex's place inside the box of the
    // mesh on the screen), and the box's width over its height. Without a
    // camera the mesh's own two widest axes stand in for the screen's.
    Vector2[] NoticeMapping(Mesh mesh, out float aspect)
    {
        Vector3[] vertices = mesh.vertices;
        Vector2[] places = new Vector2[vertices.Length];
        Camera camera = Camera.main;
        for (int i = 0; i < vertices.Length; ++i)
        {
            if (camera)
            {
                Vector3 p = camera.WorldToScreenPoint(transform.TransformPoint(vertices[i]));
                places[i] = new Vector2(p.x, p.y);
            }
            else
            {
                Vector3 v = vertices[i];
                places[i] = new Vector2(-v.x, Mathf.Abs(v.y) > Mathf.Abs(v.z) ? v.y : v.z);
            }
        }
        Vector2 low = places.Length > 0 ? places[0] : Vector2.zero, high = low;
        foreach (Vector2 p in places)
        {
            low = Vector2.Min(low, p);
            high = Vector2.Max(high, p);
        }
        float w = high.x - low.x, h = high.y - low.y;
        aspect = w > 0.0f && h > 0.0f ? w / h : 4.0f / 3.0f;
        for (int i = 0; i < places.Length; ++i)
            places[i] = new Vector2(w > 0.0f ? (places[i].x - low.x) / w : 0.0f,
                                    h > 0.0f ? (places[i].y - low.y) / h : 0.0f);
        return places;
    }

    // The notice's texels, row 0 at the bottom: the lines centred across and
    // as a block up and down, one texel a font pixel.
    public static Color[] DrawNotice(string[] lines, int width, int height)
    {
        Color[] texels = new Color[width * height];
        for (int i = 0; i < texels.Length; ++i)
            texels[i] = kNoticePaper;
        int columns = width / kCellWidth;
        int top = (height + lines.Length * kLineHeight) / 2 - 1;
        for (int n = 0; n < lines.Length; ++n)
        {
            string line = lines[n].Length > columns ? lines[n].Substring(0, columns) : lines[n];
            int left = (width - line.Length * kCellWidth + 1) / 2;
            int row0 = top - n * kLineHeight;
            for (int c = 0; c < line.Length; ++c)
            {
                int glyph = kGlyphChars.IndexOf(char.ToUpperInvariant(line[c]));
                string rows = kGlyphRows[glyph < 0 ? kGlyphChars.IndexOf('?') : glyph];
                for (int y = 0; y < kGlyphHeight; ++y)
                {
                    int bits = Convert.ToInt32(rows.Substring(2 * y, 2), 16);
                    int ty = row0 - y;
                    for (int x = 0; x < kGlyphWidth; ++x)
                    {
                        int tx = left + c * kCellWidth + x;
                        if ((bits & (0x10 >> x)) != 0 && tx >= 0 && tx < width && ty >= 0 && ty < height)
                            texels[ty * width + tx] = kNoticeInk;
                    }
                }
            }
        }
        return texels;
    }
}
