// A sprite that plays frame animations: each animation a list of textures
// shown in turn on the sprite's material at its frame rate, once or in a
// loop. A sprite inside a scroll list item may ignore the list's clipping.
using System;
using DovedArizez;

[Serializable]
public class SpriteAnimation
{
    public string name = "";
    public Texture2D[] frames = new Texture2D[0];
    public float framesPerSecond = 10.0f;
    public bool loop = true;
}

public class AnimatedSprite : SpriteRoot
{
    public SpriteAnimation[] animations = new SpriteAnimation[0];
    public bool ignoreClipping;

    SpriteAnimation playing;
    int frame = -1;
    float frameTime;

    public int PlayingIndex { get { return playing != null ? Array.IndexOf(animations, playing) : -1; } }
    public int Frame { get { return frame; } }

    public void PlayAnim(int index)
    {
        int count = animations != null ? animations.Length : 0;
        if (index < 0 || index >= count || animations[index] == null)
        {
            Debug.LogError("AnimatedSprite " + name + ": no animation " + index + " (it has " + count + ")");
            return;
        }
        playing = animations[index];
        frame = 0;
        frameTime = 0.0f;
        ShowFrame();
    }

    public void PlayAnim(string animationName)
    {
        if (animations != null)
            for (int i = 0; i < animations.Length; ++i)
                if (animations[i] != null && animations[i].name == animationName)
                {
                    PlayAnim(i);
                    return;
                }
        Debug.LogError("AnimatedSprite " + name + ": no animation \"" + animationName + "\"");
    }

    public void StopAnim() { playing = null; }

    void Update()
    {
        if (playing == null || playing.framesPerSecond <= 0.0f || playing.frames.Length == 0)
            return;
        frameTime += Time.deltaTime;
        float step = 1.0f / playing.framesPerSecond;
        while (frameTime >= step && playing != null)
        {
            frameTime -= step;
            if (frame + 1 < playing.frames.Length)
                ++frame;
            else if (playing.loop)
                frame = 0;
            else
                playing = null;
            ShowFrame();
        }
    }

    void ShowFrame()
    {
        if (playing == null || frame < 0 || frame >= playing.frames.Length)
            return;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null && r.sharedMaterial != null && playing.frames[frame] != null)
            r.material.mainTexture = playing.frames[frame];
    }
}
