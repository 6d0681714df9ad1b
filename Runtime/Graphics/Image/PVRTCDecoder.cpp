// PVRTC stores 64-bit blocks in twiddled (Morton) order over a grid of at
// least 2 x 2 blocks. Each block holds 32 bits of modulation data followed
// by a colour word with two colours, A (bits 1-15, bit 0 the mode) and B
// (bits 16-31); each colour is opaque RGB 5-5-5 (A: 5-5-4) when its top bit
// is set, else alpha 3 bits and RGB 4-4-4 (A: 4-4-3). The colours are placed
// at block centres and interpolated bilinearly between the four nearest
// blocks (wrapping at the image edges); each pixel then mixes its A and B by
// its modulation weight in eighths.
#include "Runtime/Graphics/Image/PVRTCDecoder.h"

#include "Runtime/Graphics/Image/TextureFormat.h"

#include <algorithm>
#include <vector>

namespace
{
struct Colour
{
    int r, g, b, a; // 8-bit channels
};

int Expand5(int v)
{
    return (v << 3) | (v >> 2);
}
int Expand4(int v)
{
    return (v << 4) | v;
}
int Expand3(int v)
{
    return (v << 5) | (v << 2) | (v >> 1);
}

Colour UnpackColourA(uint32_t word)
{
    const uint32_t bits = word & 0xFFFF;
    if (bits & 0x8000)
        return {Expand5(int((bits >> 10) & 0x1F)), Expand5(int((bits >> 5) & 0x1F)),
                Expand5(int(((bits >> 1) & 0xF) << 1 | ((bits >> 4) & 1))), 255};
    return {Expand4(int((bits >> 8) & 0xF)), Expand4(int((bits >> 4) & 0xF)), Expand4(int(((bits >> 1) & 0x7) << 1 | ((bits >> 3) & 1))),
            Expand3(int((bits >> 12) & 0x7))};
}

Colour UnpackColourB(uint32_t word)
{
    const uint32_t bits = word >> 16;
    if (bits & 0x8000)
        return {Expand5(int((bits >> 10) & 0x1F)), Expand5(int((bits >> 5) & 0x1F)), Expand5(int(bits & 0x1F)), 255};
    return {Expand4(int((bits >> 8) & 0xF)), Expand4(int((bits >> 4) & 0xF)), Expand4(int(bits & 0xF)),
            Expand3(int((bits >> 12) & 0x7))};
}

// Morton index of block (x, y) in a grid of w x h blocks (powers of two):
// the low bits interleave y and x (y first), the rest come from the longer side.
uint32_t TwiddleIndex(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    const uint32_t minSide = std::min(w, h);
    uint32_t index = 0;
    uint32_t bit = 1;
    int shift = 0;
    while (bit < minSide)
    {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
        bit <<= 1;
        ++shift;
    }
    const uint32_t rest = (w > h ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

const int kWeights[4] = {0, 3, 5, 8};
const int kPunchWeights[4] = {0, 4, 4, 8};
} // namespace

uint64_t PVRTCSourceSize(int format, int width, int height)
{
    if (!IsPVRTCFormat(format) || width < 1 || height < 1)
        return 0;
    const int blockW = (format == kTexFormatPVRTC2RGB || format == kTexFormatPVRTC2RGBA) ? 8 : 4;
    const uint32_t blocksX = uint32_t(std::max((width + blockW - 1) / blockW, 2));
    const uint32_t blocksY = uint32_t(std::max((height + 3) / 4, 2));
    if (!IsPowerOfTwo(blocksX) || !IsPowerOfTwo(blocksY))
        return 0;
    return uint64_t(blocksX) * blocksY * 8;
}

bool DecodePVRTC(int format, int width, int height, const uint8_t* source, uint8_t* destination)
{
    if (!IsPVRTCFormat(format) || width < 1 || height < 1 || source == nullptr || destination == nullptr)
        return false;
    const bool twoBit = format == kTexFormatPVRTC2RGB || format == kTexFormatPVRTC2RGBA;
    const int blockW = twoBit ? 8 : 4;
    const int blockH = 4;
    const uint32_t blocksX = uint32_t(std::max((width + blockW - 1) / blockW, 2));
    const uint32_t blocksY = uint32_t(std::max((height + blockH - 1) / blockH, 2));
    // Twiddled order is defined on power-of-two block grids only.
    if (!IsPowerOfTwo(blocksX) || !IsPowerOfTwo(blocksY))
        return false;
    const int fullW = int(blocksX) * blockW;
    const int fullH = int(blocksY) * blockH;

    const auto blockWords = [&](uint32_t bx, uint32_t by, uint32_t& modulation, uint32_t& colour) {
        const uint8_t* p = source + size_t(TwiddleIndex(bx, by, blocksX, blocksY)) * 8;
        modulation = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        colour = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    };

    // Modulation weights (eighths) over the whole block grid; -1 marks a
    // transparent punch-through pixel. In the 2 bpp interpolated mode the
    // unstored checkerboard pixels are filled in a second pass.
    std::vector<int> weights(size_t(fullW) * size_t(fullH), 0);
    std::vector<uint8_t> fill(size_t(fullW) * size_t(fullH), 0); // 0 stored, 1 all four, 2 horizontal, 3 vertical
    for (uint32_t by = 0; by < blocksY; ++by)
    {
        for (uint32_t bx = 0; bx < blocksX; ++bx)
        {
            uint32_t modulation, colour;
            blockWords(bx, by, modulation, colour);
            const bool modeBit = (colour & 1) != 0;
            for (int y = 0; y < blockH; ++y)
            {
                for (int x = 0; x < blockW; ++x)
                {
                    const size_t at = size_t(by * blockH + y) * size_t(fullW) + size_t(bx * blockW + x);
                    if (!twoBit)
                    {
                        const int value = int((modulation >> (2 * (y * 4 + x))) & 3);
                        if (modeBit)
                            weights[at] = value == 2 ? -1 : kPunchWeights[value];
                        else
                            weights[at] = kWeights[value];
                    }
                    else if (!modeBit)
                    {
                        weights[at] = ((modulation >> (y * 8 + x)) & 1) ? 8 : 0;
                    }
                }
            }
            if (twoBit && modeBit)
            {
                // Bit 0 selects the fill of the unstored pixels: clear, all
                // four neighbours; set, one pair (bit 20 vertical, else
                // horizontal). Those two flag bits stand in for the stored
                // values' low bits, which take bits 1 and 21 instead.
                uint32_t bits = modulation;
                int fillMode = 1;
                if (bits & 1)
                {
                    fillMode = (bits & (1u << 20)) ? 3 : 2;
                    if (bits & (1u << 21))
                        bits |= 1u << 20;
                    else
                        bits &= ~(1u << 20);
                }
                if (bits & 2)
                    bits |= 1;
                else
                    bits &= ~1u;
                for (int y = 0; y < blockH; ++y)
                {
                    for (int x = 0; x < blockW; ++x)
                    {
                        const size_t at = size_t(by * blockH + y) * size_t(fullW) + size_t(bx * blockW + x);
                        if (((x ^ y) & 1) == 0)
                        {
                            weights[at] = kWeights[bits & 3];
                            bits >>= 2;
                            fill[at] = 0;
                        }
                        else
                        {
                            fill[at] = uint8_t(fillMode);
                        }
                    }
                }
            }
        }
    }
    if (twoBit)
    {
        const auto weightAt = [&](int x, int y) {
            x = (x + fullW) % fullW;
            y = (y + fullH) % fullH;
            return weights[size_t(y) * size_t(fullW) + size_t(x)];
        };
        std::vector<int> resolved = weights;
        for (int y = 0; y < fullH; ++y)
        {
            for (int x = 0; x < fullW; ++x)
            {
                const size_t at = size_t(y) * size_t(fullW) + size_t(x);
                switch (fill[at])
                {
                case 1:
                    resolved[at] = (weightAt(x - 1, y) + weightAt(x + 1, y) + weightAt(x, y - 1) + weightAt(x, y + 1) + 2) / 4;
                    break;
                case 2:
                    resolved[at] = (weightAt(x - 1, y) + weightAt(x + 1, y) + 1) / 2;
                    break;
                case 3:
                    resolved[at] = (weightAt(x, y - 1) + weightAt(x, y + 1) + 1) / 2;
                    break;
                default:
                    break;
                }
            }
        }
        weights.swap(resolved);
    }

    // Colours A and B of every block.
    std::vector<Colour> colourA(size_t(blocksX) * blocksY), colourB(size_t(blocksX) * blocksY);
    for (uint32_t by = 0; by < blocksY; ++by)
    {
        for (uint32_t bx = 0; bx < blocksX; ++bx)
        {
            uint32_t modulation, colour;
            blockWords(bx, by, modulation, colour);
            colourA[by * blocksX + bx] = UnpackColourA(colour);
            colourB[by * blocksX + bx] = UnpackColourB(colour);
        }
    }

    const int area = blockW * blockH;
    for (int y = 0; y < height; ++y)
    {
        // Position relative to the centres of the block row above.
        const int py = y - blockH / 2;
        const int by0 = (py < 0 ? py - blockH + 1 : py) / blockH;
        const int ty = py - by0 * blockH;
        const uint32_t r0 = uint32_t((by0 + int(blocksY)) % int(blocksY));
        const uint32_t r1 = (r0 + 1) % blocksY;
        for (int x = 0; x < width; ++x)
        {
            const int px = x - blockW / 2;
            const int bx0 = (px < 0 ? px - blockW + 1 : px) / blockW;
            const int tx = px - bx0 * blockW;
            const uint32_t c0 = uint32_t((bx0 + int(blocksX)) % int(blocksX));
            const uint32_t c1 = (c0 + 1) % blocksX;
            const int w00 = (blockW - tx) * (blockH - ty);
            const int w10 = tx * (blockH - ty);
            const int w01 = (blockW - tx) * ty;
            const int w11 = tx * ty;
            const auto blend = [&](const std::vector<Colour>& c, int Colour::*channel) {
                return (c[r0 * blocksX + c0].*channel * w00 + c[r0 * blocksX + c1].*channel * w10 +
                        c[r1 * blocksX + c0].*channel * w01 + c[r1 * blocksX + c1].*channel * w11 + area / 2) /
                       area;
            };
            const int weight = weights[size_t(y) * size_t(fullW) + size_t(x)];
            const int mix = weight < 0 ? 4 : weight;
            uint8_t* out = destination + (size_t(y) * size_t(width) + size_t(x)) * 4;
            int Colour::*channels[4] = {&Colour::r, &Colour::g, &Colour::b, &Colour::a};
            for (int c = 0; c < 4; ++c)
            {
                const int a = blend(colourA, channels[c]);
                const int b = blend(colourB, channels[c]);
                out[c] = uint8_t((a * (8 - mix) + b * mix + 4) / 8);
            }
            if (weight < 0)
                out[3] = 0;
        }
    }
    return true;
}
