// A button of a cabinet stop's prompt that turns the stop's cabinet: every
// frame its control is held down, the current stop is sent "Turn" with
// speed (degrees a second), except while the camera is tweening (flying to
// the chosen cabinet or back). At a stop that is not a cabinet the button
// puts itself away.
using DovedArizez;

public class CabinetObjectTurnButton : MonoBehaviour
{
    const string kTurnMessage = "Turn";

    public float speed = 60.0f;

    UIControlBase control;

    static HallNavigator Navigator()
    {
        Camera main = Camera.main;
        return main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
    }

    void Start()
    {
        control = GetComponent(typeof(UIControlBase)) as UIControlBase;
        HallNavigator navigator = Navigator();
        GameObject stop = navigator != null ? navigator.CurrentStop : null;
        if (stop == null || stop.GetComponent(typeof(CabinetObject)) == null)
            gameObject.SetActiveRecursively(false);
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
