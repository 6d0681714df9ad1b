// The Frothbar cabinet: a Z80 tile-and-sprite board. The stick is also four
// on-screen direction buttons (left and right repeat every frame while held,
// through coroutines started and stopped by name) that light up while
// pressed; a coin also presses start; the sound words carry an 8-bit id; the
// end of a game is the game-state byte going back to 0.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using DovedArizez;

public class Frothbar : EmuGameBase
{
    const int kTextureSize = 512;
    // The full width and the top 480 rows of the driver's picture.
    const float kScaleV = 0.9365234375f;

    const uint kRightBit = 0x0100;
    const uint kLeftBit = 0x0200;
    const uint kDownBit = 0x0400;
    const uint kUpBit = 0x0800;
    const uint kActionBit = 0x1000;

    const int kScoreEnd = 0xE3FB;
    const int kScoreDigits = 6;
    const int kGameState = 0xE4A7;

    // The images in load order, each exactly its board's size.
    static RomRole[] RomRoles()
    {
        return new RomRole[] {
            new RomRole("tiles.bin", "tile ROM", "roms/frothbar/tiles", FrothbarNative.Frothbar_InitTiles,
                        0x8000, RomLengthRule.Exactly),
            new RomRole("sprites.bin", "sprite ROM", "roms/frothbar/sprites", FrothbarNative.Frothbar_InitSprites,
                        0x20000, RomLengthRule.Exactly),
            new RomRole("program.bin", "program ROM", "roms/frothbar/program", FrothbarNative.Frothbar_InitProgram,
                        0xE000, RomLengthRule.Exactly),
        };
    }
    const string kSoundFolder = "/sounds/";
    const string kSoundPattern = "Frothbar{0}";
    const string kSoundSuffix = ".wav";
    const string kSoundResource = "sounds/frothbar/frothbar{0}";

    const string kActionButtonName = "Button1";
    const string kUpButtonName = "UpButton";
    const string kDownButtonName = "DownButton";
    const string kLeftButtonName = "LeftButton";
    const string kRightButtonName = "RightButton";
    const string kJoystickName = "Joystick";
    const string kRepeatLeft = "RepeatLeft";
    const string kRepeatRight = "RepeatRight";

    public Joystick joystick;
    public UIButton actionButton;
    public UIButton upButton;
    public UIButton downButton;
    public UIButton leftButton;
    public UIButton rightButton;
    public Color normalTint;
    public Color pressedTint;
    public int lastGameState;

    bool controllerHeldAction;

    public Frothbar()
    {
        gameId = "frothbar";
        normalTint = Color.white;
        pressedTint = Color.yellow;
    }

    public override void PressStart() { FrothbarNative.Frothbar_PressStart(currentPlayer); }

    public override void AddCoin()
    {
        FrothbarNative.Frothbar_AddCoin(currentPlayer);
        PressStart();
    }

    public override void Render()
    {
        FrothbarNative.Frothbar_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }
    public override void GetPlayedSounds() { FrothbarNative.Frothbar_GetPlayedSounds(playedSounds, 64); }

    public override void RunForOneFrame()
    {
        FrothbarNative.Frothbar_RunForOneFrame();
        CheckGameOver();
    }

    public override void UpdateControls()
    {
        UpdateDirections();
        ReadArcadeController();
        FrothbarNative.Frothbar_UpdateControls(0, (int)controlBits);
    }

    public override void ChooseFrameRate() { targetFrameRate = 30; }

    // Ids 7 to 30 and 33 to 65, from the ROM folder's sound files when it
    // exists, else from the application's resources.
    public override void LoadSounds()
    {
        LoadSoundSet(SoundIds(),
                     delegate(string folder, int id)
                     {
                         return "file://" + folder + kSoundFolder + SoundFileName(id) + kSoundSuffix;
                     },
                     delegate(int id) { return string.Format(CultureInfo.InvariantCulture, kSoundResource, id); },
                     "Frothbar: no ROM folder {0}, sounds come from the resources");
    }

    static IEnumerable<int> SoundIds()
    {
        for (int id = 7; id <= 30; ++id)
            yield return id;
        for (int id = 33; id <= 65; ++id)
            yield return id;
    }

    public static string SoundFileName(int id)
    {
        return string.Format(CultureInfo.InvariantCulture, kSoundPattern, id).ToLowerInvariant();
    }

    // Every bit but the action bit lives for one emulated frame.
    public override void OnBoardReady() { releaseMask = releaseMask & ~kActionBit; }

    public override bool CreateScreen()
    {
        return CreateRgbScreen(kTextureSize, false, 1.0f, kScaleV);
    }

    public override bool Initialize()
    {
        highScoreRowCount = 10;
        bool ok = FrothbarNative.Frothbar_Initialize(kTextureSize, kTextureSize) != 0;
        ok = LoadRomSet(ok, RomRoles());
        Debug.Log("Frothbar: ROM set " + (ok ? "loaded" : "refused"));
        // The start-up skip runs over whatever the board took; a refused set
        // still runs no frame (Initialize answers false).
        FrothbarNative.Frothbar_SkipStartup();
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
        normalTint = Color.white;
        pressedTint = Color.yellow;
        if (GameCatalog.IsLandscape(OrientationManager.Instance.currentOrientation))
        {
            normalTint.a = 0.5f;
            pressedTint.a = 0.5f;
        }
        Transform stick = controlsRoot.transform.Find(kJoystickName);
        joystick = stick ? stick.gameObject.GetComponent(typeof(Joystick)) as Joystick : null;
    }

    // The sound id is the low 8 bits; the kind is the driver's.
    public override void TranslatePlayedSound(int word, out int soundId, out int kind)
    {
        soundId = word & 0xFF;
        kind = (word >> 16) & 0xFFFF;
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        bool hide = hidden || instructionsPending;
        if (actionButton) actionButton.Hide(hide);
        if (joystick) joystick.SetHidden(hide);
        HideButtons(hide, upButton, downButton, leftButton, rightButton);
    }

    public override void SetHighScoreTable(byte[] block) { FrothbarNative.Frothbar_SetHighScoreTable(block); }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(FrothbarNative.Frothbar_GetHighScoreTable);
    }

    // Inputs.
    public void UpdateDirections()
    {
        if (joystick == null)
            return;
        ApplyVertical();
        ApplyHorizontal();
    }

    public void ApplyHorizontal()
    {
        float x = joystick.position.x;
        if (x < -0.5f)
            controlBits |= kLeftBit;
        else if (x > 0.5f)
            controlBits |= kRightBit;
    }

    public void ApplyVertical()
    {
        float y = joystick.position.y;
        if (y < -0.5f)
            controlBits |= kDownBit;
        else if (y > 0.5f)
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

    static bool IsPress(ref POINTER_INFO ptr) { return ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS; }

    static bool IsLetGo(ref POINTER_INFO ptr)
    {
        return ptr.evt == POINTER_INFO.INPUT_EVENT.RELEASE || ptr.evt == POINTER_INFO.INPUT_EVENT.TAP ||
               ptr.evt == POINTER_INFO.INPUT_EVENT.RELEASE_OFF;
    }

    public void OnActionButton(ref POINTER_INFO ptr)
    {
        if (IsPress(ref ptr))
            controlBits |= kActionBit;
        else if (IsLetGo(ref ptr))
            controlBits &= ~kActionBit;
    }

    public void OnUpButton(ref POINTER_INFO ptr) { OnPressedOnce(ref ptr, upButton, kUpBit); }
    public void OnDownButton(ref POINTER_INFO ptr) { OnPressedOnce(ref ptr, downButton, kDownBit); }
    public void OnLeftButton(ref POINTER_INFO ptr) { OnRepeating(ref ptr, leftButton, kRepeatLeft); }
    public void OnRightButton(ref POINTER_INFO ptr) { OnRepeating(ref ptr, rightButton, kRepeatRight); }

    void OnPressedOnce(ref POINTER_INFO ptr, UIButton button, uint bit)
    {
        if (IsPress(ref ptr))
        {
            controlBits |= bit;
            TintLayers(Layers(button), pressedTint);
        }
        else if (IsLetGo(ref ptr))
        {
            TintLayers(Layers(button), normalTint);
        }
    }

    void OnRepeating(ref POINTER_INFO ptr, UIButton button, string repeat)
    {
        if (IsPress(ref ptr))
        {
            StartCoroutine(repeat);
            TintLayers(Layers(button), pressedTint);
        }
        else if (IsLetGo(ref ptr))
        {
            StopCoroutine(repeat);
            TintLayers(Layers(button), normalTint);
        }
    }

    public IEnumerator RepeatLeft()
    {
        for (;;)
        {
            controlBits |= kLeftBit;
            yield return new WaitForEndOfFrame();
        }
    }

    public IEnumerator RepeatRight()
    {
        for (;;)
        {
            controlBits |= kRightBit;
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

    // The game's end.
    public void CheckGameOver()
    {
        int state = ReadGameState();
        if (lastGameState != 0 && state == 0)
        {
            ReportFinalScore(ReadScore());
            lastGameState = 0;
        }
        else if (lastGameState == 0 && state != 0)
        {
            lastGameState = state;
        }
    }

    public bool InPlay { get { return lastGameState != 0 && ReadGameState() != 0; } }

    public void ReportFinalScore(int score)
    {
        Debug.Log("Frothbar: game over, final score " + score);
        GameOver(score);
    }

    public int ReadScore()
    {
        byte[] digits = new byte[kScoreDigits];
        FrothbarNative.Frothbar_ReadMemBlock(digits, kScoreEnd - kScoreDigits, kScoreDigits);
        int s = 0;
        foreach (byte b in digits)
            s = s * 10 + b;
        return s;
    }

    public byte ReadGameState() { return ReadBoardByte(FrothbarNative.Frothbar_ReadMemBlock, kGameState); }

    // The cabinet level going away ends the cabinet: scores saved, a running
    // game reported, the driver disposed whatever failed before.
    void OnDestroy() { OnCabinetDestroyed(); }

    public void OnCabinetDestroyed()
    {
        EndCabinet(delegate
        {
            if (InPlay)
                ReportFinalScore(ReadScore());
        }, delegate
        {
            FrothbarNative.Frothbar_Dispose();
        });
    }
}
