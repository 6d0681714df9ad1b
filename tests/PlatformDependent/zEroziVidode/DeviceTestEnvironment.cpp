/*
 * Brings up a small engine inside the gtest process and lets tests clear the scene. A static
 * initializer registers a global environment, whose setup runs before the first test and stores
 * the input manager that GetInput hands out. The managed runtime is a separate step: the first
 * EnsureScriptingRuntime call makes the single attempt, and later calls report its recorded
 * outcome. This state sits in plain statics without a lock, so one thread is expected to use it.
 */
#include "tests/PlatformDependent/zEroziVidode/DeviceTestEnvironment.h"

#include "tests/PlatformDependent/zEroziVidode/DeviceTestSupport.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/File.h"

#include <gtest/gtest.h>

#include <filesystem>

// The managed runtime keeps its own allocations until the process ends;
// under the leak checker they are not this program's leaks.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen\n";
}
#endif

namespace devicetest
{
namespace
{
InputManager* s_Input = nullptr;
bool s_RuntimeTried = false;
bool s_RuntimeReady = false;
TemporaryFolder* s_DataRoot = nullptr;

class DeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InputManager::RegisterClass();
        MonoManager::RegisterClass();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitializeManagerContext();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        s_Input = static_cast<InputManager*>(
            Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // A fatal failure here makes gtest skip the tests, which matters because GetInput
        // dereferences the pointer without a check.
        ASSERT_NE(s_Input, nullptr);
        SetManagerByIndex(kInputManager, s_Input);
    }
};

// The comma expression turns the registration into a bool initializer, so it runs before main.
// gtest takes ownership of the environment and deletes it.
const bool s_Registered = (::testing::AddGlobalTestEnvironment(new DeviceEnvironment()), true);
} // namespace

InputManager& GetInput()
{
    return *s_Input;
}

bool EnsureScriptingRuntime()
{
    if (s_RuntimeTried)
    {
        EXPECT_TRUE(s_RuntimeReady) << "the managed runtime did not start";
        return s_RuntimeReady;
    }
    // Set before any work, so a failed start is not retried: the next call finds s_RuntimeReady
    // still false, adds a test failure and returns false.
    s_RuntimeTried = true;
    // Data/Managed holds the engine assembly; the runtime and the folder stay
    // for the rest of the process.
    s_DataRoot = new TemporaryFolder();
    const std::string data = s_DataRoot->File("Data");
    const std::string managed = data + "/Managed";
    std::filesystem::create_directories(managed);
    std::filesystem::copy_file(DEVICELAYER_ENGINE_DLL, managed + "/DovedArizez.dll");
    SetBaseDirectory(data);

    // Captures the console until this function returns, so the failure messages below can quote
    // it. Its destructor then sets the console stream to null, not back to an earlier capture.
    ConsoleText quiet;
    if (!InitializeMonoRuntime({managed}, managed))
    {
        ADD_FAILURE() << "InitializeMonoRuntime failed: " << quiet.Text();
        return false;
    }
    MonoManager* manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (manager == nullptr)
    {
        ADD_FAILURE() << "no MonoManager";
        return false;
    }
    if (GetMonoManagerIfExists() == nullptr)
        SetManagerByIndex(kMonoManager, manager);
    manager->GetAssemblyNames() = {"DovedArizez.dll"};
    const int result = manager->ReloadAssembly(manager->GetAvailableAssemblies());
    if (result != MonoManager::kReloadSucceeded)
    {
        ADD_FAILURE() << "the engine assembly did not load (" << result << "): " << quiet.Text();
        return false;
    }
    s_RuntimeReady = true;
    return true;
}

void DestroySceneObjects()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    // Roots only: destroying a root takes its children with it.
    std::vector<int> roots;
    for (Object* object : objects)
    {
        Transform* transform = static_cast<GameObject*>(object)->GetTransformPtr();
        if (transform == nullptr || transform->GetParent() == nullptr)
            roots.push_back(object->GetInstanceID());
    }
    // IDs are looked up again because destroying one root may already have removed another; a
    // stored pointer would then dangle.
    for (int id : roots)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectImmediate(object);
}
} // namespace devicetest
