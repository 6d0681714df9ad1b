// Script components through the real runtime and a player-loop frame: the
// lifecycle order, manager membership, instance warnings, engine messages,
// argument conversions and script data objects.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace
{
class MonoBehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
    }
    void TearDown() override { DestroyEverything(); }
};

TEST_F(MonoBehaviourTest, LifecycleFromCodeRunsAwakeEnableMainStartThenFrameCallbacks)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "Lifecycle");
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(JoinedLog(), "Awake|OnEnable");
    EXPECT_TRUE(behaviour->IsInUpdateManager());
    EXPECT_TRUE(behaviour->IsInFixedUpdateManager());
    EXPECT_TRUE(behaviour->IsInLateUpdateManager());

    ClearLog();
    RunFrame(0.02);
    // Main and Start run once, at the first delayed-call point, before any
    // per-frame callback.
    EXPECT_EQ(JoinedLog(), "frame|Main|Start|fixed|FixedUpdate|Update|late|LateUpdate|render");
    ClearLog();
    RunFrame(0.02);
    RunFrame(0.05);
    EXPECT_EQ(JoinedLog(), "frame|fixed|FixedUpdate|Update|late|LateUpdate|render|"
                           "frame|fixed|FixedUpdate|fixed|FixedUpdate|Update|late|LateUpdate|render")
        << "FixedUpdate in every fixed step";

    ClearLog();
    behaviour->SetEnabled(false);
    EXPECT_EQ(JoinedLog(), "OnDisable");
    EXPECT_FALSE(behaviour->IsInUpdateManager());
    ClearLog();
    DestroyObjectImmediate(go);
    EXPECT_EQ(JoinedLog(), "OnDestroy");
}

TEST_F(MonoBehaviourTest, StartWithoutUpdateJoinsNoUpdateManagerAndStillStarts)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "StartOnly");
    EXPECT_FALSE(behaviour->IsInUpdateManager());
    EXPECT_FALSE(behaviour->IsInFixedUpdateManager());
    EXPECT_FALSE(behaviour->IsInLateUpdateManager());
    RunFrame();
    RunFrame();
    EXPECT_EQ(JoinedLog(), "frame|StartOnly.Start|fixed|late|render|frame|fixed|late|render");
}

TEST_F(MonoBehaviourTest, DisablingBeforeStartCancelsItAndReenablingRunsItOnce)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "Lifecycle");
    behaviour->SetEnabled(false);
    ClearLog();
    RunFrame();
    EXPECT_EQ(JoinedLog().find("Start"), std::string::npos) << JoinedLog();
    behaviour->SetEnabled(true);
    RunFrame();
    RunFrame();
    const std::string log = JoinedLog();
    const size_t start = log.find("Main|Start");
    ASSERT_NE(start, std::string::npos) << log;
    EXPECT_EQ(log.find("Start", start + 6), std::string::npos) << "Start runs once: " << log;
    EXPECT_TRUE(behaviour->IsStartCalled());
}

TEST_F(MonoBehaviourTest, LoadedBehaviourAwakesAtTheFirstDelayedCallPointBeforeStart)
{
    GameObject* go = CreateGameObject("Loaded", "Transform", nullptr);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->AddComponentInternal(behaviour);
    behaviour->SetScript(PPtr<MonoScript>(ScriptFor("LoadedScript")));
    behaviour->AfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(JoinedLog(), "") << "a scene load defers Awake";
    RunFrame();
    EXPECT_EQ(JoinedLog(), "frame|Loaded.Awake|Loaded.Start|fixed|late|render");
}

TEST_F(MonoBehaviourTest, DestroyingItsGameObjectInAwakeEndsRegistration)
{
    // Attached to an active game object the behaviour is registered at once,
    // so adopting the script runs AddToManager, whose Awake destroys it.
    GameObject* go = CreateGameObject("Doomed", "Transform", nullptr);
    const int goID = go->GetInstanceID();
    const size_t behaviours = Object::FindAllDerivedObjects(MonoBehaviour::kClassID, nullptr, false);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->AddComponentInternal(behaviour);
    ASSERT_TRUE(behaviour->IsAddedToManager());
    behaviour->SetScript(PPtr<MonoScript>(ScriptFor("SelfDestroying"))); // gone when this returns
    EXPECT_EQ(JoinedLog(), "Awake") << "no OnEnable after the instance died";
    EXPECT_EQ(Object::IDToPointer(goID), nullptr);
    EXPECT_EQ(Object::FindAllDerivedObjects(MonoBehaviour::kClassID, nullptr, false), behaviours);
    RunFrame();
    EXPECT_EQ(JoinedLog(), "Awake|frame|fixed|late|render");
}

TEST_F(MonoBehaviourTest, AddingAScriptThatDestroysItsGameObjectInAwakeReturnsNull)
{
    GameObject* go = CreateGameObject("Doomed", "Transform", nullptr);
    const int goID = go->GetInstanceID();
    Component* added = AddComponent(*go, MonoBehaviour::kClassID, ScriptFor("SelfDestroying"));
    EXPECT_EQ(added, nullptr) << "the component died in its own Awake";
    EXPECT_EQ(Object::IDToPointer(goID), nullptr);
    EXPECT_EQ(JoinedLog(), "Awake");
}

TEST_F(MonoBehaviourTest, DerivedClassHidesBaseMethodsAndInheritsTheRest)
{
    GameObject* go = nullptr;
    AddScript(go, "DerivedScript");
    RunFrame();
    EXPECT_EQ(JoinedLog(), "frame|fixed|Derived.Update|late|Base.LateUpdate|render");
}

TEST_F(MonoBehaviourTest, UnusableScriptsWarnAndLeaveNoInstance)
{
    struct Case
    {
        const char* className; // null: no script
        const char* warning;
    } cases[] = {
        {nullptr, "The referenced script on this Behaviour is missing!"},
        {"PlainClass", "is not derived from MonoBehaviour or ScriptableObject!"},
        {"AbstractScript", "is abstract. Change script to be not abstract!"},
    };
    for (const Case& c : cases)
    {
        ClearReports();
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        MonoScript* script = c.className != nullptr ? ScriptFor(c.className) : nullptr;
        behaviour->RebuildMonoInstance(nullptr);
        if (script != nullptr)
            behaviour->SetScript(PPtr<MonoScript>(script));
        EXPECT_EQ(CountReports(c.warning), 1) << (c.className ? c.className : "no script");
        EXPECT_EQ(behaviour->GetInstance(), nullptr);
        Object::DestroyObject(behaviour);
    }
    // A script whose class is missing from the assemblies.
    ClearReports();
    MonoScript* missing =
        static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    missing->SetName("Ghost");
    missing->Init("Ghost", "", "ComponentScripts.dll", false);
    missing->AfterLoad(0);
    EXPECT_EQ(missing->GetScriptClassKind(), kScriptKindNotFound);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScript(PPtr<MonoScript>(missing));
    EXPECT_EQ(CountReports("The class defined in script file named 'Ghost' does not match the file name!"), 1);
    Object::DestroyObject(behaviour);
    Object::DestroyObject(missing);

    // A script asset that was never resolved.
    ClearReports();
    MonoScript* unresolved =
        static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    unresolved->Init("Lifecycle", "", "ComponentScripts.dll", false);
    behaviour = static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScript(PPtr<MonoScript>(unresolved));
    EXPECT_EQ(CountReports("The class in script file named 'Lifecycle' is not yet initialized!"), 1);
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    Object::DestroyObject(behaviour);
    Object::DestroyObject(unresolved);
}

TEST_F(MonoBehaviourTest, ScriptDataObjectEnablesAwakesAndDisablesOnDestroy)
{
    MonoBehaviour* data = static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    data->SetScript(PPtr<MonoScript>(ScriptFor("DataObject")));
    data->AfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(JoinedLog(), "Data.OnEnable|Data.Awake");
    ClearLog();
    data->WillDestroyComponent();
    EXPECT_EQ(JoinedLog(), "Data.OnDisable|Data.OnDestroy");
    ClearReports();
    data->WillDestroyComponent();
    EXPECT_EQ(CountReports("DestroyImmediate should not be called on the same game object when destroying a "
                           "MonoBehaviour"),
              1);
    Object::DestroyObject(data);
}

TEST_F(MonoBehaviourTest, UnloadingAsksTheBackendAboutScriptInstances)
{
    ScriptingBackend& backend = GetScriptingBackend();
    MonoBehaviour* data = static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    data->SetScript(PPtr<MonoScript>(ScriptFor("DataObject")));
    data->AfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(backend.HasScriptInstance(*data));
    ClearLog();
    EXPECT_TRUE(backend.DisableScriptComponent(*data));
    EXPECT_EQ(JoinedLog(), "Data.OnDisable");
    data->ReleaseMonoInstance();
    EXPECT_FALSE(backend.HasScriptInstance(*data));
    backend.RebuildScriptInstance(*data);
    EXPECT_TRUE(backend.HasScriptInstance(*data));
    backend.CollectGarbage();
    EXPECT_TRUE(data->IsInstanceAlive()) << "the instance is held while its component lives";
    Object::DestroyObject(data);
}

TEST_F(MonoBehaviourTest, EngineMessagesReachScriptsByKindAndEnabledState)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "GoodSignatures");
    Component* collider = AddComponent(*go, 65); // BoxCollider
    ASSERT_NE(collider, nullptr);
    ClearLog();

    MessageData trigger(56, reinterpret_cast<intptr_t>(collider));
    go->SendMessageToAllComponents(EngineMessages::kOnTriggerEnter, trigger);
    MessageData paused(kMessageParameterBool, 1);
    go->SendMessageToAllComponents(EngineMessages::kOnApplicationPause, paused);
    MessageData level(kMessageParameterInt, 3);
    go->SendMessageToAllComponents(EngineMessages::kOnLevelWasLoaded, level);
    // The collider arrives as the wrapper of its own class.
    EXPECT_EQ(JoinedLog(), "OnTriggerEnter BoxCollider|OnApplicationPause True|OnLevelWasLoaded 3");

    // Disabled: collisions still arrive, rendering messages do not.
    behaviour->SetEnabled(false);
    ClearLog();
    MessageData none;
    go->SendMessageToAllComponents(EngineMessages::kOnCollisionEnter, none);
    go->SendMessageToAllComponents(EngineMessages::kOnWillRenderObject, none);
    EXPECT_EQ(JoinedLog(), "OnCollisionEnter");

    // A managed object of the wrong class is refused at the call.
    ClearReports();
    ClearLog();
    MessageData wrong(kMessageParameterManagedObject, reinterpret_cast<intptr_t>(MonoStringNew("not a hit")));
    go->SendMessageToAllComponents(EngineMessages::kOnControllerColliderHit, wrong);
    EXPECT_EQ(JoinedLog(), "");
    EXPECT_EQ(CountReports("OnControllerColliderHit couldn't be called because the expected parameter String "
                           "doesn't match GoodSignatures."),
              1);
    EXPECT_EQ(behaviour->GetMessageMask(), kSupportsCollisionEnterExit | kSupportsWillRenderObject);
}

TEST_F(MonoBehaviourTest, ArgumentsAreConvertedOrPassedToReflection)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "Arguments");
    MonoDomain* domain = mono_domain_get();
    int32_t seven = 7;
    float twoAndHalf = 2.75f;
    double minusOne = -1.9;
    struct Case
    {
        const char* method;
        MonoObject* argument;
        const char* expected;
    } cases[] = {
        {"Takes", mono_value_box(domain, mono_get_int32_class(), &seven), "float 7"},
        {"Takes", reinterpret_cast<MonoObject*>(MonoStringNew("text")), "string text"},
        {"TakesInt", mono_value_box(domain, mono_get_single_class(), &twoAndHalf), "int 2"},
        {"TakesInt", mono_value_box(domain, mono_get_double_class(), &minusOne), "int -1"},
        {"TakesDouble", mono_value_box(domain, mono_get_single_class(), &twoAndHalf), "double 2.75"},
        {"TakesComponent", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        ClearReports();
        behaviour->CallMethodAllowCoroutine(behaviour->FindMethod(c.method), nullptr, c.argument);
        EXPECT_EQ(JoinedLog(), c.expected) << c.method;
    }
    EXPECT_EQ(CountReports("Calling function TakesComponent with no parameters but the function requires 1."), 1);
    ClearReports();
    behaviour->CallMethodAllowCoroutine(behaviour->FindMethod("TakesTwo"), nullptr,
                                        mono_value_box(domain, mono_get_int32_class(), &seven));
    EXPECT_EQ(CountReports("Calling function TakesTwo with 1 parameter but the function requires 2."), 1);
}
// A script's destruction releases the instances of exactly the components
// that use it at that moment: one that moved to another script keeps its
// instance, one destroyed before the script is not touched.
TEST_F(MonoBehaviourTest, DestroyingAScriptReleasesTheInstancesOfItsCurrentUsersOnly)
{
    auto makeScript = [] {
        MonoScript* script = static_cast<MonoScript*>(
            Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        script->Init("StartOnly", "", "ComponentScripts.dll", false);
        script->AfterLoad(0);
        return script;
    };
    MonoScript* first = makeScript();
    MonoScript* second = makeScript();
    auto addUser = [](MonoScript* script) {
        GameObject* go = CreateGameObject("User", "Transform", nullptr);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        return behaviour;
    };
    MonoBehaviour* staying = addUser(first);
    MonoBehaviour* moved = addUser(first);
    MonoBehaviour* other = addUser(second);
    MonoBehaviour* gone = addUser(first);
    moved->SetScript(PPtr<MonoScript>(second));
    DestroyObjectImmediate(gone->GetGameObjectPtr());
    for (MonoBehaviour* behaviour : {staying, moved, other})
        ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(MonoBehaviour::FindUsersOfScript(first->GetInstanceID()), std::vector<MonoBehaviour*>{staying});

    Object::DestroyObject(first);
    EXPECT_EQ(staying->GetInstance(), nullptr);
    EXPECT_NE(moved->GetInstance(), nullptr) << "it uses the other script now";
    EXPECT_NE(other->GetInstance(), nullptr);
    Object::DestroyObject(second);
    EXPECT_EQ(moved->GetInstance(), nullptr);
    EXPECT_EQ(other->GetInstance(), nullptr);
    EXPECT_TRUE(MonoBehaviour::FindUsersOfScript(0).empty());
}
} // namespace
