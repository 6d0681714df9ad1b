// The layer renderers of the layered boards.
//
// A layer draws one plane of the board's picture (a tile map, a list of moving
// objects) from board RAM into the active RenderTarget, either directly or
// through a private bitmap of its own. The driver sets the RenderTarget, then
// for each layer in the board's order sets x and y to 0 and calls Render with
// the board's scroll values.
//
//   LayerRenderer        the fields every layer has; Render is the board's
//   MappedLayerRenderer  owns its PaletteMapper
//   CachedTileLayer      redraws only the cells whose tile word changed
//   ScrolledTileLayer    draws into a bitmap that wraps both ways and copies
//                        the visible window out of it
#pragma once

#include "Assets/Cabinets/Code/Drivers/PaletteMapper.h"
#include "Assets/Cabinets/Code/Drivers/TileCache.h"

#include <cstdint>

class LayerRenderer
{
public:
    LayerRenderer() = default;
    LayerRenderer(const LayerRenderer&) = delete;
    LayerRenderer& operator=(const LayerRenderer&) = delete;
    // Releases the private bitmap.
    virtual ~LayerRenderer();

    // Draws the layer; 1 when it drew, 0 when there is no target.
    virtual int Render(int scrollX, int scrollY) = 0;
    // Nothing in any renderer; kept so every layer has the same operations.
    virtual void Hook() {}
    // Makes the next render redraw everything (tile layers); nothing here.
    virtual void Invalidate() {}

    // Allocates a zeroed private bitmap; false (and no bitmap) on failure.
    bool AllocateBitmap(int width, int height, int bytesPerPixel_);

    uint8_t* bitmap = nullptr;
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    int bytesPerPixel = 2;
    int x = 0;
    int y = 0;
    const void* graphics = nullptr; // decoded graphics, not owned
    const void* source = nullptr;   // board RAM: tile map or object list, not owned
    PaletteMapper* paletteMapper = nullptr;
};

class MappedLayerRenderer : public LayerRenderer
{
public:
    // Takes ownership of the mapper.
    explicit MappedLayerRenderer(PaletteMapper* mapper = nullptr) { paletteMapper = mapper; }
    ~MappedLayerRenderer() override;
};

class CachedTileLayer : public MappedLayerRenderer
{
public:
    using MappedLayerRenderer::MappedLayerRenderer;

    void Invalidate() override { tileCache.Fill(TileCache::kNeverDrawn); }

    // Walks the cells of `words` (one tile word per cache cell); every cell
    // whose word differs from the cache is stored and redrawn through
    // DrawCell. Returns the number of cells redrawn.
    int RedrawChangedCells(const uint16_t* words);

    TileCache tileCache;

protected:
    // Draws the 8 x 8 pixels of one cell with its new tile word.
    virtual void DrawCell(int cell, uint16_t word) = 0;
};

class ScrolledTileLayer : public CachedTileLayer
{
public:
    using CachedTileLayer::CachedTileLayer;

    // Not called by anything; present so the operations line up across boards.
    virtual void Reserved() {}
    // Copies a windowWidth x windowHeight window whose top-left corner is
    // bitmap pixel (scrollX mod W, scrollY mod H) into `target`, wrapping
    // around both edges of the W x H bitmap: at most four rectangles.
    virtual void CopyWindow(const uint8_t* bitmap_, uint8_t* target, int targetStride, int scrollX, int scrollY);

    int windowWidth = 0;
    int windowHeight = 0;
};
