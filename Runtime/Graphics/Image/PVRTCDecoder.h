// Software decompression of PVRTC images (2 and 4 bits per pixel) into
// 32-bit RGBA (bytes R, G, B, A), for devices without PVRTC support and for
// scaling compressed textures whose size is not a power of two.
#pragma once

#include <cstdint>

// format: 30-33. source holds LevelByteSize(width, height, format) bytes;
// destination width x height x 4 bytes, rows in source order. False for
// other formats, sizes below 1 and block grids that are not powers of two.
bool DecodePVRTC(int format, int width, int height, const uint8_t* source, uint8_t* destination);
// The bytes DecodePVRTC reads for width x height (its block grid); 0 when it
// would refuse the size.
uint64_t PVRTCSourceSize(int format, int width, int height);
