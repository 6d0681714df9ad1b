// Random draws shared by the particle code and the script Random calls, so
// that both follow one rule for each.
#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/Xorshift128.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// u in [0, 1], both ends included: the low 23 bits of the next output times
// the float just above 2^-23, so that all bits set round to exactly 1.
inline float RandomUnitFloat(Xorshift128& generator)
{
    const uint32_t bits = 0x34000001u;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return float(generator.Next() & 0x7FFFFFu) * scale;
}

// min + (next mod (max - min)) for min < max, min - (next mod (min - max))
// for min > max, in unsigned arithmetic; min itself, without a draw, when
// the bounds are equal.
inline int RangedRandomInt(Xorshift128& generator, int min, int max)
{
    if (min < max)
        return int(uint32_t(min) + generator.Next() % (uint32_t(max) - uint32_t(min)));
    if (max < min)
        return int(uint32_t(min) - generator.Next() % (uint32_t(min) - uint32_t(max)));
    return min;
}

// A point in the unit disc: angle 2pi (1 - u1), radius (1 - u2)^0.5.
inline Vector2f RandomInsideUnitCircle(Xorshift128& generator)
{
    const float angle = 6.2831855f * (1.0f - RandomUnitFloat(generator));
    const float radius = std::pow(1.0f - RandomUnitFloat(generator), 0.5f);
    return Vector2f(radius * std::cos(angle), radius * std::sin(angle));
}
