// A demo GUI pass with nested groups, a flexible space, an area and two
// windows, laid out with the default skin's styles measuring in the
// fixed-metrics test font. The dump lists every rectangle the layout hands
// out: the script's tree, its areas, then each window's tree.
using System;
using System.Text;
using DovedArizez;

public static class GoldenLayout
{
    const int kScript = 43;

    static float s_Slider = 3;
    static bool s_Toggle = true;
    static Rect s_First = new Rect(10, 150, 120, 60);
    static Rect s_Second = new Rect(150, 140, 140, 70);

    static void Contents(int id)
    {
        GUILayout.Label("Window " + id);
        GUILayout.BeginHorizontal();
        GUILayout.FlexibleSpace();
        GUILayout.Button("OK");
        GUILayout.EndHorizontal();
    }

    static void OnGUI()
    {
        GUILayout.BeginVertical();
        GUILayout.Label("Layout demo");
        GUILayout.BeginHorizontal();
        GUILayout.Button("One");
        GUILayout.FlexibleSpace();
        GUILayout.Button("Two");
        GUILayout.EndHorizontal();
        GUILayout.BeginHorizontal(GUIContent.none, GUI.skin.box);
        GUILayout.BeginVertical();
        GUILayout.Label("a");
        GUILayout.Space(10);
        GUILayout.Label("bb");
        GUILayout.EndVertical();
        GUILayout.BeginVertical();
        s_Toggle = GUILayout.Toggle(s_Toggle, new GUIContent("on"));
        s_Slider = GUILayout.HorizontalSlider(s_Slider, 0, 10, GUILayout.Width(100));
        GUILayout.EndVertical();
        GUILayout.EndHorizontal();
        GUILayout.TextField("text", GUILayout.MaxWidth(120));
        GUILayout.EndVertical();

        GUILayout.BeginArea(new Rect(200, 20, 100, 80));
        GUILayout.Label("Area");
        GUILayout.Button("Area button", GUILayout.ExpandHeight(true));
        GUILayout.EndArea();

        s_First = GUI.Window(1, s_First, Contents, "First");
        s_Second = GUI.Window(2, s_Second, Contents, "Second");
    }

    // Two frames of layout and repaint; the dump is taken after the second.
    public static string Dump(IDList ids, Font font)
    {
        GUISkin skin = null;
        Pass.Run(Events.Make(EventType.Repaint, 0, 0), ids, kScript, () => { skin = GUI.skin; });
        // The skin's styles by their properties: a look-up by name would
        // build the skin's name table.
        GUIStyle[] styles = { skin.label, skin.button, skin.toggle, skin.textField, skin.window, skin.box,
                              skin.horizontalSlider };
        Font[] saved = new Font[styles.Length];
        for (int i = 0; i < styles.Length; ++i)
        {
            saved[i] = (Font)Internals.GetField(styles[i], "m_Font");
            Internals.SetField(styles[i], "m_Font", font);
            styles[i].Apply();
        }
        StringBuilder text = new StringBuilder();
        try
        {
            for (int frame = 0; frame < 2; ++frame)
                Pass.Frame(ids, kScript, EventType.Repaint, 0, 0, OnGUI);
            object cache = Layouts.Cache(kScript, false);
            text.Append("script\n");
            Layouts.Dump(text, Layouts.Top(cache), "  ");
            text.Append("areas\n");
            Layouts.Dump(text, Layouts.Free(cache), "  ");
            for (int id = 1; id <= 2; ++id)
            {
                text.Append("window ").Append(id).Append('\n');
                Layouts.Dump(text, Layouts.Top(Layouts.Cache(id, true)), "  ");
            }
        }
        finally
        {
            for (int i = 0; i < styles.Length; ++i)
            {
                Internals.SetField(styles[i], "m_Font", saved[i]);
                styles[i].Apply();
            }
            object list = Internals.Get(typeof(GUI), "s_InGameWindows");
            if (list != null)
                ((System.Collections.Hashtable)Internals.GetField(list, "windows")).Clear();
        }
        return text.ToString();
    }
}
