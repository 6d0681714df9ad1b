// Makes a sign of sprite text (or a sprite) flicker like an old tube: at
// random pauses its colour drops by a random amount, in alpha or in red,
// green and blue, and blends back to the sign's own colour within a second.
using DovedArizez;

public class ColorFlicker : MonoBehaviour
{
    public SpriteText text;
    public SpriteRoot sprite;
    public float minDim = 0.25f;
    public float maxDim = 0.5f;
    public float minBlend = 0.1f;
    public float maxBlend = 0.3f;
    public float minPause = 0.1f;
    public float maxPause = 0.35f;
    public bool dimAlpha = true;
    public Color baseColor = Color.white;
    public Color dimColor = Color.white;
    public float dim;
    public float progress;
    public float pause;
    public float blend;

    void Start()
    {
        text = GetComponent(typeof(SpriteText)) as SpriteText;
        sprite = GetComponent(typeof(SpriteRoot)) as SpriteRoot;
        if (text == null && sprite == null)
            Debug.LogWarning("ColorFlicker: " + name + " has no sprite text or sprite to flicker");
        else
            baseColor = text != null ? text.Color : sprite.Color;
        Randomize();
    }

    // Starts the next flicker: its depth, its blend length and the pause
    // after it.
    public void Randomize()
    {
        blend = Random.Range(minBlend, maxBlend);
        dim = Random.Range(minDim, maxDim);
        progress = 0.0f;
        dimColor = baseColor;
        if (dimAlpha)
            dimColor.a -= dim;
        else
        {
            dimColor.r -= dim;
            dimColor.g -= dim;
            dimColor.b -= dim;
        }
        pause = Random.Range(minPause, maxPause);
    }

    // A broadcaster over the sign (MessageBroadcaster.Message): true starts
    // a flicker at once, as a tap on the sign does.
    void OnBroadcastValue(bool flickerNow)
    {
        if (flickerNow)
            Randomize();
    }

    void Update()
    {
        float dt = Time.deltaTime;
        if (pause < 0.0f)
            Randomize();
        else
            pause -= dt;
        // progress / blend grows by the frame time per second, whatever the
        // blend length: a flicker always recovers in one second.
        if (progress < blend)
            progress = Mathf.Min(progress + blend * dt, blend);
        Color c = Color.Lerp(dimColor, baseColor, blend > 0.0f ? progress / blend : 1.0f);
        if (text != null)
            text.SetColor(c);
        else if (sprite != null)
            sprite.SetColor(c);
    }
}
