// Emulated T-11 instructions per second on a mixed program: register and
// memory arithmetic, byte moves, stack traffic, calls, compares and branches,
// with the board's slice interrupts taken every 2000 instructions.
#include "Assets/Cabinets/Code/T11/T11Core.h"
#include "tools/t11enc/T11Encoder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <new>

using namespace t11enc;

namespace
{
struct Machine
{
    Machine()
    {
        core = new (std::nothrow) T11Core;
        if (!core || !T11BuildOpcodeTable(*core))
            return;
        core->pageSelectValues[0] = 128;
        core->pageSelectValues[1] = 192;
        core->pageSelectValues[2] = 224;
        core->resetPc = 0x8018;
        core->sliceLength = 2000;
        core->snapshotRows = 6;
        core->snapshotEntries = 256;
        core->bankShift = 10;
        videoA.reset(new (std::nothrow) uint8_t[T11Core::kVideoBufferSize]());
        videoB.reset(new (std::nothrow) uint8_t[T11Core::kVideoBufferSize]());
        core->videoA = videoA.get();
        core->videoB = videoB.get();
        core->snapshotSource = videoA.get() + 0x1800;
        if (!core->AttachSoundPort(&port))
            return;

        T11Encoder e;
        e.Fixed(0x8018);
        e.Mov(Imm(0x000C), Abs(0x1600)); // both board interrupts on
        e.Mtps(Imm(0));
        e.Label("outer");
        e.Mov(Imm(0x0400), R(1));
        e.Mov(Imm(0x2000), R(2));
        e.Mov(Imm(16), R(3));
        e.Label("inner");
        e.Mov(PostInc(1), R(0));
        e.Add(R(0), R(4));
        e.Movb(R(4), PostInc(2));
        e.Inc(Idx(0x10, 1));
        e.Cmp(R(4), Imm(0x4000));
        e.Blos("small");
        e.Asr(R(4));
        e.Label("small");
        e.Jsr(PC, Rel("sub"));
        e.Bit(Imm(1), R(4));
        e.Beq("even");
        e.Xor(4, R(5));
        e.Label("even");
        e.Sob(3, "inner");
        e.Br("outer");
        e.Label("sub");
        e.Mov(R(5), PreDec(SP));
        e.Swab(R(5));
        e.Bic(Imm(0x00F0), R(5));
        e.Mov(PostInc(SP), R(5));
        e.Rts(PC);
        e.Label("isr");
        e.Inc(Abs(0x0500));
        e.Rti();
        if (!e.Finish())
            return;
        const std::vector<uint8_t> rom = e.FixedImage();
        std::memcpy(core->fixedRom, rom.data(), rom.size());
        uint16_t isr = 0;
        e.LabelAddress("isr", &isr);
        for (uint16_t vector : {0x0040, 0x0050})
        {
            core->ram[vector] = static_cast<uint8_t>(isr);
            core->ram[vector + 1] = static_cast<uint8_t>(isr >> 8);
            core->ram[vector + 2] = 0xE0; // handlers run at priority 7
        }
        core->ResetBoard();
        ready = true;
    }
    ~Machine() { delete core; }

    T11Core* core = nullptr;
    std::unique_ptr<uint8_t[]> videoA, videoB;
    T11SoundPort port;
    bool ready = false;
};

void BM_T11MixedProgram(benchmark::State& state)
{
    Machine m;
    if (!m.ready)
    {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state)
    {
        m.core->RunFrame();
        benchmark::DoNotOptimize(m.core->r[4]);
    }
    // The handler counts its entries at 0x0500: 8 a frame shows the program
    // ran with interrupts enabled rather than idling through no-operations.
    const double entries = m.core->ram[0x0500] | m.core->ram[0x0501] << 8;
    state.counters["handler entries"] = entries;
    // One frame is seven slices of 2000 instructions.
    state.SetItemsProcessed(state.iterations() * 14000);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 14000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_T11MixedProgram);
} // namespace
