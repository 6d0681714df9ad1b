// The cabinet's pool of audio sources and its loaded sounds: the title's
// sound commands play, loop and stop clips by sound id on a fixed pool of 64
// sources that hang under the main camera, so they are heard at the
// listener without attenuation. Playing allocates nothing.
using System.Collections;
using System.Collections.Generic;
using DovedArizez;

public class EmuSoundPlayer
{
    public const int kSourceCount = 64;
    const string kSourceName = "EmuSound";
    const int kKindPlayOnce = 3;

    public Dictionary<int, EmuGameBase.Sound> sounds;
    public AudioSource[] sources;
    // The source last given to each sound id. A source belongs to one id at
    // a time: when it goes to another id, the old id loses it, so stopping
    // the old id cannot stop the new sound.
    public Dictionary<int, AudioSource> playing;

    // Ids dropped at the end of a pause pass; at most one per source.
    readonly int[] forgotten = new int[kSourceCount];
    // Between PauseAll(true) and PauseAll(false).
    bool paused;

    public EmuSoundPlayer() : this(null) {}

    // Without a main camera the pool hangs under fallbackParent (the
    // cabinet's own transform), with a line in the log.
    public EmuSoundPlayer(Transform fallbackParent)
    {
        sounds = new Dictionary<int, EmuGameBase.Sound>();
        playing = new Dictionary<int, AudioSource>();
        sources = new AudioSource[kSourceCount];
        Camera main = Camera.main;
        Transform parent = main ? main.transform : fallbackParent;
        if (main)
            Debug.Log("EmuSoundPlayer: " + kSourceCount + " sources under the main camera");
        else
            Debug.Log("EmuSoundPlayer: no main camera; " + kSourceCount + " sources under " +
                      (parent ? "'" + parent.gameObject.name + "'" : "the scene root"));
        for (int i = 0; i < kSourceCount; ++i)
        {
            GameObject go = new GameObject(kSourceName + i);
            if (parent)
                go.transform.parent = parent;
            go.transform.localPosition = Vector3.zero;
            sources[i] = (AudioSource)go.AddComponent(typeof(AudioSource));
        }
    }

    // Loading. A sound id loaded twice keeps its first sound.
    public bool AddSound(int id, EmuGameBase.SoundDef def)
    {
        if (sounds.ContainsKey(id))
            return false;
        AudioClip clip = null;
        if (!string.IsNullOrEmpty(def.name))
        {
            clip = Resources.Load(def.name, typeof(AudioClip)) as AudioClip;
            if (!clip)
                return false;
        }
        sounds[id] = new EmuGameBase.Sound(clip, def.kind);
        return true;
    }

    public bool AddSoundResource(int id, string name)
    {
        if (sounds.ContainsKey(id))
            return false;
        AudioClip clip = Resources.Load(name, typeof(AudioClip)) as AudioClip;
        if (!clip)
            return false;
        sounds[id] = new EmuGameBase.Sound(clip, kKindPlayOnce);
        return true;
    }

    // Coroutines for the cabinet's StartCoroutine: each named sound is
    // downloaded (a file URL of the ROM folder, or any URL); a failed request
    // or a body that gives no clip leaves its id unloaded.
    public IEnumerator AddSoundsAsync(List<KeyValuePair<int, EmuGameBase.SoundDef>> table)
    {
        foreach (KeyValuePair<int, EmuGameBase.SoundDef> entry in table)
        {
            if (sounds.ContainsKey(entry.Key))
                continue;
            if (string.IsNullOrEmpty(entry.Value.name))
            {
                sounds[entry.Key] = new EmuGameBase.Sound(null, entry.Value.kind);
                continue;
            }
            WWW request = new WWW(entry.Value.name);
            yield return request;
            AudioClip clip = ClipOf(request);
            if (clip && !sounds.ContainsKey(entry.Key))
                sounds[entry.Key] = new EmuGameBase.Sound(clip, entry.Value.kind);
        }
    }

    public IEnumerator AddSoundFilesAsync(List<KeyValuePair<int, string>> table)
    {
        foreach (KeyValuePair<int, string> entry in table)
        {
            if (sounds.ContainsKey(entry.Key))
                continue;
            WWW request = new WWW(entry.Value);
            yield return request;
            AudioClip clip = ClipOf(request);
            if (clip && !sounds.ContainsKey(entry.Key))
                sounds[entry.Key] = new EmuGameBase.Sound(clip, kKindPlayOnce);
        }
    }

    // The clip of a finished request, or null; the request is released
    // either way (the clip keeps what it needs of the download).
    static AudioClip ClipOf(WWW request)
    {
        AudioClip clip = null;
        if (request.error == null)
            clip = request.audioClip;
        request.Dispose();
        return clip;
    }

    public EmuGameBase.Sound FindSound(int id)
    {
        EmuGameBase.Sound sound;
        return sounds.TryGetValue(id, out sound) ? sound : null;
    }

    // Playback. A new play of an id restarts on the id's source; an id
    // without one takes the first free source, and when all 64 are busy the
    // command is dropped. While paused (the emulated frame that paused the
    // cabinet still dispatches its sounds) the sound starts paused and plays
    // from its beginning on the resume.
    public void Play(int id, AudioClip clip, bool loop)
    {
        AudioSource source;
        if (!playing.TryGetValue(id, out source) || !source)
        {
            source = paused ? GetSourceFreeInPause() : GetFreeSource();
            if (!source)
                return;
            GiveSource(id, source);
        }
        source.clip = clip;
        source.loop = loop;
        // Play on a paused source resumes it; a new play starts over.
        if (paused)
            source.Stop();
        source.Play();
        if (paused)
            source.Pause();
    }

    // While paused the paused sources do not play either, but they are
    // kept for their ids' resume: the first source neither playing nor
    // held by an id.
    AudioSource GetSourceFreeInPause()
    {
        for (int i = 0; i < sources.Length; ++i)
            if (sources[i] && !sources[i].isPlaying && !playing.ContainsValue(sources[i]))
                return sources[i];
        return null;
    }

    public void Stop(int id)
    {
        AudioSource source;
        if (!playing.TryGetValue(id, out source))
            return;
        if (source)
            source.Stop();
        playing.Remove(id);
    }

    public void StopAll()
    {
        foreach (KeyValuePair<int, AudioSource> entry in playing)
            if (entry.Value)
                entry.Value.Stop();
        playing.Clear();
    }

    // Pausing pauses what plays and forgets the ids whose sound has ended;
    // resuming starts again every source still mapped, that is the paused
    // ones.
    public void PauseAll(bool pause)
    {
        paused = pause;
        if (pause)
        {
            int count = 0;
            foreach (KeyValuePair<int, AudioSource> entry in playing)
            {
                if (!entry.Value)
                    continue;
                if (entry.Value.isPlaying)
                    entry.Value.Pause();
                else
                    forgotten[count++] = entry.Key;
            }
            for (int i = 0; i < count; ++i)
                playing.Remove(forgotten[i]);
            return;
        }
        foreach (KeyValuePair<int, AudioSource> entry in playing)
            if (entry.Value)
                entry.Value.Play();
    }

    public bool IsPlaying(int id)
    {
        AudioSource source;
        return playing.TryGetValue(id, out source) && source && source.isPlaying;
    }

    // The first source of the pool, in index order, that is not playing.
    public AudioSource GetFreeSource()
    {
        for (int i = 0; i < sources.Length; ++i)
            if (sources[i] && !sources[i].isPlaying)
                return sources[i];
        return null;
    }

    void GiveSource(int id, AudioSource source)
    {
        int previous = 0;
        bool owned = false;
        foreach (KeyValuePair<int, AudioSource> entry in playing)
            if (entry.Key != id && ReferenceEquals(entry.Value, source))
            {
                previous = entry.Key;
                owned = true;
                break;
            }
        if (owned)
            playing.Remove(previous);
        playing[id] = source;
    }
}
