// The Cruzell cabinet: a wheel-and-pedal title drawn in three layers. It runs
// at 30 frames a second with two emulated frames in each displayed frame,
// steers from the on-screen joystick (or the arcade controller), and watches
// the board's game-state byte to report a finished game.
using System;
using System.Collections.Generic;
using System.IO;
using DovedArizez;
using Object = DovedArizez.Object;

public class Cruzell : EmuGameBase
{
    const int kTextureSize = 512;
    const int kLayerCount = 3;
    const string kLayerProperty = "_Layer";
    // The 384-texel-wide picture, mirrored: u maps onto 383/512 of the width.
    const float kPictureU = 0.748046875f;

    const int kScoreAddress = 0x0D8C;
    const int kGameStateAddress = 0x0E04;
    const int kGameEnded = 10;

    const uint kButton1Bit = 0x2;
    const uint kButton2Bit = 0x8;
    const uint kButton3Bit = 0x4;
    const float kGas = 0.3f;

    const int kFirstSound = 34;
    const int kLastSound = 216;
    const string kSoundFolder = "/sounds/";
    const string kSoundPrefix = "cruzell";
    const string kSoundResourcePrefix = "sounds/cruzell/";

    const string kButton1Name = "Button1";
    const string kButton2Name = "Button2";
    const string kButton3Name = "Button3";
    const string kGasButtonName = "GasButton";
    const string kJoystickName = "Joystick";
    const string kPanelName = "Panel";

    // The wide-screen panel: the share of the old width that each end piece
    // keeps unstretched.

    public Joystick joystick;
    public UIButton button1;
    public UIButton button2;
    public UIButton button3;
    public UIButton gasButton;
    public Texture2D[] layerTextures;
    public int wheel;
    public float pedal;
    public bool joystickIsPedal;
    public float tiltFilter;
    public Vector3 smoothedTilt;
    public int exclusiveSoundId;

    public Cruzell()
    {
        gameId = "cruzell";
        layerTextures = new Texture2D[kLayerCount];
        tiltFilter = 1.0f / 60.0f;
        smoothedTilt = Vector3.zero;
    }

    // The images in load order, each of its board's size; the fixed program
    // may be shorter than the processor's 32 KB.
    static RomRole[] RomRoles()
    {
        return new RomRole[] {
            new RomRole("alpha.bin", "alphanumerics ROM", "roms/cruzell/alpha", CruzellNative.Cruzell_LoadAlphaRom,
                        0x4000, RomLengthRule.Exactly),
            new RomRole("playfield.bin", "playfield graphics ROM", "roms/cruzell/playfield",
                        CruzellNative.Cruzell_LoadPlayfieldRom, 0x80000, RomLengthRule.Exactly),
            new RomRole("fixed.bin", "fixed program ROM", "roms/cruzell/fixed", CruzellNative.Cruzell_LoadFixedCPU,
                        0x8000, RomLengthRule.AtMost),
            new RomRole("paged.bin", "paged program ROM", "roms/cruzell/paged", CruzellNative.Cruzell_LoadPagedRom,
                        0x60000, RomLengthRule.Exactly),
            new RomRole("mob.bin", "motion-object graphics ROM", "roms/cruzell/mob", CruzellNative.Cruzell_LoadMobRom,
                        0x100000, RomLengthRule.Exactly),
        };
    }

    public override void PressStart() { CruzellNative.Cruzell_PressStart(currentPlayer); }
    public override void AddCoin() { CruzellNative.Cruzell_AddCoin(currentPlayer); }

    public override void Render()
    {
        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            Texture2D texture = layerTextures[layer];
            if (texture)
                CruzellNative.Cruzell_Render(texture.GetNativeTextureID(), layer, kTextureSize, kTextureSize);
        }
    }

    public override void GetPlayedSounds() { CruzellNative.Cruzell_GetPlayedSounds(playedSounds, 64); }

    // Two board frames for each displayed one: the first frame's sounds are
    // played in between, the frame loop plays the second's.
    public override void RunForOneFrame()
    {
        CruzellNative.Cruzell_RunForOneFrame();
        if (soundAndScoresEnabled && !MusicPlayer.IsPluginPlayerPlaying)
        {
            GetPlayedSounds();
            DispatchPlayedSounds();
        }
        CruzellNative.Cruzell_RunForOneFrame();
        CheckGameOver();
    }

    public override void UpdateControls()
    {
        UpdateSteering();
        ReadArcadeController();
        CruzellNative.Cruzell_UpdateControls(0, (int)controlBits);
        CruzellNative.Cruzell_UpdatePedal(0, pedal);
        CruzellNative.Cruzell_UpdateWheel(0, wheel);
    }

    public override void ChooseFrameRate() { targetFrameRate = 30; }

    public override void LoadSounds()
    {
        LoadSoundSet(IdRanges(kFirstSound, kLastSound),
                     delegate(string folder, int id) { return "file://" + folder + kSoundFolder + kSoundPrefix + id + ".wav"; },
                     delegate(int id) { return kSoundResourcePrefix + id; },
                     "Cruzell: no ROM folder {0}, sounds from the resources");
    }

    // The three buttons hold their bits across the end of a frame.
    public override void OnBoardReady()
    {
        releaseMask = ~(kButton1Bit | kButton2Bit | kButton3Bit);
        smoothedTilt = Input.acceleration;
    }

    public override bool CreateScreen()
    {
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        Material material = r ? r.material : null;
        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            Texture2D texture = NewScreenTexture(kTextureSize, 5);
            layerTextures[layer] = texture;
            if (!texture)
                return false;
            if (material)
                material.SetTexture(kLayerProperty + layer, texture);
        }
        RemapScreenMesh(true, kPictureU, 1.0f);
        return true;
    }

    // The images go to their loaders in order; once one fails the rest are
    // still read but not loaded. A file that cannot be read switches to the
    // application's resources for all five. The processor is built and the
    // start-up skipped only over a complete set.
    public override bool Initialize()
    {
        highScoreRowCount = 25;
        highScoreRowSize = 7;
        bool ok = CruzellNative.Cruzell_Initialize(kTextureSize, kTextureSize) != 0;
        ok = LoadRomSet(ok, RomRoles());
        if (!ok)
            Debug.LogError("Cruzell: the ROM set was not accepted, the board does not start");
        // The processor and the start-up skip run over whatever the board
        // took; a refused set still runs no frame (Initialize answers false).
        CruzellNative.Cruzell_InitializeCPU();
        CruzellNative.Cruzell_SkipStartup();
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
        BindControl(kGasButtonName, OnGasButton, ref gasButton);
        joystickIsPedal = false;
        joystick = null;
        Transform stick = FindStick(kJoystickName);
        if (stick)
        {
            joystick = stick.gameObject.GetComponent(typeof(Joystick)) as Joystick;
            if (joystick)
                joystickIsPedal = stick.gameObject.GetComponent(typeof(PedalMarker)) as PedalMarker;
        }
        if (GameCatalog.GetScreenClass() == 2 && GameCatalog.IsLandscape(OrientationManager.Instance.currentOrientation))
        {
            Transform panel = controlsRoot.transform.Find(kPanelName);
            if (panel)
                StretchPanel(panel);
        }
    }

    // The driver's own kinds. Kind 14 plays once, and only one such sound
    // plays at a time: starting one stops the one before.
    public override void TranslatePlayedSound(int word, out int soundId, out int kind)
    {
        soundId = word & 0xFFFF;
        kind = (word >> 16) & 0xFFFF;
        if (kind == 16)
            exclusiveSoundId = 0;
        else if (exclusiveSoundId == soundId && (kind == 10 || kind == 13 || kind == 15))
            exclusiveSoundId = 0;
        if (kind == 14)
        {
            kind = 3;
            if (exclusiveSoundId != 0 && soundPlayer != null)
                soundPlayer.Stop(exclusiveSoundId);
            exclusiveSoundId = soundId;
        }
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        controlsHidden = hidden;
        bool hideTouchControls = hidden || instructionsPending;
        HideButtons(hideTouchControls, button1, button2, gasButton);
        if (button3) button3.Hide(hidden);
        if (joystick) joystick.SetHidden(hideTouchControls);
    }

    public override void SetHighScoreTable(byte[] block) { CruzellNative.Cruzell_SetHighScoreTable(block); }

    public override byte[] GetHighScoreTable()
    {
        return ReadHighScoreBlock(CruzellNative.Cruzell_GetHighScoreTable);
    }

    // The joystick's x steers; its y is the pedal unless the layout has a gas
    // button, or the stick itself is the pedal.
    public void UpdateSteering()
    {
        if (!joystick)
            return;
        float x = joystick.position.x;
        float y = joystick.position.y;
        if (!useAlternateLayout)
        {
            wheel = x == 0.0f ? 0 : Mathf.RoundToInt(x * 2.5f);
        }
        else
        {
            float a = Mathf.Abs(x);
            wheel = a == 0.0f ? 0 : (int)Mathf.Sign(x) * (int)Mathf.Pow(16.0f, a);
        }
        if (gasButton)
            return;
        if (joystickIsPedal)
            pedal = joystick.IsPressed() ? kGas : 0.0f;
        else
            pedal = (y > 0.0f || float.IsNaN(y)) ? kGas * y : 0.0f;
    }

    // While the controller reader is in use its inputs replace the joystick's.
    public void ReadArcadeController()
    {
        if (!arcadeController || !arcadeController.InUse)
            return;
        ArcadeControllerReader c = arcadeController;
        wheel = c.IsHeld(3) ? -4 : (c.IsHeld(1) ? 4 : 0);
        pedal = (c.IsHeld(4) || c.IsHeld(5)) ? kGas : 0.0f;
        if (c.IsHeld(6) || c.IsHeld(7))
            controlBits |= kButton2Bit;
        else
            controlBits &= ~kButton2Bit;
        if (c.IsHeld(8) || c.IsHeld(9))
            controlBits |= kButton1Bit;
        else
            controlBits &= ~kButton1Bit;
        if (c.WentDown(11))
            TogglePause();
        if (c.WentDown(10))
            InsertCoin();
    }

    public void OnButton1(ref POINTER_INFO ptr) { HoldBit(ref ptr, kButton1Bit); }
    public void OnButton2(ref POINTER_INFO ptr) { HoldBit(ref ptr, kButton2Bit); }
    public void OnButton3(ref POINTER_INFO ptr) { HoldBit(ref ptr, kButton3Bit); }

    public void OnGasButton(ref POINTER_INFO ptr)
    {
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS:
                pedal = kGas;
                break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.TAP:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF:
                pedal = 0.0f;
                break;
        }
    }

    public void SetPedal(float value) { pedal = value; }

    public Vector3 GetSmoothedTilt()
    {
        smoothedTilt = Vector3.Lerp(smoothedTilt, Input.acceleration, tiltFilter);
        return smoothedTilt;
    }

    // The 24-bit score, low byte first.
    public int ReadScore()
    {
        byte[] b = new byte[3];
        CruzellNative.Cruzell_ReadMemBlock(b, kScoreAddress, 3);
        return b[0] + b[1] * 256 + b[2] * 65536;
    }

    public void ClearScore()
    {
        CruzellNative.Cruzell_WriteMem8(0, kScoreAddress);
        CruzellNative.Cruzell_WriteMem8(0, kScoreAddress + 1);
        CruzellNative.Cruzell_WriteMem8(0, kScoreAddress + 2);
    }

    // A finished game is reported once: its score is cleared afterwards.
    public void CheckGameOver()
    {
        byte[] state = new byte[1];
        CruzellNative.Cruzell_ReadMemBlock(state, kGameStateAddress, 1);
        if (state[0] != kGameEnded)
            return;
        int score = ReadScore();
        if (score != 0)
            GameOver(score);
        ClearScore();
    }

    // The level goes away: a game still running (or ended and not reported)
    // is reported with its current score, and the board is released.
    public void OnCabinetDestroyed()
    {
        EndCabinet(delegate
        {
            int score = ReadScore();
            if (score != 0)
                GameOver(score);
        }, delegate
        {
            CruzellNative.Cruzell_Dispose();
        });
    }

    void OnDestroy() { OnCabinetDestroyed(); }
}
