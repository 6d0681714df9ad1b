// On a cabinet stop's prompt: shows the prompt's turn button (a child,
// inactive until then) when the current stop is a cabinet, and every frame
// the button is held down sends the stop "Turn" with speed (degrees a
// second), except while the camera is tweening (flying to the chosen
// cabinet or back). At other stops the button never comes into being, so it
// neither shows nor takes touches there.
using DovedArizez;

public class CabinetObjectTurnButton : MonoBehaviour
{
    const string kTurnMessage = "Turn";

    public float speed = 60.0f;
    public string buttonName = "SpinButton";

    UIControlBase control;

    static HallNavigator Navigator()
    {
        Camera main = Camera.main;
        return main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
    }

    void Start()
    {
        HallNavigator navigator = Navigator();
        GameObject stop = navigator != null ? navigator.CurrentStop : null;
        Transform button = transform.Find(buttonName);
        if (button == null || stop == null || stop.GetComponent(typeof(CabinetObject)) == null)
            return;
        button.gameObject.SetActiveRecursively(true);
        control = button.GetComponent(typeof(UIControlBase)) as UIControlBase;
    }

    void Update()
    {
        if (control == null || control.controlState != UIControlBase.CONTROL_STATE.ACTIVE)
            return;
        HallNavigator navigator = Navigator();
        if (navigator == null || navigator.IsTweening() || navigator.CurrentStop == null)
            return;
        navigator.CurrentStop.SendMessage(kTurnMessage, speed, SendMessageOptions.DontRequireReceiver);
    }
}
