// Revolute joints: frames, limits, motor, spring, breaking and release.

#include "tests/External/PhysicsKit/PhysicsKitTestSupport.h"

namespace PhysicsKitTest
{
namespace
{

// Joint angles and limits are in radians; this factor lets the tests state them in degrees.
constexpr float kDegree = float(M_PI / 180);

// The turn about Z of an orientation turning about Z only, in (-pi, pi].
float turnAboutZ(const Quat& q)
{
    // The quaternion holds half the angle, so doubling can leave the range by a full turn, as q
    // and -q are the same orientation. For 30 degrees stored as -q, atan2 gives -165, doubled
    // -330, and adding 360 brings back 30.
    float a = 2 * std::atan2(q.z, q.w);
    return a > float(M_PI) ? a - float(2 * M_PI) : (a <= -float(M_PI) ? a + float(2 * M_PI) : a);
}

// Logs each break and answers with release, which decides whether the scene releases the broken
// joint or keeps it. After a release the logged pointer may only be compared, not followed.
class BreakLog final : public UserNotify
{
public:
    bool onJointBreak(float force, Joint& joint) override
    {
        forces.push_back(force);
        joints.push_back(&joint);
        return release;
    }
    void onWake(Actor**, uint32_t) override {}
    void onSleep(Actor**, uint32_t) override {}
    bool release = true;
    std::vector<float> forces;
    std::vector<Joint*> joints;
};

class PhysicsKitJoints : public KitTest
{
protected:
    // A 1 kg box at the origin on a hinge about the world Z axis through
    // its centre, fixed to the world.
    Actor* hingedBox(RevoluteJointDesc& desc, bool gravity = false)
    {
        // Gravity is off unless asked for, so the box moves only by what a test applies. Both
        // frames get the same axis and normal, which makes the starting angle 0. The description
        // is only filled in: the caller adds limits, motor or spring and creates the joint itself.
        Actor* box =
            dynamicBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 0, gravity ? 0u : uint32_t(kBodyDisableGravity));
        desc.actor[0] = box;
        desc.actor[1] = nullptr;
        desc.localAxis[0] = desc.localAxis[1] = {0, 0, 1};
        desc.localNormal[0] = desc.localNormal[1] = {1, 0, 0};
        return box;
    }
    float spin(Actor* a) { return a->getAngularVelocity().z; }
};

TEST_F(PhysicsKitJoints, BreakForceUnderAHeavyLoadBreaksInTheFirstStep)
{
    for (bool release : {true, false})
    {
        SCOPED_TRACE(release ? "released" : "kept");
        BreakLog log;
        log.release = release;
        scene->setUserNotify(&log);
        RevoluteJointDesc desc;
        Actor* box = hingedBox(desc);
        desc.maxForce = 10;
        Joint* joint = scene->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        // The hinge would have to hold 1000 N against a limit of 10, so a single step is enough to
        // break it.
        box->addForce({0, -1000, 0});
        step();
        ASSERT_EQ(log.forces.size(), 1u);
        EXPECT_GE(log.forces[0], 10.0f);
        EXPECT_EQ(log.joints[0], joint);
        EXPECT_EQ(scene->getNbJoints(), release ? 0 : 1);
        if (!release)
        {
            EXPECT_TRUE(joint->isBroken());
            float vy = box->getLinearVelocity().y;
            box->addForce({0, -1000, 0});
            step();
            // In a step of 0.02 s the force changes the speed of the 1 kg box by -20. A joint that
            // still held would take up most of that.
            EXPECT_NEAR(box->getLinearVelocity().y - vy, -1000 * 0.02f, 0.5f)
                << "a broken joint holds nothing";
            step(3);
            EXPECT_EQ(log.forces.size(), 1u) << "reported once";
            // A joint kept after breaking still belongs to the scene's count, so the test releases
            // it before its box. In the other pass the scene has done so already.
            scene->releaseJoint(*joint);
        }
        scene->releaseActor(*box);
    }
}

TEST_F(PhysicsKitJoints, BreakTorqueIsMeasuredAboutTheAnchor)
{
    BreakLog log;
    scene->setUserNotify(&log);
    RevoluteJointDesc desc;
    Actor* box = hingedBox(desc);
    desc.maxTorque = 5;
    scene->createJoint(desc);
    // Turning the box about X, which the hinge (about Z) locks.
    box->addTorque({2, 0, 0});
    step(3);
    EXPECT_TRUE(log.forces.empty()) << "2 N m is within the limit";
    box->addTorque({50, 0, 0});
    step();
    ASSERT_EQ(log.forces.size(), 1u);
    EXPECT_GT(log.forces[0], 5.0f);
    EXPECT_LT(log.forces[0], 60.0f);
    EXPECT_EQ(scene->getNbJoints(), 0);
}

TEST_F(PhysicsKitJoints, LimitsStopTheTurnAtTheirAngles)
{
    // The two signs drive the box into the high and the low limit in turn.
    for (float torque : {3.0f, -3.0f})
    {
        SCOPED_TRACE(torque);
        RevoluteJointDesc desc;
        Actor* box = hingedBox(desc);
        desc.flags = kRevoluteLimitEnabled;
        desc.limit.low.value = -30 * kDegree;
        desc.limit.high.value = 30 * kDegree;
        auto* joint = static_cast<RevoluteJoint*>(scene->createJoint(desc));
        ASSERT_NE(joint, nullptr);
        for (int i = 0; i < 150; ++i)
        {
            // An added torque acts for one step, so it is applied again before each one to keep
            // the box pressed against the limit.
            box->addTorque({0, 0, torque});
            step();
        }
        EXPECT_NEAR(joint->getAngle(), (torque > 0 ? 30 : -30) * kDegree, 1 * kDegree);
        EXPECT_NEAR(turnAboutZ(box->getGlobalOrientation()), joint->getAngle(), 1e-3f)
            << "the angle is the box's turn about Z";
        scene->releaseJoint(*joint);
        scene->releaseActor(*box);
    }
}

TEST_F(PhysicsKitJoints, MotorReachesItsTargetVelocity)
{
    for (float target : {3.0f, -2.0f})
    {
        SCOPED_TRACE(target);
        RevoluteJointDesc desc;
        Actor* box = hingedBox(desc);
        desc.flags = kRevoluteMotorEnabled;
        desc.motor.velTarget = target;
        desc.motor.maxForce = 5;
        auto* joint = static_cast<RevoluteJoint*>(scene->createJoint(desc));
        ASSERT_NE(joint, nullptr);
        // A cube of 1 kg and side 1 has an inertia of 1/6, so a motor torque of 5 can speed it up
        // by 30 rad/s each second. Reaching 3 takes about 0.1 s of the 1 s simulated.
        step(50);
        EXPECT_NEAR(spin(box), target, std::fabs(target) * 0.02f);
        EXPECT_NEAR(joint->getVelocity(), target, std::fabs(target) * 0.02f);
        EXPECT_NEAR(box->getLinearVelocity().x, 0, 1e-3f) << "turning in place";
        scene->releaseJoint(*joint);
        scene->releaseActor(*box);
    }

    // Free spin: the motor does not brake a joint turning faster than its target.
    for (bool freeSpin : {false, true})
    {
        RevoluteJointDesc desc;
        Actor* box = hingedBox(desc);
        desc.flags = kRevoluteMotorEnabled;
        desc.motor.velTarget = 1;
        desc.motor.maxForce = 5;
        desc.motor.freeSpin = freeSpin;
        Joint* joint = scene->createJoint(desc);
        // The box starts at six times the motor's target. An ordinary motor brakes it to 1, while
        // one with free spin leaves it turning.
        box->setAngularVelocity({0, 0, 6});
        step(25);
        if (freeSpin)
            EXPECT_GT(spin(box), 5.5f);
        else
            EXPECT_NEAR(spin(box), 1, 0.05f);
        scene->releaseJoint(*joint);
        scene->releaseActor(*box);
    }
}

TEST_F(PhysicsKitJoints, SpringReturnsTheBodyToItsTargetAngle)
{
    RevoluteJointDesc desc;
    Actor* box = hingedBox(desc);
    desc.flags = kRevoluteSpringEnabled;
    // With the box's inertia of 1/6, this spring and damper give a little over half of critical
    // damping: the swing dies down at about 3 per second. The 300 steps are 6 s, ample for it to
    // settle.
    desc.spring.spring = 5;
    desc.spring.damper = 1;
    desc.spring.targetValue = 0.5f;
    auto* joint = static_cast<RevoluteJoint*>(scene->createJoint(desc));
    ASSERT_NE(joint, nullptr);
    float peak = 0;
    for (int i = 0; i < 300; ++i)
    {
        step();
        peak = std::fmax(peak, joint->getAngle());
    }
    EXPECT_GT(peak, 0.45f) << "it got there";
    EXPECT_NEAR(joint->getAngle(), 0.5f, 0.01f);
    EXPECT_NEAR(spin(box), 0, 0.01f) << "and stays";
    // Pushed away, it comes back.
    box->setAngularVelocity({0, 0, -4});
    step(300);
    EXPECT_NEAR(joint->getAngle(), 0.5f, 0.01f);
}

TEST_F(PhysicsKitJoints, WorldJointPinsTheBodyAtItsAnchor)
{
    // A pendulum: a box hanging 1 m below the pin, swinging.
    Actor* box = dynamicBox({0, -1, 0}, {0.2f, 0.2f, 0.2f});
    RevoluteJointDesc desc;
    desc.actor[0] = box;
    // The box's anchor, 1 m above its centre at y -1, falls on the world origin. No second actor
    // is set, so the other anchor is a point in the world.
    desc.localAnchor[0] = {0, 1, 0};
    desc.localAnchor[1] = {0, 0, 0};
    desc.localAxis[0] = desc.localAxis[1] = {0, 0, 1};
    desc.localNormal[0] = desc.localNormal[1] = {1, 0, 0};
    ASSERT_NE(scene->createJoint(desc), nullptr);
    box->setLinearVelocity({3, 0, 0});
    float maxX = 0;
    for (int i = 0; i < 100; ++i)
    {
        step();
        Pose p = box->getGlobalPose();
        // The anchor (0, 1, 0) in the box's frame, in the world.
        float qx = p.q.x, qy = p.q.y, qz = p.q.z, qw = p.q.w;
        // This is the box's local y axis turned by its orientation. Unturned it is (0, 1, 0),
        // which added to the centre (0, -1, 0) gives the pin at the origin; the checks below
        // require that sum in every step.
        float ax = 2 * (qx * qy - qz * qw), ay = 1 - 2 * (qx * qx + qz * qz), az = 2 * (qy * qz + qx * qw);
        EXPECT_NEAR(p.p.x + ax, 0, 0.01f);
        EXPECT_NEAR(p.p.y + ay, 0, 0.01f);
        EXPECT_NEAR(p.p.z + az, 0, 0.01f);
        maxX = std::fmax(maxX, p.p.x);
    }
    // From 3 m/s the box can rise by about 0.46 m, which takes it some 0.84 m sideways. The check
    // shows that the pin holds a moving body and not one at rest.
    EXPECT_GT(maxX, 0.5f) << "it swings";
}

TEST_F(PhysicsKitJoints, FramesFollowAStaticActorAndAMovedCentreOfMass)
{
    // A box hanging from a static post by its top; the post is moved, and the
    // box's centre of mass shifts: the pin stays at the post's anchor.
    Actor* post = staticBox({0, 2, 0}, {0.1f, 0.1f, 0.1f});
    Actor* box = dynamicBox({0, 1, 0}, {0.5f, 0.5f, 0.5f});
    RevoluteJointDesc desc;
    desc.actor[0] = box;
    desc.actor[1] = post;
    // Both anchors start at y 1.5: the box's at 1 + 0.5 and the post's at 2 - 0.5. Moving the post
    // to y 3 later takes the pin to 2.5.
    desc.localAnchor[0] = {0, 0.5f, 0};
    desc.localAnchor[1] = {0, -0.5f, 0};
    desc.localAxis[0] = desc.localAxis[1] = {0, 0, 1};
    desc.localNormal[0] = desc.localNormal[1] = {1, 0, 0};
    ASSERT_NE(scene->createJoint(desc), nullptr);
    auto pin = [&]
    {
        Pose p = box->getGlobalPose();
        float qx = p.q.x, qy = p.q.y, qz = p.q.z, qw = p.q.w;
        // The box's local (0, 0.5, 0) in the world.
        return Vec3{p.p.x + 0.5f * 2 * (qx * qy - qz * qw), p.p.y + 0.5f * (1 - 2 * (qx * qx + qz * qz)),
                    p.p.z + 0.5f * 2 * (qy * qz + qx * qw)};
    };
    step(10);
    EXPECT_NEAR(pin().y, 1.5f, 0.01f);
    post->setGlobalPosition({0, 3, 0});
    // The anchors belong to the actor's frame, not to its centre of mass, so this shift must not
    // move the pin.
    box->setCMassOffsetLocalPose(at(0.2f, 0, 0));
    // The joint has to pull the box up by 1 m and settle, hence many more steps than before.
    step(100);
    Vec3 p = pin();
    EXPECT_NEAR(p.x, 0, 0.02f);
    EXPECT_NEAR(p.y, 2.5f, 0.02f);
}

TEST_F(PhysicsKitJoints, TwoBodiesTurnAboutTheirSharedAxis)
{
    // The second box hangs off the first's right side; the first is held by the world.
    Actor* base = dynamicBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 0, kBodyKinematic);
    Actor* arm = dynamicBox({1.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    RevoluteJointDesc desc;
    desc.actor[0] = arm;
    desc.actor[1] = base;
    // The anchors meet at x 0.5: 1.5 - 1 for the arm and 0 + 0.5 for the base. The kinematic base
    // stays put, so all the motion is the arm's.
    desc.localAnchor[0] = {-1, 0, 0};
    desc.localAnchor[1] = {0.5f, 0, 0};
    desc.localAxis[0] = desc.localAxis[1] = {0, 0, 1};
    desc.localNormal[0] = desc.localNormal[1] = {1, 0, 0};
    auto* joint = static_cast<RevoluteJoint*>(scene->createJoint(desc));
    ASSERT_NE(joint, nullptr);
    for (int i = 0; i < 100; ++i)
    {
        step();
        // Swinging about the pin at (0.5, 0, 0), 1 m from the arm's centre;
        // the angle is the arm's turn, the base not turning.
        Vec3 c = arm->getGlobalPosition();
        float dx = c.x - 0.5f, dy = c.y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0f, 0.03f);
        EXPECT_NEAR(c.z, 0, 1e-3f);
        EXPECT_NEAR(joint->getAngle(), turnAboutZ(arm->getGlobalOrientation()), 1e-3f);
        // The arm starts straight out along +x, where the angle is 0, so the direction from the
        // pin to its centre gives the same angle as its orientation.
        EXPECT_NEAR(joint->getAngle(), std::atan2(dy, dx), 0.01f);
    }
    EXPECT_LT(arm->getGlobalPosition().y, -0.5f) << "it swung down";

    // Releasing an actor leaves the joint broken, its actor forgotten.
    scene->releaseActor(*base);
    EXPECT_TRUE(joint->isBroken());
    Actor *a0, *a1;
    // The joint outlives its actor and can still be asked about its state. It stays in the scene
    // until it is released at the end of the test.
    joint->getActors(&a0, &a1);
    EXPECT_EQ(a0, arm);
    EXPECT_EQ(a1, nullptr);
    float vy = arm->getLinearVelocity().y;
    step(5);
    // Five steps of 0.02 s make 0.1 s, so free fall adds -0.981 to the speed.
    EXPECT_NEAR(arm->getLinearVelocity().y - vy, -9.81f * 0.1f, 0.01f) << "falling freely";
    scene->releaseJoint(*joint);
}

TEST_F(PhysicsKitJoints, DescriptionsRoundTripAndInvalidOnesAreRefused)
{
    // The box's top at the pin, 1.5 m below the wall: it turns clear of it.
    Actor* box = dynamicBox({0, 3, 0}, {0.5f, 0.5f, 0.5f});
    Actor* wall = staticBox({0, 6, 0}, {1, 1, 1});
    RevoluteJointDesc desc;
    desc.actor[0] = box;
    desc.actor[1] = wall;
    desc.localAnchor[0] = {0, 0.5f, 0};
    // The wall's anchor lies at 6 - 2.5 = 3.5, the same height as the box's top at 3 + 0.5, so the
    // joint starts without strain.
    desc.localAnchor[1] = {0, -2.5f, 0};
    desc.localAxis[0] = {0, 0, 2}; // any length
    desc.localAxis[1] = {0, 0, 1};
    desc.localNormal[0] = desc.localNormal[1] = {1, 0, 0};
    desc.flags = kRevoluteLimitEnabled | kRevoluteSpringEnabled;
    desc.limit.low = {-0.5f, 0.2f, 0.5f};
    desc.limit.high = {0.7f, 0.1f, 0.4f};
    desc.spring = {3, 0.5f, 0.1f};
    desc.maxForce = 100;
    desc.maxTorque = 50;
    int marker;
    // Only the address is used, to see that the pointer comes back unchanged.
    desc.userData = &marker;
    Joint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getType(), kJointRevolute);
    EXPECT_EQ(joint->userData, &marker);
    RevoluteJoint* hinge = joint->isRevoluteJoint();
    ASSERT_NE(hinge, nullptr);
    step(10);
    EXPECT_FALSE(joint->isBroken());
    RevoluteJointDesc saved;
    hinge->saveToDesc(saved);
    EXPECT_EQ(saved.actor[1], wall);
    EXPECT_FLOAT_EQ(saved.localAnchor[1].y, -2.5f);
    EXPECT_FLOAT_EQ(saved.localAxis[0].z, 2) << "the frames as given, after moving";
    EXPECT_FLOAT_EQ(saved.limit.high.hardness, 0.4f);
    EXPECT_FLOAT_EQ(saved.spring.targetValue, 0.1f);
    float f, t;
    joint->getBreakable(f, t);
    EXPECT_EQ(f, 100);
    EXPECT_EQ(t, 50);

    // Assigning the flags replaces the limit and spring flags from before. A limit left on would
    // stop the motor at 0.7 rad, well short of the 2 rad it turns in these 50 steps.
    saved.flags = kRevoluteMotorEnabled;
    saved.motor = {2, 10, false};
    ASSERT_TRUE(hinge->loadFromDesc(saved));
    step(50);
    EXPECT_FALSE(joint->isBroken());
    EXPECT_NEAR(hinge->getVelocity(), 2, 0.1f) << "the loaded motor drives it, against gravity";

    // Nine copies of the description that was accepted above, each spoiled in one respect, so a
    // refusal points to that change. Every row is tried both as a new joint and as a change to the
    // existing one.
    std::vector<RevoluteJointDesc> bad(9, desc);
    bad[0].actor[0] = nullptr;
    bad[0].actor[1] = nullptr;
    bad[1].actor[0] = wall;            // two static actors
    bad[2].actor[1] = box;             // the same actor twice
    // The first axis is (0, 0, 2), so this normal is parallel to it and gives no direction from
    // which to measure the angle.
    bad[3].localNormal[0] = {0, 0, 1}; // along the axis
    bad[4].localAxis[1] = {0, 0, 0};
    bad[5].limit.low.value = 1; // above the high limit
    bad[6].limit.high.restitution = 2;
    bad[7].spring.damper = -1;
    bad[8].maxForce = 0;
    for (size_t i = 0; i < bad.size(); ++i)
    {
        EXPECT_EQ(scene->createJoint(bad[i]), nullptr) << "row " << i;
        EXPECT_FALSE(hinge->loadFromDesc(bad[i])) << "row " << i;
    }
    // None of the refused descriptions left a joint behind; the one counted is the hinge.
    EXPECT_EQ(scene->getNbJoints(), 1);

    // An actor of another scene, and the inactive scene.
    Scene* inactive = sdk->createInactiveScene(SceneDesc());
    BodyDesc body;
    BoxShapeDesc shape;
    ActorDesc other;
    other.body = &body;
    other.shapes[other.shapeCount++] = &shape;
    Actor* stranger = inactive->createActor(other);
    RevoluteJointDesc foreign = desc;
    // The first actor is still the box of the active scene, so this pair spans two scenes.
    foreign.actor[1] = stranger;
    EXPECT_EQ(scene->createJoint(foreign), nullptr);
    // Now the only actor belongs to the inactive scene itself and the other side is the world, so
    // the refusal can't come from mixing scenes.
    foreign.actor[0] = stranger;
    foreign.actor[1] = nullptr;
    EXPECT_EQ(inactive->createJoint(foreign), nullptr);
}

} // namespace
} // namespace PhysicsKitTest
