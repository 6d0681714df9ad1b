// Every object of the hall that the player walks up to and uses carries a
// component of this class (or of a subclass). The navigator sends it the
// entry and exit notifications by message name and reads its settings; the
// hall controller calls OnViewerArrived when the camera reaches its stop.
using DovedArizez;

public class HallObjectBase : MonoBehaviour
{
    // The object's game: sent with the selection's analytics, looked up for
    // the stop label's best score, and reported with a station's game over.
    public string gameId = "";
    public AudioClip arrivalSound;
    // True between the entry and the exit notification.
    public bool isEntered;
    // The navigator announces the entry but neither flies to the object nor
    // builds its station controls.
    public bool handlesOwnEntry;
    // Seconds of the hall camera's approach.
    public float cameraMoveTime = 0.75f;
    public bool showLabel = true;
    // The screen the menu's stop-information button opens for this object
    // (none: the button does nothing).
    public GameObject infoPrefab;

    // Plays the arrival sound unless the device's own music player or the
    // music plug-in's player is playing; the walker's position is for
    // subclasses.
    public virtual void OnViewerArrived(Vector3 walkerPosition)
    {
        if (arrivalSound == null)
            return;
        if (MusicPlayer.IsDevicePlayerPlaying)
            return;
        if (MusicPlayer.IsPluginPlayerPlaying)
            return;
        GameCatalog.PlaySoundAtCamera(arrivalSound);
    }

    public virtual void OnHallObjectExit() { isEntered = false; }

    public virtual void OnHallObjectEnter() { isEntered = true; }

    // The cabinets' highlight while the player points at them; not saved
    // with the scene.
    public bool selected { get; set; }

    public virtual void Select() { selected = true; }

    public virtual void Deselect() { selected = false; }
}
