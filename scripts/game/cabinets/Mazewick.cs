// The Mazewick cabinet: a Z80 board with a line-buffer frame. One image
// holds the whole program and the processor is set up only once it was
// accepted; the high-score table lives in the emulated memory as ten rows of
// two packed-decimal bytes; four on-screen direction buttons repeat while
// held; start is refused during a game and while held off, and a coin also
// presses start. The screen shows the 320 x 208 picture mirrored.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using DovedArizez;

public class Mazewick : EmuGameBase
{
    const int kTextureSize = 512;
    // Mirrored horizontally, limited to the 320 x 208 texels of the picture.
    const float kScaleU = 0.6240234375f;
    const float kScaleV = 0.4052734375f;

    const uint kActionBit = 0x04;
    const uint kUpBit = 0x08;
    const uint kDownBit = 0x10;
    const uint kLeftBit = 0x20;
    const uint kRightBit = 0x40;

    const int kHighScores = 0xD304;
    const int kScore = 0xD31D;
    const int kGameState = 0xD349;

    // The one image: the program's two parts, each after an 8-byte header;
    // the board reads its first 0x7010 bytes.
    static RomRole[] RomRoles()
    {
        return new RomRole[] {
            new RomRole("rom.bin", "program ROM", "roms/mazewick/rom", MazewickNative.Mazewick_InitializeRom,
                        0x7010, RomLengthRule.AtLeast),
        };
    }
    const string kSoundFolder = "/sounds/";
    const string kSoundPattern = "Mazewick{0}";
    const string kSpeechPattern = "Speech{0}";
    const string kSoundSuffix = ".wav";
    const string kSoundResource = "sounds/mazewick/mazewick{0}";
    const string kSpeechResource = "sounds/mazewick/speech{0}";

    const string kActionButtonName = "Button1";
    const string kUpButtonName = "UpButton";
    const string kDownButtonName = "DownButton";
    const string kLeftButtonName = "LeftButton";
    const string kRightButtonName = "RightButton";
    const string kJoystickName = "Joystick";
    const string kRepeatUp = "RepeatUp";
    const string kRepeatDown = "RepeatDown";
    const string kRepeatLeft = "RepeatLeft";
    const string kRepeatRight = "RepeatRight";

    public Joystick joystick;
    public UIButton actionButton;
    public UIButton upButton;
    public UIButton downButton;
    public UIButton leftButton;
    public UIButton rightButton;
    public bool inPlay;
    public bool startHeldOff;

    bool controllerHeldAction;

    public Mazewick()
    {
        gameId = "mazewick";
    }

    public bool InPlay { get { return inPlay; } }

    public override void PressStart()
    {
        if (!inPlay && !startHeldOff)
            MazewickNative.Mazewick_PressStart(0);
    }

    public override void AddCoin()
    {
        MazewickNative.Mazewick_AddCoin(0);
        PressStart();
    }

    public override void Render()
    {
        MazewickNative.Mazewick_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }
    public override void GetPlayedSounds() { MazewickNative.Mazewick_GetPlayedSounds(playedSounds, 64); }

    public override void RunForOneFrame()
    {
        MazewickNative.Mazewick_RunForOneFrame();
        CheckGameOver();
    }

    public override void UpdateControls()
    {
        UpdateDirections();
        ReadArcadeController();
        MazewickNative.Mazewick_UpdateControls(0, (int)controlBits);
    }

    public override void ChooseFrameRate() { targetFrameRate = 30; }

    // Sound ids 0 to 27 and the speech ids 50 to 128 (files numbered from
    // 0), from the ROM folder when it exists, else from the resources.
    public override void LoadSounds()
    {
        LoadSoundSet(IdRanges(0, 27, 50, 128),
                     delegate(string folder, int id)
                     {
                         return "file://" + folder + kSoundFolder + SoundFileName(id) + kSoundSuffix;
                     },
                     delegate(int id)
                     {
                         return id < 50 ? string.Format(CultureInfo.InvariantCulture, kSoundResource, id)
                                        : string.Format(CultureInfo.InvariantCulture, kSpeechResource, id - 50);
                     },
                     "Mazewick: no ROM folder {0}, sounds come from the resources");
    }

    // The file name of a sound id (without the folder and the suffix).
    public static string SoundFileName(int id)
    {
        string name = id < 50 ? string.Format(CultureInfo.InvariantCulture, kSoundPattern, id)
                              : string.Format(CultureInfo.InvariantCulture, kSpeechPattern, id - 50);
        return name.ToLowerInvariant();
    }

    public override bool CreateScreen()
    {
        return CreateRgbScreen(kTextureSize, true, kScaleU, kScaleV);
    }

    public override bool Initialize()
    {
        highScoreRowSize = 2;
        highScoreRowCount = 10;
        bool ok = MazewickNative.Mazewick_Initialize(kTextureSize, kTextureSize) != 0;
        ok = LoadRomSet(ok, RomRoles());
        // The processor starts only over an accepted image; the start-up
        // skip, which patches the program's memory, runs in every case (a
        // refused image still runs no frame: Initialize answers false).
        if (ok)
            ok = MazewickNative.Mazewick_InitializeCPU() != 0;
        MazewickNative.Mazewick_SkipStartup();
        return ok;
    }

    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kActionButtonName, OnActionButton, ref actionButton);
        BindControl(kUpButtonName, OnUpButton, ref upButton);
        BindControl(kDownButtonName, OnDownButton, ref downButton);
        BindControl(kLeftButtonName, OnLeftButton, ref leftButton);
        BindControl(kRightButtonName, OnRightButton, ref rightButton);
        Transform stick = controlsRoot.transform.Find(kJoystickName);
        joystick = stick ? stick.gameObject.GetComponent(typeof(Joystick)) as Joystick : null;
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        bool hide = hidden || instructionsPending;
        if (actionButton) actionButton.Hide(hide);
        if (joystick) joystick.SetHidden(hide);
        HideButtons(hide, upButton, downButton, leftButton, rightButton);
    }

    // High scores: row i at bytes 2i and 2i + 1 of the block, four packed
    // decimal digits, the last two digits of the score not kept.
    public override void EncodeHighScoreRow(HighScores.HighScoreEntry entry, int row, byte[] block)
    {
        uint score = entry.score;
        block[row * 2 + 1] = (byte)((((score % 1000000) / 100000) << 4) + (score % 100000) / 10000);
        block[row * 2] = (byte)((((score % 10000) / 1000) << 4) + (score % 1000) / 100);
    }

    public override HighScores.HighScoreEntry DecodeHighScoreRow(int row, byte[] block)
    {
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        entry.label = null;
        entry.name = "   ";
        entry.score = (uint)RowValue(block[row * 2], block[row * 2 + 1]);
        return entry;
    }

    public static int RowValue(byte low, byte high)
    {
        return (high >> 4) * 100000 + (high & 0xF) * 10000 + (low >> 4) * 1000 + (low & 0xF) * 100;
    }

    public override void SetHighScoreTable(byte[] block)
    {
        MazewickNative.Mazewick_WriteMemBlock(block, kHighScores, block.Length);
    }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(delegate(byte[] table)
        {
            MazewickNative.Mazewick_ReadMemBlock(table, kHighScores, table.Length);
        });
    }

    public override void WriteDefaultHighScores() { SetHighScoreTable(new byte[20]); }

    // Inputs.
    public void UpdateDirections()
    {
        if (joystick == null)
            return;
        Vector2 p = joystick.position;
        if (p.x < -0.5f)
            controlBits |= kLeftBit;
        else if (p.x > 0.5f)
            controlBits |= kRightBit;
        if (p.y < -0.5f)
            controlBits |= kDownBit;
        else if (p.y > 0.5f)
            controlBits |= kUpBit;
    }

    public void ReadArcadeController()
    {
        if (!arcadeController)
            return;
        if (arcadeController.IsHeld(0)) controlBits |= kUpBit;
        if (arcadeController.IsHeld(2)) controlBits |= kDownBit;
        if (arcadeController.IsHeld(3)) controlBits |= kLeftBit;
        if (arcadeController.IsHeld(1)) controlBits |= kRightBit;
        bool action = false;
        for (int input = 4; input <= 9; ++input)
            action |= arcadeController.IsHeld(input);
        controllerHeldAction = HoldControllerBit(action, kActionBit, controllerHeldAction);
        if (arcadeController.WentDown(11))
            TogglePause();
        if (arcadeController.WentDown(10))
            InsertCoin();
    }

    public void OnActionButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits |= kActionBit;
    }

    public void OnUpButton(ref POINTER_INFO ptr) { OnRepeating(ref ptr, upButton, kRepeatUp); }
    public void OnDownButton(ref POINTER_INFO ptr) { OnRepeating(ref ptr, downButton, kRepeatDown); }
    public void OnLeftButton(ref POINTER_INFO ptr) { OnRepeating(ref ptr, leftButton, kRepeatLeft); }
    public void OnRightButton(ref POINTER_INFO ptr) { OnRepeating(ref ptr, rightButton, kRepeatRight); }

    void OnRepeating(ref POINTER_INFO ptr, UIButton button, string repeat)
    {
        POINTER_INFO.INPUT_EVENT evt = ptr.evt;
        if (evt == POINTER_INFO.INPUT_EVENT.PRESS)
        {
            StartCoroutine(repeat);
            TintLayers(Layers(button), Color.yellow);
        }
        else if (evt == POINTER_INFO.INPUT_EVENT.RELEASE || evt == POINTER_INFO.INPUT_EVENT.TAP ||
                 evt == POINTER_INFO.INPUT_EVENT.RELEASE_OFF)
        {
            StopCoroutine(repeat);
            TintLayers(Layers(button), Color.white);
        }
    }

    public IEnumerator RepeatUp() { return Repeat(kUpBit); }
    public IEnumerator RepeatDown() { return Repeat(kDownBit); }
    public IEnumerator RepeatLeft() { return Repeat(kLeftBit); }
    public IEnumerator RepeatRight() { return Repeat(kRightBit); }

    IEnumerator Repeat(uint bit)
    {
        for (;;)
        {
            controlBits |= bit;
            yield return new WaitForEndOfFrame();
        }
    }

    // A button's sprite layers: the sprites of the button's object and its
    // children.
    static SpriteRoot[] Layers(UIButton button)
    {
        return button ? button.GetComponentsInChildren<SpriteRoot>() : null;
    }

    public void TintLayers(SpriteRoot[] layers, Color tint)
    {
        if (layers == null)
            return;
        for (int i = 0; i < layers.Length; ++i)
            if (layers[i])
                layers[i].SetColor(tint);
    }

    // Blocks PressStart for a second. Nothing in the cabinet starts it.
    public IEnumerator HoldStartOff()
    {
        startHeldOff = true;
        yield return new WaitForSeconds(1.0f);
        startHeldOff = false;
    }

    // The game's end: the state byte reaching exactly 1 starts a game, 0
    // ends it.
    public void CheckGameOver()
    {
        int state = ReadGameState();
        if (!inPlay && state == 1)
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
        Debug.Log("Mazewick: game over, final score " + score);
        GameOver(score);
    }

    public byte ReadGameState() { return ReadBoardByte(MazewickNative.Mazewick_ReadMemBlock, kGameState); }

    public int ReadScore()
    {
        byte[] score = new byte[2];
        MazewickNative.Mazewick_ReadMemBlock(score, kScore, 2);
        return RowValue(score[0], score[1]);
    }

    void OnDestroy() { OnCabinetDestroyed(); }

    public void OnCabinetDestroyed()
    {
        EndCabinet(delegate
        {
            if (inPlay)
                ReportFinalScore(ReadScore());
        }, delegate
        {
            MazewickNative.Mazewick_Dispose();
        });
    }
}
