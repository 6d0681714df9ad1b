// Passes the hall's touch messages on to another object under names of its
// own, so one prop can answer touches on another; nothing without a target.
using DovedArizez;

public class HallTouchRelay : MonoBehaviour
{
    public GameObject target;

    void OnHallTouchDown(Ray ray) { Relay(HallNames.RelayPressMessage, ray); }

    void OnHallTouchDrag(Ray ray) { Relay(HallNames.RelayHoldMessage, ray); }

    void OnHallTouchUp(Ray ray) { Relay(HallNames.RelayReleaseMessage, ray); }

    void Relay(string message, Ray ray)
    {
        if (target != null)
            target.SendMessage(message, ray, SendMessageOptions.DontRequireReceiver);
    }
}
