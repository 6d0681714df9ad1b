// Scripts for the layout and window program tests.
//
// GuiLayoutCacheProbe lays out a label and a button; in its first Update
// after each load it writes how many script layout caches the layout engine
// holds, then loads its level again, ten times in all.
//   layout-probe caches <count>
//
// GuiWindowProbe shows a draggable window and writes the rectangle
// GUI.Window returns whenever it changes.
//   window-probe rect <x> <y> <width> <height>
using System.Collections;
using System.Reflection;
using DovedArizez;

public class GuiLayoutCacheProbe : MonoBehaviour
{
    static int s_Loads;
    bool m_Reported;

    void Update()
    {
        if (m_Reported)
            return;
        m_Reported = true;
        FieldInfo field = typeof(RIZIzozarIdivive).GetField("storedLayouts", BindingFlags.NonPublic | BindingFlags.Static);
        ICollection caches = (ICollection)field.GetValue(null);
        Debug.Log("layout-probe caches " + caches.Count);
        if (s_Loads < 10)
        {
            ++s_Loads;
            Application.LoadLevel(0);
        }
    }

    void OnGUI()
    {
        GUILayout.Label("Layout");
        GUILayout.Button("Again");
    }
}

public class GuiWindowProbe : MonoBehaviour
{
    Rect m_Window = new Rect(20, 20, 150, 100);
    Rect m_Logged;

    void OnGUI()
    {
        m_Window = GUI.Window(1, m_Window, Contents, "Drag me");
        if (m_Window != m_Logged)
        {
            m_Logged = m_Window;
            Debug.Log("window-probe rect " + m_Window.x + " " + m_Window.y + " " + m_Window.width + " " +
                      m_Window.height);
        }
    }

    void Contents(int id)
    {
        GUILayout.Label("Window " + id);
        GUI.DragWindow();
    }
}
