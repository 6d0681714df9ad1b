// A two-state button: state 0 or 1, starting at defaultState. The owner
// of the button decides when it turns (SetToggleState, ToggleState); each
// change of state tells the change delegates.
using DovedArizez;

public class UIStateToggle : UIButton
{
    public int defaultState;
    int current;
    bool started;

    public int StateNum { get { return started ? current : defaultState; } }
    public int DefaultState { get { return defaultState; } }

    protected override void Start()
    {
        base.Start();
        if (!started)
        {
            current = Mathf.Clamp(defaultState, 0, 1);
            started = true;
        }
    }

    public void SetToggleState(int s)
    {
        if (s < 0 || s > 1)
        {
            Debug.LogError(name + ": a toggle has states 0 and 1, not " + s);
            return;
        }
        bool changed = s != StateNum;
        current = s;
        started = true;
        if (changed)
            NotifyChanged();
    }

    public void ToggleState() { SetToggleState(StateNum == 0 ? 1 : 0); }
}
