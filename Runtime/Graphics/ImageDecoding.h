// Decoding JPEG and PNG files into a Texture2D (the web download's texture
// getter and the game service's player photos use it).
//
// JPEG first (libjpeg), then PNG (libpng). The header is read before any
// pixel memory is touched: a picture whose sides the texture cannot take
// (above 10000, or an area ImageAreaFits refuses) or for which memory is
// short takes the error path. When both decoders fail the texture becomes
// the 8 x 8 RGB24 error picture (a red question mark on white). Rows are
// stored bottom-up like every texture's.
#pragma once

#include <cstddef>
#include <cstdint>

class Texture2D;

// True when the texture holds the decoded picture (or the error picture)
// and was uploaded; false when the target was a compressed format, which no
// compressor on this platform can produce. r_decoded (optional) tells
// whether a decoder read the data, i.e. the texture is not the error picture.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool allowCompression,
                          bool markNonReadable, bool* r_decoded = nullptr);
