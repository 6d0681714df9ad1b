// The choice behind one button of a stop's prompt dialog. The screen
// manager points every button of the dialog at its own PromptChoice under
// one handler name; the button's name tells the choice.
//
// The media stop's prompt (OnPromptChoice): the stop handles its own entry,
// so selecting it is the entry itself (its jukebox opens the music picker
// and its movie screen plays), and Play plays the next movie on its screen
// alone. A stop's prompt (OnStopPromptChoice): Select takes the player to
// the stop, Play starts its cabinet.
using DovedArizez;

public class PromptChoice : MonoBehaviour
{
    static HallNavigator Navigator()
    {
        Camera main = Camera.main;
        return main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
    }

    bool IsPlay() { return gameObject.name == HallNames.PopupPlayButton; }

    MenuButtonHandler Handler()
    {
        MenuButtonHandler handler = GetComponent(typeof(MenuButtonHandler)) as MenuButtonHandler;
        if (handler == null)
            handler = gameObject.AddComponent(typeof(MenuButtonHandler)) as MenuButtonHandler;
        return handler;
    }

    public void OnPromptChoice()
    {
        if (!IsPlay())
        {
            Handler().SelectStop();
            return;
        }
        HallNavigator navigator = Navigator();
        GameObject stop = navigator != null ? navigator.CurrentStop : null;
        MovieStreamer screen = stop != null ? stop.GetComponentInChildren(typeof(MovieStreamer)) as MovieStreamer : null;
        if (screen != null)
            screen.PlayNext();
        else
            Debug.Log("PromptChoice: the stop has no movie screen to play");
    }

    public void OnStopPromptChoice()
    {
        if (IsPlay())
            Handler().PlayStopCabinet();
        else
            Handler().SelectStop();
    }
}
