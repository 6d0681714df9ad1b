// Graphics of the Cruzell board: decoding of the three graphics ROMs into one
// byte a pixel, the colour conversion of palette words, and the palette
// mappers that turn palette RAM into colour-table entries.
//
// The monitor is mounted on its side, so playfield and alphanumeric tiles are
// stored rotated: after decoding each 8 x 8 tile is turned 90 degrees
// counter-clockwise (new[row][column] = old[column][7 - row]). Motion-object
// tiles are left as they are; the motion-object renderer turns them while it
// draws.
#pragma once

#include "Assets/Cabinets/Code/Drivers/PaletteMapper.h"

#include <cstdint>

namespace cruzell
{
constexpr int kAlphaRomSize = 16384;
constexpr int kPlayfieldRomSize = 524288;
constexpr int kMobRomSize = 1048576;
constexpr int kPagedRomSize = 393216;
constexpr int kFixedRomSize = 32768;

constexpr int kAlphaGraphicsSize = 1024 * 64;     // 1024 characters of 8 x 8
constexpr int kPlayfieldGraphicsSize = 16384 * 64; // 16384 tiles of 8 x 8
constexpr int kMobGraphicsSize = 32768 * 64;      // 8192 cells of 256 bytes
constexpr int kMobCells = 8192;
constexpr int kMobCellBytes = 256;

// Palette RAM in T-11 RAM, 256 words.
constexpr int kPaletteRam = 0x1000;
constexpr int kMobPalette = 0x1000;       // 4 palettes of 16 words
constexpr int kAlphaPalette = 0x1080;     // 8 palettes of 4 words
constexpr int kPlayfieldPalette = 0x1100; // 8 palettes of 16 words

// Each decoder reads exactly the ROM size above from `rom` and writes the
// graphics size into `out`.
void DecodeAlphaRom(const uint8_t* rom, uint8_t* out);
void DecodePlayfieldRom(const uint8_t* rom, uint8_t* out);
void DecodeMobRom(const uint8_t* rom, uint8_t* out);

// Turns one 8 x 8 tile 90 degrees counter-clockwise in place.
void RotateTile(uint8_t* tile);

// The colour of palette word w: each 4-bit component times (11 + intensity)
// over 26, from bits 12-15 red, 8-11 green, 4-7 blue, 0-3 intensity. The
// fourth byte is 0.
void ConvertColour(uint16_t word, uint8_t* rgba);

// The process-wide table of every palette word's colour (65,536 entries of
// four bytes), built on first use.
const uint8_t* ColourConversionTable();

inline uint16_t LoadWordLe(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The mappers read palette RAM as little-endian bytes, the way the T-11 wrote
// them; `paletteRam` of the base points at the first byte of T-11 RAM 0x1000.
class CruzellPaletteMapper : public PaletteMapper
{
public:
    CruzellPaletteMapper(const uint8_t* ram, uint8_t* colourTable_)
        : PaletteMapper(nullptr, colourTable_), ramBytes(ram) {}

protected:
    // Copies the colour of the word at T-11 address `address` into entry `entry`.
    void Convert(int address, int entry);
    const uint8_t* ramBytes; // T-11 RAM 0x0000-0x1FFF, not owned
};

// Entries 0-31 from the words at 0x1080-0x10BF; 4 entries a palette.
class AlphaPaletteMapper : public CruzellPaletteMapper
{
public:
    using CruzellPaletteMapper::CruzellPaletteMapper;
    uint32_t Refresh() override;
    int ColourBase(int palette) override { return 4 * palette; }
};

// Entries 32-159 from the words at 0x1100-0x11FF; 16 entries a palette.
class PlayfieldPaletteMapper : public CruzellPaletteMapper
{
public:
    using CruzellPaletteMapper::CruzellPaletteMapper;
    uint32_t Refresh() override;
    int ColourBase(int palette) override { return 16 * palette + 32; }
};

// Entries 160-223: word j of palette g (at 0x1000 + 32g + 2j) goes to entry
// 160 + 16g + (15 - j), the board storing each group in reverse.
class MobPaletteMapper : public CruzellPaletteMapper
{
public:
    using CruzellPaletteMapper::CruzellPaletteMapper;
    uint32_t Refresh() override;
    int ColourBase(int palette) override { return 16 * palette + 160; }
};
} // namespace cruzell
