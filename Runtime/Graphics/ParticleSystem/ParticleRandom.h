// Sampling helpers of the particle shapes. Each draw is a RandomUnitFloat of
// the generator, taken in the order written, so that a seeded generator
// places particles the same way every run.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/RandomHelpers.h"
#include "Runtime/Utilities/Xorshift128.h"

// z = 1 - 2 u1, angle 2pi (1 - u2).
Vector3f RandomUnitVector(Xorshift128& generator);
// RandomUnitVector scaled by u3^(1/3).
Vector3f RandomInsideUnitSphere(Xorshift128& generator);
// Each of x, y and z in turn -h u + h (1 - u) with its own draw.
Vector3f RandomInsideBox(Xorshift128& generator, const Vector3f& halfExtents);
// Barycentric weights of a point inside a triangle.
Vector3f RandomInsideTriangle(Xorshift128& generator);
// Barycentric weights of a point on one of a triangle's edges.
Vector3f RandomOnTriangleEdge(Xorshift128& generator);
