// Base of the sprite-UI kit's controls. A control is a sprite with a
// collider; the UIManager casts each pointer's ray against the colliders and
// calls OnInput of the control it hit with the pointer's record.
//
// States: 0 normal, 1 over (selected), 2 active (held down), 3 disabled. A
// disabled control ignores its input. After the control's own handling
// the input delegates receive the record; on the event named by
// whenToInvoke the method methodToInvoke of scriptWithMethodToInvoke runs
// after delay seconds (the engine's Invoke by name), and the change
// delegates are told.
using DovedArizez;

public class UIControlBase : SpriteRoot
{
    public enum CONTROL_STATE
    {
        NORMAL = 0,
        OVER = 1,
        ACTIVE = 2,
        DISABLED = 3,
    }

    public MonoBehaviour scriptWithMethodToInvoke;
    public string methodToInvoke = "";
    public POINTER_INFO.INPUT_EVENT whenToInvoke = POINTER_INFO.INPUT_EVENT.TAP;
    public float delay = 0.0f;
    // A free string the menus keep on a control (a row's key, an index).
    public string data = "";
    // The label of the control, when it has one (on the object or a child).
    public SpriteText spriteText;
    public string text = "";

    CONTROL_STATE state;
    EZInputDelegate inputDelegates;
    EZValueChangedDelegate changeDelegates;

    public CONTROL_STATE controlState { get { return state; } }
    public bool controlIsEnabled { get { return state != CONTROL_STATE.DISABLED; } }

    protected override void Start()
    {
        base.Start();
        if (spriteText == null)
            spriteText = GetComponentInChildren(typeof(SpriteText)) as SpriteText;
        if (spriteText != null && !string.IsNullOrEmpty(text))
            spriteText.Text = text;
    }

    public void AddInputDelegate(EZInputDelegate handler) { inputDelegates += handler; }
    public void RemoveInputDelegate(EZInputDelegate handler) { inputDelegates -= handler; }
    public void SetInputDelegate(EZInputDelegate handler) { inputDelegates = handler; }
    public void AddValueChangedDelegate(EZValueChangedDelegate handler) { changeDelegates += handler; }
    public void RemoveValueChangedDelegate(EZValueChangedDelegate handler) { changeDelegates -= handler; }

    public virtual string Text
    {
        get { return spriteText != null ? spriteText.Text : text; }
        set
        {
            text = value ?? "";
            if (spriteText != null)
                spriteText.Text = text;
        }
    }

    public virtual void SetState(int s)
    {
        if (s < 0 || s > (int)CONTROL_STATE.DISABLED)
        {
            Debug.LogError(name + ": no control state " + s);
            return;
        }
        state = (CONTROL_STATE)s;
    }

    public void SetControlState(CONTROL_STATE s) { SetState((int)s); }

    public override void Hide(bool hide)
    {
        base.Hide(hide);
        if (spriteText != null)
            spriteText.Hide(hide);
    }

    // The pointer's record as a touch on the control delivers it.
    public virtual void OnInput(ref POINTER_INFO ptr)
    {
        if (!controlIsEnabled)
            return;
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS: state = CONTROL_STATE.ACTIVE; break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.TAP:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF: state = CONTROL_STATE.NORMAL; break;
        }
        OnPointerHandled(ref ptr);
        EZInputDelegate handlers = inputDelegates;
        if (handlers != null)
            handlers(ref ptr);
        if (ptr.evt == whenToInvoke)
        {
            InvokeMethod();
            NotifyChanged();
        }
    }

    // A record passed by value (a synthetic event of a script).
    public void OnInput(POINTER_INFO ptr) { OnInput(ref ptr); }

    // What a kind of control does with an event before its delegates see it.
    protected virtual void OnPointerHandled(ref POINTER_INFO ptr) {}

    // Runs methodToInvoke on its script after the delay, when both are set.
    public void InvokeMethod()
    {
        if (scriptWithMethodToInvoke != null && !string.IsNullOrEmpty(methodToInvoke))
            scriptWithMethodToInvoke.Invoke(methodToInvoke, delay);
    }

    protected void NotifyChanged()
    {
        EZValueChangedDelegate handlers = changeDelegates;
        if (handlers != null)
            handlers(this);
    }
}
