// What decoding (Sounds.cpp) and the sound objects (SoundObjects.cpp) both
// read of a sound's stored samples and type, private to the kit.
#pragma once

#include "External/AudioKit/AudioKit.h"

#include <cstdint>
#include <cstring>

namespace AudioKit {

// Frames decoded in one step.
constexpr unsigned kDecodeChunk = 1024;

inline int BytesOf(int format)
{
    switch (format) {
    case kSoundFormatPcm8: return 1;
    case kSoundFormatPcm16: return 2;
    case kSoundFormatPcm24: return 3;
    case kSoundFormatPcm32: case kSoundFormatPcmFloat: return 4;
    default: return 0;
    }
}

// One stored sample as float.
inline float SampleToFloat(const uint8_t* p, int format)
{
    switch (format) {
    case kSoundFormatPcm8: return static_cast<float>(static_cast<int8_t>(p[0])) * (1.0f / 128.0f);
    case kSoundFormatPcm16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v) * (1.0f / 32768.0f);
    }
    case kSoundFormatPcm24: {
        int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        if (v & 0x800000)
            v -= 0x1000000;
        return static_cast<float>(v) * (1.0f / 8388608.0f);
    }
    case kSoundFormatPcm32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
    }
    default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

inline bool IsTrackerType(int type)
{
    return type == kSoundTypeIt || type == kSoundTypeMod || type == kSoundTypeS3m || type == kSoundTypeXm;
}

} // namespace AudioKit
