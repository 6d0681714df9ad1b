// The four video layers of the Cruzell board.
//
// The picture is 384 x 512 pixels (the monitor stands on its side) and is
// drawn one layer at a time into a palette-indexed frame of that size, the
// active RenderTarget (384 pixels a line, 1 byte a pixel):
//
//   CruzellPlayfieldLayer  the scrolling tile map, drawn once into a 512 x 1024
//                          bitmap that wraps both ways; only changed cells are
//                          redrawn, then the visible window is copied out
//   CruzellMaskLayer       invisible: for every playfield pixel whose colour
//                          has bit 3 set, the cell's mask priority as one bit,
//                          in a 640 x 1040 bitmap with margin copies so objects
//                          near the edges find their mask without wrapping
//   CruzellAlphaLayer      the fixed 48 x 64 character overlay
//   CruzellMobLayer        the motion objects of the six bands the board
//                          snapshots each frame, hidden where the mask has a
//                          priority at or above theirs
//
// All read little-endian words of the board's RAM buffers as the T-11 wrote
// them. Rendering with no graphics, no source or a target smaller than the
// picture draws nothing and returns 0.
#pragma once

#include "Assets/Cabinets/Code/Drivers/LayerRenderer.h"

#include <cstdint>

namespace cruzell
{
constexpr int kPictureWidth = 384;
constexpr int kPictureHeight = 512;

// Bank bits a scroll register gives the tile number (bits 10-13).
inline uint16_t BankBits(int32_t registerValue) { return static_cast<uint16_t>((registerValue << 10) & 0x3C00); }

class CruzellPlayfieldLayer : public ScrolledTileLayer
{
public:
    static constexpr int kBitmapWidth = 512;
    static constexpr int kBitmapHeight = 1024;

    using ScrolledTileLayer::ScrolledTileLayer;

    // Bitmap, cache (128 x 64 cells) and window; false when storage runs out.
    bool Create();
    int Render(int scrollX, int scrollY) override;
    void Invalidate() override;

    // The nine per-slice copies of the X and Y registers (not owned).
    const int32_t* bankWordX = nullptr;
    const int32_t* bankWordY = nullptr;
    int cellsRedrawn = 0; // cells drawn by the last render

protected:
    void DrawCell(int cell, uint16_t word) override;

private:
    uint16_t bankX_ = 0, bankY_ = 0; // banks of the row group being walked
    uint8_t drawn_[8192] = {};       // 0: the cell must be drawn whatever its word
};

class CruzellMaskLayer : public CachedTileLayer
{
public:
    static constexpr int kMaskWidth = 640;
    static constexpr int kMaskHeight = 1040;

    using CachedTileLayer::CachedTileLayer;

    bool Create();
    int Render(int scrollX, int scrollY) override;
    void Invalidate() override;

    const int32_t* bankWordX = nullptr;
    const int32_t* bankWordY = nullptr;
    int cellsRedrawn = 0;

protected:
    void DrawCell(int cell, uint16_t word) override;

private:
    void DrawBlock(int line, int column, const uint8_t* tile, uint8_t bit);
    uint16_t bankX_ = 0, bankY_ = 0;
    uint16_t cellBankX_[8192] = {};
    uint16_t cellBankY_[8192] = {};
    uint8_t drawn_[8192] = {};
};

class CruzellAlphaLayer : public MappedLayerRenderer
{
public:
    using MappedLayerRenderer::MappedLayerRenderer;
    int Render(int scrollX, int scrollY) override;
};

// Assembled motion-object strips: a strip of w x h cells as one image of 16
// bytes a line, built once per tile number and kept in a pool that starts
// over when full.
class CruzellStripCache
{
public:
    static constexpr int kCells = 8192;
    static constexpr int kPoolBytes = kCells * 256;

    CruzellStripCache() = default;
    CruzellStripCache(const CruzellStripCache&) = delete;
    CruzellStripCache& operator=(const CruzellStripCache&) = delete;
    virtual ~CruzellStripCache();

    bool Create();
    void Release();
    // Forgets every strip, keeping the pool.
    void Forget();
    // The strip of w x h cells starting at cell `tile` of `cells`, or null
    // when it would run past the last cell (or there is no pool).
    const uint8_t* Lookup(const uint8_t* cells, int tile, int width, int height);
    // Copies the cells of a strip line by line: for each cell row, each of the
    // 16 lines, each of the `width` cells, 16 bytes.
    virtual void Assemble(int width, int height, uint8_t* destination, const uint8_t* firstCell);

    int restarts = 0; // times the pool started over

private:
    struct Strip
    {
        int32_t offset = -1; // into the pool; -1 none
        uint8_t width = 0, height = 0;
    };
    Strip strips_[kCells];
    uint8_t* pool_ = nullptr;
    int used_ = 0;
};

class CruzellMobLayer : public MappedLayerRenderer
{
public:
    static constexpr int kBands = 6;
    static constexpr int kEntries = 256;
    static constexpr int kListCapacity = 256;

    using MappedLayerRenderer::MappedLayerRenderer;

    bool Create() { return strips.Create(); }
    int Render(int scrollX, int scrollY) override;

    const CruzellMaskLayer* mask = nullptr; // not owned
    CruzellStripCache strips;

    struct Record
    {
        const uint8_t* entry; // four little-endian words of the band's list
        int x, y, bandStart, bandEnd;
    };
    Record lists[4][kListCapacity];
    int listCounts[4] = {0, 0, 0, 0};

private:
    void BuildLists();
    void Draw(const Record& record, int priority);
    int scrollX_ = 0, scrollY_ = 0;
};
} // namespace cruzell
