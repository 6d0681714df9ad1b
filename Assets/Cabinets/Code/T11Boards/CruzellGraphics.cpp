/*
 * Expands packed bit-plane ROMs into one byte a pixel and turns palette RAM into RGBA entries. The
 * decoders run once per ROM load; the mappers' Refresh methods look palette words up in a shared
 * table and write separate ranges of one colour table: 0-31, 32-159 and 160-223.
 */
#include "Assets/Cabinets/Code/T11Boards/CruzellGraphics.h"

#include <cstring>

namespace cruzell
{
namespace
{
// Two bit planes in one byte: pixel p (0-3, left to right) of a half row takes
// bit (3 - p) as its low bit and bit (7 - p) as its high bit.
inline int TwoPlanes(uint8_t b, int p) { return ((b >> (3 - p)) & 1) | (((b >> (7 - p)) & 1) << 1); }

uint8_t g_colours[65536 * 4];
bool g_coloursBuilt = false;
} // namespace

// Works from a copy because source and target overlap. The top right pixel, old[7], becomes the
// top left one.
void RotateTile(uint8_t* tile)
{
    uint8_t old[64];
    std::memcpy(old, tile, sizeof old);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            tile[row * 8 + column] = old[column * 8 + (7 - row)];
}

void DecodeAlphaRom(const uint8_t* rom, uint8_t* out)
{
    for (int i = 0; i < 1024; ++i)
    {
        uint8_t* tile = out + i * 64;
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 2; ++k)
            {
                // Sixteen bytes a tile, two a row, each holding four pixels.
                const uint8_t b = rom[i * 16 + j * 2 + k];
                for (int p = 0; p < 4; ++p)
                    tile[j * 8 + k * 4 + p] = static_cast<uint8_t>(TwoPlanes(b, p));
            }
        RotateTile(tile);
    }
}

void DecodePlayfieldRom(const uint8_t* rom, uint8_t* out)
{
    for (int i = 0; i < 16384; ++i)
    {
        uint8_t* tile = out + i * 64;
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 2; ++k)
            {
                // The first byte of a pair gives bits 0-1 of four pixels and the second bits 2-3.
                // With b0 = 0x88 and b1 = 0x08, pixel 0 is 3 | (1 << 2) = 7.
                const uint8_t b0 = rom[i * 32 + j * 4 + k * 2];
                const uint8_t b1 = rom[i * 32 + j * 4 + k * 2 + 1];
                for (int p = 0; p < 4; ++p)
                    tile[j * 8 + k * 4 + p] = static_cast<uint8_t>(TwoPlanes(b0, p) | (TwoPlanes(b1, p) << 2));
            }
        RotateTile(tile);
    }
}

void DecodeMobRom(const uint8_t* rom, uint8_t* out)
{
    // Source blocks of 2048 tiles land in this order of output blocks.
    static const int kBlockOrder[16] = {4, 0, 5, 1, 6, 2, 7, 3, 12, 8, 13, 9, 14, 10, 15, 11};
    // The two low planes fill the first half of the ROM and the two high planes the second, at
    // equal offsets.
    constexpr int kHalf = kMobRomSize / 2;
    constexpr int kSourceBlock = 0x8000;
    constexpr int kOutputBlock = 0x20000;
    for (int block = 0; block < 16; ++block)
    {
        const uint8_t* low = rom + block * kSourceBlock;
        const uint8_t* high = low + kHalf;
        // Source block 0 goes to output block 4 and block 1 to output block 0. Both sizes describe
        // 2048 tiles, at 16 and 64 bytes each.
        uint8_t* dst = out + kBlockOrder[block] * kOutputBlock;
        for (int i = 0; i < 2048; ++i)
            for (int j = 0; j < 8; ++j)
                for (int k = 0; k < 2; ++k)
                {
                    const int at = i * 16 + j * 2 + k;
                    for (int p = 0; p < 4; ++p)
                        dst[i * 64 + j * 8 + k * 4 + p] =
                            static_cast<uint8_t>(TwoPlanes(low[at], p) | (TwoPlanes(high[at], p) << 2));
                }
    }
}

void ConvertColour(uint16_t w, uint8_t* rgba)
{
    // The factor runs from 11 to 26, so intensity 0 dims without reaching black: a component of
    // 0xF0 becomes 240 * 11 / 26 = 101, and at intensity 15 stays 240.
    const int intensity = 11 + (w & 0xF);
    rgba[0] = static_cast<uint8_t>(((w >> 8) & 0xF0) * intensity / 26);
    rgba[1] = static_cast<uint8_t>(((w >> 4) & 0xF0) * intensity / 26);
    rgba[2] = static_cast<uint8_t>((w & 0xF0) * intensity / 26);
    rgba[3] = 0;
}

const uint8_t* ColourConversionTable()
{
    if (!g_coloursBuilt)
    {
        for (int w = 0; w < 65536; ++w)
            ConvertColour(static_cast<uint16_t>(w), g_colours + w * 4);
        g_coloursBuilt = true;
    }
    return g_colours;
}

void CruzellPaletteMapper::Convert(int address, int entry)
{
    const uint8_t* c = ColourConversionTable() + LoadWordLe(ramBytes + address) * 4;
    std::memcpy(colourTable + entry * 4, c, 4);
}

uint32_t AlphaPaletteMapper::Refresh()
{
    for (int k = 0; k < 32; ++k)
        Convert(kAlphaPalette + 2 * k, k);
    return 0;
}

uint32_t PlayfieldPaletteMapper::Refresh()
{
    for (int k = 0; k < 128; ++k)
        Convert(kPlayfieldPalette + 2 * k, 32 + k);
    return 0;
}

uint32_t MobPaletteMapper::Refresh()
{
    for (int g = 0; g < 4; ++g)
        for (int j = 0; j < 16; ++j)
            Convert(kMobPalette + 32 * g + 2 * j, 160 + 16 * g + (15 - j));
    // For g = 1 and j = 0, the word at 0x1020 fills entry 191.
    return 0;
}
} // namespace cruzell
