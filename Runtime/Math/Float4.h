// Private to the maths library: a four-lane float vector for the kernels.
//
// Uses the GCC/Clang vector extension, which compiles to SSE on x86-64 and to
// the Advanced SIMD unit on ARM, so one portable source serves every target.
// Loads and stores go through memcpy: kernels only need 4-byte alignment.
#pragma once

#include <cstring>

typedef float Float4 __attribute__((vector_size(16)));

inline Float4 Load4(const void* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Loads three floats; lane 3 is 0.
inline Float4 Load3(const void* p)
{
    float f[3];
    std::memcpy(f, p, sizeof(f));
    Float4 v = {f[0], f[1], f[2], 0.0f};
    return v;
}

inline void Store4(void* p, Float4 v)
{
    std::memcpy(p, &v, sizeof(v));
}

// Stores lanes 0 to 2 only, so nothing after the three floats is touched.
inline void Store3(void* p, Float4 v)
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

// Transforms the point at source and stores x, y, z at destination.
inline void TransformPoint3(const Columns4& m, const void* source, void* destination)
{
    float p[3];
    std::memcpy(p, source, sizeof(p));
    Store3(destination, TransformPoint(m, p[0], p[1], p[2]));
}

// Transforms the direction at source and stores x, y, z at destination.
inline void TransformDirection3(const Columns4& m, const void* source, void* destination)
{
    float d[3];
    std::memcpy(d, source, sizeof(d));
    Store3(destination, TransformDirection(m, d[0], d[1], d[2]));
}

// Transforms the xyz of a tangent and copies its w (the handedness sign) as raw
// bits: 16 bytes written.
inline void TransformTangent(const Columns4& m, const void* source, void* destination)
{
    TransformDirection3(m, source, destination);
    std::memcpy(static_cast<unsigned char*>(destination) + 12, static_cast<const unsigned char*>(source) + 12, 4);
}
