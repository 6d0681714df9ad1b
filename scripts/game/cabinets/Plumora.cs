// The Plumora cabinet: the second 6809 title. A horizontal joystick and one
// held action button; one byte of the board is 0xFF during a game; scores
// are six packed BCD digits. The high-score block holds 40 rows of 6 bytes
// and a 20-character text row, every character stored as its index in the
// title's character table.
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using DovedArizez;

public class Plumora : EmuGameBase
{
    const int kTextureSize = 512;
    // The fixed program ROM and the overlay program ROM, each up to its
    // area's size.
    static RomRole[] RomRoles()
    {
        return new RomRole[] {
            new RomRole("base.bin", "fixed program ROM", "roms/plumora/base", PlumoraNative.Plumora_InitializeBaseRom,
                        0x3000, RomLengthRule.AtMost),
            new RomRole("bank.bin", "overlay program ROM", "roms/plumora/bank", PlumoraNative.Plumora_InitializeBankRom,
                        0x9000, RomLengthRule.AtMost),
        };
    }

    const string kSoundUrlPrefix = "file://";
    const string kSoundFolder = "/sounds/";
    const string kSoundNamePrefix = "SoundItem";
    const string kSoundSuffix = ".wav";
    const string kSoundResourcePrefix = "sounds/plumora/";
    const int kFirstSound = 24;
    const int kLastSound = 61;
    // The characters of the cabinet texts; the board stores character k as k.
    const string kCharacters = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-!";

    const string kActionButtonName = "Button1";
    const string kJoystickName = "Joystick";

    public const uint kLeftBit = 0x100;
    public const uint kRightBit = 0x200;
    public const uint kActionBit = 0x400;

    const int kGameStateAddress = 0xA090;
    const int kScoreAddress = 0xA04D;
    const int kScoreRows = 40;
    const int kTextRow = 40;
    const int kTextRowStart = 240;
    const int kTextLength = 20;
    public const int kHighScoreBytes = 260;
    // The base's preference key suffix of the high-score record.
    const string kHighScoreKeySuffix = "_highscores";

    public Joystick joystick;
    public UIButton actionButton;
    public char[] characterTable;
    public int gameState;

    // The controller's buttons gave the action in its last poll.
    bool controllerAction;

    public Plumora()
    {
        gameId = "plumora";
        characterTable = kCharacters.ToCharArray();
    }

    public bool GameInProgress { get { return gameState != 0; } }

    public override void PressStart() { PlumoraNative.Plumora_PressStart(currentPlayer); }

    public override void AddCoin()
    {
        PlumoraNative.Plumora_AddCoin(currentPlayer);
        PressStart();
    }

    public override void Render()
    {
        PlumoraNative.Plumora_Render(screenTexture.GetNativeTextureID(), kTextureSize, kTextureSize);
    }

    public override void GetPlayedSounds() { PlumoraNative.Plumora_GetPlayedSounds(playedSounds, 64); }

    public override void RunForOneFrame()
    {
        PlumoraNative.Plumora_RunForOneFrame();
        WatchGameState();
    }

    public override void UpdateControls()
    {
        UpdateJoystick();
        ReadArcadeController();
        PlumoraNative.Plumora_UpdateControls(0, (int)controlBits);
    }

    public override void LoadSounds()
    {
        LoadSoundSet(IdRanges(kFirstSound, kLastSound), SoundPath, delegate(int id) { return kSoundResourcePrefix + id; },
                     "Plumora: no ROM folder {0}, the sounds come from the resources");
    }

    // Lower case whatever the culture (see Orbalon.SoundPath).
    public static string SoundPath(string folder, int id)
    {
        return kSoundUrlPrefix + folder + kSoundFolder + (kSoundNamePrefix + id).ToLowerInvariant() + kSoundSuffix;
    }

    // The action bit persists until its source clears it.
    public override void OnBoardReady() { releaseMask &= ~kActionBit; }

    // The 308 x 240 picture in the texture's top-left corner, mirrored left
    // to right on the screen.
    public override bool CreateScreen()
    {
        return CreateRgbScreen(kTextureSize, true, 0.6005859375f, 0.4677734375f);
    }

    // As Orbalon: Initialize first (it starts the driver afresh, releasing
    // whatever was set up before), then the memories, the two images and
    // the processor; the start-up skip in every case.
    public override bool Initialize()
    {
        highScoreRowCount = 41;
        highScoreRowSize = 6;
        bool ok = PlumoraNative.Plumora_Initialize(kTextureSize, kTextureSize) != 0;
        ok = ok && PlumoraNative.Plumora_InitializeMem() != 0;
        ok = LoadRomSet(ok, RomRoles());
        return StartProcessor(ok, PlumoraNative.Plumora_InitializeCPU, PlumoraNative.Plumora_SkipStartup, "Plumora");
    }

    public override void SetupControls()
    {
        base.SetupControls();
        if (!controlsRoot)
            return;
        BindControl(kActionButtonName, OnActionButton, ref actionButton);
        Transform stick = controlsRoot.transform.Find(kJoystickName);
        joystick = stick ? stick.gameObject.GetComponent(typeof(Joystick)) as Joystick : null;
    }

    public override void SetControlsHidden(bool hidden)
    {
        base.SetControlsHidden(hidden);
        bool hide = hidden || instructionsPending;
        if (actionButton) actionButton.Hide(hide);
        if (joystick) joystick.SetHidden(hide);
    }

    // The base fits every stored name to three initials; the text row gets
    // its whole stored text back, so a saved table reads back unchanged.
    public override HighScores.HighScoreEntry[] LoadSavedHighScores()
    {
        HighScores.HighScoreEntry[] table = base.LoadSavedHighScores();
        if (table == null || table.Length <= kTextRow)
            return table;
        ArrayList list = Json.Parse(PlayerPrefs.GetString(AchievementManager.Instance.PlayerKey + gameId + kHighScoreKeySuffix)) as ArrayList;
        string text = list != null && list.Count > 2 * kTextRow ? list[2 * kTextRow] as string : null;
        if (text != null)
            table[kTextRow].name = text;
        return table;
    }

    public override void WriteHighScoresToBoard(HighScores.HighScoreEntry[] table)
    {
        byte[] block = new byte[kHighScoreBytes];
        for (int i = 0; i <= kTextRow; ++i)
            EncodeHighScoreRow(table[i], i, block);
        SetHighScoreTable(block);
    }

    public override void EncodeHighScoreRow(HighScores.HighScoreEntry entry, int row, byte[] block)
    {
        string name = entry.name ?? "";
        if (row == kTextRow)
        {
            for (int k = 0; k < kTextLength; ++k)
                block[kTextRowStart + k] = CharacterIndex(k < name.Length ? name[k] : ' ');
            return;
        }
        // Short names are padded with spaces, so any saved table encodes.
        name = name.PadRight(3);
        int at = row * 6;
        for (int k = 0; k < 3; ++k)
            block[at + k] = CharacterIndex(name[k]);
        int s = (int)entry.score;
        for (int k = 5; k >= 3; --k)
        {
            block[at + k] = (byte)((s % 10) | ((s / 10) % 10) << 4);
            s /= 100;
        }
    }

    // A byte beyond the table (0xFF for a character the table lacks)
    // decodes as a space.
    public override HighScores.HighScoreEntry DecodeHighScoreRow(int row, byte[] block)
    {
        HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
        if (row == kTextRow)
        {
            char[] text = new char[kTextLength];
            for (int k = 0; k < kTextLength; ++k)
                text[k] = Decode(block[kTextRowStart + k]);
            entry.name = new string(text);
            return entry;
        }
        int at = row * 6;
        entry.name = new string(new char[] { Decode(block[at]), Decode(block[at + 1]), Decode(block[at + 2]) });
        uint score = 0;
        for (int k = 3; k < 6; ++k)
        {
            score = score * 10 + (uint)(block[at + k] >> 4);
            score = score * 10 + (uint)(block[at + k] & 0xF);
        }
        entry.score = score;
        return entry;
    }

    char Decode(byte code) { return code < characterTable.Length ? characterTable[code] : ' '; }

    public override void SetHighScoreTable(byte[] block) { PlumoraNative.Plumora_SetHighScoreTable(block); }

    public override byte[] GetHighScoreTable()
    {
        byte[] block = new byte[kHighScoreBytes];
        PlumoraNative.Plumora_GetHighScoreTable(block);
        return block;
    }

    public override void WriteDefaultHighScores()
    {
        byte[] block = new byte[kHighScoreBytes];
        for (int i = 0; i <= kTextRow; ++i)
        {
            HighScores.HighScoreEntry entry = new HighScores.HighScoreEntry();
            entry.name = defaultNames[i % 10];
            entry.score = (uint)(100 * (highScoreRowCount - i));
            EncodeHighScoreRow(entry, i, block);
        }
        SetHighScoreTable(block);
    }

    public void UpdateJoystick()
    {
        if (!joystick)
            return;
        float x = joystick.position.x;
        if (x < 0.0f)
            controlBits |= kLeftBit;
        else if (x > 0.0f)
            controlBits |= kRightBit;
    }

    public void OnActionButton(ref POINTER_INFO ptr) { HoldBit(ref ptr, kActionBit); }

    public void ReadArcadeController()
    {
        ArcadeControllerReader c = arcadeController;
        if (!c)
            return;
        if (c.IsHeld(3))
            controlBits |= kLeftBit;
        if (c.IsHeld(1))
            controlBits |= kRightBit;
        bool action = false;
        for (int input = 4; input <= 9; ++input)
            action |= c.IsHeld(input);
        controllerAction = HoldControllerBit(action, kActionBit, controllerAction);
        if (c.WentDown(11))
            TogglePause();
        if (c.WentDown(10))
            InsertCoin();
    }

    public byte CharacterIndex(char c)
    {
        int index = Array.IndexOf(characterTable, c);
        return (byte)(index < 0 ? 0xFF : index);
    }

    public char CharacterAt(int index) { return characterTable[index]; }

    public int ReadScore()
    {
        int b0 = PlumoraNative.Plumora_ReadMem8(kScoreAddress);
        int b1 = PlumoraNative.Plumora_ReadMem8(kScoreAddress + 1);
        int b2 = PlumoraNative.Plumora_ReadMem8(kScoreAddress + 2);
        return (b0 >> 4) * 100000 + (b0 & 0xF) * 10000 + (b1 >> 4) * 1000 + (b1 & 0xF) * 100 + (b2 >> 4) * 10 +
               (b2 & 0xF);
    }

    // Only the two settled values count: a game starts at 0xFF and ends at
    // 0; anything between leaves the state alone.
    public void WatchGameState()
    {
        int v = PlumoraNative.Plumora_ReadMem8(kGameStateAddress);
        if (v == gameState)
            return;
        if (gameState == 0 && v == 0xFF)
        {
            gameState = 0xFF;
        }
        else if (gameState == 0xFF && v == 0)
        {
            gameState = 0;
            ReportGameOver(ReadScore());
        }
    }

    public void ReportGameOver(int score)
    {
        Debug.Log("Plumora: game over, score " + score);
        GameOver(score);
    }

    public void OnCabinetDestroyed()
    {
        EndCabinet(delegate
        {
            if (gameState != 0)
                ReportGameOver(ReadScore());
        }, delegate
        {
            PlumoraNative.Plumora_Dispose();
        });
    }

    void OnDestroy() { OnCabinetDestroyed(); }
}
