// Texture format codes and the size rules of their image levels.
//
// A format code is a 32-bit signed integer stored in every texture record and
// file. Valid codes are 1-20 and 30-40; 10-20, 30-36 and 38-40 are
// compressed. Sizes are in bytes and computed in 64 bits so that callers can
// check them against their own limits before allocating.
#pragma once

#include <cstdint>

enum TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatRGBA16 = 2, // 4-4-4-4, red in the top nibble
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatFloat128 = 6,
    kTexFormatRGB16 = 7, // 5-6-5
    kTexFormatRGB24b = 8,
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatPVRTC2RGB = 30,
    kTexFormatPVRTC2RGBA = 31,
    kTexFormatPVRTC4RGB = 32,
    kTexFormatPVRTC4RGBA = 33,
    kTexFormatETC1RGB = 34,
    kTexFormatATCRGB = 35,
    kTexFormatATCRGBA = 36,
    kTexFormatBGRA32 = 37,
};

bool IsValidTextureFormat(int format);
bool IsCompressedTextureFormat(int format);
bool IsPVRTCFormat(int format);
// Bytes of one pixel of an uncompressed code; 0 for compressed or invalid codes.
int GetBytesFromTextureFormat(int format);
// The name the engine's messages use ("ARGB32", ...); "Unknown" otherwise.
const char* GetTextureFormatName(int format);

// Bytes of one image level of width x height x depth.
uint64_t LevelByteSize(int width, int height, int format, int depth = 1);
// max(floor(log2 w), floor(log2 h), floor(log2 d)) + 1; sides below 1 count as 1.
int MipLevelCount(int width, int height, int depth = 1);
// Byte offset of level within a chain starting at level 0 of width x height.
uint64_t MipLevelOffset(int level, int width, int height, int format);
// Bytes of the whole chain (the offset of level MipLevelCount).
uint64_t MipChainSize(int width, int height, int format);

// The next power of two of v (a power of two stays; 0 gives 0).
uint32_t NextPowerOfTwo(uint32_t v);
inline bool IsPowerOfTwo(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}
