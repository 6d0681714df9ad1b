// WordRows: expands palette-indexed rows into 4-byte pixels. Eight indices
// are read as one word and every two pixels go out as one 8-byte store, so a
// row costs an eighth of the index loads and half the stores of a pixel-by-
// pixel copy; the pixels written are the same. Like the other row
// conversions it joins words on the little-endian byte order.
#pragma once

#include <cstdint>
#include <cstring>

// Writes `columns` pixels at `out`, pixel k being the four bytes of
// words[in[k]] as they lie in memory, and nothing beyond them.
inline void ExpandRowToWords(uint8_t* out, const uint8_t* in, int columns, const uint32_t* words)
{
    int k = 0;
    for (; k + 8 <= columns; k += 8, out += 32)
    {
        uint64_t s;
        std::memcpy(&s, in + k, sizeof s);
        const uint64_t p0 = words[s & 0xFF] | (static_cast<uint64_t>(words[(s >> 8) & 0xFF]) << 32);
        const uint64_t p1 = words[(s >> 16) & 0xFF] | (static_cast<uint64_t>(words[(s >> 24) & 0xFF]) << 32);
        const uint64_t p2 = words[(s >> 32) & 0xFF] | (static_cast<uint64_t>(words[(s >> 40) & 0xFF]) << 32);
        const uint64_t p3 = words[(s >> 48) & 0xFF] | (static_cast<uint64_t>(words[s >> 56]) << 32);
        std::memcpy(out, &p0, 8);
        std::memcpy(out + 8, &p1, 8);
        std::memcpy(out + 16, &p2, 8);
        std::memcpy(out + 24, &p3, 8);
    }
    for (; k < columns; ++k, out += 4)
        std::memcpy(out, &words[in[k]], 4);
}
