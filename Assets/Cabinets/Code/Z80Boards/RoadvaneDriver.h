// RoadvaneDriver: the Roadvane board, a Z80 tile board with a scrolling
// background, a character overlay, analog controls, a gear shift, lamps and a
// sound board behind a mailbox.
//
// Memory: program ROM 0x0000-0xDFFF (the image is 0xE000 bytes), background
// tile RAM 0xE000-0xE7FF (every write marks its cell for repainting), alpha
// RAM 0xE800-0xEBFF, RAM 0xF000-0xF7FF (filled from the factory image at
// Initialize), sprite list 0xF800, palette RAM 0xFA00-0xFFFF.
//
// Ports: reads 0 and 1 give input bytes 0 and 1 inverted, 2 the pedal or the
// wheel (chosen by bit 7 of the last port-4 write), 3 gives 0xFD, 7 the last
// mailbox byte (then 0), 28-31 the mailbox; writes to 4 drive the lamps, the
// analog select and a sound trigger, to 28-31 the mailbox, to 0x84-0x86 the
// scroll registers and to 0xF0-0xF3 the counter/timer.
//
// Sounds: commands from port 4 and from mailbox ports 29-31 become played
// sounds through the code-to-kind table; five slots remember what plays so
// a later command can stop it (10, code).
#pragma once

#include "Assets/Cabinets/Code/Drivers/CabinetDriver.h"
#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"
#include "Assets/Cabinets/Code/Drivers/RgbPairTable.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardCtc.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardVideo.h"
#include "Assets/Cabinets/Code/Z80/Z80Core.h"

#include <cstdint>
#include <memory>

class TitleUploadBuffer;

class RoadvaneDriver : public CabinetDriver, public Z80Core
{
public:
    static constexpr uint16_t kWritableBoundary = 0xE000;
    static constexpr uint16_t kTileRam = 0xE000;
    static constexpr uint16_t kAlphaRam = 0xE800;
    static constexpr uint16_t kRam = 0xF000;
    static constexpr int kRamImageBytes = 2048;
    static constexpr uint16_t kTopScoreDigits = 0xF43B;
    static constexpr uint16_t kInitials = 0xF440;
    static constexpr uint16_t kScores = 0xF46A;
    static constexpr uint16_t kSpriteList = 0xF800;
    static constexpr uint16_t kPaletteRam = 0xFA00;
    static constexpr int kAlphaBytes = 4096;
    static constexpr int kTileBytes = 0x8000;
    static constexpr int kSpriteBytes = 0x20000;
    static constexpr int kProgramBytes = 0xE000;
    static constexpr int kHighScoreRecords = 10;
    // Per record the score as a little-endian int32, then the 3 initials.
    static constexpr int kHighScoreTableBytes = kHighScoreRecords * 7;
    static constexpr int kPictureSize = 480;
    static constexpr int kPictureLeft = 16;
    static constexpr int kPedalMin = 48, kPedalMax = 255;
    static constexpr int kWheelMin = 52, kWheelCentre = 112, kWheelMax = 180;
    static constexpr int kLamps = 5;
    static constexpr int kSlots = 5;

    RoadvaneDriver() = default;

    // Resets the controls and the sound slots (not the mailbox, the gear or
    // the lamps), then the core, the counter/timer, the RAM image and the
    // video; 1 on success, 0 when an allocation fails.
    int Initialize() override;
    void Dispose() override;
    void RunForOneFrame() override;
    // The gear toggles on each rising edge of bit 4, which the game then sees
    // as the gear rather than as the button.
    void UpdateControls(int port, uint32_t bits) override;

    uint8_t PortIn(uint8_t port) override;
    void PortOut(uint8_t port, uint8_t value) override;
    void MemoryWrite(uint16_t address, uint8_t value) override;

    // Loaders: 1, or 0 (and nothing changed) for null data, a length other
    // than the image's, or a board that is not set up.
    int InitAlpha(const uint8_t* data, int length);
    int InitTiles(const uint8_t* data, int length);
    int InitSprites(const uint8_t* data, int length);
    int InitProgram(const uint8_t* data, int length);

    void SkipStartup();
    void UpdatePedal(bool pressed);
    void UpdateWheel(float value);
    void GetLampState(int32_t* lamps) const;
    void AddCoin(int slot);
    void PressStart(int player);
    void GetHighScoreTable(uint8_t* table) const;
    void SetHighScoreTable(const uint8_t* table);
    void ReadMemBlock(uint8_t* destination, int address, int length) const;

    // Draws the frame and uploads the 480 x 480 window from frame column 16,
    // flipped top to bottom. Only the overlap of the window and the texture is
    // converted, and nothing beyond the buffer.
    void RenderTo(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);

    // The played-sound kind of a sound code.
    static int SoundKind(int code);
    // The music code a mailbox command of 128 or more plays, from the game's
    // state bytes at 0xF015, 0xF082 and 0xF083.
    int MusicCode() const;

    TileBoardCtc ctc;
    RoadvaneVideo video;
    uint8_t mailbox[4] = {};   // ports 28-31
    uint8_t lastMailbox = 0;   // read back once through port 7
    uint8_t gear = 0;
    uint8_t lamps[kLamps] = {};
    int32_t analogSelect = 0;  // 0: port 2 reads the pedal, else the wheel
    uint8_t lastPort4 = 0;
    uint32_t inputWord = 0;    // input bytes 0 and 1, 1 = pressed
    int32_t pedal = kPedalMin;
    int32_t wheel = kWheelCentre;
    uint32_t previousInput = 0;
    PlayedSoundList playedSounds;
    uint8_t slotCode[kSlots] = {};
    uint8_t slotActive[kSlots] = {};

private:
    // Every pair of frame bytes as its two pixels' RGB, rebuilt when the
    // colours change; made by the first render, null when that failed (and
    // the rows are then converted a pixel at a time).
    std::unique_ptr<RgbPairTable<256>> pairTable;
    bool pairTableFailed = false;

    // A sound command from port 4 (source below 0) or from a mailbox port.
    void SoundCommand(int source, int value);
    void Play(int slot, int code);
    void Stop(int slot);
    void WritePort4(uint8_t value);
};
