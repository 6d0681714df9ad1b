// The dead-button fixture's option relay: a menu handler that passes the
// second list's selection on to its panel, as the menus' relay buttons do.
// Its fixture panel is a plain MenuPanel, which does not take it.
using DovedArizez;

public class FixtureRelayButtons : MenuButtonHandler
{
    public void RelaySecondOption0()
    {
        if (panel != null)
            panel.gameObject.SendMessage("SelectSecondOption", 0, SendMessageOptions.DontRequireReceiver);
    }
}
