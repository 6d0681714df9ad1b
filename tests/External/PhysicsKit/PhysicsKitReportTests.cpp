// Trigger, contact and sleep reports made after each step.

#include "tests/External/PhysicsKit/PhysicsKitTestSupport.h"

namespace PhysicsKitTest
{
namespace
{

// The shape pointers serve as identities: the tests compare them and do not follow them, so an
// event may outlast the shapes it names.
struct TriggerEvent
{
    Shape* trigger;
    Shape* other;
    uint32_t status;
};

class TriggerLog final : public UserTriggerReport
{
public:
    // Events are appended in the order of the calls. A test that wants those of a single step
    // notes the size of the list before the step and reads from there.
    void onTrigger(Shape& triggerShape, Shape& otherShape, uint32_t status) override
    {
        events.push_back({&triggerShape, &otherShape, status});
    }
    std::vector<TriggerEvent> events;
};

// This is a copy of one notification, taken while the callback runs, so that a test can examine
// forces, shapes and points after the step has ended.
struct ContactEvent
{
    int step;
    Actor* actors[2];
    uint32_t events;
    Vec3 normalForce;
    std::vector<Shape*> shapes; // two per shape pair
    std::vector<Vec3> normals;  // one per patch
    std::vector<Vec3> points;
};

class ContactLog final : public UserContactReport
{
public:
    void onContactNotify(ContactPair& pair, uint32_t events) override
    {
        // The three empty lists are shapes, normals and points. The walk through the stream below
        // fills them; an event without contact leaves the points empty.
        ContactEvent e{step, {pair.actors[0], pair.actors[1]}, events, pair.sumNormalForce, {}, {}, {}};
        ContactStreamIterator it(pair.stream);
        // The stream is nested: pairs hold patches and patches hold points. Each goNext call moves
        // to an element before its getters are used, and the inner loops must run to their end
        // before the next outer element is asked for.
        while (it.goNextPair())
        {
            e.shapes.push_back(it.getShape(0));
            e.shapes.push_back(it.getShape(1));
            EXPECT_EQ(it.getShapeFlags(), 0u) << "no shape of a live pair is deleted";
            while (it.goNextPatch())
            {
                e.normals.push_back(it.getPatchNormal());
                while (it.goNextPoint())
                    e.points.push_back(it.getPoint());
            }
        }
        log.push_back(e);
    }
    // The test sets this number, not the report. A test that uses it as its loop counter gets
    // events stamped with the index of the step that made them; the others leave it at 0.
    int step = 0;
    std::vector<ContactEvent> log;
};

class NotifyLog final : public UserNotify
{
public:
    // The interface asks for an answer here, but no test in this group makes a joint.
    bool onJointBreak(float, Joint&) override { return true; }
    void onWake(Actor** actors, uint32_t count) override { woke.insert(woke.end(), actors, actors + count); }
    void onSleep(Actor** actors, uint32_t count) override
    {
        slept.insert(slept.end(), actors, actors + count);
    }
    std::vector<Actor*> woke, slept;
};

using PhysicsKitReports = KitTest;

// Statuses one (trigger, other) pair reported, in order, with repeats folded:
// "1 4 2" is enter, stay at least once, leave.
std::string folded(const std::vector<TriggerEvent>& events, Shape* trigger)
{
    std::string out;
    uint32_t last = 0;
    for (const TriggerEvent& e : events)
    {
        if (e.trigger != trigger)
            continue;
        // A status is dropped only when it is a stay that follows a stay. Statuses 1 4 4 4 2
        // become "1 4 2", while a doubled enter would still show as "1 1" and fail the comparison.
        if (e.status != last || e.status != kTriggerOnStay)
            out += (out.empty() ? "" : " ") + std::to_string(e.status);
        last = e.status;
    }
    return out;
}

// Four copies of the same fall run side by side in one scene, each with other trigger flags. Index
// i ties together the row, its trigger and its ball.
TEST_F(PhysicsKitReports, SphereFallingThroughTriggersReportsWhatTheirFlagsAsk)
{
    struct Row
    {
        uint32_t flags;
        const char* expected;
    };
    const Row rows[] = {
        {kShapeTriggerMask, "1 4 2"},
        {kShapeTriggerOnEnter, "1"},
        {kShapeTriggerOnLeave, "2"},
        {kShapeTriggerOnEnter | kShapeTriggerOnLeave, "1 2"},
    };
    TriggerLog log;
    scene->setUserTriggerReport(&log);
    std::vector<Shape*> triggers;
    std::vector<Actor*> balls;
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        // The lanes are 10 apart and a trigger reaches 2 to each side, so a ball can meet only the
        // trigger of its own lane.
        float x = 10.0f * float(i);
        triggers.push_back(staticBox({x, 0, 0}, {2, 0.5f, 2}, 0, rows[i].flags)->getShapes()[0]);
        balls.push_back(dynamicSphere({x, 3, 0}, 0.25f));
    }
    int stays = 0;
    for (int i = 0; i < 100; ++i)
    {
        size_t before = log.events.size();
        step();
        // The comparison adds 1 for each stay of the first trigger, the one that asks for all
        // three statuses, and 0 for any other event.
        for (size_t e = before; e < log.events.size(); ++e)
            stays += log.events[e].trigger == triggers[0] && log.events[e].status == kTriggerOnStay;
        // One status per pair and step at most.
        for (size_t a = before; a < log.events.size(); ++a)
            for (size_t b = a + 1; b < log.events.size(); ++b)
                EXPECT_FALSE(log.events[a].trigger == log.events[b].trigger &&
                             log.events[a].other == log.events[b].other);
    }
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(folded(log.events, triggers[i]), rows[i].expected) << "flags " << rows[i].flags;
        for (const TriggerEvent& e : log.events)
        {
            if (e.trigger == triggers[i])
            {
                EXPECT_EQ(e.other, balls[i]->getShapes()[0]);
            }
        }
    }
    // Crossing 1.5 m (the box and the ball) at about 7 m/s: ten steps or so.
    EXPECT_GE(stays, 7);
    EXPECT_LE(stays, 14);
    EXPECT_LT(balls[0]->getGlobalPosition().y, -3.0f) << "a trigger stops nothing";

    // No report object: the overlaps are still followed, nothing is called.
    scene->setUserTriggerReport(nullptr);
    log.events.clear();
    // The balls have left the triggers by now, so these steps show that the scene runs without a
    // report object and that the old log is no longer written to.
    step(5);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(PhysicsKitReports, TriggerOnABodyFollowsTheBody)
{
    TriggerLog log;
    scene->setUserTriggerReport(&log);
    Actor* post = staticBox({5, 0, 0}, {0.5f, 0.5f, 0.5f});
    SphereShapeDesc sensor;
    sensor.radius = 0.5f;
    sensor.flags = kShapeTriggerMask;
    Actor* carrier = dynamicActor(at(0, 0, 0), &sensor, 1, kBodyDisableGravity);
    // At 5 units a second and 0.02 s a step the sensor moves 0.1 a step. Its radius and the half
    // width of the post add up to 1, so contact begins with the centre at x 4.
    carrier->setLinearVelocity({5, 0, 0});
    int enterStep = -1, leaveStep = -1;
    for (int i = 0; i < 50; ++i)
    {
        size_t before = log.events.size();
        step();
        for (size_t e = before; e < log.events.size(); ++e)
        {
            EXPECT_EQ(log.events[e].trigger, carrier->getShapes()[0]);
            EXPECT_EQ(log.events[e].other, post->getShapes()[0]);
            if (log.events[e].status == kTriggerOnEnter)
                enterStep = i;
            if (log.events[e].status == kTriggerOnLeave)
                leaveStep = i;
        }
    }
    // Touching from x = 4 to x = 6, at 0.1 m a step: steps 40 to 60 after the start.
    EXPECT_NEAR(enterStep, 40, 2);
    // The loop made 50 steps, which puts the centre of the sensor at the centre of the post.
    EXPECT_EQ(leaveStep, -1) << "still inside at x = 5";
    // Twenty more steps bring the centre to about x 7, past the end of contact at x 6, so the
    // leave must have come and be the last event.
    step(20);
    EXPECT_EQ(log.events.back().status, kTriggerOnLeave);
    EXPECT_EQ(folded(log.events, carrier->getShapes()[0]), "1 4 2");
}

TEST_F(PhysicsKitReports, ReleasedShapesAreDroppedWithoutALeave)
{
    TriggerLog log;
    scene->setUserTriggerReport(&log);
    staticBox({0, 0, 0}, {2, 2, 2}, 0, kShapeTriggerMask);
    Actor* ball = dynamicSphere({0, 0, 0}, 0.25f);
    // Without gravity the ball stays inside the trigger, so a leave during the later steps could
    // come from nothing but its release.
    ball->raiseBodyFlag(kBodyDisableGravity);
    step(3);
    // The trigger's pointer is taken from the first event, as the actor made above is not kept.
    // at() throws on an empty log instead of reading past its end.
    ASSERT_EQ(folded(log.events, log.events.at(0).trigger), "1 4");
    scene->releaseActor(*ball);
    // The log is emptied after the release, so the check covers the steps that follow it.
    log.events.clear();
    step(3);
    EXPECT_TRUE(log.events.empty());
}

// The physics components' rule: actor groups 0, 1, 2 ask for nothing, start
// and end, and start, end and touching; a pair gets the union.
void setGroupFlags(Scene& scene)
{
    // The table is filled for both orders of each pair. Group 0 with group 2 gets 0 | flags[2], so
    // an actor left in group 0, such as the floor, adds nothing and the other actor's group
    // decides.
    const uint32_t flags[3] = {0, kNotifyOnStartTouch | kNotifyOnEndTouch,
                               kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch};
    for (uint16_t a = 0; a < 3; ++a)
        for (uint16_t b = 0; b < 3; ++b)
            scene.setActorGroupPairFlags(a, b, flags[a] | flags[b]);
}

TEST_F(PhysicsKitReports, RestingBoxReportsWhatItsGroupAsks)
{
    struct Row
    {
        uint16_t group;
        bool startAndEnd;
        bool touching;
    };
    // The three rows run one after the other in the same scene, so each pass has to remove its
    // actors and its report before the next begins.
    for (Row row : {Row{2, true, true}, Row{1, true, false}, Row{0, false, false}})
    {
        SCOPED_TRACE("group " + std::to_string(row.group));
        setGroupFlags(*scene);
        ContactLog log;
        scene->setUserContactReport(&log);
        Actor* floor = staticBox({0, -0.5f, 0}, {5, 0.5f, 5});
        BoxShapeDesc shape;
        shape.dimensions = {0.5f, 0.5f, 0.5f};
        BodyDesc body;
        body.sleepLinearVelocity = 0; // never sleeps: touching in every step
        body.sleepAngularVelocity = 0;
        ActorDesc desc;
        desc.shapes[desc.shapeCount++] = &shape;
        desc.body = &body;
        desc.group = row.group;
        // The box starts 0.1 above the floor. At 0.02 s a step it falls that far in about seven
        // steps, which is why the first touch is expected before step 10.
        desc.globalPose.p = {0, 0.6f, 0};
        Actor* box = scene->createActor(desc);
        // The log's own counter drives the loop, so events of this part carry the numbers 0 to 99.
        for (log.step = 0; log.step < 100; ++log.step)
            step();
        // With gravity off and no velocity the box hangs at y 3 after the lift. Otherwise it could
        // fall back and add a second start.
        box->raiseBodyFlag(kBodyDisableGravity);
        box->setGlobalPosition({0, 3, 0});
        box->setLinearVelocity({0, 0, 0});
        // The counter runs on from 100. The lift happened between steps 99 and 100, so the end of
        // contact belongs to step 100.
        for (; log.step < 110; ++log.step)
            step();

        int starts = 0, ends = 0, touches = 0, firstStart = -1, endStep = -1;
        for (const ContactEvent& e : log.log)
        {
            // For group 0 the log should be empty and this loop does not run; the counts below
            // then stay at 0.
            EXPECT_EQ(e.actors[0], box) << "the body comes first";
            EXPECT_EQ(e.actors[1], floor);
            if (e.events & kNotifyOnStartTouch)
            {
                ++starts;
                firstStart = e.step;
            }
            if (e.events & kNotifyOnEndTouch)
            {
                ++ends;
                endStep = e.step;
                EXPECT_TRUE(e.points.empty());
            }
            touches += (e.events & kNotifyOnTouch) != 0;
        }
        EXPECT_EQ(starts, row.startAndEnd ? 1 : 0);
        EXPECT_EQ(ends, row.startAndEnd ? 1 : 0);
        if (row.startAndEnd)
        {
            EXPECT_LT(firstStart, 10);
            EXPECT_EQ(endStep, 100) << "the first step after the lift";
        }
        // The step of the start counts as touching and the step of the end does not. With a start
        // in step 6 and an end in step 100, that makes 94 touching steps, 6 to 99.
        EXPECT_EQ(touches, row.touching ? endStep - firstStart : 0)
            << "every step from the start to the lift";

        if (row.touching)
        {
            // At rest: the floor holds the 1 kg box up with m g.
            const ContactEvent* rest = nullptr;
            // Step 99 is the last one before the lift, when the box has long settled. The pointer
            // into the log stays valid because no more events are added in this pass.
            for (const ContactEvent& e : log.log)
                if (e.step == 99)
                    rest = &e;
            ASSERT_NE(rest, nullptr);
            // A positive y shows the direction of the sum: it is the force on the first actor, the
            // box, and not the one on the floor.
            EXPECT_NEAR(rest->normalForce.y, 9.81f, 9.81f * 0.02f);
            EXPECT_NEAR(rest->normalForce.x, 0, 0.05f);
            EXPECT_NEAR(rest->normalForce.z, 0, 0.05f);
            ASSERT_EQ(rest->shapes.size(), 2u);
            EXPECT_EQ(rest->shapes[0], box->getShapes()[0]);
            EXPECT_EQ(rest->shapes[1], floor->getShapes()[0]);
            ASSERT_FALSE(rest->normals.empty());
            EXPECT_NEAR(rest->normals[0].y, 1.0f, 1e-3f) << "from the floor towards the box";
            // A flat face needs at least three points to rest without tipping. They must lie at
            // the floor's top, y 0, and within the half width of 0.5.
            EXPECT_GE(rest->points.size(), 3u);
            for (const Vec3& p : rest->points)
            {
                EXPECT_NEAR(p.y, 0, 0.03f);
                EXPECT_LE(std::fabs(p.x), 0.51f);
            }
        }
        // The scene holds the address of a log that ends with this pass of the loop, so it must be
        // detached before the pass is over.
        scene->setUserContactReport(nullptr);
        scene->releaseActor(*box);
        scene->releaseActor(*floor);
    }
}

TEST_F(PhysicsKitReports, StreamNamesTheCompoundChildThatTouches)
{
    setGroupFlags(*scene);
    ContactLog log;
    scene->setUserContactReport(&log);
    Actor* floor = staticBox({0, -0.5f, 0}, {5, 0.5f, 5});
    // A dumbbell lying on the floor: two boxes touch it, the bar between does not.
    BoxShapeDesc left, bar, right;
    left.dimensions = right.dimensions = {0.25f, 0.25f, 0.25f};
    left.localPose.p = {-1, 0, 0};
    right.localPose.p = {1, 0, 0};
    // The bar reaches from x -0.75 to 0.75, just up to the inner sides of the boxes. Its underside
    // starts 0.21 above the floor while theirs starts at 0.01, so it stays clear when they land.
    bar.dimensions = {0.75f, 0.05f, 0.05f};
    BodyDesc body;
    ActorDesc desc;
    desc.shapes[desc.shapeCount++] = &left;
    desc.shapes[desc.shapeCount++] = &bar;
    desc.shapes[desc.shapeCount++] = &right;
    desc.body = &body;
    desc.group = 2;
    desc.globalPose.p = {0, 0.26f, 0};
    Actor* dumbbell = scene->createActor(desc);
    // The total mass is set to 2 here, and the force check at the end relies on it: 2 * 9.81.
    dumbbell->updateMassFromShapes(0, 2);
    step(30);
    ASSERT_FALSE(log.log.empty());
    const ContactEvent& last = log.log.back();
    std::vector<Shape*> touching;
    // Shapes come in twos, first the one of the dumbbell, then the one of the floor, hence the
    // step of 2.
    for (size_t i = 0; i < last.shapes.size(); i += 2)
    {
        touching.push_back(last.shapes[i]);
        EXPECT_EQ(last.shapes[i + 1], floor->getShapes()[0]);
    }
    Shape* const* shapes = dumbbell->getShapes();
    // A count of exactly 1 also rules out the same child being listed twice in one event.
    EXPECT_EQ(std::count(touching.begin(), touching.end(), shapes[0]), 1);
    EXPECT_EQ(std::count(touching.begin(), touching.end(), shapes[2]), 1);
    EXPECT_EQ(std::count(touching.begin(), touching.end(), shapes[1]), 0);
    EXPECT_NEAR(last.normalForce.y, 2 * 9.81f, 2 * 9.81f * 0.02f);
}

TEST_F(PhysicsKitReports, SleepingPairsGoQuietAndWakeAndSleepAreNotified)
{
    setGroupFlags(*scene);
    ContactLog contacts;
    NotifyLog notify;
    scene->setUserContactReport(&contacts);
    scene->setUserNotify(&notify);
    staticBox({0, -0.5f, 0}, {5, 0.5f, 5});
    Actor* box = dynamicBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    // The group is set before the first step, so the first contact is already judged with the
    // flags of group 2.
    box->setGroup(2);
    int steps = 0;
    // The limit of 200 steps ends the loop if the box does not fall asleep, and the check below
    // then fails.
    while (!box->isSleeping() && steps < 200)
    {
        step();
        ++steps;
    }
    ASSERT_TRUE(box->isSleeping());
    EXPECT_EQ(notify.slept, std::vector<Actor*>{box});
    EXPECT_TRUE(notify.woke.empty()) << "awake from its creation";
    // The log is emptied once the box sleeps. Any entry after the next five steps would come from
    // a sleeping pair.
    contacts.log.clear();
    step(5);
    EXPECT_TRUE(contacts.log.empty()) << "no touching and no end while asleep";

    box->wakeUp();
    // One step after waking must give one event with the touching bit alone: the contact lasted
    // through the sleep, so a start bit here would be wrong.
    step();
    EXPECT_EQ(notify.woke, std::vector<Actor*>{box});
    ASSERT_EQ(contacts.log.size(), 1u);
    EXPECT_EQ(contacts.log[0].events, uint32_t(kNotifyOnTouch)) << "touching again, not a new start";
}

TEST_F(PhysicsKitReports, ZeroStepReportsNothing)
{
    setGroupFlags(*scene);
    ContactLog contacts;
    TriggerLog triggers;
    scene->setUserContactReport(&contacts);
    scene->setUserTriggerReport(&triggers);
    staticBox({0, -0.5f, 0}, {5, 0.5f, 5});
    staticBox({0, 0, 0}, {2, 2, 2}, 0, kShapeTriggerMask);
    dynamicBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f})->setGroup(2);
    step(2);
    size_t c = contacts.log.size(), t = triggers.events.size();
    // Both logs must hold something first; comparing two empty logs would prove nothing about the
    // zero step.
    ASSERT_GT(c, 0u);
    ASSERT_GT(t, 0u);
    // Three steps of length 0 must add no touching and no stay, although the box still lies on the
    // floor and inside the trigger.
    step(3, 0.0f);
    EXPECT_EQ(contacts.log.size(), c);
    EXPECT_EQ(triggers.events.size(), t);
}

} // namespace
} // namespace PhysicsKitTest
