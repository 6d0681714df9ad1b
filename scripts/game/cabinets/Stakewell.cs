// The Stakewell cabinet, the first TMS34010 title: a digital stick with a
// diagonal window, four buttons (one held, two pulsed, one toggle), a coin
// that only presses start, the driver's own sound kinds, and the game end
// watched on a byte of the board's RAM with the score in packed decimal.
using System;
using System.Collections.Generic;
using System.IO;
using DovedArizez;

public class Stakewell : EmuGameBase
{
    const int kTextureSize = 512;
    // The 512 x 400 picture, mirrored across the whole width.
    const float kPictureV = 0.7802734375f;

    // Bits 0x10 and 0x20 (and 0x1000, 0x2000) outlive an emulated frame.
    const uint kReleaseMask = 0xFFFFCFCF;
    const uint kUp = 0x01, kDown = 0x02, kLeft = 0x04, kRight = 0x08;
    const uint kToggleBit = 0x10, kHeldBit = 0x20, kButton2Bit = 0x40, kButton4Bit = 0x80;
    const float kDiagonalWindow = 0.2f;

    // The line a finished game logs, shared with the second title of the
    // board family.
    public const string kFinalScoreLine = "Game over with {0} points";

    const int kScoreOffset = 0x16DA;
    const int kGameStateOffset = 0x17B6;

    const int kLastLowSound = 208;
    const int kFirstHighSound = 2;
    const int kLastHighSound = 217;
    const int kHighSoundBase = 256;
    // The sounds 0 to 208 are named by their id; the second range, ids
    // 258 to 473, by the id less 256 under names of their own.
    const string kSoundPattern = "/sounds/stakewell{0}.wav";
    const string kHighSoundPattern = "/sounds/stakewell-high{0}.wav";
    const string kSoundResourcePattern = "sounds/stakewell/{0}";
    const string kHighSoundResourcePattern = "sounds/stakewell/high{0}";

    const string kButton1Name = "Button1";
    const string kButton2Name = "Button2";
    const string kButton3Name = "Button3";
    const string kButton4Name = "Button4";
    const string kJoystickName = "Joystick";

    public Joystick joystick;
    public UIButton button1;
    public UIButton button2;
    public UIButton button3;
    public UIButton button4;
    public bool inPlay;

    public bool InPlay { get { return inPlay; } }

    public Stakewell()
    {
        gameId = "stakewell";
    }

    // The images in load order: the CMOS image (the board reads its first
    // 16 KB), the graphics (up to 8 MB) and the program (up to 512 KB).
    static RomRole[] RomRoles()
    {
        return new RomRole[] {
            new RomRole("eerom.bin", "CMOS image", "roms/stakewell/eerom", StakewellNative.Stakewell_InitializeEerom,
                        0x4000, RomLengthRule.AtLeast),
            new RomRole("image.bin", "graphics ROM", "roms/stakewell/image", StakewellNative.Stakewell_InitializeImageRom,
                        0x800000, RomLengthRule.Any),
            new RomRole("rom.bin", "program ROM", "roms/stakewell/rom", StakewellNative.Stakewell_InitializeRom,
                        0x80000, RomLengthRule.Any),
        };
    }

    public override void PressStart() { StakewellNative.Stakewell_PressStart(currentPlayer); }

    // The board has no coin of its own here: a coin starts the game.
    public override void AddCoin() { PressStart(); }

    public override void Render()
    {
        if (screenTexture)
            StakewellNative.Stakewell_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }

    public override void GetPlayedSounds() { StakewellNative.Stakewell_GetPlayedSounds(playedSounds, 64); }

    public override void RunForOneFrame()
    {
        StakewellNative.Stakewell_RunForOneFrame();
        CheckGameOver();
    }

    public override void UpdateControls()
    {
        UpdateDirections();
        ReadArcadeController();
        StakewellNative.Stakewell_UpdateControls(0, (int)controlBits);
    }

    public override void LoadSounds()
    {
        LoadSoundSet(IdRanges(0, kLastLowSound, kFirstHighSound + kHighSoundBase, kLastHighSound + kHighSoundBase),
                     delegate(string folder, int id) { return "file://" + folder + SoundFileName(id); },
                     SoundResourceName,
                     "Stakewell: no ROM folder {0}, sounds from the resources");
    }

    // The file of a sound below the ROM folder, and its resource name.
    public static string SoundFileName(int id)
    {
        return id > kLastLowSound ? string.Format(kHighSoundPattern, id - kHighSoundBase) : string.Format(kSoundPattern, id);
    }

    public static string SoundResourceName(int id)
    {
        return id > kLastLowSound ? string.Format(kHighSoundResourcePattern, id - kHighSoundBase)
                                  : string.Format(kSoundResourcePattern, id);
    }

    public override bool CreateScreen()
    {
        return CreateRgbScreen(kTextureSize, true, 1.0f, kPictureV);
    }

    // The three images, then the processor, then the picture buffer, then
    // the start-up skip.
    public override bool Initialize()
    {
        releaseMask = kReleaseMask;
        highScoreRowCount = 20;
        bool ok = true;
        ok = LoadRomSet(ok, RomRoles());
        if (ok)
            ok = StakewellNative.Stakewell_InitializeCPU() != 0;
        if (ok)
            ok = StakewellNative.Stakewell_Initialize(kTextureSize, kTextureSize) != 0;
        // The start-up skip runs in every case; a board that was not set up
        // still runs no frame (Initialize answers false).
        if (!ok)
            Debug.LogError("Stakewell: the ROM set was not accepted, the board does not start");
        StakewellNative.Stakewell_SkipStartup();
        return ok;
    }

    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kButton1Name, OnButton1, ref button1);
        BindControl(kButton2Name, OnButton2, ref button2);
        BindControl(kButton3Name, OnButton3, ref button3);
        BindControl(kButton4Name, OnButton4, ref button4);
        joystick = null;
        Transform stick = controlsRoot.transform.Find(kJoystickName);
        if (stick)
            joystick = stick.gameObject.GetComponent(typeof(Joystick)) as Joystick;
    }

    // The driver's kind decides the action; a stop of kind 10 or 13 ends the
    // loop one id below its own.
    public override void TranslatePlayedSound(int word, out int soundId, out int kind)
    {
        soundId = word & 0xFFFF;
        kind = (word >> 16) & 0xFFFF;
        if (kind == 10 || kind == 13)
            soundId = soundId - 1;
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        bool hide = hidden || instructionsPending;
        HideButtons(hide, button1, button2, button3, button4);
        if (joystick) joystick.SetHidden(hide);
    }

    public override void SetHighScoreTable(byte[] block) { StakewellNative.Stakewell_SetHighScoreTable(block); }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(StakewellNative.Stakewell_GetHighScoreTable);
    }

    // Both directions count when the two deflections are within the window
    // of each other, otherwise only the larger one.
    public void UpdateDirections()
    {
        if (!joystick)
            return;
        float ax = Mathf.Abs(joystick.position.x);
        float ay = Mathf.Abs(joystick.position.y);
        if (Mathf.Abs(ax - ay) < kDiagonalWindow)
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
            controlBits |= kLeft;
        else if (x > 0.0f)
            controlBits |= kRight;
    }

    public void ApplyVertical()
    {
        float y = joystick.position.y;
        if (y < 0.0f)
            controlBits |= kDown;
        else if (y > 0.0f)
            controlBits |= kUp;
    }

    public void OnButton1(ref POINTER_INFO ptr) { HoldBit(ref ptr, kHeldBit); }

    public void OnButton2(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits |= kButton2Bit;
    }

    public void OnButton3(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits ^= kToggleBit;
    }

    public void OnButton4(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits |= kButton4Bit;
    }

    // While the reader is in use it also owns the two lasting bits: B holds
    // 0x20 and D holds 0x10, whatever the on-screen buttons did.
    public void ReadArcadeController()
    {
        if (!arcadeController || !arcadeController.InUse)
            return;
        ArcadeControllerReader c = arcadeController;
        if (c.IsHeld(0)) controlBits |= kUp;
        if (c.IsHeld(2)) controlBits |= kDown;
        if (c.IsHeld(3)) controlBits |= kLeft;
        if (c.IsHeld(1)) controlBits |= kRight;
        if (c.IsHeld(4)) controlBits |= kButton4Bit;
        if (c.IsHeld(5))
            controlBits |= kHeldBit;
        else
            controlBits &= ~kHeldBit;
        if (c.IsHeld(6)) controlBits |= kButton2Bit;
        if (c.IsHeld(7))
            controlBits |= kToggleBit;
        else
            controlBits &= ~kToggleBit;
        if (c.WentDown(11))
            TogglePause();
        if (c.WentDown(10))
            InsertCoin();
    }

    // A game begins when the state byte leaves 0 and ends, reported once,
    // when it comes back to 0.
    public void CheckGameOver()
    {
        byte state = ReadMemoryByte(kGameStateOffset);
        if (!inPlay && state != 0)
        {
            inPlay = true;
        }
        else if (inPlay && state == 0)
        {
            inPlay = false;
            ReportFinalScore(ReadScore());
        }
    }

    public void ReportFinalScore(int score)
    {
        Debug.Log(string.Format(kFinalScoreLine, score));
        GameOver(score);
    }

    public byte ReadMemoryByte(int offset) { return ReadBoardByte(StakewellNative.Stakewell_ReadMemBlock, offset); }

    // Eight packed decimal digits, the two most significant in the last byte.
    public int ReadScore() { return ReadPackedDecimal(StakewellNative.Stakewell_ReadMemBlock, kScoreOffset, 4); }

    // The level goes away: a running game is reported with its current
    // score, and the board is released.
    public void OnCabinetDestroyed()
    {
        EndCabinet(delegate
        {
            if (inPlay)
            {
                inPlay = false;
                ReportFinalScore(ReadScore());
            }
        }, delegate
        {
            StakewellNative.Stakewell_Dispose();
        });
    }

    void OnDestroy() { OnCabinetDestroyed(); }
}
