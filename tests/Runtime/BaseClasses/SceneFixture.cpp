/*
 * Sets up the engine's classes, messages and default tags and layers before a test and deletes
 * what is left afterwards, while recording components write what happens to them into one shared
 * event list. SetUp's order matters: classes first, then message numbers, then the class callbacks
 * that use those numbers, then the message tables. A message sent to a recorder reaches
 * RecordMessage, which logs it through Record and then runs the component's hook. The list
 * outlives a single test, so it is cleared at both ends.
 */
#include "tests/Runtime/BaseClasses/SceneFixture.h"

#include "Runtime/BaseClasses/MessageHandler.h"

namespace
{
void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    // The cast holds because this handler is registered just for RecordingComponent's class ID.
    RecordingComponent& component = *static_cast<RecordingComponent*>(receiver);
    const char* name = GetEngineMessageHandler().GetMessage(messageID).name.c_str();
    component.Record(name, data.data);
    if (component.onMessage)
        component.onMessage(component, name);
}

// A class of a name the requirement table lists but this program does not
// register: it requires the abstract "AudioBehaviour". Registered in every
// test so the table, built once per process, always has its entry.
class RequiresAudioBehaviour : public Component
{
public:
    enum { kClassID = 201 };
    RequiresAudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Component::kClassID, "AudioLowPassFilter", sizeof(RequiresAudioBehaviour),
                              ProduceObject<RequiresAudioBehaviour>, false);
    }
};

void InitializeRecordingComponent()
{
    using namespace EngineMessages;
    RegisterMessageCallback(RecordingComponent::kClassID, kOnLayersChanged, RecordMessage, 0);
    RegisterMessageCallback(RecordingComponent::kClassID, kOnDidAddComponent, RecordMessage, Component::kClassID);
    RegisterMessageCallback(RecordingComponent::kClassID, kOnTransformChanged, RecordMessage, kMessageParameterInt);
    RegisterMessageCallback(RecordingComponent::kClassID, kOnApplicationQuit, RecordMessage, 0);
}
} // namespace

std::vector<SceneEvent>& SceneEvents()
{
    static std::vector<SceneEvent> events;
    return events;
}

std::vector<std::string> EventsNamed(const char* what)
{
    // what is a std::string, so names compare by text and not by pointer. An event {"child",
    // "Deactivate", 1} comes out as "child:1".
    std::vector<std::string> out;
    for (const SceneEvent& event : SceneEvents())
        if (event.what == what)
            out.push_back(event.who + ":" + std::to_string(event.value));
    return out;
}

RecordingComponent::~RecordingComponent()
{
    // Logs "-" without asking for the game object; the instance ID tells which recorder was
    // deleted.
    SceneEvents().push_back({"-", "Deleted", GetInstanceID()});
}

void RecordingComponent::Deactivate(int operation)
{
    // Logged before the parent's state, so "ParentActive" (1 or 0) directly follows its
    // "Deactivate". A root object adds no second event.
    Record("Deactivate", operation);
    if (recordParentState)
    {
        Transform* transform = GetTransformPtr();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        if (parent != nullptr)
            Record("ParentActive", parent->GetGameObject().IsActive());
    }
}

void RecordingComponent::Record(const char* what, intptr_t value) const
{
    const GameObject* go = GetGameObjectPtr();
    // The event holds its own copies of the texts, so it stays readable after the game object is
    // deleted.
    SceneEvents().push_back({go != nullptr ? go->GetName() : "-", what, value});
}

void RecordingComponent::RegisterClass()
{
    Object::RegisterClass(kClassID, Component::kClassID, "RecordingComponent", sizeof(RecordingComponent),
                          ProduceObject<RecordingComponent>, false);
}

void SceneTest::SetUp()
{
    Object::CleanupAllClasses();
    RegisterAllClasses();
    RegisterClassCallbacks(RecordingComponent::kClassID, RecordingComponent::RegisterClass,
                           InitializeRecordingComponent, nullptr);
    RegisterClassCallbacks(RequiresAudioBehaviour::kClassID, RequiresAudioBehaviour::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
    // Must precede the class callbacks: InitializeRecordingComponent registers its handlers by
    // message number. The tables are built after them so that they include those handlers.
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    SceneEvents().clear();
}

void SceneTest::TearDown()
{
    std::vector<Object*> objects;
    // The pointers are gathered first, since deleting changes the set of live objects.
    Object::FindAllDerivedObjectPointers(0, objects);
    for (Object* object : objects)
        DeleteObjectWithLabel(object);
    GameObject::ClearActiveLists();
    Object::CleanupAllClasses();
    // Comes after the deletions because a recorder's destructor logs "Deleted".
    SceneEvents().clear();
}

GameObject& SceneTest::MakeGameObject(const char* name, Transform* parent)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
        TransformOf(*go).SetParent(parent, 0);
    return *go;
}

RecordingComponent& SceneTest::AddRecorder(GameObject& go)
{
    // Without the checks: a game object may carry several recorders.
    return *static_cast<RecordingComponent*>(
        ProduceComponentAndAttach(go, RecordingComponent::kClassID, nullptr, nullptr));
}
