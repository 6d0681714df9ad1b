/*
 * Reads heights from a grid of 16-bit samples. HeightfieldInterpolated finds the cell under a
 * normalised position and blends three of its corners, fetched through HeightfieldSample, which
 * clamps and scales.
 */
#include "Runtime/Graphics/Heightfield.h"

#include <algorithm>

Vector3f HeightfieldExtent(const HeightfieldData& field)
{
    // 513 samples set 2 m apart span 512 steps, or 1024 m.
    return Vector3f(float(field.resolutionX - 1) * field.scale.x, field.scale.y,
                    float(field.resolutionZ - 1) * field.scale.z);
}

float HeightfieldSample(const HeightfieldData& field, int x, int z)
{
    if (field.resolutionX <= 0 || field.resolutionZ <= 0 ||
        field.heights.size() < size_t(field.resolutionX) * size_t(field.resolutionZ))
        return 0.0f;
    x = std::clamp(x, 0, field.resolutionX - 1);
    z = std::clamp(z, 0, field.resolutionZ - 1);
    return float(field.heights[size_t(z) + size_t(x) * size_t(field.resolutionZ)]) * field.scale.y / 32766.0f;
}

float HeightfieldInterpolated(const HeightfieldData& field, float u, float v)
{
    const float fx = u * float(field.resolutionX - 1);
    const int ix = int(fx);
    const float tx = fx - float(ix);
    const float fz = v * float(field.resolutionZ - 1);
    const int iz = int(fz);
    const float tz = fz - float(iz);
    const float h00 = HeightfieldSample(field, ix, iz);
    // At u = 1 the cell starts on the last sample, and clamping makes ix + 1 read that sample
    // again.
    const float h11 = HeightfieldSample(field, ix + 1, iz + 1);
    // The diagonal from (0, 0) to (1, 1) splits the cell. With h00 = 0, h10 = 4, h11 = 6, tx = 0.5
    // and tz = 0.25 the height is 0 + 2 + 0.5 = 2.5.
    if (tx > tz)
    {
        const float h10 = HeightfieldSample(field, ix + 1, iz);
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    }
    const float h01 = HeightfieldSample(field, ix, iz + 1);
    return h00 + tx * (h11 - h01) + tz * (h01 - h00);
}
