// Trigger, contact and joint-break dispatch after the fixed step, on scenes
// of real colliders with native receivers. The records are made as the
// kit's reports make them during the step.
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <string>
#include <vector>

namespace
{
// The cast relies on T::kClassID naming exactly the class T, as AddComponent returns the component
// it made for that ID.
template <class T> T& Add(GameObject& go)
{
    return *static_cast<T*>(AddComponent(go, T::kClassID));
}

// Flattens the receivers' shared log into "object:message" strings, in the order heard, so that a
// test can compare recipients and order in one go. Tests that need only later messages clear the
// log first.
std::vector<std::string> Sequence()
{
    std::vector<std::string> out;
    for (const EventReceiver::Heard& heard : EventReceiver::Log())
        out.push_back(heard.object + ":" + heard.message);
    return out;
}
} // namespace

// Adds a clock that moves one fixed step at a time, so a test knows exactly when its pending
// records are dispatched.
class PhysicsEventTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // Using up this step here lets every later Step() run exactly one; otherwise the first
        // would run two, at 0 and 0.02.
        AdvanceTo(0.0); // the step due at time 0
    }
    // Runs one fixed step, which dispatches what is pending.
    void Step()
    {
        // The time accumulates across calls: 0.02, 0.04 and so on. A failed count below ends only
        // this helper, not the test that called it.
        m_Time += 0.02;
        ASSERT_EQ(AdvanceTo(m_Time), 1);
    }
    // Time of the latest step run through Step(); it must agree with the step SetUp ran at 0.
    double m_Time = 0.0;
};

// Covers who is told about a trigger record. The trigger's own object hears first, then the object
// of the other collider's body, or the collider's own object when it has no body.
TEST_F(PhysicsEventTest, TriggersMessageTheTriggerAndTheOtherBodysObject)
{
    GameObject& car = MakeObject("car", Vector3f(0, 0, 0));
    AddBody(car);
    AddReceiver(car);
    // The wheel has a collider and a receiver but no body of its own, so it counts as part of the
    // car's body. Its receiver is there to show that it hears nothing.
    GameObject& wheel = MakeObject("wheel", Vector3f(1, 0, 0), car.GetTransformPtr());
    SphereCollider& wheelCollider = Add<SphereCollider>(wheel);
    AddReceiver(wheel);
    // Nothing overlaps here: only the records made by hand are dispatched.
    GameObject& zone = MakeObject("zone", Vector3f(20, 0, 0));
    BoxCollider& zoneCollider = Add<BoxCollider>(zone);
    zoneCollider.SetIsTrigger(true);
    AddReceiver(zone);
    GameObject& post = MakeObject("post", Vector3f(-5, 0, 0));
    BoxCollider& postCollider = Add<BoxCollider>(post);
    AddReceiver(post);

    // One record for each kind of event, and each makes two messages, so three records give six
    // entries in the order they were recorded.
    RecordTrigger(&zoneCollider, &wheelCollider, kTriggerEnter);
    RecordTrigger(&zoneCollider, &postCollider, kTriggerStay);
    RecordTrigger(&zoneCollider, &postCollider, kTriggerLeave);
    Step();
    const std::vector<std::string> expected = {
        "zone:OnTriggerEnter", "car:OnTriggerEnter",  // the child's body's object, not the child's
        "zone:OnTriggerStay",  "post:OnTriggerStay",  // a static collider's own object
        "zone:OnTriggerExit",  "post:OnTriggerExit",
    };
    EXPECT_EQ(Sequence(), expected);
    const std::vector<EventReceiver::Heard>& log = EventReceiver::Log();
    ASSERT_EQ(log.size(), expected.size());
    // Each side is handed the collider of the opposite side, which is why the two entries of a
    // pair differ.
    EXPECT_EQ(log[0].collider, &wheelCollider) << "the trigger's object gets the child collider";
    EXPECT_EQ(log[1].collider, &zoneCollider) << "the body's object gets the trigger collider";
    EXPECT_EQ(log[2].collider, &postCollider);
    EXPECT_EQ(log[3].collider, &zoneCollider);
    EXPECT_TRUE(GetPendingTriggerRecords().empty());

    // Emptying the log makes any message from the second step stand out, so a record left pending
    // would show here.
    EventReceiver::Log().clear();
    Step();
    EXPECT_TRUE(EventReceiver::Log().empty()) << "each record is dispatched once";
}

// Checks that one contact record is read from two sides: collider, body and the sign of the
// velocity all depend on who receives it.
TEST_F(PhysicsEventTest, ContactsGoToBothSidesInEventOrderWithSideRelativeReadings)
{
    GameObject& ball = MakeObject("ball", Vector3f(0, 0, 0));
    Rigidbody& ballBody = AddBody(ball);
    SphereCollider& ballCollider = Add<SphereCollider>(ball);
    AddReceiver(ball);
    GameObject& wall = MakeObject("wall", Vector3f(5, 0, 0)); // apart: only the records below
    BoxCollider& wallCollider = Add<BoxCollider>(wall);
    AddReceiver(wall);
    ballBody.SetUseGravity(false);

    ContactRecord record;
    // Two event bits in one record produce two rounds of messages, Enter to both sides and then
    // Stay to both sides.
    record.events = kContactStartTouch | kContactTouch;
    record.body0 = &ballBody;
    record.collider0 = &ballCollider;
    record.collider1 = &wallCollider; // a static wall: no body
    record.relativeVelocity = Vector3f(3, 0, 0);
    RecordContact(record);
    // Copies colliders, body and velocity and replaces only the events, so Exit comes from a
    // second record and must follow the first one's messages.
    ContactRecord leaving = record;
    leaving.events = kContactEndTouch;
    RecordContact(leaving);
    Step();

    const std::vector<std::string> expected = {"ball:OnCollisionEnter", "wall:OnCollisionEnter",
                                               "ball:OnCollisionStay",  "wall:OnCollisionStay",
                                               "ball:OnCollisionExit",  "wall:OnCollisionExit"};
    EXPECT_EQ(Sequence(), expected);
    const std::vector<EventReceiver::Heard>& log = EventReceiver::Log();
    ASSERT_EQ(log.size(), expected.size());
    EXPECT_EQ(log[0].side, 0);
    EXPECT_EQ(log[0].otherCollider, &wallCollider);
    // The wall's side of the record carries no body, so the ball is told of a collider alone.
    EXPECT_EQ(log[0].otherBody, nullptr);
    // The recorded (3, 0, 0) is negated for side 0 and passed unchanged to side 1.
    EXPECT_EQ(log[0].relativeVelocity, Vector3f(-3, 0, 0));
    EXPECT_EQ(log[1].side, 1);
    EXPECT_EQ(log[1].otherCollider, &ballCollider);
    EXPECT_EQ(log[1].otherBody, &ballBody);
    EXPECT_EQ(log[1].relativeVelocity, Vector3f(3, 0, 0)) << "from the wall's side: the ball's velocity";
    EXPECT_TRUE(GetPendingContactRecords().empty());
}

// Works on the record alone, without a step. The point is stored once, and receiverSide decides
// which collider is "this" one and whether the normal is flipped: (0, 1, 0) for side 0 reads as
// (0, -1, 0) for side 1.
TEST_F(PhysicsEventTest, ContactPointsReadFromEitherSide)
{
    GameObject& a = MakeObject("a");
    SphereCollider& first = Add<SphereCollider>(a);
    GameObject& b = MakeObject("b", Vector3f(3, 0, 0));
    SphereCollider& second = Add<SphereCollider>(b);
    ContactRecord record;
    const ContactPointRecord point{&first, &second, Vector3f(1, 2, 3), Vector3f(0, 1, 0)};
    record.points.push_back(point);
    record.receiverSide = 0;
    EXPECT_EQ(record.GetPointThisCollider(point), &first);
    EXPECT_EQ(record.GetPointOtherCollider(point), &second);
    EXPECT_EQ(record.GetPointNormal(point), Vector3f(0, 1, 0));
    record.receiverSide = 1;
    EXPECT_EQ(record.GetPointThisCollider(point), &second);
    EXPECT_EQ(record.GetPointOtherCollider(point), &first);
    EXPECT_EQ(record.GetPointNormal(point), Vector3f(0, -1, 0));
}

// Three records cover the cases: an active object, a deactivated one, and a joint destroyed before
// dispatch. TransformListener components serve as the joints, since a record names its joint only
// by instance ID.
TEST_F(PhysicsEventTest, BrokenJointsAreAnnouncedToActiveObjectsAndDestroyed)
{
    GameObject& door = MakeObject("door");
    AddReceiver(door);
    TransformListener& doorJoint = AddListener(door);
    // IDs are kept because the components are gone after the step; looking up an ID then gives
    // null, whereas the reference would dangle.
    const int doorJointID = doorJoint.GetInstanceID();
    GameObject& hidden = MakeObject("hidden");
    AddReceiver(hidden);
    TransformListener& hiddenJoint = AddListener(hidden);
    const int hiddenJointID = hiddenJoint.GetInstanceID();
    hidden.Deactivate(kNormalDeactivate);
    GameObject& gone = MakeObject("gone");
    AddReceiver(gone);
    TransformListener& goneJoint = AddListener(gone);
    const int goneJointID = goneJoint.GetInstanceID();

    RecordBrokenJoint(12.5f, doorJointID);
    RecordBrokenJoint(3.0f, hiddenJointID);
    RecordBrokenJoint(4.0f, goneJointID);
    // Destroyed after its record was made, so the dispatch meets an ID that no longer resolves and
    // must skip it without a message.
    DestroyObjectImmediate(&goneJoint);
    ASSERT_EQ(Object::IDToPointer(goneJointID), nullptr);
    Step();

    ASSERT_EQ(Sequence(), std::vector<std::string>{"door:OnJointBreak"})
        << "nothing to an inactive object, nothing for a destroyed joint";
    EXPECT_FLOAT_EQ(EventReceiver::Log()[0].force, 12.5f);
    EXPECT_EQ(Object::IDToPointer(doorJointID), nullptr) << "destroyed after the message";
    EXPECT_EQ(Object::IDToPointer(hiddenJointID), nullptr) << "destroyed though its object is inactive";
    EXPECT_EQ(Object::IDToPointer(goneJointID), nullptr) << "not brought back";
    EXPECT_EQ(door.QueryComponent<TransformListener>(), nullptr);
    // The dispatch destroys the joints itself, and that must not trip the ban on immediate
    // destruction which receivers are held to.
    EXPECT_EQ(log.Count("Destroying object immediately is not permitted during physics trigger and contact "
                        "callbacks. You must use Destroy instead."),
              0);
    EXPECT_TRUE(GetPendingBrokenJointRecords().empty());
}

// A receiver that tries to destroy itself inside its callback must be refused with one logged
// error, and the same call must work again once the step is over.
TEST_F(PhysicsEventTest, ReceiversCannotDestroyImmediatelyDuringDispatch)
{
    GameObject& zone = MakeObject("zone");
    BoxCollider& zoneCollider = Add<BoxCollider>(zone);
    zoneCollider.SetIsTrigger(true);
    EventReceiver& receiver = AddReceiver(zone);
    const int receiverID = receiver.GetInstanceID();
    GameObject& post = MakeObject("post", Vector3f(4, 0, 0));
    BoxCollider& postCollider = Add<BoxCollider>(post);
    // The reaction is shared static state and stays set until it is cleared, so it is reset below
    // before anything else is dispatched.
    EventReceiver::Reaction() = [](EventReceiver& self) { DestroyObjectImmediate(&self); };

    RecordTrigger(&zoneCollider, &postCollider, kTriggerEnter);
    Step();
    EXPECT_EQ(log.Count("Destroying object immediately is not permitted during physics trigger and contact "
                        "callbacks. You must use Destroy instead."),
              1);
    EXPECT_EQ(Object::IDToPointer(receiverID), &receiver) << "the receiver survived";
    EventReceiver::Reaction() = nullptr;
    DestroyObjectImmediate(&receiver);
    EXPECT_EQ(Object::IDToPointer(receiverID), nullptr) << "outside the dispatch it may";
}

// A zero step must leave pending records alone; they are delivered by the next real fixed step and
// are neither lost nor sent early.
TEST_F(PhysicsEventTest, RecordsOfAZeroStepWaitForTheNextFixedStep)
{
    GameObject& zone = MakeObject("zone");
    BoxCollider& zoneCollider = Add<BoxCollider>(zone);
    zoneCollider.SetIsTrigger(true);
    AddReceiver(zone);
    GameObject& post = MakeObject("post", Vector3f(4, 0, 0));
    BoxCollider& postCollider = Add<BoxCollider>(post);

    RecordTrigger(&zoneCollider, &postCollider, kTriggerEnter);
    manager->SimulateZeroStep(); // time scale 0: a zero step, no fixed step
    // No step is due, because SetUp already ran the one at time 0.
    EXPECT_EQ(AdvanceTo(0.0), 0);
    EXPECT_EQ(GetPendingTriggerRecords().size(), 1u);
    EXPECT_TRUE(EventReceiver::Log().empty());
    Step();
    EXPECT_EQ(Sequence(), std::vector<std::string>{"zone:OnTriggerEnter"});
}

// The kit's own reports, made during the step, become the same messages.
TEST_F(PhysicsEventTest, KitTriggerReportsReachTheTriggerAndTheBodysObject)
{
    GameObject& car = MakeObject("car", Vector3f(0, 0, 0));
    Rigidbody& body = AddBody(car);
    body.SetUseGravity(false);
    AddReceiver(car);
    // The wheel sits in the zone while the car's own origin is 10 units away, so the overlap comes
    // from the child's collider alone.
    GameObject& wheel = MakeObject("wheel", Vector3f(10, 0, 0), car.GetTransformPtr());
    SphereCollider& wheelCollider = Add<SphereCollider>(wheel);
    AddReceiver(wheel);
    GameObject& zone = MakeObject("zone", Vector3f(10, 0, 0));
    BoxCollider& zoneCollider = Add<BoxCollider>(zone);
    zoneCollider.SetIsTrigger(true);
    AddReceiver(zone);

    Step();
    ASSERT_EQ(Sequence(), (std::vector<std::string>{"zone:OnTriggerEnter", "car:OnTriggerEnter"}));
    EXPECT_EQ(EventReceiver::Log()[0].collider, &wheelCollider);
    EXPECT_EQ(EventReceiver::Log()[1].collider, &zoneCollider);

    EventReceiver::Log().clear();
    // The child follows its parent, which takes the wheel from (10, 0, 0) to (10, 30, 0), well
    // clear of the zone.
    car.GetTransformPtr()->SetPosition(Vector3f(0, 30, 0)); // the wheel leaves the zone
    Step();
    Step();
    // Only the last message of the two steps is checked, so it does not matter which of them
    // reports the exit or whether other messages come before it. The car is last because the
    // trigger's object hears first.
    const std::vector<std::string> heard = Sequence();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "car:OnTriggerExit");
}

TEST_F(PhysicsEventTest, KitContactReportsGiveEnterToBothSidesWithTheBallsVelocityFromTheWall)
{
    GameObject& ball = MakeObject("ball", Vector3f(0, 0, 0));
    Rigidbody& ballBody = AddBody(ball);
    ballBody.SetUseGravity(false);
    SphereCollider& ballCollider = Add<SphereCollider>(ball);
    AddReceiver(ball);
    GameObject& wall = MakeObject("wall", Vector3f(2, 0, 0));
    BoxCollider& wallCollider = Add<BoxCollider>(wall);
    AddReceiver(wall);
    ballBody.SetVelocity(Vector3f(10, 0, 0));

    std::vector<EventReceiver::Heard> enters;
    // At speed 10 the ball covers 0.2 per step, so 20 steps would carry it 4 units, past the
    // wall's centre at 2. The bound keeps a missing contact from looping forever, and the loop
    // ends at the first step that yields an Enter.
    for (int i = 0; i < 20 && enters.empty(); ++i)
    {
        Step();
        for (const EventReceiver::Heard& heard : EventReceiver::Log())
            if (heard.message == "OnCollisionEnter")
                enters.push_back(heard);
    }
    ASSERT_EQ(enters.size(), 2u) << "one enter to each side";
    // The first touching step reports start and touch together: Enter, then Stay, each to both sides.
    {
        const std::vector<EventReceiver::Heard>& heard = EventReceiver::Log();
        // Guards the four reads by index that follow.
        ASSERT_GE(heard.size(), 4u);
        const std::string messages[4] = {heard[0].message, heard[1].message, heard[2].message, heard[3].message};
        EXPECT_EQ(messages[0], "OnCollisionEnter");
        EXPECT_EQ(messages[1], "OnCollisionEnter");
        EXPECT_EQ(messages[2], "OnCollisionStay");
        EXPECT_EQ(messages[3], "OnCollisionStay");
        EXPECT_NE(heard[0].object, heard[1].object) << "each message to both sides";
    }
    // The kit may report the pair in either order, so the entries are picked by object name; the
    // two checks below catch the case where both came from one side.
    const EventReceiver::Heard& atBall = enters[0].object == "ball" ? enters[0] : enters[1];
    const EventReceiver::Heard& atWall = enters[0].object == "wall" ? enters[0] : enters[1];
    EXPECT_EQ(atBall.object, "ball");
    EXPECT_EQ(atWall.object, "wall") << "a static wall's own object";
    EXPECT_EQ(atBall.otherCollider, &wallCollider);
    EXPECT_EQ(atBall.otherBody, nullptr);
    EXPECT_EQ(atWall.otherCollider, &ballCollider);
    EXPECT_EQ(atWall.otherBody, &ballBody);
    // Read after the touching step, so the reported velocity is compared with what the ball has
    // once that step is done, not with the 10 it was given.
    const Vector3f velocity = ballBody.GetVelocity();
    EXPECT_NEAR(atWall.relativeVelocity.x, velocity.x, 1e-4f) << "from the wall: the ball's velocity";
    EXPECT_NEAR(atBall.relativeVelocity.x, -velocity.x, 1e-4f);
}
