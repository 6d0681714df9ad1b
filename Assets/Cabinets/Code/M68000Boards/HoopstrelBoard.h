// HoopstrelCpu: the Hoopstrel board as its 68000 sees it.
//
// A 20-bit address space (every address is taken modulo 0x100000) over a
// memory image the driver owns: the program ROM at 0x00000-0x5FFFF (writes
// ignored), RAM and the video and input areas above it, and the MC6840 timer
// at 0xA0000-0xA000F, whose writes are also stored in memory. Every read
// costs 4 cycles (8 for 32 bits); word and long accesses are big-endian
// sequences of byte accesses, so they pass through the timer decoding too.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/M68000Boards/HoopstrelTimers.h"
#include "Assets/Cabinets/Code/M68000/M68000Core.h"

class HoopstrelCpu : public M68000Core
{
public:
    static constexpr uint32_t kAddressMask = 0xFFFFF;
    static constexpr uint32_t kMemorySize = kAddressMask + 1;
    static constexpr uint32_t kRomEnd = 0x60000;
    static constexpr uint32_t kTimerBase = 0xA0000;
    static constexpr int32_t kFrameBudget = 257460;
    static constexpr int32_t kSlice = 128;

    // Initialises the core over `image` (kMemorySize + 4 bytes) with a map
    // that holds only the address mask. 1, or 0 when the core cannot build
    // its opcode table.
    int Attach(uint8_t* image);

    uint32_t BusRead32(uint32_t address) override;
    uint16_t BusRead16(uint32_t address) override;
    uint8_t BusRead8(uint32_t address) override;
    void BusWrite8(uint32_t address, uint32_t value) override;
    void BusWrite16(uint32_t address, uint32_t value) override;
    void BusWrite32(uint32_t address, uint32_t value) override;

    // One byte of the bus without the cycle charge.
    uint8_t ReadByte(uint32_t address);
    void WriteByte(uint32_t address, uint8_t value);

    // One frame: 128-cycle slices, level 2 for each timer that flagged an
    // interrupt in the slice, level 1 once the frame budget is spent.
    void RunFrame();

    HoopstrelTimers timers;
    // The cycles of one frame; tools that want less work per frame (the
    // fuzz target) lower it.
    int32_t frameBudget = kFrameBudget;
};
