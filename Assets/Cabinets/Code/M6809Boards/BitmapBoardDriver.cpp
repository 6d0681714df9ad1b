/*
 * Runs a board and its processor one scan line at a time and has the title draw the result into a
 * palette frame. The driver owns the frame and the processor, while the board holds only a
 * borrowed pointer to the processor, so the two pointers are set and cleared together. Loaders and
 * run methods check that the board's memories exist before touching them.
 */
#include "Assets/Cabinets/Code/M6809Boards/BitmapBoardDriver.h"

#include "Assets/Cabinets/Code/M6809/M6809Core.h"
#include "Assets/Cabinets/Code/M6809Boards/OrbalonBoard.h"
#include "Assets/Cabinets/Code/M6809Boards/PlumoraBoard.h"

#include <cstring>
#include <new>

namespace
{
// The factory CMOS: every nibble 0.
constexpr uint8_t kFactoryCmosByte = 0xF0;
}

template <typename Board>
BitmapBoardDriver<Board>::~BitmapBoardDriver()
{
    BitmapBoardDriver::Dispose();
}

// Dispose also drops the board memories and the processor, so after a repeated call the memory,
// ROM and CPU steps must be done again.
template <typename Board>
int BitmapBoardDriver<Board>::Initialize()
{
    Dispose();
    frame = new (std::nothrow) uint8_t[BitmapVideo::kFrameBytes];
    if (frame == nullptr)
        return 0;
    std::memset(frame, 0, BitmapVideo::kFrameBytes);
    BitmapVideo::BuildColourTable(colours);
    return 1;
}

template <typename Board>
void BitmapBoardDriver<Board>::Dispose()
{
    delete[] frame;
    frame = nullptr;
    if (processor != nullptr)
    {
        processor->Exit();
        delete processor;
        processor = nullptr;
    }
    // Cleared before the board is disposed, so that an IRQ callback finds null and not the deleted
    // processor.
    board.processor = nullptr;
    board.Dispose();
}

template <typename Board>
int BitmapBoardDriver<Board>::InitializeMem()
{
    if (board.Init() == 0)
        return 0;
    // Must follow Init, which clears the CMOS to 0x00.
    std::memset(board.cmos, kFactoryCmosByte, Board::kCmosBytes);
    return 1;
}

template <typename Board>
int BitmapBoardDriver<Board>::LoadImage(uint8_t* area, uint32_t capacity, const uint8_t* data, int length)
{
    // The test for a length below 1 comes before the cast, which would turn a negative length into
    // a huge unsigned one. With a capacity of 0x3000, 0x3000 bytes pass and 0x3001 are refused.
    if (data == nullptr || !board.Ready() || length < 1 || static_cast<uint32_t>(length) > capacity)
        return 0;
    std::memcpy(area, data, static_cast<size_t>(length));
    return 1;
}

template <typename Board>
int BitmapBoardDriver<Board>::InitializeBaseRom(const uint8_t* data, int length)
{
    return LoadImage(board.rom, Board::kRomBytes, data, length);
}

template <typename Board>
int BitmapBoardDriver<Board>::InitializeCPU()
{
    if (!board.Ready())
        return 0;
    if (processor != nullptr)
    {
        board.processor = nullptr;
        processor->Exit();
        delete processor;
    }
    processor = new (std::nothrow) M6809Core(board);
    if (processor == nullptr)
        return 0;
    board.processor = processor;
    processor->Init();
    return 1;
}

template <typename Board>
int BitmapBoardDriver<Board>::RunToIdleLoop(uint16_t idleLoop)
{
    if (processor == nullptr || !board.Ready())
        return 0;
    for (long step = 0; step < kSkipStartupStepLimit; ++step)
    {
        // A budget of one cycle is used up by any instruction, so PC is checked after each one.
        // StartLine is not called in this loop, so it does not advance the video counter.
        processor->Execute(1);
        uint16_t pc = 0;
        processor->GetRegister(M6809Core::kRegPC, pc);
        if (pc == idleLoop)
            return 1;
    }
    return 0;
}

template <typename Board>
void BitmapBoardDriver<Board>::RunForOneFrame()
{
    if (processor == nullptr || !board.Ready())
        return;
    // Clearing here, not at the end, keeps a frame's sounds readable until the next frame starts.
    board.playedSounds.Clear();
    for (int line = 0; line < BitmapVideo::kFrameLines; ++line)
    {
        board.StartLine(line);
        processor->Execute(kCyclesPerLine);
        if ((line & 7) == 7)
            for (int l = line - 7; l <= line; ++l)
                RenderLine(l);
    }
}

template <typename Board>
void BitmapBoardDriver<Board>::UpdateControls(int, uint32_t bits)
{
    board.controlWord = bits;
}

template <typename Board>
uint8_t BitmapBoardDriver<Board>::ReadMem8(int address)
{
    if (address < 0 || address > 0xFFFF)
        return 0xFF;
    return board.Read8(static_cast<uint32_t>(address));
}

// The template bodies are visible only in this source file, so a further board type needs its own
// instantiation here to link.
template class BitmapBoardDriver<OrbalonBoard>;
template class BitmapBoardDriver<PlumoraBoard>;
