// The arcade program's scripting set-up on a running managed runtime: its
// internal-call list registers every call the table binds, and the
// native-to-script message queue, with the device layer's receiver
// installed, reaches a script component's method.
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
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/Runtime/Mono/ManagedDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace
{
std::mutex s_ReportLock;
std::vector<std::string> s_Reports;

void RecordReport(const char* message, const char*, int)
{
    std::lock_guard<std::mutex> lock(s_ReportLock);
    s_Reports.push_back(message != nullptr ? message : "");
}

std::vector<std::string> TakeReports()
{
    std::lock_guard<std::mutex> lock(s_ReportLock);
    std::vector<std::string> reports;
    reports.swap(s_Reports);
    return reports;
}

int Count(const std::vector<std::string>& reports, const std::string& text)
{
    int count = 0;
    for (const std::string& report : reports)
        count += report.find(text) != std::string::npos ? 1 : 0;
    return count;
}

std::vector<std::string> s_RegistrationReports;

class ArcadeScriptEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Create("arcade-scripts", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_TAP_SCRIPTS_DLL}));
        const std::string data = m_Folder.DataFolder();
        const std::string managed = m_Folder.ManagedFolder();
        SetBaseDirectory(data);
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

        SetRegisterAllInternalCallsFunction(&RegisterAllInternalCalls);
        ASSERT_TRUE(InitializeMonoRuntime({managed}, managed));
        s_RegistrationReports = TakeReports();
        MonoManager* manager = static_cast<MonoManager*>(produce(MonoManager::kClassID));
        ASSERT_NE(manager, nullptr);
        SetManagerByIndex(kMonoManager, manager);
        manager->GetAssemblyNames() = {"DovedArizez.dll", "Unused.dll", "TapScripts.dll"};
        ASSERT_EQ(manager->ReloadAssembly(manager->GetAvailableAssemblies()), MonoManager::kReloadSucceeded);
        InstallDeviceLayerBindings();
    }

    void TearDown() override
    {
        UninstallDeviceLayerBindings();
        SetLogCallback(nullptr, true);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

const bool s_Registered = (::testing::AddGlobalTestEnvironment(new ArcadeScriptEnvironment()), true);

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
    // The device classes' calls take the place of the table's stubs.
    MonoImage* engine = GetMonoManager().GetEngineImage();
    ASSERT_NE(engine, nullptr);
    MonoClass* iPhone = mono_class_from_name(engine, "DovedArizez", "iPhone");
    MonoMethod* generation = iPhone != nullptr ? mono_class_get_method_from_name(iPhone, "get_generation", 0) : nullptr;
    ASSERT_NE(generation, nullptr);
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(generation, nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr) << "a stub would raise \"not implemented\"";
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(result)), 0) << "this machine's generation";
}

TEST(ArcadeScripts, QueuedMessagesReachTheScriptsOfTheNamedObject)
{
    GameObject* probe = MakeProbe("Probe");
    TakeReports();
    testing::internal::CaptureStdout();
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
    quality->Reset();
    player->accelerometerFrequency = 0;
    player->use32BitDisplayBuffer = true;
    player->allowedAutorotateToPortraitUpsideDown = false;
    player->defaultScreenOrientation = 4;
    player->targetResolution = 3;
    player->iosShowActivityIndicatorOnLoading = 1;
    quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].antiAliasing = 4;
    SetManagerByIndex(kPlayerSettings, player);
    SetManagerByIndex(kQualitySettings, quality);

    {
        EnginePlayerHost host;
        const ShellPlayerSettings& settings = host.GetPlayerSettings();
        EXPECT_EQ(settings.accelerometerFrequency, 0);
        EXPECT_TRUE(settings.use32BitDisplayBuffer);
        EXPECT_TRUE(settings.allowedAutorotateToPortrait);
        EXPECT_FALSE(settings.allowedAutorotateToPortraitUpsideDown);
        EXPECT_EQ(settings.defaultScreenOrientation, 4);
        EXPECT_EQ(settings.targetResolution, 3);
        EXPECT_EQ(settings.activityIndicatorStyle, 1);
        EXPECT_EQ(settings.qualityAntiAliasing, 4);

        ResetAppControllerState();
        GetDisplayLink().exists = true;
        const int rows[][2] = {{60, 1}, {20, 3}, {-1, 1}, {30, 2}};
        for (const auto& row : rows)
        {
            SetTargetFrameRate(row[0]);
            EXPECT_EQ(GetDisplayLink().frameInterval, row[1]) << "target " << row[0];
            EXPECT_EQ(host.GetTargetFrameRate(), row[0]);
        }
        SetTargetFrameRate(-1);
        ResetAppControllerState();

        KeyboardRecord record;
        TouchScreenKeyboardCreate(record, "kept", 0, false, false, false, false, "");
        ASSERT_TRUE(IsKeyboardVisible());
        GetPlayerHooks().HideOnScreenKeyboard();
        EXPECT_FALSE(IsKeyboardVisible());
        EXPECT_TRUE(TouchScreenKeyboardIsDone());
        TouchScreenKeyboardDestroy(record);
        DestroyKeyboardDelegateForTests();
    }
    SetManagerByIndex(kPlayerSettings, nullptr);
    SetManagerByIndex(kQualitySettings, nullptr);
    DeleteObjectWithLabel(player);
    DeleteObjectWithLabel(quality);
}
