// A script component that draws the default skin's box: on every repaint
// its OnGUI draws GUI.skin.box over (20, 20, 200, 100), and on the first it
// says which skin and style it drew.
//   gui-probe skin <skin name> <style name> (<button style's name>)
using DovedArizez;

public class GuiSkinProbe : MonoBehaviour
{
    bool m_Said;

    void OnGUI()
    {
        Event current = Event.current;
        if (current.type != EventType.Repaint)
            return;
        GUISkin skin = GUI.skin;
        GUIStyle box = skin.box;
        box.Draw(new Rect(20, 20, 200, 100), false, false, false, false);
        if (m_Said)
            return;
        m_Said = true;
        Debug.Log("gui-probe skin " + skin.name + " " + skin.GetStyle("box").name);
        Debug.Log("gui-probe button style " + skin.GetStyle("button").name);
    }
}
