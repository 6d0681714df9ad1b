// A whole program built with the encoder: every addressing mode, subroutines,
// both stacks, SWI/RTI and an IRQ raised by a device write, leaving its
// results in RAM.
#include "tools/m6809enc/M6809Encoder.h"
#include "tests/Assets/Cabinets/Code/M6809/M6809TestBus.h"

#include <gtest/gtest.h>

using namespace m6809enc;

namespace
{
constexpr uint16_t kRaiseIrq = 0x8000; // a write asserts IRQ
constexpr uint16_t kAckIrq = 0x8001;   // a write clears it

std::vector<uint8_t> BuildProgram(uint16_t& haltAddress)
{
    const auto X = IndexReg::X, Y = IndexReg::Y;
    Assembler a(0x00);
    Label start = a.NewLabel("start"), loop = a.NewLabel("loop"), table = a.NewLabel("table"),
          pointer = a.NewLabel("pointer"), value = a.NewLabel("value"), twice = a.NewLabel("twice"),
          inc = a.NewLabel("inc"), swi = a.NewLabel("swi"), irq = a.NewLabel("irq"), done = a.NewLabel("done"),
          halt = a.NewLabel("halt");

    a.Org(0xE000);
    a.Bind(start);
    a.Op("LDS", Imm(0x0800));
    a.Op("LDU", Imm(0x0700));
    a.Op("LDA", Imm(0x01));
    a.Tfr(TfrReg::A, TfrReg::DP);                 // direct page 0x0100
    a.Op("LDA", Imm(0x12));
    a.Op("STA", Dir(0x00));                       // 0x0100 direct
    a.Op("LDB", Imm(0x34));
    a.Op("STB", Ext(0x0101));                     // 0x0101 extended
    a.Op("LDX", Imm(0x0102));
    a.Op("LDD", Imm(0x5678));
    a.Op("STD", Ind(idx::PostInc2(X)));           // 0x0102-0x0103
    a.Op("LDY", Imm(table));
    a.Op("LDA", Ind(idx::Offset(Y, 2)));          // five-bit offset
    a.Op("STA", Ind(idx::PostInc(X)));            // 0x0104
    a.Op("LDA", Ind(idx::Extended(pointer)));     // [pointer]
    a.Op("STA", Ind(idx::PostInc(X)));            // 0x0105
    a.Op("LEAY", Ind(idx::Pcr(table)));
    a.Op("LDB", Imm(3));
    a.Op("LDA", Ind(idx::AccB(Y)));               // B,Y
    a.Op("STA", Ind(idx::PostInc(X)));            // 0x0106
    a.Op("CLRA");
    a.Op("LDB", Imm(4));
    a.Op("LDY", Imm(table));
    a.Bind(loop);
    a.Op("ADDA", Ind(idx::PostInc(Y)));
    a.Op("DECB");
    a.Branch("BNE", loop);
    a.Op("STA", Ind(idx::PostInc(X)));            // 0x0107: sum of the table
    a.Branch("BSR", twice);
    a.Op("JSR", Ext(inc));
    a.Branch("LBSR", twice);
    a.Op("STA", Ind(idx::PostInc(X)));            // 0x0108
    a.Op("LDD", Imm(0xA5C3));
    a.Op("PSHS", Imm(kStackA | kStackB));
    a.Op("PSHU", Imm(kStackA | kStackB));
    a.Op("LDD", Imm(0));
    a.Op("PULS", Imm(kStackA));
    a.Op("PULU", Imm(kStackA | kStackB));         // D from the user stack
    a.Op("PULS", Imm(kStackB));                   // then B from S: 0xC3 either way
    a.Op("STD", Ind(idx::PostInc2(X)));           // 0x0109-0x010A
    a.Op("SWI");                                  // marks 0x0180
    a.Op("ANDCC", Imm(0xEF));
    a.Op("STA", Ext(kRaiseIrq));                  // IRQ entered inside the write
    a.Op("NOP");
    a.Op("LDA", Ext(0x0181));
    a.Op("STA", Ind(idx::PostInc(X)));            // 0x010B: IRQ count
    a.Op("LDA", Imm(0x12));
    a.Op("LDB", Imm(0x10));
    a.Op("MUL");
    a.Op("STD", Ind(idx::PostInc2(X)));           // 0x010C-0x010D
    a.Branch("LBRA", done);
    a.Op("SWI2");                                 // never reached
    a.Bind(done);
    a.Op("LDA", Imm(0x99));
    a.Op("ADDA", Imm(0x01));
    a.Op("DAA");
    a.Op("TFR", Imm(0xA9));                       // CC to B: C and Z of DAA
    a.Op("STD", Ind(idx::PostInc2(X)));           // 0x010E-0x010F
    a.Op("STX", Ext(0x0110));                     // 0x0110-0x0111
    a.Bind(halt);
    a.Branch("BRA", halt);

    a.Bind(twice);
    a.Op("ASLA");
    a.Op("RTS");
    a.Bind(inc);
    a.Op("INCA");
    a.Op("RTS");
    a.Bind(swi);
    a.Op("LDA", Imm(0x5A));
    a.Op("STA", Ext(0x0180));
    a.Op("RTI");
    a.Bind(irq);
    a.Op("INC", Ext(0x0181));
    a.Op("STA", Ext(kAckIrq));
    a.Op("RTI");
    a.Bind(table);
    a.Bytes({1, 2, 3, 4});
    a.Bind(value);
    a.Byte(0x99);
    a.Bind(pointer);
    a.Word(value);

    a.SetVector(Vector::Reset, start);
    a.SetVector(Vector::Swi, swi);
    a.SetVector(Vector::Irq, irq);
    EXPECT_TRUE(a.Link()) << (a.Errors().empty() ? "" : a.Errors()[0]);
    haltAddress = static_cast<uint16_t>(a.AddressOf(halt));
    return a.Image();
}
} // namespace

TEST(M6809Program, RunsToCompletionAndLeavesItsResults)
{
    uint16_t halt = 0;
    RecordingBus bus;
    bus.memory = BuildProgram(halt);
    bus.recording = false;
    TestCore core(bus);
    bus.onWrite = [&](uint32_t address, uint16_t) {
        if (address == kRaiseIrq)
            core.SetLine(M6809Core::kLineIRQ, 1);
        if (address == kAckIrq)
            core.SetLine(M6809Core::kLineIRQ, 0);
    };
    core.Init();

    int slices = 0;
    while (core.PC != halt && slices < 1000)
    {
        core.Execute(65);
        ++slices;
    }
    ASSERT_EQ(core.PC, halt) << "program did not reach its end";

    const uint8_t expected[] = {
        0x12,       // direct store through DP
        0x34,       // extended store
        0x56, 0x78, // STD ,X++
        0x03,       // 2,Y
        0x99,       // [pointer]
        0x04,       // B,Y after LEAY table,PCR
        0x0A,       // 1 + 2 + 3 + 4
        0x2A,       // ((10 * 2) + 1) * 2
        0xA5, 0xC3, // pushed and pulled on both stacks
        0x01,       // one IRQ taken
        0x01, 0x20, // 0x12 * 0x10
        0x00, 0xC5, // DAA result and CC: Z and C, with F kept and E left by the IRQ return
        0x01, 0x10, // final X
    };
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(bus.Peek(0x0100 + i), expected[i]) << "RAM 0x" << std::hex << (0x0100 + i);
    EXPECT_EQ(bus.Peek(0x0180), 0x5A) << "SWI handler ran";
    EXPECT_EQ(bus.Peek(0x0181), 0x01) << "IRQ handler ran once";
    EXPECT_EQ(core.S, 0x0800) << "hardware stack balanced";
    EXPECT_EQ(core.U, 0x0700) << "user stack balanced";
    EXPECT_EQ(core.lineStates, 0) << "IRQ acknowledged";
    EXPECT_TRUE(core.messages.empty());
}
