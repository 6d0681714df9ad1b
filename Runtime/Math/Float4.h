// Private to the maths library: a four-lane float vector for the kernels.
//
// Uses the GCC/Clang vector extension, which compiles to SSE on x86-64 and to
// the Advanced SIMD unit on ARM, so one portable source serves every target.
// Loads and stores go through memcpy: kernels only need 4-byte alignment.
#pragma once

#include <cstring>

typedef float Float4 __attribute__((vector_size(16)));

inline Float4 Load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Loads three floats; lane 3 is 0.
inline Float4 Load3(const float* p)
{
    Float4 v = {p[0], p[1], p[2], 0.0f};
    return v;
}

inline void Store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof(v));
}

// Stores lanes 0 to 2 only, so nothing after the three floats is touched.
inline void Store3(float* p, Float4 v)
{
    std::memcpy(p, &v, 3 * sizeof(float));
}

inline Float4 Splat(float s)
{
    Float4 v = {s, s, s, s};
    return v;
}

// The four columns of a column-major 4x4 matrix.
struct Columns4
{
    Float4 c0, c1, c2, c3;
};

inline Columns4 LoadColumns(const float* m)
{
    return Columns4{Load4(m), Load4(m + 4), Load4(m + 8), Load4(m + 12)};
}

// columns * (x, y, z, 1): the point transform, no division by w.
inline Float4 TransformPoint(const Columns4& m, float x, float y, float z)
{
    return m.c0 * Splat(x) + m.c1 * Splat(y) + m.c2 * Splat(z) + m.c3;
}

// The upper-left 3x3 times (x, y, z).
inline Float4 TransformDirection(const Columns4& m, float x, float y, float z)
{
    return m.c0 * Splat(x) + m.c1 * Splat(y) + m.c2 * Splat(z);
}
