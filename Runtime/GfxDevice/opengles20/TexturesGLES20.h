// Texture upload on OpenGL ES 2.0: the texture format table (41 rows: GL
// internal format, format, type and the code to convert to), the choice of
// the upload format (converting or decompressing what the GPU cannot take),
// 2D uploads with mip skipping, sub-rectangle and cube uploads, and
// reading the frame buffer back into an image. The device binds the
// texture on unit 0 before each upload and sets its own unpack and pack
// alignment. Main thread, with the context current.
#pragma once

#include <cstdint>

class GfxDevice;
class ImageBuffer;

struct TextureFormatGLES20
{
    int internalFormat; // 0 or below: no direct upload; -1 no GL equivalent
    int format;
    int type;
    int fallback; // code to convert to; 0 stands for 4
};
const TextureFormatGLES20& GetTextureFormatGLES20(int format);

// Fills the texture-format supported flags of the caps from the extension
// string.
struct DeviceCaps;
void FillTextureFormatCapsGLES20(DeviceCaps& caps);

// Byte size of a compressed level on ES 2.0 (0 for other codes).
uint32_t CompressedLevelSizeGLES20(int format, int width, int height);

struct UploadFormatChoice
{
    int format = 0;
    bool compressed = false;
    bool decompress = false;
};
UploadFormatChoice ChooseUploadFormat(int format);

void UploadTexture2DGLES20(GfxDevice& device, int texture, int dimension, const uint8_t* data, int dataSize,
                           int width, int height, int format, int mipCount, int skipMipLevels);
void UploadTextureSubData2DGLES20(GfxDevice& device, int texture, const uint8_t* data, int dataSize, int mipLevel,
                                  int x, int y, int width, int height, int format);
void UploadTextureCubeGLES20(GfxDevice& device, int texture, const uint8_t* data, int dataSize, int faceDataSize,
                             int size, int format, int mipCount);
bool ReadbackImageGLES20(ImageBuffer& image, int left, int bottom, int width, int height, int destX, int destY);
