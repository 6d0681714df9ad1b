/*
 * Builds and tears down a small physics world for each test. SetUp registers the classes,
 * including two made for tests, then creates the time and physics managers; TearDown deletes every
 * object and resets the global state. The helpers make objects, bodies, boxes, listeners and
 * materials in that world, and AdvanceTo drives the managers through the fixed steps due at a
 * given time.
 */
#include "PhysicsFixture.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"

void TestBoxCollider::RegisterClass()
{
    Object::RegisterClass(kClassID, Collider::kClassID, "TestBoxCollider", sizeof(TestBoxCollider),
                          ProduceObject<TestBoxCollider>, false);
}

// Drops the old shape before building, and counts each build so that tests can tell a rebuild from
// a resize.
void TestBoxCollider::Create(Rigidbody* skip)
{
    Cleanup();
    ++createCount;
    PhysicsKit::BoxShapeDesc desc;
    Transform* transform = GetTransformPtr();
    const Vector3f scale =
        transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    // The kit wants half extents: size (10, 1, 10) at scale 1 becomes (5, 0.5, 5).
    desc.dimensions = ToKit(Scale(size, scale) * 0.5f);
    FinishCreate(desc, skip);
}

// Resizes the existing shape in place, so createCount does not change. Without a shape there is
// nothing to do, as Create reads the scale itself.
void TestBoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    const Vector3f scale = GetTransformPtr()->GetWorldScaleLossy();
    m_Shape->setDimensions(ToKit(Scale(size, scale) * 0.5f));
}

namespace
{
// The cast holds because this callback is registered for TransformListener's class ID alone. It
// logs "name:value", where the value is the message's integer parameter.
void HearTransformChange(Object* receiver, int, MessageData& data)
{
    Component* component = static_cast<Component*>(receiver);
    TransformListener::Heard().push_back(std::string(component->GetGameObject().GetName()) + ":" +
                                         std::to_string(data.data));
}
} // namespace

void TransformListener::RegisterClass()
{
    Object::RegisterClass(kClassID, Component::kClassID, "TransformListener", sizeof(TransformListener),
                          ProduceObject<TransformListener>, false);
}

void TransformListener::InitializeClass()
{
    RegisterMessageCallback(kClassID, EngineMessages::kOnTransformChanged, HearTransformChange,
                            kMessageParameterInt);
}

// One list serves all listeners and outlives a test, which is why SetUp empties it.
std::vector<std::string>& TransformListener::Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void PhysicsTest::SetUp()
{
    Object::CleanupAllClasses();
    RegisterAllClasses();
    // The test classes must be registered before the classes are initialised. InitializeClass
    // registers a message callback, so it runs after the engine messages are set up and before
    // their tables are built.
    RegisterClassCallbacks(TestBoxCollider::kClassID, TestBoxCollider::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(TransformListener::kClassID, TransformListener::RegisterClass,
                           TransformListener::InitializeClass, nullptr);
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    TransformListener::Heard().clear();

    time = static_cast<TimeManager*>(
        Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kTimeManager, time);
    time->SetTime(0.0);
    manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kPhysicsManager, manager);
    manager->Reset();
    manager->AfterLoad(kDefaultAwakeFromLoad);
}

void PhysicsTest::TearDown()
{
    // Game objects go first together with their components; the second pass over class 0 takes
    // whatever remains, such as materials.
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
        DeleteGameObjectAndComponents(*static_cast<GameObject*>(object));
    // Its pointers are dead after the loop above and must not reach the second one.
    objects.clear();
    Object::FindAllDerivedObjectPointers(0, objects);
    for (Object* object : objects)
        DeleteObjectWithLabel(object);
    GameObject::ClearActiveLists();
    Object::CleanupAllClasses();
    // The dispatcher is global, so one installed by a test would otherwise outlive it.
    SetPhysicsEventDispatcher(nullptr);
}

GameObject& PhysicsTest::MakeObject(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    // The position is written after the parent, so attaching cannot alter where the object ends
    // up.
    if (parent != nullptr)
        go->GetTransformPtr()->SetParent(parent, 0);
    go->GetTransformPtr()->SetPosition(position);
    return *go;
}

Rigidbody& PhysicsTest::AddBody(GameObject& go)
{
    return *static_cast<Rigidbody*>(AddComponent(go, Rigidbody::kClassID));
}

TestBoxCollider& PhysicsTest::AddBox(GameObject& go, const Vector3f& size)
{
    // Changing size alone does not touch a shape that is already built.
    TestBoxCollider* box = static_cast<TestBoxCollider*>(
        ProduceComponentAndAttach(go, TestBoxCollider::kClassID, nullptr, nullptr));
    // Attaching woke it with the unit size; build it again at this size.
    box->size = size;
    box->Cleanup();
    box->CreateIfNeeded();
    return *box;
}

TransformListener& PhysicsTest::AddListener(GameObject& go)
{
    return *static_cast<TransformListener*>(
        ProduceComponentAndAttach(go, TransformListener::kClassID, nullptr, nullptr));
}

// Returned with defaults but not woken, so a test can set fields before calling AfterLoad.
PhysicMaterial& PhysicsTest::MakeMaterial()
{
    PhysicMaterial* material = static_cast<PhysicMaterial*>(
        Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    return *material;
}

// Returns the number of fixed steps run. In a new fixture AdvanceTo(0.0) returns 1, for the step
// due at 0. Preparation happens once, before the first step, and interpolation runs even when no
// step was due.
int PhysicsTest::AdvanceTo(double t)
{
    time->SetTime(t);
    int steps = 0;
    bool first = true;
    while (time->StepFixedTime())
    {
        if (first)
            manager->PrepareFixedSteps();
        first = false;
        manager->FixedUpdate();
        ++steps;
    }
    manager->Interpolate();
    return steps;
}
