// Texture2D as scripts make and fill it: the block SetPixels hands the
// engine for a mip level, the created format, and Apply's defaults.
using DovedArizez;

public static class TextureTests
{
    public static void SetLevel(int width, int height, int level)
    {
        Texture2D texture = new Texture2D(width, height);
        try
        {
            texture.SetPixels(new Color[width * height], level);
        }
        catch (DuzadException)
        {
            // A level the texture does not have is the engine's to refuse.
        }
        Object.DestroyImmediate(texture);
    }

    public static Texture2D Make(int width, int height) { return new Texture2D(width, height); }

    public static string Run()
    {
        Table t = new Table();
        Texture2D texture = new Texture2D(8, 4);
        t.Int("width", texture.width, 8);
        t.Int("height", texture.height, 4);
        Texture asTexture = texture;
        t.Int("width through the base", asTexture.width, 8);
        texture.SetPixel(1, 1, Color.red);
        texture.SetPixels(new Color[32]);
        texture.Apply();
        texture.filterMode = FilterMode.Point;
        texture.wrapMode = TextureWrapMode.Clamp;
        byte[] png = texture.EncodeToPNG();
        t.True("EncodeToPNG gives a PNG file", png != null && png.Length > 8 && png[1] == (byte)'P');
        Object.DestroyImmediate(texture);
        try
        {
            int w = texture.width;
            t.Int("width of a destroyed texture", w, -1);
        }
        catch (System.NullReferenceException)
        {
        }
        return t.Result();
    }
}
