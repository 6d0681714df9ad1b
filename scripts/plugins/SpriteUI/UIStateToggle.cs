// A button that cycles through numbered states; state 0 is its default.
public class UIStateToggle : UIButton
{
    public int defaultState;
    int current;

    public int StateNum { get { return current; } }
    public int DefaultState { get { return defaultState; } }

    public void SetToggleState(int s) { current = s; }
}
