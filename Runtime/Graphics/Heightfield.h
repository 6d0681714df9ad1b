// Sampling a 16-bit heightmap with clamping and triangle interpolation (the
// navigation height query uses it).
//
// Samples are row-major with the z index fastest: sample (x, z) is at
// z + x * resolutionZ. Scale: metres per sample step along x, metres for a
// full-range sample along y, metres per sample step along z.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct HeightfieldData
{
    std::vector<int16_t> heights;
    int resolutionX = 0;
    int resolutionZ = 0;
    Vector3f scale;
};

// ((resolutionX - 1) * scale.x, scale.y, (resolutionZ - 1) * scale.z).
Vector3f HeightfieldExtent(const HeightfieldData& field);
// x and z clamped into the map; the sample * scale.y / 32766. An empty map
// (or one whose samples do not fill it) answers 0.
float HeightfieldSample(const HeightfieldData& field, int x, int z);
// u, v normalised to 0..1, interpolated over the two triangles of the cell.
float HeightfieldInterpolated(const HeightfieldData& field, float u, float v);
