// PNG encoding of an ImageBuffer (libpng), for texture encoding and
// screenshots. Images of format 3 or 7 are written as 8-bit RGB, all others
// as 8-bit RGBA; rows go from the image's last row to its first, so a
// bottom-up texture or frame-buffer read-back gives an upright PNG.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <string>

class ImageBuffer;

// Appends the PNG to output (which first reserves 4096 bytes). True when
// bytes were produced.
bool WritePNGToBuffer(const ImageBuffer& image, dynamic_array<uint8_t>& output);
// Encodes, then writes the bytes to path (created or truncated).
bool WritePNGToFile(const ImageBuffer& image, const std::string& path);
