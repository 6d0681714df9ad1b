// A light sweep over a material while the hall camera stands at the media
// stop: every cycle the shine rests interval seconds, then its texture
// offset runs from x = -0.5 to 1.5 over duration seconds. Away from the
// media stop it rests at offset (-0.5, 0).
using System.Collections;
using DovedArizez;

public class ShineSweep : MonoBehaviour
{
    public float interval = 2.0f;
    public float duration = 1.0f;
    // The texture property the sweep moves; the news panels put their
    // overlay under a property of its own. Not saved with the scene.
    string movedProperty;
    public string TextureProperty
    {
        get { return movedProperty ?? HallNames.ShineTextureProperty; }
        set { movedProperty = value; }
    }
    // Whether the sweep shows and hides the shine through the material's
    // colour; a news panel's colour tints its picture, so there the
    // overlay's own alpha shows the shine and the colour is left alone.
    bool keepTint;
    public bool KeepsTint { get { return keepTint; } set { keepTint = value; } }

    void OnEnable() { ArcadeSceneController.HallEvent += OnHallEvent; }
    void OnDisable() { ArcadeSceneController.HallEvent -= OnHallEvent; }

    Material Target()
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        return r != null ? r.material : null;
    }

    void OnHallEvent()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        StopAllCoroutines();
        if (hall != null && hall.IsStopNamed(ArcadeSceneController.MediaStop))
            StartCoroutine(SweepRoutine());
        else
        {
            Material m = Target();
            if (m != null)
                m.SetTextureOffset(TextureProperty, new Vector2(-0.5f, 0.0f));
        }
    }

    IEnumerator SweepRoutine()
    {
        Material m = Target();
        if (m == null)
            yield break;
        while (true)
        {
            float t = 0.0f;
            if (!keepTint)
                m.SetColor(HallNames.SharedColorProperty, new Color(0.0f, 0.0f, 0.0f, 0.0f));
            m.SetTextureOffset(TextureProperty, Vector2.zero);
            yield return new WaitForSeconds(interval);
            if (!keepTint)
                m.SetColor(HallNames.SharedColorProperty, new Color(0.0f, 0.0f, 0.0f, 1.0f));
            while (t < duration)
            {
                m.SetTextureOffset(TextureProperty, new Vector2(t / duration * 2.0f - 0.5f, 0.0f));
                yield return new WaitForEndOfFrame();
                t += Time.deltaTime;
            }
        }
    }
}
