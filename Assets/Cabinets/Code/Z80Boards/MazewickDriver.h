// MazewickDriver: the Mazewick board, a Z80 with a bitmapped display.
//
// Video RAM holds 80 bytes a line, four 2-bit pixels a byte (320 pixels, the
// leftmost in bits 7-6). Eight palette registers pick colours from a fixed
// 256-colour table: set B (registers 4-7) left of the split column, set A
// (0-3) from it on. A colour value may shimmer (random brightness) between
// two lines the game marks, and colour 0 shows a fixed star field.
//
// Memory: program ROM 0x0000-0x3FFF for reading, while writes there go to the
// "magic" window (shift, flip, two-colour expansion, OR/XOR with collision
// detection) onto video RAM at 0x4000 + address; video RAM 0x4000-0x7FFF
// (line y at 0x4000 + 80 y); program ROM 0x8000-0xAFFF; work RAM
// 0xB000-0xFFFF with the sound request bits at 0xD240-0xD243. Every write at
// 0x4000 or above is stored by the board.
//
// Each frame first turns video RAM into the line buffer (one colour-table
// index a pixel), then runs the Z80 for two slices, each ended by an
// interrupt. The frame's slice list is one for the whole process.
#pragma once

#include "Assets/Cabinets/Code/Drivers/CabinetDriver.h"
#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"
#include "Assets/Cabinets/Code/Common/RunList.h"
#include "Assets/Cabinets/Code/Z80/Z80Core.h"

#include <cstdint>

class TitleUploadBuffer;

class MazewickDriver : public CabinetDriver, public Z80Core
{
public:
    static constexpr uint16_t kWritableBoundary = 0xE000;
    static constexpr uint16_t kVideoRam = 0x4000;
    static constexpr int kVideoBytesPerLine = 80;
    static constexpr uint16_t kStartLine = 0xD03C;
    static constexpr uint16_t kSoundRequests = 0xD240;
    static constexpr int kRomBytes = 0x7010;
    static constexpr int kLineRows = 2112;
    static constexpr int kLineBytes = 1280;
    static constexpr int kFirstShownByte = 80;
    static constexpr int kPictureSize = 512;
    static constexpr int kFrameCycles = 14914 + 29829;
    static constexpr uint32_t kRandomSeed = 0x2545F491u;

    struct ColourRange
    {
        int32_t active = 1;
        int32_t first = 0;
        int32_t last = 0;
    };

    // What the game wrote to one of the two sound generators; nothing is
    // synthesised from it.
    struct SoundGenerator
    {
        int32_t base = 0;
        int32_t tonePeriod[3] = {};
        uint8_t noise = 0;
        uint8_t noiseMode = 0;
        uint8_t volume[4] = {};
        uint8_t enable = 0;
    };

    MazewickDriver() = default;

    // The core (writes below 0xE000 not stored by the core), the line buffer
    // and its row table, the colour table, and the board's registers: line
    // count 0, every colour range active over no lines, the shimmer's
    // generator seeded. 1, or 0 when an allocation fails.
    int Initialize() override;
    void Dispose() override;
    // Empties the played sounds, draws the video lines, then runs the frame's
    // slice list.
    void RunForOneFrame() override;
    // The player's joystick and buttons as input lines (player 1 uses the
    // lines from 5).
    void UpdateControls(int player, uint32_t bits) override;

    uint8_t PortIn(uint8_t port) override;
    void PortOut(uint8_t port, uint8_t value) override;
    void MemoryWrite(uint16_t address, uint8_t value) override;

    // The image carries an 8-byte header before each of its two parts: 0x4000
    // bytes from offset 8 go to 0x0000, 0x3000 bytes from 0x4010 to 0x8000.
    // 1, or 0 for null data, fewer than 0x7010 bytes or no board.
    int InitializeRom(const uint8_t* data, int length);
    // Input bytes to their idle values, the palette write index 7, the core
    // reset, one frame of the slice list (no video, the sounds kept), then
    // 0xD304-0xD317 cleared. 1, or 0 when the board is not set up.
    int InitializeCPU();
    void SkipStartup();
    void AddCoin(int slot);
    void PressStart(int player);
    // Input line `line` pressed (its bit cleared) or released (set).
    void SetInputLine(int line, bool pressed);
    void ReadMemBlock(uint8_t* destination, int address, int length) const;
    void WriteMemBlock(const uint8_t* source, int address, int length);

    // Converts rows 0-511, bytes 80-591 of the line buffer into RGB: only the
    // overlap of that picture and the texture, at a row stride of the texture
    // width, and nothing beyond the buffer.
    void RenderTo(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);

    void DrawVideoLines();
    // A write at `address` (below 0x4000) through the magic window.
    void MagicWrite(uint16_t address, uint8_t value);
    void RunBlockMover();

    // The frame's slice list: (14914, vector), (29829, vector), 0.
    static RunList& FrameList();

    uint8_t* lineBuffer = nullptr;     // kLineRows x kLineBytes
    uint8_t** rowTable = nullptr;      // kLineRows row addresses
    uint8_t colourTable[256][3] = {};  // R, G, B
    uint8_t palette[8] = {};           // set A 0-3, set B 4-7
    uint8_t splitColumn = 0;           // in bytes of 4 pixels
    int32_t lineCount = 0;
    ColourRange ranges[4];
    int32_t port15 = 0, previousPort15 = 0, port14 = 0;
    SoundGenerator generators[2];
    uint8_t inputs[4] = {0xFF, 0xEF, 0xEF, 0xEF}; // ports 16-19, active low
    uint8_t writeIndex = 7;
    uint8_t collision = 0;
    uint8_t expandColours = 0;
    uint8_t nibbleToggle = 0;
    uint8_t shiftCarry = 0;
    uint8_t magicMode = 0;
    uint16_t moverSource = 0;
    uint16_t moverDestination = 0;
    uint8_t moverStep = 0;
    uint8_t moverFlags = 0;
    uint8_t moverWidth = 0;
    uint8_t moverHeight = 0;
    uint32_t randomState = kRandomSeed;
    PlayedSoundList playedSounds;

private:
    void WriteGenerator(SoundGenerator& g, int reg, uint8_t value);
    void MarkColourRange(int a);
    void ReportSoundRequests();
    int Random8();
};
