// Cost of one cabinet frame: the fake cabinet's frame loop (controls, one
// emulated frame, the played sounds, the render call, the release of the
// one-frame bits) over the fake board, stepped through player-loop frames
// as the cabinet tests do, without a GL context (the upload is skipped).
// Besides the time per frame it reports the bytes the managed heap grows by
// per frame, measured between collections (the collector frees nothing in
// between, so that is what the frame allocates in managed code), and the
// native bytes the engine's memory manager holds more after a frame (what a
// frame keeps; native memory freed within the frame is not counted).
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/cabinets/FakeBoard.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace scripttest;

int64_t NativeBytesHeld()
{
    MemoryManager& manager = GetMemoryManager();
    int64_t bytes = 0;
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        if (BaseAllocator* allocator = manager.GetAllocatorAt(i))
            bytes += int64_t(allocator->GetRequestedBytes());
    return bytes;
}

void BM_FakeCabinetFrame(benchmark::State& state)
{
    GameObject* go = nullptr;
    MonoBehaviour* cabinet = AddScript(go, "FakeCabinet", "FakeScreen");
    if (cabinet == nullptr)
    {
        state.SkipWithError("no FakeCabinet script");
        return;
    }
    // Its ROM: a 256-byte program in a temporary file.
    const std::filesystem::path rom =
        std::filesystem::temp_directory_path() / ("cabinet-bench-rom-" + std::to_string(::getpid()) + ".bin");
    std::ofstream(rom, std::ios::binary) << std::string(256, '\x5a');
    void* path = mono_string_new(mono_domain_get(), rom.string().c_str());
    CallScript(*cabinet, "SetRomPath", &path, 1);
    // Start-up: the start messages, the start-up sequence, the frame loop's first wait.
    for (int i = 0; i < 3; ++i)
        RunFrame(1.0 / 60);
    const int framesBefore = Fake_FramesRun();
    int64_t native = 0;
    int64_t managed = 0, managedFrames = 0;
    for (auto _ : state)
    {
        const int64_t nativeBefore = NativeBytesHeld();
        const int64_t heapBefore = mono_gc_get_used_size();
        RunFrame(1.0 / 60);
        const int64_t heapAfter = mono_gc_get_used_size();
        native += NativeBytesHeld() - nativeBefore;
        if (heapAfter >= heapBefore) // no collection in between
        {
            managed += heapAfter - heapBefore;
            ++managedFrames;
        }
        state.PauseTiming();
        ClearLog();
        Fake_ClearCallLog();
        state.ResumeTiming();
    }
    if (Fake_FramesRun() - framesBefore != int(state.iterations()))
        state.SkipWithError("the cabinet did not run one emulated frame per frame");
    state.counters["native_bytes_kept_per_frame"] = double(native) / double(state.iterations());
    state.counters["managed_bytes_per_frame"] = managedFrames > 0 ? double(managed) / double(managedFrames) : 0.0;
    DestroyEverything();
    std::filesystem::remove(rom);
}
BENCHMARK(BM_FakeCabinetFrame)->Unit(benchmark::kMicrosecond);

// The script component environment is a test environment: the benchmarks
// run inside one test, after it has started the runtime.
TEST(CabinetBench, Run)
{
    benchmark::RunSpecifiedBenchmarks();
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    benchmark::Initialize(&argc, argv);
    return RUN_ALL_TESTS();
}
