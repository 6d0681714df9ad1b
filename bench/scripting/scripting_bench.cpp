// Cost of the script components' per-frame Update pass: a thousand game
// objects, each with a script whose Update increments a field, called
// through the Update behaviour manager as the player loop does. The runtime
// is started once for the whole program over a temporary data folder.
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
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
#include "tests/Runtime/Mono/ManagedDataFolder.h"
#include "tests/Runtime/Mono/ManagedRuntimeStart.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
bool StartEngineAndRuntime()
{
    // The folder stays for the rest of the process.
    static managedtest::ManagedDataFolder folder;
    if (!folder.Create("duzad-bench", {DUZAD_BENCH_ENGINE_DLL, DUZAD_BENCH_SCRIPTS_DLL}))
        return false;
    SetBaseDirectory(folder.DataFolder());
    static FILE* quiet = fopen("/dev/null", "w");
    SetConsoleStream(quiet);

    managedtest::InitializeScriptHostClasses({DelayedCallManager::RegisterClass});
    SetManagerByIndex(kTimeManager, Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kDelayedCallManager,
                      Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));

    // The whole table: the engine classes' constructors reach it.
    std::string failure;
    const bool loaded = managedtest::StartManagedRuntime(folder.ManagedFolder(), RegisterAllGeneratedInternalCalls,
                                                         "BenchScripts.dll", failure) != nullptr;
    SetConsoleStream(nullptr);
    if (!loaded)
        fprintf(stderr, "scripting_bench: %s\n", failure.c_str());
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
