// Texture upload on OpenGL ES 1.1: the ES 1.1 texture format table (the
// ES 2.0 table with its own row 37), the choice of the upload format
// (converting or decompressing what the GPU cannot take), 2D uploads with
// mip skipping and sub-rectangle updates, and reading the frame buffer back
// into an image. Cube and 3D textures do not exist on ES 1.1.
//
// Row 37 (BGRA32): uploaded with GL_BGRA_EXT as internal format and format
// when the context names GL_EXT_texture_format_BGRA8888 (the pairing Mesa
// reads in the right channel order); without it the code is unsupported and
// converts to code 4. Main thread, with the context current.
#pragma once

#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"

#include <cstdint>

class GfxDevice;
class ImageBuffer;
struct DeviceCaps;

const TextureFormatGLES20& GetTextureFormatGLES(int format);
// The texture-format supported flags of the caps, from the extension string.
void FillTextureFormatCapsGLES(DeviceCaps& caps);
UploadFormatChoice ChooseUploadFormatGLES(int format);

void UploadTexture2DGLES(GfxDevice& device, int texture, int dimension, const uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, int skipMipLevels);
void UploadTextureSubData2DGLES(GfxDevice& device, int texture, const uint8_t* data, int dataSize,
                                int mipLevel, int x, int y, int width, int height, int format);
bool ReadbackImageGLES(ImageBuffer& image, int left, int bottom, int width, int height, int destX, int destY);
