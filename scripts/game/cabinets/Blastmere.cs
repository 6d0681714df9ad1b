// The cabinet of the second TMS34010 title: two digital sticks (any
// deflection counts), a start button, coin then start, the board's own sound
// kinds, the game watched on one state byte and the score in six packed
// decimal digits. The picture is the 400 x 256 top-left corner of the
// texture, mirrored left to right on the screen.
using System;
using System.Collections.Generic;
using System.IO;
using DovedArizez;

public class Blastmere : EmuGameBase
{
    const int kTextureSize = 512;
    const int kScoreAddress = 0xF6EA;
    const int kStateAddress = 0xF76E;
    const int kGameStarted = 0x18;
    const int kGameOver = 0x30;
    const int kFirstSound = 1;
    const int kLastSound = 345;
    const string kStartButtonName = "Button1";
    const string kJoystickName = "Joystick";
    const string kJoystick2Name = "Joystick2";
    const string kSoundUrlPrefix = "file://";
    const string kSoundFolder = "/sounds/";
    const string kSoundFilePattern = "blastmere{0}";
    const string kSoundFileSuffix = ".wav";
    const string kSoundResourcePattern = "sounds/blastmere/{0}";

    // The three images in loading order: the CMOS (the board reads its first
    // 16 KB), the graphics (its first 3 MB) and the program (up to 512 KB).
    static readonly RomRole[] kRoms = {
        new RomRole("eerom.bin", "CMOS image", "roms/blastmere/eerom", BlastmereNative.Blastmere_InitializeEerom,
                    0x4000, RomLengthRule.AtLeast),
        new RomRole("image.bin", "graphics ROM", "roms/blastmere/image", BlastmereNative.Blastmere_InitializeImageRom,
                    0x300000, RomLengthRule.AtLeast),
        new RomRole("rom.bin", "program ROM", "roms/blastmere/rom", BlastmereNative.Blastmere_InitializeRom,
                    0x80000, RomLengthRule.Any),
    };

    public Joystick joystick;
    public Joystick joystick2;
    public UIButton startButton;
    public bool inPlay;

    public Blastmere()
    {
        gameId = "blastmere";
    }

    public bool InPlay { get { return inPlay; } }

    public override void PressStart() { BlastmereNative.Blastmere_PressStart(currentPlayer); }

    public override void AddCoin()
    {
        BlastmereNative.Blastmere_AddCoin(currentPlayer);
        PressStart();
    }

    public override void Render()
    {
        BlastmereNative.Blastmere_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }
    public override void GetPlayedSounds() { BlastmereNative.Blastmere_GetPlayedSounds(playedSounds, 64); }

    public override void RunForOneFrame()
    {
        BlastmereNative.Blastmere_RunForOneFrame();
        CheckGameOver();
    }

    public override void UpdateControls()
    {
        UpdateDirections();
        UpdateDirections2();
        ReadArcadeController();
        BlastmereNative.Blastmere_UpdateControls(0, (int)controlBits);
    }

    // The images from the ROM folder, else (a file that cannot be read) from
    // the resources; the processor and the picture buffer only when every
    // image was accepted, and the start-up skip only then, so no frame is
    // emulated on a board that failed to load.
    public override bool Initialize()
    {
        highScoreRowCount = 10;
        bool ok = LoadRomSet(true, kRoms);
        if (ok)
            ok = BlastmereNative.Blastmere_InitializeCPU() != 0;
        if (ok)
            ok = BlastmereNative.Blastmere_Initialize(kTextureSize, kTextureSize) != 0;
        // The start-up skip runs in every case; a board that was not set up
        // still runs no frame (Initialize answers false).
        if (!ok)
            Debug.LogError("Blastmere: the ROM set was not accepted, the board does not start");
        BlastmereNative.Blastmere_SkipStartup();
        return ok;
    }

    public override bool CreateScreen()
    {
        return CreateRgbScreen(kTextureSize, true, 0.7802734375f, 0.4990234375f);
    }

    public override void LoadSounds()
    {
        LoadSoundSet(IdRanges(kFirstSound, kLastSound),
                     delegate(string folder, int id)
                     {
                         return kSoundUrlPrefix + folder + kSoundFolder + string.Format(kSoundFilePattern, id) +
                                kSoundFileSuffix;
                     },
                     delegate(int id) { return string.Format(kSoundResourcePattern, id); },
                     "Blastmere: no ROM folder {0}, loading the sounds from the resources");
    }

    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kStartButtonName, OnStartButton, ref startButton);
        joystick = FindJoystick(kJoystickName);
        joystick2 = FindJoystick(kJoystick2Name);
    }

    Joystick FindJoystick(string name)
    {
        Transform child = controlsRoot.transform.Find(name);
        return child ? child.gameObject.GetComponent(typeof(Joystick)) as Joystick : null;
    }

    // The driver's kind drives the action; a stop of kind 10 or 13 ends the
    // sound one below its code.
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
        if (joystick) joystick.SetHidden(hide);
        if (joystick2) joystick2.SetHidden(hide);
        if (startButton) startButton.Hide(hide);
    }

    public override void SetHighScoreTable(byte[] block) { BlastmereNative.Blastmere_SetHighScoreTable(block); }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(BlastmereNative.Blastmere_GetHighScoreTable);
    }

    public void UpdateDirections()
    {
        if (!joystick)
            return;
        Vector2 p = joystick.position;
        if (p.x < 0) controlBits |= 0x04;
        else if (p.x > 0) controlBits |= 0x08;
        if (p.y < 0) controlBits |= 0x02;
        else if (p.y > 0) controlBits |= 0x01;
    }

    public void UpdateDirections2()
    {
        if (!joystick2)
            return;
        Vector2 p = joystick2.position;
        if (p.x < 0) controlBits |= 0x40;
        else if (p.x > 0) controlBits |= 0x80;
        if (p.y < 0) controlBits |= 0x20;
        else if (p.y > 0) controlBits |= 0x10;
    }

    public void OnStartButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            PressStart();
    }

    // Stick up 0, right 1, down 2, left 3, buttons A to H 4 to 11.
    public void ReadArcadeController()
    {
        ArcadeControllerReader c = arcadeController;
        if (!c)
            return;
        if (c.IsHeld(0)) controlBits |= 0x01;
        if (c.IsHeld(2)) controlBits |= 0x02;
        if (c.IsHeld(3)) controlBits |= 0x04;
        if (c.IsHeld(1)) controlBits |= 0x08;
        if (c.IsHeld(4) || c.IsHeld(5)) controlBits |= 0x40;
        if (c.IsHeld(6)) controlBits |= 0x10;
        if (c.IsHeld(7)) controlBits |= 0x20;
        if (c.IsHeld(8) || c.IsHeld(9)) controlBits |= 0x80;
        if (c.WentDown(11)) TogglePause();
        if (c.WentDown(10)) InsertCoin();
    }

    // The state byte goes 0x18 when a game starts and 0x30 when it is over;
    // any other value changes nothing.
    public void CheckGameOver()
    {
        int s = ReadMemoryByte(kStateAddress);
        if (!inPlay && s == kGameStarted)
            inPlay = true;
        else if (inPlay && s == kGameOver)
        {
            inPlay = false;
            ReportFinalScore(ReadScore());
        }
    }

    public void ReportFinalScore(int score)
    {
        Debug.Log(string.Format(Stakewell.kFinalScoreLine, score));
        GameOver(score);
    }

    readonly byte[] memoryByte = new byte[1];

    public byte ReadMemoryByte(int offset)
    {
        BlastmereNative.Blastmere_ReadMemBlock(memoryByte, offset, 1);
        return memoryByte[0];
    }

    // Six packed decimal digits, the most significant pair in the last byte.
    public int ReadScore() { return ReadPackedDecimal(BlastmereNative.Blastmere_ReadMemBlock, kScoreAddress, 3); }

    // The level going away: the base's exit (scores saved), a running game
    // reported, then the board disposed, whatever the steps before did.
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
            BlastmereNative.Blastmere_Dispose();
        });
    }

    void OnDestroy() { OnCabinetDestroyed(); }
}
