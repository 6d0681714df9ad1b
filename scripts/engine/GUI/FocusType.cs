namespace DovedArizez
{
    // How a control takes keyboard focus; only Keyboard (and any value above
    // Passive) makes a control keyboard-focusable.
    public enum FocusType
    {
        Native = 0,
        Keyboard = 1,
        Passive = 2,
    }
}
