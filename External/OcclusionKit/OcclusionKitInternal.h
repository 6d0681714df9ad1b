// Shared by the kit's loader, queries and baker: byte order, the checksum
// and the geometric tests.
#pragma once

#include "External/OcclusionKit/OcclusionKit.h"

#include <cstring>

namespace OcclusionKit
{
namespace Detail
{
inline uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline float ReadF32(const uint8_t* p)
{
    const uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline void WriteU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void WriteF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteU32(out, bits);
}

inline void PutU32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

uint32_t Crc32(const uint8_t* bytes, size_t size);

// Keeps the points where n . p + d >= 0.
bool BoxMeetsPlanes(const float boxMin[3], const float boxMax[3], const float (*planes)[4], int planeCount);
// The six planes of a column-major world-to-clip matrix: left, right,
// bottom, top, near, far.
void ExtractPlanes(const float m[16], float planes[6][4]);
} // namespace Detail
} // namespace OcclusionKit
