// Capsule controllers: collide-and-slide against walls, floors, steps and
// slopes, the flags, the hit callbacks, and the manager's memory through the
// caller's allocator.
#include "tests/External/PhysicsKit/PhysicsKitTestSupport.h"

namespace PhysicsKitTest
{
namespace
{
// Counts the blocks that are out. Inside the class an unqualified malloc names the member, so the
// debug and typed overloads all end in malloc(size_t) and a block is counted once whichever way it
// was requested. The fixture expects the count to be back at 0 once the manager is released.
class MallocAllocator final : public UserAllocator
{
public:
    void* mallocDebug(size_t size, const char*, int) override { return malloc(size); }
    void* mallocDebug(size_t size, const char*, int, const char*, int) override { return malloc(size); }
    void* malloc(size_t size) override
    {
        void* p = std::malloc(size);
        if (p != nullptr)
            ++live;
        return p;
    }
    void* malloc(size_t size, int) override { return malloc(size); }
    void* realloc(void* memory, size_t size) override
    {
        // Growing from null is a new block and must be counted. Resizing an existing block leaves
        // the count alone, as one block replaces another.
        if (memory == nullptr)
            return malloc(size);
        return std::realloc(memory, size);
    }
    void free(void* memory) override
    {
        if (memory != nullptr)
            --live;
        std::free(memory);
    }
    int live = 0;
};

// Records the hits in the order they are reported. The entries of shapes and normals with the same
// index belong to the same hit, so both lists must be cleared together.
class HitLog final : public UserControllerHitReport
{
public:
    ControllerAction onShapeHit(const ControllerShapeHit& hit) override
    {
        shapes.push_back(hit.shape);
        normals.push_back(hit.worldNormal);
        return kControllerActionNone;
    }
    ControllerAction onControllerHit(const ControllersHit& hit) override
    {
        controllers.push_back(hit.other);
        return kControllerActionNone;
    }
    std::vector<Shape*> shapes;
    std::vector<Vec3> normals;
    std::vector<Controller*> controllers;
};

const float kRadius = 0.3f, kHeight = 1.4f, kSkin = 0.08f;
// The height is the straight part between the two round caps, so the centre rests at 0.7 + 0.3 +
// 0.08 = 1.08.
const float kStanding = kHeight / 2 + kRadius + kSkin; // centre height on y = 0
} // namespace

class PhysicsKitControllers : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        manager = createControllerManager(&userAllocator);
        ASSERT_NE(manager, nullptr);
        // The second argument is half the size, so the floor's top face lies at y = 0, the level
        // kStanding is measured from.
        floor = staticBox({0, -0.5f, 0}, {20, 0.5f, 20});
    }
    void TearDown() override
    {
        // The tests leave most controllers to the manager, so it has to go before the count is
        // checked. The base fixture is taken down last, because the controllers were created in
        // its scene.
        releaseControllerManager(manager);
        EXPECT_EQ(userAllocator.live, 0) << "the controller library gave back every block";
        KitTest::TearDown();
    }
    Controller* make(Vec3 at, float slopeDegrees = 45, float step = 0.3f)
    {
        CapsuleControllerDesc desc;
        desc.position = {at.x, at.y, at.z};
        desc.radius = kRadius;
        desc.height = kHeight;
        desc.skinWidth = kSkin;
        desc.stepOffset = step;
        // The limit is the cosine of the steepest slope allowed, so a steeper limit is a smaller
        // number: 45 degrees gives about 0.707.
        desc.slopeLimit = std::cos(slopeDegrees / 180.0f * 3.1415927f);
        desc.callback = &hits;
        return manager->createController(scene, desc);
    }
    // Walks by step per frame with a fall of 0.1.
    uint32_t walk(Controller& c, Vec3 step, int frames)
    {
        uint32_t flags = 0;
        for (int i = 0; i < frames; ++i)
            c.move({step.x, step.y - 0.1f, step.z}, 0xffffffffu, 0, flags);
        // Each move replaces the flags, so the result describes the last frame alone, not the
        // whole walk.
        return flags;
    }
    MallocAllocator userAllocator;
    ControllerManager* manager = nullptr;
    Actor* floor = nullptr;
    HitLog hits;
};

TEST_F(PhysicsKitControllers, StandsOnTheFloorAndSlidesAlongWalls)
{
    Controller* c = make({0, 2, 0});
    ASSERT_NE(c, nullptr);
    // Falling from 2 to 1.08 at 0.1 a frame takes ten frames. The other twenty show that the
    // controller stays at rest on the floor.
    EXPECT_EQ(walk(*c, {0, 0, 0}, 30), uint32_t(kControllerCollisionDown));
    EXPECT_NEAR(c->getPosition().y, kStanding, 0.005);

    Actor* wall = staticBox({1.5f, 1, 0}, {0.5f, 1, 10});
    uint32_t flags = 0;
    // The landing frames have logged the floor already. Without clearing, the count and order of
    // the hits checked below would include them.
    hits.shapes.clear();
    hits.normals.clear();
    ASSERT_TRUE(c->move({1.0f, -0.1f, 0.5f}, 0xffffffffu, 0, flags));
    EXPECT_EQ(flags, uint32_t(kControllerCollisionSides | kControllerCollisionDown));
    // The wall's near face is at 1.5 - 0.5 = 1, so the centre stops at 1 - 0.3 - 0.08 = 0.62
    // although the move asked for 1.
    EXPECT_NEAR(c->getPosition().x, 1.0f - kRadius - kSkin, 0.005);
    EXPECT_NEAR(c->getPosition().z, 0.5f, 0.01) << "the motion along the wall is kept";
    EXPECT_NEAR(c->getPosition().y, kStanding, 0.005);
    ASSERT_EQ(hits.shapes.size(), 2u) << "the wall, then the floor, each once";
    EXPECT_EQ(hits.shapes[0], wall->getShapes()[0]);
    EXPECT_NEAR(hits.normals[0].x, -1.0f, 1e-3f);
    EXPECT_EQ(hits.shapes[1], floor->getShapes()[0]);

    // A ceiling stops an upward move and says so; sideways motion below the
    // minimum distance is skipped.
    staticBox({-3, 3.0f, 0}, {1, 0.5f, 1});
    ASSERT_TRUE(c->setPosition({-3, kStanding, 0}));
    c->move({0, 1.0f, 0}, 0xffffffffu, 0, flags);
    EXPECT_EQ(flags & kControllerCollisionUp, uint32_t(kControllerCollisionUp));
    // The ceiling's underside is at 3 - 0.5 = 2.5, which stops the centre at 2.5 - 0.7 - 0.3 -
    // 0.08 = 1.42.
    EXPECT_NEAR(c->getPosition().y, 2.5 - kHeight / 2 - kRadius - kSkin, 0.005);
    c->move({0.01f, -2.0f, 0}, 0xffffffffu, 0.05f, flags);
    EXPECT_NEAR(c->getPosition().x, -3.0, 1e-6) << "shorter than the minimum distance";
    EXPECT_EQ(flags, uint32_t(kControllerCollisionDown));
    EXPECT_EQ(c->getFilteredPosition().y, c->getPosition().y);
    EXPECT_EQ(c->getDebugPosition().y, c->getPosition().y);

    // Layers outside the active groups are passed through.
    Actor* ghost = staticBox({-3, 1, 2}, {1, 1, 0.5f}, 5);
    // The mask has every bit set except that of group 5, the ghost's group. The ghost covers z 1.5
    // to 2.5, so ending at z 2 means the controller stands inside it.
    c->move({0, -0.1f, 2}, ~(1u << 5), 0, flags);
    EXPECT_NEAR(c->getPosition().z, 2.0, 1e-4);
    (void)ghost;
}

TEST_F(PhysicsKitControllers, ClimbsStepsBelowTheOffsetAndSlopesBelowTheLimit)
{
    struct Case
    {
        const char* what;
        float step;    // a box step of this height, or
        float degrees; // a ramp rising at this angle
        bool climbs;
    };
    const Case cases[] = {
        {"0.25 step", 0.25f, 0, true},
        {"0.35 step", 0.35f, 0, false},
        {"40 degree ramp", 0, 40, true},
        {"50 degree ramp", 0, 50, false},
    };
    float z = -15;
    for (const Case& c : cases)
    {
        // The cases get their own lanes at z -8, -1, 6 and 13. Each obstacle is 6 deep, so a gap
        // of 1 stays between them and all lie on the floor, which ends at 20.
        z += 7;
        if (c.step > 0)
            staticBox({4, c.step / 2, z}, {3, c.step / 2, 3});
        else
        {
            const float a = c.degrees / 180.0f * 3.1415927f;
            BoxShapeDesc box;
            // These are half sizes. The centre therefore sits 5 along the slope from the foot at
            // (1, 0) and 0.1 below the top face; at 40 degrees that is about (4.89, 3.14).
            box.dimensions = {5, 0.1f, 3};
            ActorDesc actor;
            actor.shapes[actor.shapeCount++] = &box;
            // The top face rises from (1, 0) along +x.
            actor.globalPose.p = {1 + 5 * std::cos(a) + 0.1f * std::sin(a),
                                  5 * std::sin(a) - 0.1f * std::cos(a), z};
            actor.globalPose.q = axisAngle({0, 0, 1}, a);
            ASSERT_NE(scene->createActor(actor), nullptr);
        }
        Controller* walker = make({-1, kStanding, z});
        ASSERT_NE(walker, nullptr);
        // Unhindered, 80 frames of 0.05 lead from x -1 to 3. The obstacles begin at x 1, so a
        // climber gets past 2.5 while a blocked walker stays short of 1. The defaults of make, a
        // step of 0.3 and a slope of 45 degrees, lie between the passing and failing rows.
        const uint32_t flags = walk(*walker, {0.05f, 0, 0}, 80);
        EXPECT_EQ(flags & kControllerCollisionDown, uint32_t(kControllerCollisionDown)) << c.what;
        if (c.climbs)
        {
            EXPECT_GT(walker->getPosition().x, 2.5) << c.what;
            EXPECT_GT(walker->getPosition().y, kStanding + 0.2) << c.what;
        }
        else
        {
            EXPECT_LT(walker->getPosition().x, 1.0) << c.what;
            EXPECT_NEAR(walker->getPosition().y, kStanding, 0.01) << c.what;
            EXPECT_EQ(flags & kControllerCollisionSides, uint32_t(kControllerCollisionSides)) << c.what;
        }
    }
}

TEST_F(PhysicsKitControllers, DescriptionsSizesActorsAndOtherControllers)
{
    CapsuleControllerDesc desc;
    desc.skinWidth = -0.01f;
    EXPECT_EQ(manager->createController(scene, desc), nullptr);
    // The skin width is made valid again first, so the next refusal is due to the step offset
    // alone.
    desc.skinWidth = 0.1f;
    desc.stepOffset = -1;
    EXPECT_EQ(manager->createController(scene, desc), nullptr);
    desc.stepOffset = 0.5f;
    desc.radius = 0;
    desc.height = -3;
    Controller* tiny = manager->createController(scene, desc);
    ASSERT_NE(tiny, nullptr) << "sizes are clamped, not refused";
    EXPECT_FLOAT_EQ(tiny->getRadius(), 0.00001f);
    EXPECT_FLOAT_EQ(tiny->getHeight(), 0.00001f);
    manager->releaseController(*tiny);
    EXPECT_EQ(manager->getNbControllers(), 0);

    // The controller's capsule is an actor others ray-cast and run into.
    Controller* a = make({0, kStanding, 0});
    ASSERT_NE(a, nullptr);
    // At this size the capsule reaches 0.5 + 0.5 = 1 below its centre at 1.08, so it still clears
    // the floor.
    ASSERT_TRUE(a->setRadius(0.5f));
    ASSERT_TRUE(a->setHeight(1.0f));
    Shape* capsule = a->getActor()->getShapes()[0];
    EXPECT_FLOAT_EQ(capsule->getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(capsule->getHeight(), 1.0f);
    RaycastHit hit;
    // The ray runs along x at the centre's height and meets the side of the capsule at -0.5, which
    // shows that the new radius reached the actor and not just the controller.
    EXPECT_EQ(scene->raycastClosestShape({{-5, kStanding, 0}, {1, 0, 0}}, kAllShapes, hit), capsule);
    EXPECT_NEAR(hit.worldImpact.x, -0.5f, 1e-3f);

    Controller* b = make({3, kStanding, 0});
    ASSERT_NE(b, nullptr);
    uint32_t flags = 0;
    b->move({-3, 0, 0}, 0xffffffffu, 0, flags);
    EXPECT_EQ(flags & kControllerCollisionSides, uint32_t(kControllerCollisionSides));
    ASSERT_EQ(hits.controllers.size(), 1u) << "another controller is a controller hit";
    EXPECT_EQ(hits.controllers[0], a);
    // The move of 3 would end inside the other controller. It stops at that one's radius plus its
    // own radius and skin: 0.5 + 0.3 + 0.08 = 0.88.
    EXPECT_NEAR(b->getPosition().x, 0.5 + kRadius + kSkin, 0.005);
    EXPECT_EQ(manager->getNbControllers(), 2);
    EXPECT_GE(userAllocator.live, 3) << "the manager and its controllers live in the caller's allocator";
}
} // namespace PhysicsKitTest
