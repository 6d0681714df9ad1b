// The layer renderer family: window copies out of a wrapping bitmap, cached
// tile redraws and the ownership of palette mappers.
#include "Assets/Cabinets/Code/Drivers/CopyRows.h"
#include "Assets/Cabinets/Code/Drivers/LayerRenderer.h"
#include "Assets/Cabinets/Code/Drivers/RenderTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs small test subclasses of the layer classes and compares the outcome with values worked out
// in the tests. One test fills a 7x5 bitmap with a known pattern and checks each byte of a larger
// target after CopyWindow. Another logs the cells that RedrawChangedCells asks to draw, and the
// last counts mapper destructions through a pointer that outlives the layer. The render target is
// shared state outside the layers, so the last test sets it to null again before its local frame
// goes away.
class WindowLayer : public ScrolledTileLayer
{
public:
    int Render(int, int) override { return 0; }
protected:
    void DrawCell(int, uint16_t) override {}
};

// The bitmap value at (x, y): distinct in each byte of each pixel.
uint8_t Pattern(int x, int y, int byte) { return static_cast<uint8_t>(x * 16 + y * 3 + byte * 101 + 1); }
}

TEST(ScrolledTileLayer, CopyWindowWrapsAroundBothEdges)
{
    const int W = 7, H = 5;
    struct Row { int bpp, w, h, sx, sy; };
    const Row rows[] = {
        {1, 4, 3, 0, 0},   // no wrap
        {1, 4, 3, 5, 0},   // across the right edge
        {1, 4, 3, 1, 4},   // across the bottom edge
        {1, 4, 3, 6, 3},   // both
        {2, 7, 5, 3, 2},   // the whole bitmap, 2 bytes a pixel
        {2, 3, 2, -1, -6}, // negative scroll values wrap too
        {1, 4, 3, 7 * 3 + 2, 5 * 9 + 1},
    };
    for (const Row& r : rows)
    {
        WindowLayer layer;
        ASSERT_TRUE(layer.AllocateBitmap(W, H, r.bpp));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int b = 0; b < r.bpp; ++b)
                    layer.bitmap[(y * W + x) * r.bpp + b] = Pattern(x, y, b);
        layer.windowWidth = r.w;
        layer.windowHeight = r.h;
        // The target is larger than the widest and tallest window in the rows (7x5), so a copy
        // that runs past its window edge hits bytes that must stay 0.
        const int stride = 10, lines = 8;
        std::vector<uint8_t> target(stride * lines * r.bpp, 0);
        layer.CopyWindow(layer.bitmap, target.data(), stride, r.sx, r.sy);
        // The % operator keeps the sign of its left operand, so the size is added and reduced
        // again: -1 % 7 is -1 and becomes 6, -6 % 5 is -1 and becomes 4.
        const int sx = ((r.sx % W) + W) % W, sy = ((r.sy % H) + H) % H;
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < stride; ++x)
                for (int b = 0; b < r.bpp; ++b)
                {
                    // Pattern stays between 1 and 210 for these sizes, so a byte that was never
                    // copied cannot pass as a copied one.
                    const uint8_t expected = (x < r.w && y < r.h) ? Pattern((sx + x) % W, (sy + y) % H, b) : 0;
                    ASSERT_EQ(target[(y * stride + x) * r.bpp + b], expected)
                        << "scroll " << r.sx << "," << r.sy << " window " << r.w << "x" << r.h << " pixel " << x << ","
                        << y << " byte " << b;
                }
    }
}

namespace
{
class RecordingTileLayer : public CachedTileLayer
{
public:
    int Render(int, int) override { return 1; }
    std::vector<std::pair<int, uint16_t>> drawn;
protected:
    // Logs the request in call order and draws nothing.
    void DrawCell(int cell, uint16_t word) override { drawn.emplace_back(cell, word); }
};
}

TEST(CachedTileLayer, RedrawsOnlyChangedCellsUntilInvalidated)
{
    RecordingTileLayer layer;
    ASSERT_TRUE(layer.tileCache.Create(3, 2));
    uint16_t words[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(layer.RedrawChangedCells(words), 6) << "a new cache draws every cell";
    layer.drawn.clear();
    EXPECT_EQ(layer.RedrawChangedCells(words), 0) << "unchanged cells are not touched";
    // Cell 4 goes from 5 to 0x8005, a change in the top bit alone, so the comparison has to cover
    // the whole word.
    words[4] = 0x8005;
    EXPECT_EQ(layer.RedrawChangedCells(words), 1);
    ASSERT_EQ(layer.drawn.size(), 1u);
    EXPECT_EQ(layer.drawn[0], std::make_pair(4, static_cast<uint16_t>(0x8005)));
    layer.Invalidate();
    // None of the test words equals 0xFFFF, so after this each cell differs from its entry and is
    // redrawn.
    EXPECT_EQ(layer.tileCache.entries[0], 0xFFFF);
    EXPECT_EQ(layer.RedrawChangedCells(words), 6) << "invalidate redraws every cell";
    EXPECT_EQ(layer.RedrawChangedCells(nullptr), 0);
}

namespace
{
class CountingMapper : public PaletteMapper
{
public:
    // The counter must outlive the mapper, because the destructor writes through this pointer.
    explicit CountingMapper(int* deaths_) : PaletteMapper(nullptr, nullptr), deaths(deaths_) {}
    ~CountingMapper() override { ++*deaths; }
    uint32_t Refresh() override { return 0; }
    int ColourBase(int palette) override { return palette * 16; }
    int* deaths;
};

class EmptyMappedLayer : public MappedLayerRenderer
{
public:
    using MappedLayerRenderer::MappedLayerRenderer;
    int Render(int, int) override { return ActiveRenderTarget().pixels != nullptr ? 1 : 0; }
};
}

TEST(MappedLayerRenderer, OwnsItsMapperAndSeesTheActiveTarget)
{
    int deaths = 0;
    {
        EmptyMappedLayer layer(new CountingMapper(&deaths));
        EXPECT_EQ(layer.paletteMapper->ColourBase(3), 48);
        EXPECT_EQ(layer.bytesPerPixel, 2) << "layers start at 2 bytes a pixel";
        SetRenderTarget(nullptr, 0, 0, 1);
        EXPECT_EQ(layer.Render(0, 0), 0) << "no target, nothing drawn";
        uint8_t frame[4];
        SetRenderTarget(frame, 2, 2, 1);
        EXPECT_EQ(layer.Render(0, 0), 1);
        EXPECT_EQ(ActiveRenderTarget().stride, 2);
        // Drops the pointer to frame while the array still exists; otherwise the active target
        // would dangle after the block.
        SetRenderTarget(nullptr, 0, 0, 1);
    }
    EXPECT_EQ(deaths, 1) << "the layer deletes its mapper exactly once";
}
