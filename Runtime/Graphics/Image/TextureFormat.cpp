/*
 * Classifies texture format codes and does their size arithmetic, from bytes per pixel up to whole
 * mip chains. LevelByteSize is the base: most block formats round each side up to whole blocks,
 * while plain formats use the per-pixel byte count. MipLevelOffset sums it over successive levels,
 * and MipChainSize is the offset just past the last one.
 */
#include "Runtime/Graphics/Image/TextureFormat.h"

#include <algorithm>

namespace
{
// Block width, block height and bits per pixel of the reserved codes 13-20.
const int kReservedBlockWidth[8] = {8, 8, 8, 4, 4, 4, 4, 8};
const int kReservedBlockHeight[8] = {8, 4, 4, 4, 4, 4, 4, 8};
const int kReservedBitsPerPixel[8] = {4, 8, 8, 16, 16, 16, 32, 4};

// Halves until 1 is left, so 5 gives 2; zero and negative values give 0.
int FloorLog2(int v)
{
    int result = 0;
    while (v > 1)
    {
        v >>= 1;
        ++result;
    }
    return result;
}
} // namespace

bool IsValidTextureFormat(int format)
{
    return (format >= 1 && format <= 20) || (format >= 30 && format <= 40);
}

bool IsCompressedTextureFormat(int format)
{
    // Codes 9 and 37 are valid but not counted as compressed.
    return (format >= 10 && format <= 20) || (format >= 30 && format <= 36) || (format >= 38 && format <= 40);
}

bool IsPVRTCFormat(int format)
{
    return format >= kTexFormatPVRTC2RGB && format <= kTexFormatPVRTC4RGBA;
}

int GetBytesFromTextureFormat(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatRGBA16:
    case kTexFormatRGB16:
    case kTexFormatAlpha16:
        return 2;
    case kTexFormatRGB24:
    case kTexFormatRGB24b:
        return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
        return 4;
    case kTexFormatFloat128:
        return 16;
    default:
        // Formats without a whole byte count per pixel end here, so 0 also serves as the answer
        // for block formats.
        return 0;
    }
}

const char* GetTextureFormatName(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return "Alpha8";
    case kTexFormatRGB24:
        return "RGB24";
    case kTexFormatRGBA32:
        return "RGBA32";
    case kTexFormatARGB32:
        return "ARGB32";
    case kTexFormatBGRA32:
        return "BGRA32";
    default:
        return "Unknown";
    }
}

uint64_t LevelByteSize(int width, int height, int format, int depth)
{
    // Negative sides count as 0, and 64-bit operands keep the products below from overflowing 32
    // bits.
    const uint64_t w = uint64_t(std::max(width, 0));
    const uint64_t h = uint64_t(std::max(height, 0));
    const uint64_t d = uint64_t(std::max(depth, 0));
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATCRGB:
        return d * ((w + 3) / 4) * ((h + 3) / 4) * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATCRGBA:
        return d * ((w + 3) / 4) * ((h + 3) / 4) * 16;
    case kTexFormatPVRTC4RGB:
    case kTexFormatPVRTC4RGBA:
        // Small images are charged for at least 2 x 2 blocks: 4 x 4 pixels count as 8 x 8, giving
        // 32 bytes.
        return (std::max<uint64_t>(w, 8) * 4 * std::max<uint64_t>(h, 8) + 7) / 8;
    case kTexFormatPVRTC2RGB:
    case kTexFormatPVRTC2RGBA:
        return (std::max<uint64_t>(w, 16) * 2 * std::max<uint64_t>(h, 8) + 7) / 8;
    case kTexFormatETC1RGB:
        // Whole 4 x 4 blocks of 8 bytes: sides that are not multiples of 4
        // still need their partial blocks.
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    case 38:
    case 39:
    case 40:
        return 0;
    default:
        break;
    }
    if (format >= 13 && format <= 20)
    {
        // The tables start at code 13. With 8 x 8 blocks at 4 bits, a 10 x 10 image of depth 1
        // rounds to 16 x 16 and takes 128 bytes.
        const int i = format - 13;
        const uint64_t bw = uint64_t(kReservedBlockWidth[i]);
        const uint64_t bh = uint64_t(kReservedBlockHeight[i]);
        const uint64_t rw = (w + bw - 1) / bw * bw;
        const uint64_t rh = (h + bh - 1) / bh * bh;
        return d * rw * rh * uint64_t(kReservedBitsPerPixel[i]) / 8;
    }
    return w * uint64_t(GetBytesFromTextureFormat(format)) * h;
}

int MipLevelCount(int width, int height, int depth)
{
    // The longest side decides: 8 x 2 gives 4 levels, 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    return std::max({FloorLog2(width), FloorLog2(height), FloorLog2(depth)}) + 1;
}

uint64_t MipLevelOffset(int level, int width, int height, int format)
{
    uint64_t offset = 0;
    for (int i = 0; i < level; ++i)
    {
        // Shifting a 32-bit int by 32 or more is undefined, hence the cap; sides stop shrinking at
        // 1.
        const int shift = std::min(i, 31);
        offset += LevelByteSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format, 1);
    }
    return offset;
}

uint64_t MipChainSize(int width, int height, int format)
{
    // For 4 x 4 at 4 bytes per pixel this is 64 + 16 + 4 = 84.
    return MipLevelOffset(MipLevelCount(width, height, 1), width, height, format);
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    // Subtracting first keeps exact powers unchanged: 8 becomes 7, then 8 again, while 5 becomes
    // 4, fills to 7 and gives 8. Zero, and values above 2^31, wrap to 0.
    v -= 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}
