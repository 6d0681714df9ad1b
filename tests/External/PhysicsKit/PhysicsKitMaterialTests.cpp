// Materials: the table, combine modes, bounce and friction per contact.

#include "tests/External/PhysicsKit/PhysicsKitTestSupport.h"

namespace PhysicsKitTest
{
namespace
{

using PhysicsKitMaterials = KitTest;

// The friction force of the last contact reported.
class FrictionLog final : public UserContactReport
{
public:
    // Each notification overwrites the value, so after several steps the log holds one contact
    // pair's force from the last call, not a sum over the steps.
    void onContactNotify(ContactPair& pair, uint32_t) override { friction = pair.sumFrictionForce; }
    Vec3 friction;
};

TEST(PhysicsKitCombine, ModesAndTheLargerModeWins)
{
    struct Row
    {
        CombineMode a, b;
        float expected;
    };
    // The first four rows give both sides the same mode, so each formula is seen alone: for 0.2
    // and 0.8 the average is 0.5 and the product 0.16. The mixed rows show which mode is used when
    // the sides differ: average with min gives 0.2, so min beats average, and min with multiply
    // gives 0.16, so multiply beats min.
    const Row rows[] = {
        {kCombineAverage, kCombineAverage, 0.5f},    {kCombineMin, kCombineMin, 0.2f},
        {kCombineMultiply, kCombineMultiply, 0.16f}, {kCombineMax, kCombineMax, 0.8f},
        {kCombineAverage, kCombineMax, 0.8f},        {kCombineMax, kCombineAverage, 0.8f},
        {kCombineMin, kCombineMultiply, 0.16f},      {kCombineAverage, kCombineMin, 0.2f},
    };
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(combineMaterialValues(0.2f, r.a, 0.8f, r.b), r.expected) << r.a << " with " << r.b;
}

TEST_F(PhysicsKitMaterials, TableGivesIndicesReusesThemAndKeepsTheDefault)
{
    // A new scene already holds one material at index 0, which is why the first one created below
    // gets index 1.
    ASSERT_EQ(scene->getNbMaterials(), 1u);
    Material* standard = scene->getMaterialFromIndex(0);
    ASSERT_NE(standard, nullptr);
    MaterialDesc d;
    standard->saveToDesc(d);
    EXPECT_FLOAT_EQ(d.dynamicFriction, 0.5f);
    EXPECT_FLOAT_EQ(d.restitution, 0.0f);

    MaterialDesc bouncy;
    bouncy.dynamicFriction = 0.3f;
    bouncy.staticFriction = 0.7f;
    bouncy.restitution = 0.9f;
    bouncy.dynamicFrictionV = 0.1f;
    bouncy.staticFrictionV = 0.2f;
    bouncy.dirOfAnisotropy = {0, 1, 0};
    bouncy.flags = kMaterialAnisotropic;
    bouncy.frictionCombineMode = kCombineMax;
    bouncy.restitutionCombineMode = kCombineMultiply;
    Material* one = scene->createMaterial(bouncy);
    Material* two = scene->createMaterial(MaterialDesc());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->getMaterialIndex(), 1);
    EXPECT_EQ(two->getMaterialIndex(), 2);
    MaterialDesc back;
    one->saveToDesc(back);
    // A bytewise comparison allows no rounding of any float, and it also covers padding, so
    // MaterialDesc must not contain bytes that are left unset.
    EXPECT_EQ(std::memcmp(&back, &bouncy, sizeof(back)), 0) << "every field read back, static frictions too";

    // Releasing index 1 leaves a hole and does not move the later material, which keeps index 2.
    // The next creation fills the hole instead of taking index 3.
    scene->releaseMaterial(*one);
    EXPECT_EQ(scene->getMaterialFromIndex(1), nullptr);
    EXPECT_EQ(scene->createMaterial(bouncy)->getMaterialIndex(), 1) << "the freed index is given again";
    // Releasing the default material has no effect, so the count stays at three: the default, the
    // new one at index 1 and the one at index 2.
    scene->releaseMaterial(*standard);
    EXPECT_EQ(scene->getMaterialFromIndex(0), standard) << "material 0 stays";
    EXPECT_EQ(scene->getNbMaterials(), 3u);

    // Invalid descriptions: nothing made, nothing changed.
    MaterialDesc bad[5];
    // Each description breaks one rule and is otherwise at its defaults, so a refusal points to
    // that rule. The NaN needs its own row because every ordered comparison with NaN is false: a
    // test such as "value < 0" would let it pass.
    bad[0].restitution = 1.5f;
    bad[1].dynamicFriction = -0.1f;
    bad[2].frictionCombineMode = CombineMode(4);
    bad[3].flags = kMaterialAnisotropic;
    bad[3].dirOfAnisotropy = {0, 0, 0};
    bad[4].staticFriction = std::nanf("");
    for (const MaterialDesc& b : bad)
    {
        EXPECT_EQ(scene->createMaterial(b), nullptr);
        // Loading a bad description into a live material must leave it as it was. This material
        // was made from the defaults, so restitution 0 and average mode are what must still be
        // read back.
        two->loadFromDesc(b);
        two->saveToDesc(back);
        EXPECT_FLOAT_EQ(back.restitution, 0.0f);
        EXPECT_EQ(back.frictionCombineMode, kCombineAverage);
    }
}

// Peak height of a ball's centre above its resting height after its first bounce.
float bounceHeight(KitTest& t, Scene& scene, Actor& ball)
{
    // Set once the ball moves up faster than 0.05 and never cleared, so the fall and tiny
    // corrections at rest do not count. A ball that never bounces gives a peak of 0.
    bool rising = false;
    float peak = 0;
    // 150 steps of 0.02 s cover 3 s. A fall of 2 m takes about 0.64 s and a full rebound as long
    // again, so the first peak comes well before the end.
    for (int i = 0; i < 150; ++i)
    {
        scene.simulate(0.02f);
        scene.fetchResults(true);
        float vy = ball.getLinearVelocity().y;
        if (vy > 0.05f)
            rising = true;
        // The 0.5 is the height of the centre at rest, which assumes a ball of radius 0.5 on a
        // floor whose top is at y = 0.
        if (rising)
            peak = std::fmax(peak, ball.getGlobalPosition().y - 0.5f);
        if (rising && vy < 0)
            break;
    }
    (void)t;
    return peak;
}

TEST_F(PhysicsKitMaterials, RestitutionBouncesAboveTheThresholdOnly)
{
    struct Row
    {
        float restitution;
        float bounceThreshold; // as set on the SDK: negative
        float minHeight, maxHeight;
    };
    const float drop = 2.0f; // impact at about 6.3 m/s
    // Full restitution must bring the ball back to within 5 % of the drop, 1.9 to 2.1 m, and none
    // must keep it below 0.04 m. In the last row the impact at 6.3 m/s stays under the threshold
    // of 10, so even restitution 1 gives no bounce.
    const Row rows[] = {
        {1.0f, -0.5f, 0.95f * drop, 1.05f * drop},
        {0.0f, -0.5f, 0, 0.02f * drop},
        {1.0f, -10.0f, 0, 0.02f * drop}, // slower than the threshold
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE("restitution " + std::to_string(r.restitution) + " threshold " +
                     std::to_string(r.bounceThreshold));
        sdk->setParameter(kParamBounceThreshold, r.bounceThreshold);
        MaterialDesc m;
        m.dynamicFriction = m.staticFriction = 0.5f;
        m.restitution = r.restitution;
        // Ball and floor share this material, so the combined restitution equals the row's value
        // whichever mode is used: 1 with 1 gives 1, and 0 with 0 gives 0.
        Material* mat = scene->createMaterial(m);
        Actor* floor = staticBox({0, -0.5f, 0}, {5, 0.5f, 5});
        floor->getShapes()[0]->setMaterial(mat->getMaterialIndex());
        Actor* ball = dynamicSphere({0, 0.5f + drop, 0}, 0.5f);
        ball->getShapes()[0]->setMaterial(mat->getMaterialIndex());
        float h = bounceHeight(*this, *scene, *ball);
        EXPECT_GE(h, r.minHeight);
        EXPECT_LE(h, r.maxHeight);
        // The scene lives on through all rows, so the actors must go before the next row puts a
        // new ball and floor in the same places.
        scene->releaseActor(*ball);
        scene->releaseActor(*floor);
        scene->releaseMaterial(*mat);
    }
}

TEST_F(PhysicsKitMaterials, SlidingBoxSlowsByTheCombinedDynamicFriction)
{
    struct Row
    {
        float floorFriction;
        CombineMode floorMode;
        float boxFriction;
        CombineMode boxMode;
        uint32_t boxFlags;
        float combined;
    };
    // The floor and box modes differ in the first three rows, and the larger one decides: multiply
    // gives 1.0 x 0.2 = 0.2, min gives 0.2 and max gives 0.4. In the last row the average would be
    // 0.3, but the flag on the box alone brings the friction to 0.
    const Row rows[] = {
        {1.0f, kCombineAverage, 0.2f, kCombineMultiply, 0, 0.2f},
        {1.0f, kCombineMin, 0.2f, kCombineAverage, 0, 0.2f},
        {0.4f, kCombineMax, 0.2f, kCombineAverage, 0, 0.4f},
        {0.4f, kCombineAverage, 0.2f, kCombineAverage, kMaterialDisableFriction, 0.0f},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE("combined " + std::to_string(r.combined));
        MaterialDesc f, b;
        f.dynamicFriction = r.floorFriction;
        f.frictionCombineMode = r.floorMode;
        b.dynamicFriction = r.boxFriction;
        b.frictionCombineMode = r.boxMode;
        b.flags = r.boxFlags;
        f.staticFriction = b.staticFriction = 2.0f; // kept, not simulated
        Material* fm = scene->createMaterial(f);
        Material* bm = scene->createMaterial(b);
        Actor* floor = staticBox({0, -0.5f, 0}, {50, 0.5f, 50});
        floor->getShapes()[0]->setMaterial(fm->getMaterialIndex());
        Actor* box = dynamicBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
        box->getShapes()[0]->setMaterial(bm->getMaterialIndex());
        step(5); // settle
        box->setLinearVelocity({5, 0, 0});
        FrictionLog log;
        scene->setUserContactReport(&log);
        scene->setActorGroupPairFlags(0, 0, kNotifyOnTouch);
        step(50);
        // Speed lost is friction x g x time, with the 50 steps counted as one second. For 0.2 this
        // leaves 5 - 1.96 = 3.04 m/s, and for 0.4 it leaves 1.08, so the box has not stopped when
        // its force is read.
        float expected = 5 - r.combined * 9.81f;
        EXPECT_NEAR(box->getLinearVelocity().x, expected, 0.05f * 5);
        // Still sliding: the floor holds the box back with the combined friction x m g.
        EXPECT_NEAR(log.friction.x, -r.combined * 9.81f, 0.1f * 9.81f * r.combined + 0.01f);
        // The scene holds a pointer to the local log, so it must be cleared before the log goes
        // out of scope.
        scene->setUserContactReport(nullptr);
        scene->releaseActor(*box);
        scene->releaseActor(*floor);
        scene->releaseMaterial(*fm);
        scene->releaseMaterial(*bm);
    }
}

TEST_F(PhysicsKitMaterials, AnisotropicFrictionIsWeakerAlongItsDirection)
{
    MaterialDesc m;
    m.dynamicFriction = 0.5f;
    m.dynamicFrictionV = 0.1f;
    m.dirOfAnisotropy = {1, 0, 0};
    m.flags = kMaterialAnisotropic;
    Material* mat = scene->createMaterial(m);
    Actor* floor = staticBox({0, -0.5f, 0}, {50, 0.5f, 50});
    (void)floor;
    Actor* alongX = dynamicBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    // Ten units apart, the boxes cannot meet: at 5 m/s or less, the first one covers at most about
    // 2.5 m in the 25 steps.
    Actor* alongZ = dynamicBox({10, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    alongX->getShapes()[0]->setMaterial(mat->getMaterialIndex());
    alongZ->getShapes()[0]->setMaterial(mat->getMaterialIndex());
    step(5);
    alongX->setLinearVelocity({5, 0, 0});
    alongZ->setLinearVelocity({0, 0, 5});
    step(25);
    float lostX = 5 - alongX->getLinearVelocity().x;
    float lostZ = 5 - alongZ->getLinearVelocity().z;
    // Half a second at friction 0.5 takes away about 2.45 m/s, and the factor 0.9 allows 10 %
    // less. That is below the starting 5 m/s, so the box is still sliding and the loss measures
    // friction, not a stop.
    EXPECT_GT(lostZ, 0.5f * 0.5f * 9.81f * 0.9f) << "the full friction across the direction";
    EXPECT_LT(lostX, 0.6f * lostZ) << "less along the direction";
}

} // namespace
} // namespace PhysicsKitTest
