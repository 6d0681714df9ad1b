#include "Assets/Cabinets/Code/T11Boards/CruzellLayers.h"

#include "Assets/Cabinets/Code/T11Boards/CruzellGraphics.h"
#include "Assets/Cabinets/Code/Drivers/RenderTarget.h"

#include <cstring>
#include <new>

namespace cruzell
{
namespace
{
// The playfield walk: 49 tile rows and 65 tile columns cover the 384 x 512
// window with one cell to spare at each scroll offset.
constexpr int kWalkRows = 49;
constexpr int kWalkColumns = 65;
constexpr int kMapColumns = 128;
constexpr int kMapRows = 64;

bool TargetHoldsPicture(const RenderTarget& t)
{
    return t.pixels != nullptr && t.bytesPerPixel == 1 && t.stride >= kPictureWidth && t.height >= kPictureHeight;
}

// The tile a playfield word shows: bit 10 picks which register's bank.
inline int PlayfieldTile(uint16_t word, uint16_t bankX, uint16_t bankY)
{
    return ((word & 0x400) ? bankY : bankX) | (word & 0x3FF);
}

// A tile row of 8 one-byte pixels as one word; each byte is worked on alone,
// so the byte order does not matter.
constexpr uint64_t kEveryByte = 0x0101010101010101ull;

inline uint64_t LoadRow(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline void StoreRow(uint8_t* p, uint64_t w) { std::memcpy(p, &w, sizeof w); }

constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Each byte of w plus each byte of b, modulo 256.
inline uint64_t AddBytes(uint64_t w, uint64_t b)
{
    return ((w & kLowSevenBits) + (b & kLowSevenBits)) ^ ((w ^ b) & kHighBits);
}

// 0xFF in every byte of w that is not 0, else 0.
inline uint64_t NonZeroBytes(uint64_t w)
{
    const uint64_t low = (w & kLowSevenBits) + kLowSevenBits; // bit 7 set where bits 0-6 are not all 0
    return (((low | w) & kHighBits) >> 7) * 0xFF;
}

// Walks the visible cells from (sy, sx) and calls `visit(cell, word, bankX,
// bankY)` for each; the banks change every 8 rows, from the per-slice copies
// of the two registers.
template <typename Visit>
void WalkVisibleCells(const uint8_t* map, const int32_t* bankWordX, const int32_t* bankWordY, int scrollX, int scrollY,
                      Visit visit)
{
    const int firstRow = (scrollY >> 3) & (kMapRows - 1);
    const int firstColumn = (scrollX >> 3) & (kMapColumns - 1);
    uint16_t bankX = 0, bankY = 0;
    for (int n = 0; n < kWalkRows; ++n)
    {
        if ((n & 7) == 0)
        {
            bankX = BankBits(bankWordX[n / 8 + 2]);
            bankY = BankBits(bankWordY[n / 8 + 2]);
        }
        const int g = (firstRow + n) & (kMapRows - 1);
        for (int c = 0; c < kWalkColumns; ++c)
        {
            const int m = (firstColumn + c) & (kMapColumns - 1);
            const int cell = g * kMapColumns + m;
            visit(cell, LoadWordLe(map + cell * 2), bankX, bankY);
        }
    }
}
} // namespace

// ---------------------------------------------------------------- playfield

bool CruzellPlayfieldLayer::Create()
{
    windowWidth = kPictureWidth;
    windowHeight = kPictureHeight;
    if (!AllocateBitmap(kBitmapWidth, kBitmapHeight, 1) || !tileCache.Create(kMapColumns, kMapRows))
        return false;
    Invalidate();
    return true;
}

void CruzellPlayfieldLayer::Invalidate()
{
    ScrolledTileLayer::Invalidate();
    // A map word of 0xFFFF equals the cache's "never drawn" mark, so the cells
    // also carry a drawn flag of their own.
    std::memset(drawn_, 0, sizeof drawn_);
}

int CruzellPlayfieldLayer::Render(int scrollX, int scrollY)
{
    const RenderTarget& t = ActiveRenderTarget();
    if (!TargetHoldsPicture(t) || bitmap == nullptr || graphics == nullptr || source == nullptr ||
        tileCache.entries == nullptr || bankWordX == nullptr || bankWordY == nullptr)
        return 0;
    if (paletteMapper != nullptr)
        paletteMapper->Refresh();
    cellsRedrawn = 0;
    WalkVisibleCells(static_cast<const uint8_t*>(source), bankWordX, bankWordY, scrollX, scrollY,
                     [&](int cell, uint16_t word, uint16_t bankX, uint16_t bankY) {
                         if (drawn_[cell] && tileCache.entries[cell] == word)
                             return;
                         tileCache.entries[cell] = word;
                         drawn_[cell] = 1;
                         bankX_ = bankX;
                         bankY_ = bankY;
                         DrawCell(cell, word);
                         ++cellsRedrawn;
                     });
    // Tile rows run across the picture and tile columns up it, so the Y
    // register scrolls across the bitmap and the X register along it.
    CopyWindow(bitmap, t.pixels, t.stride, scrollY & 0x1FF, (512 - scrollX) & 0x3FF);
    return 1;
}

void CruzellPlayfieldLayer::DrawCell(int cell, uint16_t word)
{
    const int g = cell / kMapColumns;
    const int m = cell % kMapColumns;
    const uint8_t* tile = static_cast<const uint8_t*>(graphics) + PlayfieldTile(word, bankX_, bankY_) * 64;
    const uint8_t colour = static_cast<uint8_t>(0x20 + 16 * ((word >> 11) & 7));
    uint8_t* out = bitmap + (1016 - 8 * m) * kBitmapWidth + 8 * g;
    const uint64_t colours = colour * kEveryByte;
    for (int j = 0; j < 8; ++j, out += kBitmapWidth)
        StoreRow(out, LoadRow(tile + j * 8) | colours);
}

// ---------------------------------------------------------------- mask

bool CruzellMaskLayer::Create()
{
    if (!AllocateBitmap(kMaskWidth, kMaskHeight, 1) || !tileCache.Create(kMapRows, kMapColumns))
        return false;
    Invalidate();
    return true;
}

void CruzellMaskLayer::Invalidate()
{
    CachedTileLayer::Invalidate();
    std::memset(drawn_, 0, sizeof drawn_);
}

int CruzellMaskLayer::Render(int scrollX, int scrollY)
{
    if (bitmap == nullptr || graphics == nullptr || source == nullptr || tileCache.entries == nullptr ||
        bankWordX == nullptr || bankWordY == nullptr)
        return 0;
    cellsRedrawn = 0;
    WalkVisibleCells(static_cast<const uint8_t*>(source), bankWordX, bankWordY, scrollX, scrollY,
                     [&](int cell, uint16_t word, uint16_t bankX, uint16_t bankY) {
                         if (drawn_[cell] && tileCache.entries[cell] == word && cellBankX_[cell] == bankX &&
                             cellBankY_[cell] == bankY)
                             return;
                         tileCache.entries[cell] = word;
                         cellBankX_[cell] = bankX;
                         cellBankY_[cell] = bankY;
                         drawn_[cell] = 1;
                         bankX_ = bankX;
                         bankY_ = bankY;
                         DrawCell(cell, word);
                         ++cellsRedrawn;
                     });
    return 1;
}

void CruzellMaskLayer::DrawBlock(int line, int column, const uint8_t* tile, uint8_t bit)
{
    uint8_t* out = bitmap + line * kMaskWidth + column;
    // Bit 3 of each pixel moved to bit 0, times the bit (at most 8): no byte
    // carries into the next.
    for (int j = 0; j < 8; ++j, out += kMaskWidth)
        StoreRow(out, ((LoadRow(tile + j * 8) >> 3) & kEveryByte) * bit);
}

void CruzellMaskLayer::DrawCell(int cell, uint16_t word)
{
    const int g = cell / kMapColumns;
    const int m = cell % kMapColumns;
    const uint8_t* tile = static_cast<const uint8_t*>(graphics) + PlayfieldTile(word, bankX_, bankY_) * 64;
    const uint8_t bit = static_cast<uint8_t>(1 << ((word >> 14) & 3));
    DrawBlock((129 - m) * 8, 8 * g, tile, bit);
    // Margins: the first two columns again below line 16, the first 16 rows
    // again beyond column 512.
    if (m < 2)
        DrawBlock((1 - m) * 8, 8 * g, tile, bit);
    if (g < 16)
        DrawBlock((129 - m) * 8, 8 * (g + 64), tile, bit);
    if (m < 2 && g < 16)
        DrawBlock((1 - m) * 8, 8 * (g + 64), tile, bit);
}

// ---------------------------------------------------------------- alphanumerics

int CruzellAlphaLayer::Render(int, int)
{
    const RenderTarget& t = ActiveRenderTarget();
    if (!TargetHoldsPicture(t) || graphics == nullptr || source == nullptr || paletteMapper == nullptr)
        return 0;
    paletteMapper->Refresh();
    const uint8_t* map = static_cast<const uint8_t*>(source);
    const uint8_t* characters = static_cast<const uint8_t*>(graphics);
    // The cells go out row of cells by row of cells, in the target's memory
    // order; every cell is written whatever the order.
    const int stride = t.stride;
    uint8_t* const pixels = t.pixels;
    uint64_t bases[8];
    for (int p = 0; p < 8; ++p)
        bases[p] = static_cast<uint8_t>(paletteMapper->ColourBase(p)) * kEveryByte;
    for (int i = 0; i < 64; ++i)
        for (int k = 0; k < 48; ++k)
        {
            const uint16_t word = LoadWordLe(map + 2 * ((63 - i) + 64 * k));
            uint8_t* out = pixels + 8 * i * stride + 8 * k;
            const int character = word & 0x3FF;
            if (character == 0)
            {
                for (int r = 0; r < 8; ++r)
                    StoreRow(out + r * stride, 0);
                continue;
            }
            // A pixel of 0 stays 0, any other is moved to the colour base.
            const uint64_t base = bases[(word >> 13) & 7];
            const uint8_t* src = characters + character * 64;
            for (int r = 0; r < 8; ++r)
            {
                const uint64_t v = LoadRow(src + r * 8);
                StoreRow(out + r * stride, AddBytes(v, base) & NonZeroBytes(v));
            }
        }
    return 1;
}

// ---------------------------------------------------------------- strip cache

CruzellStripCache::~CruzellStripCache() { Release(); }

bool CruzellStripCache::Create()
{
    Release();
    pool_ = new (std::nothrow) uint8_t[kPoolBytes];
    return pool_ != nullptr;
}

void CruzellStripCache::Release()
{
    delete[] pool_;
    pool_ = nullptr;
    used_ = 0;
    for (Strip& s : strips_)
        s = Strip();
}

void CruzellStripCache::Forget()
{
    for (Strip& s : strips_)
        s = Strip();
    used_ = 0;
}

void CruzellStripCache::Assemble(int width, int height, uint8_t* destination, const uint8_t* firstCell)
{
    for (int row = 0; row < height; ++row)
        for (int line = 0; line < 16; ++line)
            for (int column = 0; column < width; ++column)
            {
                std::memcpy(destination, firstCell + (row * width + column) * 256 + line * 16, 16);
                destination += 16;
            }
}

const uint8_t* CruzellStripCache::Lookup(const uint8_t* cells, int tile, int width, int height)
{
    if (pool_ == nullptr || cells == nullptr || tile < 0 || width < 1 || height < 1 || width > 255 || height > 255)
        return nullptr;
    if (tile + width * height >= kCells)
        return nullptr;
    Strip& strip = strips_[tile];
    if (strip.offset >= 0 && strip.width == width && strip.height == height)
        return pool_ + strip.offset;
    if (width == 1 && height == 1)
        return cells + tile * 256;
    const int bytes = width * height * 256;
    if (used_ + bytes > kPoolBytes)
    {
        Forget();
        ++restarts;
    }
    Assemble(width, height, pool_ + used_, cells + tile * 256);
    strip.offset = used_;
    strip.width = static_cast<uint8_t>(width);
    strip.height = static_cast<uint8_t>(height);
    used_ += bytes;
    return pool_ + strip.offset;
}

// ---------------------------------------------------------------- motion objects

namespace
{
inline uint16_t EntryWord(const uint8_t* entry, int n) { return LoadWordLe(entry + 2 * n); }
} // namespace

void CruzellMobLayer::BuildLists()
{
    // Each band covers 128 picture columns from its start; band ends above
    // the picture wrap back below the start.
    static const int kBandStarts[kBands] = {256, 320, 0, 64, 128, 192};
    for (int& n : listCounts)
        n = 0;
    const uint8_t* bands = static_cast<const uint8_t*>(source);
    for (int c = 0; c < kBands; ++c)
    {
        const int start = kBandStarts[c];
        const int end = start + 128 <= kPictureWidth ? start + 128 : start - 256;
        const uint8_t* band = bands + c * kEntries * 8;
        bool visited[kEntries] = {};
        int e = 0;
        int previousX = 0;
        while (!visited[e])
        {
            visited[e] = true;
            const uint8_t* entry = band + e * 8;
            const uint16_t w0 = EntryWord(entry, 0), w1 = EntryWord(entry, 1), w2 = EntryWord(entry, 2),
                           w3 = EntryWord(entry, 3);
            // A chained entry sits 16 pixels on from the entry before it in
            // the walk, whether or not that one showed anything.
            const int x = (w1 & 0x8000) ? previousX + 16 : static_cast<int16_t>(w2) >> 6;
            previousX = x;
            const int tile = ((w0 & 7) << 11) | (w1 & 0x7FF);
            if (tile != 0)
            {
                const int priority = (w3 >> 14) & 3;
                if (listCounts[priority] < kListCapacity)
                    lists[priority][listCounts[priority]++] = {entry, x, ((w0 >> 6) & 0x1FF) ^ 0x1FF, start, end};
            }
            e = (w3 >> 3) & 0xFF;
        }
    }
}

void CruzellMobLayer::Draw(const Record& record, int priority)
{
    static const uint8_t kHiddenBy[4] = {0x0F, 0x0E, 0x0C, 0x08};
    const RenderTarget& t = ActiveRenderTarget();
    const uint16_t w0 = EntryWord(record.entry, 0), w1 = EntryWord(record.entry, 1),
                   w3 = EntryWord(record.entry, 3);
    const int tile = ((w0 & 7) << 11) | (w1 & 0x7FF);
    const int cells = ((w1 >> 11) & 7) + 1;
    const bool flip = (w1 & 0x4000) != 0;
    const int base = paletteMapper->ColourBase((w3 >> 12) & 3);

    // Along X (up the picture) the strip is 16 pixels; along Y (across it)
    // 16 per cell. Clip both to the picture and the band.
    int along = 16, offset = 0, across = 16 * cells;
    const int end16 = (record.x + 16) & 0x3FF;
    if (end16 > 512)
    {
        along = 528 - end16;
        if (flip)
            offset = end16 - 512;
    }
    int d = record.x & 0x3FF;
    if (d >= 512)
    {
        along -= 1024 - d;
        if (!flip)
            offset = 1024 - d;
        d = 0;
    }
    const int yEnd = (record.y + 1) & 0x1FF;
    if (yEnd > record.bandEnd)
        across -= yEnd - record.bandEnd;
    int top = (record.y + 1 - 16 * cells) & 0x1FF;
    if (top >= kPictureWidth)
    {
        across -= 512 - top;
        offset += 16 * (512 - top);
        top = 0;
    }
    if (top < record.bandStart)
    {
        across -= record.bandStart - top;
        offset += 16 * (record.bandStart - top);
        top = record.bandStart;
    }
    if (across > kPictureWidth - top)
        across = kPictureWidth - top;
    if (along > 512 - d)
        along = 512 - d;
    if (along < 1 || across < 1)
        return;
    const uint8_t* strip = strips.Lookup(static_cast<const uint8_t*>(graphics), tile, 1, cells);
    if (strip == nullptr)
        return;

    const uint8_t* maskBits = mask != nullptr ? mask->bitmap : nullptr;
    const uint8_t hiddenBy = kHiddenBy[priority];
    const int maskLine = CruzellMaskLayer::kMaskHeight - 1 - ((scrollX_ + d) & 0x3FF);
    const int maskColumn = (scrollY_ + top) & 0x1FF;
    uint8_t* firstLine = t.pixels + (511 - d) * t.stride;
    for (int r = 0; r < across; ++r)
    {
        const uint8_t* row = strip + offset + 16 * r;
        uint8_t* out = firstLine + top + r;
        for (int k = 0; k < along; ++k, out -= t.stride)
        {
            const uint8_t v = flip ? row[along - 1 - k] : row[k];
            if (v == 0)
                continue;
            if (maskBits != nullptr &&
                (maskBits[(maskLine - k) * CruzellMaskLayer::kMaskWidth + maskColumn + r] & hiddenBy))
                continue;
            *out = static_cast<uint8_t>(base + v);
        }
    }
}

int CruzellMobLayer::Render(int scrollX, int scrollY)
{
    const RenderTarget& t = ActiveRenderTarget();
    if (!TargetHoldsPicture(t) || graphics == nullptr || source == nullptr || paletteMapper == nullptr)
        return 0;
    scrollX_ = scrollX & 0x3FF;
    scrollY_ = scrollY & 0x1FF;
    paletteMapper->Refresh();
    BuildLists();
    for (int line = 0; line < kPictureHeight; ++line)
        std::memset(t.pixels + line * t.stride, 0, kPictureWidth);
    for (int priority = 0; priority < 4; ++priority)
        for (int i = 0; i < listCounts[priority]; ++i)
            Draw(lists[priority][i], priority);
    return 1;
}
} // namespace cruzell
