// Stepping, bodies, forces, mass, layers, triggers and description checks.

#include "tests/External/PhysicsKit/PhysicsKitTestSupport.h"

#include <cstring>

namespace PhysicsKitTest
{
namespace
{

using PhysicsKitSimulation = KitTest;

TEST_F(PhysicsKitSimulation, DroppedSphereRestsOnBoxAndSleeps)
{
    staticBox({0, -0.5f, 0}, {5, 0.5f, 5});
    Actor* ball = dynamicSphere({0, 10, 0}, 1.0f);
    int sleptAt = -1;
    // The loop ends at the first step that finds the ball asleep. sleptAt keeps -1 if that does
    // not happen, which the first check below reports.
    for (int i = 0; i < 300 && sleptAt < 0; ++i)
    {
        step();
        if (ball->isSleeping())
            sleptAt = i + 1;
    }
    EXPECT_GE(sleptAt, 0) << "asleep within 6 s";
    EXPECT_LE(sleptAt, 150) << "asleep within 3 s of simulated time";
    EXPECT_NEAR(ball->getGlobalPosition().y, 1.0f, 0.01f) << "resting on the box top";
}

TEST_F(PhysicsKitSimulation, FreeFallMatchesSemiImplicitEuler)
{
    Actor* ball = dynamicSphere({0, 100, 0}, 0.5f);
    // Damping is switched off so that gravity alone changes the velocity, as in the loop below.
    ball->setLinearDamping(0);
    double v = 0, y = 100;
    for (int i = 0; i < 50; ++i)
    {
        step();
        // The velocity is updated first and the position then uses the new velocity. Over 50 steps
        // this gives a fall of about 5.003, against 4.905 by the exact formula. The gap is 2
        // percent, so the 1 percent tolerance tells the two apart.
        v += -9.81 * 0.02;
        y += v * 0.02;
    }
    double fallen = 100 - y;
    EXPECT_NEAR(100 - ball->getGlobalPosition().y, fallen, fallen * 0.01);
    EXPECT_NEAR(ball->getLinearVelocity().y, v, std::fabs(v) * 0.01);
}

TEST_F(PhysicsKitSimulation, TwoRunsGiveBitIdenticalPoses)
{
    // The lambda uses the fixture's scene through its member, so the second call builds its actors
    // in whatever scene the member points to by then.
    auto run = [&](std::vector<float>& out)
    {
        staticBox({0, -1, 0}, {10, 1, 10});
        std::vector<Actor*> actors;
        for (int i = 0; i < 12; ++i)
        {
            float x = float(i % 3) * 0.7f, y = 1.0f + i * 0.9f;
            actors.push_back(i % 2 ? dynamicSphere({x, y, 0.1f * i}, 0.4f)
                                   : dynamicBox({x, y, 0}, {0.4f, 0.3f, 0.4f}));
        }
        // The torque brings spin into the pile, so that rotations are compared too and not just
        // falling and stacking.
        actors[3]->addTorque({0, 5, 1}, kImpulse);
        step(120);
        for (Actor* a : actors)
        {
            Pose p = a->getGlobalPose();
            out.insert(out.end(), {p.p.x, p.p.y, p.p.z, p.q.x, p.q.y, p.q.z, p.q.w});
        }
    };
    std::vector<float> first, second;
    run(first);
    // Releasing the SDK drops all state the first run left behind, and the second run starts from
    // the same point. The new SDK and scene go into the fixture's members, since the lambda and
    // the teardown use those.
    releaseSdk(sdk);
    sdk = createSdk(kSdkVersion, &allocator, &stream);
    SceneDesc desc;
    desc.gravity = {0, -9.81f, 0};
    scene = sdk->createScene(desc);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(PhysicsKitSimulation, ForceModesChangeVelocityAsTheirKindSays)
{
    Actor* light = dynamicSphere({0, 0, 0}, 0.5f, 1.0f);
    Actor* heavy = dynamicSphere({5, 0, 0}, 0.5f, 10.0f);
    for (Actor* a : {light, heavy})
        a->raiseBodyFlag(kBodyDisableGravity);

    // Velocity change: exactly the given change, whatever the mass.
    heavy->addForce({1.5f, 0, 0}, kVelocityChange);
    EXPECT_FLOAT_EQ(heavy->getLinearVelocity().x, 1.5f);
    heavy->setLinearVelocity({0, 0, 0});

    // Impulse m x v gives v.
    heavy->addForce({0, 0, 10 * 2.0f}, kImpulse);
    EXPECT_FLOAT_EQ(heavy->getLinearVelocity().z, 2.0f);
    heavy->setLinearVelocity({0, 0, 0});

    // Acceleration: the same for both masses; a plain force divides by the mass.
    light->addForce({3, 0, 0}, kAcceleration);
    heavy->addForce({3, 0, 0}, kAcceleration);
    step();
    EXPECT_NEAR(light->getLinearVelocity().x, 3 * 0.02f, 1e-6f);
    EXPECT_NEAR(heavy->getLinearVelocity().x, 3 * 0.02f, 1e-6f);
    // A force of 10 on a mass of 10 adds 1 * 0.02 to the 0.06 already there. The sum also shows
    // that the earlier acceleration was used up by its own step.
    heavy->addForce({10, 0, 0}, kForce);
    step();
    EXPECT_NEAR(heavy->getLinearVelocity().x, 0.06f + 0.02f, 1e-6f);

    // Local forms use the actor's orientation.
    light->setLinearVelocity({0, 0, 0});
    // The quarter turn about z takes the actor's x axis onto the world's y axis, so a local push
    // along x must show up in y.
    light->setGlobalOrientation(axisAngle({0, 0, 1}, float(M_PI / 2)));
    light->addLocalForce({1, 0, 0}, kVelocityChange);
    EXPECT_NEAR(light->getLinearVelocity().y, 1.0f, 1e-5f);
    EXPECT_NEAR(light->getLinearVelocity().x, 0.0f, 1e-5f);

    light->addTorque({0, 2, 0}, kVelocityChange);
    EXPECT_FLOAT_EQ(light->getAngularVelocity().y, 2.0f);
}

TEST_F(PhysicsKitSimulation, AngularAccelerationIsIndependentOfInertia)
{
    SphereShapeDesc sphere;
    sphere.radius = 0.5f;
    Actor* small = dynamicActor(at(0, 0, 0), &sphere, 1, kBodyDisableGravity);
    // The inertia of a solid sphere is 2/5 m r^2, here 0.1 for the small one and 48 for the big
    // one. A torque divided by inertia would separate them by a factor of 480.
    sphere.radius = 2.0f;
    Actor* big = dynamicActor(at(10, 0, 0), &sphere, 30, kBodyDisableGravity);
    small->addTorque({0, 0, 4}, kAcceleration);
    big->addTorque({0, 0, 4}, kAcceleration);
    step();
    EXPECT_NEAR(small->getAngularVelocity().z, 4 * 0.02f, 1e-5f);
    EXPECT_NEAR(big->getAngularVelocity().z, 4 * 0.02f, 1e-5f);
}

TEST_F(PhysicsKitSimulation, KinematicBodyReachesItsTargetInOneStepAndPushes)
{
    staticBox({0, -0.5f, 0}, {20, 0.5f, 20});
    BoxShapeDesc box;
    box.dimensions = {0.5f, 0.5f, 0.5f};
    Actor* paddle = dynamicActor(at(-2, 0.5f, 0), &box, 1, kBodyKinematic);
    Actor* puck = dynamicBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    step(5);
    EXPECT_TRUE(paddle->readBodyFlag(kBodyKinematic));
    float x = -2;
    // In these 20 steps the paddle's centre goes from -2 to -1, and its front face just reaches
    // the back of the box at -0.5. The exact positions are thus checked before any pushing begins.
    for (int i = 0; i < 20; ++i)
    {
        x += 0.05f;
        paddle->moveGlobalPosition({x, 0.5f, 0});
        step();
        EXPECT_NEAR(paddle->getGlobalPosition().x, x, 1e-5f) << "step " << i;
    }
    // A move of 0.05 in a step of 0.02 s is a velocity of 2.5.
    EXPECT_NEAR(paddle->getLinearVelocity().x, 0.05f / 0.02f, 1e-3f) << "velocity derived from the move";
    // The next 20 steps take the paddle to x 0 with its front at 0.5. A box of half width 0.5 that
    // does not overlap it must then be near x 1.
    for (int i = 0; i < 20; ++i)
    {
        x += 0.05f;
        paddle->moveGlobalPosition({x, 0.5f, 0});
        step();
    }
    EXPECT_GT(puck->getGlobalPosition().x, 0.3f) << "the dynamic box was pushed";
    paddle->addForce({100, 0, 0}, kImpulse);
    EXPECT_EQ(paddle->getLinearVelocity().x, 2.5f) << "forces do not reach a kinematic body";

    // Switching back to dynamic lets it fall.
    paddle->setGlobalPose(at(-5, 3, 0));
    paddle->clearBodyFlag(kBodyKinematic);
    step(10);
    EXPECT_LT(paddle->getGlobalPosition().y, 2.9f);
}

TEST_F(PhysicsKitSimulation, BodyFlagsFreezeAxesAndSwitchGravity)
{
    Actor* ball = dynamicSphere({0, 10, 0}, 0.5f);
    // Freezing an axis also removes motion about or along it: the height stays put under gravity,
    // and the spin given about z reads 0 after the step. The other axes stay free, so x still
    // advances by about 0.2.
    ball->raiseBodyFlag(kBodyFrozenPosY | kBodyFrozenRotZ);
    EXPECT_TRUE(ball->readBodyFlag(kBodyFrozenPosY));
    ball->setLinearVelocity({1, 0, 0});
    ball->addTorque({0, 0, 5}, kVelocityChange);
    step(10);
    EXPECT_FLOAT_EQ(ball->getGlobalPosition().y, 10.0f);
    EXPECT_GT(ball->getGlobalPosition().x, 0.1f);
    EXPECT_EQ(ball->getAngularVelocity().z, 0.0f);

    ball->clearBodyFlag(kBodyFrozenPosY);
    ball->raiseBodyFlag(kBodyDisableGravity);
    // The velocity is cleared together with the switch of flags. With gravity off, nothing is then
    // left that could change the height.
    ball->setLinearVelocity({0, 0, 0});
    step(10);
    EXPECT_FLOAT_EQ(ball->getGlobalPosition().y, 10.0f);
    ball->clearBodyFlag(kBodyDisableGravity);
    step(10);
    EXPECT_LT(ball->getGlobalPosition().y, 10.0f);
}

TEST_F(PhysicsKitSimulation, DampingDecaysVelocityExponentially)
{
    SphereShapeDesc sphere;
    sphere.radius = 0.5f;
    Actor* ball = dynamicActor(at(0, 0, 0), &sphere, 1, kBodyDisableGravity);
    ball->setLinearDamping(2.0f);
    ball->setAngularDamping(1.0f);
    EXPECT_EQ(ball->getLinearDamping(), 2.0f);
    ball->setLinearVelocity({1, 0, 0});
    ball->setAngularVelocity({0, 1, 0});
    step(50); // 1 s
    // The tolerance is tight enough to require a true exponential. Multiplying by 1 - 2 * 0.02 in
    // each of the 50 steps would give 0.130, while exp(-2) is 0.135.
    EXPECT_NEAR(ball->getLinearVelocity().x, std::exp(-2.0f), 1e-3f);
    EXPECT_NEAR(ball->getAngularVelocity().y, std::exp(-1.0f), 1e-3f);
}

TEST_F(PhysicsKitSimulation, SleepAndWakeUp)
{
    Actor* ball = dynamicSphere({0, 10, 0}, 0.5f);
    // Gravity acts on the scene but must not wake the body: it hangs at y 10 for ten steps until
    // wakeUp is called.
    ball->putToSleep();
    EXPECT_TRUE(ball->isSleeping());
    step(10);
    EXPECT_EQ(ball->getGlobalPosition().y, 10.0f) << "a sleeping body stays";
    ball->wakeUp();
    EXPECT_FALSE(ball->isSleeping());
    ball->setSolverIterationCount(12);
    EXPECT_EQ(ball->getSolverIterationCount(), 12u);
    step(10);
    EXPECT_LT(ball->getGlobalPosition().y, 10.0f);

    // A body created with wake counter 0 starts asleep.
    SphereShapeDesc sphere;
    sphere.radius = 0.5f;
    BodyDesc body;
    body.wakeUpCounter = 0;
    ActorDesc desc;
    desc.body = &body;
    desc.shapes[desc.shapeCount++] = &sphere;
    desc.globalPose = at(5, 5, 0);
    Actor* dormant = scene->createActor(desc);
    ASSERT_NE(dormant, nullptr);
    EXPECT_TRUE(dormant->isSleeping());
}

TEST_F(PhysicsKitSimulation, MassFromBoxAndSphereChildrenIsSharedByVolume)
{
    BodyDesc body;
    ActorDesc desc;
    desc.body = &body;
    desc.globalPose = at(1, 2, 3);
    Actor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->getNbShapes(), 0) << "a body may start without shapes";

    BoxShapeDesc box;
    box.dimensions = {1, 0.5f, 0.5f}; // volume 2
    box.localPose.p = {-1, 0, 0};
    SphereShapeDesc sphere;
    sphere.radius = 0.5f; // volume pi / 6
    sphere.localPose.p = {2, 0, 0};
    ASSERT_NE(actor->createShape(box), nullptr);
    ASSERT_NE(actor->createShape(sphere), nullptr);
    // The total mass of 12 is given and the shapes only decide how it is spread, in proportion to
    // their volumes.
    ASSERT_TRUE(actor->updateMassFromShapes(0, 12.0f));

    double vb = 2.0, vs = M_PI / 6;
    // The centre is the average of the two positions weighted by volume: (2 * -1 + 0.5236 * 2) /
    // 2.5236 is about -0.378.
    double cx = (vb * -1 + vs * 2) / (vb + vs);
    EXPECT_FLOAT_EQ(actor->getMass(), 12.0f);
    Pose centre = actor->getCMassLocalPose();
    EXPECT_NEAR(centre.p.x, cx, 1e-5);
    EXPECT_NEAR(centre.p.y, 0, 1e-5);
    // Only the centre of mass moves within the actor. If the frame moved with it, callers would
    // see the actor jump when its mass is recomputed.
    EXPECT_NEAR(actor->getGlobalPosition().x, 1.0f, 1e-5f) << "the actor frame stays where it was";
    // The shapes stay where they were in the world.
    EXPECT_NEAR(actor->getShapes()[1]->getGlobalPose().p.x, 3.0f, 1e-5f);
    Vec3 inertia = actor->getMassSpaceInertiaTensor();
    EXPECT_GT(inertia.x, 0);
    EXPECT_GT(inertia.y, inertia.x) << "long along x: least inertia about x";

    // A body whose only shape is a trigger gets the mass, centre 0 and inertia 1.
    BodyDesc triggerBody;
    ActorDesc triggerDesc;
    SphereShapeDesc trigger;
    trigger.flags = kShapeTriggerMask;
    trigger.localPose.p = {0, 3, 0};
    triggerDesc.body = &triggerBody;
    triggerDesc.shapes[triggerDesc.shapeCount++] = &trigger;
    Actor* sensor = scene->createActor(triggerDesc);
    ASSERT_TRUE(sensor->updateMassFromShapes(0, 4.0f));
    EXPECT_EQ(sensor->getMass(), 4.0f);
    // The trigger sits at y 3, so a centre at 0 shows that triggers are left out of the mass
    // computation.
    EXPECT_EQ(sensor->getCMassLocalPose().p.y, 0.0f);
    EXPECT_EQ(sensor->getMassSpaceInertiaTensor().y, 1.0f);
}

TEST_F(PhysicsKitSimulation, InvalidDescriptionsAreRejectedAndTheWorldStaysFinite)
{
    staticBox({0, -0.5f, 0}, {5, 0.5f, 5});
    Actor* ball = dynamicSphere({0, 3, 0}, 0.5f);
    // The stream may hold earlier entries, so only those from this index on are counted as answers
    // to the bad descriptions.
    size_t warnings = stream.errors.size();

    struct Case
    {
        const char* what;
        ShapeDesc* shape;
    };
    BoxShapeDesc nanPose;
    nanPose.dimensions = {1, 1, 1};
    // Each case spoils one value and leaves the rest usable, so a refusal can be traced to that
    // value.
    nanPose.localPose.p.x = NAN;
    BoxShapeDesc negativeBox;
    negativeBox.dimensions = {1, -0.5f, 1};
    BoxShapeDesc infiniteBox;
    infiniteBox.dimensions = {INFINITY, 1, 1};
    SphereShapeDesc zeroRadius;
    zeroRadius.radius = 0;
    CapsuleShapeDesc negativeHeight;
    negativeHeight.height = -1;
    SphereShapeDesc badGroup;
    badGroup.group = 32;
    BoxShapeDesc badQuat;
    badQuat.localPose.q = {0, 0, 0, 0};
    const Case cases[] = {{"NaN pose", &nanPose},
                          {"negative box extent", &negativeBox},
                          {"infinite extent", &infiniteBox},
                          {"zero radius", &zeroRadius},
                          {"negative height", &negativeHeight},
                          {"group 32", &badGroup},
                          {"zero quaternion", &badQuat}};
    for (const Case& c : cases)
    {
        // Each bad shape is tried on three paths: added to a living body, as part of a new body
        // and as part of a static actor. All of them must return null.
        EXPECT_EQ(ball->createShape(*c.shape), nullptr) << c.what;
        EXPECT_EQ(dynamicActor(at(0, 5, 0), c.shape), nullptr) << c.what;
        ActorDesc staticDesc;
        staticDesc.shapes[staticDesc.shapeCount++] = c.shape;
        EXPECT_EQ(scene->createActor(staticDesc), nullptr) << c.what;
    }
    EXPECT_GT(stream.errors.size(), warnings);
    for (size_t i = warnings; i < stream.errors.size(); ++i)
        EXPECT_EQ(stream.errors[i].code, kDebugWarning) << stream.errors[i].message;

    SphereShapeDesc fine;
    ActorDesc nanActor;
    nanActor.shapes[nanActor.shapeCount++] = &fine;
    nanActor.globalPose.p.y = NAN;
    EXPECT_EQ(scene->createActor(nanActor), nullptr);
    BodyDesc noMass;
    noMass.mass = 0;
    ActorDesc massless;
    // This description has no shape either, but a body may start without one. The mass of 0 is
    // therefore what gets it refused.
    massless.body = &noMass;
    EXPECT_EQ(scene->createActor(massless), nullptr) << "a moving body needs a mass";
    ActorDesc empty;
    EXPECT_EQ(scene->createActor(empty), nullptr) << "a static actor needs a shape";

    // Setters refuse what descriptions refuse.
    ball->setGlobalPose(at(NAN, 0, 0));
    // A refused setter must leave the old state alone. The ball keeps its last good pose and
    // velocity and goes on falling.
    ball->setLinearVelocity({INFINITY, 0, 0});
    ball->addForce({NAN, 0, 0});
    ball->getShapes()[0]->setRadius(-1);

    step(100);
    Pose p = ball->getGlobalPose();
    EXPECT_TRUE(std::isfinite(p.p.x) && std::isfinite(p.p.y) && std::isfinite(p.p.z));
    // The ball has come to rest with its centre one radius above the floor's top at 0. One NaN let
    // through by any setter would have spread to this position.
    EXPECT_NEAR(p.p.y, 0.5f, 0.02f);
    EXPECT_EQ(ball->getShapes()[0]->getRadius(), 0.5f);
}

TEST_F(PhysicsKitSimulation, DisabledLayerPairPassesThrough)
{
    scene->setGroupCollisionFlag(2, 5, false);
    BoxShapeDesc box;
    box.dimensions = {0.5f, 0.5f, 0.5f};
    box.group = 2;
    Actor* a = dynamicActor(at(-2, 0, 0), &box, 1, kBodyDisableGravity);
    // One description serves both bodies; the group is changed between the two calls, so a is on
    // layer 2 and b on layer 5.
    box.group = 5;
    Actor* b = dynamicActor(at(2, 0, 0), &box, 1, kBodyDisableGravity);
    a->setLinearVelocity({2, 0, 0});
    b->setLinearVelocity({-2, 0, 0});
    // Two seconds at speed 2 carry each body 4 units, straight through the other to its starting
    // place.
    step(100);
    EXPECT_NEAR(a->getGlobalPosition().x, 2.0f, 1e-3f) << "no contact between layers 2 and 5";
    EXPECT_NEAR(b->getGlobalPosition().x, -2.0f, 1e-3f);

    // Turning the pair back on takes effect on bodies already in contact range.
    scene->setGroupCollisionFlag(2, 5, true);
    // The velocities are reversed so that the bodies meet again, this time with the pair switched
    // on.
    a->setLinearVelocity({-2, 0, 0});
    b->setLinearVelocity({2, 0, 0});
    step(100);
    // Each box has a half width of 0.5, so their centres must stay 1 apart; 0.99 leaves room for a
    // slight overlap. Had they passed through, a would be left of b.
    EXPECT_GT(a->getGlobalPosition().x, b->getGlobalPosition().x + 0.99f) << "they collided and stayed apart";
}

TEST_F(PhysicsKitSimulation, CompoundChildrenAreFilteredByTheirOwnLayer)
{
    // A floor on layer 5; a body whose layer-2 child hangs below its layer-3 child.
    auto rest = [&](bool layer2Collides)
    {
        // Only the pair of layers 2 and 5 changes between the runs. Layers 3 and 5 keep colliding,
        // so the upper child is stopped in both.
        scene->setGroupCollisionFlag(2, 5, layer2Collides);
        Actor* floor = staticBox({0, -2, 0}, {10, 2, 10}, 5);
        BodyDesc body;
        // The rotations are frozen so that the tall body cannot tip over, and its height alone
        // tells which child carries it.
        body.flags = kBodyFrozenRotX | kBodyFrozenRotY | kBodyFrozenRotZ;
        BoxShapeDesc upper, lower;
        upper.dimensions = lower.dimensions = {0.5f, 0.5f, 0.5f};
        upper.group = 3;
        lower.group = 2;
        // The lower child's underside is 1.5 + 0.5 = 2 below the actor's origin. If it collides,
        // the body rests at y 2. If not, it sinks into the floor until the upper child lands, at y
        // 0.5.
        lower.localPose.p = {0, -1.5f, 0};
        ActorDesc desc;
        desc.body = &body;
        desc.shapes[desc.shapeCount++] = &upper;
        desc.shapes[desc.shapeCount++] = &lower;
        desc.globalPose = at(0, 4, 0);
        Actor* actor = scene->createActor(desc);
        actor->updateMassFromShapes(0, 1);
        step(150);
        float y = actor->getGlobalPosition().y;
        // Both actors are released before the lambda returns, since the second call builds the
        // same pair in the same place.
        scene->releaseActor(*actor);
        scene->releaseActor(*floor);
        return y;
    };
    EXPECT_NEAR(rest(true), 2.0f, 0.02f) << "the lower child rests on the floor";
    EXPECT_NEAR(rest(false), 0.5f, 0.02f) << "only the layer-3 child touches layer 5";
}

TEST_F(PhysicsKitSimulation, TriggerShapesMakeNoContactsAndFollowTheirBody)
{
    staticBox({0, 0, 0}, {2, 0.5f, 2}, 0, kShapeTriggerMask);
    Actor* ball = dynamicSphere({0, 3, 0}, 0.25f);
    step(100);
    EXPECT_LT(ball->getGlobalPosition().y, -2.0f) << "fell through the trigger";
    // Although it stops nothing, the trigger still counts as a static shape of the scene.
    EXPECT_EQ(scene->getNbStaticShapes(), 1);

    // A trigger child on a body moves with the body.
    SphereShapeDesc sensor;
    sensor.radius = 1;
    sensor.flags = kShapeTriggerOnEnter;
    sensor.localPose.p = {0, 0, 2};
    SphereShapeDesc solid;
    solid.radius = 0.5f;
    BodyDesc body;
    body.flags = kBodyDisableGravity;
    ActorDesc desc;
    desc.body = &body;
    desc.shapes[desc.shapeCount++] = &solid;
    desc.shapes[desc.shapeCount++] = &sensor;
    desc.globalPose = at(10, 0, 0);
    Actor* carrier = scene->createActor(desc);
    ASSERT_NE(carrier, nullptr);
    // The shapes keep the order of the description, so index 1 is the sensor.
    Shape* trigger = carrier->getShapes()[1];
    EXPECT_TRUE(trigger->getFlag(kShapeTriggerOnEnter));
    carrier->setLinearVelocity({0, 5, 0});
    step(10); // moved up by 1
    RaycastHit hit;
    // The ray comes from z 10 at the raised height y 1. The sensor's centre is at z 2 with radius
    // 1, so it is met at z 3 after 7 units, in front of the solid sphere. Ray casts do hit
    // triggers.
    Shape* got = scene->raycastClosestShape({{10, 1, 10}, {0, 0, -1}}, kAllShapes, hit);
    EXPECT_EQ(got, trigger);
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);

    // Turning the trigger flag off makes it solid: it now stops a falling box.
    trigger->setFlag(kShapeTriggerMask, false);
    EXPECT_FALSE(trigger->getFlag(kShapeTriggerOnEnter));
    carrier->setLinearVelocity({0, 0, 0});
    // As a kinematic body the carrier is not pushed down by the box that lands on it, which keeps
    // the expected height exact.
    carrier->raiseBodyFlag(kBodyKinematic);
    Actor* box = dynamicBox({10, 4, 2}, {0.25f, 0.25f, 0.25f});
    step(100);
    // The carrier is at y 1, the sensor's radius adds 1 and the box's half height 0.25, so the box
    // rests at 2.25.
    EXPECT_NEAR(box->getGlobalPosition().y, 1 + 1 + 0.25f, 0.03f);
}

TEST_F(PhysicsKitSimulation, ContinuousCollisionStopsAFastBodyAtAThinWall)
{
    staticBox({5, 0, 0}, {0.05f, 5, 5});
    int skeletonStandIn = 0; // the kit only tests whether a shape carries a skeleton
    auto shoot = [&](bool continuous, bool skeleton)
    {
        // The parameter belongs to the SDK and stays set between calls, so each call writes it, on
        // or off, before it makes the body.
        sdk->setParameter(kParamContinuousCollision, continuous ? 1.0f : 0.0f);
        SphereShapeDesc bullet;
        bullet.radius = 0.1f;
        if (skeleton)
            bullet.ccdSkeleton = reinterpret_cast<CcdSkeleton*>(&skeletonStandIn);
        Actor* a = dynamicActor(at(0, 0, 0), &bullet, 1, kBodyDisableGravity);
        // The bullet's centre is at x 4 after one step and at 8 after the next. The wall spans
        // 4.95 to 5.05 and the bullet's radius is 0.1, so no step ends with the two overlapping.
        a->setLinearVelocity({200, 0, 0}); // 4 units a step
        step(3);
        float x = a->getGlobalPosition().x;
        scene->releaseActor(*a);
        return x;
    };
    EXPECT_GT(shoot(false, true), 5.0f) << "without continuous collision it tunnels";
    EXPECT_GT(shoot(true, false), 5.0f) << "a shape without a skeleton is not swept";
    EXPECT_LT(shoot(true, true), 5.0f) << "swept: it never gets past the wall";
}

TEST_F(PhysicsKitSimulation, ShapeSizesAndPosesChangeTheGeometry)
{
    Actor* wall = staticBox({5, 0, 0}, {0.5f, 0.5f, 0.5f});
    Shape* shape = wall->getShapes()[0];
    RaycastHit hit;
    ASSERT_NE(scene->raycastClosestShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    // Dimensions are half extents: the near face moves from 5 - 0.5 to 5 - 1.5 = 3.5. The next ray
    // and the bounds must show this without a step.
    shape->setDimensions({1.5f, 0.5f, 0.5f});
    EXPECT_EQ(shape->getDimensions().x, 1.5f);
    ASSERT_NE(scene->raycastClosestShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    Bounds b = shape->getWorldBounds();
    EXPECT_NEAR(b.min.x, 3.5f, 1e-4f);
    EXPECT_NEAR(b.max.y, 0.5f, 1e-4f);

    Pose moved = at(8, 0, 0);
    // The shape is placed in world space while the actor stays at x 5, so its local pose becomes 8
    // - 5 = 3. The near face is then at 8 - 1.5 = 6.5.
    shape->setGlobalPose(moved);
    EXPECT_NEAR(shape->getLocalPose().p.x, 3.0f, 1e-5f);
    ASSERT_NE(scene->raycastClosestShape({{0, 0, 0}, {1, 0, 0}}, kAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);

    // A capsule's radius and height setters replace its geometry.
    CapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 2;
    Actor* post = dynamicActor(at(0, 0, 5), &capsule, 1, kBodyDisableGravity);
    Shape* c = post->getShapes()[0];
    c->setHeight(4);
    c->setRadius(0.25f);
    EXPECT_EQ(c->getHeight(), 4.0f);
    b = c->getWorldBounds();
    // The full length is the height plus a cap at each end: 4 + 2 * 0.25 = 4.5. The width is twice
    // the radius, 0.5.
    EXPECT_NEAR(b.max.y - b.min.y, 4.5f, 1e-4f);
    EXPECT_NEAR(b.max.x - b.min.x, 0.5f, 1e-4f);

    // Releasing a body's last shape leaves the actor alive with none. It is the one actor still
    // counted after the wall is released.
    post->releaseShape(*c);
    EXPECT_EQ(post->getNbShapes(), 0);
    scene->releaseActor(*wall);
    EXPECT_EQ(scene->getNbActors(), 1);
}

} // namespace
} // namespace PhysicsKitTest
