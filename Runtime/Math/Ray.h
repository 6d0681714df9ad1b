// A half-line: origin and unit direction. Scene queries (the physics ray
// tests, the flare occlusion test) take it.
#pragma once

#include "Runtime/Math/Vector3.h"

struct Ray
{
    Vector3f origin;
    Vector3f direction;

    Ray() : origin(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 1.0f) {}
    Ray(const Vector3f& o, const Vector3f& d) : origin(o), direction(d) {}
    Vector3f GetPoint(float distance) const { return origin + direction * distance; }
};
