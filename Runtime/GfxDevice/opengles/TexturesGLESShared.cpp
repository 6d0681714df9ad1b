/*
 * Carries texture data from memory into GL and frame buffer pixels back into an image. An upload
 * first checks the data length, then picks one upload format for all levels, binds the texture
 * through the device and walks the mip chain, passing each level it sends through as it is,
 * converted or decompressed. The caller's rules say how a format maps to GL, while the device caps
 * say whether the GPU takes it. Binding has to come before the GL upload calls, because they act
 * on the bound texture.
 */
#include "Runtime/GfxDevice/opengles/TexturesGLESShared.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_TEXTURE_MAX_LEVEL_APPLE
#define GL_TEXTURE_MAX_LEVEL_APPLE 0x813D
#endif

namespace
{
// Converts a w x h level of source format into the upload format; false
// when the image code cannot do it.
bool ConvertLevel(const uint8_t* source, int sourceFormat, int width, int height, int uploadFormat, uint8_t* out)
{
    if (sourceFormat == kTexFormatAlpha16 && uploadFormat == kTexFormatAlpha8)
    {
        // Alpha16 keeps its high byte as the alpha value.
        size_t pixels = size_t(width) * size_t(height);
        // Two source bytes make one pixel: the pair 0x34, 0x12 gives alpha 0x12.
        for (size_t i = 0; i < pixels; ++i)
            out[i] = source[i * 2 + 1];
        return true;
    }
    if (!IsImageBufferFormat(sourceFormat) || !IsImageBufferFormat(uploadFormat))
        return false;
    // Both views describe tightly packed rows, width times the bytes of a pixel. The cast is there
    // because ImageBuffer takes a writable pointer; this view is only the source of the blit.
    ImageBuffer from(width, height, width * GetBytesFromTextureFormat(sourceFormat), sourceFormat,
                     const_cast<uint8_t*>(source));
    ImageBuffer to(width, height, width * GetBytesFromTextureFormat(uploadFormat), uploadFormat, out);
    ImageBuffer::ConvertInto(to, from, kImageBlitCopy);
    return true;
}

// Decompresses a level into RGBA32 at max(w, 4) x max(h, 4); the w x h
// rectangle at the block's origin is then what is uploaded.
bool DecompressLevel(const uint8_t* source, int format, int width, int height, uint8_t* out)
{
    // A false result makes the caller log the level and leave it out, while the rest of the chain
    // goes on.
    if (!IsPVRTCFormat(format))
        return false;
    int w4 = std::max(width, 4);
    int h4 = std::max(height, 4);
    std::vector<uint8_t> full(size_t(w4) * size_t(h4) * 4);
    if (!DecodePVRTC(format, w4, h4, source, full.data()))
        return false;
    // Rows are repacked from the padded width to the real one. For a 2 x 8 level decoded at 4 x 8,
    // row 3 is read at byte 48 and written at byte 24.
    for (int y = 0; y < height; ++y)
        std::copy_n(&full[size_t(y) * size_t(w4) * 4], size_t(width) * 4, out + size_t(y) * size_t(width) * 4);
    return true;
}
} // namespace

// True means the caller may go on to the next level, even when this one was logged and left out.
// False is kept for an upload format without a GL row, which would fail for the remaining levels
// too.
bool UploadTextureLevelShared(const TextureUploadRules& rules, unsigned target, int level, const uint8_t* source,
                              int sourceFormat, int width, int height, const UploadFormatChoice& choice,
                              TextureUploadScratch& scratch)
{
    const uint8_t* pixels = source;
    int uploadFormat = choice.format;
    if (choice.decompress)
    {
        // The decoder's output is four bytes a pixel whatever choice.format says, so the fallback
        // of a compressed format's row has to be 4, or 0, which the format choice turns into 4.
        uint8_t* out = scratch.Get(size_t(std::max(width, 4)) * size_t(std::max(height, 4)) * 4);
        if (!DecompressLevel(source, sourceFormat, width, height, out))
        {
            char message[128];
            std::snprintf(message, sizeof(message), "Could not decompress texture format %d; level %d skipped",
                          sourceFormat, level);
            ErrorString(message);
            return true;
        }
        if (sourceFormat == kTexFormatDXT3 || sourceFormat == kTexFormatDXT5)
        {
            PrintConsole("swapping DXT channels\n");
            for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
            {
                std::swap(out[i * 4], out[i * 4 + 3]);
                std::swap(out[i * 4 + 1], out[i * 4 + 2]);
            }
        }
        pixels = out;
    }
    else if (uploadFormat != sourceFormat && !choice.compressed)
    {
        // The buffer is shared by the levels of one upload and does not shrink. As levels get
        // smaller along the chain, the first converted one sets its size and the later ones reuse
        // it.
        uint8_t* out = scratch.Get(size_t(LevelByteSize(width, height, uploadFormat)));
        if (!ConvertLevel(source, sourceFormat, width, height, uploadFormat, out))
        {
            char message[128];
            std::snprintf(message, sizeof(message), "Could not convert texture format %d to %d; level %d skipped",
                          sourceFormat, uploadFormat, level);
            ErrorString(message);
            return true;
        }
        pixels = out;
    }
    const TextureFormatGLES20& row = rules.row(uploadFormat);
    if (row.internalFormat <= 0)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Format not supported: %u!", unsigned(uploadFormat));
        ErrorString(message);
        return false;
    }
    // Compressed data has no pixel format or type, so GL needs its exact byte count instead; the
    // rules compute it for the upload format.
    if (choice.compressed)
        GL().CompressedTexImage2D(GLenum(target), level, GLenum(row.internalFormat), width, height, 0,
                                  GLsizei(rules.compressedLevelSize(uploadFormat, width, height)), pixels);
    else
        GL().TexImage2D(GLenum(target), level, row.internalFormat, width, height, 0, GLenum(row.format), GLenum(row.type),
                        pixels);
    return true;
}

// Sizes halve with a floor of 1, the same steps UploadTexture2DShared takes through the data; the
// two must stay in line or the length check no longer covers what is read. For 8 x 2 in RGBA32
// with 4 levels: 64 + 16 + 8 + 4 = 92 bytes.
uint64_t TextureChainBytes(int width, int height, int format, int mipCount)
{
    uint64_t total = 0;
    for (int j = 0; j < mipCount; ++j)
    {
        total += LevelByteSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return total;
}

bool CheckTextureDataSize(int dataSize, uint64_t needed)
{
    // The sign is tested first because a negative size cast to unsigned would become huge and
    // pass.
    if (dataSize >= 0 && uint64_t(dataSize) >= needed)
        return true;
    char message[128];
    std::snprintf(message, sizeof(message), "Texture data too short: %d bytes given, %llu needed; not uploaded",
                  dataSize, static_cast<unsigned long long>(needed));
    ErrorString(message);
    return false;
}

// Depends only on the format, the rules and the caps, so a later sub-rectangle update in the same
// source format arrives at the format the full upload used.
UploadFormatChoice ChooseUploadFormatShared(const TextureUploadRules& rules, int format)
{
    UploadFormatChoice choice;
    choice.compressed = IsCompressedTextureFormat(format);
    const TextureFormatGLES20& row = rules.row(format);
    const DeviceCaps& caps = GetDeviceCaps();
    // A format goes up unchanged only with both a GL row and a caps flag. The range tests stand
    // before the flag lookup so that a code outside the array is not used as an index.
    if (row.internalFormat > 0 && format >= 0 && format < kTextureFormatCodeCount &&
        caps.supportsTextureFormat[format])
    {
        choice.format = format;
        return choice;
    }
    if (choice.compressed)
    {
        // The two flags swap: what reaches GL is now plain pixels, so the level must take the
        // decompression path and then TexImage2D.
        choice.compressed = false;
        choice.decompress = true;
        if (format >= 10 && format <= 12)
            PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format >= 30 && format <= 33)
            PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (format == 34)
            PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
        else if (format == 35 || format == 36)
            PrintConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    }
    // A row without a fallback goes to code 4. On ES 1.1, row 37 has fallback 0, so BGRA32 without
    // its extension is converted to 4.
    choice.format = row.fallback > 0 ? row.fallback : 4;
    return choice;
}

void UploadTexture2DShared(const TextureUploadRules& rules, GfxDevice& device, int texture, int dimension,
                           const uint8_t* data, int dataSize, int width, int height, int format, int mipCount,
                           int skipMipLevels)
{
    if (dimension != kTexDim2D)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Incorrect texture dimension! (dimension = %d)", dimension);
        ErrorString(message);
        return;
    }
    if (data == nullptr || width < 1 || height < 1 || mipCount < 1)
        return;
    // The whole chain must be present, skipped levels included, because the loop below steps over
    // their bytes to reach the later ones.
    if (!CheckTextureDataSize(dataSize, TextureChainBytes(width, height, format, mipCount)))
        return;
    UploadFormatChoice choice = ChooseUploadFormatShared(rules, format);
    device.SetTexture(0, texture, kTexDim2D);
    // Rows are packed without padding. At GL's default alignment of 4, a row of five 3-byte pixels
    // would be read as 16 bytes instead of 15.
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const DeviceCaps& caps = GetDeviceCaps();
    // Clamped so that the last level is still a candidate: with 4 levels, a skip of 9 becomes 3
    // and a negative one becomes 0.
    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    if (caps.supportsMaxMipLevel)
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
    // Levels above log2 of the maximum size cannot exist on an ES 1.1
    // device; the ES 2.0 device leaves that to the size check above.
    const int maxLevel = !rules.capLevelsAtMaxTextureSize ? mipCount
                         : caps.textureSizeLimit > 0      ? int(std::log2(float(caps.textureSizeLimit)))
                                                          : 0;
    TextureUploadScratch scratch;
    const uint8_t* source = data;
    int w = width, h = height;
    for (int j = 0; j < mipCount; ++j)
    {
        // GL level numbers follow the source levels after the skipped ones:
        // a level too large for the device is left out without moving the
        // smaller levels down.
        const int level = j - skip;
        const bool oversized = w > caps.textureSizeLimit || h > caps.textureSizeLimit;
        // Where the rules do not ask for the cap, maxLevel is mipCount, which level cannot reach,
        // so only the skip and size tests count.
        if (j >= skip && !oversized && level <= maxLevel)
        {
            if (!UploadTextureLevelShared(rules, GL_TEXTURE_2D, level, source, format, w, h, choice, scratch))
                return;
        }
        // Advances by the size in the source format, not the upload format, and does so for levels
        // left out as well; otherwise the next level would be read from the wrong place.
        source += LevelByteSize(w, h, format);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
}

// The level number and offsets go to GL as given, so mipLevel counts GL levels, which start after
// the levels skipped at upload. The data covers just the rectangle, with packed rows.
void UploadTextureSubData2DShared(const TextureUploadRules& rules, GfxDevice& device, int texture,
                                  const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                  int height, int format)
{
    if (data == nullptr || width < 1 || height < 1)
        return;
    if (!CheckTextureDataSize(dataSize, LevelByteSize(width, height, format)))
        return;
    UploadFormatChoice choice = ChooseUploadFormatShared(rules, format);
    device.SetTexture(0, texture, kTexDim2D);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* pixels = data;
    TextureUploadScratch scratch;
    // When the formats match, the caller's bytes go to GL directly and the scratch buffer stays
    // empty.
    if (choice.format != format)
    {
        if (choice.decompress || choice.compressed)
            return; // sub-rectangles are never decompressed
        uint8_t* out = scratch.Get(size_t(LevelByteSize(width, height, choice.format)));
        if (!ConvertLevel(data, format, width, height, choice.format, out))
        {
            ErrorString("Could not convert texture sub-rectangle; not uploaded");
            return;
        }
        pixels = out;
    }
    const TextureFormatGLES20& row = rules.row(choice.format);
    if (row.internalFormat <= 0)
        return;
    GL().TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GLenum(row.format), GLenum(row.type), pixels);
}

bool ReadbackImageShared(const TextureUploadRules& rules, ImageBuffer& image, int left, int bottom, int width,
                         int height, int destX, int destY)
{
    int format = image.GetFormat();
    // Formats other than 1, 3, 4 and 5 get 0 here and are refused on the next line.
    int bytesPerPixel = format == 1 ? 1 : format == 3 ? 3 : (format == 4 || format == 5) ? 4 : 0;
    if (bytesPerPixel == 0 || !image.IsValid() || width < 1 || height < 1)
        return false;
    if (destX < 0 || destY < 0 || destX + width > image.GetWidth() || destY + height > image.GetHeight())
        return false;
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    // The first pixel of the destination rectangle: destY whole rows down, using the image's own
    // row length, then destX pixels in.
    uint8_t* destination = image.GetImageData() + size_t(destY) * size_t(image.GetRowBytes()) +
                           size_t(destX) * size_t(bytesPerPixel);
    // OpenGL ES accepts RGBA with unsigned bytes for any ordinary colour buffer, so format 4 needs
    // no query. Other layouts can be read directly only if the driver reports that exact pair.
    bool straight = format == 4;
    const TextureFormatGLES20& row = rules.row(format == 5 ? 4 : format);
    if (!straight)
    {
        GLint readFormat = 0, readType = 0;
        GL().GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
        GL().GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
        // Format 5 borrowed the row of format 4, so a match would say nothing about its own byte
        // order; it is left to the conversion below.
        straight = format != 5 && readFormat == row.format && readType == row.type;
    }
    // GL writes the rows back to back, so a direct read also needs an image row exactly as long as
    // the rectangle's. Reading 50 pixels into an image 100 wide in format 4 compares 400 bytes
    // with 200 and goes through the scratch copy.
    if (straight && image.GetRowBytes() == width * bytesPerPixel)
    {
        GL().ReadPixels(left, bottom, width, height, GLenum(row.format), GLenum(row.type), destination);
        return true;
    }
    std::vector<uint8_t> scratch(size_t(width) * size_t(height) * 4);
    GL().ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    ImageBuffer from(width, height, width * 4, 4, scratch.data());
    // This view covers only the rectangle but keeps the image's row length, so the conversion
    // leaves the pixels beside it alone.
    ImageBuffer to(width, height, image.GetRowBytes(), format, destination);
    ImageBuffer::ConvertInto(to, from, kImageBlitCopy);
    return true;
}

// Changes the texture currently bound to target, so the caller binds it first.
void SetTextureSamplingGLES(unsigned target, int filter, int wrap, int anisoLevel, bool hasMipMap)
{
    const DeviceCaps& caps = GetDeviceCaps();
    // The inner max keeps the upper bound at 1 or more, since std::clamp needs its bounds in
    // order. A level of 16 with a limit of 8 gives 8; a level of 0 gives 1.
    if (caps.supportsAnisotropy)
        GL().TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                           float(std::clamp(anisoLevel, 1, std::max(1, caps.anisotropyLimit))));
    const GLint glWrap = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    GL().TexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    GL().TexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    GL().TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    GLint minFilter;
    // A mip-mapped filter on a texture without its full mip chain leaves it incomplete in GL, and
    // it would not sample properly, so plain filters are used when hasMipMap is false. With
    // mip-maps, a filter that is neither nearest nor bilinear also blends between levels.
    if (hasMipMap)
        minFilter = filter == kTexFilterNearest    ? GL_NEAREST_MIPMAP_NEAREST
                    : filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                   : GL_LINEAR_MIPMAP_LINEAR;
    else
        minFilter = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    GL().TexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}
