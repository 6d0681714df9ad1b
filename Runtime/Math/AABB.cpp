/*
 * Moves boxes between spaces and tests boxes and spheres against points, planes and each other.
 * Boxes stay in center and extent form, so a transform maps the center as a point and sends the
 * extent through the absolute values of the matrix. The plane tests share one idea: reject a
 * volume when even its point furthest along the normal lies behind a plane. The frustum variants
 * forward to them with six planes.
 */
#include "Runtime/Math/AABB.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

const AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

namespace
{
// The extent of a box with extent e after the linear map m (row r, column c),
// which bounds the eight transformed corners.
template <class MatrixType>
Vector3f TransformExtent(const MatrixType& m, const Vector3f& e)
{
    Vector3f out;
    // Absolute values add up the worst case of each axis. A quarter turn about z has the first row
    // (0, -1, 0), so extent (1, 2, 3) gets x = 2 and becomes (2, 1, 3).
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(m.Get(i, 0)) * e.x + std::fabs(m.Get(i, 1)) * e.y + std::fabs(m.Get(i, 2)) * e.z;
    return out;
}

constexpr int kFrustumPlaneCount = 6;
} // namespace

void AABB::Encapsulate(const Vector3f& point)
{
    // Growing moves the center too, so it is done on corners: on one axis, center 0 and extent 1
    // with point 3 give -1..3, that is center 1 and extent 2.
    MinMaxBox box = ToMinMaxBox();
    box.Encapsulate(point);
    *this = AABB(box);
}

void TransformAABB(const AABB& aabb, const Matrix4x4f& matrix, AABB& out)
{
    // The copy lets out be the same object as aabb.
    const AABB in = aabb;
    out.m_Center = matrix.MultiplyPoint3(in.m_Center);
    out.m_Extent = TransformExtent(matrix, in.m_Extent);
}

void TransformAABB(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    const AABB in = aabb;
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    out.m_Center = position + m.MultiplyVector3(in.m_Center);
    out.m_Extent = TransformExtent(m, in.m_Extent);
}

void InverseTransformAABB(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    const AABB in = aabb;
    Matrix3x3f m;
    // The conjugate inverts a rotation only for a unit quaternion.
    QuaternionToMatrix(Conjugate(rotation), m);
    // Undoes the forward transform in reverse order, translation first and then rotation. A round
    // trip can still return a larger box, as each rotation may grow the extent.
    out.m_Center = m.MultiplyVector3(in.m_Center - position);
    out.m_Extent = TransformExtent(m, in.m_Extent);
}

float CalculateSqrDistance(const Vector3f& point, const AABB& aabb)
{
    const Vector3f d = point - aabb.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = aabb.m_Extent[i];
        // Only the overshoot past a face counts: with extent 1, an offset of 3 adds 2 * 2 = 4, and
        // an axis within the extent adds nothing.
        if (d[i] < -e)
        {
            const float delta = d[i] + e;
            sqrDistance += delta * delta;
        }
        else if (d[i] > e)
        {
            const float delta = d[i] - e;
            sqrDistance += delta * delta;
        }
    }
    return sqrDistance;
}

void CalculateClosestPoint(const Vector3f& point, const AABB& aabb, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f d = point - aabb.m_Center;
    float sqrDistance = 0.0f;
    bool outside = false;
    for (int i = 0; i < 3; ++i)
    {
        const float e = aabb.m_Extent[i];
        if (d[i] < -e)
        {
            const float delta = d[i] + e;
            sqrDistance += delta * delta;
            // Clamping the offset to the face makes center + d the closest point once all three
            // axes are done.
            d[i] = -e;
            outside = true;
        }
        else if (d[i] > e)
        {
            const float delta = d[i] - e;
            sqrDistance += delta * delta;
            d[i] = e;
            outside = true;
        }
    }
    // Inside, the point itself is returned rather than center + d, which could
    // differ from it by rounding.
    outPoint = outside ? aabb.m_Center + d : point;
    outSqrDistance = sqrDistance;
}

bool IntersectAABBSphere(const AABB& aabb, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.center, aabb) < sphere.radius * sphere.radius;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // One separated axis is enough to part the boxes. The negated form also rejects NaN.
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBPlanes(const AABB& aabb, const Plane* planes, int planeCount)
{
    const Vector3f& c = aabb.m_Center;
    const Vector3f& e = aabb.m_Extent;
    for (int i = 0; i < planeCount; ++i)
    {
        const Vector3f& n = planes[i].normal;
        const float distance = Dot(n, c) + planes[i].distance;
        // Half the box's width as seen along the normal. For normal (1, 0, 0), distance 0 and
        // center x = -2, extent 1 gives -1 and is rejected, while extent 2 gives 0 and is kept.
        // Normals need not be unit length here, since both terms scale together.
        const float radius = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
        if (distance + radius < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& aabb, const Plane* frustumPlanes)
{
    return IntersectAABBPlanes(aabb, frustumPlanes, kFrustumPlaneCount);
}

bool IntersectSpherePlanes(const Vector3f& center, float radius, const Plane* planes, int planeCount)
{
    for (int i = 0; i < planeCount; ++i)
    {
        // Unlike the box test, this needs unit normals, because the radius is not scaled by the
        // normal's length.
        if (radius + planes[i].GetDistanceToPoint(center) < 0.0f)
            return false;
    }
    return true;
}

bool IntersectSphereFrustum(const Vector3f& center, float radius, const Plane* frustumPlanes)
{
    return IntersectSpherePlanes(center, radius, frustumPlanes, kFrustumPlaneCount);
}

void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    static const float kCorners[8][3] = {
        {-1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, -1.0f}, {-1.0f, 1.0f, -1.0f},
        {-1.0f, -1.0f, 1.0f},  {1.0f, -1.0f, 1.0f},  {1.0f, 1.0f, 1.0f},  {-1.0f, 1.0f, 1.0f},
    };
    const float* m = clipToWorld.GetPtr();
    for (int i = 0; i < 8; ++i)
    {
        const float x = kCorners[i][0], y = kCorners[i][1], z = kCorners[i][2];
        // Elements 3, 7, 11 and 15 are the bottom row of the column-major matrix, which yields w.
        const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (std::fabs(w) <= 1e-7f)
        {
            outCorners[i] = Vector3f::zero;
            continue;
        }
        // MultiplyPoint3 leaves out the division by w, so it follows here.
        const Vector3f p = clipToWorld.MultiplyPoint3(Vector3f(x, y, z));
        outCorners[i] = p / w;
    }
}
