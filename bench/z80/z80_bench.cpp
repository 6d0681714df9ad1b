// Emulated speed of the Z80 core: frame-sized RunLists through Z80Execute
// over three programs (ALU/loads/stack/jumps/CB, block moves with indexed
// forms, and an interrupt routine with the main program waiting on a jump to
// itself). The counter "MHz" is emulated cycles per second / 10^6.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Assets/Cabinets/Code/Common/RunList.h"
#include "Assets/Cabinets/Code/Z80/Z80Core.h"

namespace
{
class BenchBoard final : public Z80Core
{
public:
    uint8_t PortIn(uint8_t) override { return 0xFF; }
    void PortOut(uint8_t, uint8_t) override {}
    void MemoryWrite(uint16_t, uint8_t) override {}
};

void RunProgram(benchmark::State& state, const char* name)
{
    std::ifstream in(std::string(Z80_BENCH_PROGRAM_DIR) + "/" + name, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BenchBoard board;
    if (image.empty() || image.size() > 0xE000 || !board.Init(0xE000))
    {
        state.SkipWithError("program not available");
        return;
    }
    std::memcpy(board.memory, image.data(), image.size());
    board.Reset();

    // One frame of the fixed 44,743-cycle schedule; the first two programs
    // leave interrupts disabled, the third takes one at each slice end.
    const RunList frame{14914, 0xCA, 29829, 0xCA, 0};
    const int64_t cyclesPerFrame = 14914 + 29829;
    int64_t frames = 0;
    for (auto _ : state)
    {
        board.Z80Execute(frame);
        ++frames;
    }
    benchmark::DoNotOptimize(board.memory[0xE000]);
    state.counters["MHz"] =
        benchmark::Counter(static_cast<double>(frames * cyclesPerFrame) / 1e6, benchmark::Counter::kIsRate);
    board.Dispose();
}

void BM_Z80AluLoadsStackJumpsCB(benchmark::State& state) { RunProgram(state, "alu_program.bin"); }
void BM_Z80BlockMovesIndexed(benchmark::State& state) { RunProgram(state, "block_program.bin"); }
void BM_Z80InterruptWorkAndIdleLoop(benchmark::State& state) { RunProgram(state, "idle_program.bin"); }
} // namespace

BENCHMARK(BM_Z80AluLoadsStackJumpsCB);
BENCHMARK(BM_Z80BlockMovesIndexed);
BENCHMARK(BM_Z80InterruptWorkAndIdleLoop);
