// SDK start, parameters, scenes and the allocation hook.

#include "tests/External/PhysicsKit/PhysicsKitTestSupport.h"

namespace PhysicsKitTest
{
namespace
{

// This test runs without the fixture because it starts the SDK itself, and a second one is refused
// while the first is alive.
TEST(PhysicsKitStart, RefusesWrongVersionMissingAllocatorAndSecondSdk)
{
    CountingAllocator allocator;
    RecordingStream stream;
    EXPECT_EQ(createSdk(0x02070000, &allocator, &stream), nullptr);
    EXPECT_EQ(createSdk(kSdkVersion, nullptr, &stream), nullptr);
    // Each of the two refusals must leave exactly one entry in the error stream.
    EXPECT_EQ(stream.errors.size(), 2u);

    Sdk* sdk = createSdk(kSdkVersion, &allocator, &stream);
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(createSdk(kSdkVersion, &allocator, &stream), nullptr) << "one SDK at a time";
    EXPECT_NE(initCooking(nullptr, &stream), nullptr);
    releaseSdk(sdk);
    // Every block the SDK took has to be back by now, so the release must free what was allocated
    // from its start on.
    EXPECT_TRUE(allocator.live.empty());

    // After a release a new SDK can start again.
    sdk = createSdk(kSdkVersion, &allocator, &stream);
    EXPECT_NE(sdk, nullptr);
    releaseSdk(sdk);
}

using PhysicsKitSdk = KitTest;

TEST_F(PhysicsKitSdk, ParametersReadBackWhatWasSetAndHaveKitDefaults)
{
    // Each row sets a value that differs from its default, so a setter that did nothing would be
    // caught when the value is read back.
    struct Row
    {
        Parameter p;
        float kitDefault;
        float set;
    };
    const Row rows[] = {
        {kParamSkinWidth, kDefaultSkinWidth, 0.01f},
        {kParamDefaultSleepLinearVelocitySquared, 0.15f * 0.15f, 0.04f},
        {kParamDefaultSleepAngularVelocitySquared, 0.14f * 0.14f, 0.09f},
        {kParamBounceThreshold, -2.0f, -3.5f},
        {kParamMaxAngularVelocity, 7.0f, 20.0f},
        {kParamContinuousCollision, 0.0f, 1.0f},
        {kParamCcdEpsilon, 0.01f, 0.02f},
        {kParamReserved98, 1.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        // Some defaults are products such as 0.15f * 0.15f, so they are compared with a few units
        // of rounding allowed. A value that was set must come back bit for bit.
        EXPECT_FLOAT_EQ(sdk->getParameter(row.p), row.kitDefault) << "parameter " << row.p;
        EXPECT_TRUE(sdk->setParameter(row.p, row.set)) << "parameter " << row.p;
        EXPECT_EQ(sdk->getParameter(row.p), row.set) << "parameter " << row.p;
    }
    EXPECT_FALSE(sdk->setParameter(Parameter(5), 1.0f)) << "an unknown number is refused";
    EXPECT_EQ(sdk->getParameter(Parameter(5)), 0.0f);
    EXPECT_FALSE(sdk->setParameter(kParamSkinWidth, NAN));
    // The refused NaN must leave the 0.01 from the first row in place.
    EXPECT_EQ(sdk->getParameter(kParamSkinWidth), 0.01f);
}

TEST_F(PhysicsKitSdk, SleepVelocitiesReachNewBodiesAsTheirRoots)
{
    // The parameters hold squares and a body holds plain velocities: 0.25 becomes 0.5 and 0.16
    // becomes 0.4. They are set before the body is made because they serve as defaults for new
    // bodies.
    sdk->setParameter(kParamDefaultSleepLinearVelocitySquared, 0.25f);
    sdk->setParameter(kParamDefaultSleepAngularVelocitySquared, 0.16f);
    Actor* body = dynamicSphere({0, 5, 0}, 0.5f);
    BodyDesc saved;
    ASSERT_TRUE(body->saveBodyToDesc(saved));
    EXPECT_FLOAT_EQ(saved.sleepLinearVelocity, 0.5f);
    EXPECT_FLOAT_EQ(saved.sleepAngularVelocity, 0.4f);
}

TEST_F(PhysicsKitSdk, MaximumAngularVelocityIsEnforcedEachStep)
{
    sdk->setParameter(kParamMaxAngularVelocity, 7.0f);
    SphereShapeDesc sphere;
    sphere.radius = 0.5f;
    Actor* body = dynamicActor(at(0, 0, 0), &sphere, 1, kBodyDisableGravity);
    body->setAngularVelocity({0, 50, 0});
    step();
    Vec3 w = body->getAngularVelocity();
    // The limit applies to the length of the vector, so all three components go into the check.
    EXPECT_NEAR(std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z), 7.0f, 0.05f);
}

TEST_F(PhysicsKitSdk, ScenesKeepGravityTimingAndFlagTables)
{
    float maxStep;
    uint32_t maxIter;
    TimeStepMethod method;
    scene->getTiming(maxStep, maxIter, method);
    EXPECT_EQ(maxStep, 1.0f);
    EXPECT_EQ(maxIter, 8u);
    EXPECT_EQ(method, kTimeStepVariable);

    scene->setGravity({0, -1, 0});
    EXPECT_EQ(scene->getGravity().y, -1.0f);

    // The flags are stored as given: 6 | 14 is 0110 | 1110 in binary, which is 14. The table is
    // symmetric, so writing (1, 2) can be read as (2, 1).
    scene->setActorGroupPairFlags(1, 2, 6 | 14);
    EXPECT_EQ(scene->getActorGroupPairFlags(2, 1), 14u);
    EXPECT_EQ(scene->getActorGroupPairFlags(0, 0), 0u);

    EXPECT_TRUE(scene->getGroupCollisionFlag(31, 31));
    scene->setGroupCollisionFlag(3, 3, false);
    // Written as (5, 2) and read as (2, 5), this pair shows that the layer table is symmetric too.
    // Layers run from 0 to 31.
    scene->setGroupCollisionFlag(5, 2, false);
    EXPECT_FALSE(scene->getGroupCollisionFlag(3, 3));
    EXPECT_FALSE(scene->getGroupCollisionFlag(2, 5));
    EXPECT_TRUE(scene->getGroupCollisionFlag(2, 4));
    EXPECT_FALSE(scene->getGroupCollisionFlag(32, 0)) << "out of range reads as off";
}

TEST_F(PhysicsKitSdk, InactiveSceneIsNeverSteppedAndBodiesTravelThroughTheirDescription)
{
    SceneDesc desc;
    desc.gravity = {0, -9.81f, 0};
    Scene* inactive = sdk->createInactiveScene(desc);
    ASSERT_NE(inactive, nullptr);
    EXPECT_TRUE(inactive->isInactive());
    EXPECT_FALSE(scene->isInactive());

    Actor* body = dynamicSphere({0, 10, 0}, 0.5f, 2.0f);
    body->setLinearVelocity({1, 2, 3});
    BodyDesc saved;
    // The description carries mass and velocities but not the pose, so the pose is fetched
    // separately. Both must be read before the actor is released.
    ASSERT_TRUE(body->saveBodyToDesc(saved));
    Pose pose = body->getGlobalPose();
    scene->releaseActor(*body);

    ActorDesc moved;
    // moved keeps a pointer to saved, not a copy. Saving the parked body into saved later on
    // therefore updates moved as well, and saved has to outlive each use of it.
    moved.body = &saved;
    moved.globalPose = pose;
    Actor* parked = inactive->createActor(moved);
    ASSERT_NE(parked, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        inactive->simulate(0.02f);
        inactive->fetchResults(true);
    }
    EXPECT_EQ(parked->getGlobalPosition().y, 10.0f) << "an inactive scene does not move its actors";
    EXPECT_EQ(parked->getLinearVelocity().z, 3.0f);
    EXPECT_EQ(parked->getMass(), 2.0f);
    RaycastHit hit;
    EXPECT_EQ(inactive->raycastClosestShape({{0, 20, 0}, {0, -1, 0}}, kAllShapes, hit), nullptr);

    ASSERT_TRUE(parked->saveBodyToDesc(saved));
    inactive->releaseActor(*parked);
    Actor* back = scene->createActor(moved);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLinearVelocity().y, 2.0f);
    step();
    // One step lifts the body by about (2 - 0.196) * 0.02 = 0.036, to 10.036. It rises because its
    // upward velocity of 2 came through both moves.
    EXPECT_LT(back->getGlobalPosition().y, 10.05f);
    EXPECT_GT(back->getGlobalPosition().x, 0.0f) << "the main scene steps it again";
}

TEST_F(PhysicsKitSdk, EveryAllocationGoesThroughTheInstalledAllocator)
{
    // The fixture has already allocated for the SDK and the scene, so only growth beyond this
    // count says anything about the actors.
    size_t before = allocator.allocations;
    Actor* floor = staticBox({0, -1, 0}, {10, 1, 10});
    std::vector<Actor*> bodies;
    for (int i = 0; i < 20; ++i)
        bodies.push_back(dynamicBox({float(i % 5), 1.0f + i, 0}, {0.4f, 0.4f, 0.4f}));
    step(30);
    EXPECT_GT(allocator.allocations, before) << "actors, shapes and contacts allocate through the allocator";
    for (Actor* a : bodies)
        scene->releaseActor(*a);
    scene->releaseActor(*floor);
    // TearDown checks that nothing is left once the SDK is released.
}

} // namespace
} // namespace PhysicsKitTest
