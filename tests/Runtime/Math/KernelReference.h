// Double-precision references for the vertex kernels, with the magnitude of
// the summed terms so that comparisons can be relative even where the terms
// cancel.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

struct RefMatrix
{
    double m[16] = {};    // column-major
    double abs[16] = {};  // |m| accumulated the same way
};

inline RefMatrix ToRef(const float* m)
{
    RefMatrix r;
    for (int i = 0; i < 16; ++i)
    {
        r.m[i] = m[i];
        r.abs[i] = std::fabs(m[i]);
    }
    return r;
}

inline void AddWeighted(RefMatrix& sum, const float* m, float weight)
{
    for (int i = 0; i < 16; ++i)
    {
        sum.m[i] += static_cast<double>(weight) * m[i];
        sum.abs[i] += std::fabs(static_cast<double>(weight) * m[i]);
    }
}

// out = M * (v, point ? 1 : 0), rows 0 to 2; outScale the matching sum of |terms|.
inline void RefTransform(const RefMatrix& r, const float* v, bool point, double out[3], double outScale[3])
{
    for (int row = 0; row < 3; ++row)
    {
        out[row] = r.m[row] * v[0] + r.m[row + 4] * v[1] + r.m[row + 8] * v[2] + (point ? r.m[row + 12] : 0.0);
        outScale[row] = r.abs[row] * std::fabs(v[0]) + r.abs[row + 4] * std::fabs(v[1]) +
                        r.abs[row + 8] * std::fabs(v[2]) + (point ? r.abs[row + 12] : 0.0);
    }
}

// The three floats at got match the reference within 1e-5 relative to the
// magnitude of the summed terms.
inline ::testing::AssertionResult MatchesReference(const unsigned char* got, const RefMatrix& r, const float* v, bool point)
{
    double expected[3], scale[3];
    RefTransform(r, v, point, expected, scale);
    float actual[3];
    std::memcpy(actual, got, sizeof(actual));
    for (int i = 0; i < 3; ++i)
    {
        const double tolerance = 1e-5 * scale[i] + 1e-30;
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "component " << i << ": got " << actual[i] << ", expected "
                                                 << expected[i] << " (tolerance " << tolerance << ")";
    }
    return ::testing::AssertionSuccess();
}

// Random floats in [low, high).
inline void FillFloats(std::mt19937& rng, float* out, size_t count, float low, float high)
{
    std::uniform_real_distribution<float> u(low, high);
    for (size_t i = 0; i < count; ++i)
        out[i] = u(rng);
}

inline void FillBytes(std::mt19937& rng, unsigned char* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(rng());
}

// Bit patterns a float move could disturb: quiet and signalling NaNs with
// payloads, negative zero.
inline const uint32_t* FragileBitPatterns(size_t& count)
{
    static const uint32_t patterns[] = {0x7FC00001u, 0x7F800001u, 0xFFFFFFFFu, 0xFF800123u, 0x80000000u};
    count = sizeof(patterns) / sizeof(patterns[0]);
    return patterns;
}

constexpr unsigned char kGuardByte = 0xCD;
constexpr size_t kGuardBytes = 64;

inline bool GuardIntact(const std::vector<unsigned char>& buffer, size_t from)
{
    for (size_t i = from; i < buffer.size(); ++i)
        if (buffer[i] != kGuardByte)
            return false;
    return true;
}
