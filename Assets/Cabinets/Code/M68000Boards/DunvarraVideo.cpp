/*
 * Draws the picture from video RAM in the memory image onto the active 16-bit render target.
 * PaletteGroups turns palette words into 5-6-5 colours and reports which groups changed, so the
 * two playfield layers redraw just the visible cells whose word or palette differs.
 * PlayfieldCopyLayer shows nothing itself; ObjectLayer looks up its bitmap for see-through pixels,
 * so it must render before the objects. StripCache joins tiles into whole object images, and
 * AlphaLayer puts the characters on top without scrolling.
 */
#include "Assets/Cabinets/Code/M68000Boards/DunvarraVideo.h"

#include <cstring>
#include <new>

#include "Assets/Cabinets/Code/M68000Boards/DunvarraBoard.h"
#include "Assets/Cabinets/Code/Drivers/RenderTarget.h"

namespace dunvarra
{
namespace
{
using Config = DunvarraBoardConfig;

inline uint16_t Word(const uint8_t* memory, uint32_t address)
{
    // The 68010 stores words high byte first, so they are put together by hand whatever the host's
    // byte order.
    return static_cast<uint16_t>((memory[address] << 8) | memory[address + 1]);
}

struct ColourTableHolder
{
    ColourTableHolder()
    {
        for (uint32_t w = 0; w < 65536; ++w)
        {
            // The top four bits scale the other three fields by 1 to 16, so intensity 0 still
            // leaves some colour. 0xFFFF gives 15 x 16 = 240 for each, stored as red 30, green 60
            // and blue 30, or 0xF79E.
            const uint32_t i = (w >> 12) + 1, r = (w >> 8) & 15, g = (w >> 4) & 15, b = w & 15;
            table[w] = static_cast<uint16_t>((((r * i) >> 3) << 11) | (((g * i) >> 2) << 5) | ((b * i) >> 3));
        }
    }
    uint16_t table[65536];
};
} // namespace

const uint16_t* ColourTable()
{
    // Built on the first call and then shared by all palettes.
    static const ColourTableHolder holder;
    return holder.table;
}

// Groups from secondHalfFrom on are read from a second address. Passing 0 for it means one
// continuous block, as the split point then equals the group count.
PaletteGroups::PaletteGroups(const uint8_t* memory_, uint32_t first_, int groups_, int groupSize_, int secondHalfFrom_,
                             uint32_t secondHalf_)
    : PaletteMapper(nullptr, nullptr), memory(memory_), first(first_), secondHalf(secondHalf_), groups(groups_),
      groupSize(groupSize_), secondHalfFrom(secondHalfFrom_ > 0 ? secondHalfFrom_ : groups_)
{
}

uint32_t PaletteGroups::Refresh()
{
    const uint16_t* table = ColourTable();
    uint32_t changed = 0;
    for (int g = 0; g < groups; ++g)
    {
        // For the characters (4 colours a group, split at 16), group 15 is at 0x910078 and group
        // 17 at 0x910108.
        const uint32_t base = g < secondHalfFrom ? first + 2u * g * groupSize
                                                 : secondHalf + 2u * (g - secondHalfFrom) * groupSize;
        for (int k = 0; k < groupSize; ++k)
        {
            const int i = g * groupSize + k;
            const uint16_t w = Word(memory, base + 2u * k);
            // The first pass stores every entry, since words holds nothing to compare with yet.
            if (primed && w == words[i])
                continue;
            words[i] = w;
            colours[i] = table[w];
            changed |= 1u << g;
        }
    }
    // The first call reports every group as changed. Shifting by 32 is undefined in C++, so 32
    // groups need their own case; the mask has no room for more.
    if (!primed)
        changed = groups >= 32 ? 0xFFFFFFFFu : (1u << groups) - 1;
    primed = true;
    return changed;
}

PlayfieldCells::PlayfieldCells(const uint8_t* memory_, const uint8_t* tiles_, uint32_t paletteAddress)
    : ScrolledTileLayer(new (std::nothrow) PaletteGroups(memory_, paletteAddress, 8, 16)), memory(memory_),
      tiles(tiles_)
{
    source = memory_ + Config::kPlayfieldRam;
    graphics = tiles_;
}

bool PlayfieldCells::Create(int bitmapSize, int bytes)
{
    windowWidth = kScreenWidth;
    windowHeight = kScreenHeight;
    return paletteMapper != nullptr && AllocateBitmap(bitmapSize, bitmapSize, bytes) && tileCache.Create(64, 64);
}

void PlayfieldCells::Walk(int scrollX, int scrollY)
{
    // Cells hold colours or indices drawn for an earlier palette, so those whose last group
    // changed are marked for redrawing, on screen or not. The mark must differ from any 16-bit
    // word, or the test below would skip such a cell.
    const uint32_t changed = paletteMapper->Refresh();
    if (changed != 0)
        for (int cell = 0; cell < 64 * 64; ++cell)
            if (cellPalette[cell] & changed)
                tileCache.entries[cell] = TileCache::kNeverDrawn;
    const int column0 = (scrollX >> 3) & 63;
    const int row0 = (scrollY >> 3) & 63;
    // 336 pixels are 42 cells and 240 are 30; one more each way covers a scroll that is not a
    // multiple of 8. At scrollX 13, pixels 13 to 348 touch columns 1 to 43. Cells outside this
    // range stay out of date until they scroll in, when their entry no longer matches.
    for (int i = 0; i < 43; ++i)
    {
        const int column = (column0 + i) & 63;
        for (int j = 0; j < 31; ++j)
        {
            // The map runs down the columns: column 2, row 3 is cell 131.
            const int cell = column * 64 + ((row0 + j) & 63);
            const uint16_t word = Word(memory, Config::kPlayfieldRam + 2u * cell);
            if (tileCache.entries[cell] == word)
                continue;
            tileCache.entries[cell] = word;
            cellPalette[cell] = static_cast<uint8_t>(1u << ((word >> 12) & 7));
            DrawCell(cell, word);
        }
    }
}

PlayfieldLayer::PlayfieldLayer(const uint8_t* memory_, const uint8_t* tiles_)
    : PlayfieldCells(memory_, tiles_, Config::kPaletteRam + 0x500)
{
}

void PlayfieldLayer::DrawCell(int cell, uint16_t word)
{
    const int column = cell >> 6, row = cell & 63;
    // Bits 0-10 choose the tile, 12-14 the colour group and 15 the mirroring: 0xA012 is tile 0x12
    // in group 2, mirrored.
    const uint8_t* pixels = tiles + 64u * (word & 0x7FF);
    const uint16_t* colours = static_cast<PaletteGroups*>(paletteMapper)->colours + 16 * ((word >> 12) & 7);
    const bool mirror = (word & 0x8000) != 0;
    auto* out = reinterpret_cast<uint16_t*>(bitmap) + (8 * row) * bitmapWidth + 8 * column;
    for (int r = 0; r < 8; ++r, out += bitmapWidth)
        for (int c = 0; c < 8; ++c)
            out[c] = colours[pixels[8 * r + (mirror ? 7 - c : c)] & 15];
}

int PlayfieldLayer::Render(int scrollX, int scrollY)
{
    const RenderTarget& target = ActiveRenderTarget();
    if (target.pixels == nullptr || bitmap == nullptr || target.bytesPerPixel != 2)
        return 0;
    Walk(scrollX, scrollY);
    uint8_t* at = target.pixels + (static_cast<size_t>(y) * target.stride + x) * 2;
    // The map is 512 pixels square, so scrolling wraps at 512.
    CopyWindow(bitmap, at, target.stride, scrollX & 0x1FF, scrollY & 0x1FF);
    return 1;
}

PlayfieldCopyLayer::PlayfieldCopyLayer(const uint8_t* memory_, const uint8_t* tiles_)
    : PlayfieldCells(memory_, tiles_, Config::kPaletteRam + 0x400)
{
}

void PlayfieldCopyLayer::DrawCell(int cell, uint16_t word)
{
    const int column = cell >> 6, row = cell & 63;
    const uint8_t* pixels = tiles + 64u * (word & 0x7FF);
    // Stores the palette index, 0 to 127, not the colour, so ObjectLayer can look it up in this
    // layer's palette later.
    const uint8_t base = static_cast<uint8_t>(16 * ((word >> 12) & 7));
    // The first 8 columns and rows appear again past 512.
    for (int copyRow = 0; copyRow < (row < 8 ? 2 : 1); ++copyRow)
        for (int copyColumn = 0; copyColumn < (column < 8 ? 2 : 1); ++copyColumn)
        {
            // The repeat lets an object read straight on past the edge: one at x 511 and 64 pixels
            // wide reaches column 574. Cell column 3 is drawn at x 24 and again at 536.
            uint8_t* out = bitmap + (8 * (row + 64 * copyRow)) * kSize + 8 * (column + 64 * copyColumn);
            for (int r = 0; r < 8; ++r, out += kSize)
                for (int c = 0; c < 8; ++c)
                    out[c] = static_cast<uint8_t>(base + (pixels[8 * r + c] & 15));
        }
}

int PlayfieldCopyLayer::Render(int scrollX, int scrollY)
{
    if (bitmap == nullptr)
        return 0;
    // Also refreshes this layer's palette, which ObjectLayer reads without refreshing it.
    Walk(scrollX, scrollY);
    return 1;
}

StripCache::~StripCache()
{
    delete[] pool;
    delete[] entries;
}

bool StripCache::Create(const uint8_t* tiles_)
{
    tiles = tiles_;
    // Deleting the old arrays allows a second call; if one allocation fails, the other is still
    // freed later by the destructor.
    delete[] pool;
    delete[] entries;
    pool = new (std::nothrow) uint8_t[kCells * 64];
    entries = new (std::nothrow) Entry[kCells];
    used = 0;
    return pool != nullptr && entries != nullptr;
}

const uint8_t* StripCache::Lookup(int t, int w, int h)
{
    // Also keeps w x h below kCells, so after the pool is emptied below, any strip accepted here
    // fits.
    if (entries == nullptr || t < 0 || t + w * h >= kCells)
        return nullptr;
    Entry& e = entries[t];
    if (e.strip != nullptr && e.w == w && e.h == h)
        return e.strip;
    if (w == 1 && h == 1)
    {
        // A single tile is already laid out as a strip, so the entry points into the tile graphics
        // and uses no pool space. That is also why emptying the pool spares the 1 x 1 entries.
        e = {tiles + 64u * t, 1, 1};
        return e.strip;
    }
    const uint32_t size = static_cast<uint32_t>(w * h * 64);
    if (used + size > static_cast<uint32_t>(kCells) * 64)
    {
        // The pool is full: forget every assembled strip and start again.
        for (int i = 0; i < kCells; ++i)
            if (entries[i].w != 1 || entries[i].h != 1)
                entries[i] = Entry{};
        used = 0;
    }
    // The pointer holds until a later lookup empties the pool, so callers use it at once. An entry
    // rebuilt at another size leaves its old space unused until then.
    uint8_t* strip = pool + used;
    used += size;
    uint8_t* out = strip;
    for (int row = 0; row < h; ++row)
        for (int line = 0; line < 8; ++line)
            for (int column = 0; column < w; ++column, out += 8)
                std::memcpy(out, tiles + 64u * (t + row * w + column) + 8 * line, 8);
    e = {strip, static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
    return strip;
}

ObjectLayer::ObjectLayer(const uint8_t* memory_, const uint8_t* tiles_, const PlayfieldCopyLayer& copy_)
    : MappedLayerRenderer(new (std::nothrow) PaletteGroups(memory_, Config::kPaletteRam + 0x300, 16, 16)),
      memory(memory_), tiles(tiles_), copy(copy_)
{
    source = memory_ + Config::kObjectCodes;
    graphics = tiles_;
}

void ObjectLayer::DrawEntry(int f, int scrollX, int scrollY, uint16_t* target, int stride, int height)
{
    const uint16_t code = Word(memory, Config::kObjectCodes + 2u * f) & 0x7FFF;
    const uint16_t horizontal = Word(memory, Config::kObjectHorizontal + 2u * f);
    const uint16_t vertical = Word(memory, Config::kObjectVertical + 2u * f);
    // The low bits hold each size less one, and the top nine the height above the map's bottom
    // edge. 0x2809 is 2 x 2 tiles at position 80, so top = 512 - 80 - 16 = 416.
    const int w = ((vertical >> 3) & 7) + 1, h = (vertical & 7) + 1;
    const int worldX = horizontal >> 7;
    const int top = 512 - (vertical >> 7) - 8 * h;
    const uint16_t* colours = static_cast<PaletteGroups*>(paletteMapper)->colours + 16 * (horizontal & 15);
    const uint16_t* copyColours = static_cast<PaletteGroups*>(copy.paletteMapper)->colours;
    const uint8_t* strip = strips.Lookup(code, w, h);
    if (strip == nullptr)
        return;
    // Positions wrap at 512, and one past the right or bottom edge becomes negative so that the
    // object can enter from the other side: sx 508 turns into -4, and an 8-pixel object shows its
    // last four columns.
    int sx = (worldX - scrollX) & 0x1FF, sy = (top - scrollY) & 0x1FF;
    if (sx >= kScreenWidth)
        sx -= 512;
    if (sy >= kScreenHeight)
        sy -= 512;
    const int across = 8 * w;
    for (int r = 0; r < 8 * h; ++r)
    {
        const int ty = sy + r;
        if (ty < 0 || ty >= height)
            continue;
        // A tall object near the top of the map has a negative top; the copy's bitmap is read at
        // the wrapped line.
        int worldLine = top + r;
        if (worldLine < 0)
            worldLine += 512;
        uint16_t* out = target + static_cast<size_t>(ty) * stride;
        for (int c = 0; c < across; ++c)
        {
            const int tx = sx + c;
            if (tx < 0 || tx >= kScreenWidth || tx >= stride)
                continue;
            const uint8_t p = strip[r * across + c];
            if (p == 0)
                continue;
            // Pixel 1 lets the playfield show through in the copy's colours.
            out[tx] = p == 1 ? copyColours[copy.At(worldLine, worldX + c) & 0x7F] : colours[p & 15];
        }
    }
}

int ObjectLayer::Render(int scrollX, int scrollY)
{
    const RenderTarget& target = ActiveRenderTarget();
    if (target.pixels == nullptr || target.bytesPerPixel != 2 || paletteMapper == nullptr ||
        copy.paletteMapper == nullptr || copy.bitmap == nullptr)
        return 0;
    paletteMapper->Refresh();
    auto* pixels = reinterpret_cast<uint16_t*>(target.pixels) + static_cast<size_t>(y) * target.stride + x;
    const int height = target.height < kScreenHeight ? target.height : kScreenHeight;
    // One flag for each of the 1024 entries that the 0x3FF masks can reach.
    std::memset(drawn, 0, sizeof drawn);
    int previous = -1;
    for (int i = 0; i < 64; ++i)
    {
        const int start = Word(memory, Config::kObjectStartList + 2u * i) & 0x3FF;
        if (start == previous)
            continue;
        previous = start;
        // Links may form loops, so a chain ends at the first entry already drawn in this frame: 5
        // to 9 and back to 5 draws two entries. Later entries cover earlier ones.
        for (int f = start; !drawn[f]; f = Word(memory, Config::kObjectLinks + 2u * f) & 0x3FF)
        {
            drawn[f] = 1;
            DrawEntry(f, scrollX, scrollY, pixels, target.stride, height);
        }
    }
    return 1;
}

AlphaLayer::AlphaLayer(const uint8_t* memory_, const uint8_t* characters_)
    : MappedLayerRenderer(new (std::nothrow) PaletteGroups(memory_, Config::kPaletteRam, 32, 4, 16,
                                                           Config::kPaletteRam + 0x100)),
      memory(memory_), characters(characters_)
{
    source = memory_ + Config::kAlphaRam;
    graphics = characters_;
}

int AlphaLayer::Render(int, int)
{
    const RenderTarget& target = ActiveRenderTarget();
    if (target.pixels == nullptr || target.bytesPerPixel != 2 || paletteMapper == nullptr)
        return 0;
    paletteMapper->Refresh();
    const uint16_t* palette = static_cast<PaletteGroups*>(paletteMapper)->colours;
    auto* pixels = reinterpret_cast<uint16_t*>(target.pixels) + static_cast<size_t>(y) * target.stride + x;
    // Stops after 30 rows of the 64-word-wide map; the next two rows' addresses include the
    // vertical scroll word and the object start list.
    const int rows = (target.height < kScreenHeight ? target.height : kScreenHeight) / 8;
    const int columns = (target.stride < kScreenWidth ? target.stride : kScreenWidth) / 8;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const uint16_t word = Word(memory, Config::kAlphaRam + 2u * (row * 64 + column));
            // 0x8C41 is character 0x41 in colour group 3, opaque. Without the opaque bit pixel
            // value 0 leaves the picture below visible, and character 0 is skipped whatever its
            // graphics hold.
            const int character = word & 0x1FF;
            const bool opaque = (word & 0x8000) != 0;
            if (!opaque && character == 0)
                continue;
            const uint16_t* colours = palette + 4 * ((word >> 10) & 31);
            const uint8_t* glyph = characters + 64 * character;
            uint16_t* out = pixels + static_cast<size_t>(8 * row) * target.stride + 8 * column;
            for (int r = 0; r < 8; ++r, out += target.stride)
                for (int c = 0; c < 8; ++c)
                {
                    const uint8_t p = glyph[8 * r + c] & 3;
                    if (p != 0 || opaque)
                        out[c] = colours[p];
                }
        }
    return 1;
}
} // namespace dunvarra
