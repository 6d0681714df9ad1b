// Test fixture for cloning, notifications and the unloading of unused assets:
// the program's classes plus small test classes on free ClassIDs (an asset
// with references, a leaf asset, a component with references, and stand-ins
// for the rigid body and the script component that record their AfterLoad),
// the engine messages and tags set up, and every object deleted afterwards.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// One AfterLoad a test object heard.
struct AfterLoadEvent
{
    int label;
    int mode;
    Vector3f position; // the world position of the game object, when it has a transform
};
std::vector<AfterLoadEvent>& AfterLoadEvents();
std::vector<int> AfterLoadLabels();

// An asset (ClassID 210) with a name, a label and references.
class TestAsset : public NamedObject
{
public:
    enum { kClassID = 210 };
    TestAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void AfterLoad(int mode) override { AfterLoadEvents().push_back({m_Label, mode, Vector3f(0, 0, 0)}); }
    DECLARE_OBJECT_SERIALIZE(TestAsset)
    static void RegisterClass();

    int m_Label = 0;
    std::vector<PPtr<Object>> m_Refs;
};

// A leaf asset (ClassID 211): its references are never followed.
class TestLeafAsset : public TestAsset
{
public:
    enum { kClassID = 211 };
    TestLeafAsset(MemoryLabel label, ObjectCreationMode mode) : TestAsset(label, mode) {}
    int GetClassID() const override { return kClassID; }
    bool IsReferenceLeaf() const override { return true; }
    static void RegisterClass();
};

// A component (ClassID 212) with a label and references; AfterLoad records
// the world position.
class TestRefComponent : public Component
{
public:
    enum { kClassID = 212 };
    TestRefComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void AfterLoad(int mode) override;
    DECLARE_OBJECT_SERIALIZE(TestRefComponent)
    static void RegisterClass();

    int m_Label = 0;
    std::vector<PPtr<Object>> m_Refs;
};

// Stands in for the rigid body (54): only its awakening group matters.
class TestRigidbody : public Component
{
public:
    enum { kClassID = 54 };
    TestRigidbody(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void AfterLoad(int mode) override { AfterLoadEvents().push_back({m_Label, mode, Vector3f(0, 0, 0)}); }
    DECLARE_OBJECT_SERIALIZE(TestRigidbody)
    static void RegisterClass();

    int m_Label = 0;
};

// Stands in for the script component (114) without a managed runtime.
class TestScript : public Behaviour
{
public:
    enum { kClassID = 114 };
    TestScript(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    bool IsScriptComponent() const override { return true; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void AfterLoad(int mode) override { AfterLoadEvents().push_back({m_Label, mode, Vector3f(0, 0, 0)}); }
    DECLARE_OBJECT_SERIALIZE(TestScript)
    static void RegisterClass();

    int m_Label = 0;
    PPtr<Object> m_Script; // what the script backend hands over
    std::vector<PPtr<Object>> m_Refs;
};

// A managed runtime in miniature: wrappers are opaque words; a collection
// frees every wrapper that is neither kept (referenced by "managed code")
// nor held by a strong handle, as a real collector would.
class FakeScriptingBackend : public ScriptingBackend
{
public:
    uint32_t NewWeakHandle(void* wrapper) override { return Add(wrapper, false); }
    uint32_t NewStrongHandle(void* wrapper) override { return Add(wrapper, true); }
    void* GetTarget(uint32_t handle) override;
    void FreeHandle(uint32_t handle) override;
    void ClearNativePointer(void*) override {}
    void CollectGarbage() override;
    void ClearCachedLayouts() override { ++layoutClears; }
    bool HasScriptInstance(Object& script) override { return !lostInstances.count(script.GetInstanceID()); }
    bool DisableScriptComponent(Object& script) override;
    void RebuildScriptInstance(Object& script) override { rebuilt.push_back(script.GetInstanceID()); }

    std::set<void*> kept;       // referenced from managed code
    std::set<void*> collected;  // freed by a collection
    std::set<int> lostInstances;
    std::set<int> failingDisable;
    std::vector<int> disabled;
    std::vector<int> rebuilt;
    int collections = 0;
    int layoutClears = 0;

private:
    struct Handle
    {
        void* target;
        bool strong;
        bool live;
    };
    uint32_t Add(void* wrapper, bool strong);
    std::vector<Handle> m_Handles;
};

// Hands a test script component's script over (ProduceClone's first step).
class FakeScriptComponentBackend : public ScriptComponentBackend
{
public:
    int GetScriptState(Object*) override { return 0; }
    bool IsEditorScript(Object*) override { return false; }
    std::string GetScriptName(Object*) override { return ""; }
    void* GetScriptClass(Object*) override { return nullptr; }
    bool IsInterfaceClass(void*) override { return false; }
    bool IsGenericClass(void*) override { return false; }
    std::string GetClassNamespace(void*) override { return ""; }
    std::string GetClassName(void*) override { return ""; }
    bool IsSubclassOf(void*, void*) override { return false; }
    void* GetEngineClass(int) override { return nullptr; }
    void GetRequiredComponents(void*, std::vector<void*>&) override {}
    Object* FindScriptForClass(void*) override { return nullptr; }
    Object* FindScriptByClassName(const char*) override { return nullptr; }
    Object* GetBehaviourScript(Component& behaviour) override;
    void SetBehaviourScript(Component& behaviour, Object* script) override;
    bool IsDestroyCallbackStarted(Component&) override { return false; }

    // Whether the script was set while the component's label was still unread.
    std::vector<int> setBeforeRead;
};

class LifetimeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a transform, optionally under parent.
    GameObject& MakeGameObject(const char* name, Transform* parent = nullptr);
    TestRefComponent& AddRefComponent(GameObject& go, int label);
    Component& AddComponentOfClass(GameObject& go, int classID);
    TestAsset& MakeAsset(const char* name, int label = 0);
    static Transform& TransformOf(GameObject& go) { return *go.GetTransformPtr(); }

    // Errors and assertions reported during the test.
    std::vector<std::string>& Errors();

    FakeScriptingBackend scripting;
    FakeScriptComponentBackend scriptComponents;
};

PPtr<Object> RefTo(Object* object);
