// The cabinet of the three-player title: the player picks one of the game's
// three slots (kept per title), every input goes through that slot's masks,
// coins go in as a control bit, and the end of the chosen player's game is
// watched in the board's memory, with the score of a player who went down
// held back until it is clear that the player did not continue.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using DovedArizez;

public class Tromplex : EmuGameBase
{
    const int kTextureSize = 512;


    const string kButton1Name = "Button1";
    const string kButton2Name = "Button2";
    const string kJoystickName = "Joystick";
    const string kPlayerSuffix = "_player";
    const string kReportParameter = "player_state";

    const string kSoundFolder = "/sounds/";
    const string kSoundPattern = "Sound{0}.wav";
    const string kSoundResourcePattern = "sounds/tromplex/sound{0}";

    const uint kCoinBit = 0x1;
    const int kPlayers = 3;

    // Per player: the state byte (not 0 while down), flag A, flag B and the
    // seven score digits; then the second seven-digit number.
    static readonly int[] kStateAddresses = { 0xE4A2, 0xE4F2, 0xE542 };
    static readonly int[] kFlagAAddresses = { 0xE4DD, 0xE52D, 0xE57D };
    static readonly int[] kFlagBAddresses = { 0xE4B7, 0xE4EE, 0xE53E };
    static readonly int[] kScoreAddresses = { 0xE64D, 0xE654, 0xE65B };
    static readonly int[] kSecondNumberAddresses = { 0xE638, 0xE63F, 0xE646 };
    const int kGameRunningAddress = 0xE624;
    const int kReportAddress = 0xE4A2;

    // The driver's input word: byte 0 (port 0) holds the coin, player p's
    // controls are byte p + 1 (ports 1, 2 and 4).
    static readonly int[,] kPlayerBits = {
        { 0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000 },
        { 0x010000, 0x020000, 0x040000, 0x080000, 0x100000, 0x200000, 0x400000 },
        { 0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000, 0x20000000, 0x40000000 },
    };
    const int kUp = 0, kRight = 1, kDown = 2, kLeft = 3, kSecondButton = 4, kFirstButton = 5;

    public int[,] playerBits;
    public Joystick joystick;
    public UIButton button1;
    public UIButton button2;
    public bool gameActive;
    public bool playerDown;
    public int pendingScore;

    public Tromplex()
    {
        gameId = "tromplex";
        playerBits = (int[,])kPlayerBits.Clone();
    }

    public bool InPlay { get { return gameActive && !playerDown; } }

    void SetPlayerBit(int column) { controlBits |= (uint)playerBits[currentPlayer, column]; }

    // The title's operations.
    public override void PressStart()
    {
        TromplexNative.Tromplex_PressStart(currentPlayer);
        SetPlayerBit(kFirstButton);
    }

    public override void AddCoin() { controlBits |= kCoinBit; }

    public override void Render()
    {
        TromplexNative.Tromplex_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }

    public override void GetPlayedSounds() { TromplexNative.Tromplex_GetPlayedSounds(playedSounds, 64); }

    public override void RunForOneFrame()
    {
        TromplexNative.Tromplex_RunForOneFrame();
        CheckGameOver();
    }

    public override void UpdateControls()
    {
        UpdateDirections();
        ReadArcadeController();
        TromplexNative.Tromplex_UpdateControls(currentPlayer, (int)controlBits);
    }

    public override void OnCabinetExit()
    {
        PlayerPrefs.SetInt(gameId + kPlayerSuffix, currentPlayer);
        PlayerPrefs.Save();
    }

    public override void ChooseFrameRate() { targetFrameRate = 30; }

    // The stored player indexes the masks every frame, so a value from the
    // preferences file is kept to the three slots.
    public override void LoadSettings()
    {
        currentPlayer = Mathf.Clamp(PlayerPrefs.GetInt(gameId + kPlayerSuffix, 0), 0, kPlayers - 1);
    }

    public override bool Initialize()
    {
        highScoreRowCount = 3;
        highScoreRowSize = 7;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r)
            r.material.mainTextureScale = new Vector2(1.0f, 0.938f);
        bool ok = TromplexNative.Tromplex_Initialize(kTextureSize, kTextureSize) != 0;
        ok = LoadRomSet(ok, kRoms);
        Debug.Log(string.Format("Tromplex: ROM images {0}", ok ? "accepted" : "refused"));
        // The start-up skip runs over whatever the board took; a refused set
        // still runs no frame (Initialize answers false).
        TromplexNative.Tromplex_SkipStartup();
        return ok;
    }

    // The images in load order, each exactly its board's size.
    static readonly RomRole[] kRoms = {
        new RomRole("tiles.bin", "tile ROM", "roms/tromplex/tiles", TromplexNative.Tromplex_InitTiles,
                    0x8000, RomLengthRule.Exactly),
        new RomRole("sprites.bin", "sprite ROM", "roms/tromplex/sprites", TromplexNative.Tromplex_InitSprites,
                    0x40000, RomLengthRule.Exactly),
        new RomRole("program.bin", "program ROM", "roms/tromplex/program", TromplexNative.Tromplex_InitProgram,
                    0x10000, RomLengthRule.Exactly),
    };

    // The material's texture scale frames the picture; the mesh keeps its
    // texture coordinates.
    public override bool CreateScreen()
    {
        screenTexture = NewScreenTexture(kTextureSize, 3);
        if (!screenTexture)
            return false;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r)
            r.material.mainTexture = screenTexture;
        return true;
    }

    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kButton1Name, OnButton1, ref button1);
        BindControl(kButton2Name, OnButton2, ref button2);
        Transform stick = controlsRoot.transform.Find(kJoystickName);
        if (stick)
            joystick = stick.gameObject.GetComponent(typeof(Joystick)) as Joystick;
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        bool hide = hidden || instructionsPending;
        HideButtons(hide, button1, button2);
        if (joystick)
            joystick.SetHidden(hide);
    }

    // Rows of seven decimal digits, most significant first; no names.
    public override void EncodeHighScoreRow(HighScores.HighScoreEntry entry, int row, byte[] block)
    {
        int at = row * highScoreRowSize;
        int v = (int)entry.score;
        for (int k = 6; k >= 0; --k)
        {
            block[at + k] = (byte)(v % 10);
            v /= 10;
        }
    }

    public override HighScores.HighScoreEntry DecodeHighScoreRow(int row, byte[] block)
    {
        int at = row * highScoreRowSize;
        byte[] digits = new byte[7];
        Array.Copy(block, at, digits, 0, 7);
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        entry.label = null;
        entry.name = "";
        entry.score = (uint)DigitsToNumber(digits);
        return entry;
    }

    // The rows hold only scores: a stored name (fitted to three characters
    // when it is loaded) never comes back from the board, so only the scores
    // and the number of rows tell a changed table.
    public override bool HighScoresDiffer(HighScores.HighScoreEntry[] oldTable, HighScores.HighScoreEntry[] newTable)
    {
        if (oldTable == null && newTable == null)
            return false;
        if (oldTable == null || newTable == null || oldTable.Length != newTable.Length)
            return true;
        for (int i = 0; i < oldTable.Length; ++i)
        {
            if (oldTable[i].score != newTable[i].score)
                return true;
        }
        return false;
    }

    public override void SetHighScoreTable(byte[] block) { TromplexNative.Tromplex_SetHighScoreTable(block); }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(TromplexNative.Tromplex_GetHighScoreTable);
    }

    public override void WriteDefaultHighScores() { SetHighScoreTable(new byte[highScoreRowCount * highScoreRowSize]); }

    // The stick as a digital one: both axes count near the diagonal (their
    // deflections within 0.2 of each other), otherwise only the larger.
    public void UpdateDirections()
    {
        if (!joystick)
            return;
        float ax = Mathf.Abs(joystick.position.x);
        float ay = Mathf.Abs(joystick.position.y);
        if (Mathf.Abs(ax - ay) < 0.2f)
        {
            ApplyHorizontal();
            ApplyVertical();
        }
        else if (ay < ax)
        {
            ApplyHorizontal();
        }
        else
        {
            ApplyVertical();
        }
    }

    public void ApplyHorizontal()
    {
        float x = joystick.position.x;
        if (x < 0.0f)
            SetPlayerBit(kLeft);
        else if (x > 0.0f)
            SetPlayerBit(kRight);
    }

    public void ApplyVertical()
    {
        float y = joystick.position.y;
        if (y < 0.0f)
            SetPlayerBit(kDown);
        else if (y > 0.0f)
            SetPlayerBit(kUp);
    }

    // Bits are only set here; the end of the frame clears them.
    public void ReadArcadeController()
    {
        ArcadeControllerReader c = arcadeController;
        if (!c)
            return;
        if (c.IsHeld(0)) SetPlayerBit(kUp);
        if (c.IsHeld(2)) SetPlayerBit(kDown);
        if (c.IsHeld(3)) SetPlayerBit(kLeft);
        if (c.IsHeld(1)) SetPlayerBit(kRight);
        if (c.IsHeld(4) || c.IsHeld(5)) SetPlayerBit(kSecondButton);
        if (c.IsHeld(6) || c.IsHeld(7)) SetPlayerBit(kFirstButton);
        if (c.WentDown(11))
            TogglePause();
        if (c.WentDown(10))
            InsertCoin();
    }

    public void OnButton1(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            SetPlayerBit(kFirstButton);
    }

    public void OnButton2(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            SetPlayerBit(kSecondButton);
    }

    // Follows the chosen player through a game. A player seen down keeps
    // its score pending: when the player comes back (flag A) with the score
    // at 0, that game ended and the pending score is reported; a score still
    // standing means the player continued.
    public void CheckGameOver()
    {
        int p = currentPlayer;
        if (!gameActive)
        {
            if (IsGameRunning())
            {
                gameActive = true;
                playerDown = false;
                pendingScore = 0;
            }
            return;
        }
        if (!IsGameRunning())
        {
            if (ReadPlayerFlagA(p))
                return;
            int s = ReadScore(p);
            if (s != 0)
            {
                ReportFinalScore(s);
                pendingScore = 0;
            }
            gameActive = false;
            playerDown = false;
            return;
        }
        if (playerDown)
        {
            if (ReadPlayerFlagA(p))
            {
                playerDown = false;
                if (ReadScore(p) == 0 && pendingScore != 0)
                {
                    ReportFinalScore(pendingScore);
                    pendingScore = 0;
                }
            }
            return;
        }
        if (!ReadPlayerFlagB(p) && !ReadPlayerFlagA(p) && ReadPlayerState(p) != 0)
        {
            playerDown = true;
            pendingScore = ReadScore(p);
        }
    }

    public void ReportFinalScore(int score)
    {
        GameOver(score);
        AnalyticsLogger.LogEvent(GameIds.GameOverEvent, kReportParameter,
                                 ReadReportByte().ToString(CultureInfo.InvariantCulture));
    }

    bool ValidPlayer(int player)
    {
        if (player >= 0 && player < kPlayers)
            return true;
        Debug.LogError("Tromplex: no player " + player);
        return false;
    }

    byte ReadByte(int address) { return ReadBoardByte(TromplexNative.Tromplex_ReadMemBlock, address); }

    public byte ReadPlayerState(int player) { return ValidPlayer(player) ? ReadByte(kStateAddresses[player]) : (byte)0; }
    public bool ReadPlayerFlagA(int player) { return ValidPlayer(player) && ReadByte(kFlagAAddresses[player]) != 0; }
    public bool ReadPlayerFlagB(int player) { return ValidPlayer(player) && ReadByte(kFlagBAddresses[player]) != 0; }
    public bool IsGameRunning() { return ReadByte(kGameRunningAddress) != 0; }
    public int ReadScore(int player) { return ValidPlayer(player) ? ReadDigits(kScoreAddresses[player]) : 0; }
    public int ReadSecondNumber(int player) { return ValidPlayer(player) ? ReadDigits(kSecondNumberAddresses[player]) : 0; }
    public byte ReadReportByte() { return ReadByte(kReportAddress); }

    public int ReadDigits(int address)
    {
        byte[] digits = new byte[7];
        TromplexNative.Tromplex_ReadMemBlock(digits, address, 7);
        return DigitsToNumber(digits);
    }

    public static int DigitsToNumber(byte[] d)
    {
        return d[0] * 1000000 + d[1] * 100000 + d[2] * 10000 + d[3] * 1000 + d[4] * 100 + d[5] * 10 + d[6];
    }

    // Sound ids 8 to 114, every one played once per command.
    public override void LoadSounds()
    {
        LoadSoundSet(IdRanges(8, 114),
                     delegate(string folder, int id) { return "file://" + folder + kSoundFolder + SoundName(kSoundPattern, id); },
                     delegate(int id) { return SoundName(kSoundResourcePattern, id); },
                     "Tromplex: no ROM folder {0}, taking the sounds from the resources");
    }

    static string SoundName(string pattern, int id)
    {
        return string.Format(CultureInfo.InvariantCulture, pattern, id).ToLowerInvariant();
    }

    // The cabinet's clean-up when its level goes away: the player choice is
    // stored (by the exit step) and a game left running is reported.
    void OnDestroy()
    {
        EndCabinet(delegate
        {
            if (InPlay)
                ReportFinalScore(ReadScore(currentPlayer));
        }, delegate
        {
            TromplexNative.Tromplex_Dispose();
        });
    }
}
