// A script component with an immediate-mode GUI: it writes a line for every
// mouse-down event its OnGUI sees and uses none of them, so the engine
// resets the keyboard control after each.
//   gui-tap-probe down
using DovedArizez;

public class GuiTapProbe : MonoBehaviour
{
    void OnGUI()
    {
        Event current = Event.current;
        if (current != null && current.type == 0)
            Debug.Log("gui-tap-probe down");
    }
}
