// The script component that runs one emulated title on a cabinet: start-up,
// the frame loop over the title's driver, control bits, the screen texture,
// pause, coin and rotation-lock buttons, screen modes and high scores. Each
// title derives from it and makes every driver call in its overrides.
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using DovedArizez;
using Object = DovedArizez.Object;

public partial class EmuGameBase : MonoBehaviour
{
    const string kHighScoreSuffix = "_highscores";
    // The preference key the stored table was looked up under.
    string loadedHighScoreKey;
    // The suffix of the key under which the first-list (screen mode) choice is kept.
    public const string kScreenModeSuffix = "_screenmode";
    const string kNamedScreenMode = "Default";
    const string kPauseButtonName = "PauseButton";
    const string kCoinButtonName = "CoinButton";
    const string kRotateButtonName = "RotateButton";
    const string kAchievementPrefix = "cabinet_";
    const string kAlphabet = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-!";

    public string[] defaultNames;
    public char[] nameAlphabet;
    public Object[] instructionPages;
    public string gameId;
    public Texture2D screenTexture;
    public EmuSoundPlayer soundPlayer;
    public int[] playedSounds;
    public GameObject[] tabletScreenModeLayouts;
    public GameObject[] phoneScreenModeLayouts;
    public string[] screenModeNames;
    public string[] screenModeLabels;
    public GameObject controlsRoot;
    public GameObject tabletLayoutPrefab;
    public GameObject phoneLayoutPrefab;
    public Object extraReference;
    public HighScores.HighScoreEntry[] lastHighScores;
    public ArcadeControllerReader arcadeController;
    public UIButton pauseButton;
    public UIButton coinButton;
    public UIButton rotateButton;
    public GameObject loadingOverlay;
    public int targetFrameRate;
    public int highScoreRowSize;
    public int highScoreRowCount;
    public bool initialized;
    public bool paused;
    public IntPtr boardHandle;
    public uint controlBits;
    public uint releaseMask;
    public bool soundAndScoresEnabled;
    public int screenMode;
    public bool controlsHidden;
    public bool fadeControlsInPortrait;
    public bool fadeControlsInLandscape;
    public bool instructionsPending;
    public int lastTouchCount;
    public int currentPlayer;
    public bool useAlternateLayout;
    // What the pause menu reads beside the two option lists: the icon of each
    // screen mode (a name in the UI's list icons), the chosen instruction page
    // (written by the menu's second list) and an optional library whose
    // children "Thumbnail<i>" picture the pages. A cabinet that sets none of
    // them shows no icons or thumbnails and page 0.
    public string[] screenModeIcons;
    public int instructionIndex;
    public GameObject thumbnailLibrary;

    bool firstFrameLogged;
    // The start-up sequence has run to its end.
    bool startupFinished;

    // The arcade controller's input that pauses the cabinet (its button H,
    // a game controller's start button).
    public const int ControllerPauseInput = 11;

    public EmuGameBase()
    {
        targetFrameRate = 60;
        highScoreRowSize = 7;
        defaultNames = new string[] { "ACE", "BOB", "CAT", "DAN", "EVE", "FOX", "GUS", "HAL", "IVY", "JAY" };
        nameAlphabet = kAlphabet.ToCharArray();
        soundAndScoresEnabled = true;
        controlsHidden = true;
        fadeControlsInLandscape = true;
        instructionsPending = true;
    }

    public int CurrentPlayer { get { return currentPlayer; } set { currentPlayer = value; } }
    public bool UseAlternateLayout { get { return useAlternateLayout; } set { useAlternateLayout = value; } }

    // The title's operations, in slot order.
    public virtual void PressStart() {}
    public virtual void AddCoin() {}
    public virtual void Render() {}
    public virtual void GetPlayedSounds() {}
    public virtual void RunForOneFrame() {}
    public virtual void UpdateControls() {}
    public virtual void OnCabinetExit() {}
    public virtual void ChooseFrameRate() {}
    public virtual void LoadSettings() {}
    public virtual void LoadSounds() {}
    public virtual void OnBoardReady() {}
    public virtual bool CreateScreen() { return false; }

    // A screen texture of size x size texels in the driver's upload format:
    // no mip maps, clamped, point-filtered (bilinear on old devices); null
    // when it cannot be made.
    public static Texture2D NewScreenTexture(int size, int format)
    {
        Texture2D texture = new Texture2D(size, size, format, false);
        if (!texture)
            return null;
        texture.wrapMode = TextureWrapMode.Clamp;
        texture.filterMode = GameCatalog.IsOldDevice() ? FilterMode.Bilinear : FilterMode.Point;
        return texture;
    }

    // Remaps the screen mesh once onto the picture's corner of its texture:
    // (u, v) becomes (f(u) x scaleU, v x scaleV), f mirroring u when the
    // title's monitor needs it.
    public void RemapScreenMesh(bool mirrorU, float scaleU, float scaleV)
    {
        MeshFilter filter = GetComponent(typeof(MeshFilter)) as MeshFilter;
        Mesh mesh = filter ? filter.mesh : null;
        if (!mesh)
            return;
        Vector2[] uv = mesh.uv;
        for (int i = 0; i < uv.Length; ++i)
            uv[i] = new Vector2((mirrorU ? 1.0f - uv[i].x : uv[i].x) * scaleU, uv[i].y * scaleV);
        mesh.uv = uv;
    }

    // The common screen of the titles with one RGB24 picture: screenTexture
    // as the renderer's main texture and the mesh remapped onto the picture.
    public bool CreateRgbScreen(int size, bool mirrorU, float scaleU, float scaleV)
    {
        screenTexture = NewScreenTexture(size, 3);
        if (!screenTexture)
            return false;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r)
            r.material.mainTexture = screenTexture;
        RemapScreenMesh(mirrorU, scaleU, scaleV);
        return true;
    }
    public virtual bool Initialize() { return false; }

    public virtual void SetupControls()
    {
        if (!controlsRoot)
            return;
        BindControl(kPauseButtonName, OnPauseButton, ref pauseButton);
        BindControl(kCoinButtonName, OnCoinButton, ref coinButton);
        BindControl(kRotateButtonName, OnRotateButton, ref rotateButton);
        arcadeController = controlsRoot.GetComponentInChildren(typeof(ArcadeControllerReader)) as ArcadeControllerReader;
    }

    // The layout's stick of the given name; in a layout steered by a lever
    // or a wheel, the stick that works the control when the layout has no
    // stick of that name: the control's output follows that stick.
    public Transform FindStick(string stickName)
    {
        if (!controlsRoot)
            return null;
        Transform stick = controlsRoot.transform.Find(stickName);
        if (!stick && useAlternateLayout)
            stick = controlsRoot.transform.Find(OverObjectControl.JoystickSibling);
        return stick;
    }

    // The sound id is the word's low half; the kind is the loaded sound's
    // (3 for an id without a sound). A stop of kind 10 or 13 ends the sound
    // one below its own id, the loop it belongs to. The high half (the
    // driver's kind) is for titles that override this.
    public virtual void TranslatePlayedSound(int word, out int soundId, out int kind)
    {
        soundId = word & 0xFFFF;
        Sound sound = soundPlayer != null ? soundPlayer.FindSound(soundId) : null;
        if (sound == null)
        {
            kind = 3;
            return;
        }
        kind = sound.kind;
        if (kind == 10 || kind == 13)
            soundId = soundId - 1;
    }

    public virtual void SetControlsHidden(bool hidden)
    {
        controlsHidden = hidden;
        if (coinButton) coinButton.Hide(hidden);
        if (pauseButton) pauseButton.Hide(hidden);
        if (rotateButton)
        {
            rotateButton.Hide(hidden);
            UIStateToggle toggle = rotateButton.GetComponent(typeof(UIStateToggle)) as UIStateToggle;
            if (toggle && toggle != rotateButton)
                toggle.Hide(hidden);
        }
        OnScreenControl[] controls = null;
        if (arcadeController)
        {
            controls = arcadeController.gameObject.GetComponentsInChildren<OnScreenControl>();
            foreach (OnScreenControl control in controls)
                control.SetHidden(hidden ? true : instructionsPending);
            int orientation = OrientationManager.Instance.currentOrientation;
            if (!hidden && !instructionsPending &&
                ((fadeControlsInPortrait && GameCatalog.IsPortrait(orientation)) ||
                 (fadeControlsInLandscape && GameCatalog.IsLandscape(orientation))))
            {
                foreach (OnScreenControl control in controls)
                {
                    Renderer r = control.GetComponent(typeof(Renderer)) as Renderer;
                    if (r)
                    {
                        Color c = r.material.GetColor("_Color");
                        c.a = 1.0f;
                        r.material.SetColor("_Color", c);
                    }
                    Hashtable args = new Hashtable();
                    args["alpha"] = 0.0f;
                    args["time"] = 1.0f;
                    args["delay"] = 5.0f;
                    TweenKit.ColorTo(control.gameObject, args);
                }
            }
        }
        if (!hidden)
            LogControlPlaces(controls);
    }

    // High scores (the table's rows in the board's byte layout).
    public virtual void GameOver(int score)
    {
        if (AchievementManager.Instance)
            AchievementManager.Instance.ReportGameOver(score, gameId);
        LocalNotificationScheduler.ClearAll();
        LocalNotificationScheduler.ScheduleGameReminders(GetType().Name, score);
    }

    public virtual void SaveHighScoresIfChanged()
    {
        // Nothing was loaded at start-up: a board that never started must
        // not overwrite the stored table.
        if (lastHighScores == null)
        {
            Debug.Log(gameId + ": no high scores were loaded, none saved");
            return;
        }
        HighScores.HighScoreEntry[] current = ReadHighScoresFromBoard();
        if (HighScoresDiffer(lastHighScores, current))
        {
            SaveHighScores(current);
            if (AchievementManager.Instance)
                GameCatalog.PlaySoundAtCamera(AchievementManager.Instance.unlockSound);
        }
        else
        {
            Debug.Log(gameId + ": high scores unchanged");
        }
    }

    public virtual bool HighScoresDiffer(HighScores.HighScoreEntry[] oldTable, HighScores.HighScoreEntry[] newTable)
    {
        if (oldTable == null && newTable == null)
            return false;
        if (oldTable == null || newTable == null)
            return true;
        int common = Math.Min(oldTable.Length, newTable.Length);
        for (int i = 0; i < common; ++i)
        {
            if (oldTable[i].score != newTable[i].score || oldTable[i].label != newTable[i].label ||
                oldTable[i].name != newTable[i].name)
                return true;
        }
        return oldTable.Length != newTable.Length;
    }

    public virtual HighScores.HighScoreEntry[] LoadSavedHighScores()
    {
        AchievementManager manager = AchievementManager.Instance;
        if (!manager)
            return null;
        string key = HighScoreKey(manager);
        loadedHighScoreKey = key;
        if (!PlayerPrefs.HasKey(key))
            return null;
        ArrayList list = Json.Parse(PlayerPrefs.GetString(key)) as ArrayList;
        if (list == null || list.Count < 2 * highScoreRowCount)
        {
            Debug.LogWarning(gameId + ": the stored high-score record is not a table of " + highScoreRowCount + " rows");
            return null;
        }
        int n = list.Count / 2;
        HighScores.HighScoreEntry[] table = new HighScores.HighScoreEntry[n];
        for (int i = 0; i < n; ++i)
        {
            string name = list[2 * i] as string;
            object score = list[2 * i + 1];
            if (name == null || !(score is double))
            {
                Debug.LogWarning(gameId + ": the stored high-score record has a bad row " + i);
                return null;
            }
            // Kept as stored: titles whose rows are not three initials carry
            // longer texts, and the default row codec fits the name itself.
            table[i].name = name;
            table[i].score = ToScore((double)score);
        }
        return table;
    }

    public virtual void SaveHighScores(HighScores.HighScoreEntry[] table)
    {
        Debug.Log(gameId + ": saving high scores");
        ArrayList list = new ArrayList();
        foreach (HighScores.HighScoreEntry entry in table)
        {
            list.Add(entry.name);
            list.Add(entry.score);
        }
        string text = Json.Serialize(list);
        // At the program's exit the achievement manager may be gone before
        // the cabinet: the table then goes back under the key it came from.
        AchievementManager manager = AchievementManager.Instance;
        string key = manager ? HighScoreKey(manager) : loadedHighScoreKey;
        if (key != null)
        {
            PlayerPrefs.SetString(key, text);
            PlayerPrefs.Save();
        }
    }

    public virtual void WriteHighScoresToBoard(HighScores.HighScoreEntry[] table)
    {
        byte[] block = new byte[highScoreRowCount * highScoreRowSize];
        for (int i = 0; i < highScoreRowCount; ++i)
            EncodeHighScoreRow(table[i], i, block);
        SetHighScoreTable(block);
    }

    public virtual void EncodeHighScoreRow(HighScores.HighScoreEntry entry, int row, byte[] block)
    {
        int at = row * highScoreRowSize;
        block[at] = (byte)entry.score;
        block[at + 1] = (byte)(entry.score >> 8);
        block[at + 2] = (byte)(entry.score >> 16);
        block[at + 3] = (byte)(entry.score >> 24);
        string name = FitName(entry.name);
        for (int k = 0; k < 3; ++k)
            block[at + 4 + k] = (byte)name[k];
    }

    public virtual HighScores.HighScoreEntry DecodeHighScoreRow(int row, byte[] block)
    {
        int at = row * highScoreRowSize;
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        entry.score = (uint)block[at] | (uint)block[at + 1] << 8 | (uint)block[at + 2] << 16 | (uint)block[at + 3] << 24;
        entry.name = new string(new char[] { (char)block[at + 4], (char)block[at + 5], (char)block[at + 6] });
        return entry;
    }

    public virtual void SetHighScoreTable(byte[] block) {}
    public virtual byte[] GetHighScoreTable() { return null; }

    public virtual void WriteDefaultHighScores()
    {
        byte[] block = new byte[highScoreRowCount * highScoreRowSize];
        for (int i = 0; i < highScoreRowCount; ++i)
        {
            HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
            entry.name = defaultNames[i % 10];
            entry.score = (uint)(100 * (highScoreRowCount - i));
            EncodeHighScoreRow(entry, i, block);
        }
        SetHighScoreTable(block);
    }

    public void LoadHighScoresIntoBoard()
    {
        HighScores.HighScoreEntry[] saved = LoadSavedHighScores();
        lastHighScores = saved;
        if (saved == null)
        {
            WriteDefaultHighScores();
            lastHighScores = ReadHighScoresFromBoard();
        }
        else
        {
            WriteHighScoresToBoard(saved);
        }
    }

    public HighScores.HighScoreEntry[] ReadHighScoresFromBoard()
    {
        byte[] block = GetHighScoreTable();
        HighScores.HighScoreEntry[] table = new HighScores.HighScoreEntry[highScoreRowCount];
        if (block == null || block.Length < highScoreRowCount * highScoreRowSize)
        {
            Debug.LogWarning(gameId + ": the board gave no high-score table");
            return null;
        }
        for (int i = 0; i < highScoreRowCount; ++i)
            table[i] = DecodeHighScoreRow(i, block);
        return table;
    }

    public IEnumerator WatchHighScores()
    {
        while (gameObject)
        {
            HighScores.HighScoreEntry[] current = ReadHighScoresFromBoard();
            if (HighScoresDiffer(lastHighScores, current))
            {
                SaveHighScores(current);
                lastHighScores = current;
            }
            yield return new WaitForSeconds(5.0f);
        }
    }

    public static void DecodeInitials(byte[] block, int position, char[] output, char[] alphabet)
    {
        int v = block[position] * 256 + block[position + 1];
        for (int k = 2; k >= 0; --k)
        {
            output[k] = alphabet[v % 40];
            v /= 40;
        }
    }

    public static void EncodeInitials(byte[] output, char[] initials, char[] alphabet)
    {
        int v = 0;
        for (int k = 0; k < 3; ++k)
        {
            int d = Array.IndexOf(alphabet, initials[k]);
            if (d < 0)
            {
                Debug.Log("Initial not in the alphabet: " + initials[k]);
                return;
            }
            v = v * 40 + d;
        }
        output[0] = (byte)(v / 256);
        output[1] = (byte)(v % 256);
    }

    string HighScoreKey(AchievementManager manager) { return manager.PlayerKey + gameId + kHighScoreSuffix; }

    static string FitName(string name)
    {
        if (name == null) name = "";
        return name.Length >= 3 ? name.Substring(0, 3) : name.PadRight(3);
    }

    static uint ToScore(double value)
    {
        if (double.IsNaN(value) || value <= 0.0) return 0;
        if (value >= 4294967295.0) return 4294967295;
        return (uint)value;
    }

    // Where the control panel's mesh is cut into its three pieces, as
    // fractions of its width.
    const float kPanelLeft = 0.232421875f;
    const float kPanelRight = 0.7685546875f;

    // Rebuilds a control panel's mesh across a 16:9 screen (the main
    // camera's orthographic width): the two end pieces keep their width and
    // the middle piece stretches.
    public void StretchPanel(Transform panel)
    {
        MeshFilter filter = panel.gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
        Mesh mesh = filter ? filter.mesh : null;
        Camera camera = Camera.main;
        if (!mesh || !camera)
            return;
        Vector3[] oldVertices = mesh.vertices;
        Vector2[] oldUv = mesh.uv;
        if (oldVertices.Length == 0 || oldUv.Length == 0)
            return;
        Vector3 low = oldVertices[0], high = oldVertices[0];
        foreach (Vector3 v in oldVertices)
        {
            low = Vector3.Min(low, v);
            high = Vector3.Max(high, v);
        }
        Vector2 uvLow = oldUv[0], uvHigh = oldUv[0];
        foreach (Vector2 t in oldUv)
        {
            uvLow = Vector2.Min(uvLow, t);
            uvHigh = Vector2.Max(uvHigh, t);
        }
        float w = high.x - low.x;
        float xMax = camera.orthographicSize * 16.0f / 9.0f;
        float xMin = -xMax;
        float width = xMax - xMin;
        float leftX = xMin + kPanelLeft * w;
        float rightX = xMin + width - (w - kPanelRight * w);
        float du = uvHigh.x - uvLow.x;
        float leftU = uvLow.x + kPanelLeft * du;
        float rightU = uvLow.x + kPanelRight * du;
        Vector3[] vertices = {
            new Vector3(xMin, high.y, 0.0f), new Vector3(xMin, low.y, 0.0f),
            new Vector3(leftX, high.y, 0.0f), new Vector3(leftX, low.y, 0.0f),
            new Vector3(rightX, high.y, 0.0f), new Vector3(rightX, low.y, 0.0f),
            new Vector3(xMax, high.y, 0.0f), new Vector3(xMax, low.y, 0.0f) };
        Vector2[] uv = {
            new Vector2(uvLow.x, uvHigh.y), new Vector2(uvLow.x, uvLow.y),
            new Vector2(leftU, uvHigh.y), new Vector2(leftU, uvLow.y),
            new Vector2(rightU, uvHigh.y), new Vector2(rightU, uvLow.y),
            new Vector2(uvHigh.x, uvHigh.y), new Vector2(uvHigh.x, uvLow.y) };
        // Two triangles a quad, wound towards the camera like the panel's own.
        int[] triangles = { 0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3, 4, 6, 5, 6, 7, 5 };
        mesh.Clear();
        mesh.vertices = vertices;
        mesh.uv = uv;
        mesh.SetTriangles(triangles, 0);
    }

    // A held control bit the arcade controller shares with an on-screen
    // button: set while the controller holds it, and cleared only when the
    // controller lets go of it, so an idle controller leaves the button's
    // bit alone. heldBefore is what the last call returned.
    public bool HoldControllerBit(bool held, uint bit, bool heldBefore)
    {
        if (held)
            controlBits |= bit;
        else if (heldBefore)
            controlBits &= ~bit;
        return held;
    }

    // The bodies every title repeats around its driver's calls, each driver
    // call handed in as a delegate (the title's own entry point, or a
    // delegate over it where the call takes more than the helper gives).

    // A driver call that fills a block (the board's high-score table).
    public delegate void BlockReader(byte[] block);
    // A driver call that copies length bytes of the board's memory from
    // address into destination.
    public delegate void MemoryReader(byte[] destination, int address, int length);
    // A driver call without arguments that answers non-zero for done.
    public delegate int BoardCall();
    // The URL of a sound's file below the ROM folder, and a sound's name in
    // the application's resources.
    public delegate string SoundFileUrl(string folder, int id);
    public delegate string SoundResourceName(int id);

    // The board's high-score table: highScoreRowCount rows of
    // highScoreRowSize bytes, as read fills them.
    public byte[] ReadHighScoreBlock(BlockReader read)
    {
        byte[] table = new byte[highScoreRowCount * highScoreRowSize];
        read(table);
        return table;
    }

    // One byte of the board's memory.
    public static byte ReadBoardByte(MemoryReader read, int address)
    {
        byte[] one = new byte[1];
        read(one, address, 1);
        return one[0];
    }

    // A number kept in packed decimal digits, two a byte, in length bytes
    // from address, the most significant pair in the last byte.
    public static int ReadPackedDecimal(MemoryReader read, int address, int length)
    {
        byte[] b = new byte[length];
        read(b, address, length);
        int s = 0;
        for (int i = length - 1; i >= 0; --i)
        {
            s = s * 10 + (b[i] >> 4);
            s = s * 10 + (b[i] & 0xF);
        }
        return s;
    }

    // An on-screen button whose control bit is held while a finger is on
    // it: set on the press, cleared when the finger lets go (a release, a
    // tap or a slide off the button).
    public void HoldBit(ref POINTER_INFO ptr, uint bit)
    {
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS:
                controlBits |= bit;
                break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.TAP:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF:
                controlBits &= ~bit;
                break;
        }
    }

    // Hides or shows each of the title's buttons that still exists, in order.
    public static void HideButtons(bool hide, params UIButton[] buttons)
    {
        foreach (UIButton button in buttons)
            if (button)
                button.Hide(hide);
    }

    // The ids of the inclusive ranges first0, last0, first1, last1, ...
    // in that order.
    public static IEnumerable<int> IdRanges(params int[] bounds)
    {
        for (int r = 0; r + 1 < bounds.Length; r += 2)
            for (int id = bounds[r]; id <= bounds[r + 1]; ++id)
                yield return id;
    }

    // The title's sounds of ids, in that order: the files of the ROM folder
    // when it exists (loaded in the background), else, after the error
    // missingFolder (a format whose {0} is the folder), the application's
    // resources.
    public void LoadSoundSet(IEnumerable<int> ids, SoundFileUrl fileOf, SoundResourceName resourceOf,
                             string missingFolder)
    {
        string folder = GetRomFolder();
        if (Directory.Exists(folder))
        {
            List<KeyValuePair<int, string>> table = new List<KeyValuePair<int, string>>();
            foreach (int id in ids)
                table.Add(new KeyValuePair<int, string>(id, fileOf(folder, id)));
            StartCoroutine(soundPlayer.AddSoundFilesAsync(table));
            return;
        }
        Debug.LogError(string.Format(missingFolder, folder));
        foreach (int id in ids)
            soundPlayer.AddSoundResource(id, resourceOf(id));
    }

    // The end of a board's set-up: the processor started over a board set
    // up so far (ok), then, in every case, the start-up skip, which runs
    // the program to its idle loop (the driver skips nothing on a board it
    // could not set up). False, with an error, when the board is not set
    // up; a skip that gives up on a set-up board only warns.
    public static bool StartProcessor(bool ok, BoardCall initializeCpu, BoardCall skipStartup, string title)
    {
        if (ok)
            ok = initializeCpu() != 0;
        if (!ok)
            Debug.LogError(title + ": the board was not set up");
        if (skipStartup() == 0 && ok)
            Debug.LogWarning(title + ": the program never reached its idle loop; the start-up skip gave up");
        return ok;
    }

    // The cabinet level going away ends the cabinet: the base's exit
    // (scores compared and saved, the frame rate back to 60), then the
    // title's running game reported, then the board released, whatever
    // failed before.
    public void EndCabinet(Action reportRunningGame, Action releaseBoard)
    {
        try
        {
            ExitCabinet();
            reportRunningGame();
        }
        finally
        {
            releaseBoard();
        }
    }

    // Screen modes.
    public void LoadScreenMode()
    {
        int count = tabletScreenModeLayouts != null ? tabletScreenModeLayouts.Length : 0;
        screenMode = Mathf.Clamp(PlayerPrefs.GetInt(gameId + kScreenModeSuffix, 0), 0, Math.Max(count - 1, 0));
        if (GameCatalog.SessionFlag)
        {
            int named = screenModeNames != null ? Array.IndexOf(screenModeNames, kNamedScreenMode) : -1;
            screenMode = named < 0 ? 0 : named;
        }
    }

    public void SetScreenMode(int mode)
    {
        screenMode = mode;
        PlayerPrefs.SetInt(gameId + kScreenModeSuffix, mode);
        PlayerPrefs.Save();
        CabinetScreenCamera screenCamera = GetComponent(typeof(CabinetScreenCamera)) as CabinetScreenCamera;
        if (screenCamera)
            screenCamera.ApplyScreenMode();
    }

    // Controls.
    public void SetControlsRoot(GameObject root)
    {
        if (controlsRoot)
        {
            Object.Destroy(controlsRoot);
            arcadeController = null;
        }
        controlsRoot = root;
        SetupControls();
        if (paused && arcadeController)
            arcadeController.Deactivate();
        SetControlsHidden(controlsHidden);
    }

    public void BindControl(string childName, EZInputDelegate handler, ref UIButton button)
    {
        if (button)
            button.RemoveInputDelegate(handler);
        Transform child = controlsRoot.transform.Find(childName);
        if (child)
        {
            button = child.gameObject.GetComponent(typeof(UIButton)) as UIButton;
            if (button)
                button.AddInputDelegate(handler);
        }
    }

    MenuPanel Panel() { return GetComponent(typeof(MenuPanel)) as MenuPanel; }

    public void PauseGame()
    {
        MenuPanel panel = Panel();
        if (panel)
            panel.Open(OrientationManager.Instance.currentOrientation, 0);
        SetPaused(true);
        SetControlsHidden(true);
    }

    public void ResumeGame()
    {
        MenuPanel panel = Panel();
        if (panel)
            panel.Close();
        SetPaused(false);
        SetControlsHidden(false);
        // Every control of the layout starts again from its normal state
        // and gets a release, so that none stays pressed.
        if (controlsRoot)
        {
            foreach (UIControlBase control in controlsRoot.GetComponentsInChildren<UIControlBase>())
            {
                control.SetControlState(UIControlBase.CONTROL_STATE.NORMAL);
                POINTER_INFO release = new POINTER_INFO();
                release.evt = POINTER_INFO.INPUT_EVENT.RELEASE;
                control.OnInput(release);
            }
        }
    }

    public void TogglePause()
    {
        MenuPanel panel = Panel();
        if (!panel)
            return;
        if (!panel.IsOpen())
        {
            PauseGame();
            AnalyticsLogger.LogEvent(GameIds.PauseToggleOpenEvent);
            AnalyticsLogger.LogTimedEvent(GameIds.PauseMenuTimeEvent);
        }
        else
        {
            ResumeGame();
            AnalyticsLogger.LogEvent(GameIds.PauseToggleCloseEvent);
            AnalyticsLogger.EndTimedEvent(GameIds.PauseMenuTimeEvent);
        }
    }

    public void SetPaused(bool p)
    {
        paused = p;
        // The cabinet's sounds, loops included, hold while it is paused and
        // go on from where they were when it resumes.
        if (soundPlayer != null)
            soundPlayer.PauseAll(p);
        if (arcadeController)
        {
            if (p)
                arcadeController.Deactivate();
            else
                arcadeController.Activate();
        }
    }

    public void InsertCoin()
    {
        POINTER_INFO press = new POINTER_INFO();
        press.evt = POINTER_INFO.INPUT_EVENT.PRESS;
        OnCoinButton(ref press);
    }

    public void OnPauseButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt != POINTER_INFO.INPUT_EVENT.PRESS)
            return;
        MenuPanel panel = Panel();
        if (!panel)
            return;
        if (!panel.IsOpen())
        {
            PauseGame();
            AnalyticsLogger.LogEvent(GameIds.PauseButtonOpenEvent);
            AnalyticsLogger.LogTimedEvent(GameIds.PauseMenuTimeEvent);
        }
        else
        {
            ResumeGame();
            AnalyticsLogger.LogEvent(GameIds.PauseButtonCloseEvent);
            AnalyticsLogger.EndTimedEvent(GameIds.PauseMenuTimeEvent);
        }
    }

    public void OnCoinButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt != POINTER_INFO.INPUT_EVENT.PRESS)
            return;
        bool hasInstructions = instructionPages != null && instructionPages.Length > 0;
        if (!hasInstructions || !instructionsPending)
        {
            AnalyticsLogger.LogEvent(GameIds.CoinEvent);
            if (instructionsPending)
            {
                instructionsPending = false;
                SetControlsHidden(false);
            }
            AddCoin();
            return;
        }
        MenuPanel panel = Panel();
        if (!panel)
            return;
        Debug.Log(gameId + ": the first coin opens the instructions and inserts no coin");
        panel.Open(OrientationManager.Instance.currentOrientation, 2);
        SetPaused(true);
        SetControlsHidden(true);
        instructionsPending = false;
    }

    public void OnRotateButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt != POINTER_INFO.INPUT_EVENT.PRESS || !rotateButton)
            return;
        UIStateToggle toggle = rotateButton as UIStateToggle;
        if (!toggle)
            toggle = rotateButton.GetComponent(typeof(UIStateToggle)) as UIStateToggle;
        if (!toggle)
            return;
        if (toggle.StateNum == toggle.DefaultState)
        {
            toggle.SetToggleState(1);
            OrientationManager.Instance.SetAutorotationMode(1);
        }
        else
        {
            toggle.SetToggleState(0);
            OrientationManager.Instance.SetAutorotationMode(0);
            OrientationManager.Instance.ApplyAutorotation();
        }
    }

    // Player events of the game service.
    public void OnPlayerSignedIn() { LoadHighScoresIntoBoard(); }
    public void OnPlayerSignedOut() { SaveHighScoresIfChanged(); }

    void SubscribePlayerEvents()
    {
        if (!soundAndScoresEnabled)
            return;
        GameServicePlayer.SignedIn += OnPlayerSignedIn;
        GameServicePlayer.SignedOut += OnPlayerSignedOut;
    }

    void UnsubscribePlayerEvents()
    {
        if (!soundAndScoresEnabled)
            return;
        GameServicePlayer.SignedIn -= OnPlayerSignedIn;
        GameServicePlayer.SignedOut -= OnPlayerSignedOut;
    }

    // Leaving the cabinet: whatever the title's own exit step does, the
    // scores are compared and the frame rate goes back to 60.
    public void ExitCabinet()
    {
        try
        {
            AnalyticsLogger.EndTimedEvent(GameIds.CabinetPlayTimeEvent);
            OnCabinetExit();
        }
        finally
        {
            try
            {
                SaveHighScoresIfChanged();
            }
            finally
            {
                Application.targetFrameRate = 60;
            }
        }
    }

    // Acts on every entry of this frame's played sounds (all 64, free ones
    // skipped): ids without a loaded sound are ignored except for kind 16,
    // which needs none.
    public void DispatchPlayedSounds()
    {
        if (playedSounds == null || soundPlayer == null)
            return;
        for (int i = 0; i < playedSounds.Length; ++i)
        {
            int entry = playedSounds[i];
            if (entry == -1)
                continue;
            int id, kind;
            TranslatePlayedSound(entry, out id, out kind);
            Sound sound = soundPlayer.FindSound(id);
            if ((sound == null && kind != 16) || kind >= 19)
                continue;
            switch (kind)
            {
                case 2: case 3: case 6: case 8: case 9:
                    soundPlayer.Play(id, sound.clip, false);
                    break;
                case 4: case 14:
                    soundPlayer.Play(id, sound.clip, true);
                    break;
                case 10: case 11:
                    soundPlayer.Stop(id);
                    break;
                case 12: case 17: case 18:
                    Debug.Log(gameId + ": sound command " + id + " of kind " + kind);
                    break;
                case 13: case 15:
                    Debug.Log(gameId + ": sound command " + id + " of kind " + kind + " stops it");
                    soundPlayer.Stop(id);
                    break;
                case 16:
                    soundPlayer.StopAll();
                    break;
            }
        }
    }

    // The pool hangs under the main camera, or under this cabinet when the
    // level has none.
    public void CreateSoundPlayer()
    {
        soundPlayer = new EmuSoundPlayer(transform);
        playedSounds = new int[64];
    }

    // Start-up and the frame loop.
    void Start() { BeginCabinet(); }
    void Main() { BeginFrameLoop(); }
    void OnEnable() { SubscribePlayerEvents(); }
    void OnDisable() { UnsubscribePlayerEvents(); }
    void Update() { WatchTouches(); }

    void BeginCabinet()
    {
        UiScreenManager screens = UiScreenManager.Instance;
        loadingOverlay = screens != null ? screens.CreateCabinetScreen() : null;
        StartCoroutine(StartupSequence());
    }

    void BeginFrameLoop() { StartCoroutine(FrameLoop()); }

    delegate void Step();

    void RunStep(string what, Step step)
    {
        try
        {
            step();
        }
        catch (Exception e)
        {
            Debug.LogError(gameId + ": " + what + " failed: " + e.Message);
        }
    }

    IEnumerator StartupSequence()
    {
        yield return new WaitForSeconds(0.0f);
        currentPlayer = 0;
        controlBits = 0;
        releaseMask = ~controlBits;
        Debug.Log(gameId + ": initializing the board");
        initialized = false;
        startupFinished = false;
        bool ready = false;
        RunStep("Initialize", delegate { ready = Initialize(); });
        Debug.Log(gameId + ": board " + (ready ? "initialized" : "not initialized"));
        if (ready)
        {
            ready = false;
            RunStep("CreateScreen", delegate { ready = CreateScreen(); });
        }
        initialized = ready;
        Debug.Log(gameId + ": screen " + (initialized ? "created" : "not created"));
        RunStep("LoadSettings", LoadSettings);
        RunStep("analytics", delegate
        {
            GameIds.GamePrefix = gameId;
            AnalyticsLogger.LogEvent(GameIds.CabinetStartEvent);
            AnalyticsLogger.LogTimedEvent(GameIds.CabinetPlayTimeEvent);
        });
        if (initialized)
        {
            RunStep("OnBoardReady", OnBoardReady);
            if (soundAndScoresEnabled)
            {
                Debug.Log(gameId + ": creating the sound player");
                RunStep("CreateSoundPlayer", CreateSoundPlayer);
                Debug.Log(gameId + ": loading sounds");
                RunStep("LoadSounds", LoadSounds);
                Debug.Log(gameId + ": loading high scores");
                RunStep("LoadHighScoresIntoBoard", LoadHighScoresIntoBoard);
            }
        }
        RunStep("achievement", delegate
        {
            if (AchievementManager.Instance)
                AchievementManager.Instance.ReportAchievement(kAchievementPrefix + gameId, 100.0f, false);
        });
        if (!initialized)
            RunStep("ShowNotice", delegate { ShowNotice(StartProblemLines()); });
        if (loadingOverlay)
            Object.Destroy(loadingOverlay);
        loadingOverlay = null;
        RunStep("SetControlsHidden", delegate { SetControlsHidden(false); });
        startupFinished = true;
    }

    IEnumerator FrameLoop()
    {
        yield return new WaitForEndOfFrame();
        bool endOfFrame = GameCatalog.IsFastDevice();
        if (endOfFrame)
        {
            ChooseFrameRate();
            Application.targetFrameRate = targetFrameRate;
        }
        WaitForEndOfFrame endOfFrameWait = new WaitForEndOfFrame();
        for (;;)
        {
            if (!initialized || paused || !ReferenceEquals(loadingOverlay, null))
            {
                // A board that did not start runs no frame and so reads no
                // controls, but the controller still pauses the cabinet, so
                // that its pause panel can take the player out.
                if (!initialized && !paused && startupFinished && arcadeController &&
                    arcadeController.WentDown(ControllerPauseInput))
                    TogglePause();
                yield return endOfFrameWait;
                continue;
            }
            if (!firstFrameLogged)
            {
                firstFrameLogged = true;
                Debug.Log(gameId + ": first emulated frame in frame " + Time.frameCount);
            }
            UpdateControls();
            uint bitsBeforeRun = controlBits;
            RunForOneFrame();
            if (logInputBits)
                LogInputBits(bitsBeforeRun | controlBits);
            if (soundAndScoresEnabled && !MusicPlayer.IsPluginPlayerPlaying)
            {
                GetPlayedSounds();
                DispatchPlayedSounds();
            }
            Render();
            controlBits = controlBits & ~releaseMask;
            if (endOfFrame)
                yield return endOfFrameWait;
            else
                yield return null;
        }
    }

    // With ARCADE_LOG_INPUT set (a test switch), each change of the input
    // bits handed to the driver in a frame (those after UpdateControls and
    // those after the run: titles hand them over before or after it) is
    // logged with its frame, and the control places name every button of
    // the layout too.
    static readonly bool logInputBits = !string.IsNullOrEmpty(Environment.GetEnvironmentVariable("ARCADE_LOG_INPUT"));
    uint loggedBits;

    void LogInputBits(uint bits)
    {
        if (bits == loggedBits)
            return;
        loggedBits = bits;
        Debug.Log(gameId + ": input bits " + bits.ToString("x") + " in frame " + Time.frameCount);
    }

    void WatchTouches()
    {
        int touches = Input.touchCount;
        if (!controlsHidden && !instructionsPending && lastTouchCount == 0 && touches != 0)
            SetControlsHidden(false);
        lastTouchCount = touches;
    }

    // Logs where each shown control lies on the screen, in screenshot pixels
    // (origin top left), through the main camera.
    void LogControlPlaces(OnScreenControl[] controls)
    {
        LogControlPlace(pauseButton);
        LogControlPlace(coinButton);
        LogControlPlace(rotateButton);
        if (controls != null)
            foreach (OnScreenControl control in controls)
                LogControlPlace(control);
        // The test switch of the input bits also places the title's own
        // buttons, so a test can touch them.
        if (logInputBits && controlsRoot)
            foreach (UIButton button in controlsRoot.GetComponentsInChildren<UIButton>())
                if (button != pauseButton && button != coinButton && button != rotateButton)
                    LogControlPlace(button);
    }

    void LogControlPlace(Component control)
    {
        if (!control)
            return;
        Renderer r = control.GetComponent(typeof(Renderer)) as Renderer;
        if (!r)
            return;
        Camera camera = Camera.main;
        if (!camera)
            return;
        Bounds b = r.bounds;
        Vector3 low = camera.WorldToScreenPoint(b.min);
        Vector3 high = camera.WorldToScreenPoint(b.max);
        float height = camera.pixelHeight;
        Debug.Log(gameId + ": control " + control.gameObject.name + " at " + Mathf.Min(low.x, high.x) + " " +
                  (height - Mathf.Max(low.y, high.y)) + " " + Mathf.Max(low.x, high.x) + " " +
                  (height - Mathf.Min(low.y, high.y)));
    }
}
