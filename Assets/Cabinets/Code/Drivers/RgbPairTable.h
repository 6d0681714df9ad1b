// RgbPairTable: converts palette-indexed rows into 3-byte RGB pixels two at a
// time. Every pair of colour indices has one 8-byte word whose first six bytes
// are the two pixels' RGB, so a pair costs one load and one store; the word's
// last two bytes are overwritten by the pair that follows.
//
// The table is rebuilt only when the palette it was built from changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <int kColours>
class RgbPairTable
{
public:
    static constexpr int kPairs = kColours * kColours;

    // Rebuilds the pairs when `colours` differs from the palette they were
    // built from (or nothing was built yet).
    void Update(const uint8_t (*colours)[3])
    {
        if (built && std::memcmp(colours, palette, sizeof palette) == 0)
            return;
        std::memcpy(palette, colours, sizeof palette);
        for (int a = 0; a < kColours; ++a)
        {
            uint8_t bytes[8] = {palette[a][0], palette[a][1], palette[a][2], 0, 0, 0, 0, 0};
            for (int b = 0; b < kColours; ++b)
            {
                bytes[3] = palette[b][0];
                bytes[4] = palette[b][1];
                bytes[5] = palette[b][2];
                std::memcpy(&pairs[a * kColours + b], bytes, sizeof(uint64_t));
            }
        }
        built = true;
    }

    // Writes `columns` pixels at `out` (3 bytes each) and nothing beyond
    // them; indexOf(k) is the colour index of pixel k, below kColours.
    template <typename IndexOf>
    void ConvertRow(uint8_t* out, int columns, IndexOf indexOf) const
    {
        int k = 0;
        // An 8-byte store at pixel k reaches into pixel k + 2.
        for (; k + 2 < columns; k += 2, out += 6)
            std::memcpy(out, &pairs[indexOf(k) * kColours + indexOf(k + 1)], sizeof(uint64_t));
        if (k + 1 < columns)
            std::memcpy(out, &pairs[indexOf(k) * kColours + indexOf(k + 1)], 6);
        else if (k < columns)
            std::memcpy(out, &pairs[indexOf(k) * kColours], 3);
    }

    // The same pixels from byte indices, eight a step: four pair words
    // joined into three 8-byte stores, so no store overlaps another. Every
    // index must be below kColours.
    void ConvertByteRow(uint8_t* out, const uint8_t* in, int columns) const
    {
        int k = 0;
        for (; k + 8 <= columns; k += 8, out += 24)
        {
            uint64_t s;
            std::memcpy(&s, in + k, sizeof s);
            uint64_t q0, q1, q2, q3;
            if constexpr (kColours == 256)
            {
                // Byte-swapped pairs of indices are the table's rows and
                // columns: the first index of a pair is its high byte.
                const uint64_t t = ((s & 0x00FF00FF00FF00FFull) << 8) | ((s >> 8) & 0x00FF00FF00FF00FFull);
                q0 = pairs[t & 0xFFFF];
                q1 = pairs[(t >> 16) & 0xFFFF];
                q2 = pairs[(t >> 32) & 0xFFFF];
                q3 = pairs[t >> 48];
            }
            else
            {
                q0 = pairs[in[k] * kColours + in[k + 1]];
                q1 = pairs[in[k + 2] * kColours + in[k + 3]];
                q2 = pairs[in[k + 4] * kColours + in[k + 5]];
                q3 = pairs[in[k + 6] * kColours + in[k + 7]];
            }
            const uint64_t a = (q0 & 0xFFFFFFFFFFFFull) | (q1 << 48);
            const uint64_t b = ((q1 >> 16) & 0xFFFFFFFFull) | (q2 << 32);
            const uint64_t c = ((q2 >> 32) & 0xFFFFull) | (q3 << 16);
            std::memcpy(out, &a, 8);
            std::memcpy(out + 8, &b, 8);
            std::memcpy(out + 16, &c, 8);
        }
        ConvertRow(out, columns - k, [in, k](int i) { return in[k + i]; });
    }

private:
    uint64_t pairs[kPairs] = {};
    uint8_t palette[kColours][3] = {};
    bool built = false;
};

// The same row conversion for palettes too large for a pair table: each
// colour is one word with its RGB in the low three bytes (memory order), two
// words joined into eight bytes a store, the last two overwritten by the next
// pair; the last pixels store only their own bytes.
template <typename Index>
void ConvertRowByWords(uint8_t* out, const Index* in, int columns, const uint32_t* words)
{
    int k = 0;
    for (; k + 2 < columns; k += 2, out += 6)
    {
        const uint64_t pair = words[in[k]] | (static_cast<uint64_t>(words[in[k + 1]]) << 24);
        std::memcpy(out, &pair, sizeof pair);
    }
    for (; k < columns; ++k, out += 3)
        std::memcpy(out, &words[in[k]], 3);
}
