// A script component with a button and a text field: its OnGUI writes a
// line for each press of the button and each change of the field's text.
//   gui-probe button pressed
//   gui-probe field '<text>'
using DovedArizez;

public class GuiControlsProbe : MonoBehaviour
{
    string m_Text = "";

    void OnGUI()
    {
        if (GUI.Button(new Rect(20, 20, 120, 40), "Go"))
            Debug.Log("gui-probe button pressed");
        string text = GUI.TextField(new Rect(20, 100, 200, 30), m_Text);
        if (text != m_Text)
        {
            m_Text = text;
            Debug.Log("gui-probe field '" + text + "'");
        }
    }
}
