// The cabinet tests' title: a cabinet over the fake board of the
// fake_cabinet library, with the hooks the tests drive it by.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;
using DovedArizez;

public class FakeCabinet : EmuGameBase
{
    const int kTextureSize = 512;
    const int kPictureWidth = 64;
    const int kPictureHeight = 48;

    [DllImport("fake_cabinet")] static extern int Fake_Initialize(int width, int height);
    [DllImport("fake_cabinet")] static extern int Fake_Dispose();
    [DllImport("fake_cabinet")] static extern int Fake_InitProgram(byte[] data, int length);
    [DllImport("fake_cabinet")] static extern void Fake_RunForOneFrame();
    [DllImport("fake_cabinet")] static extern void Fake_UpdateControls(int port, int value);
    [DllImport("fake_cabinet")] static extern void Fake_AddCoin(int slot);
    [DllImport("fake_cabinet")] static extern void Fake_PressStart(int player);
    [DllImport("fake_cabinet")] static extern void Fake_GetHighScoreTable(byte[] table);
    [DllImport("fake_cabinet")] static extern void Fake_SetHighScoreTable(byte[] table);
    [DllImport("fake_cabinet")] static extern void Fake_GetPlayedSounds(int[] destination, int maximum);
    [DllImport("fake_cabinet")] static extern void Fake_Render(int texture, int width, int height);

    public bool throwOnExit;
    public string romPath;

    public FakeCabinet()
    {
        gameId = "fake";
    }

    public override bool Initialize()
    {
        highScoreRowCount = 10;
        if (Fake_Initialize(kTextureSize, kTextureSize) == 0)
            return false;
        byte[] program;
        try
        {
            program = ReadRomFile(string.IsNullOrEmpty(romPath) ? GetRomFolder() + "/program.bin" : romPath);
        }
        catch (Exception e)
        {
            Debug.Log("fake: reading the ROM file failed (" + e.GetType().Name + "), using the resource");
            program = ReadRomResource("roms/fake/program");
        }
        if (program != null)
            Debug.Log("fake: program of " + program.Length + " bytes");
        return program != null && Fake_InitProgram(program, program.Length) != 0;
    }

    // The texture goes on the screen's material, point-sampled, and the
    // screen mesh's texture coordinates are remapped onto the picture in its
    // top-left corner.
    public override bool CreateScreen()
    {
        screenTexture = new Texture2D(kTextureSize, kTextureSize, 3, false);
        if (screenTexture == null)
            return false;
        screenTexture.filterMode = GameCatalog.IsOldDevice() ? FilterMode.Bilinear : FilterMode.Point;
        screenTexture.wrapMode = TextureWrapMode.Clamp;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r)
            r.material.mainTexture = screenTexture;
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        Mesh mesh = filter ? filter.mesh : null;
        if (mesh)
        {
            Vector2[] uv = mesh.uv;
            for (int i = 0; i < uv.Length; ++i)
                uv[i] = new Vector2(uv[i].x * (kPictureWidth - 0.5f) / kTextureSize,
                                    uv[i].y * (kPictureHeight - 0.5f) / kTextureSize);
            mesh.uv = uv;
        }
        return true;
    }

    // The fake's sounds, from its ROM folder's "sounds" (soundgen's tones
    // "fake<id>.wav") when there is one: a one-shot, a loop and the loop's
    // stop, as FakeBoard.h schedules them.
    public override void LoadSounds()
    {
        string folder = GetRomFolder() + "/sounds";
        if (!Directory.Exists(folder))
        {
            Debug.Log("fake: no sound folder " + folder);
            return;
        }
        List<KeyValuePair<int, SoundDef>> table = new List<KeyValuePair<int, SoundDef>>();
        table.Add(new KeyValuePair<int, SoundDef>(100, new SoundDef("file://" + folder + "/fake100.wav", 3)));
        table.Add(new KeyValuePair<int, SoundDef>(101, new SoundDef("file://" + folder + "/fake101.wav", 4)));
        table.Add(new KeyValuePair<int, SoundDef>(102, new SoundDef("", 10)));
        StartCoroutine(soundPlayer.AddSoundsAsync(table));
    }

    public override void UpdateControls() { Fake_UpdateControls(0, (int)controlBits); }
    public override void RunForOneFrame() { Fake_RunForOneFrame(); }
    public override void GetPlayedSounds() { Fake_GetPlayedSounds(playedSounds, 64); }
    public override void Render() { Fake_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize); }
    public override void AddCoin() { Fake_AddCoin(currentPlayer); }
    public override void PressStart() { Fake_PressStart(currentPlayer); }

    public override byte[] GetHighScoreTable()
    {
        byte[] table = new byte[highScoreRowCount * highScoreRowSize];
        Fake_GetHighScoreTable(table);
        return table;
    }

    public override void SetHighScoreTable(byte[] table) { Fake_SetHighScoreTable(table); }

    public override void OnCabinetExit()
    {
        if (throwOnExit)
            throw new InvalidOperationException("fake exit failure");
    }

    void OnDestroy()
    {
        try
        {
            ExitCabinet();
        }
        finally
        {
            Fake_Dispose();
            Debug.Log("fake: board disposed");
        }
    }

    // Test hooks.
    public void AddServices()
    {
        gameObject.AddComponent(typeof(AchievementManager));
        gameObject.AddComponent(typeof(MenuPanel));
    }

    public void SetPlayerKey(string key) { AchievementManager.Instance.PlayerKey = key; }
    public void SetInstructionPages(int count) { instructionPages = new DovedArizez.Object[count]; }
    public void OpenMenu() { GetComponent<MenuPanel>().Open(3, 0); paused = true; }
    public void CloseMenu() { GetComponent<MenuPanel>().Close(); paused = false; }
    public void SetBits(int bits, int mask) { controlBits = (uint)bits; releaseMask = (uint)mask; }
    public int Bits() { return (int)controlBits; }
    public void Leave() { ExitCabinet(); }
    public void Coin() { InsertCoin(); }
    public string HighScoreRow(int row) { return lastHighScores[row].name + " " + lastHighScores[row].score; }
    public void SaveNow() { SaveHighScoresIfChanged(); }
    public bool IsInitialized() { return initialized; }
    public int LoadModeWithLayouts(int stored, int layouts)
    {
        PlayerPrefs.SetInt(gameId + "_screenmode", stored);
        tabletScreenModeLayouts = new GameObject[layouts];
        LoadScreenMode();
        return screenMode;
    }
    public bool ControlsHidden() { return controlsHidden; }
    public void SetRomPath(string path) { romPath = path; }
    public void SetThrowOnExit() { throwOnExit = true; }
    public int FrameRate() { return Application.targetFrameRate; }
    public void StoreRecord(string key, string text) { PlayerPrefs.SetString(key, text); }
    public string StoredRecord(string key) { return PlayerPrefs.GetString(key, "<none>"); }
    public void ForgetRecord(string key) { PlayerPrefs.DeleteKey(key); }
    public void SignOut() { GameServicePlayer.RaiseSignedOut(); }
    public string RomFileLength(string path)
    {
        try
        {
            return ReadRomFile(path).Length.ToString();
        }
        catch (Exception e)
        {
            return e.GetType().Name;
        }
    }
}

// The codecs of the cabinet base, reachable from the tests.
public class CabinetCodecs : FakeCabinet
{
    public string EncodeRow(int score, string name)
    {
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        entry.score = (uint)score;
        entry.name = name;
        byte[] block = new byte[7];
        EncodeHighScoreRow(entry, 0, block);
        return BitConverter.ToString(block);
    }

    public string EncodeInitialsHex(string initials)
    {
        byte[] output = new byte[2];
        EncodeInitials(output, initials.ToCharArray(), nameAlphabet);
        return BitConverter.ToString(output);
    }

    public string DecodeInitialsText(int high, int low)
    {
        char[] output = new char[3];
        DecodeInitials(new byte[] { (byte)high, (byte)low }, 0, output, nameAlphabet);
        return new string(output);
    }
}

// A hall cabinet with its turn readable.
public class CabinetObjectProbe : CabinetObject
{
    public float TurnAngle() { return turnAngle; }
    public void SetLevel(string name) { levelName = name; }
    public void TurnBy(float speed) { Turn(speed); }
    public void Enter() { EnterCabinet(); }
}

// The JSON reader and writer, reachable from the tests.
public class JsonProbe : MonoBehaviour
{
    public string Roundtrip(string text)
    {
        object value = Json.Parse(text);
        return value == null ? "<null>" : Json.Serialize(value);
    }

    public string WriteScores() { return Json.Serialize(new System.Collections.ArrayList { "A", 4294967295u, 0.5 }); }

    public string Nested(int depth) { return Roundtrip(new string('[', depth) + new string(']', depth)); }
}

// A main camera and a screen camera on the behaviour's object, framed for a
// given screen class and orientation.
public class ScreenCameraProbe : MonoBehaviour
{
    Camera main;

    public string Frame(int screenClass, bool landscape)
    {
        if (!main)
        {
            GameObject cameraObject = new GameObject("Main Camera");
            cameraObject.tag = "MainCamera";
            main = cameraObject.AddComponent(typeof(Camera)) as Camera;
        }
        CabinetScreenCamera screen = GetComponent(typeof(CabinetScreenCamera)) as CabinetScreenCamera;
        if (!screen)
            screen = gameObject.AddComponent(typeof(CabinetScreenCamera)) as CabinetScreenCamera;
        if (!Camera.main)
            return "no main camera";
        screen.FrameCamera(screenClass, landscape);
        Vector3 p = Camera.main.transform.localPosition;
        return Camera.main.orthographicSize.ToString("0.0000", System.Globalization.CultureInfo.InvariantCulture) + " at " +
               p.y.ToString("0.0000", System.Globalization.CultureInfo.InvariantCulture);
    }
}

// Writes, from LateUpdate (after the reader took the frame's letters), what
// the arcade controller reader of its object reports for input 5:
//   controller frame <n> held <0|1> down <0|1>
// and deactivates the reader from frame deactivateFrame on.
public class ControllerProbe : MonoBehaviour
{
    public int input = 5;
    public int deactivateFrame = 8;

    void LateUpdate()
    {
        ArcadeControllerReader reader = GetComponent(typeof(ArcadeControllerReader)) as ArcadeControllerReader;
        int frame = Time.frameCount;
        if (frame == deactivateFrame)
            reader.Deactivate();
        Debug.Log("controller frame " + frame + " held " + (reader.IsHeld(input) ? 1 : 0) + " down " +
                  (reader.WentDown(input) ? 1 : 0));
    }
}

// The analytics echo switched on, as the application controller does from
// its settings: the checks read analytics calls back from their echo lines.
public class AnalyticsEchoSwitch : MonoBehaviour
{
    void Awake() { AnalyticsLogger.EchoEnabled = true; }
}
