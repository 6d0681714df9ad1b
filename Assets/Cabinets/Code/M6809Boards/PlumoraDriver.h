// PlumoraDriver: the Plumora title on its 6809 board with the nibble blitter.
//
// Order of use as for Orbalon: Initialize, InitializeMem, the two ROM loaders,
// InitializeCPU, SkipStartup, then frames of 256 lines of 65 cycles with the
// palette frame drawn every eighth line.
#pragma once

#include "BitmapVideo.h"
#include "CabinetDriver.h"
#include "PlumoraBoard.h"

#include <cstdint>

class M6809Core;
class TitleUploadBuffer;

class PlumoraDriver : public CabinetDriver
{
public:
    static constexpr uint16_t kIdleLoop = 0xE07C;
    // SkipStartup gives up looking for the idle loop after this many
    // instructions, so a program that never gets there cannot hang the caller.
    static constexpr long kSkipStartupStepLimit = 10000000;
    static constexpr int kCyclesPerLine = 65;
    static constexpr int kHighScoreBytes = 260;

    PlumoraDriver() = default;
    ~PlumoraDriver() override;

    // Releases whatever an earlier Initialize or loader left, then allocates
    // the cleared palette frame and builds the colour table; 1 or 0.
    int Initialize() override;
    void Dispose() override;
    // Nothing without a processor.
    void RunForOneFrame() override;
    // The control word; the port is not used.
    void UpdateControls(int port, uint32_t bits) override;

    int InitializeMem();
    // Copy the image to the start of its area: at most 0x3000 bytes of fixed
    // ROM, at most 0x9000 bytes of ROM overlay. 0, changing nothing, for null
    // data, a length below 1 or above the area, or before InitializeMem.
    int InitializeBaseRom(const uint8_t* data, int length);
    int InitializeBankRom(const uint8_t* data, int length);
    // Creates (or re-creates) the processor on the board and resets it; 0
    // before InitializeMem or when the allocation fails.
    int InitializeCPU();
    // Steps the processor until it reaches the idle loop (at most
    // kSkipStartupStepLimit instructions), then sets the CMOS bytes 48-207 to
    // the pairs 0xF0, 0xFA. 1 when the idle loop was reached, else 0; 0 and
    // nothing done without a processor.
    int SkipStartup();
    // Slot 0 or 1: the coin bit for 10 frames; other slots do nothing.
    void AddCoin(int slot);
    // Player 0 or 1: that player's start bits for one frame.
    void PressStart(int player);
    // The 260-byte exchange block: pairs of CMOS nibbles, one byte a pair.
    void GetHighScoreTable(uint8_t* table) const;
    void SetHighScoreTable(const uint8_t* table);
    // The bus read of the address; 0xFF outside the 16-bit space.
    uint8_t ReadMem8(int address);
    // Upload rows 1-239 from frame lines 9-247, all 308 columns, where they
    // overlap the texture and the buffer; row 0 is left as it is.
    void Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);

    // The first CMOS byte of the nibble pair exchange byte `index` (0-259)
    // packs.
    static int HighScorePair(int index);

    PlumoraBoard board;
    M6809Core* processor = nullptr;
    uint8_t* frame = nullptr;
    BitmapVideo::ColourTable colours = {};

private:
    void RenderLine(int line);
};
