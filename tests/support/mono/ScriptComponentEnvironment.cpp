/*
 * Starts one Mono runtime with the engine's time and delayed-call managers for the whole test
 * process, and gives tests the means to attach scripts, step frames and read back what happened.
 * The gtest environment builds all of this before the first test runs. RunFrame moves a manual
 * clock and then drives the managers, writing its markers into the same list that scripts write
 * to, so one list shows the order of both. DestroyEverything returns that shared state to a known
 * start between tests, but leaves the recorded reports, the clock's reading and the cached script
 * assets as they are.
 */
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include "Classes/RegisterAllClasses.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"
#include "tests/support/mono/ManagedRuntimeStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace scripttest
{
namespace
{
// Time stands still until somebody changes now, so how long a test really takes has no effect on
// the frames it sees.
class ManualClock : public PlatformClock
{
public:
    double NowSeconds() override { return now; }
    double now = 0.0;
};

ManualClock s_Clock;
std::vector<std::string> s_Log;
// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
Mutex& ReportMutex()
{
    static Mutex mutex;
    return mutex;
}
std::vector<Report> s_Reports;
// IDs are kept instead of pointers, so a script asset that has since been destroyed shows up as a
// failed lookup in ScriptFor and not as a dangling pointer.
std::map<std::string, int> s_Scripts; // class name -> script instance ID
MonoManager* s_Manager = nullptr;

// The text is converted to a native string at once, so the log keeps no reference to a managed
// object that a collection could free.
void TestLogWrite(MonoString* text)
{
    s_Log.push_back(MonoStringToCpp(text));
}

// The game object goes immediately, inside the script's own call, so the calling behaviour can
// already be destroyed when control returns to managed code. An object that is no component, or a
// component without a game object, is left alone.
void TestDestroyGameObjectOf(MonoObject* behaviour)
{
    Component* component = dynamic_pptr_cast<Component>(ScriptingWrapperToObject(behaviour));
    if (GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr)
        DestroyObjectImmediate(go);
}

// A null message is stored as an empty string, and the middle argument is dropped. The lock pairs
// with the ones in ClearReports and CountReports.
void RecordReport(const char* message, const char*, int logType)
{
    MutexLock lock(ReportMutex());
    s_Reports.push_back({message != nullptr ? message : "", logType});
}

// The engine's whole table (the engine classes' constructors and initialisers
// reach it), then the tests' own calls.
void RegisterInternalCalls()
{
    RegisterAllGeneratedInternalCalls();
    // Mono finds these by the class and method name, so the text must match the extern declaration
    // in the managed TestLog class exactly.
    mono_add_internal_call("TestLog::Write", reinterpret_cast<const void*>(&TestLogWrite));
    mono_add_internal_call("TestLog::DestroyGameObjectOf", reinterpret_cast<const void*>(&TestDestroyGameObjectOf));
}

void* GlobalGUIStateAddress()
{
    return &GetGlobalGUIState();
}

class ScriptComponentEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at this point, and gtest then runs no tests.
        ASSERT_TRUE(m_Folder.Create("duzad-scripts", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_COMPONENT_SCRIPTS_DLL}));
        const std::string data = m_Folder.DataFolder();
        const std::string managed = m_Folder.ManagedFolder();
        SetBaseDirectory(data);
        SetLogCallback(RecordReport, true);

        // The manual clock is installed ahead of the time query below it. That query's result is
        // dropped, so it is made for its side effect alone.
        SetPlatformClock(&s_Clock);
        PlatformGetTimeSinceStartup();
        // DelayedCallManager is passed as an extra class to register, which has to happen before
        // Object::Produce is asked for its class ID below.
        managedtest::InitializeScriptHostClasses({DelayedCallManager::RegisterClass});

        TimeManager* time =
            static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        DelayedCallManager* delayed = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        SetManagerByIndex(kDelayedCallManager, delayed);
        time->ResetTime();
        // This equals RunFrame's default delta, so a default frame normally brings one fixed step,
        // while a frame of 0.06 s brings about three.
        time->SetFixedDeltaTime(0.02f);

        // The engine's own GUI passes take the global GUI state's ID list,
        // which the manager makes when the assemblies load.
        MonoManagerHooks managerHooks = GetMonoManagerHooks();
        // One entry is changed in a copy of the current hooks, so the others stay as they were
        // installed. This must be done before StartManagedRuntime, because the assemblies load in
        // there.
        managerHooks.getGlobalGUIState = &GlobalGUIStateAddress;
        SetMonoManagerHooks(managerHooks);

        std::string failure;
        s_Manager = managedtest::StartManagedRuntime(managed, RegisterInternalCalls, "ComponentScripts.dll", failure);
        ASSERT_NE(s_Manager, nullptr) << failure;
    }

    void TearDown() override
    {
        // Runs while the log callback is still installed, so messages caused by the destruction
        // are still recorded.
        DestroyEverything();
        SetLogCallback(nullptr, true);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

// The initialiser registers the environment before main, with no call needed from a test. gtest
// takes ownership of the pointer and deletes it; the comma expression just supplies a value for
// the constant.
const bool s_Registered = (::testing::AddGlobalTestEnvironment(new ScriptComponentEnvironment()), true);
} // namespace

// Index 2 is the third assembly in the manager's load order: DovedArizez.dll is 0, Unused.dll is 1
// and ComponentScripts.dll is 2. Changing that order means changing this number. A missing image
// or an unknown class name gives null.
MonoClass* ScriptClass(const char* name)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    return image != nullptr ? mono_class_from_name(image, "", name) : nullptr;
}

// A second request for a class returns the same asset as long as its stored ID still resolves to a
// MonoScript. Otherwise a new one is created and its ID replaces the old entry. A failed creation
// is not cached, so the next call tries again.
MonoScript* ScriptFor(const char* className)
{
    auto found = s_Scripts.find(className);
    if (found != s_Scripts.end())
        if (MonoScript* script = dynamic_pptr_cast<MonoScript>(Object::IDToPointer(found->second)))
            return script;
    MonoScript* script = CreateScriptForClass(ScriptClass(className));
    if (script != nullptr)
        s_Scripts[className] = script->GetInstanceID();
    return script;
}

// The new game object is handed back through go even if adding the script fails. The EXPECT does
// not stop the test, so after a failure the caller can receive null.
MonoBehaviour* AddScript(GameObject*& go, const char* className, const char* name)
{
    go = CreateGameObject(name, "Transform", nullptr);
    std::string error;
    Component* component = AddComponent(*go, MonoBehaviour::kClassID, ScriptFor(className), &error);
    EXPECT_TRUE(error.empty()) << error;
    return dynamic_pptr_cast<MonoBehaviour>(component);
}

void DestroyEverything()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
        if (Object::IDToPointer(object->GetInstanceID()) != nullptr)
            DestroyObjectImmediate(object);
    objects.clear();
    // Behaviours still found at this point did not go down with a game object and have to be
    // destroyed on their own.
    Object::FindAllDerivedObjectPointers(MonoBehaviour::kClassID, objects);
    for (Object* object : objects)
        Object::DestroyObject(object);
    GetDelayedCallManager()->ClearAll();
    // Collecting after the native objects are gone lets their managed halves be finalised, and the
    // drain then frees what those finalisers queued. In the reverse order the queued items would
    // wait for a later drain.
    CollectGarbage();
    DrainMainThreadReleaseQueue();
    // Every test starts at time 0: its first frame keeps time 0 with one
    // fixed step, its second advances 0.02 s, later ones follow the clock.
    GetTimeManager()->ResetTime();
    // Done last, so lines written by scripts while they were being destroyed do not reach the next
    // test.
    ClearLog();
}

const std::vector<std::string>& Log()
{
    return s_Log;
}

void ClearLog()
{
    s_Log.clear();
}

// Puts the lines into one string for a single comparison: a frame with one fixed step and silent
// scripts gives "frame|fixed|late|render".
std::string JoinedLog()
{
    std::string joined;
    for (const std::string& line : s_Log)
        joined += (joined.empty() ? "" : "|") + line;
    return joined;
}

void Note(const std::string& line)
{
    s_Log.push_back(line);
}

void RunFrame(double deltaSeconds)
{
    TimeManager* time = GetTimeManager();
    DelayedCallManager* delayed = GetDelayedCallManager();
    // The clock has to move before TimeManager::Update, which works out the frame's time from it.
    s_Clock.now += deltaSeconds;
    time->Update();
    Note("frame");
    delayed->Update(DelayedCallManager::kRunStartupFrame);
    // Runs zero, one or several times, depending on how many fixed steps the new frame time has
    // made due.
    while (time->StepFixedTime())
    {
        Note("fixed");
        GetFixedBehaviourManager()->Update();
        delayed->Update(DelayedCallManager::kRunFixedFrameRate);
    }
    GetBehaviourManager()->Update();
    delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    Note("late");
    GetLateBehaviourManager()->Update();
    // The same mode already ran after Update; this second pass gives calls scheduled during
    // LateUpdate a chance to run in this frame.
    delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    Note("render");
    delayed->Update(DelayedCallManager::kEndOfFrame);
    DrainMainThreadReleaseQueue();
}

// The method is looked up by name and argument count, so overloads with the same count cannot be
// told apart. As with any Mono invoke, arguments holds addresses for value types and object
// pointers for reference types, and a value-type result comes back boxed. A managed exception is
// caught and turned into a test failure that names the method.
MonoObject* CallScript(MonoBehaviour& behaviour, const char* method, void** arguments, int count)
{
    MonoMethod* found = mono_class_get_method_from_name(behaviour.GetScriptClass(), method, count);
    EXPECT_NE(found, nullptr) << method;
    if (found == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, behaviour.GetInstance(), arguments, &exception);
    EXPECT_EQ(exception, nullptr) << method;
    return result;
}

std::string ManagedToString(MonoObject* string)
{
    return MonoStringToCpp(reinterpret_cast<MonoString*>(string));
}

// mono_field_set_value copies an int field from the address it is given, hence &value. A failed
// ASSERT leaves this helper but not the calling test.
void SetIntField(MonoBehaviour& behaviour, const char* field, int value)
{
    MonoClassField* found = mono_class_get_field_from_name(behaviour.GetScriptClass(), field);
    ASSERT_NE(found, nullptr) << field;
    mono_field_set_value(behaviour.GetInstance(), found, &value);
}

void SetBoolField(MonoBehaviour& behaviour, const char* field, bool value)
{
    MonoClassField* found = mono_class_get_field_from_name(behaviour.GetScriptClass(), field);
    ASSERT_NE(found, nullptr) << field;
    // Mono stores a managed bool as a MonoBoolean, so the value is converted first and the copy
    // has the field's own size.
    MonoBoolean managed = value ? 1 : 0;
    mono_field_set_value(behaviour.GetInstance(), found, &managed);
}

// Collection goes through the scripts' own static TestLog.Collect, which is why the instance
// argument is null and the scripts assembly must be loaded.
void CollectGarbage()
{
    MonoMethod* collect = mono_class_get_method_from_name(ScriptClass("TestLog"), "Collect", 0);
    MonoObject* exception = nullptr;
    mono_runtime_invoke(collect, nullptr, nullptr, &exception);
}

const std::vector<Report>& Reports()
{
    return s_Reports;
}

void ClearReports()
{
    MutexLock lock(ReportMutex());
    s_Reports.clear();
}

// Matches any part of the message, case-sensitively, and counts a report once even if the text
// occurs in it twice.
int CountReports(const std::string& text)
{
    MutexLock lock(ReportMutex());
    int count = 0;
    for (const Report& report : s_Reports)
        if (report.message.find(text) != std::string::npos)
            ++count;
    return count;
}
} // namespace scripttest
