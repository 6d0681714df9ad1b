// OrbalonDriver: the Orbalon title on its 6809 board.
//
// Order of use: Initialize (palette frame, colour table), InitializeMem (board
// memories, PIAs, factory CMOS), the two ROM loaders, InitializeCPU (the
// processor, reset through 0xFFFE), SkipStartup, then per frame
// UpdateControls, RunForOneFrame and Render. A frame is 256 scan lines of 65
// processor cycles; every eighth line the eight lines before it are drawn into
// the palette frame.
#pragma once

#include "BitmapVideo.h"
#include "CabinetDriver.h"
#include "OrbalonBoard.h"

#include <cstdint>

class M6809Core;
class TitleUploadBuffer;

class OrbalonDriver : public CabinetDriver
{
public:
    static constexpr uint16_t kIdleLoop = 0xD76C;
    // SkipStartup gives up looking for the idle loop after this many
    // instructions, so a program that never gets there cannot hang the caller.
    static constexpr long kSkipStartupStepLimit = 10000000;
    static constexpr int kSkipStartupFrames = 500;
    static constexpr int kCyclesPerLine = 65;
    static constexpr int kHighScoreBytes = 96;
    static constexpr int kHighScoreCmos = 29;
    static constexpr uint16_t kHighScoreRam = 0xB260;

    OrbalonDriver() = default;
    ~OrbalonDriver() override;

    // Releases whatever an earlier Initialize or loader left, then allocates
    // the cleared palette frame and builds the colour table; 1 or 0.
    int Initialize() override;
    void Dispose() override;
    // Nothing without a processor.
    void RunForOneFrame() override;
    // The control word; the port is not used.
    void UpdateControls(int port, uint32_t bits) override;
    // Draws one line of the palette frame, then clears the RAM bytes the
    // board clears after a line.
    virtual void RenderLine(int line);

    int InitializeMem();
    // Copy the image to the start of its area: at most 0x3000 bytes of fixed
    // ROM, at most 0x10000 bytes of bank store. 0, changing nothing, for null
    // data, a length below 1 or above the area, or before InitializeMem.
    int InitializeBaseRom(const uint8_t* data, int length);
    int InitializeBankRom(const uint8_t* data, int length);
    // Creates (or re-creates) the processor on the board and resets it; 0
    // before InitializeMem or when the allocation fails.
    int InitializeCPU();
    // Steps the processor until it reaches the idle loop (at most
    // kSkipStartupStepLimit instructions), patches the bank store and runs
    // 500 frames. 1 when the idle loop was reached, else 0; 0 and nothing done
    // without a processor.
    int SkipStartup();
    void AddCoin(int slot);
    void PressStart(int player);
    // CMOS bytes 29-124 as stored.
    void GetHighScoreTable(uint8_t* table) const;
    // Into CMOS bytes 29-124, then the RAM copy of the table is reset.
    void SetHighScoreTable(const uint8_t* table);
    // The bus read of the address, side effects included; 0xFF outside the
    // 16-bit space.
    uint8_t ReadMem8(int address);
    // Upload rows 0-239 from frame lines 8-247, columns 0-299, where they
    // overlap the texture and the buffer.
    void Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);

    OrbalonBoard board;
    M6809Core* processor = nullptr;
    uint8_t* frame = nullptr;
    BitmapVideo::ColourTable colours = {};
};
