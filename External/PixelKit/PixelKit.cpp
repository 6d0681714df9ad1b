/*
 * Converts a rectangle of pixels from one masked integer layout to another, scaling it when the
 * sizes differ. PixelKitBlit turns both formats into a Layout of shifts and maxima, then takes one
 * of three paths. Equal sizes or copy mode go row by row through a ByteMap when the channels of
 * both formats are whole bytes, else through Unpack and Pack for each pixel. Scaling walks the
 * destination, samples the source as 8-bit channels and packs the result. No state outlives a
 * call.
 */
#include "External/PixelKit/PixelKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct Channel
{
    uint32_t mask;
    int shift;
    uint32_t max; // mask >> shift
};

struct Layout
{
    int bytes;
    Channel channels[4];
};

// Derives shift and max from each mask: 0xF800 gives shift 11 and max 31. An absent channel keeps
// max 0, so Unpack and Pack must test the mask before they scale.
Layout MakeLayout(const PixelKitFormat& format)
{
    Layout layout;
    layout.bytes = format.bitsPerPixel / 8;
    for (int c = 0; c < 4; ++c)
    {
        Channel& ch = layout.channels[c];
        ch.mask = format.masks[c];
        ch.shift = 0;
        // A zero mask has no set bit to stop the loop, hence the test.
        if (ch.mask != 0)
            while (((ch.mask >> ch.shift) & 1u) == 0)
                ++ch.shift;
        ch.max = ch.mask >> ch.shift;
    }
    return layout;
}

// Assembling the word byte by byte makes the result independent of the host's byte order, and a
// 3-byte pixel is read without touching the byte after it.
uint32_t ReadWord(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

void WriteWord(uint8_t* p, int bytes, uint32_t v)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// One pixel as four 8-bit channels (r, g, b, a).
void Unpack(const Layout& layout, const uint8_t* p, uint8_t out[4])
{
    const uint32_t word = ReadWord(p, layout.bytes);
    for (int c = 0; c < 4; ++c)
    {
        const Channel& ch = layout.channels[c];
        if (ch.mask == 0)
            out[c] = 255;
        else
            out[c] = uint8_t((((word & ch.mask) >> ch.shift) * 255u + ch.max / 2) / ch.max);
    }
}

// Bits that no mask covers are written as 0, since the word starts empty and only masked bits are
// added.
void Pack(const Layout& layout, const uint8_t in[4], uint8_t* p)
{
    uint32_t word = 0;
    for (int c = 0; c < 4; ++c)
    {
        const Channel& ch = layout.channels[c];
        if (ch.mask == 0)
            continue;
        // The inverse of the scaling in Unpack, also rounded: 132 with max 31 gives (4092 + 127) /
        // 255 = 16, the value it came from.
        const uint32_t v = (uint32_t(in[c]) * ch.max + 127u) / 255u;
        word |= (v << ch.shift) & ch.mask;
    }
    WriteWord(p, layout.bytes, word);
}

// Where each byte of a pixel whose channels are whole bytes comes from:
// a byte of the source pixel, or a constant (255 for a channel the source
// lacks, 0 for a byte no channel covers). The same as unpacking to 8-bit
// channels and packing again, without the arithmetic.
struct ByteMap
{
    int from[4]; // source byte, or -1 for the constant
    uint8_t constant[4];
    // Lets a row be copied whole instead of byte by byte.
    bool identity;
};

// The byte a channel occupies, -1 when the channel is absent, -2 when it is
// not one whole byte of the pixel.
int ChannelByte(const Layout& layout, int c)
{
    const Channel& ch = layout.channels[c];
    if (ch.mask == 0)
        return -1;
    // Mask 0xFF00 passes with shift 8 and is byte 1. A 5-bit channel fails on max, and mask
    // 0xFF000000 in a 24-bit pixel fails because byte 3 lies outside it.
    if (ch.shift % 8 != 0 || ch.max != 0xFFu || ch.shift / 8 >= layout.bytes)
        return -2;
    return ch.shift / 8;
}

// Returns false, with map not filled in, when a channel of either format is not a whole byte; the
// caller then converts by arithmetic. From RGBA to BGRA, from becomes {2, 1, 0, 3}.
bool MakeByteMap(const Layout& src, const Layout& dst, ByteMap& map)
{
    int srcByte[4], dstByte[4];
    for (int c = 0; c < 4; ++c)
    {
        srcByte[c] = ChannelByte(src, c);
        dstByte[c] = ChannelByte(dst, c);
        if (srcByte[c] == -2 || dstByte[c] == -2)
            return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        map.from[i] = -1;
        map.constant[i] = 0;
    }
    for (int c = 0; c < 4; ++c)
    {
        if (dstByte[c] < 0)
            continue;
        // An absent source channel is -1 here, which is also the marker for the constant, so the
        // 255 set next takes effect.
        map.from[dstByte[c]] = srcByte[c];
        map.constant[dstByte[c]] = 255;
    }
    // A destination byte that no channel covers has from -1 and so rules identity out: it must
    // become 0, not a copy of the source byte.
    map.identity = src.bytes == dst.bytes;
    for (int i = 0; i < dst.bytes; ++i)
        map.identity = map.identity && map.from[i] == i;
    return true;
}

// The source and destination rows must not overlap, as memcpy requires.
void CopyRowByBytes(const ByteMap& map, int srcBytes, int dstBytes, const uint8_t* s, uint8_t* d, int width)
{
    if (map.identity)
    {
        std::memcpy(d, s, size_t(width) * size_t(dstBytes));
        return;
    }
    for (int x = 0; x < width; ++x, s += srcBytes, d += dstBytes)
        for (int i = 0; i < dstBytes; ++i)
            d[i] = map.from[i] >= 0 ? s[map.from[i]] : map.constant[i];
}

// Passing this check limits the pixel size to 1 to 4 bytes, which the word functions and the
// four-entry ByteMap arrays rely on.
bool Usable(const PixelKitSurface& s)
{
    return s.pixels != nullptr && s.width > 0 && s.height > 0 && s.format.bitsPerPixel >= 8 &&
           s.format.bitsPerPixel <= 32 && s.format.bitsPerPixel % 8 == 0;
}
} // namespace

PixelKitResult PixelKitBlit(const PixelKitSurface& destination, const PixelKitSurface& source, int mode)
{
    // Tested before Usable, so a float surface without pixels still reports the float error.
    if (destination.format.isFloat || source.format.isFloat)
        return kPixelKitFloatUnsupported;
    if (!Usable(destination) || !Usable(source))
        return kPixelKitNothingToDo;

    const Layout src = MakeLayout(source.format);
    const Layout dst = MakeLayout(destination.format);
    const bool sameSize = source.width == destination.width && source.height == destination.height;

    // At equal sizes each destination centre falls on a source centre, so the scaling modes would
    // pick the same pixels and can share this path.
    if (mode == kPixelKitBlitCopy || sameSize)
    {
        // Both rectangles start at pixel (0, 0); destination pixels outside the overlap keep their
        // contents.
        const int w = std::min(source.width, destination.width);
        const int h = std::min(source.height, destination.height);
        ByteMap map;
        if (MakeByteMap(src, dst, map))
        {
            for (int y = 0; y < h; ++y)
                CopyRowByBytes(map, src.bytes, dst.bytes, source.pixels + size_t(y) * size_t(source.rowBytes),
                               destination.pixels + size_t(y) * size_t(destination.rowBytes), w);
            return kPixelKitOK;
        }
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* s = source.pixels + size_t(y) * size_t(source.rowBytes);
            uint8_t* d = destination.pixels + size_t(y) * size_t(destination.rowBytes);
            for (int x = 0; x < w; ++x)
            {
                uint8_t rgba[4];
                Unpack(src, s + size_t(x) * size_t(src.bytes), rgba);
                Pack(dst, rgba, d + size_t(x) * size_t(dst.bytes));
            }
        }
        return kPixelKitOK;
    }

    const auto sourcePixel = [&](int x, int y, uint8_t out[4]) {
        Unpack(src, source.pixels + size_t(y) * size_t(source.rowBytes) + size_t(x) * size_t(src.bytes), out);
    };
    const float scaleX = float(source.width) / float(destination.width);
    const float scaleY = float(source.height) / float(destination.height);
    for (int y = 0; y < destination.height; ++y)
    {
        uint8_t* d = destination.pixels + size_t(y) * size_t(destination.rowBytes);
        for (int x = 0; x < destination.width; ++x)
        {
            uint8_t rgba[4];
            if (mode == kPixelKitBlitNearest)
            {
                // Shrinking 4 columns to 2 gives scale 2, so x = 0 and 1 read columns 1 and 3. The
                // min keeps a product rounded up to the width inside the row.
                const int sx = std::min(int((float(x) + 0.5f) * scaleX), source.width - 1);
                const int sy = std::min(int((float(y) + 0.5f) * scaleY), source.height - 1);
                sourcePixel(sx, sy, rgba);
            }
            else
            {
                // Sample centres line up: destination centre (x + 0.5) maps to
                // source position (x + 0.5) * scale - 0.5, clamped at the edges.
                const float fx = std::clamp((float(x) + 0.5f) * scaleX - 0.5f, 0.0f, float(source.width - 1));
                const float fy = std::clamp((float(y) + 0.5f) * scaleY - 0.5f, 0.0f, float(source.height - 1));
                // fx is not negative after the clamp, so truncation is a floor. Stretching 2
                // columns to 4, x = 1 gives fx = 0.25: columns 0 and 1 with tx = 0.25.
                const int x0 = int(fx);
                const int y0 = int(fy);
                // In the last column the right neighbour is the column itself, so nothing past the
                // row is read.
                const int x1 = std::min(x0 + 1, source.width - 1);
                const int y1 = std::min(y0 + 1, source.height - 1);
                const float tx = fx - float(x0);
                const float ty = fy - float(y0);
                uint8_t p00[4], p10[4], p01[4], p11[4];
                sourcePixel(x0, y0, p00);
                sourcePixel(x1, y0, p10);
                sourcePixel(x0, y1, p01);
                sourcePixel(x1, y1, p11);
                for (int c = 0; c < 4; ++c)
                {
                    const float top = float(p00[c]) + (float(p10[c]) - float(p00[c])) * tx;
                    const float bottom = float(p01[c]) + (float(p11[c]) - float(p01[c])) * tx;
                    // The weights lie between 0 and 1, so the blend stays within the four samples'
                    // range and the rounded value fits a byte.
                    rgba[c] = uint8_t(std::lround(top + (bottom - top) * ty));
                }
            }
            Pack(dst, rgba, d + size_t(x) * size_t(dst.bytes));
        }
    }
    return kPixelKitOK;
}
