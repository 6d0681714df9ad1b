/*
 * Converts YUV pixels to RGB by adding table entries and clamping the sum through a lookup; the
 * shared tables are filled on first request.
 */
#include "Runtime/GfxDevice/YuvConversion.h"

namespace
{
YuvTables s_Tables;
bool s_TablesBuilt = false;

void BuildTables()
{
    for (int i = 0; i < 256; ++i)
    {
        // Right shifts of negative ints are arithmetic (C++20): they round down.
        s_Tables.luma[i] = (298 * i - 4768) >> 8;
        // The chroma constants leave 128, half the divisor, at input 128, so the shift rounds to
        // nearest: (52352 - 52224) >> 8 = 0.
        s_Tables.redV[i] = (409 * i - 52224) >> 8;
        s_Tables.greenV[i] = (208 * i - 26496) >> 8;
        s_Tables.greenU[i] = (100 * i - 12672) >> 8;
        s_Tables.blueU[i] = (516 * i - 65920) >> 8;
    }
    for (int i = 0; i < 1024; ++i)
    {
        const int value = i - 384;
        s_Tables.clamp[i] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
    }
    s_TablesBuilt = true;
}

uint8_t Clamp(int value)
{
    // Sums of the tables stay inside -384..639.
    return s_Tables.clamp[value + 384];
}
} // namespace

const YuvTables& GetYuvTables()
{
    if (!s_TablesBuilt)
        BuildTables();
    return s_Tables;
}

void ConvertYuvPixel(uint8_t y, uint8_t u, uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // For Y 81, U 90, V 240: luma is 75, red 75 + 179 = 254, green 75 + 15 - 91 = -1 and blue 75 -
    // 77 = -2, both clamped to 0.
    const YuvTables& t = GetYuvTables();
    const int luma = t.luma[y];
    r = Clamp(luma + t.redV[v]);
    g = Clamp(luma - t.greenU[u] - t.greenV[v]);
    b = Clamp(luma + t.blueU[u]);
}
