// TileBoardVideo: the video of the Z80 tile boards.
//
// The title's tile and sprite ROM images are decoded once into byte-per-pixel
// caches; each render draws the background tile map and the sprite list from
// the emulated video RAM into a 512 x 512 palette frame (one byte a pixel, a
// palette index 0-63). The board's 256 x 256 picture is drawn at twice its
// resolution: every tile pixel becomes a 2 x 2 block.
//
// Formats read from board memory:
//   tile map     32 x 32 little-endian words, row-major: bits 0-9 tile, 10
//                horizontal flip, 11 vertical flip, 12-13 colour bank; the word
//                is exclusive-ORed with tileXor first
//   sprite list  128 entries of 4 bytes: y, attributes, number bits 0-7, x;
//                attributes bits 0-1 colour bank, 3 number bit 8, 4 horizontal
//                flip, 5 vertical flip
//
// The caches have a fixed capacity set at Initialize; the decoders never count
// more tiles or sprites than fit, and a tile number at or above the decoded
// count draws as an all-zero tile.
//
// The background is redrawn only where it can differ from what the frame
// shows: a cell whose map word (after tileXor) changed, a cell a sprite was
// drawn over since, and every cell after Initialize, DecodeTiles or a change
// of the decoded tile count. Anything else that writes the frame or the tile
// cache calls InvalidateBackground.
#pragma once

#include <cstdint>

class TileBoardVideo
{
public:
    static constexpr int kFrameSize = 512;
    static constexpr int kFrameBytes = kFrameSize * kFrameSize;

    TileBoardVideo() = default;
    TileBoardVideo(const TileBoardVideo&) = delete;
    TileBoardVideo& operator=(const TileBoardVideo&) = delete;
    // Buffers are released by Dispose, not here.
    virtual ~TileBoardVideo() = default;

    // Allocates and zeroes the caches, the frame and the priority mask, and
    // clears the palette; 0 when an allocation fails (what was allocated stays
    // until Dispose), else 1. A repeated Initialize releases the earlier
    // buffers first.
    virtual int Initialize(int tileXor_);
    // Releases the buffers; safe to call twice.
    virtual void Dispose();
    virtual void DecodeTiles(const uint8_t* data, int length);
    virtual void DecodeSprites(const uint8_t* data, int length);
    // A loader's checks, then the decoder: 0, decoding nothing, for null
    // data, a length other than `expected` or a cache not allocated; else 1.
    int LoadTiles(const uint8_t* data, int length, int expected);
    int LoadSprites(const uint8_t* data, int length, int expected);
    virtual int TileCount() const { return tileCount; }
    virtual int TileWidth() const { return tileWidth; }
    virtual int TileHeight() const { return tileHeight; }
    virtual uint8_t* TilePixels(int index) { return tileCache + index * tileWidth * tileHeight; }
    virtual int SpriteCount() const { return spriteCount; }
    virtual int SpriteWidth() const { return spriteWidth; }
    virtual int SpriteHeight() const { return spriteHeight; }
    virtual uint8_t* SpritePixels(int index) { return spriteCache + index * spriteWidth * spriteHeight; }
    // Black for an index outside the palette.
    virtual void GetPaletteEntry(int index, uint8_t* red, uint8_t* green, uint8_t* blue) const;
    // Ignored for an index outside the palette.
    virtual void SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
    virtual int PaletteSize() const { return 64; }
    // Clears the priority mask, draws the background, then the sprites.
    virtual void Render(const uint8_t* tileMap, const uint8_t* spriteList);
    virtual uint8_t* Frame() { return frame; }
    virtual void DrawBackground(const uint8_t* tileMap);
    // Entry 127 is in front, entry 0 behind.
    virtual void DrawSprites(const uint8_t* spriteList);
    // Copies one tile opaquely at `destination` (rows 512 bytes apart).
    virtual void DrawTile(int code, uint8_t* destination);
    // The next DrawBackground redraws every cell.
    void InvalidateBackground();

    uint8_t* tileCache = nullptr;
    uint8_t* spriteCache = nullptr;
    uint8_t* frame = nullptr;
    uint8_t* priorityMask = nullptr;
    int tileCount = 1024;
    int tileWidth = 16;
    int tileHeight = 16;
    int spriteCount = 512;
    int spriteWidth = 32;
    int spriteHeight = 32;
    uint8_t palette[64][3] = {};
    int tileXor = 0;

protected:
    static constexpr int kMapCells = 32 * 32;
    static constexpr int32_t kNotShown = -1;

    // Tiles and sprites the caches are allocated for.
    int tileCapacity = 1024;
    int spriteCapacity = 512;
    // Per map cell of the frame: the tile word (bits 0-13) its background
    // shows, or kNotShown; and whether a sprite was drawn over it since.
    int32_t shownCodes[kMapCells] = {};
    uint8_t spriteCovered[kMapCells] = {};
    // The decoded tile count the shown cells were drawn with.
    int shownTileCount = -1;

    // Marks the map cells a 32 x 32 sprite at (top, left) covers; the columns
    // wrap at the frame's width.
    void MarkSpriteCells(int top, int left);

    // Draws one sprite entry with the given left-column offset, colour bank
    // use and skip rule shared by both boards.
    void DrawSpriteList(const uint8_t* spriteList, int leftOffset, bool useBank, bool skipZeroY);
};

// RoadvaneVideo: the Roadvane board's video: 64 x 32 tiles painted into a
// 4096 x 1024 scrolling background bitmap where video RAM changed, a text
// overlay of 16 x 16 characters, four extra fixed colours (64-67) and sprites
// without colour banks.
//
//   tile RAM   2,048 bytes, the cell of row r, column c at
//              ((r & 16) << 6) | (c << 4) | (r & 15): bits 0-5 tile bits 0-5,
//              6 vertical flip, 7 tile bit 6
//   alpha RAM  1,024 bytes, column-major (column x 32 + row), one character
//              code a cell
class RoadvaneVideo : public TileBoardVideo
{
public:
    static constexpr int kBitmapWidth = 4096;
    static constexpr int kBitmapHeight = 1024;
    static constexpr int kCells = 2048;

    RoadvaneVideo();
    ~RoadvaneVideo() override = default;

    int Initialize(int tileXor_) override;
    void Dispose() override;
    void DecodeTiles(const uint8_t* data, int length) override;
    void GetPaletteEntry(int index, uint8_t* red, uint8_t* green, uint8_t* blue) const override;
    void SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue) override;
    int PaletteSize() const override { return 68; }
    // Repaints the dirty cells, then copies the scrolled 512 x 512 window.
    void DrawBackground(const uint8_t* tileRam) override;
    void DrawSprites(const uint8_t* spriteList) override;

    // Up to 256 characters of 8 x 8 pixels, 2 bits a pixel, 16 bytes each,
    // stored doubled; characters beyond the image stay blank.
    virtual void DecodeAlpha(const uint8_t* data, int length);
    virtual int AlphaCount() const { return alphaCount; }
    virtual int AlphaWidth() const { return alphaWidth; }
    virtual int AlphaHeight() const { return alphaHeight; }
    virtual uint8_t* AlphaPixels(int index) { return alphaCache + index * alphaWidth * alphaHeight; }
    // Register 0: horizontal bits 0-7; 1: horizontal bits 8-10 from value bits
    // 0-2 and vertical bit 8 from value bit 7; 2: vertical bits 0-7.
    virtual void WriteScroll(int reg, int value);
    virtual void MarkDirty(int cell);
    virtual void DrawAlphaLayer(const uint8_t* alphaRam) { DrawAlphaLayerDirect(alphaRam); }
    // Turns the frame a quarter turn clockwise.
    virtual void RotateFrame();
    virtual void RebuildDirtyTiles(const uint8_t* tileRam);
    virtual void DrawAlphaLayerDirect(const uint8_t* alphaRam);

    uint8_t* alphaCache = nullptr;
    uint8_t* backgroundBitmap = nullptr;
    int alphaCount = 256;
    int alphaWidth = 16;
    int alphaHeight = 16;
    int horizontalScroll = 0;
    int verticalScroll = 0;
    uint8_t dirty[kCells] = {};
    uint8_t extraPalette[4][3] = {};
};
