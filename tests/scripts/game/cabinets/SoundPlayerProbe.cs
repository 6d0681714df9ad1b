// The cabinet sound tests' title: a cabinet whose sounds are script-made
// clips of a chosen length, driven by played-sound buffers the test gives.
// Its frames never run (the tests call the dispatch themselves).
using System;
using System.Collections.Generic;
using DovedArizez;

public class SoundPlayerProbe : EmuGameBase
{
    // Reports the high half of a word as its kind when it is 16, as a title
    // whose driver names a stop-all command would.
    public bool driverStopAll;

    public SoundPlayerProbe() { gameId = "probe"; }

    public void MakePlayer() { CreateSoundPlayer(); }

    public void MakeMainCamera()
    {
        GameObject go = new GameObject("Main Camera");
        go.tag = "MainCamera";
        go.AddComponent(typeof(Camera));
    }

    // A silent mono clip of `frames` samples at 44100 Hz, loaded as id.
    public void Load(int id, int kind, int frames)
    {
        AudioClip clip = AudioClip.Create("s" + id, frames, 1, 44100, false, false);
        soundPlayer.sounds[id] = new Sound(clip, kind);
    }

    public override void TranslatePlayedSound(int word, out int soundId, out int kind)
    {
        base.TranslatePlayedSound(word, out soundId, out kind);
        if (driverStopAll && (word >> 16) == 16)
            kind = 16;
    }

    // The words into the first entries of the 64-word buffer, -1 after.
    public void Dispatch(int[] words)
    {
        for (int i = 0; i < playedSounds.Length; ++i)
            playedSounds[i] = i < words.Length ? words[i] : -1;
        DispatchPlayedSounds();
    }

    // "<source index>:<clip name>[ loop]" for every playing source.
    public string Sources()
    {
        List<string> parts = new List<string>();
        for (int i = 0; i < soundPlayer.sources.Length; ++i)
        {
            AudioSource source = soundPlayer.sources[i];
            if (source.isPlaying)
                parts.Add(i + ":" + (source.clip ? source.clip.name : "none"));
        }
        return string.Join(" ", parts.ToArray());
    }

    // "<id>-><source index>" for every id of the playing map, by id.
    public string Playing()
    {
        List<int> ids = new List<int>(soundPlayer.playing.Keys);
        ids.Sort();
        List<string> parts = new List<string>();
        foreach (int id in ids)
            parts.Add(id + "->" + Array.IndexOf(soundPlayer.sources, soundPlayer.playing[id]));
        return string.Join(" ", parts.ToArray());
    }

    public void Stop(int id) { soundPlayer.Stop(id); }
    public void PauseAll(bool pause) { soundPlayer.PauseAll(pause); }
    public bool IsPlaying(int id) { return soundPlayer.IsPlaying(id); }

    public string PoolParent()
    {
        Transform parent = soundPlayer.sources[0].transform.parent;
        return soundPlayer.sources[63].gameObject.name + " under " + (parent ? parent.gameObject.name : "nothing");
    }

    // The synchronous loaders' answers: a sound without a clip, the same id
    // again, a missing resource for each loader.
    public string Loaders()
    {
        return soundPlayer.AddSound(1, new SoundDef("", 12)) + " " + soundPlayer.AddSound(1, new SoundDef("", 3)) + " " +
               (soundPlayer.FindSound(1).clip == null) + " " + soundPlayer.FindSound(1).kind + " " +
               soundPlayer.AddSound(2, new SoundDef("no/such/clip", 3)) + " " +
               soundPlayer.AddSoundResource(3, "no/such/clip") + " " + (soundPlayer.FindSound(2) == null);
    }
}
