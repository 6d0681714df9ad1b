// On a cabinet stop's prompt: shows the prompt's turn button (a child,
// inactive until then) when the current stop is a cabinet, and every frame
// the button is held down sends the stop "Turn" with speed (degrees a
// second), except while the camera is tweening (flying to the chosen
// cabinet or back). At other stops the button stays inactive, so it neither
// shows nor takes touches there.
using DovedArizez;

public class CabinetObjectTurnButton : MonoBehaviour
{
    const string kTurnMessage = "Turn";

    public float speed = 60.0f;
    public string buttonName = "SpinButton";

    Transform button;
    UIControlBase control;

    static HallNavigator Navigator()
    {
        Camera main = Camera.main;
        return main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
    }

    static bool AtCabinet(HallNavigator navigator)
    {
        GameObject stop = navigator != null ? navigator.CurrentStop : null;
        return stop != null && stop.GetComponent(typeof(CabinetObject)) != null;
    }

    void Start()
    {
        button = transform.Find(buttonName);
        if (button != null)
            control = button.GetComponent(typeof(UIControlBase)) as UIControlBase;
        Update();
    }

    // Whatever activates the prompt as a whole (its dialog's showing, a
    // pop-up shown again), the button stays away from the other stops.
    bool KeepShownAtCabinet(HallNavigator navigator)
    {
        bool shown = AtCabinet(navigator);
        if (button.gameObject.active != shown)
            button.gameObject.SetActiveRecursively(shown);
        return shown;
    }

    void Update()
    {
        if (button == null)
            return;
        HallNavigator navigator = Navigator();
        if (!KeepShownAtCabinet(navigator) || control == null ||
            control.controlState != UIControlBase.CONTROL_STATE.ACTIVE || navigator.IsTweening())
            return;
        navigator.CurrentStop.SendMessage(kTurnMessage, speed, SendMessageOptions.DontRequireReceiver);
    }

    // Again after the other scripts' updates, before the frame is drawn.
    void LateUpdate()
    {
        if (button != null)
            KeepShownAtCabinet(Navigator());
    }
}
