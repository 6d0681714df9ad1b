// Byte-order swapping.
#pragma once

#include <cstdint>

// 0x11223344 becomes 0x44332211.
inline void SwapEndianBytes(uint32_t& value)
{
    value = (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

inline void SwapEndianBytes(int32_t& value)
{
    // Unsigned, so the right shifts bring in zeros and not the sign.
    uint32_t u = uint32_t(value);
    SwapEndianBytes(u);
    value = int32_t(u);
}

inline void SwapEndianBytes(uint16_t& value)
{
    // The cast drops the bits shifted above 16: 0x1234 becomes 0x3412.
    value = uint16_t((value >> 8) | (value << 8));
}
