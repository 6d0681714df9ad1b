// T-11 addressing modes and instructions, run as encoded programs.
#include "tests/Assets/Cabinets/Code/T11/T11TestRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace t11enc;

namespace
{
// The RAM cell used as the memory operand. It lies well below the stack, whose first push goes to
// 0x07FE.
constexpr uint16_t kData = 0x0400;

// Runs a program from the reset address to its end; fails the test when it
// does not get there.
#define RUN_PROGRAM(rig, body)                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        uint16_t end_ = 0;                                                                                             \
        ASSERT_TRUE(LoadProgram(rig, body, &end_));                                                                    \
        ASSERT_GE((rig).RunTo(end_), 0) << "the program did not reach its end";                                        \
    } while (0)
} // namespace

// ---------------------------------------------------------------- results and flags

// Each row runs twice: on R0 (register form) and on the memory at (R1)
// (memory form). Byte rows keep R0's high byte 0x12 unless the instruction
// sign-extends.
struct AluRow
{
    const char* name;
    // Emits the instruction with the destination it is handed, so one lambda serves both the
    // register and the memory form.
    std::function<void(T11Encoder&, const Operand&)> emit;
    bool byte;
    // The destination's content before the instruction; a source operand, if there is one, is
    // fixed inside emit.
    uint16_t value;
    // Bit 3 is N, bit 2 Z, bit 1 V and bit 0 C, so 0xA means N and V are set.
    int flagsIn; // NZVC
    // The destination afterwards. Rows that only compare or test repeat value here, which checks
    // that nothing is written back.
    uint16_t expected;
    int flagsOut;
    // Set where the register form replaces all of R0 by the sign-extended byte. expected is then
    // the full word, such as 0xFF80, and the memory form compares just its low byte.
    bool signExtends = false;
};

TEST(T11Instructions, ResultsAndFlagsInBothForms)
{
    // Values sit at the edges where flags change. NEG 0x8000 yields 0x8000 again, with N, V and C
    // (0xB). CMP computes source minus destination, the reverse of SUB: 0x8000 - 1 = 0x7FFF
    // overflows, so only V is set. SWAB takes N and Z from the new low byte: 0x0080 becomes 0x8000
    // and still sets Z. Rows that enter with C set and expect it back, such as INC and MOV, check
    // that it is preserved.
    const std::vector<AluRow> rows = {
        {"NEG 0x8000", [](T11Encoder& e, const Operand& d) { e.Neg(d); }, false, 0x8000, 0x0, 0x8000, 0xB},
        {"NEGB 0x80", [](T11Encoder& e, const Operand& d) { e.Negb(d); }, true, 0x80, 0x0, 0x80, 0xB},
        {"NEG 0", [](T11Encoder& e, const Operand& d) { e.Neg(d); }, false, 0x0000, 0x1, 0x0000, 0x4},
        {"ADC 0x7FFF C", [](T11Encoder& e, const Operand& d) { e.Adc(d); }, false, 0x7FFF, 0x1, 0x8000, 0xA},
        {"ADC 0xFFFF C", [](T11Encoder& e, const Operand& d) { e.Adc(d); }, false, 0xFFFF, 0x1, 0x0000, 0x5},
        {"ADCB 0x7F C", [](T11Encoder& e, const Operand& d) { e.Adcb(d); }, true, 0x7F, 0x1, 0x80, 0xA},
        {"SBC 0x8000 C", [](T11Encoder& e, const Operand& d) { e.Sbc(d); }, false, 0x8000, 0x1, 0x7FFF, 0x2},
        {"SBC 0 C", [](T11Encoder& e, const Operand& d) { e.Sbc(d); }, false, 0x0000, 0x1, 0xFFFF, 0x9},
        {"SBCB 0 no C", [](T11Encoder& e, const Operand& d) { e.Sbcb(d); }, true, 0x00, 0x0, 0x00, 0x4},
        {"ASL 0x4000", [](T11Encoder& e, const Operand& d) { e.Asl(d); }, false, 0x4000, 0x0, 0x8000, 0xA},
        {"ASLB 0x81", [](T11Encoder& e, const Operand& d) { e.Aslb(d); }, true, 0x81, 0x0, 0x02, 0x3},
        {"ASR 0x8001", [](T11Encoder& e, const Operand& d) { e.Asr(d); }, false, 0x8001, 0x0, 0xC000, 0x9},
        {"ROR 1", [](T11Encoder& e, const Operand& d) { e.Ror(d); }, false, 0x0001, 0x0, 0x0000, 0x7},
        {"ROL 0x8000 C", [](T11Encoder& e, const Operand& d) { e.Rol(d); }, false, 0x8000, 0x1, 0x0001, 0x3},
        {"RORB 0x02 C", [](T11Encoder& e, const Operand& d) { e.Rorb(d); }, true, 0x02, 0x1, 0x81, 0xA},
        {"COM 0x00FF", [](T11Encoder& e, const Operand& d) { e.Com(d); }, false, 0x00FF, 0x0, 0xFF00, 0x9},
        {"INC 0x7FFF keeps C", [](T11Encoder& e, const Operand& d) { e.Inc(d); }, false, 0x7FFF, 0x1, 0x8000, 0xB},
        {"DEC 0x8000", [](T11Encoder& e, const Operand& d) { e.Dec(d); }, false, 0x8000, 0x0, 0x7FFF, 0x2},
        {"INCB 0xFF", [](T11Encoder& e, const Operand& d) { e.Incb(d); }, true, 0xFF, 0x0, 0x00, 0x4},
        {"SWAB 0x12FF", [](T11Encoder& e, const Operand& d) { e.Swab(d); }, false, 0x12FF, 0xF, 0xFF12, 0x0},
        {"SWAB 0x0080", [](T11Encoder& e, const Operand& d) { e.Swab(d); }, false, 0x0080, 0x0, 0x8000, 0x4},
        {"TST 0x8000", [](T11Encoder& e, const Operand& d) { e.Tst(d); }, false, 0x8000, 0x3, 0x8000, 0x8},
        {"CLR", [](T11Encoder& e, const Operand& d) { e.Clr(d); }, false, 0x1234, 0xB, 0x0000, 0x4},
        {"CLRB", [](T11Encoder& e, const Operand& d) { e.Clrb(d); }, true, 0x34, 0x9, 0x00, 0x4},
        {"SXT N", [](T11Encoder& e, const Operand& d) { e.Sxt(d); }, false, 0x1234, 0x9, 0xFFFF, 0x9},
        {"SXT", [](T11Encoder& e, const Operand& d) { e.Sxt(d); }, false, 0x1234, 0x3, 0x0000, 0x5},
        {"ADD 1 to 0x7FFF", [](T11Encoder& e, const Operand& d) { e.Add(Imm(1), d); }, false, 0x7FFF, 0x0, 0x8000, 0xA},
        {"ADD 1 to 0xFFFF", [](T11Encoder& e, const Operand& d) { e.Add(Imm(1), d); }, false, 0xFFFF, 0x0, 0x0000, 0x5},
        {"SUB 1 from 0x8000", [](T11Encoder& e, const Operand& d) { e.Sub(Imm(1), d); }, false, 0x8000, 0x0, 0x7FFF, 0x2},
        {"SUB 2 from 1", [](T11Encoder& e, const Operand& d) { e.Sub(Imm(2), d); }, false, 0x0001, 0x0, 0xFFFF, 0x9},
        {"CMP 0x8000 with 1", [](T11Encoder& e, const Operand& d) { e.Cmp(Imm(0x8000), d); }, false, 0x0001, 0x0, 0x0001, 0x2},
        {"CMP 1 with 2", [](T11Encoder& e, const Operand& d) { e.Cmp(Imm(1), d); }, false, 0x0002, 0x0, 0x0002, 0x9},
        {"CMPB 0x80 with 0x01", [](T11Encoder& e, const Operand& d) { e.Cmpb(Imm(0x80), d); }, true, 0x01, 0x0, 0x01, 0x2},
        {"BIT 0x8000", [](T11Encoder& e, const Operand& d) { e.Bit(Imm(0x8000), d); }, false, 0x8001, 0x3, 0x8001, 0x9},
        {"BITB 0x01", [](T11Encoder& e, const Operand& d) { e.Bitb(Imm(0x01), d); }, true, 0xFE, 0x0, 0xFE, 0x4},
        {"BIC 0x00FF", [](T11Encoder& e, const Operand& d) { e.Bic(Imm(0x00FF), d); }, false, 0x1234, 0x2, 0x1200, 0x0},
        {"BICB 0x0F", [](T11Encoder& e, const Operand& d) { e.Bicb(Imm(0x0F), d); }, true, 0x8F, 0x0, 0x80, 0x8},
        {"BIS 0x8000", [](T11Encoder& e, const Operand& d) { e.Bis(Imm(0x8000), d); }, false, 0x0001, 0x1, 0x8001, 0x9},
        {"BISB 0x01", [](T11Encoder& e, const Operand& d) { e.Bisb(Imm(0x01), d); }, true, 0x00, 0x0, 0x01, 0x0},
        {"XOR R2", [](T11Encoder& e, const Operand& d) { e.Xor(2, d); }, false, 0x0F0F, 0x0, 0xF00F, 0x8},
        {"MOV 0", [](T11Encoder& e, const Operand& d) { e.Mov(Imm(0), d); }, false, 0x1234, 0xB, 0x0000, 0x5},
        {"MOVB 0x80", [](T11Encoder& e, const Operand& d) { e.Movb(Imm(0x80), d); }, true, 0x00, 0x0, 0xFF80, 0x8, true},
        {"MFPS", [](T11Encoder& e, const Operand& d) { e.Mfps(d); }, true, 0x00, 0x8, 0xFFE8, 0x8, true},
    };
    for (const AluRow& row : rows)
    {
        for (bool memory : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (memory ? " (memory)" : " (register)"));
            // A fresh rig for each run, so RAM and registers do not carry over from the previous
            // row or form.
            T11Rig rig;
            ASSERT_TRUE(rig.ready);
            T11Core& c = *rig.core;
            const Operand dst = memory ? Def(1) : R(0);
            uint16_t end = 0;
            // Hands back in end the address where RunTo has to stop. Registers, memory and flags
            // are set after loading and before the first step.
            ASSERT_TRUE(LoadProgram(rig, [&](T11Encoder& e) { row.emit(e, dst); }, &end));
            c.r[1] = kData;
            // The source of the XOR row: 0x0F0F ^ 0xFF00 = 0xF00F.
            c.r[2] = 0xFF00;
            if (memory && row.byte)
                c.ram[kData] = static_cast<uint8_t>(row.value);
            else if (memory)
                rig.SetRamWord(kData, row.value);
            else
                c.r[0] = row.byte ? (0x1200u | row.value) : row.value;
            // The core keeps the four condition codes in separate fields, so the row's nibble is
            // unpacked bit by bit.
            c.flagN = (row.flagsIn >> 3) & 1;
            c.flagZ = (row.flagsIn >> 2) & 1;
            c.flagV = (row.flagsIn >> 1) & 1;
            c.flagC = row.flagsIn & 1;
            // Asks for at least 1 where the program tests accept 0, so a run that executes nothing
            // does not pass.
            ASSERT_GE(rig.RunTo(end), 1);

            uint32_t got;
            uint32_t want;
            if (memory && row.byte)
            {
                got = c.ram[kData];
                want = row.expected & 0xFF;
                // Relies on RAM being zero at kData + 1 after loading; a word-wide store by a byte
                // instruction could show up here.
                EXPECT_EQ(c.ram[kData + 1], 0) << "the next byte is untouched";
            }
            else if (memory)
            {
                got = rig.RamWord(kData);
                want = row.expected;
            }
            else
            {
                got = c.r[0];
                // Byte results must leave the high byte alone: ASLB on 0x1281 gives 0x1202. For
                // sign-extending rows the 0x12 has to disappear, as in 0xFF80 for MOVB.
                want = row.byte && !row.signExtends ? (0x1200u | row.expected) : row.expected;
            }
            EXPECT_EQ(got, want) << std::hex;
            EXPECT_EQ(rig.Nzvc(), row.flagsOut) << "NZVC";
        }
    }
}

// ---------------------------------------------------------------- addressing

struct ProgramRow
{
    const char* name;
    std::function<void(T11Encoder&)> body;
    // May be null when the program needs no prepared state. It runs after loading, just before the
    // first instruction.
    std::function<void(T11Rig&)> setup;
    // Called without a null test, so a row has to supply it.
    std::function<void(T11Rig&)> check;
};

// Runs each row on its own rig: load, setup, run to the end, check. The ASSERTs return from this
// function, so a row that cannot load or finish also ends the rows after it, while a failed EXPECT
// in check lets them go on.
void RunRows(const std::vector<ProgramRow>& rows)
{
    for (const ProgramRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        T11Rig rig;
        ASSERT_TRUE(rig.ready);
        uint16_t end = 0;
        ASSERT_TRUE(LoadProgram(rig, row.body, &end));
        if (row.setup)
            row.setup(rig);
        ASSERT_GE(rig.RunTo(end), 0) << "the program did not reach its end";
        row.check(rig);
    }
}

TEST(T11Addressing, StepsAndOperandSizes)
{
    // Byte operands step R0-R5 by 1, but SP by 2, and deferred modes step by 2 because they walk
    // over pointers. Writes to 0x1400 pick the bank shown in page 2 by the word's value shifted
    // right by 10: 0x0C05 gives 3 and 0x1234 gives 4, where the low byte alone would give 0. In
    // the R0, R1 row, MOV PC,R1 starts at 0x801C, after a two-word MOV at 0x8018, and so reads
    // 0x801E.
    RunRows({
        {"MOVB (R0)+ steps by 1", [](T11Encoder& e) { e.Movb(PostInc(0), R(3)); },
         [](T11Rig& r) { r.core->r[0] = kData; r.core->ram[kData] = 0x7E; },
         [](T11Rig& r) { EXPECT_EQ(r.core->r[0], kData + 1u); EXPECT_EQ(r.core->r[3], 0x7Eu); }},
        {"MOV (R0)+ steps by 2", [](T11Encoder& e) { e.Mov(PostInc(0), R(3)); },
         [](T11Rig& r) { r.core->r[0] = kData; },
         [](T11Rig& r) { EXPECT_EQ(r.core->r[0], kData + 2u); }},
        {"MOVB -(R5) steps by 1", [](T11Encoder& e) { e.Movb(PreDec(5), R(3)); },
         [](T11Rig& r) { r.core->r[5] = kData + 1; r.core->ram[kData] = 0x80; },
         [](T11Rig& r) { EXPECT_EQ(r.core->r[5], kData + 0u); EXPECT_EQ(r.core->r[3], 0xFF80u); }},
        {"MOVB @(R2)+ steps by 2", [](T11Encoder& e) { e.Movb(PostIncDef(2), R(3)); },
         [](T11Rig& r) { r.core->r[2] = kData; r.SetRamWord(kData, kData + 5); r.core->ram[kData + 5] = 0x11; },
         [](T11Rig& r) { EXPECT_EQ(r.core->r[2], kData + 2u); EXPECT_EQ(r.core->r[3], 0x11u); }},
        {"MOVB (SP)+ steps by 2 and delivers the word", [](T11Encoder& e) { e.Movb(PostInc(SP), Abs(0x1400)); },
         [](T11Rig& r) { r.SetRamWord(0x0800, 0x0C05); },
         [](T11Rig& r) {
             EXPECT_EQ(r.core->r[6], 0x0802u);
             EXPECT_EQ(r.core->pageTable[2], r.core->bankStore + 3 * T11Core::kPageSize) << "the decoder saw 0x0C05";
         }},
        {"MOVB -(SP) steps by 2", [](T11Encoder& e) { e.Movb(PreDec(SP), R(3)); },
         [](T11Rig& r) { r.SetRamWord(0x07FE, 0x1280); },
         [](T11Rig& r) { EXPECT_EQ(r.core->r[6], 0x07FEu); EXPECT_EQ(r.core->r[3], 0xFF80u); }},
        {"INCB (SP)+ steps by 2", [](T11Encoder& e) { e.Incb(PostInc(SP)); },
         [](T11Rig& r) { r.SetRamWord(0x0800, 0x12FF); },
         [](T11Rig& r) { EXPECT_EQ(r.core->r[6], 0x0802u); EXPECT_EQ(r.RamWord(0x0800), 0x1200); }},
        {"MOVB #0x1234 hands the decoder the whole word", [](T11Encoder& e) { e.Movb(Imm(0x1234), Abs(0x1400)); }, nullptr,
         [](T11Rig& r) { EXPECT_EQ(r.core->pageTable[2], r.core->bankStore + 4 * T11Core::kPageSize); }},
        {"MOVB #0x1234 to RAM keeps the low byte", [](T11Encoder& e) { e.Movb(Imm(0x1234), Abs(kData + 1)); }, nullptr,
         [](T11Rig& r) { EXPECT_EQ(r.RamWord(kData), 0x3400); }},
        {"MOV #0x1234,R0", [](T11Encoder& e) { e.Mov(Imm(0x1234), R(0)); e.Label("after"); e.Mov(R(PC), R(1)); }, nullptr,
         [](T11Rig& r) { EXPECT_EQ(r.core->r[0], 0x1234u); EXPECT_EQ(r.core->r[1], 0x801Eu); }},
        {"MOV X(R1),Y(R2) takes X first", [](T11Encoder& e) { e.Mov(Idx(4, 1), Idx(-2, 2)); },
         [](T11Rig& r) { r.core->r[1] = kData; r.core->r[2] = kData + 0x10; r.SetRamWord(kData + 4, 0xCAFE); },
         [](T11Rig& r) { EXPECT_EQ(r.RamWord(kData + 0x0E), 0xCAFE); }},
        {"MOV @X(R3) wraps the sum", [](T11Encoder& e) { e.Mov(IdxDef(0x0010, 3), R(0)); },
         [](T11Rig& r) { r.core->r[3] = 0xFFF8; r.SetRamWord(0x0008, kData); r.SetRamWord(kData, 0x4321); },
         [](T11Rig& r) { EXPECT_EQ(r.core->r[0], 0x4321u); }},
        {"MOV (PC) reads the next word", [](T11Encoder& e) { e.Mov(Def(PC), R(0)); e.Word(0x00A0); }, nullptr,
         [](T11Rig& r) { EXPECT_EQ(r.core->r[0], 0x00A0u); }},
        {"MOVB -(PC) steps R7 by 1 and not the fetch",
         [](T11Encoder& e) {
             // After the fetch R7 is 0x801A; stepping back by 1 gives 0x8019, the high byte of
             // this instruction word.
             e.Movb(PreDec(PC), R(0));
             // Shows that the next fetch is this instruction and not a repeat from the lowered R7.
             e.Mov(Imm(7), R(1));
             // The absolute jump brings R7 and the fetch position together again. The label "end"
             // is not defined in the body; LoadProgram supplies it.
             e.Jmp(Abs("end")); // R7 lags pcHost until a jump
         },
         nullptr,
         [](T11Rig& r) {
             EXPECT_EQ(r.core->r[0], 0xFF99u) << "the high byte of MOVB -(PC),R0 (0x99C0), sign-extended";
             EXPECT_EQ(r.core->r[1], 7u) << "fetching went on from pcHost";
         }},
        {"MOV from @#0x8080 selects video page A", [](T11Encoder& e) { e.Mov(Abs(0x8080), R(0)); },
         [](T11Rig& r) { r.core->SelectVideoPage(192); },
         [](T11Rig& r) { EXPECT_EQ(r.core->pageTable[1], r.videoA); }},
    });
}

// Every mode on R0-R5, on SP and on PC, as sources and destinations; the
// program leaves its results in RAM, compared with a dump worked out by hand.
TEST(T11Addressing, AllModesProgramLeavesItsDump)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    T11Encoder e;
    e.Fixed(0x8018);
    // Data: words at 0x0200-0x0206, pointers to them at 0x0220-0x0226,
    // pointers for the destination modes at 0x0230-0x0236.
    e.Mov(Imm(0x1111), Abs(0x0200));
    e.Mov(Imm(0x2222), Abs(0x0202));
    e.Mov(Imm(0x3333), Abs(0x0204));
    e.Mov(Imm(0x4444), Abs(0x0206));
    // Builds the pointer table by stepping R0 through 0x0220-0x0226, so mode 2 as a destination is
    // already in use before its own check.
    e.Mov(Imm(0x0220), R(0));
    e.Mov(Imm(0x0200), PostInc(0));
    e.Mov(Imm(0x0202), PostInc(0));
    e.Mov(Imm(0x0204), PostInc(0));
    e.Mov(Imm(0x0206), PostInc(0));
    e.Mov(Imm(0x0344), Abs(0x0230));
    e.Mov(Imm(0x0346), Abs(0x0232));
    // 0x0234 gets no pointer: the only use of that address below is as a start value that is
    // decremented to 0x0232 first.
    e.Mov(Imm(0x034C), Abs(0x0236));
    // R0-R5 as sources.
    e.Mov(Imm(0x0200), R(1));
    e.Mov(R(1), Abs(0x0300));          // 0x0200
    e.Mov(Def(1), Abs(0x0302));        // 0x1111
    e.Mov(Imm(0x0200), R(2));
    e.Mov(PostInc(2), Abs(0x0304));    // 0x1111
    e.Mov(PostInc(2), Abs(0x0306));    // 0x2222
    e.Mov(Imm(0x0220), R(3));
    e.Mov(PostIncDef(3), Abs(0x0308)); // 0x1111
    e.Mov(PostIncDef(3), Abs(0x030A)); // 0x2222
    e.Mov(Imm(0x0206), R(4));
    // Decrements before reading: 0x0206 becomes 0x0204, which holds 0x3333.
    e.Mov(PreDec(4), Abs(0x030C));     // 0x3333
    e.Mov(Imm(0x0226), R(5));
    // R5 steps from 0x0226 to 0x0224, whose word 0x0204 is the address of the data.
    e.Mov(PreDecDef(5), Abs(0x030E));  // 0x3333 through 0x0204
    e.Mov(Imm(0x0200), R(0));
    e.Mov(Idx(6, 0), Abs(0x0310));     // 0x4444
    e.Mov(Imm(0x0220), R(0));
    e.Mov(IdxDef(2, 0), Abs(0x0312));  // 0x2222 through 0x0202
    // The next four stores record the registers after their steps. R3 advanced by 4 in two
    // deferred reads, so it moved by pointer size each time.
    e.Mov(R(2), Abs(0x0314));          // 0x0204
    e.Mov(R(3), Abs(0x0316));          // 0x0224
    e.Mov(R(4), Abs(0x0318));          // 0x0204
    e.Mov(R(5), Abs(0x031A));          // 0x0224
    // R0-R5 as destinations.
    e.Mov(Imm(0x0340), R(0));
    e.Mov(Imm(0xAAAA), Def(0));        // 0x0340
    e.Mov(Imm(0x0342), R(1));
    e.Mov(Imm(0xBBBB), PostInc(1));    // 0x0342, R1 = 0x0344
    e.Mov(Imm(0x0230), R(2));
    e.Mov(Imm(0xCCCC), PostIncDef(2)); // 0x0344, R2 = 0x0232
    e.Mov(Imm(0x034A), R(3));
    e.Mov(Imm(0xDDDD), PreDec(3));     // 0x0348
    e.Mov(Imm(0x0234), R(4));
    e.Mov(Imm(0xEEEE), PreDecDef(4));  // 0x0346 through 0x0232
    e.Mov(Imm(0x0300), R(5));
    // 0x0300 + 0x4A = 0x034A; the immediate is the first extension word and the index the second.
    e.Mov(Imm(0x1234), Idx(0x4A, 5));  // 0x034A
    e.Mov(Imm(0x0230), R(5));
    e.Mov(Imm(0x5678), IdxDef(6, 5));  // 0x034C through 0x0236
    // The operand address must be worked out once for both the read and the write. A second
    // evaluation would move R1 by 4 and store to another cell. 0xCCCC becomes 0xCCCD.
    e.Inc(PostInc(1));                 // read-modify-write: 0x0344 += 1, R1 = 0x0346
    e.Mov(R(1), Abs(0x031C));          // 0x0346
    // SP as source.
    e.Mov(Imm(0x0500), R(SP));
    e.Mov(Imm(0x0111), PreDec(SP));    // 0x04FE
    e.Mov(Imm(0x0222), PreDec(SP));    // 0x04FC
    e.Mov(R(SP), Abs(0x0360));         // 0x04FC
    e.Mov(Def(SP), Abs(0x0362));       // 0x0222
    e.Mov(Idx(2, SP), Abs(0x0364));    // 0x0111
    e.Mov(PostInc(SP), Abs(0x0366));   // 0x0222, SP = 0x04FE
    // Steps back onto the word just popped; a pop leaves it in memory, so 0x0222 is read again.
    e.Mov(PreDec(SP), Abs(0x0368));    // 0x0222, SP = 0x04FC
    e.Mov(Imm(0x0200), PreDec(SP));    // 0x04FA
    e.Mov(PostIncDef(SP), Abs(0x036A)); // 0x1111, SP = 0x04FC
    // Reaches 0x04FA again, where the pointer 0x0200 pushed two lines above still stands.
    e.Mov(PreDecDef(SP), Abs(0x036C)); // 0x1111, SP = 0x04FA
    // 2(SP) is 0x04FC, which holds 0x0222. That is taken as an address in the pointer table, whose
    // word there is 0x0202.
    e.Mov(IdxDef(2, SP), Abs(0x036E)); // word at 0x0222: 0x0202
    // SP as destination.
    e.Mov(Imm(0x1357), Def(SP));       // 0x04FA
    e.Mov(Imm(0x2468), Idx(2, SP));    // 0x04FC
    e.Mov(Imm(0x0370), PreDec(SP));    // 0x04F8
    e.Mov(Imm(0x9999), PostIncDef(SP)); // 0x0370, SP = 0x04FA
    e.Mov(Imm(0x0372), PreDec(SP));    // 0x04F8
    // Here the pointer 0x0372 is itself overwritten, because mode 2 addresses the stack word
    // directly; the deferred form two lines above went through it.
    e.Mov(Imm(0x8888), PostInc(SP));   // 0x04F8 overwritten, SP = 0x04FA
    // Plants the next pointer by absolute address, just below SP, so the pre-decrement that
    // follows lands on it.
    e.Mov(Imm(0x0374), Abs(0x04F8));
    e.Mov(Imm(0x7777), PreDecDef(SP)); // 0x0374 through 0x04F8, SP = 0x04F8
    e.Mov(Imm(0x0376), Def(SP));
    // Index 0 still takes an extension word; the pointer 0x0376 was stored at the top of the stack
    // by the line above.
    e.Mov(Imm(0x6666), IdxDef(0, SP)); // 0x0376
    e.Mov(R(SP), Abs(0x0378));         // 0x04F8
    // PC as source.
    e.Label("pcSource");
    // Fixes the order of evaluation: the source is read after the instruction word but before the
    // destination's extension word is fetched. Otherwise the result would be pcSource + 4.
    e.Mov(R(PC), Abs(0x0380));         // pcSource + 2
    // Mode 1 does not consume the word it reads, so the same word then serves as the destination
    // address.
    e.Mov(Def(PC), Abs(0x0382));       // the next word: 0x0382 itself
    e.Mov(Abs(0x0200), Abs(0x0384));   // 0x1111
    e.Label("pcPreDec");
    // R7 steps back to this instruction's own address and reads 0x19DF (014737), while execution
    // goes on with the extension word.
    e.Mov(PreDec(PC), Abs(0x0386));    // the instruction word itself
    e.Jmp(Abs("pcResync1"));           // R7 lags pcHost by 2 until a jump
    e.Label("pcResync1");
    // Prepares the target of the next instruction. Its word is 0x1BDF, an odd address, and a word
    // access there uses the even address 0x1BDE.
    e.Mov(Imm(0x4321), Abs(0x1BDE));
    e.Mov(PreDecDef(PC), Abs(0x0388)); // word at the instruction word's value (0x1BDF)
    e.Jmp(Abs("pcResync2"));
    e.Label("pcResync2");
    e.Mov(Rel("romWord"), Abs(0x038A)); // 0xFACE
    // The displacement leads to romPointer, whose word 0x0202 is the address of the data 0x2222.
    e.Mov(RelDef("romPointer"), Abs(0x038C)); // 0x2222 through 0x0202
    // PC as destination.
    e.Mov(Imm(0x0101), Imm(0x0390));   // immediate mode addresses like absolute
    // The target is in RAM while the code is in ROM, so the displacement is the 16-bit difference
    // and the sum wraps around 0x10000.
    e.Mov(Imm(0x0202), Rel(0x0392));
    e.Mov(Imm(0x0303), RelDef("ramPointer")); // 0x0394
    e.Label("incNext");
    // Changes the word in the ROM image itself, 0x00A0 to 0x00A1, and the program then runs into
    // the changed word.
    e.Inc(Def(PC));                    // in place: the NOP below becomes CLC
    e.Nop();
    e.Label("incSelf");
    // Raises 0x0AA7 to 0x0AA8 in the image. The instruction is already decoded, so the change does
    // not affect this run, but R7 is behind and needs the jump that follows.
    e.Inc(PreDec(PC));                 // in place: increments its own word
    e.Jmp(Abs("pcResync3"));
    e.Label("pcResync3");
    e.Label("incPointer");
    e.Inc(PreDecDef(PC));              // in place: the word at its own value (0x0AAF)
    e.Jmp(Abs("pcResync4"));
    e.Label("pcResync4");
    e.Label("end");
    // Loops in place, which keeps execution out of the data words below.
    e.Br("end");
    e.Label("romWord");
    e.Word(0xFACE);
    e.Label("romPointer");
    e.Word(0x0202);
    e.Label("ramPointer");
    e.Word(0x0394);
    ASSERT_TRUE(rig.Load(e));
    uint16_t end = 0, pcSource = 0, pcPreDec = 0, incNext = 0, incSelf = 0;
    // Labels are looked up after Load, when the program is complete.
    e.LabelAddress("end", &end);
    e.LabelAddress("pcSource", &pcSource);
    e.LabelAddress("pcPreDec", &pcPreDec);
    e.LabelAddress("incNext", &incNext);
    e.LabelAddress("incSelf", &incSelf);
    // INC @-(PC) uses its own word 0x0AAF as the address, and the word access takes 0x0AAE. From
    // 0x0FFF the increment has to carry into the high byte, giving 0x1000.
    rig.SetRamWord(0x0AAE, 0x0FFF);
    ASSERT_GE(rig.RunTo(end), 0);

    struct Cell
    {
        uint16_t address;
        uint16_t value;
    };
    // Final contents, so a cell written more than once shows its last value: 0x0344 holds 0xCCCD
    // after the INC, and 0x04F8 holds the last pointer, 0x0376. The cell at 0x0382 holds its own
    // address.
    const Cell dump[] = {
        {0x0300, 0x0200}, {0x0302, 0x1111}, {0x0304, 0x1111}, {0x0306, 0x2222}, {0x0308, 0x1111},
        {0x030A, 0x2222}, {0x030C, 0x3333}, {0x030E, 0x3333}, {0x0310, 0x4444}, {0x0312, 0x2222},
        {0x0314, 0x0204}, {0x0316, 0x0224}, {0x0318, 0x0204}, {0x031A, 0x0224}, {0x031C, 0x0346},
        {0x0340, 0xAAAA}, {0x0342, 0xBBBB}, {0x0344, 0xCCCD}, {0x0346, 0xEEEE}, {0x0348, 0xDDDD},
        {0x034A, 0x1234}, {0x034C, 0x5678},
        {0x0360, 0x04FC}, {0x0362, 0x0222}, {0x0364, 0x0111}, {0x0366, 0x0222}, {0x0368, 0x0222},
        {0x036A, 0x1111}, {0x036C, 0x1111}, {0x036E, 0x0202},
        {0x04FA, 0x1357}, {0x04FC, 0x2468}, {0x0370, 0x9999}, {0x04F8, 0x0376}, {0x0374, 0x7777},
        {0x0376, 0x6666}, {0x0378, 0x04F8},
        {0x0380, static_cast<uint16_t>(pcSource + 2)}, {0x0382, 0x0382}, {0x0384, 0x1111},
        {0x0386, 0x19DF}, {0x0388, 0x4321}, {0x038A, 0xFACE}, {0x038C, 0x2222},
        {0x0390, 0x0101}, {0x0392, 0x0202}, {0x0394, 0x0303},
        {0x0AAE, 0x1000},
    };
    for (const Cell& cell : dump)
        EXPECT_EQ(rig.RamWord(cell.address), cell.value) << "RAM word 0x" << std::hex << cell.address;
    EXPECT_EQ(rig.RomWord(incNext + 2), 0x00A1) << "INC (PC) changed the following NOP into CLC";
    EXPECT_EQ(rig.RomWord(incSelf), 0x0AA8) << "INC -(PC) incremented its own word 0x0AA7";
    // Reading the instruction word as an operand must not have changed it.
    EXPECT_EQ(rig.RomWord(pcPreDec), 0x19DF);
    EXPECT_EQ(c.r[6], 0x04F8u);
}

// ---------------------------------------------------------------- control transfers

TEST(T11Control, BranchConditions)
{
    struct Row
    {
        const char* name;
        // A member function pointer lets one program body emit any of the branches in the table.
        void (T11Encoder::*branch)(const std::string&);
        int nzvc;
        bool taken;
    };
    // Names list the flags that are set, and both outcomes are covered for the conditions that
    // combine flags. BGE with N and V both set (0xA) is taken because they are equal; BLE with
    // only V set (0x2) is taken because they differ.
    const Row rows[] = {
        {"BR", &T11Encoder::Br, 0x0, true},     {"BNE Z", &T11Encoder::Bne, 0x4, false},
        {"BNE", &T11Encoder::Bne, 0x0, true},   {"BEQ Z", &T11Encoder::Beq, 0x4, true},
        {"BGE N^V", &T11Encoder::Bge, 0x8, false}, {"BGE N V", &T11Encoder::Bge, 0xA, true},
        {"BLT N^V", &T11Encoder::Blt, 0x2, true}, {"BLT", &T11Encoder::Blt, 0x0, false},
        {"BGT", &T11Encoder::Bgt, 0x0, true},   {"BGT Z", &T11Encoder::Bgt, 0x4, false},
        {"BGT N", &T11Encoder::Bgt, 0x8, false}, {"BLE Z", &T11Encoder::Ble, 0x4, true},
        {"BLE V", &T11Encoder::Ble, 0x2, true}, {"BLE", &T11Encoder::Ble, 0x0, false},
        {"BPL N", &T11Encoder::Bpl, 0x8, false}, {"BMI N", &T11Encoder::Bmi, 0x8, true},
        {"BHI", &T11Encoder::Bhi, 0x0, true},   {"BHI C", &T11Encoder::Bhi, 0x1, false},
        {"BHI Z", &T11Encoder::Bhi, 0x4, false}, {"BLOS C", &T11Encoder::Blos, 0x1, true},
        {"BLOS", &T11Encoder::Blos, 0x0, false}, {"BVC V", &T11Encoder::Bvc, 0x2, false},
        {"BVS V", &T11Encoder::Bvs, 0x2, true}, {"BCC C", &T11Encoder::Bcc, 0x1, false},
        {"BCS C", &T11Encoder::Bcs, 0x1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        T11Rig rig;
        ASSERT_TRUE(rig.ready);
        uint16_t end = 0;
        // The branch is the first instruction, so it sees the flags exactly as set below. Falling
        // through leaves 1 in R0 and jumps to the end; a taken branch leaves 2.
        ASSERT_TRUE(LoadProgram(rig,
                                [&](T11Encoder& e) {
                                    (e.*row.branch)("target");
                                    e.Mov(Imm(1), R(0));
                                    e.Br("end");
                                    e.Label("target");
                                    e.Mov(Imm(2), R(0));
                                },
                                &end));
        T11Core& c = *rig.core;
        // 0xE0 fills the priority bits, which the branches must ignore.
        c.SetPsw(static_cast<uint16_t>(0xE0 | row.nzvc));
        ASSERT_GE(rig.RunTo(end), 0);
        EXPECT_EQ(c.r[0], row.taken ? 2u : 1u);
    }
}

TEST(T11Control, JumpsCallsReturnsAndLoops)
{
    RunRows({
        {"JSR R5 and RTS R5 pass the argument word", [](T11Encoder& e) {
             // Pushes the old R5 (0x5555) at 0x07FE and leaves in R5 the address of the word after
             // the call, which is the argument.
             e.Jsr(5, Rel("sub"));
             e.Word(0x0042);
             e.Mov(R(0), R(2));
             e.Br("end");
             e.Label("sub");
             // Reads the argument and moves R5 past it; without this step RTS R5 would return to
             // the data word 0x0042.
             e.Mov(PostInc(5), R(0));
             e.Rts(5);
         },
         [](T11Rig& r) { r.core->r[5] = 0x5555; },
         [](T11Rig& r) {
             EXPECT_EQ(r.core->r[2], 0x42u);
             EXPECT_EQ(r.core->r[5], 0x5555u) << "RTS restores the linkage register";
             EXPECT_EQ(r.core->r[6], 0x0800u);
             EXPECT_EQ(r.RamWord(0x07FE), 0x5555);
         }},
        {"JSR PC to a register destination jumps to its value", [](T11Encoder& e) {
             e.Mov(Imm("sub"), R(1));
             // A register destination makes JSR jump to the register's value, unlike JMP R0 in the
             // next row, which does nothing.
             e.Jsr(PC, R(1));
             e.Br("end");
             e.Label("sub");
             e.Mov(Imm(9), R(3));
             e.Rts(PC);
         },
         nullptr,
         [](T11Rig& r) { EXPECT_EQ(r.core->r[3], 9u); EXPECT_EQ(r.core->r[6], 0x0800u); }},
        {"JMP @#, JMP (R1) and JMP R0", [](T11Encoder& e) {
             e.Mov(Imm("second"), R(1));
             e.Mov(Imm(0x0400), R(0));
             // R0 holds a RAM address, so an actual jump would leave the program.
             e.Jmp(R(0));          // no-operation
             e.Jmp(Abs("first"));
             e.Mov(Imm(0xBAD), R(4));
             e.Label("first");
             e.Jmp(Def(1));
             e.Mov(Imm(0xBAD), R(4));
             e.Label("second");
             // Ends at 1 only if both 0xBAD moves were skipped; either one would leave a different
             // value.
             e.Inc(R(4));
         },
         nullptr, [](T11Rig& r) { EXPECT_EQ(r.core->r[4], 1u); }},
        {"SOB falls through at 1 and branches at 0", [](T11Encoder& e) {
             e.Mov(Imm(1), R(1));
             e.Label("a");
             e.Sob(1, "a");        // 1 -> 0: falls through
             e.Mov(R(1), R(2));
             e.Clr(R(1));
             // Bounds the loop: R3 goes 3, 2, 1, 0 and BEQ leaves on the third pass, after SOB has
             // run twice and taken R1 from 0 to 0xFFFF and then 0xFFFE.
             e.Mov(Imm(3), R(3));
             e.Label("b");
             e.Dec(R(3));
             e.Beq("end");
             e.Sob(1, "b");        // 0 -> 0xFFFF: branches
         },
         nullptr,
         [](T11Rig& r) {
             EXPECT_EQ(r.core->r[2], 0u);
             EXPECT_EQ(r.core->r[1], 0xFFFEu);
         }},
        {"MOV R0,PC continues at R0", [](T11Encoder& e) {
             e.Mov(Imm("there"), R(0));
             e.Mov(R(0), R(PC));
             e.Mov(Imm(0xBAD), R(4));
             e.Label("there");
             e.Mov(Imm(1), R(4));
         },
         nullptr, [](T11Rig& r) { EXPECT_EQ(r.core->r[4], 1u); }},
        {"ADD to PC and SUB from SP re-derive their mirrors", [](T11Encoder& e) {
             // The PC operand already points at the next instruction, and adding 4 skips that
             // two-word MOV. Its fetch pointer has to follow the new R7 at once.
             e.Add(Imm(4), R(PC));
             e.Mov(Imm(0xBAD), R(4));
             // SP becomes 0x0700, so the push must land at 0x06FE and not below the old top.
             e.Sub(Imm(0x0100), R(SP));
             e.Mov(Imm(0x7777), PreDec(SP));
         },
         nullptr,
         [](T11Rig& r) {
             EXPECT_EQ(r.core->r[4], 0u);
             EXPECT_EQ(r.RamWord(0x06FE), 0x7777);
         }},
        {"INC SP moves the top the next pop sees", [](T11Encoder& e) {
             e.Mov(Imm(0x1234), PreDec(SP));
             e.Mov(Imm(0x5678), PreDec(SP));
             // Two increments discard the word 0x5678. SP is odd in between, and the pop must use
             // the address reached after the second one.
             e.Inc(R(SP));
             e.Inc(R(SP));
             e.Mov(PostInc(SP), R(0));
         },
         nullptr, [](T11Rig& r) { EXPECT_EQ(r.core->r[0], 0x1234u); EXPECT_EQ(r.core->r[6], 0x0800u); }},
        {"MOVB to SP sign-extends and moves the stack", [](T11Encoder& e) {
             // 0x80 becomes 0xFF80, which puts the stack into the fixed ROM.
             e.Movb(Imm(0x80), R(SP));
             e.Mov(Imm(0x4242), PreDec(SP)); // a bus write: dropped in ROM
             e.Jsr(PC, Rel("sub"));          // a push through the mirror: in place
             e.Br("end");
             e.Label("sub");
             // Reads the return address back from 0xFF7C, so the program reaches its end only if
             // the push by JSR was stored.
             e.Rts(PC);
         },
         nullptr,
         [](T11Rig& r) {
             // 0xFF80 less the dropped push; the push by JSR and the pop by RTS cancel out.
             EXPECT_EQ(r.core->r[6], 0xFF7Eu);
             EXPECT_EQ(r.RomWord(0xFF7E), 0x0000);
             EXPECT_NE(r.RomWord(0xFF7C), 0x0000) << "JSR stored its return address in the ROM image";
         }},
        {"RTI pops PC then PSW", [](T11Encoder& e) {
             // The PSW goes on first so that the return address is on top, the order in which RTI
             // pops them.
             e.Mov(Imm(0x0003), PreDec(SP));
             e.Mov(Imm("back"), PreDec(SP));
             e.Rti();
             e.Mov(Imm(0xBAD), R(4));
             e.Label("back");
             // Copies the restored PSW to R4. Bit 7 of 0x0003 is clear, so the sign extension
             // leaves the high byte zero.
             e.Mfps(R(4));
         },
         nullptr, [](T11Rig& r) { EXPECT_EQ(r.core->r[4], 0x0003u); EXPECT_EQ(r.core->r[6], 0x0800u); }},
        {"MTPS sets priority and flags", [](T11Encoder& e) { e.Mtps(Imm(0x1A5)); }, nullptr,
         [](T11Rig& r) { EXPECT_EQ(r.core->psw, 0x00A5); EXPECT_EQ(r.Nzvc(), 0x5); }},
    });
}

TEST(T11Control, NoOperationsOnlyStepTheProgramCounter)
{
    // Words this core passes over. On a PDP-11 several of them, such as EMT, TRAP, BPT and IOT,
    // would push the PSW and PC and go through a vector, so the checks below also look at the
    // stack.
    const uint16_t words[] = {
        0x0000, // HALT
        0x0001, // WAIT
        0x0003, // BPT
        0x0004, // IOT
        0x0005, // RESET
        0x0006, // RTT
        0x0007, // MFPT
        0x0D00, // MARK 0
        0x00A0, // NOP
        0x8800, // EMT 0
        0x88FF, // EMT 377
        0x8900, // TRAP 0
        0x0040, // JMP R0
        0x7000, // MUL (not on this processor)
        0xF000, // floating point
    };
    for (uint16_t w : words)
    {
        T11Rig rig;
        ASSERT_TRUE(rig.ready);
        T11Core& c = *rig.core;
        // Offset 0x18 is address 0x8018, where execution starts. The word is poked directly, low
        // byte first, with no encoder involved.
        c.fixedRom[0x18] = static_cast<uint8_t>(w);
        c.fixedRom[0x19] = static_cast<uint8_t>(w >> 8);
        // Distinct values, so a change to any of the six registers is noticed.
        for (int i = 0; i < 6; ++i)
            c.r[i] = 0x0400u + i;
        c.SetPsw(0x0E5);
        c.Step();
        // One word further and nothing else: no extension word was consumed and no vector was
        // taken.
        EXPECT_EQ(c.r[7], 0x801Au) << std::hex << w;
        EXPECT_EQ(c.r[6], 0x0800u) << std::hex << w;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(c.r[i], 0x0400u + i) << std::hex << w;
        // Compares priority and flags together; Z and C were set by the 5 in 0xE5.
        EXPECT_EQ(c.FoldPsw(), 0x00E5) << std::hex << w;
        // The first push from 0x0800 would land here.
        EXPECT_EQ(rig.RamWord(0x07FE), 0) << "nothing pushed";
    }
}

TEST(T11Control, ConditionCodeOperations)
{
    struct Row
    {
        uint16_t word;
        int before, after;
    };
    // Bit 4 chooses set or clear, and the low four bits pick N, Z, V and C. 0x00AA clears N and V,
    // so 0xF becomes 0x5; 0x00B0 sets with nothing picked and leaves 0x5 alone.
    const Row rows[] = {
        {0x00A1, 0xF, 0xE}, {0x00AF, 0xF, 0x0}, {0x00A0, 0xF, 0xF}, {0x00B4, 0x0, 0x4},
        {0x00BF, 0x0, 0xF}, {0x00B0, 0x5, 0x5}, {0x00AA, 0xF, 0x5},
    };
    for (const Row& row : rows)
    {
        T11Rig rig;
        ASSERT_TRUE(rig.ready);
        T11Core& c = *rig.core;
        c.fixedRom[0x18] = static_cast<uint8_t>(row.word);
        c.fixedRom[0x19] = static_cast<uint8_t>(row.word >> 8);
        // Priority bits are filled in too, while the check looks at the four flags.
        c.SetPsw(static_cast<uint16_t>(0xE0 | row.before));
        c.Step();
        EXPECT_EQ(rig.Nzvc(), row.after) << std::hex << row.word;
    }
}

// ---------------------------------------------------------------- special entries

TEST(T11Special, VideoPageTestAt0x8156)
{
    struct Row
    {
        const char* name;
        uint16_t at;      // where the TST starts
        bool absolute;    // TST @#0x0400 instead of TST (R0)
        // Serves as the pointer for TST (R0) and as the value that decides the page: 192 selects
        // video B when the test is made.
        uint16_t r0;
        bool selectsB;
    };
    // TST (R0) is one word, so from 0x8154 it ends at 0x8156; the absolute form is two words and
    // must start at 0x8152 to end there. The last row shows that arriving at 0x8156 is not enough:
    // the form of the instruction matters too.
    const Row rows[] = {
        {"TST (R0) ending at 0x8156", 0x8154, false, 192, true},
        {"TST (R0) elsewhere", 0x8150, false, 192, false},
        {"TST @# ending at 0x8156 skips the test", 0x8152, true, 192, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        T11Rig rig;
        ASSERT_TRUE(rig.ready);
        T11Core& c = *rig.core;
        T11Encoder e;
        e.Fixed(0x8018);
        // Execution starts at 0x8018, so a jump leads to the address under test.
        e.Jmp(Abs(row.at));
        e.Org(row.at);
        if (row.absolute)
            e.Tst(Abs(0x0400));
        else
            e.Tst(Def(0));
        e.Label("end");
        e.Br("end");
        ASSERT_TRUE(rig.Load(e));
        uint16_t end = 0;
        e.LabelAddress("end", &end);
        c.r[0] = row.r0;
        ASSERT_GE(rig.RunTo(end), 0);
        EXPECT_EQ(c.pageTable[1], row.selectsB ? rig.videoB : rig.videoA);
    }

    // TST @#0x80C0 reads with ReadWord, so its trigger selects video B.
    T11Rig rig;
    // Continues on a rig of its own, since the rows above may have left either page selected.
    ASSERT_TRUE(rig.ready);
    RUN_PROGRAM(rig, [](T11Encoder& e) { e.Tst(Abs(0x80C0)); });
    EXPECT_EQ(rig.core->pageTable[1], rig.videoB);
}

TEST(T11Special, SoundStatusReadRefreshesRam)
{
    T11Rig rig;
    ASSERT_TRUE(rig.ready);
    T11Core& c = *rig.core;
    uint16_t end = 0;
    ASSERT_TRUE(LoadProgram(rig,
                            [](T11Encoder& e) {
                                // This exact form takes its byte from the sound port's status and
                                // also stores it in RAM at 0x1C00.
                                e.Bisb(Abs(0x1C00), R(2));
                                e.Mov(R(2), R(3));
                                // Clears the bits of the first status, so that R2 shows the second
                                // one alone: 0x00AA and not 0x55 | 0xAA.
                                e.Clr(R(2));
                                e.Bisb(Abs(0x1C00), R(2));
                                // Must read plain RAM, where 0x80 is placed below, and add no
                                // entry to the call log.
                                e.Bisb(Abs(0x1C01), R(4)); // another address: no status read
                                e.Bisb(Imm(0x01), R(5));   // the general form
                            },
                            &end));
    // A nonzero high byte shows that BISB into a register changes the low byte only: 0x1200
    // becomes 0x1255.
    c.r[2] = 0x1200;
    c.r[5] = 0x1200;
    c.ram[0x1C01] = 0x80;
    rig.port.status = 0x55;
    // Steps over just the first BISB, so the port's status can change before the second one reads
    // it.
    c.Step();
    EXPECT_EQ(c.r[2], 0x1255u);
    EXPECT_EQ(c.ram[0x1C00], 0x55);
    rig.port.status = 0xAA;
    ASSERT_GE(rig.RunTo(end), 0);
    EXPECT_EQ(c.r[2], 0x00AAu);
    EXPECT_EQ(c.r[4], 0x0080u);
    EXPECT_EQ(c.r[5], 0x1201u);
    // An empty difference means the log holds exactly these two reads, in this order; the accesses
    // to 0x1C01 and to the immediate left no entry.
    EXPECT_EQ(rig.port.calls.Diff({{"status", 0x1C00, 0x55, -1}, {"status", 0x1C00, 0xAA, -1}}), "");
}
