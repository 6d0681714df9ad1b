/*
 * Defines the constants of both vector types and the helpers that produce unit and perpendicular
 * vectors. Three helpers share one threshold below which a length or component is too small to
 * use, and each has its own fallback: the zero vector, the x axis or the y axis. OrthoNormalize
 * also relies on OrthoNormalVectorFast when its second vector has no usable perpendicular part.
 */
#include "Runtime/Math/Vector3.h"

#include "Runtime/Math/Vector2.h"

const Vector2f Vector2f::infinity(kInfinity, kInfinity);
const Vector2f Vector2f::zero(0.0f, 0.0f);
const Vector2f Vector2f::xAxis(1.0f, 0.0f);
const Vector2f Vector2f::yAxis(0.0f, 1.0f);

const Vector3f Vector3f::infinity(kInfinity, kInfinity, kInfinity);
const Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
const Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
const Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
const Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
const Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);

namespace
{
constexpr float kNormalizeEpsilon = 1e-5f;
}

Vector3f NormalizeOrDefault(const Vector3f& v)
{
    const float length = Magnitude(v);
    if (length > kNormalizeEpsilon)
        return v / length;
    return Vector3f::zero;
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    // The limit is the square root of 1/2. For a unit n, either branch then takes the inverse root
    // of a sum of at least about 0.5; (0, 0, 1) gives (0, -1, 0).
    if (std::fabs(n.z) > 0.70710677f)
    {
        // Mostly along z: perpendicular in the y-z plane.
        const float k = InvSqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = InvSqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f* u, Vector3f* v)
{
    // u has to be unit length first, because u * Dot(u, v) is the projection of v only for a unit
    // u.
    const float uLength = Magnitude(*u);
    if (uLength > kNormalizeEpsilon)
        *u /= uLength;
    else
        *u = Vector3f::xAxis;

    *v -= *u * Dot(*u, *v);
    // With u = (1, 0, 0), v = (3, 4, 0) has been reduced to (0, 4, 0) and ends as (0, 1, 0).
    const float vLength = Magnitude(*v);
    if (vLength < kNormalizeEpsilon)
        *v = OrthoNormalVectorFast(*u);
    else
        *v /= vLength;
}

Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength)
{
    Vector3f scaled;
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float magnitude = std::fabs(v[i]);
        // A skipped component keeps the 0 that the constructor gave scaled.
        if (magnitude < kNormalizeEpsilon)
            continue;
        scaled[i] = v[i];
        if (magnitude > largest)
            largest = magnitude;
    }
    if (largest == 0.0f)
    {
        outInverseLength = 0.0f;
        return Vector3f::yAxis;
    }

    // Every component of scaled is now at most 1 in magnitude, so its squares
    // cannot overflow whatever the size of v.
    scaled /= largest;
    const float scaledLength = Magnitude(scaled);
    // For (3, 4, 0), largest is 4, scaled is (0.75, 1, 0) with length 1.25, and 1 / 1.25 / 4 =
    // 0.2, the inverse of 5.
    outInverseLength = (1.0f / scaledLength) / largest;
    return scaled / scaledLength;
}
