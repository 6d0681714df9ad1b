// Emulated speed of the 6809 core on a mixed loop built with the encoder, run
// the way the boards run it: a frame is 256 calls of Execute(65). The
// "emulated_MHz" counter is emulated cycles per second of host time, in MHz.
#include "Assets/Cabinets/Code/M6809/M6809Core.h"
#include "tools/m6809enc/M6809Encoder.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// A flat 64 KB RAM board with a device page that raises IRQ on a write and
// clears it on a read, as the boards' adapters do.
class FlatBus : public M6809Bus
{
public:
    uint8_t Read8(uint32_t a) override
    {
        if (a > 0xFFFF)
            return 0xFF;
        if (a == 0x8000 && core)
            core->SetLine(M6809Core::kLineIRQ, 0);
        return memory[a];
    }
    uint16_t Read16(uint32_t a) override { return static_cast<uint16_t>((Read8(a) << 8) | Read8(a + 1)); }
    void Write8(uint32_t a, uint8_t v) override
    {
        if (a == 0x8000 && core)
            core->SetLine(M6809Core::kLineIRQ, 1);
        if (a <= 0xFFFF)
            memory[a] = v;
    }
    void Write16(uint32_t a, uint16_t v) override
    {
        Write8(a, static_cast<uint8_t>(v >> 8));
        Write8(a + 1, static_cast<uint8_t>(v));
    }

    uint8_t memory[0x10000] = {};
    M6809Core* core = nullptr;
};

// Loads, stores, arithmetic on every mode, a subroutine with stack traffic,
// a prefixed compare, a long branch, and an IRQ every 64 passes.
void BuildMixedLoop(uint8_t* memory)
{
    using namespace m6809enc;
    Assembler a(0x00);
    Label start = a.NewLabel(), loop = a.NewLabel(), inner = a.NewLabel(), sub = a.NewLabel(), irq = a.NewLabel(),
          skip = a.NewLabel();
    a.Org(0xC000);
    a.Bind(start);
    a.Op("LDS", Imm(0x0800));
    a.Op("LDU", Imm(0x0700));
    a.Op("ANDCC", Imm(0xEF));
    a.Bind(loop);
    a.Op("LDX", Imm(0x0100));
    a.Op("LDB", Imm(16));
    a.Bind(inner);
    a.Op("LDA", Ind(idx::Zero(IndexReg::X)));
    a.Op("ADDA", Imm(3));
    a.Op("STA", Ind(idx::PostInc(IndexReg::X)));
    a.Op("EORA", Dir(0x20));
    a.Op("STA", Dir(0x20));
    a.Op("DECB");
    a.Branch("BNE", inner);
    a.Op("LDD", Ext(0x0100));
    a.Op("ADDD", Ext(0x0102));
    a.Op("STD", Ext(0x0104));
    a.Branch("BSR", sub);
    a.Op("CMPY", Imm(0x0040));
    a.Branch("LBNE", skip);
    a.Op("LDY", Imm(0));
    a.Op("STA", Ext(0x8000)); // raises IRQ
    a.Bind(skip);
    a.Op("LEAY", Ind(idx::Offset(IndexReg::Y, 1)));
    a.Op("JMP", Ext(loop));
    a.Bind(sub);
    a.Op("PSHS", Imm(kStackA | kStackB | kStackX));
    a.Op("LDA", Imm(0x12));
    a.Op("LDB", Imm(0x34));
    a.Op("MUL");
    a.Tfr(TfrReg::D, TfrReg::X);
    a.Op("PULS", Imm(kStackA | kStackB | kStackX | kStackPC));
    a.Bind(irq);
    a.Op("LDA", Ext(0x8000)); // clears IRQ
    a.Op("INC", Ext(0x0200));
    a.Op("RTI");
    a.SetVector(Vector::Reset, start);
    a.SetVector(Vector::Irq, irq);
    a.Link();
    std::memcpy(memory, a.Image().data(), 0x10000);
}

void BM_M6809MixedLoopFrame(benchmark::State& state)
{
    FlatBus bus;
    BuildMixedLoop(bus.memory);
    M6809Core core(bus);
    bus.core = &core;
    core.Init();
    int64_t cycles = 0;
    for (auto _ : state)
    {
        for (int slice = 0; slice < 256; ++slice)
            cycles += core.Execute(65);
        benchmark::DoNotOptimize(core.PC);
    }
    state.counters["emulated_MHz"] = benchmark::Counter(static_cast<double>(cycles) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_M6809MixedLoopFrame);
} // namespace
