// A picture sequence of the hall document on a renderer of the hall: the
// frames cycle at the set's rate (the integer part of time x rate, modulo
// the slots), each slot showing the placeholder until its picture arrives.
// On an object that also carries the movie screen it hands the set's movie
// list on. It registers with the feed manager by its object's name.
using System;
using DovedArizez;

public class NewsImageDisplay : MonoBehaviour
{
    const string kDefaultTextureProperty = "_MainTex";

    public NewsImageSet imageSet;
    public Texture placeholderTexture;
    public Texture[] frameTextures;
    public string texturePropertyName = kDefaultTextureProperty;
    public float framesPerSecond = 1.0f;
    public int currentFrame;
    public bool animating;

    void Start() { NewsFeedManager.RegisterDisplay(name, this); }

    void OnDestroy() { ReleaseFrames(); }

    public void ApplyImageSet(NewsImageSet set)
    {
        ReleaseFrames();
        animating = true;
        if (set == null)
        {
            frameTextures = new Texture[] { placeholderTexture };
            return;
        }
        imageSet = set;
        MovieStreamer streamer = GetComponent(typeof(MovieStreamer)) as MovieStreamer;
        if (streamer != null)
            streamer.SetMovies(set.movies);
        TextureScroller scroller = GetComponent(typeof(TextureScroller)) as TextureScroller;
        if (scroller != null)
        {
            scroller.enabled = false;
            Material material = TargetMaterial();
            if (material != null)
                material.SetTextureOffset(texturePropertyName, Vector2.zero);
        }
        framesPerSecond = set.framesPerSecond;
        int count = set.frames != null ? set.frames.Length : 0;
        frameTextures = new Texture[count];
        for (int i = 0; i < count; ++i)
            frameTextures[i] = placeholderTexture;
    }

    public void SetFrame(int index, Texture texture)
    {
        if (frameTextures == null || index < 0 || index >= frameTextures.Length)
        {
            Destroy(texture);
            return;
        }
        if (frameTextures[index] != null && frameTextures[index] != placeholderTexture)
            Destroy(frameTextures[index]);
        frameTextures[index] = texture;
    }

    public void ReleaseFrames()
    {
        if (frameTextures == null)
            return;
        for (int i = 0; i < frameTextures.Length; ++i)
        {
            if (frameTextures[i] != null && frameTextures[i] != placeholderTexture)
                Destroy(frameTextures[i]);
            frameTextures[i] = null;
        }
        frameTextures = null;
    }

    Material TargetMaterial()
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        return r != null ? r.material : null;
    }

    void Update()
    {
        if (!animating || frameTextures == null || frameTextures.Length == 0)
            return;
        double frames = Math.Floor((double)Time.time * (double)framesPerSecond);
        if (double.IsNaN(frames) || double.IsInfinity(frames))
            return;
        int index = (int)(Math.Abs(frames) % frameTextures.Length);
        if (index == currentFrame)
            return;
        Material material = TargetMaterial();
        if (material != null)
            material.SetTexture(texturePropertyName, frameTextures[index]);
        currentFrame = index;
    }

    public override string ToString() { return "news display " + name + " (image set)"; }
}
