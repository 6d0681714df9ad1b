// The number forms high-score tables move between: scores the boards keep as
// packed BCD (two decimal digits a byte, the most significant byte first) and
// the exchange records the scripts see, which start with the score as a
// little-endian 32-bit value.
#pragma once

#include <cstdint>

// The number `count` BCD bytes hold, reading every `stride`-th byte from the
// first (the most significant).
inline uint32_t DecodeBcd(const uint8_t* bcd, int count, int stride = 1)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t b = bcd[i * stride];
        value = value * 100 + (b >> 4) * 10 + (b & 15);
    }
    return value;
}

// The lowest 2 x `count` decimal digits of the value as BCD bytes, the most
// significant pair first, every `stride`-th byte from `bcd`.
inline void EncodeBcd(uint32_t value, uint8_t* bcd, int count, int stride = 1)
{
    for (int i = count - 1; i >= 0; --i)
    {
        const uint32_t pair = value % 100;
        value /= 100;
        bcd[i * stride] = static_cast<uint8_t>(((pair / 10) << 4) | (pair % 10));
    }
}

inline uint32_t ReadLittleEndian32(const uint8_t* in)
{
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) | (static_cast<uint32_t>(in[2]) << 16) |
           (static_cast<uint32_t>(in[3]) << 24);
}

inline void WriteLittleEndian32(uint8_t* out, uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        out[b] = static_cast<uint8_t>(value >> (8 * b));
}
