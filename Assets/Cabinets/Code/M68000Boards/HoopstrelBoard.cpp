#include "Assets/Cabinets/Code/M68000Boards/HoopstrelBoard.h"

int HoopstrelCpu::Attach(uint8_t* image)
{
    uint32_t map[kMapWords] = {};
    map[kMapAddressMask] = kAddressMask;
    // Below the timer the bus reads plain memory: instructions and data are
    // read from it directly, and writes between the ROM and the timer are
    // stored directly.
    directFetchEnd = kTimerBase;
    directReadEnd = kTimerBase;
    directWriteFrom = kRomEnd;
    directWriteEnd = kTimerBase;
    // Within a frame only the core changes memory: its wait loops may be
    // skipped through.
    skipRepeatingLoops = true;
    return Init(map, image);
}

uint8_t HoopstrelCpu::ReadByte(uint32_t address)
{
    address &= kAddressMask;
    if (address - kTimerBase < 16 && address != kTimerBase + 15)
        return timers.Read(static_cast<int>((address - kTimerBase) >> 1));
    return memory[address];
}

void HoopstrelCpu::WriteByte(uint32_t address, uint8_t value)
{
    address &= kAddressMask;
    if (address < kRomEnd)
        return;
    if (address - kTimerBase < 16)
        timers.Write(static_cast<int>((address - kTimerBase) >> 1), value);
    memory[address] = value;
}

uint32_t HoopstrelCpu::BusRead32(uint32_t address)
{
    cycles -= 8;
    const uint32_t a = address & kAddressMask;
    // Four bytes that neither touch the timer nor wrap: read them directly.
    if ((a + 3 < kTimerBase || a >= kTimerBase + 16) && a + 3 <= kAddressMask)
        return (static_cast<uint32_t>(memory[a]) << 24) | (static_cast<uint32_t>(memory[a + 1]) << 16) |
               (static_cast<uint32_t>(memory[a + 2]) << 8) | memory[a + 3];
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i)
        v = (v << 8) | ReadByte(address + i);
    return v;
}

uint16_t HoopstrelCpu::BusRead16(uint32_t address)
{
    cycles -= 4;
    const uint32_t a = address & kAddressMask;
    // Program fetches and most data live outside the timer: read them directly.
    if (a < kTimerBase || a >= kTimerBase + 16)
    {
        const uint32_t b = (a + 1) & kAddressMask;
        return static_cast<uint16_t>((memory[a] << 8) | memory[b]);
    }
    return static_cast<uint16_t>((ReadByte(address) << 8) | ReadByte(address + 1));
}

uint8_t HoopstrelCpu::BusRead8(uint32_t address)
{
    cycles -= 4;
    return ReadByte(address);
}

void HoopstrelCpu::BusWrite8(uint32_t address, uint32_t value) { WriteByte(address, static_cast<uint8_t>(value)); }

void HoopstrelCpu::BusWrite16(uint32_t address, uint32_t value)
{
    WriteByte(address, static_cast<uint8_t>(value >> 8));
    WriteByte(address + 1, static_cast<uint8_t>(value));
}

void HoopstrelCpu::BusWrite32(uint32_t address, uint32_t value)
{
    for (uint32_t i = 0; i < 4; ++i)
        WriteByte(address + i, static_cast<uint8_t>(value >> (24 - 8 * i)));
}

void HoopstrelCpu::RunFrame()
{
    if (opcodeTable == nullptr || memory == nullptr)
        return;
    int32_t remaining = frameBudget;
    // Between the slices of a frame nothing but the core and the timers (which
    // it reads only through the bus slots) changes what the core sees, so each
    // slice after the first continues the one before.
    bool first = true;
    for (;;)
    {
        frameCyclesLeft = remaining;
        cycles = kSlice;
        if (first)
            Execute();
        else
            Continue();
        first = false;
        const int32_t elapsed = kSlice - cycles;
        timers.Advance(elapsed);
        for (int t = 0; t < 3; ++t)
        {
            if (timers.timers[t].pending)
            {
                timers.timers[t].pending = false;
                RaiseInterrupt(2);
            }
        }
        remaining -= elapsed;
        if (remaining <= 0)
        {
            frameCyclesLeft = 0;
            RaiseInterrupt(1);
            return;
        }
    }
}
