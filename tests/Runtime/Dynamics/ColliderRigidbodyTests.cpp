/*
 * Checks that colliders and rigid bodies keep the physics kit's shapes and actors in step with
 * their game objects. The tests change a component, a transform or an object's active state, then
 * read the result back from the kit through the shape, its actor or the scene. The first group
 * asks which body a collider's shape belongs to and when it has a shape at all; the second asks
 * how a body's mass, motion and scene follow its settings. Most checks need no simulation step,
 * and the two MovePosition tests set the clock themselves.
 */
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <cmath>
#include <limits>

namespace
{
// Finds the body through the kit: a body's actor carries its Rigidbody as user data, a static
// collider's actor carries null. The result is also null when there is no shape, so a test that
// expects a static collider has to check the shape separately.
Rigidbody* OwnerOf(TestBoxCollider& box)
{
    return box.GetShape() != nullptr ? static_cast<Rigidbody*>(box.GetShape()->getActor().userData) : nullptr;
}
} // namespace

// --------------------------------------------------------------- colliders

TEST_F(PhysicsTest, ChildCollidersJoinTheNearestBodyAndFollowReparenting)
{
    GameObject& first = MakeObject("first", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& firstBody = AddBody(first);
    GameObject& second = MakeObject("second", Vector3f(10.0f, 0.0f, 0.0f));
    Rigidbody& secondBody = AddBody(second);
    GameObject& plain = MakeObject("plain", Vector3f(-10.0f, 0.0f, 0.0f));

    GameObject& child = MakeObject("child", Vector3f(2.0f, 0.0f, 0.0f), first.GetTransformPtr());
    TestBoxCollider& box = AddBox(child);
    EXPECT_EQ(OwnerOf(box), &firstBody);
    EXPECT_EQ(box.GetAttachedRigidbody(), &firstBody);
    // The body makes no shape of its own, so the one counted here is the child's.
    EXPECT_EQ(firstBody.GetActor()->getNbShapes(), 1);
    EXPECT_NEAR(box.GetShape()->getLocalPose().p.x, 2.0f, 1e-5f) << "relative to the body";

    // Moving the child by script moves the shape relative to the body.
    child.GetTransformPtr()->SetLocalPosition(Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_NEAR(box.GetShape()->getLocalPose().p.x, 4.0f, 1e-5f);

    // The world position stays at x = 4 while the nearest body above changes, so a new owner can
    // come from the reparenting alone.
    child.GetTransformPtr()->SetParent(second.GetTransformPtr(), kWorldPositionStays);
    EXPECT_EQ(OwnerOf(box), &secondBody) << "re-created on the new body";
    EXPECT_EQ(firstBody.GetActor()->getNbShapes(), 0);

    PhysicsKit::Shape* shape = box.GetShape();
    child.GetTransformPtr()->SetParent(plain.GetTransformPtr(), kWorldPositionStays);
    EXPECT_EQ(OwnerOf(box), nullptr) << "no body above: a static actor of its own";
    // Tells a static collider from one that lost its shape, since OwnerOf gives null for both.
    EXPECT_NE(box.GetShape(), nullptr);
    (void)shape;
}

TEST_F(PhysicsTest, DisablingReleasesTheShapeAndInactiveObjectsMakeNone)
{
    GameObject& wall = MakeObject("wall");
    TestBoxCollider& box = AddBox(wall);
    ASSERT_NE(box.GetShape(), nullptr);
    // Without a body the collider brings a static actor of its own, the single actor in this
    // scene.
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), 1);
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), 0) << "a static collider's actor goes with it";

    wall.Deactivate(kNormalDeactivate);
    // The object is inactive by now, so this sets the flag without making a shape; a collider
    // needs both to be on.
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), nullptr) << "enabling on an inactive object creates nothing";
}

TEST_F(PhysicsTest, IllegalSizesAreReportedOncePerAttempt)
{
    // Has to match the logged text exactly, because the counts below look for this string.
    const std::string text =
        "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
    GameObject& wall = MakeObject("wall");
    // Adding the box already tries to create the shape, so the first report comes from here. NaN
    // stands for sizes that are not numbers; the negative size further down covers the other kind.
    TestBoxCollider& box = AddBox(wall, Vector3f(std::nanf(""), 1.0f, 1.0f));
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(log.Count(text), 1);
    // A direct second attempt with the same bad size. It reports again, so the message is tied to
    // the attempt and not held back after the first time.
    box.Create(nullptr);
    EXPECT_EQ(log.Count(text), 2);

    GameObject& ball = MakeObject("ball");
    AddBody(ball);
    TestBoxCollider& bad = AddBox(ball, Vector3f(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(bad.GetShape(), nullptr);
    EXPECT_EQ(log.Count(text), 3) << "on a body too";
}

// Sets up three colliders under one body: one in use, one disabled, and one on a child that is
// inactive by itself. Turning the body off and on must bring back the first and leave the others
// alone.
TEST_F(PhysicsTest, ReactivatedBodyLeavesDisabledChildCollidersWithoutShapes)
{
    GameObject& body = MakeObject("body");
    Rigidbody& rigidbody = AddBody(body);
    TestBoxCollider& own = AddBox(body);
    GameObject& child = MakeObject("child", Vector3f(1.0f, 0.0f, 0.0f), body.GetTransformPtr());
    TestBoxCollider& disabled = AddBox(child);
    disabled.SetEnabled(false);
    GameObject& hidden = MakeObject("hidden", Vector3f(-1.0f, 0.0f, 0.0f), body.GetTransformPtr());
    TestBoxCollider& inactive = AddBox(hidden);
    // Switched off on its own and not through the parent, so activating the body later does not
    // make this child active.
    hidden.Deactivate(kNormalDeactivate);
    ASSERT_EQ(inactive.GetShape(), nullptr);

    body.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(rigidbody.IsInMainScene());
    // The actor outlives the deactivation, which moves it to another scene; that is why
    // IsInMainScene and not a null actor tells the two states apart.
    ASSERT_NE(rigidbody.GetActor(), nullptr) << "kept in the inactive scene";
    body.Activate();
    EXPECT_TRUE(rigidbody.IsInMainScene());
    EXPECT_EQ(OwnerOf(own), &rigidbody);
    EXPECT_EQ(disabled.GetShape(), nullptr) << "a disabled collider stays without a shape";
    EXPECT_EQ(inactive.GetShape(), nullptr) << "so does one on an inactive child";
    EXPECT_EQ(rigidbody.GetActor()->getNbShapes(), 1);
}

// Two different groups are involved: the shape's group holds the layer, the actor's group how much
// collision reporting is wanted.
TEST_F(PhysicsTest, LayersAndMessageMasksReachTheShape)
{
    GameObject& wall = MakeObject("wall");
    TestBoxCollider& box = AddBox(wall);
    wall.SetLayer(8);
    EXPECT_EQ(box.GetShape()->getGroup(), 8);
    box.SupportedMessagesDidChange(kSupportsCollisionStay);
    // Stay messages give group 2, enter and exit messages 1, and no messages 0. The box has no
    // body, so the actor read here is its own static one.
    EXPECT_EQ(box.GetShape()->getActor().getGroup(), 2);
    box.SupportedMessagesDidChange(kSupportsCollisionEnterExit);
    EXPECT_EQ(box.GetShape()->getActor().getGroup(), 1);
    box.SupportedMessagesDidChange(0);
    EXPECT_EQ(box.GetShape()->getActor().getGroup(), 0);
}

TEST_F(PhysicsTest, BoundsComeFromTheShapeOrThePosition)
{
    GameObject& wall = MakeObject("wall", Vector3f(1.0f, 2.0f, 3.0f));
    TestBoxCollider& box = AddBox(wall, Vector3f(2.0f, 4.0f, 6.0f));
    AABB bounds = box.GetBounds();
    EXPECT_NEAR(bounds.m_Center.y, 2.0f, 1e-4f);
    // Half of the 6 units along z.
    EXPECT_NEAR(bounds.m_Extent.z, 3.0f, 0.05f);
    // The point lies straight above the box, so y alone is clamped: 2 + 4 / 2 = 4.
    const Vector3f closest = box.ClosestPointOnBounds(Vector3f(1.0f, 20.0f, 3.0f));
    EXPECT_NEAR(closest.y, 4.0f, 0.05f);
    box.SetEnabled(false);
    // With the shape gone the bounds shrink to the object's position with no extent, so the
    // closest point to anywhere is that position, here x = 1.
    bounds = box.GetBounds();
    EXPECT_FLOAT_EQ(bounds.m_Center.z, 3.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.x, 0.0f);
    EXPECT_FLOAT_EQ(box.ClosestPointOnBounds(Vector3f(9, 9, 9)).x, 1.0f);
}

// ----------------------------------------------------------------- bodies

TEST_F(PhysicsTest, StoredValuesAreMadeConsistent)
{
    GameObject& ball = MakeObject("ball");
    Rigidbody& body = AddBody(ball);
    body.SetMass(0.0f);
    body.CheckConsistency();
    // CheckConsistency corrects the stored mass and AfterLoad hands it to the actor, so the two
    // run in this order before the mass is read.
    body.AfterLoad(kDefaultAwakeFromLoad);
    EXPECT_NEAR(body.GetMass(), 0.0000001f, 1e-9f) << "raised to the smallest mass and applied again";

    // 127 has the seven lowest bits set; the lowest is dropped, which leaves 126, the six that
    // freeze movement and rotation.
    body.SetConstraints(127);
    EXPECT_EQ(body.GetConstraints(), 126);
    EXPECT_TRUE(body.GetActor()->readBodyFlag(PhysicsKit::kBodyFrozenMask));
    // The new mask replaces the old one: bit 4 freezes y, and x, frozen a moment ago, is free
    // again.
    body.SetConstraints(4);
    EXPECT_FALSE(body.GetActor()->readBodyFlag(PhysicsKit::kBodyFrozenPosX));
    EXPECT_TRUE(body.GetActor()->readBodyFlag(PhysicsKit::kBodyFrozenPosY));
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesButTakeVelocities)
{
    GameObject& ball = MakeObject("ball");
    Rigidbody& body = AddBody(ball);
    AddBox(ball);
    body.SetUseGravity(false);
    body.SetIsKinematic(true);
    EXPECT_TRUE(body.GetIsKinematic());
    // Mode 2 is a velocity change. It acts at once, without a step and whatever the mass, so a
    // body that accepted it would show 100 right away.
    body.AddForce(Vector3f(0.0f, 100.0f, 0.0f), 2);
    body.AddTorque(Vector3f(0.0f, 100.0f, 0.0f), 2);
    EXPECT_FLOAT_EQ(body.GetVelocity().y, 0.0f);
    body.SetVelocity(Vector3f(0.0f, 3.0f, 0.0f));
    EXPECT_FLOAT_EQ(body.GetVelocity().y, 3.0f) << "the setter reaches the kit";

    body.SetIsKinematic(false);
    // Clears the 3 set while kinematic, so that the 2 expected below can come from the force
    // alone.
    body.SetVelocity(Vector3f(0.0f, 0.0f, 0.0f));
    body.AddForce(Vector3f(0.0f, 2.0f, 0.0f), 2);
    EXPECT_FLOAT_EQ(body.GetVelocity().y, 2.0f) << "velocity change on a dynamic body";
}

// Compares two ways of driving a kinematic body: MovePosition, where the transform has to follow
// the body, and setting the transform, where the body has to follow.
TEST_F(PhysicsTest, KinematicPaddleMovedByMovePositionIsWrittenBack)
{
    GameObject& paddle = MakeObject("paddle");
    Rigidbody& moved = AddBody(paddle);
    AddBox(paddle);
    moved.SetIsKinematic(true);
    GameObject& pushed = MakeObject("pushed", Vector3f(10.0f, 0.0f, 0.0f));
    Rigidbody& byTransform = AddBody(pushed);
    AddBox(pushed);
    byTransform.SetIsKinematic(true);
    AdvanceTo(0.0);

    for (int i = 1; i <= 5; ++i)
    {
        moved.MovePosition(Vector3f(0.1f * float(i), 0.0f, 0.0f));
        pushed.GetTransformPtr()->SetPosition(Vector3f(10.0f + 0.1f * float(i), 0.0f, 0.0f));
        // Read before the clock advances: setting the transform marks the body straight away.
        EXPECT_TRUE(byTransform.GetMovedThroughTransform());
        AdvanceTo(0.02 * i);
        // Nothing in this test sets the paddle's transform, so its position can come only from the
        // body being written back.
        EXPECT_NEAR(paddle.GetTransformPtr()->GetPosition().x, 0.1f * float(i), 1e-4f) << "step " << i;
    }
    EXPECT_NEAR(pushed.GetTransformPtr()->GetPosition().x, 10.5f, 1e-5f);
    EXPECT_NEAR(byTransform.GetPosition().x, 10.5f, 1e-4f) << "its actor followed the transform";
}

TEST_F(PhysicsTest, MovePositionTeleportsADynamicBody)
{
    GameObject& ball = MakeObject("ball");
    Rigidbody& body = AddBody(ball);
    AddBox(ball);
    // Interpolation is on so that the body has the record read at the end of the test.
    body.SetInterpolation(1);
    AdvanceTo(0.0);
    body.MovePosition(Vector3f(5.0f, 0.0f, 0.0f));
    // The clock has not moved since MovePosition, so the new place was set by the call and not by
    // a step.
    EXPECT_FLOAT_EQ(body.GetPosition().x, 5.0f) << "no sweep: set at once";
    body.SetPosition(Vector3f(6.0f, 0.0f, 0.0f));
    EXPECT_TRUE(body.GetInterpolationRecord()->teleported);
}

// A trigger gives the body no solid volume, so mass, centre and inertia must not be derived from
// it. Turning the same box solid shows the difference.
TEST_F(PhysicsTest, TriggerOnlyBodiesKeepTheirOwnMass)
{
    GameObject& ball = MakeObject("ball");
    Rigidbody& body = AddBody(ball);
    body.SetMass(3.0f);
    TestBoxCollider& box = AddBox(ball, Vector3f(2.0f, 2.0f, 2.0f));
    box.SetIsTrigger(true);
    // Held as a reference across the trigger change below, so this relies on the body keeping the
    // same actor when its shapes change.
    PhysicsKit::Actor& actor = *body.GetActor();
    EXPECT_FLOAT_EQ(actor.getMass(), 3.0f);
    EXPECT_FLOAT_EQ(actor.getCMassLocalPose().p.x, 0.0f);
    EXPECT_FLOAT_EQ(actor.getMassSpaceInertiaTensor().x, 1.0f);
    EXPECT_FLOAT_EQ(actor.getMassSpaceInertiaTensor().z, 1.0f);

    box.SetIsTrigger(false);
    EXPECT_FLOAT_EQ(actor.getMass(), 3.0f) << "solid shapes share the body's mass";
    // A solid cube with edge 2 and mass 3 has an inertia of 3 * (4 + 4) / 12 = 2 about its middle,
    // which differs from the 1 used without solid shapes.
    EXPECT_NE(actor.getMassSpaceInertiaTensor().x, 1.0f) << "inertia now from the box";
}

TEST_F(PhysicsTest, DeactivationKeepsTheBodyState)
{
    GameObject& ball = MakeObject("ball");
    Rigidbody& body = AddBody(ball);
    AddBox(ball);
    // Gravity is off so that it cannot alter the velocity compared after reactivation.
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    ball.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(body.IsInMainScene());
    EXPECT_FALSE(body.GetDepthNode().IsInList());
    ball.Activate();
    EXPECT_TRUE(body.IsInMainScene());
    EXPECT_FLOAT_EQ(body.GetVelocity().z, 3.0f) << "velocity travelled through the saved description";
    EXPECT_TRUE(body.GetDepthNode().IsInList());
    // Exactly one, so the collider was neither lost nor added twice on the way back.
    EXPECT_EQ(body.GetActor()->getNbShapes(), 1) << "its collider came back";

    body.Deactivate(kWillDestroyGameObjectDeactivate);
    EXPECT_TRUE(body.IsInMainScene()) << "kind 3 keeps the actor where it is";
}

TEST_F(PhysicsTest, CollisionModeChangeRebuildsTheShapes)
{
    GameObject& ball = MakeObject("ball");
    Rigidbody& body = AddBody(ball);
    TestBoxCollider& box = AddBox(ball);
    // Adding the box has already created it at least once, so the checks count from here instead
    // of from zero.
    const int before = box.createCount;
    body.SetCollisionDetectionMode(2);
    EXPECT_EQ(box.createCount, before + 1);
    // The shape is fetched again after each mode change, because the rebuild may have replaced the
    // earlier one.
    EXPECT_TRUE(box.GetShape()->getFlag(PhysicsKit::kShapeDynamicDynamicCcd));
    body.SetCollisionDetectionMode(2);
    EXPECT_EQ(box.createCount, before + 1) << "unchanged mode: nothing";
    body.SetCollisionDetectionMode(0);
    EXPECT_FALSE(box.GetShape()->getFlag(PhysicsKit::kShapeDynamicDynamicCcd));
}

TEST_F(PhysicsTest, DestroyingABodyMakesItsCollidersStaticWhenAsked)
{
    GameObject& ball = MakeObject("ball");
    Rigidbody& body = AddBody(ball);
    TestBoxCollider& box = AddBox(ball);
    // The Rigidbody component is still on the object while its actor goes, so a collider looking
    // for its nearest body would find it again. It has to be passed over for the box to end up
    // static.
    body.ReleaseActor(true);
    EXPECT_EQ(body.GetActor(), nullptr);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(OwnerOf(box), nullptr) << "skipping the releasing body leaves it static";
}
