/*
 * Builds a fresh class registry for each test, hands out helpers that create objects in it, and
 * takes it all down in an order that keeps deletion working. The test classes append to one shared
 * event list from AfterLoad and the log callback appends errors to another, so a test calls into
 * the engine and then reads the lists back. SetUp empties both before the callback is installed.
 * The fake backends are members of the fixture installed by pointer; they stay installed until the
 * objects that may call them are deleted.
 */
#include "tests/Runtime/GameCode/Lifetime/LifetimeFixture.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Utilities/Log.h"

std::vector<AfterLoadEvent>& AfterLoadEvents()
{
    // A function-local static is built on first use, so the AfterLoad overrides defined inline in
    // the header and the ones in this source share one list whatever the order of static
    // initialisation.
    static std::vector<AfterLoadEvent> events;
    return events;
}

std::vector<int> AfterLoadLabels()
{
    std::vector<int> labels;
    for (const AfterLoadEvent& event : AfterLoadEvents())
        labels.push_back(event.label);
    return labels;
}

PPtr<Object> RefTo(Object* object)
{
    PPtr<Object> reference;
    // The reference carries an instance ID, not the pointer, and ID 0 is the null reference.
    reference.SetInstanceID(object != nullptr ? object->GetInstanceID() : 0);
    return reference;
}

// --- Test classes -----------------------------------------------------------

template <class TransferFunction>
void TestAsset::Transfer(TransferFunction& transfer)
{
    // No base class Transfer is called, so the inherited name has to be transferred by hand.
    // TestLeafAsset declares no Transfer of its own and inherits this one.
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Label, "m_Label");
    transfer.Transfer(m_Refs, "m_Refs");
}
IMPLEMENT_OBJECT_SERIALIZE(TestAsset)

void TestAsset::RegisterClass()
{
    // The parent has to be in the registry before the child. The check keeps a parent that another
    // class already brought in from being registered twice.
    if (!IsClassRegistered(NamedObject::kClassID))
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "TestAsset", sizeof(TestAsset), ProduceObject<TestAsset>,
                          false);
}

void TestLeafAsset::RegisterClass()
{
    if (!IsClassRegistered(NamedObject::kClassID))
        NamedObject::RegisterClass();
    // The registered parent is NamedObject although the C++ base is TestAsset, so to the class
    // registry a leaf asset is a sibling of TestAsset and not derived from it.
    Object::RegisterClass(kClassID, NamedObject::kClassID, "TestLeafAsset", sizeof(TestLeafAsset),
                          ProduceObject<TestLeafAsset>, false);
}

template <class TransferFunction>
void TestRefComponent::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Label, "m_Label");
    transfer.Transfer(m_Refs, "m_Refs");
}
IMPLEMENT_OBJECT_SERIALIZE(TestRefComponent)

void TestRefComponent::AfterLoad(int mode)
{
    Transform* transform = GetTransformPtr();
    // A component without a transform records the zero vector, so a test that wants to prove a
    // position was read should place its object away from the origin.
    AfterLoadEvents().push_back({m_Label, mode, transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0)});
}

void TestRefComponent::RegisterClass()
{
    if (!IsClassRegistered(Component::kClassID))
        Component::RegisterClass();
    Object::RegisterClass(kClassID, Component::kClassID, "TestRefComponent", sizeof(TestRefComponent),
                          ProduceObject<TestRefComponent>, false);
}

template <class TransferFunction>
void TestRigidbody::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Label, "m_Label");
}
IMPLEMENT_OBJECT_SERIALIZE(TestRigidbody)

void TestRigidbody::RegisterClass()
{
    if (!IsClassRegistered(Component::kClassID))
        Component::RegisterClass();
    Object::RegisterClass(kClassID, Component::kClassID, "Rigidbody", sizeof(TestRigidbody), ProduceObject<TestRigidbody>,
                          false);
}

template <class TransferFunction>
void TestScript::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // m_Script is not transferred. A copied script component gets it only through
    // SetBehaviourScript on the backend.
    transfer.Transfer(m_Label, "m_Label");
    transfer.Transfer(m_Refs, "m_Refs");
}
IMPLEMENT_OBJECT_SERIALIZE(TestScript)

void TestScript::RegisterClass()
{
    if (!IsClassRegistered(Behaviour::kClassID))
        Behaviour::RegisterClass();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "MonoBehaviour", sizeof(TestScript),
                          ProduceObject<TestScript>, false);
}

// --- Fake backends ----------------------------------------------------------

uint32_t FakeScriptingBackend::Add(void* wrapper, bool strong)
{
    // A handle is its slot index plus one: the first is 1 and lives in m_Handles[0], which leaves
    // 0 free as the invalid handle. Slots are never reused, so a stale handle stays recognisable.
    m_Handles.push_back({wrapper, strong, true});
    return uint32_t(m_Handles.size());
}

void* FakeScriptingBackend::GetTarget(uint32_t handle)
{
    // The test for 0 must come first, because handle - 1 would wrap around.
    if (handle == 0 || handle > m_Handles.size() || !m_Handles[handle - 1].live)
    {
        ADD_FAILURE() << "GetTarget of a dead handle " << handle;
        return nullptr;
    }
    void* target = m_Handles[handle - 1].target;
    // A live weak handle whose wrapper was collected is not an error; it reads as null.
    return collected.count(target) ? nullptr : target;
}

void FakeScriptingBackend::FreeHandle(uint32_t handle)
{
    if (handle == 0 || handle > m_Handles.size() || !m_Handles[handle - 1].live)
    {
        ADD_FAILURE() << "handle " << handle << " freed twice";
        return;
    }
    m_Handles[handle - 1].live = false;
}

void FakeScriptingBackend::CollectGarbage()
{
    ++collections;
    std::set<void*> held;
    // The strong targets are gathered completely before anything is collected, since one wrapper
    // may have several handles. With weak handle 1 and strong handle 2 on the same wrapper, a
    // single pass would collect it at handle 1.
    for (const Handle& handle : m_Handles)
        if (handle.live && handle.strong)
            held.insert(handle.target);
    for (const Handle& handle : m_Handles)
        if (handle.live && !kept.count(handle.target) && !held.count(handle.target))
            collected.insert(handle.target);
}

bool FakeScriptingBackend::DisableScriptComponent(Object& script)
{
    // The attempt is recorded even when it is made to fail, so tests can count calls and failures
    // separately.
    disabled.push_back(script.GetInstanceID());
    return !failingDisable.count(script.GetInstanceID());
}

Object* FakeScriptComponentBackend::GetBehaviourScript(Component& behaviour)
{
    return static_cast<TestScript&>(behaviour).m_Script.Resolve();
}

void FakeScriptComponentBackend::SetBehaviourScript(Component& behaviour, Object* script)
{
    TestScript& testScript = static_cast<TestScript&>(behaviour);
    testScript.m_Script = RefTo(script);
    // The label is 0 until Transfer reads it, so 1 means the script arrived before the data. The
    // source component needs a non-zero label for this to tell the two apart.
    setBeforeRead.push_back(testScript.m_Label == 0);
}

// --- Fixture ----------------------------------------------------------------

namespace
{
// The log callback is a plain function with no user pointer, so its list cannot be a member of the
// fixture.
std::vector<std::string> s_Errors;

void RecordErrors(const char* message, const char*, int logType)
{
    if (logType == kLogTypeError || logType == kLogTypeAssert || logType == kLogTypeException)
        s_Errors.push_back(message);
}
} // namespace

std::vector<std::string>& LifetimeTest::Errors()
{
    return s_Errors;
}

void LifetimeTest::SetUp()
{
    Object::RecordMainThread();
    Object::CleanupAllClasses();
    Behaviour::RegisterClass();
    TestAsset::RegisterClass();
    TestLeafAsset::RegisterClass();
    TestRefComponent::RegisterClass();
    TestRigidbody::RegisterClass();
    TestScript::RegisterClass();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    SetScriptingBackend(&scripting);
    SetScriptComponentBackend(&scriptComponents);
    AfterLoadEvents().clear();
    s_Errors.clear();
    // Installed last, so messages logged while setting up do not count as errors of the test.
    SetLogCallback(RecordErrors, true);
}

void LifetimeTest::TearDown()
{
    SetLogCallback(nullptr, true);
    // Managers are objects too and are deleted below. Emptying the slots first means no slot
    // points to a deleted manager.
    for (int i = 0; i < kManagerCount; ++i)
        SetManagerByIndex(i, nullptr);
    std::vector<Object*> objects;
    // The pointers are gathered once before the first deletion, so deleting does not disturb the
    // search.
    Object::FindAllDerivedObjectPointers(0, objects);
    for (Object* object : objects)
        DeleteObjectWithLabel(object);
    GameObject::ClearActiveLists();
    // The class registry goes only after the last object, and the backends after that.
    Object::CleanupAllClasses();
    SetScriptingBackend(nullptr);
    SetScriptComponentBackend(nullptr);
    AfterLoadEvents().clear();
}

GameObject& LifetimeTest::MakeGameObject(const char* name, Transform* parent)
{
    // The component names are a variable argument list that ends at the nullptr.
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
        TransformOf(*go).SetParent(parent, 0);
    return *go;
}

Component& LifetimeTest::AddComponentOfClass(GameObject& go, int classID)
{
    return *ProduceComponentAndAttach(go, classID, nullptr, nullptr);
}

TestRefComponent& LifetimeTest::AddRefComponent(GameObject& go, int label)
{
    TestRefComponent& component = static_cast<TestRefComponent&>(AddComponentOfClass(go, TestRefComponent::kClassID));
    // Set after attaching, so an event recorded while the component is being attached would carry
    // label 0.
    component.m_Label = label;
    return component;
}

TestAsset& LifetimeTest::MakeAsset(const char* name, int label)
{
    TestAsset* asset = static_cast<TestAsset*>(
        Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName(name);
    asset->m_Label = label;
    return *asset;
}
