// Little-endian load and store helpers shared by the core's source files.
#pragma once

#include <cstdint>

namespace tms
{
inline uint32_t load8(const uint8_t* p) { return p[0]; }
inline uint32_t load16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
inline uint32_t load24(const uint8_t* p) { return load16(p) | (uint32_t(p[2]) << 16); }
inline uint32_t load32(const uint8_t* p) { return load16(p) | (load16(p + 2) << 16); }
inline uint64_t load40(const uint8_t* p) { return uint64_t(load32(p)) | (uint64_t(p[4]) << 32); }

inline void store_le(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Replaces `bits` bits (16 or 32) at bit position s (0-7) of the bytes at p
// with the low bits of v; the bits around the field keep their values.
inline void put_bits(uint8_t* p, unsigned s, uint32_t v, unsigned bits)
{
    const unsigned bytes = (s + bits + 7) / 8;
    const uint64_t field = bits == 32 ? 0xFFFFFFFFull : ((uint64_t(1) << bits) - 1);
    const uint64_t mask = field << s;
    uint64_t w = 0;
    for (unsigned i = 0; i < bytes; ++i)
        w |= uint64_t(p[i]) << (8 * i);
    w = (w & ~mask) | ((uint64_t(v) << s) & mask);
    for (unsigned i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(w >> (8 * i));
}

inline int32_t sign_extend(uint32_t v, unsigned bits)
{
    const uint32_t m = 1u << (bits - 1);
    v &= bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return static_cast<int32_t>((v ^ m) - m);
}
} // namespace tms
