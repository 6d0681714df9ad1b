/*
 * Exercises the physics manager: its serialized settings, the scene it creates, fixed stepping
 * with write-back to transforms, and the ray and capsule queries. The settings tests patch the
 * manager's serialized bytes at known offsets and read them back in, so values pass through the
 * same path as loaded data. The stepping tests drive time through the fixture's AdvanceTo and
 * compare the transforms shown with the poses of the actors.
 */
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/KitMaterials.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Passed as the distance of queries that should have no limit.
const float kInf = std::numeric_limits<float>::infinity();

// The serialized manager's bytes (no file references: the material
// reference is (instance ID, 0)).
dynamic_array<uint8_t> ManagerBytes(PhysicsManager& manager)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(manager, bytes, 0);
    return bytes;
}

// Byte offsets of the fields in that layout.
const size_t kBounceOffset = 12 + 8;
// Five floats start at byte 20, so the solver count lies at 40 and the matrix's row count at 48.
// Row i follows at 52 + 4 * i. Adding or moving a serialized field shifts all of these.
const size_t kSolverOffset = kBounceOffset + 5 * 4;
const size_t kMatrixCountOffset = kSolverOffset + 4 + 4;

// Copies bytewise, so the offset need not be aligned. T must have the field's exact width, and the
// caller keeps the write inside the array.
template <class T> void Poke(dynamic_array<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}
} // namespace

// ------------------------------------------------------------------ settings

TEST_F(PhysicsTest, SolverIterationsAreClampedWhenRead)
{
    // Values are held to the range 1 to 100, so 0 and -3 read as 1 and 500 reads as 100.
    struct Case
    {
        int stored;
        int expected;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {6, 6}, {100, 100}, {500, 100}};
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = ManagerBytes(*manager);
        Poke<int32_t>(bytes, kSolverOffset, c.stored);
        ReadObjectFromBytes(*manager, bytes, 0);
        EXPECT_EQ(manager->GetSolverIterationCount(), c.expected) << "stored " << c.stored;
    }
}

// These five settings live in the kit, some in another form. The test loads them, checks the kit's
// form, then serializes again to prove that the conversion is undone: 0.5 is kept as 0.25 and
// written as 0.5.
TEST_F(PhysicsTest, KitHeldSettingsTravelThroughTheKit)
{
    dynamic_array<uint8_t> bytes = ManagerBytes(*manager);
    Poke<float>(bytes, kBounceOffset, 3.0f);
    Poke<float>(bytes, kBounceOffset + 4, 0.5f);   // sleep velocity
    Poke<float>(bytes, kBounceOffset + 8, 0.25f);  // sleep angular velocity
    Poke<float>(bytes, kBounceOffset + 12, 9.0f);  // maximum angular velocity
    Poke<float>(bytes, kBounceOffset + 16, 0.02f); // skin width
    ReadObjectFromBytes(*manager, bytes, 0);

    PhysicsKit::Sdk& sdk = *GetPhysicsSdk();
    EXPECT_FLOAT_EQ(sdk.getParameter(PhysicsKit::kParamBounceThreshold), -3.0f) << "stored negated";
    EXPECT_FLOAT_EQ(sdk.getParameter(PhysicsKit::kParamDefaultSleepLinearVelocitySquared), 0.25f)
        << "squared";
    // 0.25 squared.
    EXPECT_FLOAT_EQ(sdk.getParameter(PhysicsKit::kParamDefaultSleepAngularVelocitySquared), 0.0625f);
    EXPECT_FLOAT_EQ(sdk.getParameter(PhysicsKit::kParamMaxAngularVelocity), 9.0f);
    EXPECT_FLOAT_EQ(sdk.getParameter(PhysicsKit::kParamSkinWidth), 0.02f);

    const dynamic_array<uint8_t> written = ManagerBytes(*manager);
    // The five floats lie next to each other, so one copy reads them all back in the order they
    // were poked.
    float values[5];
    std::memcpy(values, written.data() + kBounceOffset, sizeof values);
    EXPECT_FLOAT_EQ(values[0], 3.0f) << "bounce threshold written back positive";
    EXPECT_FLOAT_EQ(values[1], 0.5f) << "sleep velocity written as the square root";
    EXPECT_FLOAT_EQ(values[2], 0.25f);
    EXPECT_FLOAT_EQ(values[3], 9.0f);
    EXPECT_FLOAT_EQ(values[4], 0.02f);
}

TEST_F(PhysicsTest, ShortLayerMatrixIsPaddedWithCollidingRows)
{
    dynamic_array<uint8_t> bytes = ManagerBytes(*manager);
    // Confirms the assumed layout, 52 + 128 = 180 bytes, before any offset is relied on.
    ASSERT_EQ(bytes.size(), kMatrixCountOffset + 4 + 32 * 4);
    // 20 rows, each with only its own layer's bit.
    bytes.resize_no_init(uint32_t(kMatrixCountOffset + 4 + 20 * 4));
    Poke<int32_t>(bytes, kMatrixCountOffset, 20);
    for (int i = 0; i < 20; ++i)
        Poke<uint32_t>(bytes, kMatrixCountOffset + 4 + 4 * size_t(i), 1u << i);
    ReadObjectFromBytes(*manager, bytes, 0);

    const std::vector<UInt32>& rows = manager->GetLayerCollisionMatrix();
    ASSERT_EQ(rows.size(), 32u);
    // Rows that were present are kept as stored; only the absent ones are filled with all bits
    // set.
    EXPECT_EQ(rows[19], 1u << 19);
    for (int i = 20; i < 32; ++i)
        EXPECT_EQ(rows[size_t(i)], 0xFFFFFFFFu) << "row " << i;
    // Reading fills the manager's rows, and waking hands them to the scene whose flags are checked
    // next.
    manager->AfterLoad(kDefaultAwakeFromLoad);
    PhysicsKit::Scene& scene = *GetDynamicsScene();
    // Row 3 holds only bit 3, so layer 7 is excluded.
    EXPECT_FALSE(scene.getGroupCollisionFlag(3, 7));
    EXPECT_TRUE(scene.getGroupCollisionFlag(7, 7));
    EXPECT_TRUE(scene.getGroupCollisionFlag(20, 31)) << "padded rows collide";
}

TEST_F(PhysicsTest, OnlyTheLowerLayersRowDecides)
{
    std::vector<UInt32> rows(32, 0xFFFFFFFFu);
    // Row 5 still has bit 2 set. The pair is off in both argument orders because row 2, the lower
    // layer's, is the one consulted.
    rows[2] &= ~(1u << 5);
    manager->SetLayerCollisionMatrix(rows);
    EXPECT_FALSE(GetDynamicsScene()->getGroupCollisionFlag(2, 5));
    EXPECT_FALSE(GetDynamicsScene()->getGroupCollisionFlag(5, 2));

    // Two boxes on layers 2 and 5 fall through each other.
    GameObject& ground = MakeObject("ground", Vector3f(0.0f, 0.0f, 0.0f));
    ground.SetLayer(2);
    AddBox(ground, Vector3f(10.0f, 1.0f, 10.0f));
    GameObject& ball = MakeObject("ball", Vector3f(0.0f, 1.0f, 0.0f));
    ball.SetLayer(5);
    AddBody(ball);
    AddBox(ball);
    AdvanceTo(1.0);
    // With contact the ball would stay near y = 1, as the ground's top is at 0.5 and the box is
    // half a unit deep below its centre. Falling under -1 shows that it passed through.
    EXPECT_LT(ball.GetTransformPtr()->GetPosition().y, -1.0f) << "no contact between layers 2 and 5";
}

// Looks at the scene as the fixture leaves it, before any object or material is added.
TEST_F(PhysicsTest, SceneCreationSetsGroupsTimingAndMaterials)
{
    PhysicsKit::Scene& scene = *GetDynamicsScene();
    EXPECT_EQ(scene.getActorGroupPairFlags(0, 0), 0u);
    EXPECT_EQ(scene.getActorGroupPairFlags(0, 1), 6u);
    EXPECT_EQ(scene.getActorGroupPairFlags(1, 2), 14u);
    // The outputs start with values other than the expected ones, so a getTiming that wrote
    // nothing would fail.
    float maxStep = 0;
    uint32_t maxIter = 0;
    PhysicsKit::TimeStepMethod method = PhysicsKit::kTimeStepFixed;
    scene.getTiming(maxStep, maxIter, method);
    EXPECT_FLOAT_EQ(maxStep, 1.0f);
    EXPECT_EQ(maxIter, 8u);
    EXPECT_EQ(method, PhysicsKit::kTimeStepVariable);
    const size_t table = manager->GetClothSceneTableSize();
    EXPECT_TRUE(table == 1 || (table % 4 == 0 && table <= 32)) << table;
    KitMaterialTable& materials = *GetKitMaterialTable();
    // Counts the materials present from the start; entry 0 is the default and entry 2 carries the
    // extra flag. Materials made later get indices above 0.
    EXPECT_EQ(materials.getNbMaterials(), 3);
    KitMaterialDesc extra;
    materials.getMaterialFromIndex(2)->saveToDesc(extra);
    EXPECT_EQ(extra.flags & kSecondExtraMaterialFlag, kSecondExtraMaterialFlag);
    KitMaterialDesc material0;
    materials.getMaterialFromIndex(0)->saveToDesc(material0);
    EXPECT_FLOAT_EQ(material0.dynamicFriction, 0.6f) << "no default material: friction 0.6";
    EXPECT_FLOAT_EQ(material0.staticFriction, 0.6f);
}

// ------------------------------------------------------------------- steps

TEST_F(PhysicsTest, FallingBodyFollowsEulerSteps)
{
    GameObject& ball = MakeObject("ball", Vector3f(0.0f, 100.0f, 0.0f));
    Rigidbody& body = AddBody(ball);
    // The formula below has no damping term, so drag must be off.
    body.SetDrag(0.0f);
    AddBox(ball);
    ASSERT_NE(body.GetActor(), nullptr);

    // The small surplus keeps rounding from losing the step due at 1.0. Steps at 0, 0.02 and so on
    // up to 1.0 make 51.
    const int steps = AdvanceTo(50 * 0.02 + 0.0001);
    ASSERT_EQ(steps, 51) << "the first fixed step runs at time 0";
    // Semi-implicit Euler over the 51 steps: v_n = n g dt, y_n = y0 + g dt^2 n(n+1)/2.
    const double dt = 0.02, g = -9.81, n = steps;
    // With n = 51 the sum is 1326, so the fall is 9.81 * 0.0004 * 1326, about 5.2, and y ends near
    // 94.8. The speed is about -10.0.
    const double expected = 100.0 + g * dt * dt * n * (n + 1) / 2.0;
    const float y = ball.GetTransformPtr()->GetPosition().y;
    EXPECT_NEAR(y, expected, std::fabs(100.0 - expected) * 0.02) << "within 2 % of the fall";
    EXPECT_NEAR(body.GetVelocity().y, g * dt * n, std::fabs(g * dt * n) * 0.02);
}

TEST_F(PhysicsTest, InterpolationLerpsBetweenStepsUntilTeleported)
{
    GameObject& ball = MakeObject("ball", Vector3f(0.0f, 10.0f, 0.0f));
    Rigidbody& body = AddBody(ball);
    AddBox(ball);
    body.SetInterpolation(1);
    ASSERT_NE(body.GetInterpolationRecord(), nullptr);

    AdvanceTo(0.0);
    AdvanceTo(0.02);
    // The record keeps the pose from before the latest step and the body has the pose after it;
    // the transform is blended between the two.
    const float before = body.GetInterpolationRecord()->prevPosition.y;
    const float after = body.GetPosition().y;
    ASSERT_LT(after, before);
    // A third of the way to the next step.
    AdvanceTo(0.02 + 0.02 / 3.0);
    // Time since the last fixed step as a share of the step length, here about 1/3. Using the
    // manager's own clock values avoids a mismatch from rounding.
    const float t = (float(time->GetCurTime()) - float(time->GetFixedTime().m_CurFrameTime)) / 0.02f;
    EXPECT_NEAR(ball.GetTransformPtr()->GetPosition().y, before + (after - before) * t, 1e-4f);
    EXPECT_NEAR(body.GetPosition().y, after, 1e-6f) << "interpolation leaves the actor alone";

    // Restoring puts the actor's pose back without telling anyone.
    TransformListener::Heard().clear();
    // Added only now, so that anything it hears would have to come from the restore.
    AddListener(ball);
    manager->RestoreInterpolatedPoses();
    EXPECT_FLOAT_EQ(ball.GetTransformPtr()->GetPosition().y, after);
    EXPECT_TRUE(TransformListener::Heard().empty());

    // A teleport is shown as it is until the next step clears the flag.
    body.SetPosition(Vector3f(0.0f, 50.0f, 0.0f));
    EXPECT_TRUE(body.GetInterpolationRecord()->teleported);
    ball.GetTransformPtr()->SetPosition(Vector3f(0.0f, 50.0f, 0.0f));
    // Without the flag this would blend the transform from the old pose and miss 50.
    manager->Interpolate();
    EXPECT_FLOAT_EQ(ball.GetTransformPtr()->GetPosition().y, 50.0f);
    // Runs the step due at 0.04 and stops partway to the next one.
    AdvanceTo(0.04 + 0.01);
    EXPECT_FALSE(body.GetInterpolationRecord()->teleported);
}

// In mode 2 the transform runs ahead of the actor by velocity times the time since the last step.
TEST_F(PhysicsTest, ExtrapolationMovesAlongTheVelocity)
{
    GameObject& ball = MakeObject("ball", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = AddBody(ball);
    AddBox(ball);
    body.SetUseGravity(false);
    body.SetInterpolation(2);
    AdvanceTo(0.0);
    // At a speed of 1 the lead equals the elapsed time, so 0.03 - 0.02 gives an offset of 0.01 in
    // x.
    body.SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    AdvanceTo(0.02);
    AdvanceTo(0.03);
    const float elapsed = float(time->GetCurTime()) - float(time->GetFixedTime().m_CurFrameTime);
    EXPECT_NEAR(ball.GetTransformPtr()->GetPosition().x, body.GetPosition().x + elapsed, 1e-4f);
}

TEST_F(PhysicsTest, ParentsAreWrittenBackBeforeChildren)
{
    // The child is made first, so creation order alone would write it first.
    GameObject& parent = MakeObject("parent", Vector3f(0.0f, 10.0f, 0.0f));
    GameObject& child = MakeObject("child", Vector3f(3.0f, 10.0f, 0.0f), parent.GetTransformPtr());
    // The child's body is added before the parent's, so writing back in the order of adding would
    // place the child and then drag it along when the parent moves.
    Rigidbody& childBody = AddBody(child);
    AddBox(child);
    Rigidbody& parentBody = AddBody(parent);
    AddBox(parent);
    // The child has no gravity and the parent starts at speed 5, so the two move differently and a
    // wrong order would show in the child's y.
    childBody.SetUseGravity(false);
    parentBody.SetVelocity(Vector3f(0.0f, 5.0f, 0.0f));

    AdvanceTo(0.0);
    AdvanceTo(0.1);
    const Vector3f childShown = child.GetTransformPtr()->GetPosition();
    const Vector3f childActor = childBody.GetPosition();
    EXPECT_NEAR(childShown.y, childActor.y, 1e-4f) << "the parent's write did not move the child afterwards";
    EXPECT_NEAR(parent.GetTransformPtr()->GetPosition().y, parentBody.GetPosition().y, 1e-4f);
}

TEST_F(PhysicsTest, DeepBodiesShareTheLastBucketWithAnError)
{
    // The first link is a root at depth 0 and the seventieth is at depth 69, which puts the object
    // below them at depth 70.
    Transform* parent = nullptr;
    for (int i = 0; i < 70; ++i)
        parent = MakeObject("link", Vector3f(0.0f, 0.0f, 0.0f), parent).GetTransformPtr();
    GameObject& deep = MakeObject("deep", Vector3f(0.0f, 5.0f, 0.0f), parent);
    ASSERT_EQ(deep.GetTransformPtr()->GetDepth(), 70);
    Rigidbody& body = AddBody(deep);
    AddBox(deep);
    EXPECT_GE(
        log.Count("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"),
        1);
    // Bucket 63 takes the body although its depth is 70, so it is still ordered after bodies in
    // lower buckets.
    EXPECT_EQ(manager->GetDepthBucket(63).Size(), 1u);
    EXPECT_EQ(manager->GetDepthBucket(63).front()->GetData(), &body);

    AdvanceTo(0.0);
    AdvanceTo(0.1);
    EXPECT_NEAR(deep.GetTransformPtr()->GetPosition().y, body.GetPosition().y, 1e-4f) << "still written back";
    EXPECT_LT(body.GetPosition().y, 5.0f);
}

// While poses are written back, transform messages to collider classes are switched off, so the
// write does not rebuild or move shapes that the kit has just placed. Other classes keep hearing
// them.
TEST_F(PhysicsTest, WriteBackSilencesOnlyTheColliderClasses)
{
    GameObject& ball = MakeObject("ball", Vector3f(0.0f, 10.0f, 0.0f));
    AddBody(ball);
    TestBoxCollider& box = AddBox(ball);
    AddListener(ball);
    const MessageHandler& handler = GetEngineMessageHandler();
    const int message = EngineMessages::kOnTransformChanged.messageID;

    bool colliderBitDuringDispatch = true;
    static bool* s_Seen;
    // The lambda captures nothing, so its results leave through statics. s_Seen points at a local
    // of this test, which is sound only while the test runs; TearDown clears the dispatcher.
    s_Seen = &colliderBitDuringDispatch;
    static bool s_Flag;
    // Starts false, so finding it true later also proves that the dispatcher ran.
    s_Flag = false;
    SetPhysicsEventDispatcher(
        []
        {
            *s_Seen = GetEngineMessageHandler().HasMessageHandler(TestBoxCollider::kClassID,
                                                                  EngineMessages::kOnTransformChanged);
            s_Flag = GetDisableImmediateDestruction();
        });

    // The collider hears a script's move; during the write-back only the
    // listener does.
    TransformListener::Heard().clear();
    const int createsBefore = box.createCount;
    AdvanceTo(0.0);
    AdvanceTo(0.02);
    EXPECT_FALSE(TransformListener::Heard().empty()) << "a non-collider component still hears the write-back";
    // An unchanged count shows that the write-back caused no rebuild.
    EXPECT_EQ(box.createCount, createsBefore);
    EXPECT_TRUE(handler.HasMessageHandler(TestBoxCollider::kClassID, message))
        << "bit on again after the step";
    EXPECT_TRUE(handler.HasMessageHandler(65, message)) << "the BoxCollider placeholder too";
    EXPECT_TRUE(colliderBitDuringDispatch) << "dispatch runs after the bits are restored";
    EXPECT_TRUE(s_Flag) << "dispatch runs inside the physics-callbacks flag";
    EXPECT_FALSE(GetDisableImmediateDestruction());

    // Calls the switch directly, since the step turns the messages back on before a test could
    // look.
    manager->SetColliderTransformMessages(false);
    EXPECT_FALSE(handler.HasMessageHandler(TestBoxCollider::kClassID, message));
    EXPECT_FALSE(handler.HasMessageHandler(65, message)) << "BoxCollider";
    EXPECT_TRUE(handler.HasMessageHandler(TransformListener::kClassID, message));
    EXPECT_TRUE(handler.HasMessageHandler(Rigidbody::kClassID, message));
    // Handler state is shared, so the messages are turned on again before leaving.
    manager->SetColliderTransformMessages(true);
}

// Gravity is on, so a step with any duration would show up as a change in position or speed.
TEST_F(PhysicsTest, ZeroStepAdvancesNothing)
{
    GameObject& ball = MakeObject("ball", Vector3f(0.0f, 10.0f, 0.0f));
    Rigidbody& body = AddBody(ball);
    AddBox(ball);
    for (int i = 0; i < 10; ++i)
        manager->SimulateZeroStep();
    EXPECT_FLOAT_EQ(body.GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(body.GetVelocity().y, 0.0f);
}

TEST_F(PhysicsTest, ClothFrameTimeIsSmoothed)
{
    time->SetTime(0.5);
    manager->UpdateCloth();
    // The first sample seeds the average with the whole delta of 0.5 instead of blending it with
    // zero.
    EXPECT_FLOAT_EQ(manager->GetSmoothedClothDeltaTime(), 0.5f) << "first frame takes the delta";
    time->SetTime(0.6);
    manager->UpdateCloth();
    // The second delta is 0.1, so the result is 0.495 + 0.001 = 0.496: one short frame hardly
    // moves the average.
    EXPECT_NEAR(manager->GetSmoothedClothDeltaTime(), 0.99f * 0.5f + 0.01f * 0.1f, 1e-6f);
}

// Rebuilding drops what the scene holds, so it is refused while shapes exist. Once the wall is
// gone it goes ahead, and settings and materials must be carried over.
TEST_F(PhysicsTest, SceneIsRebuiltOnlyWhenEmpty)
{
    PhysicMaterial& material = MakeMaterial();
    material.dynamicFriction = 0.9f;
    material.AfterLoad(kDefaultAwakeFromLoad);
    const int index = material.GetMaterialIndex();
    ASSERT_GT(index, 0);

    GameObject& wall = MakeObject("wall");
    AddBox(wall);
    PhysicsKit::Scene* before = GetDynamicsScene();
    manager->RecreateScene();
    EXPECT_EQ(GetDynamicsScene()->getNbStaticShapes(), 1) << "a scene with shapes is kept";

    DeleteGameObjectAndComponents(wall);
    manager->SetGravity(Vector3f(0.0f, -2.0f, 0.0f));
    manager->RecreateScene();
    PhysicsKit::Scene& after = *GetDynamicsScene();
    (void)before;
    EXPECT_EQ(after.getNbActors(), 0);
    EXPECT_FLOAT_EQ(after.getGravity().y, -2.0f) << "the manager's settings are applied again";
    // Pointer and index are fetched afresh after the rebuild, because the kit material is a new
    // one and need not keep its old place in the table.
    ASSERT_NE(material.GetKitMaterial(), nullptr);
    KitMaterialDesc desc;
    material.GetKitMaterial()->saveToDesc(desc);
    EXPECT_FLOAT_EQ(desc.dynamicFriction, 0.9f) << "materials are re-created from their saved values";
    EXPECT_EQ(GetKitMaterialTable()->getMaterialFromIndex(uint16_t(material.GetMaterialIndex())),
              material.GetKitMaterial());
}

// ----------------------------------------------------------------- queries

TEST_F(PhysicsTest, RaycastsCheckTheDirectionAndReachFar)
{
    GameObject& far = MakeObject("far", Vector3f(0.0f, 0.0f, 500000.0f));
    TestBoxCollider& box = AddBox(far, Vector3f(10.0f, 10.0f, 10.0f));

    RaycastHit hit;
    // Preset to a real collider so that the check below can tell a cleared field from an untouched
    // one.
    hit.collider = &box;
    EXPECT_FALSE(Physics_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 0), hit, kInf, -1));
    EXPECT_EQ(hit.collider, nullptr) << "the collider is cleared first";
    // A direction this short counts as none, just like the zero vector.
    EXPECT_FALSE(Physics_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 0.000005f), hit, kInf, -1));

    // The direction has length 3 and the expected distance is still 500000 - 5 = 499995, in world
    // units, so the direction must be normalised before the cast.
    ASSERT_TRUE(Physics_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 3.0f), hit, kInf, -1));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_TRUE(std::isfinite(hit.distance));
    EXPECT_NEAR(hit.distance, 500000.0f - 5.0f, 1.0f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, 1000.0f, -1)) << "too short";
    // The mask has every bit but bit 0, and the box was left on the default layer, so nothing is
    // hit.
    EXPECT_FALSE(Physics_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, kInf, ~1)) << "layer 0 masked";

    Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    const FlareOcclusionQuery query = GetFlareOcclusionQuery();
    ASSERT_NE(query, nullptr) << "the kit's start-up installs the flares' occlusion query";
    EXPECT_TRUE(query(ray, kInf, -1)) << "the flares' occlusion query reaches the manager";
    // Pointing up misses the box, which shows that the query uses the ray it is given.
    EXPECT_FALSE(query(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), kInf, -1));
}

TEST_F(PhysicsTest, TriggersAreHitOnlyWhenAllowed)
{
    manager->SetRaycastsHitTriggers(false);
    GameObject& zone = MakeObject("zone", Vector3f(0.0f, 0.0f, 10.0f));
    TestBoxCollider& box = AddBox(zone);
    box.SetIsTrigger(true);
    RaycastHit hit;
    EXPECT_FALSE(Physics_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, kInf, -1));
    box.SetIsTrigger(false);
    EXPECT_TRUE(Physics_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, kInf, -1));
    EXPECT_EQ(hit.collider, &box);
    manager->SetRaycastsHitTriggers(true);
    // The same box, again a trigger, is hit now, so it is the manager's setting that decides and
    // not the shape.
    box.SetIsTrigger(true);
    EXPECT_TRUE(Physics_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, kInf, -1)) << "allowed again";
}

TEST_F(PhysicsTest, CapsuleCastScalesTheFractionByItsDistance)
{
    GameObject& wall = MakeObject("wall", Vector3f(0.0f, 0.0f, 200.0f));
    TestBoxCollider& box = AddBox(wall, Vector3f(10.0f, 10.0f, 2.0f));
    RaycastHit hit;
    // As with rays, a zero direction fails at once.
    EXPECT_FALSE(
        Physics_CapsuleCast(Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 0), hit, kInf, -1));
    ASSERT_TRUE(
        Physics_CapsuleCast(Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 2), hit, kInf, -1));
    EXPECT_EQ(hit.collider, &box);
    // An infinite distance cannot scale a fraction, so a finite reach is used. The near face is at
    // 199 and the radius takes off 0.5, giving 198.5, a fraction of 0.0001985.
    EXPECT_NEAR(hit.distance, 200.0f - 1.0f - 0.5f, 0.05f) << "fraction x 1,000,000";
    EXPECT_EQ(hit.uv.x, 0.0f);
    ASSERT_TRUE(
        Physics_CapsuleCast(Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 1), hit, 400.0f, -1));
    // The same hit with a reach of 400 is a fraction of 0.49625, and scaling must bring it back to
    // 198.5.
    EXPECT_NEAR(hit.distance, 198.5f, 0.05f);
}

// Warnings are dropped, while an invalid parameter and a failed assertion are each logged once.
// The assertion's answer tells the kit to carry on instead of stopping.
TEST_F(PhysicsTest, KitErrorStreamIgnoresRejectedDescriptions)
{
    ErrorStream stream;
    stream.reportError(PhysicsKit::kDebugWarning, "rejected", "kit.cpp", 1);
    stream.reportError(PhysicsKit::kErrorInvalidParameter, "bad value", "kit.cpp", 2);
    EXPECT_EQ(log.Count("rejected"), 0);
    EXPECT_EQ(log.Count("bad value"), 1);
    EXPECT_EQ(stream.reportAssertViolation("broken", "kit.cpp", 3), PhysicsKit::AssertResponse::kContinue);
    EXPECT_EQ(log.Count("broken"), 1);
}

// The renames let data stored under an old spelling find the present field. The null check comes
// first because the set is dereferenced on the next line.
TEST_F(PhysicsTest, OldFieldNamesAreRegisteredAtStartUp)
{
    struct Case
    {
        const char* className;
        const char* field;
        const char* oldName;
    } cases[] = {{"PhysicsManager", "m_BounceThreshold", "m_BounceTreshold"},
                 {"PhysicMaterial", "bounciness", "bouncyness"}};
    for (const Case& c : cases)
    {
        const std::set<std::string>* renames = GetFieldRenames(c.className, c.field);
        ASSERT_NE(renames, nullptr) << c.className;
        EXPECT_EQ(renames->count(c.oldName), 1u) << c.className;
    }
}
