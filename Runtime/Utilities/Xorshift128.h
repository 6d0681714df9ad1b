// Marsaglia's xorshift generator with 128 bits of state. Each instance is
// independent; none is shared between threads.
#pragma once

#include <cstdint>

class Xorshift128
{
public:
    Xorshift128() { SetSeed(0); }
    explicit Xorshift128(uint32_t seed) { SetSeed(seed); }

    void SetSeed(uint32_t s)
    {
        x = s;
        y = s * 1812433253u + 1u;
        z = s * 88293849u + 1812433254u;
        w = s * 1790253981u + 1900727103u;
    }

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // a * u + b * (1 - u) with u uniform in [0, 1) from 23 random bits.
    float RangeFloat(float a, float b)
    {
        const float u = float(Next() & 0x7FFFFF) * (1.0f / 8388608.0f);
        return a * u + b * (1.0f - u);
    }

    uint32_t x, y, z, w;
};
