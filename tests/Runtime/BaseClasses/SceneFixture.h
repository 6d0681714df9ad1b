// Test fixture for the scene classes: the program's classes plus a recording
// component class, the engine messages numbered and their tables built, the
// default tags and layers, and every object left by a test deleted again.
#pragma once

#include "tests/support/engine/EngineClassesFixture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"

#include <functional>
#include <string>
#include <vector>

// One thing a recording component heard.
struct SceneEvent
{
    std::string who; // the game object's name, or "-" when not attached
    std::string what;
    intptr_t value;
};

// Every event of the current test, in order.
std::vector<SceneEvent>& SceneEvents();
// The events whose what equals what, as "who:value" texts.
std::vector<std::string> EventsNamed(const char* what);

// A component that records its callbacks and the messages it receives
// ("OnLayersChanged", "OnDidAddComponent", "OnTransformChanged",
// "OnApplicationQuit"). Its message mask and a hook run on message receipt are
// set per object.
class RecordingComponent : public Component
{
public:
    enum { kClassID = 200 };
    RecordingComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ~RecordingComponent() override;
    int GetClassID() const override { return kClassID; }

    void AfterLoad(int mode) override { Record("AfterLoad", mode); }
    void Reset() override { Record("Reset", 0); }
    void ResetToContext() override { Record("ResetToContext", 0); }
    int GetSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(int mask) override { Record("SupportedMessagesDidChange", mask); }
    void WillDestroyComponent() override { Record("WillDestroyComponent", 0); }
    void Deactivate(int operation) override;

    void Record(const char* what, intptr_t value) const;

    int supportedMessages = 0;
    // Runs when a message arrives (after it is recorded).
    std::function<void(RecordingComponent&, const char*)> onMessage;
    // Deactivate records whether the game object's parent was already
    // inactive at that moment (SetActiveRecursively sets all flags first).
    bool recordParentState = false;

    static void RegisterClass();
};

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a transform, optionally under parent.
    GameObject& MakeGameObject(const char* name, Transform* parent = nullptr);
    RecordingComponent& AddRecorder(GameObject& go);
    static Transform& TransformOf(GameObject& go) { return *go.GetTransformPtr(); }
};
