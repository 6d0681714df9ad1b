// Block copies between the scripts and a Z80 board's 64 KB memory.
//
// Only the bytes whose address lies in 0x0000-0xFFFF are copied; the others
// are left as they are, and a negative length copies nothing. The writes go
// straight into memory, past the board's write hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// A program image loader's copy to the start of memory: 0, copying nothing,
// for null data, a length other than `expected` or no memory yet; else 1.
inline int LoadZ80Program(uint8_t* memory, const uint8_t* data, int length, int expected)
{
    if (data == nullptr || length != expected || memory == nullptr)
        return 0;
    std::memcpy(memory, data, static_cast<size_t>(expected));
    return 1;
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
