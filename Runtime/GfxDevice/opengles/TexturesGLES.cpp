#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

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

#ifndef GL_TEXTURE_MAX_LEVEL_APPLE
#define GL_TEXTURE_MAX_LEVEL_APPLE 0x813D
#endif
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
const TextureFormatGLES20 kNone = {0, 0, 0, 0};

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

struct Scratch
{
    std::vector<uint8_t> bytes;
    uint8_t* Get(size_t size)
    {
        if (bytes.size() < size)
            bytes.resize(size);
        return bytes.data();
    }
};

bool ConvertLevel(const uint8_t* source, int sourceFormat, int width, int height, int uploadFormat,
                  uint8_t* out)
{
    if (sourceFormat == kTexFormatAlpha16 && uploadFormat == kTexFormatAlpha8)
    {
        // Alpha16 keeps its high byte as the alpha value.
        const size_t pixels = size_t(width) * size_t(height);
        for (size_t i = 0; i < pixels; ++i)
            out[i] = source[i * 2 + 1];
        return true;
    }
    if (!IsImageBufferFormat(sourceFormat) || !IsImageBufferFormat(uploadFormat))
        return false;
    ImageBuffer from(width, height, width * GetBytesFromTextureFormat(sourceFormat), sourceFormat,
                     const_cast<uint8_t*>(source));
    ImageBuffer to(width, height, width * GetBytesFromTextureFormat(uploadFormat), uploadFormat, out);
    ImageBuffer::ConvertInto(to, from, kImageBlitCopy);
    return true;
}

bool DecompressLevel(const uint8_t* source, int format, int width, int height, uint8_t* out)
{
    if (!IsPVRTCFormat(format))
        return false;
    const int w4 = std::max(width, 4);
    const int h4 = std::max(height, 4);
    std::vector<uint8_t> full(size_t(w4) * size_t(h4) * 4);
    if (!DecodePVRTC(format, w4, h4, source, full.data()))
        return false;
    for (int y = 0; y < height; ++y)
        std::copy_n(&full[size_t(y) * size_t(w4) * 4], size_t(width) * 4,
                    out + size_t(y) * size_t(width) * 4);
    return true;
}

uint64_t ChainBytes(int width, int height, int format, int mipCount)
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

bool CheckDataSize(int dataSize, uint64_t needed)
{
    if (dataSize >= 0 && uint64_t(dataSize) >= needed)
        return true;
    char message[128];
    std::snprintf(message, sizeof(message),
                  "Texture data too short: %d bytes given, %llu needed; not uploaded", dataSize,
                  static_cast<unsigned long long>(needed));
    ErrorString(message);
    return false;
}

// One level: pass-through, conversion or decompression. False ends the
// upload.
bool UploadLevel(int level, const uint8_t* source, int sourceFormat, int width, int height,
                 const UploadFormatChoice& choice, Scratch& scratch)
{
    const uint8_t* pixels = source;
    const int uploadFormat = choice.format;
    if (choice.decompress)
    {
        uint8_t* out = scratch.Get(size_t(std::max(width, 4)) * size_t(std::max(height, 4)) * 4);
        if (!DecompressLevel(source, sourceFormat, width, height, out))
        {
            char message[128];
            std::snprintf(message, sizeof(message),
                          "Could not decompress texture format %d; level %d skipped", sourceFormat, level);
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
        uint8_t* out = scratch.Get(size_t(LevelByteSize(width, height, uploadFormat)));
        if (!ConvertLevel(source, sourceFormat, width, height, uploadFormat, out))
        {
            char message[128];
            std::snprintf(message, sizeof(message),
                          "Could not convert texture format %d to %d; level %d skipped", sourceFormat,
                          uploadFormat, level);
            ErrorString(message);
            return true;
        }
        pixels = out;
    }
    const TextureFormatGLES20& row = Row(uploadFormat);
    if (row.internalFormat <= 0)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Format not supported: %d!", uploadFormat);
        ErrorString(message);
        return false;
    }
    if (choice.compressed)
        GL().CompressedTexImage2D(GL_TEXTURE_2D, level, GLenum(row.internalFormat), width, height, 0,
                                  GLsizei(LevelByteSize(width, height, uploadFormat)), pixels);
    else
        GL().TexImage2D(GL_TEXTURE_2D, level, row.internalFormat, width, height, 0, GLenum(row.format),
                        GLenum(row.type), pixels);
    return true;
}
} // namespace

const TextureFormatGLES20& GetTextureFormatGLES(int format)
{
    return Row(format);
}

void FillTextureFormatCapsGLES(DeviceCaps& caps)
{
    for (int code = 0; code < kTextureFormatCodeCount; ++code)
        caps.supportsTextureFormat[code] = code <= 12;
    caps.supportsTextureFormat[5] = false;
    caps.supportsTextureFormat[8] = false;
    caps.supportsTextureFormat[9] = false;
    const bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    caps.supportsTextureFormat[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[11] = s3tc;
    caps.supportsTextureFormat[12] = s3tc;
    const bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int code = 30; code <= 33; ++code)
        caps.supportsTextureFormat[code] = pvrtc;
    caps.supportsTextureFormat[34] = HasGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc =
        HasGLExtension("GL_AMD_compressed_ATC_texture") || HasGLExtension("GL_ATI_texture_compression_atitc");
    caps.supportsTextureFormat[35] = atc;
    caps.supportsTextureFormat[36] = atc;
    caps.supportsTextureFormat[37] = HasGLExtension("GL_EXT_texture_format_BGRA8888");
}

UploadFormatChoice ChooseUploadFormatGLES(int format)
{
    UploadFormatChoice choice;
    choice.compressed = IsCompressedTextureFormat(format);
    const TextureFormatGLES20& row = Row(format);
    const DeviceCaps& caps = GetDeviceCaps();
    if (row.internalFormat > 0 && format >= 0 && format < kTextureFormatCodeCount &&
        caps.supportsTextureFormat[format])
    {
        choice.format = format;
        return choice;
    }
    if (choice.compressed)
    {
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
    choice.format = row.fallback > 0 ? row.fallback : 4;
    return choice;
}

void UploadTexture2DGLES(GfxDevice& device, int texture, int dimension, const uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, int skipMipLevels)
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
    if (!CheckDataSize(dataSize, ChainBytes(width, height, format, mipCount)))
        return;
    const UploadFormatChoice choice = ChooseUploadFormatGLES(format);
    device.SetTexture(0, texture, kTexDim2D);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const DeviceCaps& caps = GetDeviceCaps();
    int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    // Top levels larger than the device takes count as skipped too, so the
    // GL chain still starts at level 0.
    {
        int w = width, h = height;
        for (int j = 0; j < skip; ++j)
        {
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
        while (skip < mipCount - 1 && (w > caps.textureSizeLimit || h > caps.textureSizeLimit))
        {
            ++skip;
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
    }
    if (caps.supportsMaxMipLevel)
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
    // Levels above log2 of the maximum size cannot exist on the device.
    const int maxLevel = caps.textureSizeLimit > 0 ? int(std::log2(float(caps.textureSizeLimit))) : 0;
    Scratch scratch;
    const uint8_t* source = data;
    int w = width, h = height;
    for (int j = 0; j < mipCount; ++j)
    {
        const int level = j - skip;
        const bool oversized = w > caps.textureSizeLimit || h > caps.textureSizeLimit;
        if (j >= skip && !oversized && level <= maxLevel)
        {
            if (!UploadLevel(level, source, format, w, h, choice, scratch))
                return;
        }
        source += LevelByteSize(w, h, format);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
}

void UploadTextureSubData2DGLES(GfxDevice& device, int texture, const uint8_t* data, int dataSize,
                                int mipLevel, int x, int y, int width, int height, int format)
{
    if (data == nullptr || width < 1 || height < 1)
        return;
    if (!CheckDataSize(dataSize, LevelByteSize(width, height, format)))
        return;
    const UploadFormatChoice choice = ChooseUploadFormatGLES(format);
    device.SetTexture(0, texture, kTexDim2D);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* pixels = data;
    Scratch scratch;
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
    const TextureFormatGLES20& row = Row(choice.format);
    if (row.internalFormat <= 0)
        return;
    GL().TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GLenum(row.format), GLenum(row.type),
                       pixels);
}

bool ReadbackImageGLES(ImageBuffer& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const int format = image.GetFormat();
    const int bytesPerPixel = format == 1 ? 1 : format == 3 ? 3 : (format == 4 || format == 5) ? 4 : 0;
    if (bytesPerPixel == 0 || !image.IsValid() || width < 1 || height < 1)
        return false;
    if (destX < 0 || destY < 0 || destX + width > image.GetWidth() || destY + height > image.GetHeight())
        return false;
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    uint8_t* destination = image.GetImageData() + size_t(destY) * size_t(image.GetRowBytes()) +
                           size_t(destX) * size_t(bytesPerPixel);
    bool straight = format == 4;
    const TextureFormatGLES20& row = Row(format == 5 ? 4 : format);
    if (!straight)
    {
        GLint readFormat = 0, readType = 0;
        GL().GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &readFormat);
        GL().GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &readType);
        straight = format != 5 && readFormat == row.format && readType == row.type;
    }
    if (straight && image.GetRowBytes() == width * bytesPerPixel)
    {
        GL().ReadPixels(left, bottom, width, height, GLenum(row.format), GLenum(row.type), destination);
        return true;
    }
    std::vector<uint8_t> scratch(size_t(width) * size_t(height) * 4);
    GL().ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    ImageBuffer from(width, height, width * 4, 4, scratch.data());
    ImageBuffer to(width, height, image.GetRowBytes(), format, destination);
    ImageBuffer::ConvertInto(to, from, kImageBlitCopy);
    return true;
}
