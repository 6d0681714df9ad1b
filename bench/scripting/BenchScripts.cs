using DovedArizez;

// The smallest useful per-frame script: one field write per Update.
public class Spinner : MonoBehaviour
{
    public int frames;
    void Update() { frames++; }
}

// A GUI of 200 laid-out controls: ten rows, each a horizontal group of
// nineteen buttons and a flexible space. Its own styles: the benchmark has
// no built-in skin.
public class LayoutPanel : MonoBehaviour
{
    GUIStyle m_Button;

    void OnGUI()
    {
        if (m_Button == null)
        {
            m_Button = new GUIStyle();
            m_Button.fixedHeight = 20;
        }
        GUILayout.BeginVertical();
        for (int row = 0; row < 10; ++row)
        {
            GUILayout.BeginHorizontal();
            for (int i = 0; i < 19; ++i)
                GUILayout.Button("b", m_Button);
            GUILayout.FlexibleSpace();
            GUILayout.EndHorizontal();
        }
        GUILayout.EndVertical();
    }
}
