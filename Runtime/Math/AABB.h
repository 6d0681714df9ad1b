// Axis-aligned bounding boxes, planes and spheres, and the tests culling,
// renderers and physics queries use on them.
//
// A plane is a normal n and a distance d; a point p is on its inner side when
// n.p + d >= 0. Frustum planes point inwards. The plane and frustum tests are
// conservative: only volumes entirely behind one plane are rejected.
#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;
struct Quaternionf;

struct MinMaxBox
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxBox() = default;
    MinMaxBox(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(m_Min, point);
        m_Max = Max(m_Max, point);
    }

    // The inverted infinite box (min corner +infinity, max corner -infinity
    // on every axis), which the first encapsulated point replaces.
    void Init();
    // Encapsulates the box's two corners, centre + extent then centre - extent.
    void EncapsulateAABB(const struct AABB& box);
};

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent; // half the size along each axis

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxBox& box) : m_Center(box.GetCenter()), m_Extent(box.GetExtent()) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    MinMaxBox ToMinMaxBox() const { return MinMaxBox(GetMin(), GetMax()); }

    // Grows the box to contain point.
    void Encapsulate(const Vector3f& point);

    static const AABB zero;
};

inline void MinMaxBox::Init()
{
    const float infinity = __builtin_huge_valf();
    m_Min = Vector3f(infinity, infinity, infinity);
    m_Max = Vector3f(-infinity, -infinity, -infinity);
}

inline void MinMaxBox::EncapsulateAABB(const AABB& box)
{
    // A component that compares neither way (NaN) leaves the corner as it is.
    auto take = [this](const Vector3f& p)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (p[i] < m_Min[i])
                m_Min[i] = p[i];
            if (p[i] > m_Max[i])
                m_Max[i] = p[i];
        }
    };
    take(box.m_Center + box.m_Extent);
    take(box.m_Center - box.m_Extent);
}

static_assert(sizeof(AABB) == 24 && sizeof(MinMaxBox) == 24, "boxes are six packed floats");

struct Plane
{
    Vector3f normal;
    float distance;

    Plane() : distance(0.0f) {}
    Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

static_assert(sizeof(Plane) == 16, "a plane is four packed floats");

struct Sphere
{
    Vector3f center;
    float radius;

    Sphere() : radius(0.0f) {}
    Sphere(const Vector3f& inCenter, float inRadius) : center(inCenter), radius(inRadius) {}
};

// Moves a box into the space of matrix: the center is transformed as a point and
// the extent grows to bound the transformed box.
void TransformAABB(const AABB& aabb, const Matrix4x4f& matrix, AABB& out);
// The same for the transform (position, rotation).
void TransformAABB(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// The inverse: from the space of (position, rotation) back to its parent's.
void InverseTransformAABB(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation, AABB& out);

// Squared distance from point to the box; 0 inside.
float CalculateSqrDistance(const Vector3f& point, const AABB& aabb);
// The same distance, and the point of the box closest to point (point itself
// when it is inside).
void CalculateClosestPoint(const Vector3f& point, const AABB& aabb, Vector3f& outPoint, float& outSqrDistance);

// Strict tests: touching is not intersecting.
bool IntersectAABBSphere(const AABB& aabb, const Sphere& sphere);
bool IntersectAABBAABB(const AABB& a, const AABB& b);

// False as soon as one plane has the whole volume outside; true otherwise
// (including for zero planes).
bool IntersectAABBPlanes(const AABB& aabb, const Plane* planes, int planeCount);
bool IntersectAABBFrustum(const AABB& aabb, const Plane* frustumPlanes);
bool IntersectSpherePlanes(const Vector3f& center, float radius, const Plane* planes, int planeCount);
bool IntersectSphereFrustum(const Vector3f& center, float radius, const Plane* frustumPlanes);

// The corners of the clip-space cube (-1..1 on each axis) in world space, in
// the order (-1,-1,-1), (1,-1,-1), (1,1,-1), (-1,1,-1), then the same four at
// z = 1. Each corner is divided by its w; a corner with |w| <= 1e-7 is returned
// as the zero vector.
void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
