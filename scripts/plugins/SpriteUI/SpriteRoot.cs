// Base of the sprite-UI controls: hidden state and the colour of the
// renderer's material.
using DovedArizez;

public class SpriteRoot : MonoBehaviour
{
    bool hidden;

    public virtual void Hide(bool hide)
    {
        hidden = hide;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.enabled = !hide;
    }

    public bool IsHidden() { return hidden; }

    public void SetColor(Color color)
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.material.color = color;
    }
}
