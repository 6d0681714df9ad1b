// Cost of the script components' per-frame Update pass: a thousand game
// objects, each with a script whose Update increments a field, called
// through the Update behaviour manager as the player loop does. And the cost
// of one layout and one repaint pass of a GUI of 200 laid-out controls,
// called through the engine's GUI call, with the managed bytes each
// allocates. The runtime is started once for the whole program over a
// temporary data folder.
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
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"
#include "tests/support/mono/ManagedRuntimeStart.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
bool StartEngineAndRuntimeNow()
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

// The engine and the managed runtime start once for every benchmark of the
// program: the runtime cannot be started a second time in one process.
bool StartEngineAndRuntime()
{
    static const bool started = StartEngineAndRuntimeNow();
    return started;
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
    if (!StartEngineAndRuntime() || SpinnerScript() == nullptr)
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

// One GUI pass of the 200-control panel for the event type given (8 layout,
// 7 repaint). bytes_per_pass is the growth of the managed heap over the
// passes that ran without a collection.
void BM_GUILayoutPass(benchmark::State& state)
{
    MonoImage* image = StartEngineAndRuntime() ? GetMonoManager().GetAssemblyImage(2) : nullptr;
    MonoClass* panelClass = image != nullptr ? mono_class_from_name(image, "", "LayoutPanel") : nullptr;
    if (panelClass == nullptr)
    {
        state.SkipWithError("the managed runtime or the benchmark scripts could not be loaded");
        return;
    }
    static bool guiMade = false;
    if (!guiMade)
    {
        CreateGUIManager();
        CreateGUIClipState();
        // A font of 8 x 16 cells measures the buttons' texts.
        auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
        font->Reset();
        font->SetLineSpacing(16.0f);
        for (UInt16 code = 32; code < 127; ++code)
        {
            CharacterInfo info;
            info.index = code;
            info.width = 8.0f;
            info.vert = Rectf(0.0f, 12.0f, 8.0f, -16.0f);
            font->GetCharacterRects().push_back(info);
        }
        font->AfterLoad(1);
        SetGUIDefaultFont(font);
        guiMade = true;
    }
    GameObject* go = CreateGameObject("Panel", "Transform", nullptr);
    auto* panel = static_cast<MonoBehaviour*>(AddComponent(*go, MonoBehaviour::kClassID, CreateScriptForClass(panelClass)));
    InputEvent layout;
    layout.type = 8;
    InputEvent event;
    event.type = int(state.range(0));
    // The repaint reads back the tree the layout event recorded.
    panel->CallOnGUI(layout, 1, 1, 0, 0);
    double bytes = 0.0;
    int64_t counted = 0;
    for (auto _ : state)
    {
        if (event.type != 8)
        {
            state.PauseTiming();
            InputEvent again = layout;
            panel->CallOnGUI(again, 1, 1, 0, 0);
            state.ResumeTiming();
        }
        InputEvent pass = event;
        const int collections = mono_gc_collection_count(0);
        const int64_t before = mono_gc_get_used_size();
        panel->CallOnGUI(pass, 1, 1, 0, 0);
        const int64_t after = mono_gc_get_used_size();
        if (mono_gc_collection_count(0) == collections && after >= before)
        {
            bytes += double(after - before);
            ++counted;
        }
    }
    state.counters["bytes_per_pass"] = counted > 0 ? bytes / double(counted) : -1.0;
    DestroyObjectImmediate(go);
}
BENCHMARK(BM_GUILayoutPass)->ArgName("event")->Arg(8)->Arg(7)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
