// DovedArizez.Physics, Collider and Rigidbody as scripts see them, over a
// physics manager in its slot: the casts and their hit records, the bodies
// of colliders, constraints and kinematic bodies; and the Collision a
// contact record becomes for each side.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/ExportGenerated/PhysicsBindings.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"

#include <gtest/gtest.h>

namespace
{
using bindingtest::CheckManagedIn;

// Checks the physics bindings from both ends: the tests run managed check methods that return one
// string, then read the native components to see that the values arrived. Each test starts from
// the same scene, a box at the origin and a sphere with a body above it, under a physics manager
// made for that test. Collisions are instead converted straight from a hand-filled record, without
// a simulation step.
class PhysicsBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bindingtest::ClearReports();
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The manager takes its slot before Reset and AfterLoad run and before the first body or
        // collider is created.
        SetManagerByIndex(kPhysicsManager, manager);
        manager->Reset();
        manager->AfterLoad(kDefaultAwakeFromLoad);
        floorObject = CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
        floor = floorObject->QueryComponent<BoxCollider>();
        ball = CreateGameObject("Ball", "Transform", "Rigidbody", "SphereCollider", nullptr);
        // Five metres up, the ball touches neither the unit box at the origin nor a cast that runs
        // along z at the box's height.
        ball->GetTransformPtr()->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
        sphere = ball->QueryComponent<SphereCollider>();
        body = ball->QueryComponent<Rigidbody>();
    }
    void TearDown() override
    {
        // The scene goes first, while the manager is still in its slot; then the slot is emptied,
        // so it never points at a destroyed manager.
        bindingtest::DestroyEverything();
        SetManagerByIndex(kPhysicsManager, nullptr);
        Object::DestroyObject(manager);
    }

    // Plain pointers without ownership: TearDown destroys the manager itself and leaves the scene
    // objects to DestroyEverything.
    PhysicsManager* manager = nullptr;
    GameObject* floorObject = nullptr;
    GameObject* ball = nullptr;
    BoxCollider* floor = nullptr;
    SphereCollider* sphere = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(PhysicsBindings, CastsClearTheColliderFirstNormaliseTheDirectionAndHitWithTheManagedCollider)
{
    MonoObject* marker = GetManagedWrapper(ball);
    // Along (0, 0, 5) from 5 m before the unit box: the hit is 4.5 m away
    // on its near face, so the direction was taken as (0, 0, 1).
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Casts", {GetManagedWrapper(floor), marker}),
              "False True 7|True 4.5 0,0,-1 True|False True|False True|True True|True 4.5 0,0,-1 True|"
              "System.NullReferenceException: ");
}

TEST_F(PhysicsBindings, BodiesOfCollidersConstraintsAndKinematicForces)
{
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Bodies",
                             {GetManagedWrapper(sphere), GetManagedWrapper(body), GetManagedWrapper(floor)}),
              "True|True|0|System.NullReferenceException: ");
    // Read from the native body, so the value has passed through the binding and was not merely
    // echoed by the script.
    EXPECT_EQ(body->GetConstraints(), 0x7E);
    EXPECT_EQ(body->GetVelocity().y, 0.0f) << "no force reaches a kinematic body";
}

Vector3f VectorAt(const ScriptContactPoint& point, bool normal)
{
    return normal ? point.normal : point.point;
}

TEST_F(PhysicsBindings, ACollisionIsReadFromItsReceiversSide)
{
    // Only the first body is set. The floor has no Rigidbody, which is why side 0 expects a null
    // rigidbody below.
    ContactRecord record;
    record.body0 = body;
    record.collider0 = sphere;
    record.collider1 = floor;
    record.relativeVelocity = Vector3f(1.0f, 2.0f, 3.0f);
    record.points.push_back(
        ContactPointRecord{sphere, floor, Vector3f(0.0f, 0.25f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)});

    // One row holds the side to convert for, followed by what the managed Collision must then
    // contain.
    struct Side
    {
        uint8_t receiverSide;
        Object* rigidbody;
        Object* collider;
        float velocitySign;
        Object* thisCollider;
        Object* otherCollider;
        float normalSign;
    };
    // Side 1 is the record's flag set: the first body and collider are the
    // other ones, the stored velocity holds and the normals are negated.
    const Side sides[] = {{1, body, sphere, 1.0f, floor, sphere, -1.0f},
                          {0, nullptr, floor, -1.0f, sphere, floor, 1.0f}};
    for (const Side& side : sides)
    {
        // The same record serves both passes, with only the side changed. Side 1 gives velocity
        // (1, 2, 3) and normal (0, -1, 0); side 0 gives (-1, -2, -3) and (0, 1, 0). A conversion
        // that flipped the stored normal in place would fail the second pass.
        record.receiverSide = side.receiverSide;
        MonoObject* collision = ConvertCollisionToManaged(&record);
        ASSERT_NE(collision, nullptr);
        EXPECT_STREQ(mono_class_get_name(mono_object_get_class(collision)), "Collision");
        // The managed fields begin right after the MonoObject header, so the struct must match the
        // managed class in field order and size. The class name is checked first because the cast
        // itself checks nothing.
        const auto* fields = reinterpret_cast<const ScriptCollisionFields*>(
            reinterpret_cast<char*>(collision) + sizeof(MonoObject));
        const int s = side.receiverSide;
        EXPECT_EQ(fields->relativeVelocity, Vector3f(1.0f, 2.0f, 3.0f) * side.velocitySign) << s;
        EXPECT_EQ(fields->rigidbody, side.rigidbody != nullptr ? GetManagedWrapper(side.rigidbody) : nullptr)
            << s;
        EXPECT_EQ(fields->collider, GetManagedWrapper(side.collider)) << s;
        // Must stop the test on failure, since the next line reads element 0.
        ASSERT_EQ(mono_array_length(fields->contacts), 1u) << s;
        const ScriptContactPoint& point = *mono_array_addr(fields->contacts, ScriptContactPoint, 0);
        EXPECT_EQ(VectorAt(point, false), Vector3f(0.0f, 0.25f, 0.0f)) << s;
        EXPECT_EQ(VectorAt(point, true), Vector3f(0.0f, side.normalSign, 0.0f)) << s;
        EXPECT_EQ(point.thisCollider, GetManagedWrapper(side.thisCollider)) << s;
        EXPECT_EQ(point.otherCollider, GetManagedWrapper(side.otherCollider)) << s;
    }

    // The receiver side stays 0 from the last pass; only the contacts are removed.
    record.points.clear();
    MonoObject* empty = ConvertCollisionToManaged(&record);
    ASSERT_NE(empty, nullptr);
    const auto* fields =
        reinterpret_cast<const ScriptCollisionFields*>(reinterpret_cast<char*>(empty) + sizeof(MonoObject));
    // Asserted before the length is taken, because mono_array_length reads through the pointer.
    ASSERT_NE(fields->contacts, nullptr);
    EXPECT_EQ(mono_array_length(fields->contacts), 0u) << "no contacts: an empty array";
}

} // namespace

namespace
{
using bindingtest::CheckWrapper;

// The engine interface's Physics, Rigidbody, SphereCollider and MeshCollider
// over the bound calls.
TEST_F(PhysicsBindings, TheQueriesFillDefaultsAndLeaveAMissedHitAsItWas)
{
    manager->SetGravity(Vector3f(0.0f, -3.0f, 0.0f));
    // After a miss the collider is null, but the distance 4.5 and the point (0, 0, -0.5) on the
    // box's near face remain from the earlier hit. The last field is the gravity set above.
    EXPECT_EQ(CheckWrapper("Queries"),
              "True 4.5 Floor|False 4.5 null (0.0, 0.0, -0.5)|True 4.5 Floor|False 4.5 null|False 4.5 null|"
              "True 4.5 Floor|True 4.25 Floor|(0.0, -3.0, 0.0)");
}

TEST_F(PhysicsBindings, AColliderInTheIgnoredLayerIsHitOnlyWhenTheMaskNamesIt)
{
    // The collider already exists from SetUp, so the new layer has to reach it afterwards. In a
    // mask, layer 2 is the bit 1 << 2, or 4.
    floorObject->SetLayer(2);
    EXPECT_EQ(CheckWrapper("Layers"), "False False False True True True True False");
}

TEST_F(PhysicsBindings, AHitGivesTheBodyAndItsTransformOrTheStaticCollidersTransform)
{
    // The two arguments cover both cases: the ball's collider has a body, the floor's has none.
    EXPECT_EQ(CheckWrapper("HitBodies", {GetManagedWrapper(body), GetManagedWrapper(floor)}), "True True True|True True True");
}

TEST_F(PhysicsBindings, EveryForceOverloadWithoutAModeGivesModeZero)
{
    // Without gravity, the velocities compared below come from the pushes alone.
    manager->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody* bodies[4];
    std::vector<MonoObject*> wrappers;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* go = CreateGameObject("Pushed", "Transform", "Rigidbody", "SphereCollider", nullptr);
        // At x = 10, 20, 30 and 40 and 50 m up, the bodies touch neither each other nor the floor
        // and ball, so no contact alters their velocities.
        go->GetTransformPtr()->SetPosition(Vector3f(10.0f * float(i + 1), 50.0f, 0.0f));
        bodies[i] = go->QueryComponent<Rigidbody>();
        wrappers.push_back(GetManagedWrapper(bodies[i]));
    }
    EXPECT_EQ(CheckWrapper("Forces", wrappers), "pushed");
    // Has to be read before FixedUpdate, as the point is that this mode needs no step.
    EXPECT_EQ(bodies[3]->GetVelocity(), Vector3f(1.0f, 2.0f, 3.0f)) << "mode 2 changes the velocity at once";
    manager->FixedUpdate();
    const Vector3f pushed = bodies[0]->GetVelocity();
    EXPECT_GT(pushed.z, 0.0f) << "a force acts over the step";
    // Body 3 had its z velocity of 3 at once; staying below that tells a force spread over the
    // step from a direct velocity change.
    EXPECT_LT(pushed.z, 3.0f);
    // Body 0 is the reference and body 3 used another mode, so only 1 and 2 are compared. Equal
    // bodies given equal forces for one step must match exactly.
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(bodies[i]->GetVelocity(), pushed) << "overload " << i;
}

TEST_F(PhysicsBindings, BodyAndColliderSettingsReachTheirComponents)
{
    manager->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(CheckWrapper("Bodies", {GetManagedWrapper(body)}),
              "(1.0, 2.0, 3.0) False|(4.0, 5.0, 6.0) True|moved");
    // The script's string shows only what the getters return; these native reads show that the
    // setters changed the component.
    EXPECT_TRUE(body->GetIsKinematic());
    EXPECT_EQ(body->GetConstraints(), 2);

    GameObject* meshObject = CreateGameObject("Rock", "Transform", "MeshCollider", nullptr);
    MeshCollider* mesh = meshObject->QueryComponent<MeshCollider>();
    EXPECT_EQ(CheckWrapper("Colliders", {GetManagedWrapper(sphere), GetManagedWrapper(mesh)}),
              "(0.0, 1.0, 0.0) 2|True True True");
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 2.0f);
    EXPECT_TRUE(mesh->GetConvex());

}

TEST_F(PhysicsBindings, WrappersOfDestroyedComponentsRaiseNullReference)
{
    GameObject* meshObject = CreateGameObject("Rock", "Transform", "MeshCollider", nullptr);
    GameObject* animated = CreateGameObject("Animated", "Transform", "Animation", nullptr);
    Component* components[] = {body, sphere, meshObject->QueryComponent<MeshCollider>(),
                                      animated->QueryComponent<Animation>()};
    std::vector<MonoObject*> wrappers;
    // All wrappers are fetched while the components live. The managed objects outlast them and are
    // what the script calls on.
    for (Component* component : components)
        wrappers.push_back(GetManagedWrapper(component));
    // Only the components are destroyed, not their GameObjects. From here body and sphere dangle,
    // and TearDown does not use them.
    for (Component* component : components)
        DestroyObjectImmediate(component);
    EXPECT_EQ(CheckWrapper("DeadComponents", wrappers),
              "NullReferenceException: |NullReferenceException: |NullReferenceException: |"
              "NullReferenceException: |NullReferenceException: |NullReferenceException: ");
}
} // namespace
