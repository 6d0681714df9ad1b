// Block copies between the scripts and a Z80 board's 64 KB memory.
//
// Only the bytes whose address lies in 0x0000-0xFFFF are copied; the others
// are left as they are, and a negative length copies nothing. The writes go
// straight into memory, past the board's write hooks.
#pragma once

#include <cstdint>

inline void ReadZ80MemoryBlock(const uint8_t* memory, uint8_t* destination, int address, int length)
{
    if (memory == nullptr || destination == nullptr || length < 1)
        return;
    for (int i = 0; i < length; ++i)
    {
        const long long a = static_cast<long long>(address) + i;
        if (a > 0xFFFF)
            break;
        if (a >= 0)
            destination[i] = memory[a];
    }
}

inline void WriteZ80MemoryBlock(uint8_t* memory, const uint8_t* source, int address, int length)
{
    if (memory == nullptr || source == nullptr || length < 1)
        return;
    for (int i = 0; i < length; ++i)
    {
        const long long a = static_cast<long long>(address) + i;
        if (a > 0xFFFF)
            break;
        if (a >= 0)
            memory[a] = source[i];
    }
}
