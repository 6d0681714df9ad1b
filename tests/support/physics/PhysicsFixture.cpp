/*
 * Builds a small engine for each physics test and takes it down again, with test components that
 * record what the physics code tells them. SetUp registers the engine's classes together with the
 * test classes, then puts fresh time and physics managers in their slots; TearDown deletes the
 * objects before the classes. The recorders write to static lists shared by all their instances,
 * so messages to different objects keep their relative order, and SetUp empties these lists. Tests
 * build a scene with the Make and Add helpers and move it on with AdvanceTo.
 */
#include "tests/support/physics/PhysicsFixture.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <cstring>

void TestBoxCollider::RegisterClass()
{
    Object::RegisterClass(kClassID, Collider::kClassID, "TestBoxCollider", sizeof(TestBoxCollider),
                          ProduceObject<TestBoxCollider>, false);
}

// Any earlier shape is dropped first, so the collider never holds two. The kit takes half extents:
// a size of (2, 1, 1) under a world scale of (1, 2, 1) gives (1, 1, 0.5). Without a transform the
// scale counts as 1. createCount lets a test tell a rebuild from a resize in place.
void TestBoxCollider::Create(Rigidbody* skip)
{
    Cleanup();
    ++createCount;
    PhysicsKit::BoxShapeDesc desc;
    Transform* transform = GetTransformPtr();
    const Vector3f scale =
        transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    desc.dimensions = ToKit(Scale(size, scale) * 0.5f);
    FinishCreate(desc, skip);
}

// Resizes the existing shape without rebuilding it, so createCount stays the same. The half-extent
// formula must match the one in Create, or a scaled box would differ from one built at that scale.
// With no shape there is nothing to do, as Create reads the scale itself.
void TestBoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    const Vector3f scale = GetTransformPtr()->GetWorldScaleLossy();
    m_Shape->setDimensions(ToKit(Scale(size, scale) * 0.5f));
}

namespace
{
// Each entry is the object's name, a colon and the message's integer: a value of 4 heard on
// "Child" becomes "Child:4".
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
    // Registered with an integer parameter, which is why the handler can print data.data as a
    // number.
    RegisterMessageCallback(kClassID, EngineMessages::kOnTransformChanged, HearTransformChange,
                            kMessageParameterInt);
}

// One list serves all listeners, so a test can check the order in which several objects heard a
// change.
std::vector<std::string>& TransformListener::Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

namespace
{
// Handles all the messages EventReceiver registers and uses the argument's type to decide how to
// read data.data: as a collider pointer, as a contact record or as the bits of a float. The float
// is copied with memcpy because a cast would convert the number: 1.0f travels as 0x3F800000, which
// a cast would turn into 1065353216. Fields that a message does not supply keep their defaults,
// such as -1 for side.
void HearEvent(Object* receiver, int messageID, MessageData& data)
{
    EventReceiver& self = *static_cast<EventReceiver*>(receiver);
    EventReceiver::Heard heard;
    heard.object = self.GetGameObject().GetName();
    heard.message = GetEngineMessageHandler().GetMessage(messageID).name;
    if (data.type == Collider::kClassID)
        heard.collider = reinterpret_cast<Collider*>(data.data);
    else if (data.type == kMessageParameterCollision)
    {
        // The values are copied out here, so the log keeps no pointer to the record itself. The
        // collider and body pointers it does keep are good only while those objects exist.
        const ContactRecord& record = *reinterpret_cast<const ContactRecord*>(data.data);
        heard.side = record.receiverSide;
        heard.otherCollider = record.GetOtherCollider();
        heard.otherBody = record.GetOtherBody();
        heard.relativeVelocity = record.GetRelativeVelocity();
    }
    else if (data.type == kMessageParameterFloat)
        std::memcpy(&heard.force, &data.data, sizeof(heard.force));
    else if (data.type == kMessageParameterManagedObject && CharacterController::GetCurrentHit() != nullptr)
    {
        // The hit details come from the controller's current hit and not from the message
        // argument, so they have to be read during the dispatch.
        heard.collider = CharacterController::GetCurrentHit()->collider;
        heard.relativeVelocity = CharacterController::GetCurrentHit()->normal;
    }
    // Recorded before the reaction runs, so the reaction finds its own message at the end of the
    // log, and messages it sets off come after it.
    EventReceiver::Log().push_back(heard);
    if (EventReceiver::Reaction() != nullptr)
        EventReceiver::Reaction()(self);
}
} // namespace

void EventReceiver::RegisterClass()
{
    Object::RegisterClass(kClassID, Component::kClassID, "EventReceiver", sizeof(EventReceiver),
                          ProduceObject<EventReceiver>, false);
}

// The parameter types given here are the ones HearEvent branches on. A message added with another
// type would be logged with its object and name alone until HearEvent gets a branch for it.
void EventReceiver::InitializeClass()
{
    using namespace EngineMessages;
    RegisterMessageCallback(kClassID, kOnTriggerEnter, HearEvent, Collider::kClassID);
    RegisterMessageCallback(kClassID, kOnTriggerExit, HearEvent, Collider::kClassID);
    RegisterMessageCallback(kClassID, kOnTriggerStay, HearEvent, Collider::kClassID);
    RegisterMessageCallback(kClassID, kOnCollisionEnter, HearEvent, kMessageParameterCollision);
    RegisterMessageCallback(kClassID, kOnCollisionExit, HearEvent, kMessageParameterCollision);
    RegisterMessageCallback(kClassID, kOnCollisionStay, HearEvent, kMessageParameterCollision);
    RegisterMessageCallback(kClassID, kOnJointBreak, HearEvent, kMessageParameterFloat);
    RegisterMessageCallback(kClassID, kOnControllerColliderHit, HearEvent, kMessageParameterManagedObject);
}

std::vector<EventReceiver::Heard>& EventReceiver::Log()
{
    static std::vector<Heard> heard;
    return heard;
}

// Returns a reference to a function pointer, so a test installs a reaction by assigning to the
// call: EventReceiver::Reaction() = f. SetUp sets it back to null so that it does not carry over
// into the next test.
void (*&EventReceiver::Reaction())(EventReceiver&)
{
    static void (*reaction)(EventReceiver&) = nullptr;
    return reaction;
}

void OrderProbe::RegisterClass()
{
    Object::RegisterClass(kClassID, Behaviour::kClassID, "OrderProbe", sizeof(OrderProbe), ProduceObject<OrderProbe>,
                          false);
}

// If the ConstantForce ran first, the body still gets its force in the first step and none after
// that; if this ran first, the body gets no force at all. An object without a ConstantForce is
// left unchanged.
void OrderProbe::FixedUpdate()
{
    if (ConstantForce* force = GetGameObject().QueryComponent<ConstantForce>())
        force->m_Force = Vector3f(0, 0, 0);
}

// Joins the fixed-step list at order 0. The list node is a member of the probe, and
// RemoveFromManager unlinks that same node.
void OrderProbe::AddToManager()
{
    GetFixedBehaviourManager()->AddBehaviour(m_Node, 0);
}

EventReceiver& PhysicsTest::AddReceiver(GameObject& go)
{
    return *static_cast<EventReceiver*>(ProduceComponentAndAttach(go, EventReceiver::kClassID, nullptr, nullptr));
}

// The order matters. Classes left from an earlier test go first, and the test classes are added
// before InitializeAllClasses so that they are set up with the engine's own. The engine messages
// must exist before the InitializeClass callbacks attach handlers to them, and the message tables
// are built once those handlers are in place.
void PhysicsTest::SetUp()
{
    Object::CleanupAllClasses();
    RegisterAllClasses();
    RegisterClassCallbacks(TestBoxCollider::kClassID, TestBoxCollider::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(TransformListener::kClassID, TransformListener::RegisterClass,
                           TransformListener::InitializeClass, nullptr);
    RegisterClassCallbacks(EventReceiver::kClassID, EventReceiver::RegisterClass, EventReceiver::InitializeClass,
                           nullptr);
    RegisterClassCallbacks(OrderProbe::kClassID, OrderProbe::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    TransformListener::Heard().clear();
    EventReceiver::Log().clear();
    EventReceiver::Reaction() = nullptr;

    time = static_cast<TimeManager*>(
        Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kTimeManager, time);
    time->SetTime(0.0);
    manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The manager is in its slot before Reset and AfterLoad, so code they reach can already look
    // it up there.
    SetManagerByIndex(kPhysicsManager, manager);
    manager->Reset();
    manager->AfterLoad(kDefaultAwakeFromLoad);
}

// Game objects go first, together with their components; the second search then takes what is
// left, such as the managers and loose materials. The classes are cleaned up once no instances
// remain. The time and manager members must not be used after this.
void PhysicsTest::TearDown()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
        DeleteGameObjectAndComponents(*static_cast<GameObject*>(object));
    // The list now holds pointers to deleted objects, so it is emptied before it is used again.
    objects.clear();
    Object::FindAllDerivedObjectPointers(0, objects);
    for (Object* object : objects)
        DeleteObjectWithLabel(object);
    GameObject::ClearActiveLists();
    Object::CleanupAllClasses();
    SetPhysicsEventDispatcher(nullptr);
}

// The position is applied after the parent is set, so it is the final word on where the object
// stands, whatever SetParent did to it.
GameObject& PhysicsTest::MakeObject(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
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
    TestBoxCollider* box = static_cast<TestBoxCollider*>(
        ProduceComponentAndAttach(go, TestBoxCollider::kClassID, nullptr, nullptr));
    // Attaching woke it with the unit size; build it again at this size.
    box->size = size;
    // The unit-size shape has to go first, because CreateIfNeeded is for a collider that has none.
    // The builds made in this helper count too, so a test should compare createCount with the
    // value it had after AddBox.
    box->Cleanup();
    box->CreateIfNeeded();
    return *box;
}

TransformListener& PhysicsTest::AddListener(GameObject& go)
{
    return *static_cast<TransformListener*>(
        ProduceComponentAndAttach(go, TransformListener::kClassID, nullptr, nullptr));
}

// The material belongs to no game object; TearDown's second search deletes it.
PhysicMaterial& PhysicsTest::MakeMaterial()
{
    PhysicMaterial* material = static_cast<PhysicMaterial*>(
        Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    return *material;
}

// The argument is an absolute time, not a delta. With three steps due, PrepareFixedSteps runs
// once, FixedUpdate three times and Interpolate once, and the result is 3. With none due, the
// preparation is skipped but Interpolate still runs, as in a frame drawn between two fixed steps.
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
