// Bounding boxes, planes, spheres and frustum corners.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/Runtime/Math/MathTestHelpers.h"
#include "Runtime/Math/AABB.h"

namespace
{
// The arguments are centre and half-size, so this box spans x 0..2, y 1..3 and z 2..4. Being off
// the origin, it shows up a distance that ignores the centre.
const AABB kUnitBox(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f));

// The six inward planes of the box -1..1 on every axis.
void CubeFrustum(Plane planes[6])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        Vector3f n;
        n[axis] = 1.0f;
        // A point is inside when Dot(n, p) + d >= 0. At x = -1 this gives -1 + 1 = 0, and the
        // flipped normal below gives the same 0 at x = 1.
        planes[axis * 2] = Plane(n, 1.0f);      // x >= -1
        planes[axis * 2 + 1] = Plane(-n, 1.0f); // x <= 1
    }
}
} // namespace

// The closest point is the query point clamped to the box on each axis. (5, 7, 3) clamps to (2, 3,
// 3), leaving offsets 3, 4 and 0, so the squared distance is 9 + 16 = 25.
TEST(Bounds, DistancesToABox)
{
    struct Case
    {
        Vector3f point;
        float sqrDistance;
        Vector3f closest;
    } cases[] = {
        {Vector3f(5.0f, 7.0f, 3.0f), 25.0f, Vector3f(2.0f, 3.0f, 3.0f)},      // 3 beyond +x, 4 beyond +y
        {Vector3f(-2.0f, 2.0f, 3.0f), 4.0f, Vector3f(0.0f, 2.0f, 3.0f)},      // 2 beyond -x
        {Vector3f(1.0f, -1.0f, 7.0f), 4.0f + 9.0f, Vector3f(1.0f, 1.0f, 4.0f)}, // below -y and beyond +z
        {Vector3f(1.5f, 2.9f, 2.1f), 0.0f, Vector3f(1.5f, 2.9f, 2.1f)},       // inside
        {Vector3f(2.0f, 3.0f, 4.0f), 0.0f, Vector3f(2.0f, 3.0f, 4.0f)},       // on a corner
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(CalculateSqrDistance(c.point, kUnitBox), c.sqrDistance);
        Vector3f closest;
        // No squared distance is negative, so an output left unwritten fails even in the cases
        // that expect 0.
        float sqrDistance = -1.0f;
        CalculateClosestPoint(c.point, kUnitBox, closest, sqrDistance);
        EXPECT_FLOAT_EQ(sqrDistance, c.sqrDistance);
        EXPECT_EQ(closest, c.closest);
    }
}

// Box and sphere overlaps need real penetration, unlike the plane tests below, where touching
// passes.
TEST(Bounds, StrictIntersections)
{
    const AABB a(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(IntersectAABBAABB(a, AABB(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)))) << "touching faces";
    // The centres differ by 1.9, 0.5 and 0.5, each less than the summed half-sizes of 2, so all
    // three axes overlap.
    EXPECT_TRUE(IntersectAABBAABB(a, AABB(Vector3f(1.9f, 0.5f, -0.5f), Vector3f(1.0f, 1.0f, 1.0f))));
    EXPECT_FALSE(IntersectAABBAABB(a, AABB(Vector3f(1.0f, 5.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)))) << "apart on y only";

    // The box point nearest the centre is (1, 0, 0), exactly 2 away, which equals the radius.
    EXPECT_FALSE(IntersectAABBSphere(a, Sphere(Vector3f(3.0f, 0.0f, 0.0f), 2.0f))) << "touching sphere";
    EXPECT_TRUE(IntersectAABBSphere(a, Sphere(Vector3f(3.0f, 0.0f, 0.0f), 2.01f)));
    // The nearest box point is (1, 1, 0), about 1.414 away. Comparing each axis separately would
    // wrongly report a hit, since 2 - 1.4 = 0.6 is less than 1.
    EXPECT_FALSE(IntersectAABBSphere(a, Sphere(Vector3f(2.0f, 2.0f, 0.0f), 1.4f))) << "near the corner but outside";
}

// A box is rejected once it lies wholly behind one plane. The box at x = 1.6 is at -0.6 from the
// plane x <= 1 and reaches back 0.5, leaving -0.1. The box at z = -1.5 ends at exactly 0 and
// passes.
TEST(Bounds, ConservativePlaneAndFrustumTests)
{
    Plane frustum[6];
    CubeFrustum(frustum);
    struct Case
    {
        AABB box;
        bool inside;
    } boxes[] = {
        {AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), true},
        {AABB(Vector3f(1.2f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), true},  // straddles x = 1
        {AABB(Vector3f(1.6f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), false}, // wholly beyond x = 1
        {AABB(Vector3f(0.0f, 0.0f, -1.5f), Vector3f(0.5f, 0.5f, 0.5f)), true}, // touches z = -1 from outside
        {AABB(Vector3f(1.4f, 1.4f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), true},  // outside near an edge: passes
    };
    for (const Case& c : boxes)
    {
        EXPECT_EQ(IntersectAABBFrustum(c.box, frustum), c.inside) << "box at x " << c.box.m_Center.x;
        EXPECT_EQ(IntersectAABBPlanes(c.box, frustum, 6), c.inside);
    }
    // This is the box the six planes rejected above, so a count of 0 must skip every plane.
    EXPECT_TRUE(IntersectAABBPlanes(boxes[2].box, frustum, 0)) << "no planes reject nothing";

    // A tilted plane uses |n| for the box's reach: x + y >= 2.
    const Plane tilted(Normalize(Vector3f(1.0f, 1.0f, 0.0f)), -2.0f / std::sqrt(2.0f));
    // The centre is at about -0.707 from the plane and the reach is 0.707 * (0.5 + 0.6) = 0.778,
    // so the corner (1, 1.1) gets across.
    EXPECT_TRUE(IntersectAABBPlanes(AABB(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.5f, 0.6f, 0.0f)), &tilted, 1));
    // The best corner has x + y = 0.9 + 1.0 = 1.9, short of 2. The large z half-size adds nothing
    // because the normal has no z part.
    EXPECT_FALSE(IntersectAABBPlanes(AABB(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.4f, 0.5f, 9.0f)), &tilted, 1));

    // The centre is 0.5 beyond x = 1, so a radius of 0.6 reaches back inside and 0.4 does not.
    EXPECT_TRUE(IntersectSphereFrustum(Vector3f(1.5f, 0.0f, 0.0f), 0.6f, frustum));
    EXPECT_FALSE(IntersectSphereFrustum(Vector3f(1.5f, 0.0f, 0.0f), 0.4f, frustum));
    EXPECT_TRUE(IntersectSpherePlanes(Vector3f(100.0f, 0.0f, 0.0f), 0.0f, frustum, 0));
    EXPECT_TRUE(IntersectSpherePlanes(Vector3f(0.0f, -1.5f, 0.0f), 0.5f, frustum, 6)) << "touching counts as inside";
}

TEST(Bounds, TransformsBetweenSpaces)
{
    // Turned by 45 degrees, half-sizes of 1 on x and y both become cos + sin = 1.414, while the
    // flat z stays 0. The centre (1, 0, 0) moves to (0.707, 0.707, 0) before the translation.
    const AABB box(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f));
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f::zAxis, kPI / 4);
    const float r = std::sqrt(2.0f);

    Matrix4x4f matrix;
    matrix.SetTR(Vector3f(0.0f, 0.0f, 5.0f), turn);
    AABB out;
    TransformAABB(box, matrix, out);
    EXPECT_TRUE(VectorNear(out.m_Extent, Vector3f(r, r, 0.0f), 1e-6f));
    EXPECT_TRUE(VectorNear(out.m_Center, Vector3f(r / 2, r / 2, 5.0f), 1e-6f));

    // The overload taking position and rotation must agree with the matrix one.
    TransformAABB(box, Vector3f(0.0f, 0.0f, 5.0f), turn, out);
    EXPECT_TRUE(VectorNear(out.m_Extent, Vector3f(r, r, 0.0f), 1e-6f));
    EXPECT_TRUE(VectorNear(out.m_Center, Vector3f(r / 2, r / 2, 5.0f), 1e-6f));

    // Scale in the matrix grows the extent; the result bounds every corner.
    Matrix4x4f scaled;
    // The negative y scale checks that the extent is built from absolute values. A signed sum
    // could shrink it.
    scaled.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 2.0f, 3.0f)), 0.8f), Vector3f(2.0f, -1.0f, 0.5f));
    const AABB solid(Vector3f(0.5f, -1.0f, 2.0f), Vector3f(1.0f, 2.0f, 3.0f));
    TransformAABB(solid, scaled, out);
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of corner pick the side on x, y and z. Corner 5 is +x, -y, +z, which is
        // (1.5, -3, 5).
        const Vector3f local(solid.m_Center.x + ((corner & 1) ? 1.0f : -1.0f) * solid.m_Extent.x,
                             solid.m_Center.y + ((corner & 2) ? 1.0f : -1.0f) * solid.m_Extent.y,
                             solid.m_Center.z + ((corner & 4) ? 1.0f : -1.0f) * solid.m_Extent.z);
        const Vector3f d = Abs(scaled.MultiplyPoint3(local) - out.m_Center);
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(d[i], out.m_Extent[i] + 1e-5f) << "corner " << corner << " axis " << i;
    }

    // The inverse transform brings a transformed box back.
    const Vector3f position(3.0f, -1.0f, 2.0f);
    // A quarter turn about y swaps the x and z half-sizes, (1, 2, 3) to (3, 2, 1), and the inverse
    // swaps them back. At other angles each transform may enlarge the box, so the round trip would
    // not restore it.
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::yAxis, kPI / 2);
    AABB there, back;
    TransformAABB(solid, position, rotation, there);
    InverseTransformAABB(there, position, rotation, back);
    EXPECT_TRUE(VectorNear(back.m_Center, solid.m_Center, 1e-5f));
    EXPECT_TRUE(VectorNear(back.m_Extent, solid.m_Extent, 1e-5f)) << "quarter turns keep the extent exact";
}

TEST(Bounds, Encapsulate)
{
    // The origin lies within the range of the two points added next, so the expected bounds are
    // simply the points' own minimum and maximum.
    AABB box = AABB::zero;
    box.Encapsulate(Vector3f(2.0f, -4.0f, 0.0f));
    box.Encapsulate(Vector3f(-1.0f, 1.0f, 0.5f));
    EXPECT_EQ(box.GetMin(), Vector3f(-1.0f, -4.0f, 0.0f));
    EXPECT_EQ(box.GetMax(), Vector3f(2.0f, 1.0f, 0.5f));
    box.Encapsulate(Vector3f(0.0f, 0.0f, 0.25f));
    EXPECT_EQ(box.GetMax(), Vector3f(2.0f, 1.0f, 0.5f)) << "a point inside changes nothing";

    // Starting inside out, with minimum above maximum, lets the first point set both ends. A start
    // at zero would keep the origin in the box.
    MinMaxBox mm(Vector3f::infinity, -Vector3f::infinity);
    mm.Encapsulate(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(mm.m_Min, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(mm.m_Max, Vector3f(1.0f, 2.0f, 3.0f));
}

TEST(Bounds, FrustumCorners)
{
    Matrix4x4f projection, clipToWorld;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    // Without a valid inverse the corners mean nothing, so the test stops here.
    ASSERT_TRUE(InvertGeneral(projection, clipToWorld));
    Vector3f corners[8];
    // Corners 0 to 3 are the near plane and 4 to 7 the far plane, each running from lower left
    // through lower right and upper right to upper left.
    GetFrustumCorners(clipToWorld, corners);
    // The camera looks down -z; the near plane is 1 away with half-size 1, the
    // far plane 10 away with half-size 10.
    const Vector3f expected[8] = {
        Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
        Vector3f(-10, -10, -10), Vector3f(10, -10, -10), Vector3f(10, 10, -10), Vector3f(-10, 10, -10),
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(VectorNear(corners[i], expected[i], 1e-4f)) << "corner " << i;

    // A matrix whose w vanishes at the near corners returns zero vectors there.
    Matrix4x4f degenerate;
    degenerate.SetIdentity();
    degenerate.Get(3, 2) = 1.0f; // w = z + 1
    GetFrustumCorners(degenerate, corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], Vector3f::zero) << "corner " << i;
    // Corner 6 is (1, 1, 1) in clip space, where w = 2, so the divide gives 0.5 on each axis.
    EXPECT_TRUE(VectorNear(corners[6], Vector3f(0.5f, 0.5f, 0.5f), 1e-6f));
}

// Zero stays 0 and exact powers are unchanged. The largest expected result is 0x80000000, the top
// power of two that 32 bits can hold.
TEST(Bounds, RoundUpToPowerOfTwo)
{
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {0x40000001u, 0x80000000u}, {0x80000000u, 0x80000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundUpToPowerOfTwo(c[0]), c[1]) << c[0];
}
