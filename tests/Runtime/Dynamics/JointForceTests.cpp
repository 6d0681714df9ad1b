// Hinge joints and constant forces over the real kit, stepped at 50 Hz with
// the fixed behaviours run before each physics step as the player loop does.
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cfloat>
#include <cmath>
#include <iterator>

namespace
{
// Walks the child list from the front, so any iterator kind will do. The index is not checked: it
// must be below the child count, which is why the test asserts the size before it calls this.
const TypeTree& Child(const TypeTree& tree, size_t index)
{
    auto it = tree.m_Children.begin();
    std::advance(it, index);
    return *it;
}

// Radians in one degree, so 30 * kDegree is about 0.5236. The component fields hold degrees and
// the kit description holds radians.
const float kDegree = 3.1415927f / 180.0f;

// Stands in for the collider bounds lookup. It gives the same box for whichever object is asked
// about: centre at the origin and half sizes 1, 2 and 1, so its top lies at y = 2.
bool TwoByFourByTwo(GameObject&, AABB& out)
{
    out = AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 1));
    return true;
}
} // namespace

// Drives the clock by hand so that a test decides exactly how many fixed steps run. Tests set the
// component's fields first and call AfterLoad before they look at the kit joint, then advance with
// StepOnce.
class JointForceTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because Step uses the time and physics managers. Step(0.0)
        // then takes whatever step is due at time zero, so that the first StepOnce finds exactly
        // one.
        PhysicsTest::SetUp();
        Step(0.0);
    }
    void TearDown() override
    {
        // The bounds function is installed through a free function and would outlive this fixture.
        // Clearing it here also covers a test that left early on a failed ASSERT.
        SetColliderLocalAABBFunction(nullptr);
        PhysicsTest::TearDown();
    }
    // One player-loop pass of fixed steps up to t: fixed behaviours, then physics.
    int Step(double t)
    {
        // Only sets the target time. StepFixedTime then answers true once for each fixed step
        // still due, so a target already reached gives a count of 0.
        time->SetTime(t);
        int steps = 0;
        while (time->StepFixedTime())
        {
            // Forces that behaviours add here are integrated by the physics step just below. In
            // the other order a constant force would show up one step late, and the velocity
            // checks after a single step would read 0.
            GetFixedBehaviourManager()->Update();
            manager->FixedUpdate();
            ++steps;
        }
        return steps;
    }
    void StepOnce()
    {
        m_Time += 0.02;
        // A step that came out as none or two would falsify the velocity sums in the tests. ASSERT
        // leaves only this helper, so the calling test is marked failed but goes on.
        ASSERT_EQ(Step(m_Time), 1);
    }
    Duzad::HingeJoint& AddHinge(GameObject& go)
    {
        return *static_cast<Duzad::HingeJoint*>(AddComponent(go, Duzad::HingeJoint::kClassID));
    }
    // The time last asked for. Each test gets a new fixture object, so it starts at 0 and agrees
    // with the Step(0.0) in SetUp.
    double m_Time = 0.0;
};

TEST_F(JointForceTest, HingeDescriptionsInRadiansWithSwappedLimits)
{
    GameObject& door = MakeObject("door");
    Duzad::HingeJoint& hinge = AddHinge(door);
    ASSERT_NE(door.QueryComponent<Rigidbody>(), nullptr) << "a joint brings its Rigidbody";
    // The limits are reversed on purpose, and their bounces differ. The description must order
    // them as low = -30 and high = 30, and a swap of the angles alone would leave 0.25 on the low
    // side, where 0.75 is expected.
    hinge.m_Limits.min = 30;
    hinge.m_Limits.minBounce = 0.25f;
    hinge.m_Limits.max = -30;
    hinge.m_Limits.maxBounce = 0.75f;
    hinge.m_Motor.targetVelocity = 90;
    hinge.m_Motor.force = 5;
    hinge.m_Spring.targetPosition = 45;
    // The motor stays off, so its bit is absent from the expected flags, yet its values are still
    // converted: 90 degrees per second becomes about 1.5708, while the force is no angle and stays
    // 5.
    hinge.m_UseLimits = hinge.m_UseSpring = true;
    const PhysicsKit::RevoluteJointDesc desc = hinge.BuildDescription();
    EXPECT_NEAR(desc.limit.low.value, -30 * kDegree, 1e-6f);
    EXPECT_NEAR(desc.limit.high.value, 30 * kDegree, 1e-6f);
    EXPECT_FLOAT_EQ(desc.limit.low.restitution, 0.75f) << "the bounces go with their limits";
    EXPECT_FLOAT_EQ(desc.limit.high.restitution, 0.25f);
    EXPECT_NEAR(desc.motor.velTarget, 90 * kDegree, 1e-6f);
    EXPECT_FLOAT_EQ(desc.motor.maxForce, 5);
    EXPECT_NEAR(desc.spring.targetValue, 45 * kDegree, 1e-6f);
    EXPECT_EQ(desc.flags, uint32_t(PhysicsKit::kRevoluteLimitEnabled | PhysicsKit::kRevoluteSpringEnabled));

    // The kit joint exists and its infinite break limits became the largest float.
    hinge.AfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    float force = 0, torque = 0;
    hinge.GetKitJoint()->getBreakable(force, torque);
    EXPECT_EQ(force, FLT_MAX);
    EXPECT_EQ(torque, FLT_MAX);
}

TEST_F(JointForceTest, WorldAxesFollowTheOrthonormalisationRules)
{
    GameObject& door = MakeObject("door", Vector3f(1, 2, 3));
    Duzad::HingeJoint& hinge = AddHinge(door);
    struct Case
    {
        Vector3f anchor, axis;
        Vector3f worldAxis, worldNormal;
    };
    // In the first case the normal is the cross product of axis and anchor: X x Y = Z. In the
    // other two the anchor is parallel to the axis, the product is zero, and a fallback
    // perpendicular is expected instead: +Y for the X axis, -Y for the Z axis. The axis of length
    // 2 must come back with length 1.
    const Case cases[] = {
        {Vector3f(0, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},  // zero axis acts as X
        {Vector3f(2, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},  // anchor on the axis
        {Vector3f(0, 0, 3), Vector3f(0, 0, 2), Vector3f(0, 0, 1), Vector3f(0, -1, 0)}, // |axis.z| > 0.7071
    };
    for (const Case& c : cases)
    {
        hinge.SetAnchor(c.anchor);
        hinge.SetAxis(c.axis);
        Vector3f anchor, axis, normal;
        hinge.GetWorldAnchorAndAxes(anchor, axis, normal);
        // The door has no rotation or scale, so the world anchor is just the local one plus the
        // door's position.
        EXPECT_TRUE(CompareApproximately(anchor, c.anchor + Vector3f(1, 2, 3), 1e-5f));
        EXPECT_TRUE(CompareApproximately(axis, c.worldAxis, 1e-5f))
            << axis.x << "," << axis.y << "," << axis.z;
        EXPECT_TRUE(CompareApproximately(normal, c.worldNormal, 1e-5f))
            << normal.x << "," << normal.y << "," << normal.z;
    }

    // Reset puts the anchor on top of the local bounds.
    SetColliderLocalAABBFunction(TwoByFourByTwo);
    // The bounds function must be in place before this call. Box centre 0 plus half height 2 gives
    // the anchor (0, 2, 0), and the Z axis left by the last case goes back to X.
    hinge.Reset();
    EXPECT_EQ(hinge.GetAnchor(), Vector3f(0, 2, 0));
    EXPECT_EQ(hinge.GetAxis(), Vector3f(1, 0, 0));

    // A connected body naming the joint's own body is cleared.
    hinge.SetConnectedBody(door.QueryComponent<Rigidbody>());
    hinge.CheckConsistency();
    EXPECT_EQ(hinge.GetConnectedBody(), nullptr);
}

TEST_F(JointForceTest, AHingeWithoutAConnectedBodyPinsItsBodyAtTheAnchor)
{
    GameObject& bob = MakeObject("bob", Vector3f(1, 0, 0));
    AddComponent(bob, BoxCollider::kClassID);
    Duzad::HingeJoint& hinge = AddHinge(bob);
    // The body sits at x = 1, so the local anchor -1 lands on x = 0. With the hinge along Z,
    // gravity swings the body in the XY plane like a pendulum of length 1.
    hinge.SetAnchor(Vector3f(-1, 0, 0)); // the world origin
    hinge.SetAxis(Vector3f(0, 0, 1));
    hinge.AfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    for (int i = 0; i < 100; ++i)
        StepOnce();
    Transform& transform = *bob.GetTransformPtr();
    // Needed beside the two checks below, which a body that never moved would also pass: it starts
    // with its anchor at the origin and at distance 1.
    EXPECT_LT(transform.GetPosition().y, -0.3f) << "it swung down";
    EXPECT_TRUE(CompareApproximately(transform.TransformPoint(Vector3f(-1, 0, 0)), Vector3f(0, 0, 0), 0.02f))
        << "the anchor stays where it was made";
    EXPECT_NEAR(Magnitude(transform.GetPosition()), 1.0f, 0.02f);
}

TEST_F(JointForceTest, ABrokenHingeIsAnnouncedAndDestroyed)
{
    GameObject& weight = MakeObject("weight");
    AddComponent(weight, BoxCollider::kClassID);
    Duzad::HingeJoint& hinge = AddHinge(weight);
    // Holding 50 kg against gravity takes hundreds of newtons, far beyond the break force of 10
    // set below, so the joint gives way within a few steps.
    weight.QueryComponent<Rigidbody>()->SetMass(50);
    AddReceiver(weight);
    hinge.SetAxis(Vector3f(0, 0, 1));
    hinge.SetBreakForce(10);
    hinge.AfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    // Taken while the hinge is alive. Once it is destroyed the reference dangles, and only a
    // lookup by id can tell that it is gone.
    const int id = hinge.GetInstanceID();
    // The bound of 10 steps turns a hinge that never breaks into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 10 && Object::IDToPointer(id) != nullptr; ++i)
        StepOnce();
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "destroyed after the breaking step";
    // An ASSERT, because the next lines read entry 0. Exactly one entry also means that the break
    // is not announced again.
    ASSERT_EQ(EventReceiver::Log().size(), 1u);
    EXPECT_EQ(EventReceiver::Log()[0].message, "OnJointBreak");
    EXPECT_GT(EventReceiver::Log()[0].force, 10.0f);
    // The kit's own joint has to go with the component, or the scene would keep a joint without an
    // owner.
    EXPECT_EQ(GetDynamicsScene()->getNbJoints(), 0);
}

TEST_F(JointForceTest, ConstantForcePushesEveryFixedStepBeforeDefaultScripts)
{
    GameObject& go = MakeObject("pushed");
    std::string error;
    // The probe switches the force off when it runs. Being queued first, it would win if the two
    // had equal order and the velocity would stay 0. Reaching 0.2 therefore shows that the force
    // has the earlier place.
    Component* probe = AddComponent(go, OrderProbe::kClassID, nullptr, &error); // queued first, at order 0
    ASSERT_NE(probe, nullptr) << error;
    ASSERT_TRUE(static_cast<OrderProbe*>(probe)->IsAddedToManager());
    ConstantForce& push = *static_cast<ConstantForce*>(AddComponent(go, ConstantForce::kClassID));
    Rigidbody* body = go.QueryComponent<Rigidbody>();
    ASSERT_NE(body, nullptr) << "the force brings its Rigidbody";
    body->SetUseGravity(false);
    push.m_Force = Vector3f(10, 0, 0);
    StepOnce();
    EXPECT_NEAR(body->GetVelocity().x, 0.2f, 1e-4f) << "it ran before the default-order behaviour";
    StepOnce();
    EXPECT_NEAR(body->GetVelocity().x, 0.2f, 1e-4f) << "the probe turned it off";

    // 10 N on 1 kg: 0.2 per 0.02 s step; disabled, inactive or kinematic: nothing.
    GameObject& other = MakeObject("other", Vector3f(10, 0, 0));
    ConstantForce& steady = *static_cast<ConstantForce*>(AddComponent(other, ConstantForce::kClassID));
    Rigidbody& steadyBody = *other.QueryComponent<Rigidbody>();
    steadyBody.SetUseGravity(false);
    steady.m_Force = Vector3f(0, 0, 10);
    StepOnce();
    StepOnce();
    // Two pushes of 0.2. After disabling, the speed must hold at 0.4, where a third push would
    // make it 0.6.
    EXPECT_NEAR(steadyBody.GetVelocity().z, 0.4f, 1e-4f);
    steady.SetEnabled(false);
    StepOnce();
    EXPECT_NEAR(steadyBody.GetVelocity().z, 0.4f, 1e-4f);
    steady.SetEnabled(true);
    steadyBody.SetIsKinematic(true);
    // Taken after the switch to kinematic, so that the exact comparison below covers only the step
    // in between.
    const Vector3f at = other.GetTransformPtr()->GetPosition();
    StepOnce();
    EXPECT_EQ(other.GetTransformPtr()->GetPosition(), at) << "a kinematic body ignores it";
    steadyBody.SetIsKinematic(false);
    // Starts the last check from a known zero. A single push during the inactive step would leave
    // 0.2 in z.
    steadyBody.SetVelocity(Vector3f(0, 0, 0));
    other.Deactivate(kNormalDeactivate);
    StepOnce();
    other.Activate();
    EXPECT_NEAR(steadyBody.GetVelocity().z, 0.0f, 1e-4f) << "nothing while inactive";
}

TEST_F(JointForceTest, ConnectedHingesKeepTheirFramesAndRefreshAnchors)
{
    GameObject& frame = MakeObject("frame", Vector3f(0, 0, 0));
    Rigidbody& frameBody = *static_cast<Rigidbody*>(AddComponent(frame, Rigidbody::kClassID));
    frameBody.SetIsKinematic(true);
    AddComponent(frame, BoxCollider::kClassID);
    GameObject& door = MakeObject("door", Vector3f(2, 0, 0));
    AddComponent(door, BoxCollider::kClassID);
    Duzad::HingeJoint& hinge = AddHinge(door);
    hinge.SetConnectedBody(&frameBody);
    // Local -1 on a door at x = 2 is world x = 1. The frame stands at the origin, so the anchor in
    // its space is 1 as well.
    hinge.SetAnchor(Vector3f(-1, 0, 0));
    hinge.SetAxis(Vector3f(0, 1, 0));
    hinge.AfterLoad(kDefaultAwakeFromLoad);
    PhysicsKit::Joint* kit = hinge.GetKitJoint();
    ASSERT_NE(kit, nullptr);
    PhysicsKit::Actor* actors[2] = {};
    kit->getActors(&actors[0], &actors[1]);
    // Actor 0 is the hinge's own body and actor 1 the connected one. The local anchors in the
    // description use the same indices.
    EXPECT_EQ(actors[0], door.QueryComponent<Rigidbody>()->GetActor());
    EXPECT_EQ(actors[1], frameBody.GetActor());
    PhysicsKit::RevoluteJointDesc desc;
    kit->isRevoluteJoint()->saveToDesc(desc);
    EXPECT_NEAR(desc.localAnchor[1].x, 1.0f, 1e-5f) << "the anchor in the frame's space";

    // Moving the objects and creating again keeps the joint and its frames.
    door.GetTransformPtr()->SetPosition(Vector3f(5, 0, 0));
    // The door's anchor is now at world x = 4. Frames computed afresh would give 4 for the
    // connected side, so the 1 below shows that the old ones were kept.
    hinge.Create();
    EXPECT_EQ(hinge.GetKitJoint(), kit);
    kit->isRevoluteJoint()->saveToDesc(desc);
    EXPECT_NEAR(desc.localAnchor[1].x, 1.0f, 1e-5f);
    // A new anchor is taken into the frames of the same joint.
    hinge.SetAnchor(Vector3f(-2, 0, 0));
    // With the door at x = 5, the new anchor -2 lies at world x = 3, which is the connected side's
    // value. The setter updates the kit joint at once, without a call to Create.
    EXPECT_EQ(hinge.GetKitJoint(), kit);
    kit->isRevoluteJoint()->saveToDesc(desc);
    EXPECT_NEAR(desc.localAnchor[1].x, 3.0f, 1e-5f);
    EXPECT_NEAR(desc.localAnchor[0].x, -2.0f, 1e-5f);

    // An inactive connected body counts as none: actor 1 is the world.
    frame.Deactivate(kNormalDeactivate);
    hinge.Create();
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    // Asks the hinge for its joint again instead of using the earlier pointer, since this Create
    // may have replaced the kit joint.
    hinge.GetKitJoint()->getActors(&actors[0], &actors[1]);
    EXPECT_EQ(actors[1], nullptr);
}

TEST_F(JointForceTest, SerializedFormsOfTheNewComponents)
{
    struct Field
    {
        const char* name;
        uint32_t metaFlags; // the bits of 2048 and 256 that the form sets
    };
    struct Case
    {
        int classID;
        const char* type;
        int version;
        std::vector<Field> fields;
    };
    // Fields are listed in serialized order and compared by position, so adding, removing or
    // moving one in a component makes this table fail until it is updated too.
    const Case cases[] = {
        {CharacterController::kClassID,
         "CharacterController",
         2,
         {{"m_GameObject", 0},
          {"m_Height", 2048},
          {"m_Radius", 2048},
          {"m_SlopeLimit", 2048},
          {"m_StepOffset", 2048},
          {"m_SkinWidth", 2048},
          {"m_MinMoveDistance", 0},
          {"m_Center", 0}}},
        {Duzad::HingeJoint::kClassID,
         "HingeJoint",
         1,
         {{"m_GameObject", 0},
          {"m_ConnectedBody", 2048},
          {"m_Anchor", 2048},
          {"m_Axis", 2048},
          {"m_UseSpring", 0},
          {"m_Spring", 0},
          {"m_UseMotor", 0},
          {"m_Motor", 0},
          {"m_UseLimits", 0},
          {"m_Limits", 0},
          {"m_BreakForce", 0},
          {"m_BreakTorque", 0}}},
        {ConstantForce::kClassID,
         "ConstantForce",
         1,
         {{"m_GameObject", 0},
          {"m_Enabled", 0},
          {"m_Force", 0},
          {"m_RelativeForce", 0},
          {"m_Torque", 0},
          {"m_RelativeTorque", 0}}},
        {MeshCollider::kClassID,
         "MeshCollider",
         2,
         {{"m_GameObject", 0},
          {"m_Material", 0},
          {"m_IsTrigger", 0},
          {"m_Enabled", 0},
          {"m_SmoothSphereCollisions", 0},
          {"m_Convex", 0},
          {"m_Mesh", 0}}},
    };
    for (const Case& c : cases)
    {
        // Produced bare, without a game object, because only the type's layout is wanted. Nothing
        // else owns it, so it is deleted by hand at the end of the loop.
        Object* object = Object::Produce(c.classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr) << c.type;
        TypeTree tree;
        BuildObjectTypeTree(*object, tree);
        EXPECT_EQ(tree.m_Type, c.type);
        EXPECT_EQ(tree.m_Version, c.version) << c.type;
        // Child does not check its index, so a wrong count has to stop the test before the loop
        // below.
        ASSERT_EQ(tree.m_Children.size(), c.fields.size()) << c.type;
        for (size_t i = 0; i < c.fields.size(); ++i)
        {
            EXPECT_EQ(Child(tree, i).m_Name, c.fields[i].name) << c.type;
            EXPECT_EQ(Child(tree, i).m_MetaFlag & 2048u, c.fields[i].metaFlags)
                << c.type << " " << c.fields[i].name;
        }
        DeleteObjectWithLabel(object);
    }

    // The motor's parts: freeSpin carries 256.
    Object* hinge = Object::Produce(Duzad::HingeJoint::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    TypeTree tree;
    BuildObjectTypeTree(*hinge, tree);
    // Positions 7 and 9 are m_Motor and m_Limits in the HingeJoint list above, whose length the
    // loop has already confirmed.
    const TypeTree& motor = Child(tree, 7);
    ASSERT_EQ(motor.m_Children.size(), 3u);
    EXPECT_EQ(motor.m_Type, "JointMotor");
    EXPECT_EQ(Child(motor, 2).m_Name, "freeSpin");
    EXPECT_EQ(Child(motor, 2).m_MetaFlag & 256u, 256u);
    const TypeTree& limits = Child(tree, 9);
    ASSERT_EQ(limits.m_Children.size(), 4u) << "the hardness values are not serialized";
    EXPECT_EQ(Child(limits, 1).m_Name, "max");
    DeleteObjectWithLabel(hinge);
}
