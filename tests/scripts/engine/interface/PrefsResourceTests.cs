// PlayerPrefs' overloads and defaults, Resources.Load by path and
// TextAsset's text and bytes.
using System;
using DovedArizez;
using Object = DovedArizez.Object;

public static class PrefsResourceTests
{
    public static string Run()
    {
        Table t = new Table();
        PlayerPrefs.DeleteAll();
        t.Text("GetString of a missing key", PlayerPrefs.GetString("missing"), "");
        t.Int("GetInt of a missing key", PlayerPrefs.GetInt("missing"), 0);
        PlayerPrefs.SetString("k", "x");
        t.Int("GetInt of a string key gives the default", PlayerPrefs.GetInt("k", 7), 7);
        t.Text("GetString of the string key", PlayerPrefs.GetString("k", "default"), "x");
        t.Text("GetString of an int key gives the default", PlayerPrefs.GetString("n", "d"), "d");
        PlayerPrefs.SetInt("n", 12);
        t.True("HasKey after SetInt", PlayerPrefs.HasKey("n"));
        t.Int("GetInt after SetInt", PlayerPrefs.GetInt("n"), 12);
        PlayerPrefs.DeleteKey("n");
        t.False("HasKey after DeleteKey", PlayerPrefs.HasKey("n"));
        PlayerPrefs.DeleteAll();
        t.False("DeleteAll", PlayerPrefs.HasKey("k"));
        return t.Result();
    }

    // The host holds a text asset under "Texts/Notes" in the resource table.
    public static string Resources()
    {
        Table t = new Table();
        Object exact = DovedArizez.Resources.Load("Texts/Notes");
        Object lowered = DovedArizez.Resources.Load("texts/notes");
        Object upper = DovedArizez.Resources.Load("TEXTS/NOTES", typeof(TextAsset));
        t.True("Load finds the entry", exact != null);
        t.True("Load whatever the letter case", lowered == exact && upper == exact);
        t.True("Load of another type", DovedArizez.Resources.Load("Texts/Notes", typeof(Material)) == null);
        t.True("Load of a missing path", DovedArizez.Resources.Load("Texts/Other") == null);
        TextAsset text = exact as TextAsset;
        if (text == null)
            return t.Result() + "no text asset\n";
        t.Text("ToString is the text", text.ToString(), text.text);
        t.Text("text", text.text, "line one\nline two");
        byte[] first = text.bytes, second = text.bytes;
        t.True("two reads give two arrays", !ReferenceEquals(first, second));
        t.Int("same length", first.Length, second.Length);
        bool same = first.Length == second.Length;
        for (int i = 0; same && i < first.Length; ++i)
            same = first[i] == second[i];
        t.True("same bytes", same);
        first[0] = (byte)'X';
        t.Int("an array is a copy", text.bytes[0], (byte)'l');
        return t.Result();
    }
}
