// Readers of the big-endian integers of streamed archives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads a big-endian int32 at p when it lies before end; advances p.
inline bool ReadBigEndianInt32(const uint8_t*& p, const uint8_t* end, int32_t& value)
{
    if (end - p < 4)
        return false;
    value = int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
    p += 4;
    return true;
}

// Reads a NUL-terminated string at p that ends before end; advances p past the NUL.
inline bool ReadTerminatedString(const uint8_t*& p, const uint8_t* end, const char*& text, size_t& length)
{
    const void* nul = std::memchr(p, 0, size_t(end - p));
    if (nul == nullptr)
        return false;
    text = reinterpret_cast<const char*>(p);
    length = size_t(static_cast<const uint8_t*>(nul) - p);
    p += length + 1;
    return true;
}
