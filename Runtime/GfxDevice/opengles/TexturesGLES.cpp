/*
 * Connects the shared upload, update and readback steps to ES 1.1 by handing them a single rules
 * object: a row lookup, a compressed level size and the cap on mip levels. The entry points
 * forward to the shared code with those rules and keep no state beyond the format table, which is
 * built on first use. The support flags written here are the ones the shared format choice reads
 * from the device caps, so they have to be filled before a texture is uploaded.
 */
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/TexturesGLESShared.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

#ifndef GL_COMPRESSED_RGB_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGB_S3TC_DXT1_EXT 0x83F0
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace
{
// Stands in for codes outside the table. Its zero internal format reads as "no GL format" and its
// zero fallback makes the shared choice take code 4.
const TextureFormatGLES20 kNone = {0, 0, 0, 0};

// The reference points into a static table and stays valid. The first call fills the table without
// a lock, which relies on the main-thread rule.
const TextureFormatGLES20& Row(int format)
{
    static TextureFormatGLES20 table[kTextureFormatCodeCount];
    static bool built = false;
    if (!built)
    {
        // The ES 2.0 table, with row 37 taking GL_BGRA_EXT for both the
        // internal format and the format (see the header).
        for (int code = 0; code < kTextureFormatCodeCount; ++code)
            table[code] = GetTextureFormatGLES20(code);
        table[37] = {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
        built = true;
    }
    return format >= 0 && format < kTextureFormatCodeCount ? table[format] : kNone;
}

// Compressed levels are sized as the image code sizes them.
uint32_t CompressedLevelSize(int format, int width, int height)
{
    return uint32_t(LevelByteSize(width, height, format));
}

const TextureUploadRules& Rules()
{
    // The last member turns on the level cap: with a maximum texture size of 1024, GL levels above
    // 10 are left out.
    static const TextureUploadRules rules = {&Row, &CompressedLevelSize, true};
    return rules;
}
} // namespace

const TextureFormatGLES20& GetTextureFormatGLES(int format)
{
    return Row(format);
}

void FillTextureFormatCapsGLES(DeviceCaps& caps)
{
    // This loop writes the flag of every code, so the exceptions and extension checks below must
    // come after it.
    for (int code = 0; code < kTextureFormatCodeCount; ++code)
        caps.supportsTextureFormat[code] = code <= 12;
    // Codes 5, 8 and 9 lie inside the 0 to 12 range but are refused, so textures in them are
    // converted before upload.
    caps.supportsTextureFormat[5] = false;
    caps.supportsTextureFormat[8] = false;
    caps.supportsTextureFormat[9] = false;
    const bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    // Code 10 has a narrower extension of its own, so it can be supported while 11 and 12 are not.
    caps.supportsTextureFormat[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[11] = s3tc;
    caps.supportsTextureFormat[12] = s3tc;
    const bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int code = 30; code <= 33; ++code)
        caps.supportsTextureFormat[code] = pvrtc;
    caps.supportsTextureFormat[34] = HasGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    // Either name is enough; drivers announce the same formats under one or the other.
    const bool atc =
        HasGLExtension("GL_AMD_compressed_ATC_texture") || HasGLExtension("GL_ATI_texture_compression_atitc");
    caps.supportsTextureFormat[35] = atc;
    caps.supportsTextureFormat[36] = atc;
    caps.supportsTextureFormat[37] = HasGLExtension("GL_EXT_texture_format_BGRA8888");
}

UploadFormatChoice ChooseUploadFormatGLES(int format)
{
    return ChooseUploadFormatShared(Rules(), format);
}

void UploadTexture2DGLES(GfxDevice& device, int texture, int dimension, const uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, int skipMipLevels)
{
    UploadTexture2DShared(Rules(), device, texture, dimension, data, dataSize, width, height, format, mipCount,
                          skipMipLevels);
}

void UploadTextureSubData2DGLES(GfxDevice& device, int texture, const uint8_t* data, int dataSize,
                                int mipLevel, int x, int y, int width, int height, int format)
{
    UploadTextureSubData2DShared(Rules(), device, texture, data, dataSize, mipLevel, x, y, width, height, format);
}

bool ReadbackImageGLES(ImageBuffer& image, int left, int bottom, int width, int height, int destX, int destY)
{
    return ReadbackImageShared(Rules(), image, left, bottom, width, height, destX, destY);
}
