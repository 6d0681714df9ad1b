// Ray casts and the capsule sweep.

#include "tests/External/PhysicsKit/PhysicsKitTestSupport.h"

#include <cfloat>

namespace PhysicsKitTest
{
namespace
{

using PhysicsKitQuery = KitTest;

// Every target in this test shares one scene, so each sits on its own axis or at its own depth.
// The first box is at x 5, the sphere at y 10, the capsule at y -10 and the turned box at z 10, so
// each ray can meet just one of them.
TEST_F(PhysicsKitQuery, ClosestRayHitsTheNearFaceOfEachKind)
{
    Actor* box = staticBox({5, 0, 0}, {0.5f, 0.5f, 0.5f});
    RaycastHit hit;
    Shape* got = scene->raycastClosestShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, hit);
    ASSERT_EQ(got, box->getShapes()[0]);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.worldNormal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.worldNormal.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hit.worldImpact.x, 4.5f, 1e-4f);
    EXPECT_EQ(hit.faceID, 0u);
    EXPECT_EQ(hit.u, 0.0f);

    struct Row
    {
        const char* what;
        Vec3 origin, dir;
        float distance;
        Vec3 normal;
    };
    SphereShapeDesc sphere;
    sphere.radius = 1;
    dynamicActor(at(0, 10, 0), &sphere, 1, kBodyDisableGravity);
    CapsuleShapeDesc capsule; // turned to lie along x
    capsule.radius = 0.5f;
    capsule.height = 2;
    // The quarter turn about z takes the capsule's own axis, y, onto x. The height of 2 is the
    // straight part alone, so each cap ends 1 + 0.5 = 1.5 from the centre, which gives the 5 - 1.5
    // of the cap row.
    capsule.localPose.q = axisAngle({0, 0, 1}, float(M_PI / 2));
    dynamicActor(at(0, -10, 0), &capsule, 1, kBodyDisableGravity);
    BoxShapeDesc turned;
    turned.dimensions = {1, 1, 1};
    ActorDesc desc;
    desc.shapes[desc.shapeCount++] = &turned;
    desc.globalPose = at(0, 0, 10);
    // An eighth of a turn points a vertical edge of the box at the ray. With half extents of 1
    // that edge lies sqrt(2) from the centre, at z 11.414, so a ray from z 20 travels about 8.586.
    desc.globalPose.q = axisAngle({0, 1, 0}, float(M_PI / 4));
    scene->createActor(desc);
    const Row rows[] = {
        {"sphere from above", {0, 20, 0}, {0, -1, 0}, 9, {0, 1, 0}},
        {"capsule side", {0, -10, 5}, {0, 0, -1}, 4.5f, {0, 0, 1}},
        {"capsule cap", {-5, -10, 0}, {1, 0, 0}, 5 - 1.5f, {-1, 0, 0}},
        {"turned box edge", {0, 0, 20}, {0, 0, -1}, 10 - std::sqrt(2.0f), {0.7071f, 0, 0.7071f}},
    };
    for (const Row& r : rows)
    {
        RaycastHit h;
        ASSERT_NE(scene->raycastClosestShape({r.origin, r.dir}, kAllShapes, h), nullptr) << r.what;
        EXPECT_NEAR(h.distance, r.distance, 1e-4f) << r.what;
        // The ray meets the turned box exactly on the edge between two faces, whose normals differ
        // in the sign of x. Rounding decides which face wins, so only the size of x is compared.
        EXPECT_NEAR(std::fabs(h.worldNormal.x), std::fabs(r.normal.x), 1e-3f) << r.what;
        EXPECT_NEAR(h.worldNormal.y, r.normal.y, 1e-3f) << r.what;
        EXPECT_NEAR(h.worldNormal.z, r.normal.z, 1e-3f) << r.what;
    }
    EXPECT_EQ(scene->raycastClosestShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, hit, 0xffffffff, 4.4f), nullptr)
        << "beyond the distance";
    // This ray starts at the centre of the box. The face it leaves through must not count as a
    // hit, and nothing else lies further along +x.
    EXPECT_EQ(scene->raycastClosestShape({{5, 0, 0}, {1, 0, 0}}, kAllShapes, hit), nullptr)
        << "a ray starting inside does not hit that shape";
    EXPECT_EQ(scene->raycastClosestShape({{0, 0, 0}, {-1, 0, 0}}, kAllShapes, hit), nullptr);
}

// Three boxes stand on one ray at x 3, 6 and 9, and each can be ruled out by a different filter: a
// flag, a group or the static/dynamic kind. Which shape comes back therefore tells which filter
// acted.
TEST_F(PhysicsKitQuery, DisabledMaskedAndUnselectedShapesAreSkipped)
{
    Actor* nearBox = staticBox({3, 0, 0}, {0.5f, 0.5f, 0.5f}, 4, kShapeDisableRaycasting);
    Actor* layered = staticBox({6, 0, 0}, {0.5f, 0.5f, 0.5f}, 7);
    Actor* moving = dynamicBox({9, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 0, kBodyDisableGravity);
    Ray ray{{0, 0, 0}, {1, 0, 0}};
    RaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit), layered->getShapes()[0]);
    // The mask holds one bit per group, so ~(1u << 7) accepts all groups but 7. The ray passes the
    // flagged box and the group 7 box and reaches the body at x 9.
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, ~(1u << 7)), moving->getShapes()[0]);
    EXPECT_EQ(scene->raycastClosestShape(ray, kStaticShapes, hit, ~(1u << 7)), nullptr);
    EXPECT_EQ(scene->raycastClosestShape(ray, kDynamicShapes, hit), moving->getShapes()[0]);
    EXPECT_FALSE(scene->raycastAnyShape(ray, kAllShapes, 1u << 4)) << "the disabled shape is never hit";
    EXPECT_TRUE(scene->raycastAnyShape(ray, kAllShapes, 1u << 7));

    nearBox->getShapes()[0]->setFlag(kShapeDisableRaycasting, false);
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit), nearBox->getShapes()[0]);
    // The group change moves the box from bit 4 to bit 9 of the mask. The next query must see it
    // without a step in between.
    nearBox->getShapes()[0]->setGroup(9);
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, 1u << 4), nullptr);
    EXPECT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit, 1u << 9), nearBox->getShapes()[0]);

    // The single-shape test ignores masks but not geometry.
    EXPECT_TRUE(layered->getShapes()[0]->raycast(ray, 100, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    // The near face is at 6 - 0.5 = 5.5, so a limit of 5 ends the ray half a unit short.
    EXPECT_FALSE(layered->getShapes()[0]->raycast(ray, 5, hit));
}

TEST_F(PhysicsKitQuery, InfiniteRaysAreCappedAndStayFinite)
{
    Actor* far = staticBox({1e6f, 0, 0}, {10, 10, 10});
    // All three lengths must give the same hit, at 1e6 - 10. The tolerance of 0.5 is wide because
    // neighbouring floats near 1e6 are already 0.0625 apart.
    for (float distance : {FLT_MAX, INFINITY, 2e6f})
    {
        RaycastHit hit;
        Shape* got =
            scene->raycastClosestShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, hit, 0xffffffff, distance);
        ASSERT_EQ(got, far->getShapes()[0]) << distance;
        // An infinite length times a zero direction component is NaN, so a hit alone proves too
        // little: the numbers written to it must be finite as well.
        EXPECT_TRUE(std::isfinite(hit.distance) && std::isfinite(hit.worldImpact.x) &&
                    std::isfinite(hit.worldNormal.x));
        EXPECT_NEAR(hit.distance, 1e6f - 10, 0.5f);
        EXPECT_TRUE(scene->raycastAnyShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, 0xffffffff, distance));
    }
    RaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, hit, 0xffffffff, NAN), nullptr);
    EXPECT_EQ(scene->raycastClosestShape({{0, 0, 0}, {0, 0, 0}}, kAllShapes, hit), nullptr);
    staticBox({2e7f, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(scene->raycastAnyShape({{0, 0, 0}, {0, 1, 0}}, kAllShapes)) << "nothing up there";
}

TEST_F(PhysicsKitQuery, RaycastAnyStopsAtAHitAndHonoursTheMask)
{
    // The boxes stand at x 2, 4, 6, 8 and 10 in groups 0 to 4. With only bit 4 set, the query has
    // to go past four masked boxes before it may answer yes. No box has group 5.
    for (int i = 0; i < 5; ++i)
        staticBox({2.0f + 2 * i, 0, 0}, {0.5f, 0.5f, 0.5f}, uint16_t(i));
    EXPECT_TRUE(scene->raycastAnyShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, 1u << 4));
    EXPECT_FALSE(scene->raycastAnyShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, 1u << 5));
    // The last box begins at 10 - 0.5 = 9.5, beyond the limit of 9.
    EXPECT_FALSE(scene->raycastAnyShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, 1u << 4, 9.0f));
}

TEST_F(PhysicsKitQuery, CapsuleSweepFindsTheFirstContact)
{
    Actor* wall = staticBox({10, 0, 0}, {1, 5, 5});
    SphereShapeDesc ball;
    ball.radius = 1;
    // The sphere spans z 7 to 9, clear of the sweeps along x, and the wall begins at x 9, clear of
    // the sweep along z. Each row can thus meet one shape only.
    Actor* orb = dynamicActor(at(0, 0, 8), &ball, 1, kBodyDisableGravity);

    struct Row
    {
        const char* what;
        Capsule capsule;
        Vec3 motion;
        Shape* shape;
        float contact; // distance travelled at first contact
    };
    const Row rows[] = {
        // Upright capsule radius 0.5 moving +x: touches the wall face at x 9.
        {"upright into wall", {{0, -1, 0}, {0, 1, 0}, 0.5f}, {20, 0, 0}, wall->getShapes()[0], 8.5f},
        // Lying along x: its end cap leads.
        {"lying into wall", {{-2, 0, 0}, {0, 0, 0}, 0.25f}, {20, 0, 0}, wall->getShapes()[0], 8.75f},
        // Towards the sphere at z 8: contact when the centres are 1.5 apart.
        {"into sphere", {{0, -1, 0}, {0, 1, 0}, 0.5f}, {0, 0, 10}, orb->getShapes()[0], 6.5f},
    };
    for (const Row& r : rows)
    {
        SweepHit hit;
        ASSERT_TRUE(scene->linearCapsuleSweep(r.capsule, r.motion, kAllShapes, hit)) << r.what;
        EXPECT_EQ(hit.shape, r.shape) << r.what;
        // hit.t is the fraction of the motion covered at contact, so it is scaled by the length of
        // the motion. For the first row 8.5 of 20 units means t = 0.425.
        float travelled =
            hit.t * std::sqrt(r.motion.x * r.motion.x + r.motion.y * r.motion.y + r.motion.z * r.motion.z);
        EXPECT_NEAR(travelled, r.contact, 1e-3f) << r.what;
        EXPECT_TRUE(std::isfinite(hit.normal.x) && std::isfinite(hit.point.x)) << r.what;
    }
    SweepHit hit;
    EXPECT_FALSE(scene->linearCapsuleSweep({{0, -1, 0}, {0, 1, 0}, 0.5f}, {-20, 0, 0}, kAllShapes, hit));
    EXPECT_FALSE(scene->linearCapsuleSweep({{0, -1, 0}, {0, 1, 0}, 0.5f}, {20, 0, 0}, kDynamicShapes, hit))
        << "only static shapes lie that way";
    EXPECT_FALSE(scene->linearCapsuleSweep({{0, -1, 0}, {0, 1, 0}, 0.5f}, {20, 0, 0}, kAllShapes, hit, ~1u))
        << "the wall's layer is masked";

    // A sweep of a million units is as precise as the nearest contact allows.
    ASSERT_TRUE(scene->linearCapsuleSweep({{0, -1, 0}, {0, 1, 0}, 0.5f}, {1e6f, 0, 0}, kAllShapes, hit));
    // Here t is about 8.5e-6, and any error in it is multiplied by a million. That is why the
    // tolerance is 0.05 and not the 1e-3 used above.
    EXPECT_NEAR(hit.t * 1e6f, 8.5f, 0.05f);
}

} // namespace
} // namespace PhysicsKitTest
