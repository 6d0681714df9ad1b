// Emulated speed of the 68000 core: millions of emulated cycles per second
// ("MHz") over two assembled programs, one with a typical instruction mix and
// one heavy in shifts, multiplies, divides and bit operations.
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Assets/Cabinets/Code/M68000/M68000Core.h"

#ifndef M68000_BENCH_PROGRAMS
#define M68000_BENCH_PROGRAMS ""
#endif

namespace
{
constexpr uint32_t kMask = 0xFFFFF;

class BenchCore final : public M68000Core
{
public:
    int EndOfSlice() override { return 1; }
};

void RunProgram(benchmark::State& state, const char* name)
{
    std::ifstream in(std::string(M68000_BENCH_PROGRAMS) + "/" + name + ".bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        state.SkipWithError("program not assembled");
        return;
    }
    std::unique_ptr<uint8_t[]> image(new uint8_t[kMask + 1 + 4]());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    uint32_t map[M68000Core::kMapWords] = {};
    map[M68000Core::kMapAddressMask] = kMask;
    map[M68000Core::kMapDirectWriteFrom] = 0x1000; // the program area is read-only
    BenchCore core;
    if (core.Init(map, image.get()) != 1)
    {
        state.SkipWithError("Init failed");
        return;
    }
    core.Reset();
    constexpr int32_t kSlice = 100000;
    int64_t emulated = 0;
    for (auto _ : state)
    {
        core.cycles += kSlice;
        int32_t before = core.cycles;
        core.Execute();
        emulated += before - core.cycles;
    }
    state.counters["MHz"] = benchmark::Counter(static_cast<double>(emulated) / 1e6, benchmark::Counter::kIsRate);
}

void BM_M68000_MixedProgram(benchmark::State& state) { RunProgram(state, "mixed"); }
void BM_M68000_ShiftMulDivBitProgram(benchmark::State& state) { RunProgram(state, "heavy"); }
} // namespace

BENCHMARK(BM_M68000_MixedProgram);
BENCHMARK(BM_M68000_ShiftMulDivBitProgram);
