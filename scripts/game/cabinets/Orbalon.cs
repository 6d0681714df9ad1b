// The Orbalon cabinet: a 6809 title whose ship faces left or right. A
// horizontal push becomes thrust when it points the way the ship faces and
// reverse when it points the other way, so the facing byte is read from the
// board at every test. Five on-screen buttons: thrust (held), fire (pulsed on
// press), reverse (pulsed on press) and two pulsed on tap. The board's sound
// code 0 releases the thrust and tells the tilt buttons to forget their
// press. Scores are six packed BCD digits; the high-score table is 8 rows of
// 12 bytes, one 4-bit value in the low half of every byte.
using System;
using System.Collections.Generic;
using System.IO;
using DovedArizez;

public delegate void SoundResetHandler();

public class Orbalon : EmuGameBase
{
    const int kTextureSize = 512;
    // The fixed program ROM and the banked program ROM, each up to its
    // area's size.
    static RomRole[] RomRoles()
    {
        return new RomRole[] {
            new RomRole("base.bin", "fixed program ROM", "roms/orbalon/base", OrbalonNative.Orbalon_InitializeBaseRom,
                        0x3000, RomLengthRule.AtMost),
            new RomRole("bank.bin", "banked program ROM", "roms/orbalon/bank", OrbalonNative.Orbalon_InitializeBankRom,
                        0x10000, RomLengthRule.AtMost),
        };
    }

    const string kSoundUrlPrefix = "file://";
    const string kSoundFolder = "/sounds/";
    const string kSoundNamePrefix = "SoundItem";
    const string kSoundSuffix = ".wav";
    const string kSoundResourcePrefix = "sounds/orbalon/";
    const int kFirstSound = 13;
    const int kLastSound = 62;

    const string kThrustButtonName = "ThrustButton";
    const string kButton1Name = "Button1";
    const string kTapButton1Name = "TapButton1";
    const string kReverseButtonName = "ReverseButton";
    const string kTapButton2Name = "TapButton2";
    const string kJoystickName = "Joystick";

    public const uint kFireBit = 0x1;
    public const uint kThrustBit = 0x2;
    public const uint kTap1Bit = 0x4;
    public const uint kTap2Bit = 0x8;
    public const uint kReverseBit = 0x40;
    public const uint kDownBit = 0x80;
    public const uint kUpBit = 0x10000;
    const uint kOneFrameBits = 0x110FD;

    const int kFacingAddress = 0xA0BB;
    const int kFacesRight = 3;
    const int kScoreAddress = 0xA1C3;
    const int kGameActiveAddress = 0xA1C9;
    const int kGameHoldAddress = 0xA001;
    const int kGameHoldValue = 0x55;

    public Joystick joystick;
    public UIButton thrustButton;
    public UIButton button1;
    public UIButton tapButton1;
    public UIButton reverseButton;
    public UIButton tapButton2;
    public bool gameInProgress;

    public static event SoundResetHandler SoundReset;

    // The controller's own inputs gave thrust in its last poll.
    bool controllerThrust;

    public Orbalon()
    {
        gameId = "orbalon";
    }

    public bool GameInProgress { get { return gameInProgress; } }

    public override void PressStart() { OrbalonNative.Orbalon_PressStart(currentPlayer); }

    // A coin during a game would disturb it; between games it starts one.
    public override void AddCoin()
    {
        if (gameInProgress)
            return;
        OrbalonNative.Orbalon_AddCoin(currentPlayer);
        PressStart();
    }

    public override void Render()
    {
        OrbalonNative.Orbalon_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }

    public override void GetPlayedSounds()
    {
        OrbalonNative.Orbalon_GetPlayedSounds(playedSounds, 64);
        for (int i = 0; i < playedSounds.Length; ++i)
        {
            // A free entry (-1) has the low half 0xFFFF, so only real code-0
            // commands qualify.
            if ((playedSounds[i] & 0xFFFF) != 0)
                continue;
            if (thrustButton)
            {
                POINTER_INFO release = new POINTER_INFO();
                release.evt = POINTER_INFO.INPUT_EVENT.RELEASE_OFF;
                thrustButton.OnInput(ref release);
            }
            else
            {
                controlBits &= ~kThrustBit;
            }
            SoundResetHandler handlers = SoundReset;
            if (handlers != null)
                handlers();
        }
    }

    public override void RunForOneFrame()
    {
        OrbalonNative.Orbalon_RunForOneFrame();
        WatchGameState();
    }

    public override void UpdateControls()
    {
        UpdateJoystick();
        ReadArcadeController();
        OrbalonNative.Orbalon_UpdateControls(0, (int)controlBits);
    }

    // From the ROM folder's sound files when the folder exists, else from
    // the application's resources; every sound plays once per command.
    public override void LoadSounds()
    {
        LoadSoundSet(IdRanges(kFirstSound, kLastSound), SoundPath, delegate(int id) { return kSoundResourcePrefix + id; },
                     "Orbalon: no ROM folder {0}, the sounds come from the resources");
    }

    // The file names are lower case whatever the culture: a culture-aware
    // conversion turns the "I" of the prefix into a dotless i in some.
    public static string SoundPath(string folder, int id)
    {
        return kSoundUrlPrefix + folder + kSoundFolder + (kSoundNamePrefix + id).ToLowerInvariant() + kSoundSuffix;
    }

    // Thrust persists until its source clears it; every other bit lives
    // for one emulated frame.
    public override void OnBoardReady() { releaseMask = kOneFrameBits; }

    // The driver writes its 300 x 240 picture into the texture's top-left
    // corner; the screen shows that corner mirrored left to right.
    public override bool CreateScreen()
    {
        return CreateRgbScreen(kTextureSize, true, 0.5849609375f, 0.4677734375f);
    }

    // The driver's Initialize starts it afresh (it releases the memories,
    // the images and the processor set up before), so it comes first; then
    // the memories, both images (from the ROM folder, else the resources)
    // and the processor, each only while the steps before succeeded. The
    // start-up skip runs in every case.
    public override bool Initialize()
    {
        highScoreRowCount = 8;
        highScoreRowSize = 12;
        bool ok = OrbalonNative.Orbalon_Initialize(kTextureSize, kTextureSize) != 0;
        ok = ok && OrbalonNative.Orbalon_InitializeMem() != 0;
        ok = LoadRomSet(ok, RomRoles());
        return StartProcessor(ok, OrbalonNative.Orbalon_InitializeCPU, OrbalonNative.Orbalon_SkipStartup, "Orbalon");
    }

    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kThrustButtonName, OnThrustButton, ref thrustButton);
        BindControl(kButton1Name, OnButton1, ref button1);
        BindControl(kTapButton1Name, OnTapButton1, ref tapButton1);
        BindControl(kReverseButtonName, OnReverseButton, ref reverseButton);
        BindControl(kTapButton2Name, OnTapButton2, ref tapButton2);
        Transform stick = controlsRoot.transform.Find(kJoystickName);
        joystick = stick ? stick.gameObject.GetComponent(typeof(Joystick)) as Joystick : null;
        arcadeController = controlsRoot.GetComponentInChildren(typeof(ArcadeControllerReader)) as ArcadeControllerReader;
    }

    // The title's buttons and joystick stay hidden while the instructions
    // are pending, as the controller's controls do.
    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        bool hide = hidden || instructionsPending;
        HideButtons(hide, thrustButton, button1, tapButton1, reverseButton, tapButton2);
        if (joystick) joystick.SetHidden(hide);
    }

    // The driver's kind is the high half's low four bits; no sound lookup.
    public override void TranslatePlayedSound(int word, out int soundId, out int kind)
    {
        soundId = word & 0xFFFF;
        kind = (word >> 16) & 0xF;
    }

    // Row i is bytes 12 i to 12 i + 11: six score digits, most significant
    // first, then each initial's character code as a high and a low half.
    public override void EncodeHighScoreRow(HighScores.HighScoreEntry entry, int row, byte[] block)
    {
        int at = row * 12;
        uint score = entry.score;
        uint power = 1000000;
        for (int k = 0; k < 6; ++k)
        {
            uint lower = power / 10;
            block[at + k] = (byte)(0xF0 + (score % power) / lower);
            power = lower;
        }
        // Short names are padded with spaces, so any saved table encodes.
        string name = (entry.name ?? "").PadRight(3);
        for (int k = 0; k < 3; ++k)
        {
            int code = name[k];
            block[at + 6 + 2 * k] = (byte)(0xF0 + (code >> 4));
            block[at + 7 + 2 * k] = (byte)(0xF0 + (code & 0xF));
        }
    }

    public override HighScores.HighScoreEntry DecodeHighScoreRow(int row, byte[] block)
    {
        int at = row * 12;
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        uint score = 0;
        for (int k = 0; k < 6; ++k)
            score = score * 10 + (uint)(block[at + k] & 0xF);
        entry.score = score;
        char[] name = { ' ', ' ', ' ' };
        for (int k = 0; k < 3; ++k)
            name[k] = (char)(((block[at + 6 + 2 * k] & 0xF) << 4) + (block[at + 7 + 2 * k] & 0xF));
        entry.name = new string(name);
        return entry;
    }

    public override void SetHighScoreTable(byte[] block) { OrbalonNative.Orbalon_SetHighScoreTable(block); }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(OrbalonNative.Orbalon_GetHighScoreTable);
    }

    // Every row: score 0 and three spaces.
    public override void WriteDefaultHighScores()
    {
        byte[] block = new byte[highScoreRowCount * highScoreRowSize];
        for (int row = 0; row < highScoreRowCount; ++row)
        {
            int at = row * highScoreRowSize;
            for (int k = 0; k < 6; ++k)
                block[at + k] = 0xF0;
            for (int k = 0; k < 3; ++k)
            {
                block[at + 6 + 2 * k] = 0xF2;
                block[at + 7 + 2 * k] = 0xF0;
            }
        }
        SetHighScoreTable(block);
    }

    public bool ShipFacesRight() { return OrbalonNative.Orbalon_ReadMem8(kFacingAddress) == kFacesRight; }

    public void UpdateJoystick()
    {
        if (!joystick)
            return;
        if (!thrustButton)
            SetThrustFromJoystick();
        SetVerticalFromJoystick();
        if (!reverseButton)
        {
            float x = joystick.position.x;
            if ((x < -0.5f && ShipFacesRight()) || (x > 0.5f && !ShipFacesRight()))
                controlBits |= kReverseBit;
        }
    }

    public void SetThrustFromJoystick()
    {
        float x = joystick.position.x;
        if ((x > 0.5f && ShipFacesRight()) || (x < -0.5f && !ShipFacesRight()))
            controlBits |= kThrustBit;
        else
            controlBits &= ~kThrustBit;
    }

    public void SetVerticalFromJoystick()
    {
        float y = joystick.position.y;
        if (y < -0.5f)
            controlBits |= kDownBit;
        else if (y > 0.5f)
            controlBits |= kUpBit;
    }

    public void ReadArcadeController()
    {
        ArcadeControllerReader c = arcadeController;
        if (!c)
            return;
        if (c.IsHeld(0))
            controlBits |= kUpBit;
        else if (c.IsHeld(2))
            controlBits |= kDownBit;
        uint given = 0;
        if (c.IsHeld(3))
            given |= ShipFacesRight() ? kReverseBit : kThrustBit;
        else if (c.IsHeld(1))
            given |= ShipFacesRight() ? kThrustBit : kReverseBit;
        if (c.IsHeld(4)) given |= kTap1Bit;
        if (c.IsHeld(5)) given |= kFireBit;
        if (c.IsHeld(6)) given |= kReverseBit;
        if (c.IsHeld(7)) given |= kThrustBit;
        if (c.IsHeld(8)) given |= kTap2Bit;
        // Thrust persists: a thrust held by the on-screen button or the
        // joystick is theirs to clear.
        controllerThrust = HoldControllerBit((given & kThrustBit) != 0, kThrustBit, controllerThrust);
        controlBits |= given;
        if (c.WentDown(11))
            TogglePause();
        if (c.WentDown(10))
            InsertCoin();
    }

    public void OnThrustButton(ref POINTER_INFO ptr) { HoldBit(ref ptr, kThrustBit); }

    public void OnButton1(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits |= kFireBit;
    }

    public void OnReverseButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits |= kReverseBit;
    }

    public void OnTapButton1(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.TAP)
            controlBits |= kTap1Bit;
    }

    public void OnTapButton2(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.TAP)
            controlBits |= kTap2Bit;
    }

    public int ReadScore()
    {
        int b0 = OrbalonNative.Orbalon_ReadMem8(kScoreAddress);
        int b1 = OrbalonNative.Orbalon_ReadMem8(kScoreAddress + 1);
        int b2 = OrbalonNative.Orbalon_ReadMem8(kScoreAddress + 2);
        return (b0 >> 4) * 100000 + (b0 & 0xF) * 10000 + (b1 >> 4) * 1000 + (b1 & 0xF) * 100 + (b2 >> 4) * 10 +
               (b2 & 0xF);
    }

    public int ReadGameActive() { return OrbalonNative.Orbalon_ReadMem8(kGameActiveAddress); }

    // The game is over when its byte falls to 0, unless the hold byte says
    // the program is only between its own phases.
    public void WatchGameState()
    {
        if (!gameInProgress)
        {
            if (ReadGameActive() != 0)
                gameInProgress = true;
            return;
        }
        if (ReadGameActive() == 0 && OrbalonNative.Orbalon_ReadMem8(kGameHoldAddress) != kGameHoldValue)
        {
            gameInProgress = false;
            GameOver(ReadScore());
        }
    }

    // The cabinet level goes away: scores compared and saved, a running
    // game reported, the driver disposed.
    public void OnCabinetDestroyed()
    {
        EndCabinet(delegate
        {
            if (gameInProgress)
                GameOver(ReadScore());
        }, delegate
        {
            OrbalonNative.Orbalon_Dispose();
        });
    }

    void OnDestroy() { OnCabinetDestroyed(); }
}
