// The texture upload steps both OpenGL ES devices take alike: choosing the
// upload format (converting or decompressing what the GPU cannot take),
// uploading one level to a target, 2D uploads with mip skipping,
// sub-rectangle updates, a texture's sampling parameters and reading the
// frame buffer back into an image.
// Each device passes its own format table and compressed level size; the
// ES 1.1 device also keeps levels above log2 of the maximum texture size
// out of the chain. Main thread, with the context current.
#pragma once

#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDevice;
class ImageBuffer;

struct TextureUploadRules
{
    const TextureFormatGLES20& (*row)(int format);
    uint32_t (*compressedLevelSize)(int format, int width, int height);
    bool capLevelsAtMaxTextureSize;
};

// The scratch buffer of one upload: sized by the first level that needs it.
struct TextureUploadScratch
{
    std::vector<uint8_t> bytes;
    uint8_t* Get(size_t size)
    {
        if (bytes.size() < size)
            bytes.resize(size);
        return bytes.data();
    }
};

// Bytes of a mip chain of mipCount levels from width x height.
uint64_t TextureChainBytes(int width, int height, int format, int mipCount);
// True when dataSize holds needed bytes; logs the refusal otherwise.
bool CheckTextureDataSize(int dataSize, uint64_t needed);

UploadFormatChoice ChooseUploadFormatShared(const TextureUploadRules& rules, int format);
// One level: pass-through, conversion or decompression, uploaded to target.
// False ends the upload.
bool UploadTextureLevelShared(const TextureUploadRules& rules, unsigned target, int level, const uint8_t* source,
                              int sourceFormat, int width, int height, const UploadFormatChoice& choice,
                              TextureUploadScratch& scratch);

void UploadTexture2DShared(const TextureUploadRules& rules, GfxDevice& device, int texture, int dimension,
                           const uint8_t* data, int dataSize, int width, int height, int format, int mipCount,
                           int skipMipLevels);
void UploadTextureSubData2DShared(const TextureUploadRules& rules, GfxDevice& device, int texture,
                                  const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                  int height, int format);
// The sampling of the texture bound to target: anisotropy (where the device
// has it, clamped to [1, its limit]), wrap, magnification and minification
// filters (mip-mapped filters when the texture has mip-maps).
void SetTextureSamplingGLES(unsigned target, int filter, int wrap, int anisoLevel, bool hasMipMap);
bool ReadbackImageShared(const TextureUploadRules& rules, ImageBuffer& image, int left, int bottom, int width,
                         int height, int destX, int destY);
