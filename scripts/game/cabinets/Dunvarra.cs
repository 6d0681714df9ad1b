// The four-player 68010 title: a board held through a handle, four ROM
// images, the 336 x 240 picture in the corner of a 512 x 512 texture, four
// directions and one fire bit given to every player port, coin and start
// alternating between games, 40 high-score rows of 5 bytes and the game's end
// read from the board's memory. The variant (DunvarraVariant) has its own ROM
// files, program variant, memory addresses and sound table, and queues its
// speech so that samples never overlap.
using System;
using System.Collections.Generic;
using System.IO;
using DovedArizez;

public partial class Dunvarra : EmuGameBase
{
    public enum TitleVariant { Title = 0, Variant = 1 }
    public enum ProgramRom { First = 0, Second = 1 }

    const int kTextureSize = 512;
    const int kPictureWidth = 336;
    const int kPictureHeight = 240;
    const int kHighScoreRows = 40;
    const int kHighScoreRowBytes = 5;
    const int kPorts = 4;

    public const uint kUp = 0x80, kDown = 0x40, kLeft = 0x20, kRight = 0x10, kFire = 0x02;

    // The board's memory: the watch word, and per player the score, the life
    // (0 once the player's game is over) and the two values the game-over
    // event reports, at the title's and at the variant's addresses.
    const int kWatchWord = 0x904F76;
    const int kTitleScore = 0x9048EE, kVariantScore = 0x904990;
    const int kTitleLife = 0x9048D6, kVariantLife = 0x904980;
    const int kTitleFirstValue = 0x904A3C, kVariantFirstValue = 0x904B32;
    const int kTitleSecondValue = 0x904A34, kVariantSecondValue = 0x904B2A;

    // The ROM files by role (motion objects, alphanumerics, EEPROM), the
    // program's two names by programRomChoice, and their resources.
    static readonly string[] kTitleRomFiles = { "mob.bin", "an.bin", "eeprom.bin" };
    static readonly string[] kTitleProgramFiles = { "program-a.bin", "program.bin" };
    static readonly string[] kTitleRomResources = { "roms/dunvarra/mob", "roms/dunvarra/an", "roms/dunvarra/eeprom" };
    static readonly string[] kTitleProgramResources = { "roms/dunvarra/program-a", "roms/dunvarra/program" };
    const string kVariantMobFile = "mob.bin";
    const string kVariantAnFile = "an.bin";
    const string kVariantEepromFile = "eeprom.bin";
    const string kVariantProgramFile = "program.bin";
    static readonly string[] kVariantRomResources = { "roms/dunvarra2/mob", "roms/dunvarra2/an", "roms/dunvarra2/eeprom",
                                                      "roms/dunvarra2/program" };

    const string kPlayerSuffix = "_player";
    const string kFireButtonName = "FireButton";
    const string kStartButtonName = "StartButton";
    const string kJoystickName = "Joystick";
    const string kSoundFilePrefix = "file://";
    const string kSoundFileName = "/sounds/dunvarra";
    const string kSoundFileSuffix = ".wav";
    const string kFirstValueKey = "first_value";
    const string kSecondValueKey = "second_value";

    // The title's sounds: the id range without 47, list A (one-shots) and
    // list B (the four loops and their stops, the stops listed twice).
    static readonly int[] kListA = { 35, 36, 37, 40, 41, 42, 44, 45, 46, 48, 49, 50, 56, 57, 58, 60, 61, 62, 63, 64, 65 };
    static readonly int[] kListBIds = { 47, 48, 49, 50, 51, 52, 53, 54, 51, 52, 53, 54 };
    static readonly int[] kListBKinds = { 4, 4, 4, 4, 10, 10, 10, 10, 10, 10, 10, 10 };
    // The variant's: two loops, three stops without a clip, then the range.
    static readonly int[] kVariantDefIds = { 32, 55, 33, 47, 60 };
    static readonly int[] kVariantDefKinds = { 4, 4, 10, 10, 10 };
    static readonly bool[] kVariantDefNamed = { true, true, false, false, false };

    public Joystick joystick;
    public UIButton fireButton;
    public UIButton startButton;
    public Queue<SpeechItem> speechQueue;
    public int variant;
    public int programRomChoice;
    public int lastWatchValue;
    public bool gameInProgress;
    public bool coinInserted;

    // The controller's A or B holds the fire bit; only the controller's own
    // hold is ended when it lets go, so the on-screen button keeps working
    // beside a controller reader.
    bool controllerFire;
    // The head of speechQueue is playing until its clip has ended.
    bool speechPlaying;

    public Dunvarra()
    {
        programRomChoice = 1;
    }

    public bool GameInProgress { get { return gameInProgress; } }

    bool IsVariant { get { return variant == (int)TitleVariant.Variant; } }

    // Start-up.
    public override bool Initialize()
    {
        if (speechQueue == null)
            speechQueue = new Queue<SpeechItem>();
        else
            speechQueue.Clear();
        speechPlaying = false;
        highScoreRowCount = kHighScoreRows;
        highScoreRowSize = kHighScoreRowBytes;
        boardHandle = DunvarraNative.Dunvarra_Initialize(kTextureSize, kTextureSize);
        if (boardHandle == IntPtr.Zero)
            return false;

        bool ok = LoadRomSet(true, RomRoles());
        // The start-up skip runs over whatever the board took; a board short
        // of an image still runs no frame (Initialize answers false).
        if (!ok)
            Debug.LogError(gameId + ": an image is missing or was refused; the board does not start");
        DunvarraNative.Dunvarra_SkipStartup(boardHandle);
        return ok;
    }

    string[] RomFiles()
    {
        if (IsVariant)
            return new string[] { kVariantMobFile, kVariantAnFile, kVariantEepromFile, kVariantProgramFile };
        return new string[] { kTitleRomFiles[0], kTitleRomFiles[1], kTitleRomFiles[2],
                              kTitleProgramFiles[programRomChoice == 0 ? 0 : 1] };
    }

    string[] RomResources()
    {
        if (IsVariant)
            return kVariantRomResources;
        return new string[] { kTitleRomResources[0], kTitleRomResources[1], kTitleRomResources[2],
                              kTitleProgramResources[programRomChoice == 0 ? 0 : 1] };
    }

    // The images in their order: motion objects and alphanumerics (each up
    // to its area's size), the EEPROM and the program (each exactly the
    // board's size), handed to the board behind the handle.
    RomRole[] RomRoles()
    {
        string[] files = RomFiles();
        string[] resources = RomResources();
        return new RomRole[] {
            new RomRole(files[0], "motion-object graphics ROM", resources[0],
                        delegate(byte[] data, int length) {
                            return DunvarraNative.Dunvarra_InitializeMobRom(boardHandle, data, length);
                        }, 0xC0000, RomLengthRule.AtMost),
            new RomRole(files[1], "alphanumerics ROM", resources[1],
                        delegate(byte[] data, int length) {
                            return DunvarraNative.Dunvarra_InitializeAnRom(boardHandle, data, length);
                        }, 0x8000, RomLengthRule.AtMost),
            new RomRole(files[2], "EEPROM image", resources[2],
                        delegate(byte[] data, int length) {
                            return DunvarraNative.Dunvarra_InitializeEEROM(boardHandle, data, length);
                        }, 0x1000, RomLengthRule.Exactly),
            new RomRole(files[3], "program ROM", resources[3],
                        delegate(byte[] data, int length) {
                            return DunvarraNative.Dunvarra_InitializeFixedCPU(boardHandle, data, length,
                                                                              IsVariant ? 2 : 0);
                        }, 0x60000, RomLengthRule.Exactly),
        };
    }

    // The picture lies in the texture's top-left 336 x 240 texels; the mesh
    // shows exactly that corner, mirrored left to right.
    public override bool CreateScreen()
    {
        return CreateRgbScreen(kTextureSize, true, (kPictureWidth - 0.5f) / kTextureSize,
                               (kPictureHeight - 0.5f) / kTextureSize);
    }

    public override void OnBoardReady() { releaseMask = releaseMask & ~kFire; }

    // The player number is kept between sessions; a stored value outside the
    // board's four players is taken as the nearest one.
    public override void LoadSettings()
    {
        currentPlayer = Mathf.Clamp(PlayerPrefs.GetInt(gameId + kPlayerSuffix, 0), 0, kPorts - 1);
    }

    public override void OnCabinetExit()
    {
        PlayerPrefs.SetInt(gameId + kPlayerSuffix, currentPlayer);
        PlayerPrefs.Save();
    }

    // Sounds.
    public override void LoadSounds()
    {
        string folder = GetRomFolder();
        bool files = Directory.Exists(folder);
        string prefix = files ? kSoundFilePrefix + folder + kSoundFileName : "sounds/" + gameId + "/";
        string suffix = files ? kSoundFileSuffix : "";
        if (!files)
            Debug.LogError(GetType().Name + ": no ROM folder, the sounds come from the resources");
        if (IsVariant)
            LoadVariantSounds(files, prefix, suffix);
        else
            LoadTitleSounds(files, prefix, suffix);
    }

    void LoadTitleSounds(bool files, string prefix, string suffix)
    {
        List<int> range = new List<int>();
        for (int id = 0; id <= 220; ++id)
            if (id != 47)
                range.Add(id);
        List<KeyValuePair<int, SoundDef>> listB = SoundDefs(kListBIds, kListBKinds, null, prefix, suffix);
        if (files)
        {
            List<KeyValuePair<int, string>> paths = SoundPaths(range, prefix, suffix);
            paths.AddRange(SoundPaths(new List<int>(kListA), prefix, suffix));
            StartCoroutine(soundPlayer.AddSoundFilesAsync(paths));
            StartCoroutine(soundPlayer.AddSoundsAsync(listB));
            return;
        }
        foreach (KeyValuePair<int, string> entry in SoundPaths(range, prefix, suffix))
            soundPlayer.AddSoundResource(entry.Key, entry.Value);
        foreach (KeyValuePair<int, string> entry in SoundPaths(new List<int>(kListA), prefix, suffix))
            soundPlayer.AddSoundResource(entry.Key, entry.Value);
        foreach (KeyValuePair<int, SoundDef> entry in listB)
            soundPlayer.AddSound(entry.Key, entry.Value);
    }

    void LoadVariantSounds(bool files, string prefix, string suffix)
    {
        List<int> range = new List<int>();
        for (int id = 0; id <= 213; ++id)
            range.Add(id);
        List<KeyValuePair<int, SoundDef>> defs = SoundDefs(kVariantDefIds, kVariantDefKinds, kVariantDefNamed, prefix, suffix);
        if (files)
        {
            StartCoroutine(soundPlayer.AddSoundsAsync(defs));
            StartCoroutine(soundPlayer.AddSoundFilesAsync(SoundPaths(range, prefix, suffix)));
            return;
        }
        foreach (KeyValuePair<int, SoundDef> entry in defs)
            soundPlayer.AddSound(entry.Key, entry.Value);
        foreach (KeyValuePair<int, string> entry in SoundPaths(range, prefix, suffix))
            soundPlayer.AddSoundResource(entry.Key, entry.Value);
    }

    static List<KeyValuePair<int, string>> SoundPaths(List<int> ids, string prefix, string suffix)
    {
        List<KeyValuePair<int, string>> table = new List<KeyValuePair<int, string>>();
        foreach (int id in ids)
            table.Add(new KeyValuePair<int, string>(id, prefix + id + suffix));
        return table;
    }

    static List<KeyValuePair<int, SoundDef>> SoundDefs(int[] ids, int[] kinds, bool[] named, string prefix, string suffix)
    {
        List<KeyValuePair<int, SoundDef>> table = new List<KeyValuePair<int, SoundDef>>();
        for (int i = 0; i < ids.Length; ++i)
        {
            string name = named == null || named[i] ? prefix + ids[i] + suffix : "";
            table.Add(new KeyValuePair<int, SoundDef>(ids[i], new SoundDef(name, kinds[i])));
        }
        return table;
    }

    // The variant's speech (ids 85-97 and 189-212 played once) is queued and
    // played one sample after the other.
    public override void TranslatePlayedSound(int word, out int soundId, out int kind)
    {
        base.TranslatePlayedSound(word, out soundId, out kind);
        if (!IsVariant || kind != 3 || !IsSpeech(soundId) || soundPlayer == null)
            return;
        Sound sound = soundPlayer.FindSound(soundId);
        if (sound == null)
            return;
        if (speechQueue == null)
            speechQueue = new Queue<SpeechItem>();
        speechQueue.Enqueue(new SpeechItem(sound, soundId));
        kind = 0;
        if (speechQueue.Count == 1)
            Invoke("PlayNextSpeech", 0.0f);
    }

    static bool IsSpeech(int id) { return (id >= 85 && id <= 97) || (id >= 189 && id <= 212); }

    // Ends the sample that was playing, then starts the next one and comes
    // back when its clip has ended. The playing sample stays at the queue's
    // head, so speech arriving meanwhile waits for it.
    void PlayNextSpeech()
    {
        CancelInvoke("PlayNextSpeech");
        if (speechQueue == null)
            return;
        if (speechPlaying && speechQueue.Count > 0)
            speechQueue.Dequeue();
        speechPlaying = false;
        if (speechQueue.Count == 0 || soundPlayer == null)
            return;
        SpeechItem next = speechQueue.Peek();
        AudioClip clip = next.sound.clip;
        soundPlayer.Play(next.id, clip, false);
        speechPlaying = true;
        Invoke("PlayNextSpeech", clip ? clip.length : 0.0f);
    }

    // Frames.
    public override void UpdateControls()
    {
        if (!arcadeController)
            return;
        if (arcadeController.IsHeld(0)) controlBits |= kUp;
        if (arcadeController.IsHeld(2)) controlBits |= kDown;
        if (arcadeController.IsHeld(3)) controlBits |= kLeft;
        if (arcadeController.IsHeld(1)) controlBits |= kRight;
        controllerFire = HoldControllerBit(arcadeController.IsHeld(4) || arcadeController.IsHeld(5), kFire, controllerFire);
        if (arcadeController.WentDown(6) || arcadeController.WentDown(7))
            DunvarraNative.Dunvarra_PressStart(boardHandle, currentPlayer);
        if (arcadeController.WentDown(11))
            TogglePause();
        if (arcadeController.WentDown(10))
            InsertCoin();
    }

    public override void RunForOneFrame()
    {
        DunvarraNative.Dunvarra_RunForOneFrame(boardHandle);
        WatchGame();
        ReadJoystick();
        for (int port = 0; port < kPorts; ++port)
            DunvarraNative.Dunvarra_UpdateControls(boardHandle, port, (int)controlBits);
    }

    // Near a diagonal (the two deflections within 0.2) both axes count,
    // otherwise only the larger one; the keyboard's arrows add theirs.
    void ReadJoystick()
    {
        if (!joystick)
            return;
        float x = joystick.position.x;
        float y = joystick.position.y;
        bool horizontal = true, vertical = true;
        if (Math.Abs(Math.Abs(x) - Math.Abs(y)) >= 0.2f)
        {
            vertical = Math.Abs(x) <= Math.Abs(y);
            horizontal = !vertical;
        }
        if (horizontal)
        {
            if (x < 0) controlBits |= kLeft;
            if (x > 0) controlBits |= kRight;
        }
        if (vertical)
        {
            if (y < 0) controlBits |= kDown;
            if (y > 0) controlBits |= kUp;
        }
        if (Input.GetKey(KeyCode.Up)) controlBits |= kUp;
        if (Input.GetKey(KeyCode.Down)) controlBits |= kDown;
        if (Input.GetKey(KeyCode.Left)) controlBits |= kLeft;
        if (Input.GetKey(KeyCode.Right)) controlBits |= kRight;
    }

    public override void GetPlayedSounds() { DunvarraNative.Dunvarra_GetPlayedSounds(boardHandle, playedSounds, 64); }

    public override void Render()
    {
        DunvarraNative.Dunvarra_Render(boardHandle, screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }

    // Between games a coin is inserted, and the next press starts; during a
    // game every press is a coin.
    public override void AddCoin()
    {
        if (gameInProgress)
        {
            DunvarraNative.Dunvarra_AddCoin(boardHandle, currentPlayer);
            return;
        }
        if (!coinInserted)
        {
            DunvarraNative.Dunvarra_AddCoin(boardHandle, currentPlayer);
            coinInserted = true;
        }
        else
        {
            DunvarraNative.Dunvarra_PressStart(boardHandle, currentPlayer);
            coinInserted = false;
        }
    }

    public override void PressStart() { DunvarraNative.Dunvarra_PressStart(boardHandle, currentPlayer); }

    // Controls.
    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kFireButtonName, OnFireButton, ref fireButton);
        BindControl(kStartButtonName, OnStartButton, ref startButton);
        Transform child = controlsRoot.transform.Find(kJoystickName);
        joystick = child ? child.gameObject.GetComponent(typeof(Joystick)) as Joystick : null;
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        bool hide = hidden ? true : instructionsPending;
        HideButtons(hide, fireButton, startButton);
        if (joystick) joystick.SetHidden(hide);
    }

    public void OnFireButton(ref POINTER_INFO ptr) { HoldBit(ref ptr, kFire); }

    public void OnStartButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            DunvarraNative.Dunvarra_PressStart(boardHandle, currentPlayer);
    }

    // The game: a change of the watch word means a game runs; it is over
    // when the current player's life reads 0 at such a change.
    public void WatchGame()
    {
        int w = ReadMem16(kWatchWord);
        if (w == lastWatchValue)
            return;
        lastWatchValue = w;
        gameInProgress = true;
        if (ReadLife(currentPlayer) == 0)
        {
            ReportGameOver(ReadScore(currentPlayer));
            gameInProgress = false;
        }
    }

    public void ReportGameOver(int score)
    {
        GameOver(score);
        AnalyticsLogger.LogEvent(GameIds.GameOverEvent, kFirstValueKey, ReadFirstValue().ToString(), kSecondValueKey,
                                 ReadSecondValue(currentPlayer).ToString());
    }

    // The level's clean-up: a game left running is reported, then the board
    // goes away.
    void OnDestroy()
    {
        EndCabinet(delegate
        {
            if (gameInProgress)
            {
                gameInProgress = false;
                ReportGameOver(ReadScore(currentPlayer));
            }
        }, delegate
        {
            DunvarraNative.Dunvarra_Dispose(boardHandle);
            boardHandle = IntPtr.Zero;
        });
    }

    // Memory, big-endian as the 68010 stores it.
    public int ReadScore(int player)
    {
        return ValidPlayer(player) ? ReadMem32((IsVariant ? kVariantScore : kTitleScore) + 4 * player) : 0;
    }

    public int ReadLife(int player)
    {
        return ValidPlayer(player) ? ReadMem32((IsVariant ? kVariantLife : kTitleLife) + 4 * player) : 0;
    }

    public int ReadFirstValue()
    {
        if (!IsVariant)
            return ReadMem16(kTitleFirstValue);
        return ValidPlayer(currentPlayer) ? ReadMem16(kVariantFirstValue + 2 * currentPlayer) : 0;
    }

    public int ReadSecondValue(int player)
    {
        return ValidPlayer(player) ? ReadMem16((IsVariant ? kVariantSecondValue : kTitleSecondValue) + 2 * player) : 0;
    }

    bool ValidPlayer(int player)
    {
        if (player >= 0 && player < kPorts)
            return true;
        Debug.Log(gameId + ": no player " + player + ", reading 0");
        return false;
    }

    public int ReadMem16(int address)
    {
        byte[] data = new byte[2];
        DunvarraNative.Dunvarra_ReadMemBlock(boardHandle, data, address, 2);
        return data[0] << 8 | data[1];
    }

    public int ReadMem32(int address)
    {
        byte[] data = new byte[4];
        DunvarraNative.Dunvarra_ReadMemBlock(boardHandle, data, address, 4);
        return data[0] << 24 | data[1] << 16 | data[2] << 8 | data[3];
    }

    // High scores: 40 rows of 5 bytes, byte 0 unused (written 0), the score
    // in 16 bits big-endian, the initials in the 40-symbol code.
    public override byte[] GetHighScoreTable()
    {
        byte[] table = new byte[kHighScoreRows * kHighScoreRowBytes];
        DunvarraNative.Dunvarra_GetHighScoreTable(boardHandle, table);
        return table;
    }

    public override void SetHighScoreTable(byte[] block)
    {
        DunvarraNative.Dunvarra_SetHighScoreTable(boardHandle, block);
    }

    public override void WriteDefaultHighScores() { SetHighScoreTable(new byte[kHighScoreRows * kHighScoreRowBytes]); }

    public override void EncodeHighScoreRow(HighScores.HighScoreEntry entry, int row, byte[] block)
    {
        int at = row * kHighScoreRowBytes;
        block[at] = 0;
        block[at + 1] = (byte)(entry.score >> 8);
        block[at + 2] = (byte)entry.score;
        string name = entry.name ?? "";
        char[] initials = name.PadRight(3).Substring(0, 3).ToCharArray();
        byte[] code = new byte[2];
        EncodeInitials(code, initials, nameAlphabet);
        block[at + 3] = code[0];
        block[at + 4] = code[1];
    }

    public override HighScores.HighScoreEntry DecodeHighScoreRow(int row, byte[] block)
    {
        int at = row * kHighScoreRowBytes;
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        entry.score = (uint)(block[at + 1] << 8 | block[at + 2]);
        char[] initials = new char[3];
        DecodeInitials(block, at + 3, initials, nameAlphabet);
        entry.name = new string(initials);
        return entry;
    }
}
