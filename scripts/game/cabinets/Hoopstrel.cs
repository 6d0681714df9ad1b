// The two-plane 68000 title: a board held through a handle, a program and a
// graphics image, a background and a foreground plane in two 512 x 512
// textures that the screen's material stacks, an 8-way stick with a diagonal
// band, one held and one pulsed button, the game's start and end watched in
// the board's memory and its high-score table kept as a block of that
// memory, each row as a text of seven numbers. It runs at 30 frames a second.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using DovedArizez;

public class Hoopstrel : EmuGameBase
{
    const int kTextureSize = 512;
    const int kHighScoreRows = 40;
    const int kHighScoreRowBytes = 20;
    const int kKeptBytes = 7;

    public const uint kRight = 0x10, kLeft = 0x20, kDown = 0x40, kUp = 0x80, kPulsed = 0x100, kHeld = 0x200;

    const int kGameStarted = 0x60144;
    const int kGameEnded = 0x6053E;
    const int kHighScores = 0x62CF0;

    const string kBackgroundProperty = "_BackTex";
    const string kForegroundProperty = "_FrontTex";
    const string kButton1Name = "Button1";
    const string kButton2Name = "Button2";
    const string kJoystickName = "Joystick";
    const string kSoundFilePrefix = "file://";
    const string kSoundFileName = "/sounds/hoopstrel";
    const string kSoundFileSuffix = ".wav";
    const string kSoundResourcePrefix = "sounds/hoopstrel/";
    const string kRowFormat = "{0}|{1}|{2}|{3}|{4}|{5}|{6}";

    public Joystick joystick;
    public UIButton button1;
    public UIButton button2;
    public Texture2D backgroundTexture;
    public Texture2D foregroundTexture;
    public bool gameInProgress;

    // The controller's A or B holds 0x200; only the controller's own hold is
    // ended when it lets go, so button1 keeps working beside a reader.
    bool controllerHeld;

    public bool GameInProgress { get { return gameInProgress; } }

    // Start-up.
    public override bool Initialize()
    {
        highScoreRowCount = kHighScoreRows;
        highScoreRowSize = kHighScoreRowBytes;
        boardHandle = HoopstrelNative.Hoopstrel_Initialize(kTextureSize, kTextureSize);
        if (boardHandle == IntPtr.Zero)
            return false;
        bool ok = LoadRomSet(true, RomRoles());
        // The start-up skip runs over whatever the board took; a board short
        // of an image still runs no frame (Initialize answers false).
        if (!ok)
            Debug.LogError(gameId + ": an image is missing or was refused; the board does not start");
        HoopstrelNative.Hoopstrel_SkipStartup(boardHandle);
        return ok;
    }

    // The graphics (one byte a pixel) and the program, each up to its area's
    // size, handed to the board behind the handle.
    RomRole[] RomRoles()
    {
        return new RomRole[] {
            new RomRole("gfx.bin", "graphics ROM", "roms/hoopstrel/gfx",
                        delegate(byte[] data, int length) {
                            return HoopstrelNative.Hoopstrel_InitializeGfx(boardHandle, data, length);
                        }, 0x140000, RomLengthRule.AtMost),
            new RomRole("rom.bin", "program ROM", "roms/hoopstrel/rom",
                        delegate(byte[] data, int length) {
                            return HoopstrelNative.Hoopstrel_InitializeRom(boardHandle, data, length);
                        }, 0x60000, RomLengthRule.AtMost),
        };
    }

    // Both planes fill their whole texture; the mesh mirrors them left to
    // right.
    public override bool CreateScreen()
    {
        backgroundTexture = NewScreenTexture(kTextureSize, 5);
        foregroundTexture = NewScreenTexture(kTextureSize, 5);
        if (!backgroundTexture || !foregroundTexture)
            return false;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r)
        {
            r.material.SetTexture(kBackgroundProperty, backgroundTexture);
            r.material.SetTexture(kForegroundProperty, foregroundTexture);
        }
        RemapScreenMesh(true, 1.0f, 1.0f);
        return true;
    }

    public override void OnBoardReady() { releaseMask = releaseMask & ~kHeld; }

    public override void ChooseFrameRate() { targetFrameRate = 30; }

    public override void LoadSounds()
    {
        LoadSoundSet(IdRanges(0, 150),
                     delegate(string folder, int id) { return kSoundFilePrefix + folder + kSoundFileName + id + kSoundFileSuffix; },
                     delegate(int id) { return kSoundResourcePrefix + id; },
                     GetType().Name + ": no ROM folder, the sounds come from the resources");
    }

    // Frames.
    public override void PressStart() { HoopstrelNative.Hoopstrel_PressStart(boardHandle, currentPlayer); }
    public override void AddCoin() { HoopstrelNative.Hoopstrel_AddCoin(boardHandle, currentPlayer); }

    public override void Render()
    {
        HoopstrelNative.Hoopstrel_RenderBackground(boardHandle, backgroundTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
        HoopstrelNative.Hoopstrel_RenderForeground(boardHandle, foregroundTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }

    public override void GetPlayedSounds() { HoopstrelNative.Hoopstrel_GetPlayedSounds(boardHandle, playedSounds, 64); }

    public override void RunForOneFrame()
    {
        HoopstrelNative.Hoopstrel_RunForOneFrame(boardHandle);
        WatchGameState();
    }

    public override void UpdateControls()
    {
        UpdateJoystick();
        ReadArcadeController();
        HoopstrelNative.Hoopstrel_UpdateControls(boardHandle, 0, (int)controlBits);
    }

    // Near a diagonal (the two deflections within 0.2) both axes count,
    // otherwise only the larger one.
    public void UpdateJoystick()
    {
        if (!joystick)
            return;
        float a = Math.Abs(joystick.position.x);
        float b = Math.Abs(joystick.position.y);
        if (Math.Abs(a - b) < 0.2f)
        {
            SetHorizontalBits();
            SetVerticalBits();
        }
        else if (b < a)
            SetHorizontalBits();
        else
            SetVerticalBits();
    }

    public void SetHorizontalBits()
    {
        float x = joystick.position.x;
        if (x < 0) controlBits |= kLeft;
        if (x > 0) controlBits |= kRight;
    }

    public void SetVerticalBits()
    {
        float y = joystick.position.y;
        if (y < 0) controlBits |= kDown;
        if (y > 0) controlBits |= kUp;
    }

    public void ReadArcadeController()
    {
        if (!arcadeController)
            return;
        if (arcadeController.IsHeld(0)) controlBits |= kUp;
        if (arcadeController.IsHeld(2)) controlBits |= kDown;
        if (arcadeController.IsHeld(3)) controlBits |= kLeft;
        if (arcadeController.IsHeld(1)) controlBits |= kRight;
        controllerHeld = HoldControllerBit(arcadeController.IsHeld(4) || arcadeController.IsHeld(5), kHeld, controllerHeld);
        if (arcadeController.IsHeld(6) || arcadeController.IsHeld(7))
            controlBits |= kPulsed;
        if (arcadeController.WentDown(11))
            TogglePause();
        if (arcadeController.WentDown(10))
            InsertCoin();
    }

    // Controls.
    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kButton1Name, OnButton1, ref button1);
        BindControl(kButton2Name, OnButton2, ref button2);
        Transform child = controlsRoot.transform.Find(kJoystickName);
        joystick = child ? child.gameObject.GetComponent(typeof(Joystick)) as Joystick : null;
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        bool hide = hidden || instructionsPending;
        HideButtons(hide, button1, button2);
        if (joystick) joystick.SetHidden(hide);
    }

    public void OnButton1(ref POINTER_INFO ptr) { HoldBit(ref ptr, kHeld); }

    public void OnButton2(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits |= kPulsed;
    }

    // The game: the start flag begins it, the end flag reports it.
    public void WatchGameState()
    {
        if (!gameInProgress)
        {
            if (ReadByte(kGameStarted) != 0)
                gameInProgress = true;
            return;
        }
        if (ReadByte(kGameEnded) != 0)
        {
            gameInProgress = false;
            GameOver(ReadScore());
        }
    }

    public int ReadByte(int address)
    {
        byte[] data = new byte[1];
        HoopstrelNative.Hoopstrel_ReadMemBlock(boardHandle, data, address, 1);
        return data[0];
    }

    // The four point counters; the second weighs 1005.
    public int ReadScore()
    {
        int score = ReadByte(0x60393) * 1000;
        score += ReadByte(0x60395) * 1005;
        score += ReadByte(0x60373) * 1000;
        score += ReadByte(0x60399) * 1000;
        return score;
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
                GameOver(ReadScore());
            }
        }, delegate
        {
            HoopstrelNative.Hoopstrel_Dispose(boardHandle);
            boardHandle = IntPtr.Zero;
        });
    }

    // High scores: the raw block of 40 rows of 20 bytes; a row keeps the
    // seven bytes at its odd offsets 1 to 13, carried as the entry's name,
    // "n|n|n|n|n|n|n", with score 0.
    public override void SetHighScoreTable(byte[] block)
    {
        HoopstrelNative.Hoopstrel_WriteMemBlock(boardHandle, block, kHighScores, block.Length);
    }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(delegate(byte[] block)
        {
            HoopstrelNative.Hoopstrel_ReadMemBlock(boardHandle, block, kHighScores, block.Length);
        });
    }

    public override HighScores.HighScoreEntry DecodeHighScoreRow(int row, byte[] block)
    {
        int at = row * kHighScoreRowBytes;
        object[] kept = new object[kKeptBytes];
        for (int k = 0; k < kKeptBytes; ++k)
            kept[k] = block[at + 1 + 2 * k].ToString(CultureInfo.InvariantCulture);
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        entry.name = string.Format(CultureInfo.InvariantCulture, kRowFormat, kept);
        entry.score = 0;
        return entry;
    }

    public override void EncodeHighScoreRow(HighScores.HighScoreEntry entry, int row, byte[] block)
    {
        string[] parts = (entry.name ?? "").Split('|');
        if (parts.Length != kKeptBytes)
        {
            Debug.LogError("Hoopstrel: a high-score row is not seven numbers: " + entry.name);
            return;
        }
        int at = row * kHighScoreRowBytes;
        for (int i = 0; i < kHighScoreRowBytes; ++i)
            block[at + i] = 0;
        for (int k = 0; k < kKeptBytes; ++k)
        {
            byte value;
            block[at + 1 + 2 * k] = byte.TryParse(parts[k], NumberStyles.None, CultureInfo.InvariantCulture, out value) ? value : (byte)0;
        }
    }

    public override void WriteDefaultHighScores()
    {
        byte[] block = new byte[kHighScoreRows * kHighScoreRowBytes];
        for (int row = 0; row < kHighScoreRows; ++row)
            foreach (int offset in new int[] { 1, 3, 5 })
                block[row * kHighScoreRowBytes + offset] = 0x24;
        SetHighScoreTable(block);
    }

    // Reads numbers 3 to 6 of a row text (each 0 when it does not parse).
    public static void ParseRowText(string text, out int first, out int second, out int third, out int fourth)
    {
        first = second = third = fourth = 0;
        string[] parts = (text ?? "").Split('|');
        if (parts.Length != kKeptBytes)
        {
            Debug.Log("Hoopstrel: a row text is not seven numbers: " + text);
            return;
        }
        int.TryParse(parts[3], NumberStyles.Integer, CultureInfo.InvariantCulture, out first);
        int.TryParse(parts[4], NumberStyles.Integer, CultureInfo.InvariantCulture, out second);
        int.TryParse(parts[5], NumberStyles.Integer, CultureInfo.InvariantCulture, out third);
        int.TryParse(parts[6], NumberStyles.Integer, CultureInfo.InvariantCulture, out fourth);
    }
}
