// The core's frame: initialisation, the run loop's line budget, display lines,
// interrupts, traps and the status register.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "tests/Assets/Cabinets/Code/TMS34010/TmsTestSupport.h"

using tmstest::Board;
using C = TMS34010Core;

namespace
{
// Addresses count bits, so the vector of trap n is the long 32 * n below this one: trap 10 is read
// from 0xFFFFFFE0 - 0x140 = 0xFFFFFEA0.
constexpr uint32_t kVectorBase = 0xFFFFFFE0u;
// Handlers lie 0x100 bits apart and inside the ROM, so set_pc accepts them and the PC alone tells
// which trap was taken: Handler(10) is 0xFFC01A00.
uint32_t Handler(uint32_t n) { return 0xFFC01000u + 0x100u * n; }

// An encoder whose trap vectors point at distinct handler addresses.
tms34010enc::Encoder WithVectors()
{
    tms34010enc::Encoder e;
    for (uint32_t n : {1u, 2u, 3u, 9u, 10u, 11u})
        e.put_long_at(kVectorBase - 32u * n, Handler(n));
    return e;
}
} // namespace

TEST(Tms34010Core, FrameEndsWhenDisplayInterruptLinePassesTheScreen)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::BlastmereConfig(), e));
    b.core->set_io_reg(C::VEBLNK, 10);
    b.core->set_io_reg(C::VTOTAL, 300);
    b.core->set_io_reg(C::DPYINT, 266);
    b.core->run_frame();
    EXPECT_EQ(b.core->frame_done, 1);
    EXPECT_EQ(b.core->io_reg(C::VCOUNT), 266);
    EXPECT_EQ(b.hooks.recorder.Diff({{"render", 0, 256, 266}}), "");
    EXPECT_EQ(b.core->io_reg(C::INTPEND) & 0x0400, 0x0400) << "display interrupt pending although INTENB is 0";
    // Each of the 266 lines runs one group of four one-word steps, 64 bits of address: 266 * 64 =
    // 0x4280, so the PC stands at 0xFFC04280.
    EXPECT_EQ(b.core->pc(), 0xFFC00000u + 16u * 4u * 266u) << "IE is clear: no trap taken";

    // The next frame wraps at VTOTAL and draws from the last drawn line on.
    b.hooks.recorder.Clear();
    b.core->run_frame();
    EXPECT_EQ(b.core->frame_done, 1);
    // last_drawn_line is still 256. The start falls back to 0 only when that line lies beyond the
    // new visible line, and 256 is not beyond 256, so the span starts and ends on the same line.
    EXPECT_EQ(b.hooks.recorder.Diff({{"render", 256, 256, 266}}), "");
}

// With DPYINT 0 no line ends the frame, so the cap on lines has to, and frame_done stays 0 to tell
// the two endings apart. The expected VCOUNT of 124 also pins the wrap to a period of exactly
// VTOTAL lines.
TEST(Tms34010Core, FrameWithoutDisplayInterruptStopsAfterLineCap)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    b.core->set_io_reg(C::VTOTAL, 300);
    b.core->set_io_reg(C::DPYINT, 0);
    b.core->run_frame();
    EXPECT_EQ(b.core->frame_done, 0);
    EXPECT_TRUE(b.hooks.recorder.calls.empty());
    // 1,024 lines over a 300-line frame: 3 wraps and 124 lines more.
    EXPECT_EQ(b.core->io_reg(C::VCOUNT), 1024 - 3 * 300);
}

TEST(Tms34010Core, NegativeVisibleLineIsHandedOnAsItIsAndEndsTheFrame)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    b.core->set_io_reg(C::VEBLNK, 20);
    b.core->set_io_reg(C::VTOTAL, 300);
    b.core->set_io_reg(C::DPYINT, 5);
    // A last drawn line of 100 lies beyond visible line -15, which forces the start of the draw
    // back to 0.
    b.core->last_drawn_line = 100;
    b.core->run_frame();
    EXPECT_EQ(b.core->frame_done, 1);
    EXPECT_EQ(b.hooks.recorder.Diff({{"render", 0, static_cast<uint32_t>(-15), 5}}), "")
        << "from 0 (the last line drawn was further down) to visible line 5 - 20";
    EXPECT_EQ(b.core->last_drawn_line, -15) << "stored as it is, not clamped";

    // The next DPYINT line below VEBLNK draws on from the negative line.
    b.hooks.recorder.Clear();
    b.core->set_io_reg(C::DPYINT, 30);
    b.core->run_frame();
    ASSERT_FALSE(b.hooks.recorder.calls.empty());
    const Call& first = b.hooks.recorder.calls.front();
    EXPECT_EQ(first.address, static_cast<uint32_t>(-15));
    EXPECT_EQ(first.value, 10u);
    EXPECT_EQ(b.core->last_drawn_line, 10);
}

TEST(Tms34010Core, LineFlagsRecordControlBit4PerVisibleLine)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::BlastmereConfig(), e));
    b.core->set_io_reg(C::VEBLNK, 2);
    b.core->set_io_reg(C::VTOTAL, 300);
    // Only bit 4 of the latch reaches line_flags, stored as 1 or 0. An entry that still reads 0xFF
    // has not been written by any line.
    b.core->control_latch = 0x10;
    b.core->advance_line(); // line 1: before the visible lines
    b.core->advance_line(); // line 2: VEBLNK itself
    b.core->advance_line(); // line 3: visible line 1
    b.core->control_latch = 0;
    b.core->advance_line(); // visible line 2
    EXPECT_EQ(b.core->line_flags[0], 0xFF) << "no visible line 0";
    EXPECT_EQ(b.core->line_flags[1], 1) << "visible line 1 at entry 1";
    EXPECT_EQ(b.core->line_flags[2], 0);
    EXPECT_EQ(b.core->line_flags[3], 0xFF);
}

// Priority runs 9, 10, 11, 1, 2, so the trap number does not give the order. INTPEND also holds
// bit 0, which INTENB leaves out; it causes no trap of its own, but taking trap 1 clears it.
TEST(Tms34010Core, InterruptsAreTakenOneAtATimeInPriorityOrder)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    c.regs[C::kSP] = 0x01010000u;
    c.set_io_reg(C::INTENB, 0x0E06);
    c.set_io_reg(C::INTPEND, 0x0E07);
    const struct
    {
        uint32_t trap;
        uint16_t bit;
    } order[] = {{9, 0x200}, {10, 0x400}, {11, 0x800}, {1, 0x2}, {2, 0x4}};
    for (const auto& o : order)
    {
        // Taking an interrupt clears IE (bit 21), so it must be set again before each examination
        // or the next one would take nothing.
        c.st |= 1u << 21;
        c.check_interrupts();
        EXPECT_EQ(c.pc(), Handler(o.trap)) << "trap " << o.trap;
        EXPECT_EQ(c.st & (1u << 21), 0u) << "taking an interrupt clears IE";
        const uint16_t pend = c.io_reg(C::INTPEND);
        if (o.trap == 1)
        {
            EXPECT_EQ(pend & 0x3, 0x2) << "bit 0 cleared, bit 1 kept";
        }
        EXPECT_NE(pend & o.bit, 0) << "taking an interrupt keeps its pending bit";
        // The pending bit outlives the trap, so the test clears it as a handler would; otherwise
        // the same trap would win the next round too.
        c.set_io_reg(C::INTPEND, static_cast<uint16_t>(pend & ~o.bit));
    }
    const uint32_t pc = c.pc();
    c.st |= 1u << 21;
    c.check_interrupts();
    EXPECT_EQ(c.pc(), pc) << "nothing left pending";
}

TEST(Tms34010Core, TrapPushesPcThenStAndCharges16)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    c.set_pc(0xFFC00200u);
    c.regs[C::kSP] = 0x01001000u;
    c.cycles_left = 100;
    c.flag_n = c.flag_z = 1;
    c.set_field1(8);
    // Read before the trap, which replaces ST. N, Z, field 1 size 8 and field 0 size 16 make it
    // 0xA0000210, clearly different from the 0x10 that the trap leaves behind.
    const uint32_t st = c.get_st();
    c.trap(3);
    EXPECT_EQ(c.cycles_left, 84);
    EXPECT_EQ(c.regs[C::kSP], 0x01001000u - 64u);
    EXPECT_EQ(b.Read32(0x01001000u - 32u), 0xFFC00200u);
    EXPECT_EQ(b.Read32(0x01001000u - 64u), st);
    EXPECT_EQ(c.pc(), Handler(3));
    EXPECT_EQ(c.get_st(), 0x10u);
    EXPECT_EQ(c.field0_desc.size, 16u);
    EXPECT_EQ(c.field1_desc.size, 32u);
    // ST was pushed last and comes off first; RETI depends on this order.
    EXPECT_EQ(c.pop32(), st);
    EXPECT_EQ(c.pop32(), 0xFFC00200u);
}

TEST(Tms34010Core, EnablingAPendingInterruptWaitsForTheNextExamination)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    c.regs[C::kSP] = 0x01010000u;
    c.st |= 1u << 21;
    c.set_io_reg(C::INTPEND, 0x0400);
    const uint32_t pc = c.pc();
    // The write examines interrupts before it stores the new INTENB, so the enable has no effect
    // on its own write. The following INTPEND write is examined against the stored value and takes
    // trap 10.
    b.WriteIo(C::INTENB, 0x0400);
    EXPECT_EQ(c.pc(), pc) << "examined against INTENB before the write";
    EXPECT_EQ(c.io_reg(C::INTENB), 0x0400);
    b.WriteIo(C::INTPEND, 0x0400);
    EXPECT_EQ(c.pc(), Handler(10));
}

TEST(Tms34010Core, SetPcKeepsTransfersInsideTheRom)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    c.set_pc(0xFFC00105u);
    EXPECT_EQ(c.pc(), 0xFFC00100u) << "low four bits ignored";
    // RAM, the word just below the ROM, and zero: a target outside the ROM leaves the PC where it
    // was, here still 0xFFC00100 from the accepted transfer above.
    for (uint32_t target : {0x01000000u, 0xFFBFFFF0u, 0u})
    {
        c.set_pc(target);
        EXPECT_EQ(c.pc(), 0xFFC00100u) << std::hex << target;
    }
    c.set_pc(0xFFFFFFF0u);
    EXPECT_EQ(c.pc(), 0xFFFFFFF0u);
}

TEST(Tms34010Core, ResetVectorOutsideTheRomStartsAtTheFirstWord)
{
    Board b;
    tms34010enc::Encoder e;
    // The image's reset vector points into RAM, which cannot be run from, so the core falls back
    // to the start of the ROM with a budget of 1.
    std::vector<uint8_t> image = e.image(0x01000000u);
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), image));
    EXPECT_EQ(b.core->pc(), 0xFFC00000u);
    EXPECT_EQ(b.core->cycles_left, 1);
    EXPECT_EQ(b.core->get_st(), 0x10u);
    EXPECT_EQ(b.core->regs[C::kSP], 0u);
}

TEST(Tms34010Core, SequentialFlowPastTheRomEndStaysOnTheSentinels)
{
    Board b;
    tms34010enc::Encoder e;
    // Execution starts on the ROM's last word, so the first step already runs off the end onto the
    // sentinel records.
    std::vector<uint8_t> image = e.image(0xFFFFFFF0u);
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), image));
    b.core->set_io_reg(C::VTOTAL, 300);
    b.core->run_frame(); // DPYINT 0: the capped frame
    EXPECT_EQ(b.core->pc_record, b.core->code_records + b.core->record_count());
}

TEST(Tms34010Core, StatusRegisterFoldsAndSplitsTheFlags)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    c.flag_n = 1;
    c.flag_v = 1;
    EXPECT_EQ(c.get_st() >> 28, 0x9u);
    // Sets the reader that the check on size 12 below expects to find. Size 12 installs writers
    // but no reader, so a reader from some other size would fail that check.
    c.set_field0(8);
    c.set_st(0x60200000u | (9u << 6) | 12u); // C, Z, IE; FS1 9, FS0 12
    EXPECT_EQ(c.flag_n, 0u);
    EXPECT_EQ(c.flag_c, 1u);
    EXPECT_EQ(c.flag_z, 1u);
    EXPECT_EQ(c.flag_v, 0u);
    EXPECT_EQ(c.get_field0(), 12u);
    EXPECT_EQ(c.get_field1(), 9u);
    EXPECT_EQ(c.field0_desc.size, 12u);
    EXPECT_EQ(c.field0_desc.mask, 0xFFFu);
    EXPECT_EQ(c.field0_reader, &C::read_bit8) << "size 12 keeps the previous reader";
    EXPECT_EQ(c.field0_writers, c.write_handlers[5]);
}

TEST(Tms34010Core, FieldDescriptorsForEverySize)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    struct Row
    {
        uint32_t v, mask, sign_bit, ext_mask, size, fill_mask;
    };
    // The low five bits are the size, with 0 meaning 32, and bit 5 asks for sign extension. 0x21
    // is one bit extended: mask 1, ext_mask 0xFFFFFFFE, and fill_mask is both together. At size 32
    // nothing is left to extend, so 0x20 gives the same row as 0x00.
    const Row rows[] = {
        {0x01, 0x1, 0x1, 0, 1, 0x1},
        {0x21, 0x1, 0x1, 0xFFFFFFFEu, 1, 0xFFFFFFFFu},
        {0x10, 0xFFFF, 0x8000, 0, 16, 0xFFFF},
        {0x1F, 0x7FFFFFFF, 0x40000000, 0, 31, 0x7FFFFFFF},
        {0x00, 0xFFFFFFFFu, 0, 0, 32, 0xFFFFFFFFu},
        {0x20, 0xFFFFFFFFu, 0, 0, 32, 0xFFFFFFFFu},
    };
    for (const Row& r : rows)
    {
        b.core->set_field1(r.v);
        const FieldDescriptor& d = b.core->field1_desc;
        EXPECT_EQ(d.mask, r.mask) << r.v;
        EXPECT_EQ(d.sign_bit, r.sign_bit) << r.v;
        EXPECT_EQ(d.ext_mask, r.ext_mask) << r.v;
        EXPECT_EQ(d.size, r.size) << r.v;
        EXPECT_EQ(d.size_complement, 32 - r.size) << r.v;
        EXPECT_EQ(d.fill_mask, r.fill_mask) << r.v;
    }
}

TEST(Tms34010Core, RegisterCodesAreIndicesWithSharedSp)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    const C& c = *b.core;
    // In a destination code bit 4 picks the file; in a source code bit 0 does. B registers sit at
    // index 16 + n, and register 15 of either file leads to the single SP.
    EXPECT_EQ(c.reg_by_dst_code[3], 3);
    EXPECT_EQ(c.reg_by_dst_code[0x13], 19);
    EXPECT_EQ(c.reg_by_dst_code[15], C::kSP);
    EXPECT_EQ(c.reg_by_dst_code[31], C::kSP);
    EXPECT_EQ(c.reg_by_src_code[4], 2);       // SSSS 2, A file
    EXPECT_EQ(c.reg_by_src_code[5], 18);      // SSSS 2, B file
    EXPECT_EQ(c.reg_by_src_code[30], C::kSP);
    EXPECT_EQ(c.reg_by_src_code[31], C::kSP);
}

TEST(Tms34010Core, InitializeReportsEveryFailedAllocation)
{
    const BoardConfig config = tmstest::StakewellConfig();
    {
        // The limit is set before construction because the constructor allocates the opcode
        // tables. It cannot return a failure, so initialize has to report it.
        FailingAllocator::FailAfter(0);
        auto core = std::make_unique<TMS34010Core>(); // opcode tables refused
        FailingAllocator::Reset();
        EXPECT_EQ(core->initialize(config, nullptr, nullptr, nullptr), 0);
        core->run_frame(); // does nothing
        EXPECT_EQ(core->frame_done, 0);
    }
    // initialize allocates the page space, the handler tables and the records.
    for (long k = 0; k < 3; ++k)
    {
        auto core = std::make_unique<TMS34010Core>();
        FailingAllocator::FailAfter(k);
        const int result = core->initialize(config, nullptr, nullptr, nullptr);
        const long refused = FailingAllocator::RefusedCount();
        FailingAllocator::Reset();
        EXPECT_EQ(result, 0) << "allocation " << k;
        EXPECT_GT(refused, 0) << "allocation " << k;
        // A core whose initialize failed must still accept these calls without touching the memory
        // it did not get.
        core->run_frame();
        core->select_cmos_bank(1);
    }
    auto core = std::make_unique<TMS34010Core>();
    FailingAllocator::FailAfter(3);
    EXPECT_EQ(core->initialize(config, nullptr, nullptr, nullptr), 1);
    FailingAllocator::Reset();
}

TEST(Tms34010Core, PushesIntoPagesWithoutStoresChangeNothing)
{
    Board b;
    auto e = WithVectors();
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    C& c = *b.core;
    const std::vector<uint8_t> rom_before(c.host_address(0xFFC00000u), c.host_address(0xFFC00000u) + 512 * 1024);
    // The last SP makes the push cross a page border: the low half goes to 0x01C7FFF0 and the high
    // half to 0x01C80000, and each half follows the rule of its own page.
    for (uint32_t sp : {0x20000040u, 0x01A00040u, 0xFFC00040u, 0x02000040u, 0x01C80010u})
    {
        c.regs[C::kSP] = sp;
        c.push32(0x12345678u);
    }
    // The half of the straddling push that lies in the input page is stored.
    EXPECT_EQ(b.Read16(0x01C7FFF0u), 0x5678u);
    for (uint32_t sp : {0x20000040u, 0xFFC00040u, 0x02000040u})
    {
        c.regs[C::kSP] = sp;
        c.trap(2);
    }
    EXPECT_EQ(b.Read32(0x20000020u), 0xFFFFFFFFu);
    EXPECT_EQ(b.Read32(0x01A00020u), 0xFFFFFFFFu);
    // This page backs addresses without memory, so one stray store here would show up in reads of
    // unmapped addresses.
    for (uint32_t i = 0; i < C::kPageBytes; ++i)
        ASSERT_EQ(c.blank_page[i], 0xFF) << "blank page byte " << i;
    EXPECT_EQ(std::memcmp(rom_before.data(), c.host_address(0xFFC00000u), rom_before.size()), 0);
    EXPECT_EQ(b.Read32(0x02000020u), 0u) << "image ROM keeps its (empty) contents";
}

TEST(Tms34010Core, StakewellSeesTheSubstituteOnlyWhilePredecoding)
{
    tms34010enc::Encoder e;
    e.put_long_at(0xFFF6E240u, 0x11112222u);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    EXPECT_EQ(b.Read32(0xFFF6E240u), 0x11112222u);
    // One record per 16-bit word: 0x36E240 / 16 = 0x36E24. The low half of the long, 0x2222, is
    // the first record and 0x1111 the second.
    const uint32_t index = (0xFFF6E240u - 0xFFC00000u) / 16;
    const C& c = *b.core;
    EXPECT_EQ(c.code_records[index].executor, c.executor_table[0x00F0]);
    EXPECT_EQ(c.code_records[index + 1].executor, c.executor_table[0xFFC0]);

    Board other;
    ASSERT_TRUE(other.Start(tmstest::BlastmereConfig(), e));
    EXPECT_EQ(other.core->code_records[index].executor, other.core->executor_table[0x2222]);
    EXPECT_EQ(other.core->code_records[index + 1].executor, other.core->executor_table[0x1111]);
    // Without this difference the checks above could pass with no substitution at all.
    EXPECT_NE(c.executor_table[0x2222], c.executor_table[0x00F0]);
}
