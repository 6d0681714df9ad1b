// The cabinet of the driving title: a wheel and a gas pedal handed to the
// driver every frame beside the control bits, a gear shift that the driver
// keeps and the cabinet shows (and shifts down by itself when the vehicle
// stands in high gear), five lamp buttons that follow the cabinet's lamps,
// a hint that invites the player to accelerate, and the three music pieces
// sequenced by the script.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using DovedArizez;
using Object = DovedArizez.Object;

public class Roadvane : EmuGameBase
{
    const int kTextureSize = 512;
    const float kPictureU = 0.9326171875f; // 477.5 / 512
    const float kPictureV = 0.9365234375f; // 479.5 / 512

    const string kPedalButtonName = "GasButton";
    const string kGearButtonName = "GearButton";
    const string kLampButtonPrefix = "Lamp";
    const string kJoystickName = "Joystick";
    const string kPanelName = "Panel";
    const string kPedalLayoutLabel = "Pedal";
    const string kControllerPause = "TogglePause";

    // The sound files: effects 7-81 and the sound board's 96-153 by their
    // ids, the three music pieces by name.
    const string kSoundFolder = "/sounds/";
    const string kEffectPattern = "Effect{0}";
    const string kVoicePattern = "Board{0}";
    const string kSoundSuffix = ".wav";
    static readonly string[] kMusicFiles = { "music0.wav", "music1.wav", "music2.wav" };
    const string kEffectResourcePattern = "sounds/roadvane/effect{0}";
    const string kVoiceResourcePattern = "sounds/roadvane/board{0}";
    static readonly string[] kMusicResources = { "sounds/roadvane/music0", "sounds/roadvane/music1", "sounds/roadvane/music2" };

    const uint kGearBit = 0x0010;
    const uint kLamp0Bit = 0x0100;
    const uint kLamp1Bit = 0x0200;
    const uint kLamp2Bit = 0x0400;
    const uint kLamp3Bit = 0x0800;
    const uint kLamp4Bit = 0x1000;

    const int kMotionAddress = 0xF080;
    const int kEndGuardAddress = 0xF37A;
    const int kScoreEndAddress = 0xF389;
    const int kScoreDigits = 6;
    const int kHoldAddress = 0xF412;
    const int kGameStateAddress = 0xF41E;

    public int[] lampStates;
    public SpriteRoot pedalHint;
    public Joystick joystick;
    public UIButton pedalButton;
    public UIButton gearButton;
    public UIButton[] lampButtons;
    public float wheel;
    public int pedal;
    public bool pedalHintShown;
    public bool lampButton0Held;
    public bool lampButton3Held;
    public bool lampButton4Held;
    public bool inPlay;

    public Roadvane()
    {
        gameId = "roadvane";
        lampStates = new int[5];
        lampButtons = new UIButton[5];
    }

    public bool InPlay { get { return inPlay; } }

    // The title's operations.
    public override void PressStart() { RoadvaneNative.Roadvane_PressStart(currentPlayer); }
    public override void AddCoin() { RoadvaneNative.Roadvane_AddCoin(currentPlayer); }

    public override void Render()
    {
        RoadvaneNative.Roadvane_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }

    public override void GetPlayedSounds() { RoadvaneNative.Roadvane_GetPlayedSounds(playedSounds, 64); }

    // The automatic downshift goes in before the frame; after it the bits as
    // the frame left them go to the driver again, then the gear and the
    // lamps are read back onto their buttons.
    public override void RunForOneFrame()
    {
        AutoDownshift();
        RoadvaneNative.Roadvane_RunForOneFrame();
        CheckGameOver();
        RoadvaneNative.Roadvane_UpdateControls(0, (int)controlBits);
        int gear = RoadvaneNative.Roadvane_GetGearShift();
        if (gearButton)
            gearButton.SetControlState(gear != 0 ? UIControlBase.CONTROL_STATE.ACTIVE : UIControlBase.CONTROL_STATE.NORMAL);
        RoadvaneNative.Roadvane_GetLampState(lampStates);
        for (int i = 0; i < 5; ++i)
        {
            UIButton button = lampButtons[i];
            if (!button)
                continue;
            bool lit = lampStates[i] == 1;
            if (i == 2)
            {
                // The start lamp's button stays; only the colour of its first
                // sprite layer follows the lamp.
                SpriteRoot[] layers = button.GetComponentsInChildren<SpriteRoot>();
                SpriteRoot layer = layers.Length > 0 ? layers[0] : null;
                Color colour = lit ? Color.yellow : Color.white;
                if (layer && layer.Color != colour)
                    layer.SetColor(colour);
                continue;
            }
            if (!lit)
            {
                // A finger may still hold the button of a lamp that went out:
                // its bit and held flag go with the lamp.
                POINTER_INFO release = new POINTER_INFO();
                release.evt = POINTER_INFO.INPUT_EVENT.RELEASE;
                button.OnInput(ref release);
            }
            if (button.IsHidden() != !lit)
                button.Hide(!lit);
        }
    }

    public override void UpdateControls()
    {
        UpdateSteering();
        ReadArcadeController();
        RoadvaneNative.Roadvane_UpdateControls(0, (int)controlBits);
        RoadvaneNative.Roadvane_UpdatePedal(0, pedal);
        RoadvaneNative.Roadvane_UpdateWheel(0, wheel);
    }

    public override void ChooseFrameRate() { targetFrameRate = 45; }

    public override void OnBoardReady()
    {
        releaseMask = 0x611;
        wheel = 0.0f;
        pedal = 0;
    }

    public override bool Initialize()
    {
        highScoreRowCount = 10;
        OrientationManager.OrientationChanged += OnOrientationChanged;
        bool ok = RoadvaneNative.Roadvane_Initialize(kTextureSize, kTextureSize) != 0;
        ok = LoadRomSet(ok, kRoms);
        Debug.Log(string.Format("Roadvane: ROM images {0}", ok ? "accepted" : "refused"));
        // The start-up skip runs over whatever the board took; a refused set
        // still runs no frame (Initialize answers false).
        RoadvaneNative.Roadvane_SkipStartup();
        return ok;
    }

    // The images in load order, each exactly its board's size.
    static readonly RomRole[] kRoms = {
        new RomRole("alpha.bin", "alphanumerics ROM", "roms/roadvane/alpha", RoadvaneNative.Roadvane_InitAlpha,
                    0x1000, RomLengthRule.Exactly),
        new RomRole("tiles.bin", "background tile ROM", "roms/roadvane/tiles", RoadvaneNative.Roadvane_InitTiles,
                    0x8000, RomLengthRule.Exactly),
        new RomRole("sprites.bin", "sprite ROM", "roms/roadvane/sprites", RoadvaneNative.Roadvane_InitSprites,
                    0x20000, RomLengthRule.Exactly),
        new RomRole("program.bin", "program ROM", "roms/roadvane/program", RoadvaneNative.Roadvane_InitProgram,
                    0xE000, RomLengthRule.Exactly),
    };

    // The driver draws its 478 x 480 picture into the texture's top-left
    // corner; the screen mesh is remapped onto exactly that corner.
    public override bool CreateScreen()
    {
        return CreateRgbScreen(kTextureSize, false, kPictureU, kPictureV);
    }

    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kPedalButtonName, OnPedalButton, ref pedalButton);
        BindControl(kGearButtonName, OnGearButton, ref gearButton);
        BindControl(kLampButtonPrefix + "0", OnLampButton0, ref lampButtons[0]);
        BindControl(kLampButtonPrefix + "1", OnLampButton1, ref lampButtons[1]);
        BindControl(kLampButtonPrefix + "2", OnLampButton2, ref lampButtons[2]);
        BindControl(kLampButtonPrefix + "3", OnLampButton3, ref lampButtons[3]);
        BindControl(kLampButtonPrefix + "4", OnLampButton4, ref lampButtons[4]);
        Transform stick = FindStick(kJoystickName);
        if (stick)
            joystick = stick.gameObject.GetComponent(typeof(Joystick)) as Joystick;
        if (GameCatalog.GetScreenClass() == 2 && GameCatalog.IsLandscape(OrientationManager.Instance.currentOrientation))
        {
            Transform panel = controlsRoot.transform.Find(kPanelName);
            if (panel)
                StretchPanel(panel);
        }
    }

    // The screen mode's label is read only where the mode has one.
    bool InPedalLayout()
    {
        return screenModeLabels != null && screenMode >= 0 && screenMode < screenModeLabels.Length &&
               screenModeLabels[screenMode] == kPedalLayoutLabel;
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        if (!instructionsPending)
        {
            if (InPedalLayout())
            {
                pedalHintShown = false;
                HidePedalHint();
            }
            else if (!pedalHintShown && !hidden)
            {
                Invoke("ShowPedalHint", 3.0f);
            }
        }
        bool hideButtons = hidden || instructionsPending;
        HideButtons(hideButtons, pedalButton, gearButton);
        for (int i = 0; i < lampButtons.Length; ++i)
        {
            UIButton button = lampButtons[i];
            if (!button)
                continue;
            if (hidden)
                button.Hide(true);
            else if (i == 2 || lampStates[i] == 1)
                button.Hide(instructionsPending);
            else
                button.Hide(true);
        }
        if (joystick)
            joystick.SetHidden(hideButtons);
    }

    public override void SetHighScoreTable(byte[] block) { RoadvaneNative.Roadvane_SetHighScoreTable(block); }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(RoadvaneNative.Roadvane_GetHighScoreTable);
    }

    // The joystick steers; without a pedal button in the layout, pushing it
    // up is the gas.
    public void UpdateSteering()
    {
        if (!joystick)
            return;
        Vector2 p = joystick.position;
        wheel = useAlternateLayout ? Mathf.Clamp((float)(p.x * 2.5), -1.0f, 1.0f) : p.x;
        if (pedalButton)
            return;
        if (p.y > 0.0f)
        {
            pedal = 1;
            HidePedalHint();
        }
        else
        {
            pedal = 0;
        }
    }

    // While a controller reader is in use its values replace the joystick's.
    public void ReadArcadeController()
    {
        ArcadeControllerReader c = arcadeController;
        if (!c || !c.InUse)
            return;
        wheel = c.IsHeld(3) ? -1.0f : (c.IsHeld(1) ? 1.0f : 0.0f);
        if (c.IsHeld(4))
            controlBits |= kGearBit;
        pedal = c.IsHeld(5) ? 1 : 0;
        if (c.IsHeld(6))
            controlBits |= kLamp3Bit;
        else if (!lampButton3Held)
            controlBits &= ~kLamp3Bit;
        if (c.IsHeld(7))
            controlBits |= kLamp4Bit;
        else if (!lampButton4Held)
            controlBits &= ~kLamp4Bit;
        if (c.IsHeld(8))
            controlBits |= kLamp1Bit;
        else
            controlBits &= ~kLamp1Bit;
        if (c.IsHeld(9))
            controlBits |= kLamp0Bit;
        else if (!lampButton0Held)
            controlBits &= ~kLamp0Bit;
        if (c.WentDown(11))
            Invoke(kControllerPause, 0.0f);
        if (c.WentDown(10))
        {
            InsertCoin();
            controlBits |= kLamp2Bit;
        }
    }

    // Button handlers: press 1, release 2, tap 3, move 4, move-off 5,
    // release-off 6. The pedal and lamp 4 also let go on a release off the
    // button; lamps 0 and 3 only on a release or a tap on it (a lamp going
    // out releases them too).
    static bool IsRelease(POINTER_INFO.INPUT_EVENT e)
    {
        return e == POINTER_INFO.INPUT_EVENT.RELEASE || e == POINTER_INFO.INPUT_EVENT.TAP;
    }

    static bool IsReleaseOrOff(POINTER_INFO.INPUT_EVENT e)
    {
        return IsRelease(e) || e == POINTER_INFO.INPUT_EVENT.RELEASE_OFF;
    }

    public void OnPedalButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            pedal = 1;
        else if (IsReleaseOrOff(ptr.evt))
            pedal = 0;
    }

    public void OnGearButton(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits |= kGearBit;
    }

    public void OnLampButton0(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
        {
            controlBits |= kLamp0Bit;
            lampButton0Held = true;
        }
        else if (IsRelease(ptr.evt))
        {
            controlBits &= ~kLamp0Bit;
            lampButton0Held = false;
        }
    }

    public void OnLampButton1(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            controlBits |= kLamp1Bit;
    }

    public void OnLampButton2(ref POINTER_INFO ptr)
    {
        if (ptr.evt != POINTER_INFO.INPUT_EVENT.PRESS)
            return;
        controlBits |= kLamp2Bit;
        PressStart();
    }

    public void OnLampButton3(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
        {
            controlBits |= kLamp3Bit;
            lampButton3Held = true;
        }
        else if (IsRelease(ptr.evt))
        {
            controlBits &= ~kLamp3Bit;
            lampButton3Held = false;
        }
    }

    public void OnLampButton4(ref POINTER_INFO ptr)
    {
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
        {
            controlBits |= kLamp4Bit;
            lampButton4Held = true;
        }
        else if (IsReleaseOrOff(ptr.evt))
        {
            controlBits &= ~kLamp4Bit;
            lampButton4Held = false;
        }
    }

    // A vehicle standing in high gear gets a press of the gear button; the
    // driver sees the rising edge when the frame's bits go in again.
    public void AutoDownshift()
    {
        if (RoadvaneNative.Roadvane_GetGearShift() == 0 || ReadMotionByte() != 0)
            return;
        Debug.Log("Roadvane: standing in high gear, shifting down");
        if (!gearButton)
            return;
        POINTER_INFO press = new POINTER_INFO();
        press.evt = POINTER_INFO.INPUT_EVENT.PRESS;
        gearButton.OnInput(ref press);
    }

    // A game is reported once, when the state goes back to 1 or 2 after it
    // was elsewhere.
    public void CheckGameOver()
    {
        byte state = ReadGameState();
        if (ReadMemoryByte(kHoldAddress) == 1)
            return;
        bool outsideGame = state == 1 || state == 2;
        if (!inPlay && !outsideGame)
        {
            inPlay = true;
            return;
        }
        if (inPlay && outsideGame && ReadMemoryByte(kEndGuardAddress) == 0)
        {
            inPlay = false;
            ReportFinalScore(ReadScore());
        }
    }

    public void ReportFinalScore(int score)
    {
        Debug.Log("Roadvane: game over, final score " + score);
        GameOver(score);
    }

    public byte ReadMemoryByte(int address) { return ReadBoardByte(RoadvaneNative.Roadvane_ReadMemBlock, address); }

    public byte ReadGameState() { return ReadMemoryByte(kGameStateAddress); }
    public byte ReadMotionByte() { return ReadMemoryByte(kMotionAddress); }

    // Six decimal digits, most significant first.
    public int ReadScore()
    {
        byte[] digits = new byte[kScoreDigits];
        RoadvaneNative.Roadvane_ReadMemBlock(digits, kScoreEndAddress - kScoreDigits, kScoreDigits);
        int s = 0;
        foreach (byte b in digits)
            s = s * 10 + b;
        return s;
    }

    public void PlayTheme() { PlaySoundOnce(0); }

    public void PlaySoundOnce(int id)
    {
        if (soundPlayer == null)
            return;
        Sound sound = soundPlayer.FindSound(id);
        if (sound != null)
            soundPlayer.Play(id, sound.clip, false);
    }

    // The hint sits just above the joystick, in front of the controls.
    public void ShowPedalHint()
    {
        if (!pedalHint)
            return;
        PlacePedalHint();
        pedalHintShown = true;
        pedalHint.Hide(false);
    }

    public void HidePedalHint()
    {
        CancelInvoke("ShowPedalHint");
        if (pedalHint)
            pedalHint.Hide(true);
    }

    public void PlacePedalHint()
    {
        GameObject stick = GameObject.Find(kJoystickName);
        if (!stick || !pedalHint)
            return;
        Vector3 p = stick.transform.position;
        Renderer r = stick.GetComponent(typeof(Renderer)) as Renderer;
        if (r)
            p.y = p.y + r.bounds.extents.y;
        p.z = 1.95f;
        pedalHint.transform.position = p;
    }

    // The new layout stands only after the orientation's handlers ran.
    public void OnOrientationChanged(int orientation)
    {
        if (!InPedalLayout())
            Invoke("PlacePedalHint", 0.0f);
    }

    // The music pieces: the theme waits for piece 2 to finish and replaces
    // piece 1; command 3 stops all three and a theme still to come.
    public override void TranslatePlayedSound(int word, out int soundId, out int kind)
    {
        soundId = word & 0xFFFF;
        kind = (word >> 16) & 0xFFFF;
        if (kind == 0 || soundPlayer == null)
            return;
        if (soundId == 0)
        {
            if (soundPlayer.IsPlaying(2))
            {
                Sound piece = soundPlayer.FindSound(2);
                if (piece != null && piece.clip)
                    Invoke("PlayTheme", piece.clip.length);
                else
                    PlayTheme();
                kind = 0;
            }
            else if (soundPlayer.IsPlaying(1))
            {
                soundPlayer.Stop(1);
                PlayTheme();
                kind = 0;
            }
            return;
        }
        if (soundId == 3)
        {
            soundPlayer.Stop(0);
            soundPlayer.Stop(1);
            soundPlayer.Stop(2);
            CancelInvoke("PlayTheme");
            kind = 0;
        }
    }

    public override void LoadSounds()
    {
        // The effects, the voices, then the three tunes (ids 0 to 2).
        LoadSoundSet(IdRanges(7, 81, 96, 153, 0, 2),
                     delegate(string folder, int id)
                     {
                         string prefix = "file://" + folder + kSoundFolder;
                         if (id < 3)
                             return prefix + kMusicFiles[id];
                         return prefix + SoundName(id <= 81 ? kEffectPattern : kVoicePattern, id) + kSoundSuffix;
                     },
                     delegate(int id)
                     {
                         if (id < 3)
                             return kMusicResources[id];
                         return SoundName(id <= 81 ? kEffectResourcePattern : kVoiceResourcePattern, id);
                     },
                     "Roadvane: no ROM folder {0}, taking the sounds from the resources");
    }

    static string SoundName(string pattern, int id)
    {
        return string.Format(CultureInfo.InvariantCulture, pattern, id).ToLowerInvariant();
    }

    // The cabinet's clean-up when its level goes away: a game left running
    // is reported with its score so far.
    void OnDestroy()
    {
        EndCabinet(delegate
        {
            if (inPlay)
                ReportFinalScore(ReadScore());
        }, delegate
        {
            RoadvaneNative.Roadvane_Dispose();
            OrientationManager.OrientationChanged -= OnOrientationChanged;
        });
    }
}
