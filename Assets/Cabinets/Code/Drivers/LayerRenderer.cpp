/*
 * Provides the storage and copying that layers share: a zeroed private bitmap, a redraw limited to
 * changed cells, and a wrapped copy of the visible window. RedrawChangedCells compares the board's
 * words with tileCache and hands the differing ones to DrawCell. CopyWindow cuts the window out of
 * the bitmap it is passed, relying on the size fields that AllocateBitmap sets.
 */
#include "Assets/Cabinets/Code/Drivers/LayerRenderer.h"

#include "Assets/Cabinets/Code/Drivers/CopyRows.h"

#include <cstring>
#include <new>

LayerRenderer::~LayerRenderer()
{
    delete[] bitmap;
}

bool LayerRenderer::AllocateBitmap(int width, int height, int bytesPerPixel_)
{
    delete[] bitmap;
    bitmap = nullptr;
    bitmapWidth = bitmapHeight = 0;
    if (width < 1 || height < 1 || (bytesPerPixel_ != 1 && bytesPerPixel_ != 2))
        return false;
    // The first factor is widened so that the multiplication runs in 64 bits and the limit test
    // sees the true size.
    const unsigned long long size = static_cast<unsigned long long>(width) * height * bytesPerPixel_;
    if (size > 0xFFFFFFFFull)
        return false;
    bitmap = new (std::nothrow) uint8_t[size];
    if (bitmap == nullptr)
        return false;
    std::memset(bitmap, 0, size);
    bitmapWidth = width;
    bitmapHeight = height;
    bytesPerPixel = bytesPerPixel_;
    return true;
}

MappedLayerRenderer::~MappedLayerRenderer()
{
    delete paletteMapper;
    paletteMapper = nullptr;
}

int CachedTileLayer::RedrawChangedCells(const uint16_t* words)
{
    if (words == nullptr || tileCache.entries == nullptr)
        return 0;
    int redrawn = 0;
    for (int cell = 0; cell < tileCache.cellCount; ++cell)
    {
        if (tileCache.entries[cell] == words[cell])
            continue;
        tileCache.entries[cell] = words[cell];
        DrawCell(cell, words[cell]);
        ++redrawn;
    }
    return redrawn;
}

void ScrolledTileLayer::CopyWindow(const uint8_t* bitmap_, uint8_t* target, int targetStride, int scrollX, int scrollY)
{
    const int W = bitmapWidth, H = bitmapHeight, bpp = bytesPerPixel;
    if (bitmap_ == nullptr || target == nullptr || W < 1 || H < 1)
        return;
    // A window larger than the bitmap would repeat it; the boards never ask
    // for that, so the window is limited to one copy of the bitmap.
    const int w = windowWidth < W ? windowWidth : W;
    const int h = windowHeight < H ? windowHeight : H;
    if (w < 1 || h < 1)
        return;
    // A C++ remainder keeps the sign of its dividend, hence the added W: with W = 512, scrollX =
    // -8 gives -8 + 512 = 504.
    const int sx = ((scrollX % W) + W) % W;
    const int sy = ((scrollY % H) + H) % H;
    const int leftWidth = (W - sx) < w ? (W - sx) : w; // columns before the right edge wraps
    const int topHeight = (H - sy) < h ? (H - sy) : h; // lines before the bottom edge wraps
    const int bitmapStride = W * bpp;
    const int stride = targetStride * bpp;
    const uint8_t* rowTop = bitmap_ + static_cast<size_t>(sy) * bitmapStride;

    // With W = 512, sx = 504 and w = 320, leftWidth is 8: this copy takes columns 504 to 511 and
    // the next takes 312 columns from column 0. Without a wrap the leftover size is 0 and CopyRows
    // returns at once.
    CopyRows(target, stride, rowTop + sx * bpp, bitmapStride, leftWidth * bpp, topHeight);
    CopyRows(target + leftWidth * bpp, stride, rowTop, bitmapStride, (w - leftWidth) * bpp, topHeight);
    uint8_t* lower = target + static_cast<size_t>(topHeight) * stride;
    CopyRows(lower, stride, bitmap_ + sx * bpp, bitmapStride, leftWidth * bpp, h - topHeight);
    CopyRows(lower + leftWidth * bpp, stride, bitmap_, bitmapStride, (w - leftWidth) * bpp, h - topHeight);
}
