// An on-screen button of the sprite-UI kit: input handlers receive its
// pointer events; a press holds it down until release, tap or release-off.
public class UIButton : SpriteRoot
{
    public enum CONTROL_STATE
    {
        NORMAL = 0,
        OVER = 1,
        ACTIVE = 2,
        DISABLED = 3,
    }

    EZInputDelegate inputDelegates;
    CONTROL_STATE state;

    public CONTROL_STATE controlState { get { return state; } }

    public void AddInputDelegate(EZInputDelegate handler) { inputDelegates += handler; }
    public void RemoveInputDelegate(EZInputDelegate handler) { inputDelegates -= handler; }

    public void SetControlState(CONTROL_STATE s) { state = s; }

    // Delivers one pointer event, as a touch on the button would.
    public void OnInput(POINTER_INFO ptr)
    {
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS: state = CONTROL_STATE.ACTIVE; break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.TAP:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF: state = CONTROL_STATE.NORMAL; break;
        }
        EZInputDelegate handlers = inputDelegates;
        if (handlers != null)
            handlers(ref ptr);
    }
}
