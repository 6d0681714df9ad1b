// The hall's music queries on a bare runtime (HallMusicTests): a main
// camera, a hall object with an arrival sound and a hall controller with
// its music source, made in code.
using System.Reflection;
using DovedArizez;

public class HallMusicRig : MonoBehaviour
{
    AudioClip clip;

    public void SetDevice(bool device) { DevicePlatform.Override(device); }
    public void ClearDevice() { DevicePlatform.ClearOverride(); }

    AudioClip Clip()
    {
        if (clip == null)
            clip = AudioClip.Create("Chime", 22050, 1, 22050, false, false);
        return clip;
    }

    // Whether the hall object's arrival played its sound (a one-shot source
    // appeared); withClip false leaves the object without a sound.
    public bool Arrive(bool withClip)
    {
        if (Camera.main == null)
        {
            GameObject view = new GameObject("View");
            view.AddComponent(typeof(Camera));
            view.tag = "MainCamera";
        }
        GameObject holder = new GameObject("Chimes");
        HallObjectBase hallObject = holder.AddComponent(typeof(HallObjectBase)) as HallObjectBase;
        hallObject.arrivalSound = withClip ? Clip() : null;
        hallObject.OnViewerArrived(Vector3.zero);
        GameObject shot = GameObject.Find("One shot audio");
        bool played = shot != null;
        if (shot != null)
            DestroyImmediate(shot);
        DestroyImmediate(holder);
        return played;
    }

    // Whether the hall controller's music plays after PlayMusic.
    public bool PlayHallMusic()
    {
        GameObject holder = new GameObject("Hall");
        ArcadeSceneController hall = holder.AddComponent(typeof(ArcadeSceneController)) as ArcadeSceneController;
        hall.hallMusic = Clip();
        typeof(ArcadeSceneController).GetMethod("CreateMusicSource", BindingFlags.Instance | BindingFlags.NonPublic)
            .Invoke(hall, null);
        hall.PlayMusic();
        AudioSource source = hall.GetComponentInChildren(typeof(AudioSource)) as AudioSource;
        bool playing = source != null && source.isPlaying;
        DestroyImmediate(holder);
        return playing;
    }

    public void PressJukebox()
    {
        GameObject holder = new GameObject("Jukebox");
        HallJukebox jukebox = holder.AddComponent(typeof(HallJukebox)) as HallJukebox;
        jukebox.OnHallObjectEnter();
        DestroyImmediate(holder);
    }
}
