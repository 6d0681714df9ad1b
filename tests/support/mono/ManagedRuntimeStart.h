// The start-up a program that hosts script components goes through before
// its first script runs: the engine classes registered and initialised in
// the player's order, then the managed runtime over a Managed folder (see
// ManagedDataFolder.h) with the MonoManager loading the engine interface
// assembly and the program's script assembly. Shared by the test programs
// and benchmarks that run scripts, so each only adds its own managers.
#pragma once

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"

#include <initializer_list>
#include <string>

namespace managedtest
{
// Registers the time manager, then the given classes, then behaviours, the
// scripting classes and all the others, and initialises them: the manager
// context, the engine messages, the script class, the class callbacks, the
// message tables, the default tags and layers and behaviours.
inline void InitializeScriptHostClasses(std::initializer_list<void (*)()> registerClasses = {})
{
    TimeManager::RegisterClass();
    for (void (*registerClass)() : registerClasses)
        registerClass();
    Behaviour::RegisterClass();
    RegisterScriptingClasses();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeManagerContext();
    InitializeEngineMessages();
    MonoBehaviour::InitializeClass();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    Behaviour::InitializeClass();
}

// Starts the managed runtime on the managed folder with the given
// internal-call registration, makes a MonoManager the program's and loads
// "DovedArizez.dll" (index 0) and the script assembly (index 2; index 1 is
// never loaded, as in the player), then any further assemblies (from index
// 3). The manager, or null with the step that failed in failure.
inline MonoManager* StartManagedRuntime(const std::string& managed, RegisterInternalCallsFunction registerInternalCalls,
                                        const char* scriptAssembly, std::string& failure,
                                        std::initializer_list<const char*> moreAssemblies = {})
{
    SetRegisterAllInternalCallsFunction(registerInternalCalls);
    if (!InitializeMonoRuntime({managed}, managed))
    {
        failure = "the managed runtime did not start on " + managed;
        return nullptr;
    }
    auto* manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (manager == nullptr)
    {
        failure = "no MonoManager was made";
        return nullptr;
    }
    SetManagerByIndex(kMonoManager, manager);
    manager->GetAssemblyNames() = {"DovedArizez.dll", "Unused.dll", scriptAssembly};
    for (const char* name : moreAssemblies)
        manager->GetAssemblyNames().push_back(name);
    const int result = manager->ReloadAssembly(manager->GetAvailableAssemblies());
    if (result != MonoManager::kReloadSucceeded)
    {
        failure = "the assemblies did not load (reload result " + std::to_string(result) + ")";
        return nullptr;
    }
    return manager;
}
} // namespace managedtest
