// The title tests' hands on a cabinet: a behaviour put beside the title's
// component (CabinetTitleHost.h adds it) that gives the cabinet its services
// (achievement manager with a player key, menu panel), builds an on-screen
// control layout of named buttons and joysticks with an arcade controller
// reader and hands it to the cabinet, moves joysticks, sends pointer events,
// types controller letters, and reads and writes the cabinet's fields and
// the preferences.
using System;
using System.Globalization;
using System.Reflection;
using DovedArizez;

public class CabinetTitleRig : MonoBehaviour
{
    string pendingLetters = "";
    GameObject layout;

    EmuGameBase Cabinet() { return GetComponent(typeof(EmuGameBase)) as EmuGameBase; }

    // The tests read the analytics calls back from their echo lines, which
    // the application controller would otherwise switch on from its settings.
    void Awake() { AnalyticsLogger.EchoEnabled = true; }

    public void AddServices(string playerKey)
    {
        if (!AchievementManager.Instance)
            gameObject.AddComponent(typeof(AchievementManager));
        if (!GetComponent(typeof(MenuPanel)))
            gameObject.AddComponent(typeof(MenuPanel));
        AchievementManager.Instance.PlayerKey = playerKey;
    }

    // A layout "Layout" with one UIButton child per name of buttons and one
    // Joystick child per name of joysticks (comma-separated lists), direct
    // children as the titles look them up (Transform.Find on the layout);
    // when controller is true the layout object itself carries the arcade
    // controller reader. Handed to the cabinet with SetControlsRoot.
    public void BuildControls(string buttons, string joysticks, bool controller)
    {
        layout = new GameObject("Layout");
        if (controller)
            layout.AddComponent(typeof(ArcadeControllerReader));
        foreach (string name in Names(buttons))
        {
            GameObject button = new GameObject(name);
            button.transform.parent = layout.transform;
            button.AddComponent(typeof(UIButton));
        }
        foreach (string name in Names(joysticks))
        {
            GameObject stick = new GameObject(name);
            stick.transform.parent = layout.transform;
            stick.AddComponent(typeof(Joystick));
        }
        Cabinet().SetControlsRoot(layout);
    }

    // A further control of the kit under the layout that is not a button
    // (no title binds it), as a layout's other controls are.
    public void AddKitControl(string name)
    {
        GameObject control = new GameObject(name);
        control.transform.parent = layout.transform;
        control.AddComponent(typeof(UIControlBase));
    }

    // The control state of the named control of the kit (0 normal, 1 over,
    // 2 active, 3 disabled), or "<no control>".
    public string ControlState(string name)
    {
        Transform child = Find(name);
        UIControlBase control = child ? child.gameObject.GetComponent(typeof(UIControlBase)) as UIControlBase : null;
        return control ? ((int)control.controlState).ToString(CultureInfo.InvariantCulture) : "<no control>";
    }

    // The layout's controller reader left in place but switched off, as a
    // paused cabinet does (both its queries then answer false).
    public void DeactivateController()
    {
        ArcadeControllerReader reader = layout ? layout.GetComponent(typeof(ArcadeControllerReader)) as ArcadeControllerReader : null;
        if (reader)
            reader.Deactivate();
    }

    static string[] Names(string list)
    {
        return string.IsNullOrEmpty(list) ? new string[0] : list.Split(',');
    }

    Transform Find(string name) { return layout ? layout.transform.Find(name) : null; }

    public bool SetJoystick(string name, float x, float y)
    {
        Transform stick = Find(name);
        Joystick joystick = stick ? stick.gameObject.GetComponent(typeof(Joystick)) as Joystick : null;
        if (!joystick)
            return false;
        joystick.position = new Vector2(x, y);
        return true;
    }

    // A pointer event of the kit's numbering (press 1, release 2, tap 3,
    // move 4, move-off 5, release-off 6) on the named button or other
    // control of the kit.
    public bool Point(string name, int kind)
    {
        Transform child = Find(name);
        UIControlBase button = child ? child.gameObject.GetComponent(typeof(UIControlBase)) as UIControlBase : null;
        if (!button)
            return false;
        POINTER_INFO ptr = new POINTER_INFO();
        ptr.evt = (POINTER_INFO.INPUT_EVENT)kind;
        button.OnInput(ref ptr);
        return true;
    }

    // How the named button looks: "shown" or "hidden", its control state
    // (0 normal, 1 over, 2 active, 3 disabled) and its tint's red, green,
    // blue and alpha; "<no button>" without one.
    public string Button(string name)
    {
        Transform child = Find(name);
        UIButton button = child ? child.gameObject.GetComponent(typeof(UIButton)) as UIButton : null;
        if (!button)
            return "<no button>";
        Color c = button.Color;
        return (button.IsHidden() ? "hidden " : "shown ") + (int)button.controlState + " " +
               string.Format(CultureInfo.InvariantCulture, "{0:0.###} {1:0.###} {2:0.###} {3:0.###}", c.r, c.g, c.b, c.a);
    }

    // The device orientation every reader sees (1, 2 portrait; 3, 4
    // landscape), announced as the orientation manager does; it is one value
    // for the whole process, so a test that changes it puts it back.
    public int GetOrientation() { return OrientationManager.Instance.currentOrientation; }
    public void SetOrientation(int orientation) { OrientationManager.Instance.SetOrientation(orientation); }

    // Letters the controller types in the next frame: fed to the reader in
    // LateUpdate, after its own Update took the frame's (empty) text, so the
    // cabinet's frame at the end of that frame sees them held and gone down.
    public void Type(string letters) { pendingLetters += letters; }

    void LateUpdate()
    {
        if (pendingLetters.Length == 0)
            return;
        ArcadeControllerReader reader = layout ? layout.GetComponent(typeof(ArcadeControllerReader)) as ArcadeControllerReader : null;
        if (reader)
            reader.Feed(pendingLetters);
        pendingLetters = "";
    }

    // Fields of the cabinet by name (its own and the base's): the value as
    // invariant text; a bool as "true"/"false", a byte array as hex pairs.
    public string GetField(string name)
    {
        FieldInfo field = FindField(name);
        if (field == null)
            return "<no field " + name + ">";
        object value = field.GetValue(Cabinet());
        if (value == null)
            return "<null>";
        if (value is bool)
            return (bool)value ? "true" : "false";
        if (value is byte[])
            return BitConverter.ToString((byte[])value);
        if (value is IFormattable)
            return ((IFormattable)value).ToString(null, CultureInfo.InvariantCulture);
        return value.ToString();
    }

    // Sets an int, uint, float, bool or string field from its text ("0x"
    // prefixes hexadecimal integers); false when there is no such field or
    // the text does not parse.
    public bool SetField(string name, string text)
    {
        FieldInfo field = FindField(name);
        if (field == null)
            return false;
        object value;
        try
        {
            value = Parse(field.FieldType, text);
        }
        catch (Exception)
        {
            return false;
        }
        if (value == null && field.FieldType != typeof(string))
            return false;
        field.SetValue(Cabinet(), value);
        return true;
    }

    static object Parse(Type type, string text)
    {
        bool hex = text.StartsWith("0x");
        NumberStyles style = hex ? NumberStyles.HexNumber : NumberStyles.Integer;
        string digits = hex ? text.Substring(2) : text;
        if (type == typeof(int)) return hex ? unchecked((int)uint.Parse(digits, style, CultureInfo.InvariantCulture)) : int.Parse(digits, style, CultureInfo.InvariantCulture);
        if (type == typeof(uint)) return uint.Parse(digits, style, CultureInfo.InvariantCulture);
        if (type == typeof(float)) return float.Parse(text, CultureInfo.InvariantCulture);
        if (type == typeof(bool)) return text == "true";
        if (type == typeof(string)) return text;
        return null;
    }

    FieldInfo FindField(string name)
    {
        for (Type type = Cabinet().GetType(); type != null; type = type.BaseType)
        {
            FieldInfo field = type.GetField(name, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly);
            if (field != null)
                return field;
        }
        return null;
    }

    // Calls a method of the cabinet without arguments, or with one int, by
    // name (public or not); its result as text ("" for void, "<no method>"
    // when it has none of that shape).
    public string Invoke0(string name) { return InvokeWith(name, new object[0]); }
    public string InvokeInt(string name, int argument) { return InvokeWith(name, new object[] { argument }); }

    string InvokeWith(string name, object[] arguments)
    {
        for (Type type = Cabinet().GetType(); type != null; type = type.BaseType)
        {
            foreach (MethodInfo method in type.GetMethods(BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
            {
                if (method.Name != name || method.GetParameters().Length != arguments.Length)
                    continue;
                object result;
                try
                {
                    result = method.Invoke(method.IsStatic ? null : Cabinet(), arguments);
                }
                catch (TargetInvocationException e)
                {
                    return "<" + e.InnerException.GetType().Name + ": " + e.InnerException.Message + ">";
                }
                if (method.ReturnType == typeof(void))
                    return "";
                if (result == null)
                    return "<null>";
                if (result is bool)
                    return (bool)result ? "true" : "false";
                if (result is byte[])
                    return BitConverter.ToString((byte[])result);
                if (result is IFormattable)
                    return ((IFormattable)result).ToString(null, CultureInfo.InvariantCulture);
                return result.ToString();
            }
        }
        return "<no method " + name + ">";
    }

    // Starts a coroutine of the cabinet by its method's name, as the engine
    // or another script would (StartCoroutine with the name).
    public void StartCabinetCoroutine(string name) { Cabinet().StartCoroutine(name); }

    // What a played-sound word translates to: "<id> <kind>".
    public string Translate(int word)
    {
        int id, kind;
        Cabinet().TranslatePlayedSound(word, out id, out kind);
        return id + " " + kind;
    }

    // A screen mesh on the cabinet's object: a quad with texture
    // coordinates (0, 0), (1, 0), (0, 1), (1, 1), for the screen's remap.
    public void AddScreenMesh()
    {
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        if (!filter)
            filter = gameObject.AddComponent(typeof(MeshFilter)) as MeshFilter;
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
        mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
        mesh.triangles = new int[] { 0, 2, 1, 2, 3, 1 };
        filter.sharedMesh = mesh;
    }

    // The screen mesh's texture coordinates, "u v" pairs (up to ten decimals) joined
    // by "; ".
    public string ScreenUVs()
    {
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        Mesh mesh = filter ? filter.mesh : null;
        if (!mesh)
            return "<no mesh>";
        Vector2[] uv = mesh.uv;
        string[] parts = new string[uv.Length];
        for (int i = 0; i < uv.Length; ++i)
            parts[i] = ((double)uv[i].x).ToString("0.##########", CultureInfo.InvariantCulture) + " " +
                       ((double)uv[i].y).ToString("0.##########", CultureInfo.InvariantCulture);
        return string.Join("; ", parts);
    }

    // A silent mono clip of the given length (44100 samples a second) loaded
    // into the cabinet's sound player as id with kind; false when the
    // cabinet has no sound player.
    public bool AddTestSound(int id, int kind, float seconds)
    {
        EmuGameBase cabinet = Cabinet();
        if (cabinet.soundPlayer == null)
            return false;
        AudioClip clip = AudioClip.Create("sound" + id, Math.Max(1, (int)(seconds * 44100)), 1, 44100, false, false);
        cabinet.soundPlayer.sounds[id] = new EmuGameBase.Sound(clip, kind);
        return true;
    }

    // The sound player's ids that were given a source, by id: "<id>:<clip
    // name>" joined by " " (what was played, whether or not the mixer runs).
    public string PlayedSounds()
    {
        EmuGameBase cabinet = Cabinet();
        if (cabinet.soundPlayer == null)
            return "<no sound player>";
        System.Collections.Generic.List<int> ids = new System.Collections.Generic.List<int>(cabinet.soundPlayer.playing.Keys);
        ids.Sort();
        string[] parts = new string[ids.Count];
        for (int i = 0; i < ids.Count; ++i)
        {
            AudioSource source = cabinet.soundPlayer.playing[ids[i]];
            parts[i] = ids[i] + ":" + (source && source.clip ? source.clip.name : "none");
        }
        return string.Join(" ", parts);
    }

    // Whether the player plays id.
    public bool SoundPlaying(int id)
    {
        EmuSoundPlayer player = Cabinet().soundPlayer;
        return player != null && player.IsPlaying(id);
    }

    public string GetPref(string key) { return PlayerPrefs.HasKey(key) ? PlayerPrefs.GetString(key) : "<none>"; }
    public int GetPrefInt(string key) { return PlayerPrefs.GetInt(key, -1); }
    public void SetPref(string key, string text) { PlayerPrefs.SetString(key, text); }
    public void SetPrefInt(string key, int value) { PlayerPrefs.SetInt(key, value); }
    public void DeletePref(string key) { PlayerPrefs.DeleteKey(key); }
    public void DeleteAllPrefs() { PlayerPrefs.DeleteAll(); }
}
