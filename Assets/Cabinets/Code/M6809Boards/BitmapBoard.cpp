/*
 * Owns the board's memories and links the PIAs to the processor and the sound port. StartLine
 * drives the PIA 1 inputs, and IRQ output changes come back through the callbacks, which do
 * nothing while no processor is attached. InitCommon and Dispose bracket the life of the memories
 * and PIAs.
 */
#include "Assets/Cabinets/Code/M6809Boards/BitmapBoard.h"

#include "Assets/Cabinets/Code/M6809/M6809Core.h"

#include <cstring>
#include <new>

BitmapBoard::~BitmapBoard()
{
    BitmapBoard::ReleaseMemories();
}

void BitmapBoard::ReleaseMemories()
{
    delete[] ram;
    delete[] rom;
    delete[] cmos;
    ram = rom = cmos = nullptr;
}

bool BitmapBoard::InitCommon()
{
    ram = new (std::nothrow) uint8_t[kRamBytes];
    rom = new (std::nothrow) uint8_t[kRomBytes];
    cmos = new (std::nothrow) uint8_t[cmosBytes];
    // The PIAs are initialised only if all three allocations succeeded. After a failure ram may
    // still be non-null, so Ready() means nothing until the caller has disposed.
    if (ram == nullptr || rom == nullptr || cmos == nullptr || Pia6821::Init(2) == 0)
        return false;
    std::memset(ram, 0, kRamBytes);
    std::memset(rom, 0, kRomBytes);
    std::memset(cmos, 0, cmosBytes);
    std::memset(palette, 0, sizeof palette);
    videoCounter = 0;
    soundLatch = 0;
    controlWord = 0;
    playedSounds.Clear();
    return true;
}

int BitmapBoard::Dispose()
{
    ReleaseMemories();
    Pia6821::Dispose();
    return 0;
}

void BitmapBoard::Write16(uint32_t address, uint16_t value)
{
    // Both bytes must be RAM: a word at 0xBFFF takes the Write8 path, because its second byte
    // falls on 0xC000.
    if (ram != nullptr && address + 1 < kRamBytes)
    {
        ram[address] = static_cast<uint8_t>(value >> 8);
        ram[address + 1] = static_cast<uint8_t>(value);
        return;
    }
    Write8(address, static_cast<uint8_t>(value >> 8));
    Write8(address + 1, static_cast<uint8_t>(value));
}

void BitmapBoard::PortAWritten(int, uint8_t, uint8_t) {}

void BitmapBoard::PortBWritten(int pia, uint8_t masked, uint8_t)
{
    if (pia == 1)
        SoundCommand(masked);
}

void BitmapBoard::CA2OutputChanged(int, int) {}

void BitmapBoard::IrqAOutputChanged(int, int level)
{
    if (processor != nullptr)
        processor->SetLine(M6809Core::kLineIRQ, level);
}

void BitmapBoard::IrqBOutputChanged(int, int level)
{
    if (processor != nullptr)
        processor->SetLine(M6809Core::kLineIRQ, level);
}

void BitmapBoard::StartLine(int line)
{
    videoCounter = static_cast<uint8_t>(line);
    SetCB1(1, (line >> 5) & 1);
    SetCA1(1, line > 239 ? 1 : 0);
}
