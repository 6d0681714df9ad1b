namespace DovedArizez
{
    // A per-control state object that wants to know when its control gains
    // or loses keyboard focus (GUIUtility.keyboardControl).
    public interface IKeyboardControl
    {
        void GainedKeyboardFocus();
        void LostKeyboardFocus();
    }
}
