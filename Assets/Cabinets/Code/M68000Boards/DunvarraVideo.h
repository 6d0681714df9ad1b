// The Dunvarra video: four layers over board RAM in 16-bit colour (5-6-5).
//
//   playfield       64 x 64 cells of 8 x 8, column-major, drawn into a 512 x 512
//                   wrapping bitmap of colours; only cells whose word changed
//                   (or whose palette changed) are redrawn, then the 336 x 240
//                   window at the scroll position is copied out.
//   playfield copy  the same cells as palette indexes (pixel + 16 x palette)
//                   in a 576 x 576 bitmap whose first 8 rows and columns are
//                   repeated past 512, so a motion object can read the
//                   playfield under it without wrapping.
//   motion objects  linked lists of objects of up to 8 x 8 cells; pixel 0 is
//                   transparent, pixel 1 shows the playfield copy under it.
//   alphanumerics   a fixed 42 x 30 overlay of 8 x 8 characters.
//
// Palette words are IRGB (4 bits each). Each layer's PaletteMapper keeps its
// own converted colours and reports which palette groups changed.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/Drivers/LayerRenderer.h"

namespace dunvarra
{
constexpr int kScreenWidth = 336;
constexpr int kScreenHeight = 240;

// The IRGB to 5-6-5 table, built on first use.
const uint16_t* ColourTable();
inline uint16_t ConvertColour(uint16_t irgb) { return ColourTable()[irgb]; }

// Palette groups of `groupSize` words in board RAM; groups from `secondHalfFrom`
// on start at `secondHalf` instead (the alphanumeric palettes come in two halves).
class PaletteGroups : public PaletteMapper
{
public:
    PaletteGroups(const uint8_t* memory, uint32_t first, int groups, int groupSize, int secondHalfFrom = 0,
                  uint32_t secondHalf = 0);

    // Bit g set when a word of group g changed since the last refresh (every
    // group on the first refresh).
    uint32_t Refresh() override;
    int ColourBase(int palette) override { return palette * groupSize; }

    const uint8_t* memory;
    uint32_t first, secondHalf;
    int groups, groupSize, secondHalfFrom;
    bool primed = false;
    uint16_t words[256] = {};
    uint16_t colours[256] = {};
};

// The cell walk both playfield layers share: 43 x 31 cells from the scroll
// position, wrapping at 64, after the cells drawn with a changed palette
// were invalidated.
class PlayfieldCells : public ScrolledTileLayer
{
public:
    PlayfieldCells(const uint8_t* memory, const uint8_t* tiles, uint32_t paletteAddress);
    bool Create(int bitmapSize, int bytes);

protected:
    void Walk(int scrollX, int scrollY);
    const uint8_t* memory;
    const uint8_t* tiles;
    uint8_t cellPalette[64 * 64] = {}; // 1 << palette of the word drawn in each cell
};

class PlayfieldLayer : public PlayfieldCells
{
public:
    PlayfieldLayer(const uint8_t* memory, const uint8_t* tiles);
    int Render(int scrollX, int scrollY) override;

protected:
    void DrawCell(int cell, uint16_t word) override;
};

class PlayfieldCopyLayer : public PlayfieldCells
{
public:
    static constexpr int kSize = 576;
    PlayfieldCopyLayer(const uint8_t* memory, const uint8_t* tiles);
    int Render(int scrollX, int scrollY) override;
    // The palette index under world position (line, column), both below 576.
    uint8_t At(int line, int column) const { return bitmap[line * kSize + column]; }

protected:
    void DrawCell(int cell, uint16_t word) override;
};

// Strips of w x h cells assembled from consecutive tiles, row by row.
class StripCache
{
public:
    static constexpr int kCells = 12288;
    StripCache() = default;
    ~StripCache();
    StripCache(const StripCache&) = delete;
    StripCache& operator=(const StripCache&) = delete;

    bool Create(const uint8_t* tiles);
    // The strip of tile t, w cells across and h down (rows of 8w bytes), or
    // null when it would run past the last tile.
    const uint8_t* Lookup(int t, int w, int h);

private:
    struct Entry
    {
        const uint8_t* strip = nullptr;
        uint8_t w = 0, h = 0;
    };
    const uint8_t* tiles = nullptr;
    uint8_t* pool = nullptr;
    uint32_t used = 0;
    Entry* entries = nullptr;
};

class ObjectLayer : public MappedLayerRenderer
{
public:
    ObjectLayer(const uint8_t* memory, const uint8_t* tiles, const PlayfieldCopyLayer& copy);
    bool Create() { return strips.Create(tiles); }
    int Render(int scrollX, int scrollY) override;

private:
    void DrawEntry(int f, int scrollX, int scrollY, uint16_t* target, int stride, int height);
    const uint8_t* memory;
    const uint8_t* tiles;
    const PlayfieldCopyLayer& copy;
    StripCache strips;
    uint8_t drawn[1024] = {};
};

class AlphaLayer : public MappedLayerRenderer
{
public:
    AlphaLayer(const uint8_t* memory, const uint8_t* characters);
    int Render(int scrollX, int scrollY) override;

private:
    const uint8_t* memory;
    const uint8_t* characters;
};
} // namespace dunvarra
