// Two material animators for hall signs: a flipbook that steps through a
// list of textures at a fixed rate of game time, and a scroller that slides
// a texture's offset. Both write the property of the renderer's own
// material instance that their propertyName names.
using DovedArizez;

public class TextureFlipbook : MonoBehaviour
{
    public Texture[] textures = new Texture[0];
    public string propertyName = HallNames.AnimatedTextureProperty;
    public float framesPerSecond = 15.0f;
    public int lastFrame;

    Material material;

    void Start()
    {
        if (textures == null || textures.Length == 0)
        {
            Debug.Log("TextureFlipbook on " + name + " has no textures");
            enabled = false;
            return;
        }
        Renderer r = renderer;
        material = r != null ? r.material : null;
        if (material == null || !material.HasProperty(propertyName))
        {
            Debug.Log("TextureFlipbook on " + name + ": the material has no property " + propertyName);
            enabled = false;
            return;
        }
        material.mainTexture = textures[0];
    }

    void Update()
    {
        if (material == null)
            return;
        int frame = (int)(Time.time * framesPerSecond) % textures.Length;
        if (frame < 0)
            frame = 0;
        if (frame == lastFrame)
            return;
        material.SetTexture(propertyName, textures[frame]);
        lastFrame = frame;
    }
}

public class TextureScroller : MonoBehaviour
{
    public string propertyName = HallNames.AnimatedTextureProperty;
    public Renderer cachedRenderer;
    public Vector2 scrollSpeed = new Vector2(1.0f, 0.0f);
    public Vector2 offset = Vector2.zero;

    Renderer Target()
    {
        if (cachedRenderer == null)
            cachedRenderer = renderer;
        return cachedRenderer;
    }

    void Start()
    {
        Renderer r = Target();
        Material material = r != null ? r.material : null;
        if (material == null || !material.HasProperty(propertyName))
        {
            Debug.Log("TextureScroller: material " + (material != null ? material.name : "(none)") + " has no property " +
                      propertyName);
            enabled = false;
        }
    }

    // The offset keeps advancing while the renderer is hidden, so the sign
    // shows where it would be when it is shown again.
    void Update()
    {
        offset = offset + scrollSpeed * Time.deltaTime;
        Renderer r = Target();
        if (r != null && r.enabled)
            r.material.SetTextureOffset(propertyName, offset);
    }
}
