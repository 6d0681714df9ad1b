// The character controller over the kit's capsule controllers: sizing, then
// walking scenes at 60 frames a second (walls, floors, steps, ramps), the
// hit messages, and the per-frame update.
#include "tests/support/physics/PhysicsFixture.h"

#include "External/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <cmath>

namespace
{
// One frame's step in seconds. A walker moving 0.05 a frame therefore travels 3 units a second.
const float kFrame = 1.0f / 60.0f;
// The default capsule's centre when it stands on y = 0: half height plus
// skin width (2 / 2 + 0.08).
const float kStandingY = 1.08f;

// A global, since the hook is a plain function with no fixture to write to. SetUp zeroes it
// because its value would otherwise carry over from one test to the next.
int g_ManagedHits = 0;
// Ignores both arguments: the tests learn from it how many hits were handed over, not what they
// held. What a hit contains is checked through the event receiver's log.
void* CountManagedHit(CharacterController&, const ControllerHitRecord&)
{
    ++g_ManagedHits;
    return nullptr;
}
} // namespace

// Drives the controllers by hand. A test advances the clock with NextFrame and then calls Move, in
// that order, because the reported velocity is the change in position divided by the current
// frame's step. The helpers build scenes whose floor surface lies at y = 0, so kStandingY holds
// for walkers with the default capsule.
class CharacterControllerTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // Puts the clock at the same zero as m_Time, so that the first NextFrame is one kFrame
        // long.
        AdvanceTo(0.0);
        g_ManagedHits = 0;
        SetManagedControllerHitFunction(CountManagedHit);
    }
    void TearDown() override
    {
        // The hook is global, so it is taken out before the base fixture shuts down; left in place
        // it would go on counting in tests that did not install it.
        SetManagedControllerHitFunction(nullptr);
        PhysicsTest::TearDown();
    }
    void NextFrame()
    {
        // Summed as a double, so the time handed to AdvanceTo gathers little rounding error over a
        // long walk.
        m_Time += kFrame;
        AdvanceTo(m_Time);
    }
    // The size is given as full edge lengths around the centre, so a box of height 1 centred at y
    // = -0.5 has its top at y = 0. The turn is about z, in degrees, and tilts the box in the plane
    // the walkers move in.
    BoxCollider& MakeBox(const char* name, const Vector3f& centre, const Vector3f& size,
                         float turnZDegrees = 0)
    {
        GameObject& go = MakeObject(name, centre);
        if (turnZDegrees != 0)
            go.GetTransformPtr()->SetRotation(
                AxisAngleToQuaternion(Vector3f(0, 0, 1), turnZDegrees / 180.0f * 3.1415927f));
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(go, BoxCollider::kClassID));
        box.SetSize(size);
        return box;
    }
    BoxCollider& MakeFloor() { return MakeBox("floor", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40)); }
    // AddComponent runs the smart reset, so the capsule may differ from the plain defaults: with
    // no bounds function installed the radius becomes 0.5.
    CharacterController& MakeWalker(const Vector3f& position, const char* name = "walker")
    {
        GameObject& go = MakeObject(name, position);
        return *static_cast<CharacterController*>(AddComponent(go, CharacterController::kClassID));
    }
    // Walks with a per-frame step and gravity-like fall; returns the last flags.
    int Walk(CharacterController& walker, const Vector3f& step, int frames)
    {
        int flags = 0;
        for (int i = 0; i < frames; ++i)
        {
            NextFrame();
            // The extra 0.1 downwards keeps the walker pressed on the floor, so that the last
            // flags can report ground. Without it a walker would not fall at all, since Move
            // applies just the step it is given.
            flags = walker.Move(step + Vector3f(0, -0.1f, 0));
        }
        return flags;
    }
    // Reads the transform and not the kit controller; the two can differ until the update has run.
    Vector3f Position(CharacterController& walker) { return walker.GetTransformPtr()->GetPosition(); }
    double m_Time = 0.0;
};

// Builds each controller by hand in the order Reset, setters, AfterLoad, then compares the kit's
// capsule with the fields times the scale.
TEST_F(CharacterControllerTest, KitCapsuleSizesFollowTheScale)
{
    struct Case
    {
        Vector3f scale;
        float radius, height, slopeLimit; // fields
        // The kit's height is the straight part between the two caps: height times |Y| less twice
        // the scaled radius. Its slope limit is the cosine of the angle.
        float kitRadius, kitHeight, kitSlope;
    };
    // Row two: the radius is 0.3 * 3 = 0.9 and the height 2 - 1.8 = 0.2. Row three: both sizes
    // would be 0 and are held at 0.00001 instead. Row four: the cosine of 120 degrees is -0.5, but
    // the kit gets 0. Row five: 1 * 2 - 2 * 0.5 = 1.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0.3f, 2.0f, 45.0f, 0.3f, 1.4f, 0.70710677f},  // the defaults
        {Vector3f(2, 1, 3), 0.3f, 2.0f, 45.0f, 0.9f, 0.2f, 0.70710677f},  // radius from the larger of X and Z
        {Vector3f(1, 1, 1), 0.0f, 0.0f, 90.0f, 0.00001f, 0.00001f, 0.0f}, // still a controller
        {Vector3f(1, 1, 1), 0.3f, 2.0f, 120.0f, 0.3f, 1.4f, 0.0f},        // steeper than 90: no limit
        {Vector3f(1, -2, 1), 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 1.0f},         // height from |Y|
    };
    for (const Case& c : cases)
    {
        GameObject& go = MakeObject("scaled");
        go.GetTransformPtr()->SetLocalScale(c.scale);
        CharacterController& controller = *static_cast<CharacterController*>(
            ProduceComponentAndAttach(go, CharacterController::kClassID, nullptr, nullptr));
        controller.Reset();
        controller.SetRadius(c.radius);
        controller.SetHeight(c.height);
        controller.SetSlopeLimit(c.slopeLimit);
        // Has to follow the setters, as this is the step after which the kit controller is
        // expected to exist with their values.
        controller.AfterLoad(kDefaultAwakeFromLoad);
        PhysicsKit::Controller* kit = controller.GetKitController();
        ASSERT_NE(kit, nullptr) << c.scale.x << "," << c.scale.y;
        EXPECT_NEAR(kit->getRadius(), c.kitRadius, 1e-5f) << c.scale.x << "," << c.scale.y;
        EXPECT_NEAR(kit->getHeight(), c.kitHeight, 1e-5f) << c.scale.x << "," << c.scale.y;
        EXPECT_NEAR(kit->getSlopeLimit(), c.kitSlope, 1e-5f) << c.slopeLimit;
        // The step offset and the skin width are not scaled: the row with scale (2, 1, 3) expects
        // the same 0.3 and 0.08 as the others.
        EXPECT_FLOAT_EQ(kit->getStepOffset(), 0.3f);
        EXPECT_FLOAT_EQ(kit->getSkinWidth(), 0.08f);
        ASSERT_NE(controller.GetShape(), nullptr);
        EXPECT_EQ(controller.GetShape()->userData, &controller)
            << "ray casts and contacts find the component";
        // Removed before the next row, so that the capsules of two rows never share the scene.
        DestroyObjectImmediate(&go);
    }

    // A negative skin width is refused: no kit controller, one error, Move gives 0.
    GameObject& go = MakeObject("bad");
    CharacterController& bad = *static_cast<CharacterController*>(
        ProduceComponentAndAttach(go, CharacterController::kClassID, nullptr, nullptr));
    bad.Reset();
    bad.SetSkinWidth(-0.1f);
    bad.AfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(bad.GetKitController(), nullptr);
    // Counts the whole log, so it also requires that the five cases above reported nothing.
    EXPECT_EQ(log.Get().size(), 1u);
    EXPECT_EQ(bad.Move(Vector3f(1, 0, 0)), 0);
    EXPECT_EQ(go.GetTransformPtr()->GetPosition(), Vector3f(0, 0, 0));
}

TEST_F(CharacterControllerTest, StandsOnAFloorAndSlidesAlongAWall)
{
    MakeFloor();
    CharacterController& walker = MakeWalker(Vector3f(0, 1.5f, 0));
    // The fall from 1.5 to 1.08 takes five frames at 0.1 each; the other five let the walker rest
    // on the floor.
    Walk(walker, Vector3f(0, 0, 0), 10);
    // Bit 4 is contact below and bit 1 contact at the sides. Comparing the whole value also rules
    // out a side contact on the open floor.
    EXPECT_EQ(walker.GetCollisionFlags(), 4u);
    EXPECT_TRUE(walker.IsGrounded());
    EXPECT_NEAR(Position(walker).y, kStandingY, 0.01f);

    // The wall's face is at x = 1; moving diagonally into it slides along z.
    MakeBox("wall", Vector3f(1.5f, 1, 0), Vector3f(1, 2, 20));
    NextFrame();
    // One large step: it asks for 1 along x, of which about 0.42 is free before the wall, and 0.5
    // along z, which the wall does not block.
    const int flags = walker.Move(Vector3f(1.0f, -0.1f, 0.5f));
    EXPECT_EQ(flags & 1, 1) << "sides";
    EXPECT_EQ(flags & 4, 4) << "still below";
    // Added at run time without bounds, the smart reset gave radius 0.5.
    EXPECT_FLOAT_EQ(walker.GetRadius(), 0.5f);
    EXPECT_NEAR(Position(walker).x, 1.0f - 0.5f - 0.08f, 0.01f) << "stopped a skin width from the face";
    EXPECT_GT(Position(walker).z, 0.45f) << "slid along the wall";

    // A zero move still runs: the flags, and the kit's change over the step.
    NextFrame();
    // Exactly 4: the skin width above the floor still counts as standing, while the wall beside
    // the walker is not reported when nothing pushes towards it.
    EXPECT_EQ(walker.Move(Vector3f(0, 0, 0)), 4);
    EXPECT_EQ(walker.GetVelocity(), Vector3f(0, 0, 0));
    NextFrame();
    walker.Move(Vector3f(0, 0, -0.1f));
    // 0.1 units in a sixtieth of a second is 6 units a second, negative because the walker goes
    // towards -z.
    EXPECT_NEAR(walker.GetVelocity().z, -0.1f * 60.0f, 0.05f) << "the change divided by the frame's step";
}

// Sends a walker along +x in every lane and judges by where it ends up, once just under and once
// just over each limit.
TEST_F(CharacterControllerTest, ClimbsStepsUpToTheStepOffsetAndSlopesUpToTheLimit)
{
    struct Case
    {
        const char* what;
        float stepHeight; // a step; 0 for a ramp
        float rampDegrees;
        bool climbs;
    };
    // The pairs lie on both sides of the defaults: 0.25 and 0.35 around the step offset of 0.3, 40
    // and 50 around the slope limit of 45 degrees.
    const Case cases[] = {
        {"0.25 step", 0.25f, 0, true},
        {"0.35 step", 0.35f, 0, false},
        {"40 degree ramp", 0, 40, true},
        {"50 degree ramp", 0, 50, false},
    };
    // Holds the next lane's place along z, whatever its name says. The floors are 8 wide and the
    // lanes 10 apart, which leaves a gap of 2, so no lane's boxes touch a neighbour's.
    float x = 0;
    for (const Case& c : cases)
    {
        // Each case in its own lane, 10 apart along z.
        const float z = x;
        x += 10;
        MakeBox("floor", Vector3f(0, -0.5f, z), Vector3f(40, 1, 8));
        // The step spans x = 1 to 7 and stands on the floor, so its front face is where the ramp
        // would begin.
        if (c.stepHeight > 0)
            MakeBox("step", Vector3f(4, c.stepHeight / 2, z), Vector3f(6, c.stepHeight, 6));
        else
        {
            // The box centre lies half the length (5) up the slope from (1, 0) and half the
            // thickness (0.1) below the top face. For 40 degrees that gives about (4.89, 3.14).
            const float a = c.rampDegrees / 180.0f * 3.1415927f;
            // The ramp's top face rises from (1, 0) along +x.
            MakeBox(
                "ramp",
                Vector3f(1 + 5 * std::cos(a) + 0.1f * std::sin(a), 5 * std::sin(a) - 0.1f * std::cos(a), z),
                Vector3f(10, 0.2f, 6), c.rampDegrees);
        }
        CharacterController& walker = MakeWalker(Vector3f(-1, kStandingY, z));
        // 80 frames of 0.05 ask for 4 units, from x = -1 to 3 when nothing is in the way. That is
        // past the 2.5 asked of a climber, while a walker stopped by the step stays near x = 0.42.
        Walk(walker, Vector3f(0.05f, 0, 0), 80);
        const Vector3f end = Position(walker);
        if (c.climbs)
        {
            EXPECT_GT(end.x, 2.5f) << c.what;
            // On the 0.25 step the centre comes to 1.33, above the 1.28 required here.
            EXPECT_GT(end.y, kStandingY + 0.2f) << c.what;
        }
        else
        {
            EXPECT_LT(end.x, 1.0f) << c.what;
            EXPECT_LT(end.y, kStandingY + 0.05f) << c.what;
        }
        EXPECT_TRUE(walker.IsGrounded()) << c.what;
    }
}

// Checks the messages in three stages: without a receiver, with one that listens, and with one
// that disables the controller in the middle of a move.
TEST_F(CharacterControllerTest, HitsAreSentPerTouchedShapeInOrder)
{
    BoxCollider& floor = MakeFloor();
    BoxCollider& wall = MakeBox("wall", Vector3f(1.5f, 1, 0), Vector3f(1, 2, 20));
    CharacterController& walker = MakeWalker(Vector3f(0, kStandingY, 0));

    // No receiver: no message, no managed hit.
    NextFrame();
    // Walks right up to the wall, so the next move touches wall and floor at once. Both are
    // touched here too, yet the managed hook stays silent because nobody listens.
    walker.Move(Vector3f(1, -0.1f, 0));
    EXPECT_EQ(g_ManagedHits, 0);

    AddReceiver(walker.GetGameObject());
    NextFrame();
    walker.Move(Vector3f(0.2f, -0.1f, 0));
    // A reference to the live log, not a copy: clearing the log further down empties this as well.
    const std::vector<EventReceiver::Heard>& heard = EventReceiver::Log();
    ASSERT_EQ(heard.size(), 2u) << "the wall, then the floor";
    EXPECT_EQ(heard[0].message, "OnControllerColliderHit");
    EXPECT_EQ(heard[0].collider, &wall);
    // For this message the receiver's log carries the hit normal in relativeVelocity. The wall's
    // points back at the walker along -x, the floor's up along +y.
    EXPECT_NEAR(heard[0].relativeVelocity.x, -1.0f, 1e-3f) << "the wall's normal";
    EXPECT_EQ(heard[1].collider, &floor);
    EXPECT_NEAR(heard[1].relativeVelocity.y, 1.0f, 1e-3f);
    EXPECT_EQ(g_ManagedHits, 2);

    // A receiver that takes the controller away ends the move untouched.
    const Vector3f before = Position(walker);
    // Kept to show that a move cut short by its receiver leaves the position, the flags and the
    // velocity as the previous move set them.
    const uint32_t flagsBefore = walker.GetCollisionFlags();
    const Vector3f velocityBefore = walker.GetVelocity();
    EventReceiver::Log().clear();
    EventReceiver::Reaction() = [](EventReceiver& self)
    { self.GetGameObject().QueryComponent<CharacterController>()->SetEnabled(false); };
    NextFrame();
    EXPECT_NE(walker.Move(Vector3f(-0.5f, -0.1f, 0)), 0) << "the kit's flags are still returned";
    // The reaction is shared by all receivers, so it is cleared at once; otherwise it would run
    // again on later messages.
    EventReceiver::Reaction() = nullptr;
    EXPECT_EQ(EventReceiver::Log().size(), 1u) << "the rest of the hits are dropped";
    EXPECT_EQ(Position(walker), before);
    EXPECT_EQ(walker.GetCollisionFlags(), flagsBefore);
    EXPECT_EQ(walker.GetVelocity(), velocityBefore);
    // The controller is still disabled from the reaction, so this move has no kit controller to
    // drive and returns 0.
    EXPECT_EQ(walker.Move(Vector3f(1, 0, 0)), 0);
}

// Follows the position both ways: from the transform to the kit when a script sets it, and from
// the kit to the transform in the update. A centre offset of 0.5 shows whether it is added and
// taken off correctly.
TEST_F(CharacterControllerTest, TransformMovesTeleportAndTheUpdateKeepsTheFlags)
{
    MakeFloor();
    CharacterController& walker = MakeWalker(Vector3f(0, kStandingY, 0));
    walker.SetCenter(Vector3f(0, 0.5f, 0));
    // The transform goes to y = 0.58, which with the centre's 0.5 puts the capsule at 1.08,
    // standing on the floor.
    walker.GetTransformPtr()->SetPosition(Vector3f(2, kStandingY - 0.5f, 0));
    const PhysicsKit::ExtendedVec3 kit = walker.GetKitController()->getPosition();
    EXPECT_NEAR(kit.x, 2.0, 1e-5) << "setting the position teleports the kit controller";
    EXPECT_NEAR(kit.y, kStandingY, 1e-5) << "to the world centre";

    NextFrame();
    walker.Move(Vector3f(0, -0.1f, 0));
    ASSERT_TRUE(walker.IsGrounded());
    // The update places the transform at the kit position less the centre,
    // without sending the move back to the kit, and leaves the flags.
    walker.GetKitController()->setPosition({5.0, double(kStandingY), 0.0});
    // Until this call the transform still has its old place, because the line above moved the kit
    // controller alone.
    CharacterController::UpdateControllers();
    EXPECT_TRUE(walker.IsGrounded());
    EXPECT_NEAR(Position(walker).x, 5.0f, 1e-5f);
    EXPECT_NEAR(Position(walker).y, kStandingY - 0.5f, 1e-5f);
    EXPECT_NEAR(walker.GetKitController()->getPosition().y, kStandingY, 1e-5);

    // Inactive: the kit controller goes and Move does nothing.
    walker.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(walker.GetKitController(), nullptr);
    EXPECT_EQ(walker.Move(Vector3f(1, 0, 0)), 0);
}

TEST_F(CharacterControllerTest, TriggersAndRaysSeeTheControllersCapsule)
{
    MakeFloor();
    CharacterController& walker = MakeWalker(Vector3f(0, kStandingY, 0));
    BoxCollider& zone = MakeBox("zone", Vector3f(0, 1, 3), Vector3f(2, 2, 2));
    // As a trigger the box reports the walker without stopping it, so a single move can end at its
    // middle.
    zone.SetIsTrigger(true);
    AddReceiver(zone.GetGameObject());
    NextFrame();
    // The zone begins at z = 2 and the walker's capsule reaches z = 0.5, so there must be no
    // message yet.
    EXPECT_TRUE(EventReceiver::Log().empty());
    walker.Move(Vector3f(0, -0.1f, 3));
    // The log is read after one more frame, which gives the physics a chance to notice the overlap
    // the move has made.
    NextFrame();
    ASSERT_FALSE(EventReceiver::Log().empty()) << "walking into the zone";
    EXPECT_EQ(EventReceiver::Log()[0].message, "OnTriggerEnter");
    EXPECT_EQ(EventReceiver::Log()[0].collider, &walker);

    RaycastHit hit;
    // The capsule's top is at 1.08 + 1 = 2.08 and the zone's at 2, so a ray from above meets the
    // walker first. The mask -1 has every bit set and so leaves out no layer.
    ASSERT_TRUE(Physics_Raycast(Vector3f(0, 5, 3), Vector3f(0, -1, 0), hit, 100, -1));
    EXPECT_EQ(hit.collider, &walker) << "its top, above the zone";
}

namespace
{
// Centre (0, 1, 0) and half sizes (0.4, 1, 0.2) put the top corner at (0.4, 2, 0.2). The smart
// reset makes a radius of 0.4 and a height of 4 from that corner.
bool TallNarrowBounds(GameObject&, AABB& out)
{
    out = AABB(Vector3f(0, 1, 0), Vector3f(0.4f, 1, 0.2f));
    return true;
}
} // namespace

TEST_F(CharacterControllerTest, SmartResetAndBounds)
{
    // The function is global and is consulted while the component is being added, so it is
    // installed just around that call. Left in place it would size the second controller too.
    SetColliderLocalAABBFunction(TallNarrowBounds);
    CharacterController& sized = MakeWalker(Vector3f(0, 0, 0), "sized");
    SetColliderLocalAABBFunction(nullptr);
    EXPECT_FLOAT_EQ(sized.GetRadius(), 0.4f) << "the larger of the bounds' top corner x and z";
    EXPECT_FLOAT_EQ(sized.GetHeight(), 4.0f) << "twice its y";
    ASSERT_NE(sized.GetKitController(), nullptr);
    EXPECT_FLOAT_EQ(sized.GetKitController()->getRadius(), 0.4f);

    // Bounds: a cube around the world centre, the radius times the largest
    // scale; the height does not enter.
    GameObject& go = MakeObject("scaled", Vector3f(1, 2, 3));
    go.GetTransformPtr()->SetLocalScale(Vector3f(2, 1, 3));
    CharacterController& scaled =
        *static_cast<CharacterController*>(AddComponent(go, CharacterController::kClassID));
    scaled.SetRadius(0.3f);
    scaled.SetCenter(Vector3f(0, 1, 0));
    // The world centre is (1, 2, 3) plus the offset (0, 1, 0); the half size is 0.3 * 3 = 0.9 on
    // all three axes.
    const AABB bounds = scaled.GetBounds();
    EXPECT_TRUE(CompareApproximately(bounds.m_Center, Vector3f(1, 3, 3), 1e-5f));
    EXPECT_TRUE(CompareApproximately(bounds.m_Extent, Vector3f(0.9f, 0.9f, 0.9f), 1e-5f));
    go.Deactivate(kNormalDeactivate);
    EXPECT_EQ(scaled.GetBounds().m_Extent, Vector3f(0, 0, 0)) << "without a shape: the base's";
}

// Uses a controller parented to another, where placing the parent also moves the child's
// transform.
TEST_F(CharacterControllerTest, TheUpdateSendsNoTransformMovesBackToTheKit)
{
    MakeFloor();
    CharacterController& parent = MakeWalker(Vector3f(0, kStandingY, 0), "parent");
    GameObject& childObject = MakeObject("child", Vector3f(2, kStandingY, 0), parent.GetTransformPtr());
    CharacterController& child =
        *static_cast<CharacterController*>(AddComponent(childObject, CharacterController::kClassID));
    ASSERT_NEAR(child.GetKitController()->getPosition().x, 2.0, 1e-5);

    // Moving the parent's transform outside the update drags the child's
    // kit controller along.
    parent.GetTransformPtr()->SetPosition(Vector3f(1, kStandingY, 0));
    EXPECT_NEAR(child.GetKitController()->getPosition().x, 3.0, 1e-5);

    // Inside it, the parent's placement moves the child's transform but not
    // its kit controller; the child is then placed back at its kit position.
    parent.GetKitController()->setPosition({5.0, double(kStandingY), 0.0});
    // The parent goes from x = 1 to 5, which alone would carry the child's transform from 3 to 7.
    // It ends at 3 because the child is placed after its parent, from a kit position that did not
    // follow.
    CharacterController::UpdateControllers();
    EXPECT_NEAR(parent.GetTransformPtr()->GetPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(child.GetKitController()->getPosition().x, 3.0, 1e-5);
    EXPECT_NEAR(childObject.GetTransformPtr()->GetPosition().x, 3.0f, 1e-5f);
}

// The receiver tries to destroy itself from inside the hit message, while Move is still sending
// hits.
TEST_F(CharacterControllerTest, ImmediateDestructionIsRefusedDuringHits)
{
    MakeFloor();
    CharacterController& walker = MakeWalker(Vector3f(0, kStandingY, 0));
    EventReceiver& receiver = AddReceiver(walker.GetGameObject());
    // Taken before the move, so that the lookup afterwards can tell whether the object survived
    // without reading through a pointer that might be stale.
    const int receiverID = receiver.GetInstanceID();
    EventReceiver::Reaction() = [](EventReceiver& self) { DestroyObjectImmediate(&self); };
    NextFrame();
    walker.Move(Vector3f(0, -0.1f, 0));
    EventReceiver::Reaction() = nullptr;
    EXPECT_EQ(log.Count("Destroying object immediately is not permitted during physics trigger and contact "
                        "callbacks. You must use Destroy instead."),
              1);
    EXPECT_EQ(Object::IDToPointer(receiverID), &receiver);
    EXPECT_FALSE(GetDisableImmediateDestruction()) << "the flag is restored after the move";
}
