// Styles, skins and settings.
using System;
using System.Globalization;
using System.Threading;
using DovedArizez;

public static class StyleTests
{
    public static GUIStyle NewStyle() { return new GUIStyle(); }

    public static string Defaults(GUIStyle style)
    {
        Table t = new Table();
        t.True("stretches horizontally", style.stretchWidth);
        t.False("not vertically", style.stretchHeight);
        t.Text("empty name", style.name, "");
        t.Int("text clipping", (int)Internals.GetField(style, "m_TextClipping"), 1);
        t.Floats("black text", Table.Of(style.normal.textColor), 0, 0, 0, 1);
        t.True("no background", style.normal.background == null);
        t.False("height does not depend on the width", style.isHeightDependantOnWidth);
        style.wordWrap = true;
        t.True("until it wraps", style.isHeightDependantOnWidth);
        style.fixedHeight = 10;
        t.False("or has a fixed height", style.isHeightDependantOnWidth);
        style.fixedHeight = 0;
        style.wordWrap = false;
        t.Text("text form", style.ToString(), "GUIStyle ''");
        t.True("GUIStyle.none is one style", GUIStyle.none == GUIStyle.none);
        GUISettings settings = new GUISettings();
        t.Floats("cursor colour", Table.Of(settings.cursorColor), 1, 1, 1, 1);
        t.Floats("selection colour", Table.Of(settings.selectionColor), 0.5f, 0.5f, 1, 1);
        t.Float("the engine's flash speed", settings.cursorFlashSpeed, 2);
        return t.Result();
    }

    public static void SetTextColor(GUIStyle style) { style.normal.textColor = new Color(0.25f, 0.5f, 0.75f, 1f); }
    public static void SetPadding(GUIStyle style) { style.padding.left = 7; }
    public static void SetMargin(GUIStyle style) { style.margin = new RectOffset(1, 2, 3, 4); }
    public static void SetName(GUIStyle style) { style.name = "renamed"; }

    public static string Lookups(GUISkin skin)
    {
        Table t = new Table();
        GUIStyle title = new GUIStyle();
        title.name = "Title";
        GUIStyle[] customs = { null, title };
        Internals.SetField(skin, "m_CustomStyles", customs);
        t.Text("a built-in style", skin.GetStyle("button").name, "button");
        t.True("built-in names in any capitals", skin.GetStyle("BOX") == skin.box);
        t.True("a custom style by its name in capitals", skin.FindStyle("TITLE") == title);
        string lang = Environment.GetEnvironmentVariable("LANG");
        if (lang != null && lang.StartsWith("tr_TR"))
            t.Text("the runtime keeps the invariant culture under a Turkish LANG", CultureInfo.CurrentCulture.Name, "");
        CultureInfo saved = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
            t.True("under a Turkish locale", skin.FindStyle("TITLE") == title);
            t.True("the built-in scrollbar under a Turkish locale", skin.FindStyle("VERTICALSCROLLBAR") == skin.verticalScrollbar);
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = saved;
        }
        t.True("a missing style is null", skin.FindStyle("no such style") == null);
        GUIStyle missing = skin.GetStyle("no such style");
        t.True("GetStyle gives the error style", missing == GUISkin.error);
        t.Floats("the error style is red", Table.Of(missing.normal.textColor), 1, 0, 0, 1);
        t.True("and stretches vertically", missing.stretchHeight);
        t.True("a skin without its engine object finds nothing", new GUISkin().FindStyle("box") == null);
        return t.Result();
    }

    public static string Frame(IDList ids, GUISkin skin)
    {
        Table t = new Table();
        int changes = 0;
        Internals.Set(typeof(GUISkin), "m_SkinChanged", Delegate.CreateDelegate(
            typeof(GUISkin).GetNestedType("SkinChangedDelegate", System.Reflection.BindingFlags.NonPublic),
            typeof(StyleTests).GetMethod("CountChange", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static)));
        s_Changes = 0;
        Pass.Run(Events.Make(EventType.Repaint, 0, 0), ids, 1, () => {
            t.True("the pass starts on the default skin", GUI.skin == skin);
            GUI.skin = null;
            t.True("a null skin is the default skin", GUI.skin == skin);
        });
        changes = s_Changes;
        Internals.Set(typeof(GUISkin), "m_SkinChanged", null);
        t.Int("the skin-changed callback runs when the skin is made current", changes, 2);

        // The cursor colour: a flash speed of 0 always shows the cursor.
        Pass.Run(Events.Make(EventType.Repaint, 0, 0), ids, 1, () => {
            GUISettings settings = skin.settings;
            Internals.SetField(settings, "m_CursorColor", new Color(0.2f, 0.4f, 0.6f, 1f));
            Internals.SetField(settings, "m_CursorFlashSpeed", 0f);
            t.Floats("flash speed 0", Table.Of((Color)Internals.Call(typeof(GUIStyle), "CursorColor")), 0.2f, 0.4f, 0.6f, 1f);
            Internals.SetField(settings, "m_CursorFlashSpeed", 1e9f);
            t.Floats("the first half of a period", Table.Of((Color)Internals.Call(typeof(GUIStyle), "CursorColor")), 0.2f, 0.4f, 0.6f, 1f);
            Internals.SetField(settings, "m_CursorFlashSpeed", -1f);
        });
        return t.Result();
    }

    static int s_Changes;
    static void CountChange() { ++s_Changes; }

    // Draw with a control ID over the mouse on the probe's repaints: hover
    // needs a finger down, which the engine's mouse-used mark shows.
    public static void DrawOnRepaint(bool on)
    {
        if (!on)
        {
            GUIProbe.pass = null;
            return;
        }
        GUIProbe.pass = () => {
            if (Event.current.type == EventType.Repaint)
                GUIStyle.none.Draw(new Rect(0, 0, 50, 50), GUIContent.none, 5);
        };
    }

    // A style by name with no current skin: the error style.
    public static string NameWithoutASkin()
    {
        Internals.Set(typeof(GUISkin), "current", null);
        GUIStyle style = "button";
        return style == GUISkin.error ? "error style" : style.name;
    }
}

// The screen-space GUI components' members.
public static class ElementTests
{
    public static string Run(GUIText text, GUITexture texture)
    {
        Table t = new Table();
        Material first = text.material;
        t.True("a text has a material", first != null);
        t.True("the same instance twice", object.ReferenceEquals(first, text.material));
        texture.color = new Color(0.25f, 0.5f, 0.75f, 0.125f);
        t.Floats("a texture's colour reads back", Table.Of(texture.color), 0.25f, 0.5f, 0.75f, 0.125f);
        texture.pixelInset = new Rect(1, 2, 30, 40);
        t.Floats("its pixel inset reads back", Table.Of(texture.pixelInset), 1, 2, 30, 40);
        t.True("no texture yet", texture.texture == null);
        return t.Result();
    }
}
