/*
 * Maps texture format codes to GL enums, level sizes and device support, and uploads textures with
 * them. The format lookup and the level size function are bundled in Rules(), which the shared
 * upload and readback code receives on each call. 2D uploads, sub-rectangles and readback are
 * passed on with these rules, while cube maps are walked here face by face and level by level. The
 * format table is built at the first lookup.
 */
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/TexturesGLESShared.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

#include <algorithm>

namespace
{
#ifndef GL_COMPRESSED_RGB_S3TC_DXT1_EXT
// These three are defined only where the GL headers lack them, with the values of the S3TC
// extension.
#define GL_COMPRESSED_RGB_S3TC_DXT1_EXT 0x83F0
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

// The row for gaps in the table and for codes outside it.
const TextureFormatGLES20 kNone = {0, 0, 0, 0};
// The row for a known code with neither GL enums nor another code to use in their place.
const TextureFormatGLES20 kNoGL = {-1, -1, -1, 0};

// Indexed by format code and filled at the first lookup. The guard is a plain bool, so lookups
// belong on one thread.
TextureFormatGLES20 s_Table[kTextureFormatCodeCount];
bool s_TableBuilt = false;

void BuildTable()
{
    // Clearing first gives the codes not listed below, such as 13 to 29, the kNone row.
    for (auto& row : s_Table)
        row = kNone;
    s_Table[1] = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    s_Table[2] = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    s_Table[3] = {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0};
    s_Table[4] = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    // A non-zero last number is the code of a row that does have GL enums: 5 and 6 name 4, 8 names
    // 3 and 9 names 1.
    s_Table[5] = {-1, -1, -1, 4};
    s_Table[6] = {0, 0, 0, 4};
    s_Table[7] = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    s_Table[8] = {-1, -1, -1, 3};
    s_Table[9] = {-1, -1, -1, 1};
    // Compressed rows carry only an internal format, because glCompressedTexImage2D takes no pixel
    // format or type.
    s_Table[10] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, -1, -1, 0};
    s_Table[11] = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, -1, -1, 0};
    s_Table[12] = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, -1, -1, 0};
    s_Table[30] = {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, 0};
    s_Table[31] = {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, -1, -1, 0};
    s_Table[32] = {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, -1, -1, 0};
    s_Table[33] = {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, 0};
    s_Table[34] = {GL_ETC1_RGB8_OES, -1, -1, 0};
    s_Table[35] = kNoGL;
    s_Table[36] = kNoGL;
    // The internal format stays GL_RGBA with BGRA pixels, the pairing of the
    // GL_APPLE_texture_format_BGRA8888 extension that the caps test for code 37.
    s_Table[37] = {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    s_TableBuilt = true;
}

// Also the order in which the six faces follow each other in cube map data.
const GLenum kCubeFaces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                              GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                              GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
} // namespace

// The reference points to static data and stays valid. A code out of range, such as -1, gives
// kNone.
const TextureFormatGLES20& GetTextureFormatGLES20(int format)
{
    if (!s_TableBuilt)
        BuildTable();
    return format >= 0 && format < kTextureFormatCodeCount ? s_Table[format] : kNone;
}

// Starts with codes 0 to 12 as supported and all others not, then corrects single codes. It needs
// a current context, since the extensions are queried from GL.
void FillTextureFormatCapsGLES20(DeviceCaps& caps)
{
    for (int code = 0; code < kTextureFormatCodeCount; ++code)
        caps.supportsTextureFormat[code] = code <= 12;
    caps.supportsTextureFormat[5] = false;
    caps.supportsTextureFormat[8] = false;
    caps.supportsTextureFormat[9] = false;
    // The full S3TC extension covers codes 10 to 12; each narrower extension covers just one of
    // them.
    bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    caps.supportsTextureFormat[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[11] = s3tc || HasGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    caps.supportsTextureFormat[12] = s3tc || HasGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int code = 30; code <= 33; ++code)
        caps.supportsTextureFormat[code] = pvrtc;
    caps.supportsTextureFormat[34] = HasGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    bool atc = HasGLExtension("GL_AMD_compressed_ATC_texture") || HasGLExtension("GL_ATI_texture_compression_atitc");
    caps.supportsTextureFormat[35] = atc;
    caps.supportsTextureFormat[36] = atc;
    caps.supportsTextureFormat[37] = HasGLExtension("GL_APPLE_texture_format_BGRA8888");
}

// Bytes of one mip level, or 0 for a code not listed. Sizes round up to whole 4 x 4 blocks: 10 x 6
// is 3 x 2 blocks, so 48 bytes for format 10 and 96 for format 12.
uint32_t CompressedLevelSizeGLES20(int format, int w, int h)
{
    uint32_t bw = uint32_t((w + 3) / 4);
    uint32_t bh = uint32_t((h + 3) / 4);
    switch (format)
    {
    case 10:
    case 35:
        return bw * bh * 8;
    case 11:
    case 12:
    case 36:
        return bw * bh * 16;
    case 30:
    case 31:
        // PVRTC has a minimum size of data per level. At 2 bits per pixel a 4 x 4 level counts as
        // 16 x 8, which is 256 bits or 32 bytes.
        return (uint32_t(std::max(w, 16)) * uint32_t(std::max(h, 8)) * 2 + 7) / 8;
    case 32:
    case 33:
        // At 4 bits per pixel the minimum is 8 x 8, again 32 bytes.
        return (uint32_t(std::max(w, 8)) * uint32_t(std::max(h, 8)) * 4 + 7) / 8;
    case 34:
        return bw * bh * 8;
    default:
        return 0;
    }
}

namespace
{
const TextureUploadRules& Rules()
{
    static const TextureUploadRules rules = {&GetTextureFormatGLES20, &CompressedLevelSizeGLES20, false};
    return rules;
}
} // namespace

UploadFormatChoice ChooseUploadFormat(int format)
{
    return ChooseUploadFormatShared(Rules(), format);
}

void UploadTexture2DGLES20(GfxDevice& device, int texture, int dimension, const uint8_t* data, int dataSize,
                           int width, int height, int format, int mipCount, int skipMipLevels)
{
    UploadTexture2DShared(Rules(), device, texture, dimension, data, dataSize, width, height, format, mipCount,
                          skipMipLevels);
}

void UploadTextureSubData2DGLES20(GfxDevice& device, int texture, const uint8_t* data, int dataSize, int mipLevel,
                                  int x, int y, int width, int height, int format)
{
    UploadTextureSubData2DShared(Rules(), device, texture, data, dataSize, mipLevel, x, y, width, height, format);
}

// Expects six faces of faceDataSize bytes one after another, each holding its own mip chain from
// the largest level down.
void UploadTextureCubeGLES20(GfxDevice& device, int texture, const uint8_t* data, int dataSize, int faceDataSize,
                             int size, int format, int mipCount)
{
    if (data == nullptr || size < 1 || mipCount < 1 || faceDataSize < 0)
        return;
    // Both sizes are checked before GL is touched: the data against six faces, and one face
    // against its mip chain. The product is taken in 64 bits because six faces of 400000000 bytes
    // would overflow an int.
    if (!CheckTextureDataSize(dataSize, uint64_t(faceDataSize) * 6) ||
        !CheckTextureDataSize(faceDataSize, TextureChainBytes(size, size, format, mipCount)))
        return;
    // Chosen once, so that all faces get the same format, which a complete cube map needs.
    UploadFormatChoice choice = ChooseUploadFormat(format);
    device.SetTexture(0, texture, kTexDimCube);
    // Rows are tightly packed. Three RGB pixels take 9 bytes, where the default alignment of 4
    // would read 12.
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TextureUploadScratch scratch;
    for (int face = 0; face < 6; ++face)
    {
        // Computed from the face number, so spare bytes after a face's last level do not shift the
        // next face.
        const uint8_t* source = data + size_t(face) * size_t(faceDataSize);
        int s = size;
        for (int level = 0; level < mipCount; ++level)
        {
            // A failed level ends the whole upload; levels already sent stay in the texture.
            if (!UploadTextureLevelShared(Rules(), kCubeFaces[face], level, source, format, s, s, choice, scratch))
                return;
            // Steps by the size in the source format, even when choice uploads in another one.
            source += LevelByteSize(s, s, format);
            // Stops at 1, so a size of 4 runs 4, 2, 1 and stays at 1 for further levels.
            s = std::max(s / 2, 1);
        }
    }
}

bool ReadbackImageGLES20(ImageBuffer& image, int left, int bottom, int width, int height, int destX, int destY)
{
    return ReadbackImageShared(Rules(), image, left, bottom, width, height, destX, destY);
}
