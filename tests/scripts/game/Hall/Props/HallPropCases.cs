// The hall's small texture animators on a bare runtime, driven by
// HallPropTests.cpp: a sign object with a renderer (whose material the test
// gives it), the animator added to it, and lines through TestLog:
//   sign <renderer instance id>
//   flip <time> <index of the shown texture, -1 for none> <enabled>
//   scroll <offset x> <offset y> <renderer enabled>
using System.Globalization;
using DovedArizez;

public class HallPropCases : MonoBehaviour
{
    GameObject sign;
    Texture[] textures = new Texture[0];
    TextureFlipbook flipbook;
    TextureScroller scroller;

    static string F(float v) { return v.ToString("G9", CultureInfo.InvariantCulture); }

    public void MakeSign()
    {
        sign = new GameObject("Sign");
        Renderer r = sign.AddComponent("MeshRenderer") as Renderer;
        TestLog.Write("sign " + (r != null ? r.GetInstanceID() : 0));
    }

    public void AddFlipbook(int count)
    {
        textures = new Texture[count];
        for (int i = 0; i < count; ++i)
        {
            textures[i] = new Texture2D(1, 1);
            textures[i].name = "frame" + i;
        }
        flipbook = sign.AddComponent(typeof(TextureFlipbook)) as TextureFlipbook;
        flipbook.textures = textures;
        flipbook.framesPerSecond = 15.0f;
    }

    public void WriteFlipbook()
    {
        Texture shown = sign.renderer.material.GetTexture(HallNames.AnimatedTextureProperty);
        int index = -1;
        for (int i = 0; i < textures.Length; ++i)
            if (shown == textures[i])
                index = i;
        TestLog.Write("flip " + F(Time.time) + " " + index + " " + flipbook.enabled);
    }

    public void AddScroller(float x, float y)
    {
        scroller = sign.AddComponent(typeof(TextureScroller)) as TextureScroller;
        scroller.scrollSpeed = new Vector2(x, y);
    }

    public void HideSign() { sign.renderer.enabled = false; }
    public void ShowSign() { sign.renderer.enabled = true; }

    public void WriteScroller()
    {
        TestLog.Write("scroll " + F(scroller.offset.x) + " " + F(scroller.offset.y) + " " + sign.renderer.enabled + " " +
                      scroller.enabled);
    }
}
