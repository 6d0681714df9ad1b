// BitmapBoardDriver: the part of a 6809 bit-mapped title driver that does not
// depend on the title.
//
// Order of use: Initialize (palette frame, colour table), InitializeMem (board
// memories, PIAs, factory CMOS), the two ROM loaders, InitializeCPU (the
// processor, reset through 0xFFFE), SkipStartup, then per frame
// UpdateControls, RunForOneFrame and Render. A frame is 256 scan lines of 65
// processor cycles; every eighth line the eight lines before it are drawn into
// the palette frame by the title's RenderLine.
//
// Defined for OrbalonBoard and PlumoraBoard (BitmapBoardDriver.cpp).
#pragma once

#include "Assets/Cabinets/Code/M6809Boards/BitmapVideo.h"
#include "Assets/Cabinets/Code/Drivers/CabinetDriver.h"

#include <cstdint>

class M6809Core;

template <typename Board>
class BitmapBoardDriver : public CabinetDriver
{
public:
    // SkipStartup gives up looking for the idle loop after this many
    // instructions, so a program that never gets there cannot hang the caller.
    static constexpr long kSkipStartupStepLimit = 10000000;
    static constexpr int kCyclesPerLine = 65;

    ~BitmapBoardDriver() override;

    // Releases whatever an earlier Initialize or loader left, then allocates
    // the cleared palette frame and builds the colour table; 1 or 0.
    int Initialize() override;
    void Dispose() override;
    // Nothing without a processor.
    void RunForOneFrame() override;
    // The control word; the port is not used.
    void UpdateControls(int port, uint32_t bits) override;
    // Draws one line of the palette frame (and whatever the title does after
    // a line).
    virtual void RenderLine(int line) = 0;

    // The board with the factory CMOS (every nibble 0); 1 or 0.
    int InitializeMem();
    // Copies the image to the start of the fixed ROM (at most 0x3000 bytes).
    // 0, changing nothing, for null data, a length below 1 or above the
    // area, or before InitializeMem.
    int InitializeBaseRom(const uint8_t* data, int length);
    // Creates (or re-creates) the processor on the board and resets it; 0
    // before InitializeMem or when the allocation fails.
    int InitializeCPU();
    // The bus read of the address, side effects included; 0xFF outside the
    // 16-bit space.
    uint8_t ReadMem8(int address);

    Board board;
    M6809Core* processor = nullptr;
    uint8_t* frame = nullptr;
    BitmapVideo::ColourTable colours = {};

protected:
    // As InitializeBaseRom, into `area` of `capacity` bytes.
    int LoadImage(uint8_t* area, uint32_t capacity, const uint8_t* data, int length);
    // Steps the processor until the program counter reaches `idleLoop`, at
    // most kSkipStartupStepLimit instructions; 1 when it did, else 0. 0 and
    // nothing done without a processor.
    int RunToIdleLoop(uint16_t idleLoop);
};
