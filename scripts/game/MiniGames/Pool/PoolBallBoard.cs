// The on-screen board of the pool table: one icon per numbered ball (icon i
// shows ball i + 1), bright while the ball is on the table and dim once it
// is down. Each icon is a model with its own material and a sprite in the
// same order; both take the same opacity.
using System.Collections;
using DovedArizez;

public class PoolBallBoard : MonoBehaviour
{
    public GameObject[] icons = new GameObject[0];
    public SpriteRoot[] sprites = new SpriteRoot[0];

    int Count { get { return Mathf.Min(icons != null ? icons.Length : 0, sprites != null ? sprites.Length : 0); } }

    static Material IconMaterial(GameObject icon)
    {
        Renderer r = icon != null ? icon.renderer : null;
        return r != null ? r.material : null;
    }

    static void WriteAlpha(Material material, SpriteRoot sprite, float alpha)
    {
        if (material != null)
        {
            Color c = material.GetColor(HallNames.SharedColorProperty);
            material.SetColor(HallNames.SharedColorProperty, new Color(c.r, c.g, c.b, alpha));
        }
        if (sprite != null)
        {
            Color c = sprite.Color;
            sprite.SetColor(new Color(c.r, c.g, c.b, alpha));
        }
    }

    public void SetAlpha(float alpha)
    {
        for (int i = 0; icons != null && i < icons.Length; ++i)
            WriteAlpha(IconMaterial(icons[i]), null, alpha);
        for (int i = 0; sprites != null && i < sprites.Length; ++i)
            WriteAlpha(null, sprites[i], alpha);
    }

    public void FadeAll(float alpha)
    {
        for (int i = 0; i < Count; ++i)
            StartCoroutine(FadeIcon(IconMaterial(icons[i]), sprites[i], alpha, 1.0f));
    }

    public void FadeBall(int number, float alpha)
    {
        int index = number - 1;
        if (index < 0 || index >= Count)
            return;
        StartCoroutine(FadeIcon(IconMaterial(icons[index]), sprites[index], alpha, 1.0f));
    }

    public IEnumerator FadeIcon(Material material, SpriteRoot sprite, float target, float duration)
    {
        float materialAlpha = material != null ? material.GetColor(HallNames.SharedColorProperty).a : target;
        float spriteAlpha = sprite != null ? sprite.Color.a : target;
        float from = (materialAlpha + spriteAlpha) * 0.5f;
        float t = 0.0f;
        while (t < duration)
        {
            WriteAlpha(material, sprite, Mathf.SmoothStep(from, target, t / duration));
            yield return new WaitForEndOfFrame();
            t += Time.deltaTime;
        }
    }
}
