/*
 * Turns uniform unit draws into directions, points in a ball or box, and barycentric weights on a
 * triangle; the ball sampler scales a random direction, and the edge sampler moves an inside point
 * onto an edge.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"

#include <cmath>

namespace
{
const float kTwoPi = 6.2831855f;
}

Vector3f RandomUnitVector(Xorshift128& generator)
{
    const float z = 1.0f - 2.0f * RandomUnitFloat(generator);
    const float angle = kTwoPi * (1.0f - RandomUnitFloat(generator));
    const float r = std::sqrt(std::fmax(1.0f - z * z, 0.0f));
    return Vector3f(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3f RandomInsideUnitSphere(Xorshift128& generator)
{
    const Vector3f direction = RandomUnitVector(generator);
    // The cube root offsets the growth of volume with the cube of the radius; without it points
    // would crowd at the centre.
    return direction * std::cbrt(RandomUnitFloat(generator));
}

Vector3f RandomInsideBox(Xorshift128& generator, const Vector3f& h)
{
    Vector3f out;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float u = RandomUnitFloat(generator);
        out[axis] = -h[axis] * u + h[axis] * (1.0f - u);
    }
    return out;
}

Vector3f RandomInsideTriangle(Xorshift128& generator)
{
    float a = RandomUnitFloat(generator);
    float b = RandomUnitFloat(generator);
    // Folds the outer half of the unit square back into the triangle instead of drawing again, so
    // two draws always suffice: (0.75, 0.5) becomes (0.25, 0.5) with third weight 0.25.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    return Vector3f(a, b, 1.0f - a - b);
}

Vector3f RandomOnTriangleEdge(Xorshift128& generator)
{
    const Vector3f w = RandomInsideTriangle(generator);
    const float a = w.x, b = w.y, c = w.z;
    // The dropped corner's weight is shared equally by the other two, so the sum stays 1: (0.2,
    // 0.3, 0.5) in case 0 becomes (0, 0.4, 0.6).
    switch (RangedRandomInt(generator, 0, 3))
    {
    case 0:
        return Vector3f(0.0f, b + a / 2.0f, c + a / 2.0f);
    case 1:
        return Vector3f(a + b / 2.0f, 0.0f, c + b / 2.0f);
    default:
        return Vector3f(a + c / 2.0f, b + c / 2.0f, 0.0f);
    }
}
