// Sample conversion between scripts' 32-bit float samples and the stored
// sample formats of kit sounds (AudioKit::kSoundFormat*: 1 signed 8-bit,
// 2 signed 16-bit, 3 signed 24-bit, 4 signed 32-bit, 5 float), all
// little-endian. Integer formats are saturated on the way in.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of one stored sample; 0 for a format without a conversion.
int BytesPerSampleOfFormat(int format);

// Writes count samples of src into dst in the given format. False (and an
// error in the engine log) for a format without a conversion; nothing is
// written then.
bool ConvertFromFloat(const float* src, size_t count, int format, void* dst);
// Reads count samples of the given format from src as floats in [-1, 1).
bool ConvertToFloat(const void* src, size_t count, int format, float* dst);
