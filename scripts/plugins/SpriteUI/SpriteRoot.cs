// Base of the sprite-UI kit's sprites and controls: a textured quad of
// width x height world units centred on its object, drawn by the object's
// mesh renderer, its tint the renderer material's colour. The quad is built
// when the sprite starts on an object with a mesh filter; a sprite on an
// object without one only tints and hides its renderer.
using DovedArizez;

public class SpriteRoot : MonoBehaviour
{
    public float width = 0.0f;
    public float height = 0.0f;
    public Color color = Color.white;

    bool hidden;
    bool clipped;
    Mesh quad;

    protected virtual void Awake()
    {
        if (width > 0.0f && height > 0.0f)
            SetSize(width, height);
    }

    protected virtual void Start()
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null && r.sharedMaterial != null && color != Color.white)
            r.material.color = color;
    }

    public virtual void Hide(bool hide)
    {
        hidden = hide;
        ShowRenderer();
    }

    // Clipping by a list hides the drawing but not the sprite's own state.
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

    public bool IsHidden() { return hidden; }
    // Clipped by a list: undrawn and out of the pointer's reach.
    public bool IsClipped() { return clipped; }

    public Color Color
    {
        get { return color; }
        set { SetColor(value); }
    }

    public virtual void SetColor(Color c)
    {
        color = c;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null && r.sharedMaterial != null)
            r.material.color = c;
    }

    // Rebuilds the quad at the new size (uv 0..1 over the whole texture).
    public void SetSize(float w, float h)
    {
        width = w;
        height = h;
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        if (filter == null)
            return;
        if (quad == null)
        {
            quad = new Mesh();
            quad.name = "SpriteQuad";
            filter.sharedMesh = quad;
        }
        float x = w * 0.5f, y = h * 0.5f;
        quad.Clear();
        quad.vertices = new Vector3[] {
            new Vector3(-x, -y, 0.0f), new Vector3(-x, y, 0.0f), new Vector3(x, y, 0.0f), new Vector3(x, -y, 0.0f) };
        quad.uv = new Vector2[] {
            new Vector2(0.0f, 0.0f), new Vector2(0.0f, 1.0f), new Vector2(1.0f, 1.0f), new Vector2(1.0f, 0.0f) };
        quad.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        quad.RecalculateBounds();
    }
}
