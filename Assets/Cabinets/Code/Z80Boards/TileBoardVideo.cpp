/*
 * Decodes tile, sprite and character images into caches of one byte per pixel and composes them
 * into a square frame of palette indices. Initialize allocates the buffers, the loaders fill the
 * caches, and each Render lays the background down first and the sprites over it. The base class
 * repaints only background cells that changed or were under a sprite, whereas RoadvaneVideo keeps
 * the whole scrolling plane as a bitmap and copies a window out of it. Its character layer and the
 * final rotation are separate steps that work on the finished frame.
 */
#include "Assets/Cabinets/Code/Z80Boards/TileBoardVideo.h"

#include <cstring>
#include <new>

namespace
{
// Returns null instead of throwing, so callers can allocate several buffers and test them
// together.
uint8_t* AllocateZeroed(size_t size)
{
    uint8_t* p = new (std::nothrow) uint8_t[size];
    if (p != nullptr)
        std::memset(p, 0, size);
    return p;
}

// Takes the pointer by reference and nulls it, so a second release does nothing and the null tests
// elsewhere recognise a disposed board.
void Release(uint8_t*& p)
{
    delete[] p;
    p = nullptr;
}

// Pixel p (0-3, leftmost first) of a byte holding four 2-bit pixels in the
// bit pairs (7,6), (5,4), (3,2), (1,0): the first bit of the pair is worth 2.
inline int PairBits(uint8_t byte, int p)
{
    // Byte 0xB4 is 10 11 01 00 in binary and gives 2, 3, 1, 0 for p = 0 to 3.
    return (byte >> (6 - 2 * p)) & 3;
}
}

// The cache sizes come from the tile dimensions and capacities, which a derived class must have
// set by now. After a failure the buffers that were obtained stay until Dispose.
int TileBoardVideo::Initialize(int tileXor_)
{
    Dispose();
    tileXor = tileXor_;
    // Every cache slot counts as present at first; a slot not yet loaded is zeroed and draws as
    // colour 0 of its bank.
    tileCount = tileCapacity;
    spriteCount = spriteCapacity;
    tileCache = AllocateZeroed(static_cast<size_t>(tileCapacity) * tileWidth * tileHeight);
    spriteCache = AllocateZeroed(static_cast<size_t>(spriteCapacity) * spriteWidth * spriteHeight);
    frame = AllocateZeroed(kFrameBytes);
    priorityMask = AllocateZeroed(kFrameBytes);
    InvalidateBackground();
    if (tileCache == nullptr || spriteCache == nullptr || frame == nullptr || priorityMask == nullptr)
        return 0;
    std::memset(palette, 0, sizeof palette);
    return 1;
}

// Makes the next DrawBackground repaint every cell. This relies on kNotShown lying outside the
// 14-bit tile codes. The sprite marks can be dropped because a full repaint covers those cells
// too.
void TileBoardVideo::InvalidateBackground()
{
    for (int32_t& code : shownCodes)
        code = kNotShown;
    std::memset(spriteCovered, 0, sizeof spriteCovered);
    // No real tile count is negative, so the count comparison in DrawBackground also fails once.
    shownTileCount = -1;
}

void TileBoardVideo::Dispose()
{
    Release(tileCache);
    Release(spriteCache);
    Release(frame);
    Release(priorityMask);
    InvalidateBackground();
}

// Each 8 x 8 tile takes 16 bytes from the first half of the image for the low two colour bits and
// 16 from the second half for the high two. Each pixel is stored as a 2 x 2 block.
void TileBoardVideo::DecodeTiles(const uint8_t* data, int length)
{
    // Unchanged tile codes may stand for different pixels after a load, so what the frame shows
    // can no longer be trusted.
    InvalidateBackground();
    if (data == nullptr || tileCache == nullptr || length < 32)
    {
        // With no tiles at all, DrawTile fills each cell with the first colour of its bank. Null
        // data with a longer length keeps the old count.
        if (length < 32)
            tileCount = 0;
        return;
    }
    // 0x8000 bytes give 1024 tiles, exactly the range of the 10-bit number in a tile code.
    int count = length / 32;
    if (count > tileCapacity)
        count = tileCapacity;
    tileCount = count;
    const uint8_t* low = data;
    // Taken from the full length, not from the capped count, because the second plane starts at
    // the middle of the image.
    const uint8_t* high = data + length / 2;
    for (int n = 0; n < count; ++n)
    {
        uint8_t* tile = TilePixels(n);
        for (int row = 0; row < 8; ++row)
            for (int half = 0; half < 2; ++half)
            {
                const uint8_t lo = low[n * 16 + row * 2 + half];
                const uint8_t hi = high[n * 16 + row * 2 + half];
                for (int p = 0; p < 4; ++p)
                {
                    // A high pair of 2 and a low pair of 1 give colour 2 x 4 + 1 = 9.
                    const uint8_t colour = static_cast<uint8_t>((PairBits(hi, p) << 2) | PairBits(lo, p));
                    const int column = half * 4 + p;
                    uint8_t* out = tile + (row * 2) * tileWidth + column * 2;
                    out[0] = out[1] = out[tileWidth] = out[tileWidth + 1] = colour;
                }
            }
    }
}

// The checks come before DecodeTiles, which invalidates the background even when it then decodes
// nothing. A rejected image thus leaves the picture alone.
int TileBoardVideo::LoadTiles(const uint8_t* data, int length, int expected)
{
    if (data == nullptr || length != expected || tileCache == nullptr)
        return 0;
    DecodeTiles(data, expected);
    return 1;
}

int TileBoardVideo::LoadSprites(const uint8_t* data, int length, int expected)
{
    if (data == nullptr || length != expected || spriteCache == nullptr)
        return 0;
    DecodeSprites(data, expected);
    return 1;
}

// A 32 x 32 sprite takes 512 bytes, 128 from each quarter of the image, with two pixels a byte.
// The background needs no invalidation, since sprites are drawn anew on every render.
void TileBoardVideo::DecodeSprites(const uint8_t* data, int length)
{
    if (data == nullptr || spriteCache == nullptr || length < 0)
        return;
    int count = length / 512;
    if (count > spriteCapacity)
        count = spriteCapacity;
    spriteCount = count;
    const int quarter = length / 4;
    for (int s = 0; s < count; ++s)
    {
        uint8_t* sprite = SpritePixels(s);
        for (int r = 0; r < 32; ++r)
            for (int k = 0; k < 16; ++k)
            {
                // Neighbouring pixel pairs come from successive quarters. For sprite 1, row 2, k =
                // 6 the byte is 128 + 8 + 1 = 137 of quarter 2, and it holds pixels 12 and 13.
                const uint8_t b = data[(k % 4) * quarter + s * 128 + r * 4 + k / 4];
                sprite[r * spriteWidth + 2 * k] = b >> 4;
                sprite[r * spriteWidth + 2 * k + 1] = b & 15;
            }
    }
}

// An index outside 0-63 reads as black.
void TileBoardVideo::GetPaletteEntry(int index, uint8_t* red, uint8_t* green, uint8_t* blue) const
{
    const bool inside = index >= 0 && index < 64;
    *red = inside ? palette[index][0] : 0;
    *green = inside ? palette[index][1] : 0;
    *blue = inside ? palette[index][2] : 0;
}

// The frame holds indices and not colours, so a palette change needs no repainting.
void TileBoardVideo::SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue)
{
    if (index < 0 || index >= 64)
        return;
    palette[index][0] = red;
    palette[index][1] = green;
    palette[index][2] = blue;
}

void TileBoardVideo::Render(const uint8_t* tileMap, const uint8_t* spriteList)
{
    if (frame == nullptr || priorityMask == nullptr)
        return;
    // Last render's sprite claims must go, or they would block this render's sprites. RotateFrame
    // may also have left a copy of the picture here.
    std::memset(priorityMask, 0, kFrameBytes);
    // Must precede the sprites: it repairs the cells they covered last time, and they then draw
    // over it and mark new cells.
    DrawBackground(tileMap);
    DrawSprites(spriteList);
}

void TileBoardVideo::DrawBackground(const uint8_t* tileMap)
{
    if (frame == nullptr || tileMap == nullptr)
        return;
    // A changed tile count can turn a blank cell into a drawn one, or the reverse, without any
    // tile code changing.
    if (shownTileCount != tileCount)
    {
        InvalidateBackground();
        shownTileCount = tileCount;
    }
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column)
        {
            const int cell = row * 32 + column;
            // Bits 14 and 15 draw nothing.
            const int32_t code = ((tileMap[2 * cell] | (tileMap[2 * cell + 1] << 8)) ^ tileXor) & 0x3FFF;
            // Skipped only while the frame still holds this very tile; a sprite drawn over it
            // breaks that even when the code is the same.
            if (code == shownCodes[cell] && spriteCovered[cell] == 0)
                continue;
            DrawTile(code, frame + row * kFrameSize * tileHeight + column * tileWidth);
            shownCodes[cell] = code;
            spriteCovered[cell] = 0;
        }
}

// Flags every cell the sprite's 32 x 32 box touches, transparent pixels included, so that the next
// DrawBackground restores them. Rows stop at the bottom edge, while columns wrap as the sprite's
// pixels do.
void TileBoardVideo::MarkSpriteCells(int top, int left)
{
    // A cell is tileWidth x tileHeight frame pixels; a sprite spans at most
    // three of them each way.
    const int firstRow = top / tileHeight;
    const int lastRow = (top + 31) / tileHeight;
    for (int row = firstRow; row <= lastRow && row < 32; ++row)
        for (int k = 0; k < 32 + tileWidth; k += tileWidth)
        {
            // The last step samples the sprite's final column instead of one past it. With
            // 16-pixel cells and left = 10, the samples 10, 26 and 41 mark columns 0, 1 and 2.
            const int x = k < 32 ? left + k : left + 31;
            const int column = (x & (kFrameSize - 1)) / tileWidth;
            if (column < 32)
                spriteCovered[row * 32 + column] = 1;
        }
}

// Code bits 0-9 are the tile number, bit 10 mirrors horizontally, bit 11 vertically, and bits
// 12-13 choose one of four 16-colour banks.
void TileBoardVideo::DrawTile(int code, uint8_t* destination)
{
    const int number = code & 0x3FF;
    const uint8_t bank = static_cast<uint8_t>(((code >> 12) & 3) * 16);
    const int fx = (code & 0x400) ? tileWidth - 1 : 0;
    const int fy = (code & 0x800) ? tileHeight - 1 : 0;
    if (number >= tileCount || tileCache == nullptr)
    {
        // Not decoded: an all-zero tile in the colour bank.
        for (int i = 0; i < tileHeight; ++i)
            std::memset(destination + i * kFrameSize, bank, static_cast<size_t>(tileWidth));
        return;
    }
    const uint8_t* tile = TilePixels(number);
    // The flips mirror by exclusive-or, which the word path matches only for
    // a power-of-two width of at least 8.
    if (tileWidth < 8 || (tileWidth & (tileWidth - 1)) != 0)
    {
        for (int i = 0; i < tileHeight; ++i)
        {
            const uint8_t* src = tile + (i ^ fy) * tileWidth;
            uint8_t* dst = destination + i * kFrameSize;
            for (int j = 0; j < tileWidth; ++j)
                dst[j] = static_cast<uint8_t>(src[j ^ fx] + bank);
        }
        return;
    }
    // Eight pixels at a time: each byte plus the bank modulo 256, with the
    // bytes reversed for a horizontal flip.
    constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
    const uint64_t banks = bank * 0x0101010101010101ull;
    for (int i = 0; i < tileHeight; ++i)
    {
        const uint8_t* src = tile + (i ^ fy) * tileWidth;
        uint8_t* dst = destination + i * kFrameSize;
        for (int j = 0; j < tileWidth; j += 8)
        {
            uint64_t w;
            if (fx == 0)
                std::memcpy(&w, src + j, sizeof w);
            else
            {
                // Flipped, the words are taken from the right end. At width 16, j = 0 loads pixels
                // 8-15, and the byte swap puts pixel 15 first.
                std::memcpy(&w, src + tileWidth - 8 - j, sizeof w);
                w = __builtin_bswap64(w);
            }
            // The low seven bits are added on their own so that no carry crosses into the next
            // byte; the exclusive-or then supplies each byte's top bit.
            w = ((w & kLow) + (banks & kLow)) ^ ((w ^ banks) & kHigh);
            std::memcpy(dst + j, &w, sizeof w);
        }
    }
}

void TileBoardVideo::DrawSprites(const uint8_t* spriteList)
{
    // Positions wrap at the frame width, so 506 acts as a shift of -6: x = 3 lands on column 0.
    DrawSpriteList(spriteList, 506, true, false);
}

// Entries are four bytes: y, attributes, low eight bits of the number, and x. The list is walked
// from entry 127 down and the first sprite to claim a pixel keeps it, so higher entries lie in
// front.
void TileBoardVideo::DrawSpriteList(const uint8_t* spriteList, int leftOffset, bool useBank, bool skipZeroY)
{
    if (frame == nullptr || priorityMask == nullptr || spriteCache == nullptr || spriteList == nullptr ||
        spriteCount < 1)
        return;
    for (int entry = 127; entry >= 0; --entry)
    {
        const uint8_t* e = spriteList + entry * 4;
        const int y = e[0], attr = e[1], x = e[3];
        if (skipZeroY && y == 0)
            continue;
        // Attribute bit 3 adds 256 to the number. The remainder keeps it among the decoded
        // sprites, which is why a count below 1 is turned away above: with 256 sprites, number 261
        // draws sprite 5.
        const int number = (((attr & 8) << 5) | e[2]) % spriteCount;
        // y = 241 is the top row and y = 1 gives 480, the lowest position whose 32 rows still fit.
        // The cut-off at 480 is what keeps the row offsets inside the frame.
        const int top = ((241 - y) * 2) & 0x1FE;
        if (top > 480)
            continue;
        // Can exceed the frame width, up to 255 x 2 + 506 = 1016, so both the test below and the
        // pixel position mask it.
        const int left = x * 2 + leftOffset;
        if ((left & 0x1FE) > 480)
            continue;
        // The two bank bits are inverted: attribute 0 selects colours 48-63 and attribute 3
        // selects 0-15.
        const uint8_t colour = useBank ? static_cast<uint8_t>(((attr & 3) << 4) ^ 0x30) : 0;
        const int fy = (attr & 0x20) ? 31 : 0;
        const int fx = (attr & 0x10) ? 31 : 0;
        const uint8_t* sprite = SpritePixels(number);
        MarkSpriteCells(top, left);
        for (int j = 0; j < 32; ++j)
        {
            const int rowOffset = (top + j) * kFrameSize;
            const uint8_t* src = sprite + (j ^ fy) * spriteWidth;
            for (int k = 0; k < 32; ++k)
            {
                const int position = rowOffset + ((left + k) & (kFrameSize - 1));
                if (priorityMask[position] == 0xFF)
                    continue;
                const uint8_t g = src[k ^ fx];
                // Colour 0 is transparent and claims nothing, so a sprite further back can still
                // fill the pixel.
                if ((g & 15) == 0)
                    continue;
                // Claimed even when colour 8 draws nothing: it hides the
                // sprites behind and lets the background show through.
                priorityMask[position] = 0xFF;
                if ((g & 7) != 0)
                    frame[position] = static_cast<uint8_t>(g | colour);
            }
        }
    }
}

// ---------------------------------------------------------------------------

RoadvaneVideo::RoadvaneVideo()
{
    tileCount = 128;
    tileWidth = 64;
    tileHeight = 32;
    tileCapacity = 128;
}

int RoadvaneVideo::Initialize(int tileXor_)
{
    if (TileBoardVideo::Initialize(tileXor_) == 0)
        return 0;
    alphaCache = AllocateZeroed(static_cast<size_t>(alphaCount) * alphaWidth * alphaHeight);
    backgroundBitmap = new (std::nothrow) uint8_t[static_cast<size_t>(kBitmapWidth) * kBitmapHeight];
    if (alphaCache == nullptr || backgroundBitmap == nullptr)
    {
        Dispose();
        return 0;
    }
    // The bitmap is allocated without clearing, so every cell starts dirty and the first rebuild
    // paints all of it.
    std::memset(dirty, 1, sizeof dirty);
    // Black, green, blue and white become indices 64-67. The character layer draws pixel values
    // 1-3 as 65-67.
    const uint8_t fixed[4][3] = {{0, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::memcpy(extraPalette, fixed, sizeof extraPalette);
    return 1;
}

void RoadvaneVideo::Dispose()
{
    TileBoardVideo::Dispose();
    Release(alphaCache);
    Release(backgroundBitmap);
}

void RoadvaneVideo::DecodeTiles(const uint8_t* data, int length)
{
    if (data == nullptr || tileCache == nullptr || length < 0)
        return;
    // 32 x 16 tiles, 128 bytes of each plane a tile; tiles the image does not
    // reach stay blank.
    const int half = length / 2;
    // An image of 0x8000 bytes has planes of 0x4000, which is 128 tiles.
    int count = half / 128;
    if (count > 128)
        count = 128;
    const uint8_t* low = data;
    const uint8_t* high = data + half;
    for (int n = 0; n < count; ++n)
    {
        uint8_t* tile = TilePixels(n);
        for (int row = 0; row < 16; ++row)
            for (int b = 0; b < 8; ++b)
            {
                const uint8_t lo = low[n * 128 + row * 8 + b];
                const uint8_t hi = high[n * 128 + row * 8 + b];
                for (int p = 0; p < 4; ++p)
                {
                    const uint8_t colour = static_cast<uint8_t>((PairBits(hi, p) << 2) | PairBits(lo, p));
                    uint8_t* out = tile + (row * 2) * tileWidth + (b * 4 + p) * 2;
                    out[0] = out[1] = out[tileWidth] = out[tileWidth + 1] = colour;
                }
            }
    }
    tileCount = 128;
}

// Characters are 8 x 8 with a single plane, so pixels are 0-3, and they are cached at 16 x 16. An
// image of 4096 bytes holds 256, one for each value of a character RAM byte.
void RoadvaneVideo::DecodeAlpha(const uint8_t* data, int length)
{
    // 16 bytes a character; only the characters the image holds are decoded,
    // the others stay blank.
    if (data == nullptr || alphaCache == nullptr || length < 0)
        return;
    const int count = length / 16 < alphaCount ? length / 16 : alphaCount;
    for (int n = 0; n < count; ++n)
    {
        uint8_t* ch = AlphaPixels(n);
        for (int row = 0; row < 8; ++row)
            for (int half = 0; half < 2; ++half)
            {
                const uint8_t b = data[n * 16 + row * 2 + half];
                for (int p = 0; p < 4; ++p)
                {
                    uint8_t* out = ch + (row * 2) * alphaWidth + (half * 4 + p) * 2;
                    out[0] = out[1] = out[alphaWidth] = out[alphaWidth + 1] = static_cast<uint8_t>(PairBits(b, p));
                }
            }
    }
}

void RoadvaneVideo::GetPaletteEntry(int index, uint8_t* red, uint8_t* green, uint8_t* blue) const
{
    if (index >= 64 && index < 68)
    {
        *red = extraPalette[index - 64][0];
        *green = extraPalette[index - 64][1];
        *blue = extraPalette[index - 64][2];
        return;
    }
    TileBoardVideo::GetPaletteEntry(index, red, green, blue);
}

void RoadvaneVideo::SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue)
{
    if (index >= 64 && index < 68)
    {
        extraPalette[index - 64][0] = red;
        extraPalette[index - 64][1] = green;
        extraPalette[index - 64][2] = blue;
        return;
    }
    TileBoardVideo::SetPaletteEntry(index, red, green, blue);
}

// Register 1 is shared: bits 0-2 are horizontal bits 8-10 and bit 7 is vertical bit 8. Each write
// keeps the bits it does not own. Writing 0x34, 0x85 and 0x10 to registers 0, 1 and 2 gives
// horizontal 0x534 and vertical 0x110.
void RoadvaneVideo::WriteScroll(int reg, int value)
{
    switch (reg)
    {
    case 0:
        horizontalScroll = (horizontalScroll & ~0xFF) | (value & 0xFF);
        break;
    case 1:
        horizontalScroll = (horizontalScroll & 0xFF) | ((value & 7) << 8);
        verticalScroll = (verticalScroll & 0xFF) | ((value & 0x80) << 1);
        break;
    case 2:
        verticalScroll = (verticalScroll & 0x100) | (value & 0xFF);
        break;
    default:
        break;
    }
}

void RoadvaneVideo::MarkDirty(int cell)
{
    if (cell >= 0 && cell < kCells)
        dirty[cell] = 1;
}

void RoadvaneVideo::RebuildDirtyTiles(const uint8_t* tileRam)
{
    if (tileRam == nullptr || backgroundBitmap == nullptr || tileCache == nullptr)
        return;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 64; ++c)
        {
            // Tile RAM runs down 16-row columns, with the lower 16 rows in the second 1024 bytes:
            // row 17, column 2 is cell 1024 + 32 + 1 = 1057.
            const int cell = ((r & 16) << 6) | (c << 4) | (r & 15);
            if (!dirty[cell])
                continue;
            dirty[cell] = 0;
            const uint8_t b = tileRam[cell];
            // Bit 7 serves as tile bit 6, because bit 6 itself is the vertical flip: 0xC5 is tile
            // 69, flipped.
            const int tile = (b & 0x3F) | ((b >> 1) & 0x40);
            const bool flipY = (b & 0x40) != 0;
            const uint8_t* src = tile < tileCount ? TilePixels(tile) : nullptr;
            for (int i = 0; i < tileHeight; ++i)
            {
                uint8_t* dst = backgroundBitmap + static_cast<size_t>(r * tileHeight + i) * kBitmapWidth + c * tileWidth;
                if (src == nullptr)
                {
                    std::memset(dst, 0x10, static_cast<size_t>(tileWidth));
                    continue;
                }
                const uint8_t* line = src + (flipY ? tileHeight - 1 - i : i) * tileWidth;
                int j = 0;
                for (; j + 8 <= tileWidth; j += 8)
                {
                    uint64_t eight;
                    std::memcpy(&eight, line + j, 8);
                    // Tile pixels are 0-15, so setting bit 4 moves them to colours 16-31, clear of
                    // the sprites' 0-15.
                    eight |= 0x1010101010101010ull;
                    std::memcpy(dst + j, &eight, 8);
                }
                for (; j < tileWidth; ++j)
                    dst[j] = static_cast<uint8_t>(line[j] | 0x10);
            }
        }
}

// Copies the full window on each call, so sprite pixels from the last render vanish without any
// use of the covered-cell marks.
void RoadvaneVideo::DrawBackground(const uint8_t* tileRam)
{
    if (frame == nullptr || backgroundBitmap == nullptr)
        return;
    RebuildDirtyTiles(tileRam);
    for (int i = 0; i < kFrameSize; ++i)
    {
        const uint8_t* line = backgroundBitmap + static_cast<size_t>((i + 2 * verticalScroll) % kBitmapHeight) * kBitmapWidth;
        uint8_t* dst = frame + i * kFrameSize;
        // Scroll counts source pixels and the bitmap is at double size, hence the factor 2.
        const int start = (2 * horizontalScroll) % kBitmapWidth;
        // The part up to the bitmap's right edge; the rest wraps to its left edge. A scroll of
        // 1920 starts at 3840, so 256 pixels come from there and 256 from column 0.
        const int first = kBitmapWidth - start < kFrameSize ? kBitmapWidth - start : kFrameSize;
        std::memcpy(dst, line + start, static_cast<size_t>(first));
        std::memcpy(dst + first, line, static_cast<size_t>(kFrameSize - first));
    }
}

void RoadvaneVideo::DrawSprites(const uint8_t* spriteList)
{
    // Without banks the sprites use colours 0-15, and entries with y = 0 are skipped.
    DrawSpriteList(spriteList, 2, false, true);
}

// Draws over whatever the frame holds and ignores the priority mask, so it belongs after Render.
// Character RAM is stored column by column, 32 rows each.
void RoadvaneVideo::DrawAlphaLayerDirect(const uint8_t* alphaRam)
{
    if (alphaRam == nullptr || alphaCache == nullptr || frame == nullptr)
        return;
    // The word steps need a width divisible by 8, and the line mask has one bit for each of at
    // most 32 lines.
    if (alphaWidth % 8 == 0 && alphaHeight <= 32)
    {
        // Cell by cell (the cells do not overlap), eight pixels a step: the
        // character's non-zero pixels go in with bit 6 set, the others leave
        // the frame's byte as it is. Each character in use gets a mask of its
        // lines that hold a pixel, found once a call, so blank cells and
        // blank lines cost no pixel reads.
        constexpr uint64_t kEveryByte = 0x0101010101010101ull;
        constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Full;
        constexpr uint64_t kHighBits = 0x8080808080808080ull;
        // Left unset on purpose: an entry is valid only once masked[code] is true.
        uint32_t lineMasks[256];
        bool masked[256] = {};
        for (int c = 0; c < 32; ++c)
            for (int r = 0; r < 32; ++r)
            {
                const uint8_t code = alphaRam[c * 32 + r];
                const uint8_t* ch = AlphaPixels(code);
                if (!masked[code])
                {
                    uint32_t mask = 0;
                    for (int i = 0; i < alphaHeight; ++i)
                    {
                        uint64_t any = 0;
                        for (int j = 0; j < alphaWidth; j += 8)
                        {
                            uint64_t eight;
                            std::memcpy(&eight, ch + i * alphaWidth + j, 8);
                            any |= eight;
                        }
                        if (any != 0)
                            mask |= 1u << i;
                    }
                    lineMasks[code] = mask;
                    masked[code] = true;
                }
                // Clearing the lowest set bit moves to the next line with pixels, and the loop
                // ends before __builtin_ctz could see 0, for which it is undefined.
                for (uint32_t mask = lineMasks[code]; mask != 0; mask &= mask - 1)
                {
                    const int i = __builtin_ctz(mask);
                    const uint8_t* line = ch + i * alphaWidth;
                    uint8_t* dst = frame + (r * alphaHeight + i) * kFrameSize + c * alphaWidth;
                    for (int j = 0; j < alphaWidth; j += 8)
                    {
                        uint64_t eight;
                        std::memcpy(&eight, line + j, 8);
                        if (eight == 0)
                            continue;
                        // 0xFF in every byte whose pixel is not 0.
                        const uint64_t low = (eight & kLowSevenBits) + kLowSevenBits;
                        // Pixel 2 gives 0x02 + 0x7F = 0x81, whose top bit becomes 1 and then 0xFF.
                        // Pixel 0 stays at 0x7F and gives 0.
                        const uint64_t shown = (((low | eight) & kHighBits) >> 7) * 0xFF;
                        uint64_t out;
                        std::memcpy(&out, dst + j, 8);
                        out = (out & ~shown) | ((eight | 0x40 * kEveryByte) & shown);
                        std::memcpy(dst + j, &out, 8);
                    }
                }
            }
        return;
    }
    // The same result a pixel at a time, for cell sizes the word path cannot take.
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 32; ++r)
        {
            const uint8_t* ch = AlphaPixels(alphaRam[c * 32 + r]);
            for (int i = 0; i < alphaHeight; ++i)
            {
                const uint8_t* line = ch + i * alphaWidth;
                uint8_t* dst = frame + (r * alphaHeight + i) * kFrameSize + c * alphaWidth;
                for (int q = 0; q < alphaWidth; ++q)
                    if (line[q] != 0)
                        dst[q] = static_cast<uint8_t>(line[q] | 0x40);
            }
        }
}

// Turns the frame a quarter clockwise: the top-left pixel goes to the top right. It must be the
// last drawing step, and it suits this class because the next DrawBackground rewrites every pixel.
void RoadvaneVideo::RotateFrame()
{
    if (frame == nullptr)
        return;
    // The priority mask is free between renders and serves as the scratch copy.
    uint8_t* old = priorityMask;
    std::memcpy(old, frame, kFrameBytes);
    for (int r = 0; r < kFrameSize; ++r)
        for (int c = 0; c < kFrameSize; ++c)
            frame[c * kFrameSize + (kFrameSize - 1 - r)] = old[r * kFrameSize + c];
}
