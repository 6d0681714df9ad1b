#include "BindingTestEnvironment.h"

#include "Classes/RegisterAllClasses.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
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
#include "tests/Runtime/Mono/ManagedDataFolder.h"
#include "tests/Runtime/Mono/ManagedRuntimeStart.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bindingtest
{
namespace
{
class ManualClock : public PlatformClock
{
public:
    double NowSeconds() override { return 0.0; }
};

ManualClock s_Clock;
Mutex& ReportMutex()
{
    static Mutex mutex;
    return mutex;
}
std::vector<Report> s_Reports;
MonoManager* s_Manager = nullptr;

void RecordReport(const char* message, const char* file, int mode)
{
    MutexLock lock(ReportMutex());
    s_Reports.push_back({message != nullptr ? message : "", file != nullptr ? file : "", mode});
}

class BindingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Create("duzad-bindings", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_BINDING_SCRIPTS_DLL}));
        const std::string data = m_Folder.DataFolder();
        const std::string managed = m_Folder.ManagedFolder();
        SetBaseDirectory(data);
        SetLogCallback(RecordReport, true);

        SetPlatformClock(&s_Clock);
        PlatformGetTimeSinceStartup();
        managedtest::InitializeScriptHostClasses({InputManager::RegisterClass, DelayedCallManager::RegisterClass});

        auto* time =
            static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* input =
            static_cast<InputManager*>(Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* delayed = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        SetManagerByIndex(kInputManager, input);
        SetManagerByIndex(kDelayedCallManager, delayed);
        time->ResetTime();
        time->SetFixedDeltaTime(0.02f);
        input->Reset();

        std::string failure;
        s_Manager =
            managedtest::StartManagedRuntime(managed, RegisterAllGeneratedInternalCalls, "BindingScripts.dll", failure);
        ASSERT_NE(s_Manager, nullptr) << failure;
        // The records the graphics bindings read by field name: the test
        // scripts declare them as the engine interface does.
        for (const std::string& difference : CheckGraphicsRecordLayouts(s_Manager->GetAssemblyImage(2)))
            ADD_FAILURE() << "record layout: " << difference;
    }

    void TearDown() override
    {
        DestroyEverything();
        SetLogCallback(nullptr, true);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

const bool s_Registered = (::testing::AddGlobalTestEnvironment(new BindingEnvironment()), true);
} // namespace

MonoImage* EngineImage()
{
    return GetMonoManager().GetAssemblyImage(0);
}

std::string CheckManaged(const char* method, const std::vector<MonoObject*>& arguments)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* checks = image != nullptr ? mono_class_from_name(image, "", "Checks") : nullptr;
    if (checks == nullptr)
        return "<no Checks class>";
    MonoMethod* found = mono_class_get_method_from_name(checks, method, int(arguments.size()));
    if (found == nullptr)
        return std::string("<no method ") + method + ">";
    std::vector<void*> args(arguments.begin(), arguments.end());
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
    {
        MonoString* text = mono_object_to_string(exception, nullptr);
        return "<threw " + MonoStringToCpp(text) + ">";
    }
    return MonoStringToCpp(reinterpret_cast<MonoString*>(result));
}

MonoObject* InvokeChecks(const char* method, const std::vector<void*>& arguments)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* checks = image != nullptr ? mono_class_from_name(image, "", "Checks") : nullptr;
    MonoMethod* found =
        checks != nullptr ? mono_class_get_method_from_name(checks, method, int(arguments.size())) : nullptr;
    if (found == nullptr)
    {
        ADD_FAILURE() << "no check " << method;
        return nullptr;
    }
    std::vector<void*> args(arguments);
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
    {
        ADD_FAILURE() << method << " threw " << MonoStringToCpp(mono_object_to_string(exception, nullptr));
        return nullptr;
    }
    return result;
}

std::string CheckRaw(const char* method, const std::vector<void*>& arguments)
{
    MonoObject* result = InvokeChecks(method, arguments);
    return result != nullptr ? MonoStringToCpp(reinterpret_cast<MonoString*>(result)) : "<null>";
}

std::string Check(const char* method, const std::vector<Object*>& arguments)
{
    std::vector<MonoObject*> managed;
    for (Object* object : arguments)
        managed.push_back(GetManagedWrapper(object));
    return CheckManaged(method, managed);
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

int CountReports(const std::string& text)
{
    MutexLock lock(ReportMutex());
    int n = 0;
    for (const Report& report : s_Reports)
        n += report.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

void DestroyEverything()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
        if (Object::IDToPointer(object->GetInstanceID()) != nullptr)
            DestroyObjectImmediate(object);
}
} // namespace bindingtest
