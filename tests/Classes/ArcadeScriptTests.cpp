// The arcade program's scripting set-up on a running managed runtime: its
// internal-call list registers every call the table binds, the
// native-to-script message queue, with the device layer's receiver
// installed, reaches a script component's method, and scripts destroy
// objects and add script components through the program's bindings.
//
// The runtime starts once per process, so it is set up by a global
// environment: the program's class list, the frame managers, the runtime
// with RegisterAllInternalCalls, and a MonoManager over the engine interface
// and the tap probe's assembly.
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Held by both RecordReport and TakeReports, the two functions that touch s_Reports, so a message
// logged on one thread cannot change the list while another is emptying it.
std::mutex s_ReportLock;
std::vector<std::string> s_Reports;

// The log callback that SetUp installs. A null message is kept as an empty text, because building
// a std::string from a null pointer is undefined; the entry still counts as a report.
void RecordReport(const char* message, const char*, int)
{
    std::lock_guard<std::mutex> lock(s_ReportLock);
    s_Reports.push_back(message != nullptr ? message : "");
}

// Hands over the reports gathered so far and leaves the list empty. Tests therefore call it once
// just before the step they check, to drop what their preparation logged, and once after it to
// read only what that step logged.
std::vector<std::string> TakeReports()
{
    std::lock_guard<std::mutex> lock(s_ReportLock);
    std::vector<std::string> reports;
    reports.swap(s_Reports);
    return reports;
}

// Counts the reports that contain the text, not its occurrences: a report holding it twice adds 1.
// The match is on any substring, so a text that is a prefix of another name also counts the
// reports of that other name.
int Count(const std::vector<std::string>& reports, const std::string& text)
{
    int count = 0;
    for (const std::string& report : reports)
        count += report.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Filled once in SetUp, straight after the runtime has started. It needs its own list because the
// first TakeReports of any later test would otherwise throw these entries away.
std::vector<std::string> s_RegistrationReports;

class ArcadeScriptEnvironment : public ::testing::Environment
{
public:
    // The order matters: classes are registered and initialised before any object is produced, and
    // the managers are in place before the MonoManager loads the assemblies. The ASSERT macros
    // leave this function at the first failure, and googletest then runs none of the tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Create("arcade-scripts", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_TAP_SCRIPTS_DLL,
                                                       DUZAD_TEST_LIFECYCLE_SCRIPTS_DLL}));
        const std::string data = m_Folder.DataFolder();
        const std::string managed = m_Folder.ManagedFolder();
        SetBaseDirectory(data);
        // Installed before the runtime starts, so that reports made while the internal calls are
        // registered are recorded too.
        SetLogCallback(RecordReport, true);

        Object::RecordMainThread();
        SetRegisterAllClassesFunction(RegisterPlayerClasses);
        ASSERT_TRUE(CallRegisterAllClasses());
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        InitializeManagerContext();
        RegisterDefaultTagsAndLayers();
        MonoBehaviour::InitializeClass();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();

        auto produce = [](int classID) {
            return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        };
        TimeManager* time = static_cast<TimeManager*>(produce(TimeManager::kClassID));
        SetManagerByIndex(kTimeManager, time);
        SetManagerByIndex(kInputManager, produce(InputManager::kClassID));
        SetManagerByIndex(kDelayedCallManager, produce(DelayedCallManager::kClassID));
        time->ResetTime();

        // Must come before InitializeMonoRuntime, whose reports are taken right below to check
        // what this function registered.
        SetRegisterAllInternalCallsFunction(&RegisterAllInternalCalls);
        ASSERT_TRUE(InitializeMonoRuntime({managed}, managed));
        s_RegistrationReports = TakeReports();
        MonoManager* manager = static_cast<MonoManager*>(produce(MonoManager::kClassID));
        ASSERT_NE(manager, nullptr);
        SetManagerByIndex(kMonoManager, manager);
        // The position in this list is the index that GetAssemblyImage takes: MakeProbe asks for 2
        // (TapScripts.dll) and LifecycleClass for 3 (LifecycleScripts.dll). Inserting or
        // reordering names means changing those numbers as well.
        manager->GetAssemblyNames() = {"DovedArizez.dll", "Unused.dll", "TapScripts.dll", "LifecycleScripts.dll"};
        ASSERT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kReloadSucceeded);
        InstallDeviceLayerBindings();
    }

    // Takes the log callback out before the static report list can go away, and removes the Data
    // folder last.
    void TearDown() override
    {
        UninstallDeviceLayerBindings();
        SetLogCallback(nullptr, true);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

// The comma expression exists to run the registration during static initialisation, before the
// tests start. Googletest takes ownership of the environment and deletes it, so it must not be
// deleted here.
const bool s_Registered = (::testing::AddGlobalTestEnvironment(new ArcadeScriptEnvironment()), true);

// Makes a game object with a Transform and a TapProbe script component. The runtime and the scene
// outlive each test, so the caller has to destroy the object, or later tests could find it by
// name.
GameObject* MakeProbe(const char* name)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", "TapProbe") : nullptr;
    EXPECT_NE(klass, nullptr);
    MonoScript* script = CreateScriptForClass(klass);
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    std::string error;
    EXPECT_NE(AddComponent(*go, MonoBehaviour::kClassID, script, &error), nullptr) << error;
    return go;
}

TEST(ArcadeScripts, TheProgramsListRegistersEveryBoundCall)
{
    EXPECT_EQ(Count(s_RegistrationReports, "has no implementation"), 0);
    // The device classes' calls are the device layer's, handed on by the table.
    MonoImage* engine = GetMonoManager().GetEngineImage();
    ASSERT_NE(engine, nullptr);
    MonoClass* iPhone = mono_class_from_name(engine, "DovedArizez", "iPhone");
    // The last argument is the number of parameters; a property getter takes none.
    MonoMethod* generation = iPhone != nullptr ? mono_class_get_method_from_name(iPhone, "get_generation", 0) : nullptr;
    ASSERT_NE(generation, nullptr);
    // With somewhere to store it, mono_runtime_invoke hands a managed exception back here, so that
    // a call without an implementation shows up as a failed expectation.
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(generation, nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr) << "a stub would raise \"not implemented\"";
    ASSERT_NE(result, nullptr);
    // The method returns a value type, which the invoke call boxes; unboxing gives a pointer to
    // the value inside the object.
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(result)), 0) << "this machine's generation";
}

TEST(ArcadeScripts, QueuedMessagesReachTheScriptsOfTheNamedObject)
{
    GameObject* probe = MakeProbe("Probe");
    TakeReports();
    // The two kinds of outcome are read from different places: the script's own messages from the
    // log callback, the queue's complaints about undelivered messages from standard output.
    testing::internal::CaptureStdout();
    // Four cases: an object by plain name, the same object by a path with a leading slash and no
    // text, a method the script lacks, and an object that does not exist. The last two must not
    // stop the queue from being emptied.
    QueueScriptMessage("Probe", "OnNativeMessage", "first");
    QueueScriptMessage("/Probe", "OnNativeMessage", nullptr);
    QueueScriptMessage("Probe", "OnMissingMethod", "x");
    QueueScriptMessage("Nobody", "OnNativeMessage", "x");
    GetSendMessageQueue().Deliver();
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::vector<std::string> reports = TakeReports();

    EXPECT_EQ(Count(reports, "tap-probe message 'first'"), 1);
    EXPECT_EQ(Count(reports, "tap-probe message ''"), 1) << "a null text arrives as \"\"";
    EXPECT_NE(printed.find("SendMessage: object Probe does not have receiver for function OnMissingMethod!\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("SendMessage: object Nobody not found!\n"), std::string::npos) << printed;
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), 0u);
    DestroyObjectImmediate(probe);
}

// Gives null when the assembly has no image or the class is not in it; CallLifecycle turns that
// null into a readable text.
MonoClass* LifecycleClass(const char* name)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(3);
    return image != nullptr ? mono_class_from_name(image, "", name) : nullptr;
}

// Calls a method of the lifecycle scripts (an instance method when instance
// is set, else a static one of the class) and returns its text.
std::string CallLifecycle(MonoClass* klass, MonoObject* instance, const char* method, std::vector<void*> arguments)
{
    // The lookup goes by name and number of parameters, so the size of the arguments list has to
    // match the script method: {parentWrapper} finds only an IsNull with one parameter.
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, int(arguments.size())) : nullptr;
    // Failures come back as texts in angle brackets, so a caller's comparison with the expected
    // text fails and prints the reason.
    if (found == nullptr)
        return std::string("<no method ") + method + ">";
    MonoObject* exception = nullptr;
    // Each argument is the object pointer itself, as Mono expects for reference types; a value
    // type would need a pointer to its value.
    MonoObject* result =
        mono_runtime_invoke(found, instance, arguments.empty() ? nullptr : arguments.data(), &exception);
    if (exception != nullptr)
        return "<threw " + MonoStringToCpp(mono_object_to_string(exception, nullptr)) + ">";
    // The cast is valid only for methods that return a string, so this helper must not be used for
    // others.
    return MonoStringToCpp(reinterpret_cast<MonoString*>(result));
}

GameObject* MakeLifecycleProbe(const char* name)
{
    MonoScript* script = CreateScriptForClass(LifecycleClass("LifecycleProbe"));
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    std::string error;
    EXPECT_NE(AddComponent(*go, MonoBehaviour::kClassID, script, &error), nullptr) << error;
    return go;
}

TEST(ArcadeScripts, DestroyDisablesTheBehavioursAtOnceAndRemovesTheObjectWithTheFramesDelayedCalls)
{
    GameObject* parent = MakeLifecycleProbe("Doomed");
    GameObject* child = MakeLifecycleProbe("DoomedChild");
    // Makes the child part of the parent's hierarchy, so destroying the parent has to take it
    // along.
    child->GetTransformPtr()->SetParent(parent->GetTransformPtr());
    // The IDs are noted now because the native pointers must not be used once the objects are
    // gone; looking up an ID is still possible then.
    const int parentID = parent->GetInstanceID();
    const int childID = child->GetInstanceID();
    MonoBehaviour* probe = static_cast<MonoBehaviour*>(parent->QueryComponentExactClass(MonoBehaviour::kClassID));
    ASSERT_NE(probe, nullptr);
    MonoObject* probeInstance = probe->GetInstance();
    MonoObject* parentWrapper = GetManagedWrapper(parent);
    MonoObject* childWrapper = GetManagedWrapper(child);
    MonoClass* checks = LifecycleClass("LifecycleChecks");
    EXPECT_EQ(CallLifecycle(checks, nullptr, "IsNull", {parentWrapper}), "False|False");
    TakeReports();

    EXPECT_EQ(CallLifecycle(LifecycleClass("LifecycleProbe"), probeInstance, "DestroyOwnGameObject", {}),
              "enabled False alive True self-alive True");
    std::vector<std::string> reports = TakeReports();
    // "Doomed" is also the start of "DoomedChild", so this matches both reports; the next check
    // finds exactly one for the child, which leaves one for the parent.
    EXPECT_EQ(Count(reports, "lifecycle disabled Doomed"), 2) << "the game object's and its child's behaviours";
    EXPECT_EQ(Count(reports, "lifecycle disabled DoomedChild"), 1);
    EXPECT_NE(Object::IDToPointer(parentID), nullptr) << "removed only by the frame's delayed calls";

    // Runs the delayed calls by hand, as no frame loop turns in this test.
    GetDelayedCallManager()->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(parentID), nullptr);
    EXPECT_EQ(Object::IDToPointer(childID), nullptr);
    // The earlier reports were already taken, so this sees only what the removal itself logged.
    EXPECT_EQ(Count(TakeReports(), "lifecycle disabled"), 0) << "disabled once";
    // The scripts' references now compare equal to null, the script
    // component's own instance among them.
    EXPECT_EQ(CallLifecycle(checks, nullptr, "IsNull", {parentWrapper}), "True|True");
    EXPECT_EQ(CallLifecycle(checks, nullptr, "IsNull", {childWrapper}), "True|True");
    EXPECT_EQ(CallLifecycle(checks, nullptr, "IsNull", {probeInstance}), "True|True");
}

TEST(ArcadeScripts, AddComponentOfAScriptClassWithoutAnAssetMakesItsScript)
{
    GameObject* go = CreateGameObject("Holder", "Transform", nullptr);
    TakeReports();
    testing::internal::CaptureStdout();
    const std::string result =
        CallLifecycle(LifecycleClass("LifecycleChecks"), nullptr, "AddByType", {GetManagedWrapper(go)});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, "True|1|True|True|True|True|True");
    EXPECT_EQ(Count(TakeReports(), "added-probe awake"), 2);
    // The Transform plus two script components, in line with the two awake reports.
    EXPECT_EQ(go->GetComponentCount(), 3);
    // The one reported failure (System.String; no type gives null quietly): an
    // empty text (the entry's line holds nothing before the source), from
    // line 69.
    const std::string emptyEntry = "\n\n \n(Filename: Runtime/Export/GameObjectExport Line: 69)";
    size_t failures = 0;
    // The search resumes one character past the last hit, so every occurrence is counted.
    for (size_t at = printed.find(emptyEntry); at != std::string::npos; at = printed.find(emptyEntry, at + 1))
        ++failures;
    EXPECT_EQ(failures, 1u) << printed;
    DestroyObjectImmediate(go);
}

// A script data object made with `new` is warned about and then gets a
// native script component bound to it; an object already bound is left alone.
TEST(ArcadeScripts, ScriptDataObjectMadeWithNewGetsItsNativeObject)
{
    MonoClass* klass = LifecycleClass("DataThing");
    ASSERT_NE(klass, nullptr);
    ASSERT_NE(CreateScriptForClass(klass), nullptr);
    // mono_object_new allocates the object without running its constructor, so the construction
    // check is called explicitly below.
    MonoObject* made = mono_object_new(mono_domain_get(), klass);
    TakeReports();
    CheckScriptDataObjectConstruction(made);
    EXPECT_EQ(Count(TakeReports(), "DataThing must be instantiated using the ScriptableObject.CreateInstance method "
                                   "instead of new DataThing."),
              1);
    MonoBehaviour* native = dynamic_pptr_cast<MonoBehaviour>(ScriptingWrapperToObject(made));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetInstance(), made);
    EXPECT_NE(WrapperInstanceID(made), 0);
    const int id = WrapperInstanceID(made);
    // The second call finds the object already bound: it logs nothing and the ID stays the same,
    // so no second native object was attached.
    CheckScriptDataObjectConstruction(made);
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(WrapperInstanceID(made), id);
    // The managed object outlives its native one, and must then no longer lead to it.
    DestroyObjectImmediate(native);
    EXPECT_EQ(ScriptingWrapperToObject(made), nullptr);
}
} // namespace

// The program's host reads the loaded settings, passes a script's target
// frame rate to the display link and hides the on-screen keyboard when a
// level replaces the scene (the player's level-load hook).
TEST(ArcadeHost, LoadedSettingsTargetFrameRateAndKeyboardOnLevelLoad)
{
    auto produce = [](int classID) { return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault); };
    PlayerSettings* player = static_cast<PlayerSettings*>(produce(PlayerSettings::kClassID));
    QualitySettings* quality = static_cast<QualitySettings*>(produce(QualitySettings::kClassID));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(quality, nullptr);
    // Done before the fields are set, so that it cannot undo the antiAliasing value written below.
    quality->Reset();
    player->accelerometerFrequency = 0;
    player->use32BitDisplayBuffer = true;
    player->allowedAutorotateToPortraitUpsideDown = false;
    player->defaultScreenOrientation = 4;
    player->targetResolution = 3;
    player->iosShowActivityIndicatorOnLoading = 1;
    quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].antiAliasing = 4;
    // The host gets its settings through these managers, so both are registered before it is made.
    SetManagerByIndex(kPlayerSettings, player);
    SetManagerByIndex(kQualitySettings, quality);

    {
        EnginePlayerHost host;
        const ShellPlayerSettings& settings = host.GetPlayerSettings();
        EXPECT_EQ(settings.accelerometerFrequency, 0);
        EXPECT_TRUE(settings.use32BitDisplayBuffer);
        // Not set above: this checks the value the object was produced with.
        EXPECT_TRUE(settings.allowedAutorotateToPortrait);
        EXPECT_FALSE(settings.allowedAutorotateToPortraitUpsideDown);
        EXPECT_EQ(settings.defaultScreenOrientation, 4);
        EXPECT_EQ(settings.targetResolution, 3);
        EXPECT_EQ(settings.activityIndicatorStyle, 1);
        EXPECT_EQ(settings.qualityAntiAliasing, 4);

        ResetAppControllerState();
        GetDisplayLink().exists = true;
        // The interval is 60 divided by the target: 60 gives 1, 20 gives 3, 30 gives 2. The -1 row
        // follows 20 on purpose of coverage: the interval stands at 3 by then, so a call that
        // ignored -1 would be noticed.
        const int rows[][2] = {{60, 1}, {20, 3}, {-1, 1}, {30, 2}};
        for (const auto& row : rows)
        {
            SetTargetFrameRate(row[0]);
            EXPECT_EQ(GetDisplayLink().frameInterval, row[1]) << "target " << row[0];
            // The host reports the target as it was set, -1 included, not a rate worked out from
            // the interval.
            EXPECT_EQ(host.GetTargetFrameRate(), row[0]);
        }
        SetTargetFrameRate(-1);
        ResetAppControllerState();

        KeyboardRecord record;
        TouchScreenKeyboardCreate(record, "kept", 0, false, false, false, false, "");
        ASSERT_TRUE(IsKeyboardVisible());
        // Calls the hook directly, so no level has to be loaded.
        GetPlayerHooks().HideOnScreenKeyboard();
        EXPECT_FALSE(IsKeyboardVisible());
        EXPECT_TRUE(TouchScreenKeyboardIsDone());
        TouchScreenKeyboardDestroy(record);
        DestroyKeyboardDelegateForTests();
    }
    // Unregistered before they are deleted, so the manager table never holds pointers to freed
    // objects; the host is already gone, as its block has ended.
    SetManagerByIndex(kPlayerSettings, nullptr);
    SetManagerByIndex(kQualitySettings, nullptr);
    DeleteObjectWithLabel(player);
    DeleteObjectWithLabel(quality);
}
