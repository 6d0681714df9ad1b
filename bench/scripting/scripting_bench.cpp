// Cost of the script components' per-frame Update pass: a thousand game
// objects, each with a script whose Update increments a field, called
// through the Update behaviour manager as the player loop does. The runtime
// is started once for the whole program over a temporary data folder.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
bool StartEngineAndRuntime()
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/duzad-bench-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (root == nullptr)
        return false;
    const std::string managed = std::string(root) + "/Data/Managed";
    fs::create_directories(managed);
    for (const char* dll : {DUZAD_BENCH_ENGINE_DLL, DUZAD_BENCH_SCRIPTS_DLL})
        fs::copy_file(dll, fs::path(managed) / fs::path(dll).filename(), fs::copy_options::overwrite_existing);
    SetBaseDirectory(std::string(root) + "/Data");
    static FILE* quiet = fopen("/dev/null", "w");
    SetConsoleStream(quiet);

    TimeManager::RegisterClass();
    DelayedCallManager::RegisterClass();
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
    SetManagerByIndex(kTimeManager, Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kDelayedCallManager,
                      Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));

    // The whole table: the engine classes' constructors reach it.
    SetRegisterAllInternalCallsFunction(RegisterAllGeneratedInternalCalls);
    if (!InitializeMonoRuntime({managed}, managed))
        return false;
    MonoManager* manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kMonoManager, manager);
    manager->GetAssemblyNames() = {"DovedArizez.dll", "Unused.dll", "BenchScripts.dll"};
    const bool loaded = manager->ReloadAssembly(manager->GetAvailableAssemblies()) == MonoManager::kReloadSucceeded;
    SetConsoleStream(nullptr);
    return loaded;
}

MonoScript* SpinnerScript()
{
    static MonoScript* script = nullptr;
    if (script == nullptr)
    {
        MonoImage* image = GetMonoManager().GetAssemblyImage(2);
        script = CreateScriptForClass(image != nullptr ? mono_class_from_name(image, "", "Spinner") : nullptr);
    }
    return script;
}

void BM_ScriptUpdatePass(benchmark::State& state)
{
    static const bool started = StartEngineAndRuntime();
    if (!started || SpinnerScript() == nullptr)
    {
        state.SkipWithError("the managed runtime or the benchmark scripts could not be loaded");
        return;
    }
    std::vector<GameObject*> objects;
    for (int i = 0; i < state.range(0); ++i)
    {
        GameObject* go = CreateGameObject("Spinner", "Transform", nullptr);
        AddComponent(*go, MonoBehaviour::kClassID, SpinnerScript());
        objects.push_back(go);
    }
    // The first pass also runs each script's pending Start check.
    GetBehaviourManager()->Update();
    for (auto _ : state)
        GetBehaviourManager()->Update();
    state.counters["per_component_ns"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    for (GameObject* go : objects)
        DestroyObjectImmediate(go);
}
BENCHMARK(BM_ScriptUpdatePass)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
