/*
 * Converts arrays of samples between 32-bit float and five packed storage formats chosen by
 * number. On the way out, Scale turns a float into a saturated integer and StoreLittleEndian lays
 * down its low bytes. On the way in, LoadLittleEndian rebuilds the signed integer and a per-format
 * factor brings it back to float. No state is kept between calls, and both buffers must already
 * hold count samples.
 */
#include "Runtime/Audio/Utilities/Conversion.h"

#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstring>

namespace
{
const char* const kSourceFile = "Runtime/Audio/Utilities/Conversion";

// Multiplies and truncates toward zero, saturated to [lowest, highest]; NaN
// becomes silence.
int64_t Scale(float sample, double factor, int64_t lowest, int64_t highest)
{
    const double value = double(sample) * factor;
    // Tested first: NaN fails both comparisons below and would reach the integer cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    // Full scale lands here: 1.0 * 32768 exceeds 32767 and is stored as 32767, where a plain cast
    // would wrap to -32768 in two bytes.
    if (value >= double(highest))
        return highest;
    if (value <= double(lowest))
        return lowest;
    return int64_t(value);
}

void StoreLittleEndian(uint8_t* out, int64_t value, int bytes)
{
    const uint64_t bits = uint64_t(value);
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(bits >> (8 * i));
}

int64_t LoadLittleEndian(const uint8_t* in, int bytes)
{
    uint64_t bits = 0;
    for (int i = 0; i < bytes; ++i)
        bits |= uint64_t(in[i]) << (8 * i);
    // Sign-extend from the top bit of the last byte.
    const int shift = 64 - 8 * bytes;
    // The three bytes 00 00 80 give 0x800000; shifted up by 40 and back down, that is -8388608.
    return int64_t(bits << shift) >> shift;
}

void ReportUnsupported()
{
    LogMessage("Conversion from this format NOT supported", 0, kSourceFile, 0, kLogModeError, 0, 0);
}
} // namespace

int BytesPerSampleOfFormat(int format)
{
    switch (format)
    {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
    case 5:
        return 4;
    default:
        return 0;
    }
}

bool ConvertFromFloat(const float* src, size_t count, int format, void* dst)
{
    uint8_t* out = static_cast<uint8_t*>(dst);
    switch (format)
    {
    case 1:
        for (size_t i = 0; i < count; ++i)
            StoreLittleEndian(out + i, Scale(src[i], 128.0, -128, 127), 1);
        return true;
    case 2:
        for (size_t i = 0; i < count; ++i)
            StoreLittleEndian(out + 2 * i, Scale(src[i], 32768.0, -32768, 32767), 2);
        return true;
    case 3:
        for (size_t i = 0; i < count; ++i)
            StoreLittleEndian(out + 3 * i, Scale(src[i], 8388608.0, -8388608, 8388607), 3);
        return true;
    case 4:
        for (size_t i = 0; i < count; ++i)
            StoreLittleEndian(out + 4 * i, Scale(src[i], 2147483648.0, INT32_MIN, INT32_MAX), 4);
        return true;
    case 5:
        // Floats are copied bit for bit, without saturation.
        std::memcpy(out, src, count * sizeof(float));
        return true;
    default:
        ReportUnsupported();
        return false;
    }
}

bool ConvertToFloat(const void* src, size_t count, int format, float* dst)
{
    const uint8_t* in = static_cast<const uint8_t*>(src);
    // Indexed by format number; entry 0 only keeps the others aligned with it.
    static const double kScale[] = {0.0, 1.0 / 128.0, 1.0 / 32768.0, 1.0 / 8388608.0, 1.0 / 2147483648.0};
    switch (format)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    {
        const int bytes = BytesPerSampleOfFormat(format);
        for (size_t i = 0; i < count; ++i)
            dst[i] = float(double(LoadLittleEndian(in + bytes * i, bytes)) * kScale[format]);
        return true;
    }
    case 5:
        std::memcpy(dst, in, count * sizeof(float));
        return true;
    default:
        ReportUnsupported();
        return false;
    }
}
