// Scalar helpers shared by the maths types: clamping, inverse square roots,
// wrapping and power-of-two rounding. All arithmetic is single precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

constexpr float kPI = 3.14159265358979323846f;
constexpr float kTwoPI = 2.0f * kPI;
constexpr float kDeg2Rad = kPI / 180.0f;
constexpr float kRad2Deg = 180.0f / kPI;

// Positive float infinity, the extent used for "unbounded" boxes and distances.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

inline float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

inline float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

inline float Deg2Rad(float degrees)
{
    return degrees * kDeg2Rad;
}

inline float Rad2Deg(float radians)
{
    return radians * kRad2Deg;
}

// 1/sqrt(x); infinity for 0, NaN for negative input.
inline float InvSqrt(float x)
{
    return 1.0f / std::sqrt(x);
}

// Wraps t into [0, length): t - length * floor(t / length).
inline float Repeat(float t, float length)
{
    return t - length * std::floor(t / length);
}

// True when a and b differ by less than epsilon.
inline bool CompareApproximately(float a, float b, float epsilon = 1e-6f)
{
    return std::fabs(a - b) < epsilon;
}

// The smallest power of two >= n; a power of two maps to itself and 0 gives 0.
// Values above 2^31 have no 32-bit answer and give 0.
inline uint32_t RoundUpToPowerOfTwo(uint32_t n)
{
    n--;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}
