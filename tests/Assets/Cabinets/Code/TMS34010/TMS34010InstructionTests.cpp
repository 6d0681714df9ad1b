// Instructions: the opcode tables, encoded programs checked against memory and
// register dumps, and tables of single-instruction cases.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/Assets/Cabinets/Code/TMS34010/TmsTestSupport.h"

using namespace tms34010enc::regs;
using tms34010enc::Encoder;
using namespace tmstest;
using C = TMS34010Core;

namespace
{
// Bit address of the start of RAM; offsets added to it in these tests count bits as well.
constexpr uint32_t kRam = 0x01000000u;
// A and B turn register numbers into indices of regs, where the B file begins at 16. The stack
// pointer, shared by both files, is reached through C::kSP instead.
constexpr int A(int n) { return n; }
constexpr int B(int n) { return 16 + n; }

} // namespace

// Checks the two dispatch tables, which are indexed by the full 16-bit opcode word. A word counts
// as unclaimed only if both its executor and its decoder are the defaults, so registering or
// dropping any instruction changes the total.
TEST(Tms34010Opcodes, TablesKeepDefaultsForUnclaimedWords)
{
    auto core = std::make_unique<TMS34010Core>();
    const C& c = *core;
    int defaults = 0;
    for (uint32_t w = 0; w < 65536; ++w)
        if (c.executor_table[w] == &C::illegal_opcode && c.decoder_table[w] == &C::decode_opcode_word)
            ++defaults;
    // EMU, MODS and FILL L are registered with the default pair as well.
    EXPECT_EQ(defaults, 12810 + 1 + 512 + 1);
    // One conditional jump word is hooked to detect idle loops, and the handlers it displaced are
    // kept in saved_executor and saved_decoder. The neighbour 0xCAF8 has the same condition and
    // another displacement, so it shows what those must be.
    EXPECT_EQ(c.executor_table[0xCAF9], &C::idle_loop_check);
    EXPECT_EQ(c.decoder_table[0xCAF9], &C::idle_loop_decode);
    EXPECT_EQ(c.saved_executor, c.executor_table[0xCAF8]);
    EXPECT_EQ(c.saved_decoder, c.decoder_table[0xCAF8]);
    // Displacement bytes 0x00 and 0x80 are not short jumps: they select the forms with a 16-bit
    // displacement and an absolute address, so they need executors of their own.
    EXPECT_NE(c.executor_table[0xC005], c.executor_table[0xC000]);
    EXPECT_NE(c.executor_table[0xCA80], c.executor_table[0xCA81]);
    EXPECT_NE(c.executor_table[0xCA80], c.executor_table[0xC080]) << "one executor per condition";
    EXPECT_EQ(c.executor_table[0xDF1A], &C::illegal_opcode) << "LINE";
    EXPECT_EQ(c.executor_table[0x6C00], &C::illegal_opcode) << "MODS";
}

// Runs a whole program through the encoder and the core, then checks registers and memory at its
// end. It covers a call, a counted loop, a register push and pop, and field moves; A4 is never
// loaded before the loop and counts on starting at zero.
TEST(Tms34010Programs, EncodedProgramLeavesItsDump)
{
    Encoder e;
    e.label("start");
    e.movi_l(0x01001000u, SP);
    e.movi_w(5, A1);
    e.movi_w(-7, A2);
    e.add(A1, A2);           // A2 = -2
    e.calla("sub");          // A7 = 0x1234 from the subroutine
    e.movk(3, A3);
    e.label("loop");
    e.addk(2, A4);
    e.dsj(A3, "loop");       // A4 = 6, A3 = 0
    e.mmtm(SP, {1, 2, 4});
    // The saved registers are overwritten so that the final values can come only from the pops.
    e.movk(1, A1);
    e.movk(1, A2);
    e.movk(1, A4);
    e.mmfm(SP, {1, 2, 4});   // restored
    // Field writes of every size 1-32 one after another, then read back
    // sign-extended into B registers.
    e.movi_l(kRam + 0x100, A6);
    e.movi_l(0xA5A5A5A5u, A5);
    // Sizes are encoded in five bits, with 32 as 0, hence the mask. The pointer advances by the
    // field size even where RAM stores nothing, so after all eight moves it is 1 + 2 + 4 + 6 + 7 +
    // 8 + 16 + 32 = 76 bits further.
    for (uint32_t fs : {1u, 2u, 4u, 6u, 7u, 8u, 16u, 32u})
    {
        e.setf(fs & 31, false, 1);
        e.move_to_postinc(A5, A6, 1);
    }
    e.movi_l(kRam + 0x100, B0);
    e.setf(7, true, 0);
    // Bit 13 is where the 7-bit write was aimed. RAM ignores that write, so the read returns what
    // the other writes left in those bits.
    e.move_from_offset(B0, 1 + 2 + 4 + 6, B1, 0); // the 7-bit field
    e.setf(16, true, 0);
    e.move_from_offset(B0, 1 + 2 + 4 + 6 + 7 + 8, B2, 0);
    e.setf(8, false, 0);
    e.move_from_offset(B0, 1 + 2 + 4 + 6 + 7, B3, 0);
    e.label("end");
    // The jump to itself gives RunTo a fixed address to stop at and keeps execution from running
    // into the subroutine below.
    e.jr_short(tms34010enc::UC, "end");
    e.label("sub");
    e.movi_w(0x1234, A7);
    e.rets();

    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e)) << e.error();
    C& c = *b.core;
    ASSERT_TRUE(RunTo(c, e.address_of("end")));
    EXPECT_EQ(c.regs[A(1)], 5u);
    EXPECT_EQ(c.regs[A(2)], uint32_t(-2));
    EXPECT_EQ(c.regs[A(3)], 0u);
    EXPECT_EQ(c.regs[A(4)], 6u);
    EXPECT_EQ(c.regs[A(7)], 0x1234u);
    EXPECT_EQ(c.regs[C::kSP], 0x01001000u) << "MMFM pops what MMTM pushed";
    EXPECT_EQ(c.regs[A(6)], kRam + 0x100 + 1 + 2 + 4 + 6 + 7 + 8 + 16 + 32);
    // Sizes 1, 2 and 4 at offsets 0, 1 and 3 (the nibble write rounds down
    // to bit 0); RAM takes no 6- or 7-bit writes; 8 bits at offset 20 go to
    // byte 2; 16 bits at 28 and 32 bits at 44 as exact fields.
    EXPECT_EQ(b.Read32(kRam + 0x100), 0x50A50005u);
    EXPECT_EQ(TMS34010Core::read_bit16(c, kRam + 0x100 + 28), 0xA5A5u);
    EXPECT_EQ(TMS34010Core::read_bit32(c, kRam + 0x100 + 44), 0xA5A5A5A5u);
    // Bits 13-15 are 0 and bits 16-19 hold 5, so the field is 5 << 3 = 40. Its top bit is clear
    // and sign extension changes nothing.
    EXPECT_EQ(c.regs[B(1)], 40u) << "bits 13-19";
    EXPECT_EQ(c.regs[B(2)], 0xFFFFA5A5u);
    // Reads do not round as 8-bit writes do: bits 20-23 give 0xA and bits 24-27 give 0.
    EXPECT_EQ(c.regs[B(3)], 0x0Au) << "bits 20-27";
    // Popped values stay in memory below SP. MMTM pushed A1 first, then A2 and A4 at lower
    // addresses.
    EXPECT_EQ(b.Read32(0x01001000u - 32), 5u);
    EXPECT_EQ(b.Read32(0x01001000u - 64), uint32_t(-2));
    EXPECT_EQ(b.Read32(0x01001000u - 96), 6u);
}

// Calls the field handlers directly for all 32 sizes, 32 bit offsets and both extension modes, and
// compares them with a bit-by-bit model. The model holds the rules of the RAM handlers, so a
// change to their rounding has to be made here too.
TEST(Tms34010Fields, EveryOffsetAndSizeAgainstABitReference)
{
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), std::vector<uint8_t>(512 * 1024, 0)));
    C& c = *b.core;
    const uint32_t base = kRam + 0x800;
    uint8_t* mem = c.host_address(base);
    // Handler sizes; any other size keeps the 16-bit handlers chosen first.
    auto effective = [](uint32_t size) {
        switch (size)
        {
        case 1: case 2: case 4: case 6: case 7: case 8: case 16: case 32: return size;
        default: return 16u;
        }
    };
    auto get_bit = [&](const std::vector<uint8_t>& m, uint32_t bit) { return (m[bit >> 3] >> (bit & 7)) & 1u; };
    // A fixed seed makes each run use the same data, so a failing size and offset can be
    // reproduced.
    uint32_t seed = 12345;
    for (uint32_t size = 1; size <= 32; ++size)
        for (uint32_t offset = 0; offset < 32; ++offset)
            for (int ext = 0; ext < 2; ++ext)
            {
                // Sixteen bytes are enough: the furthest access, 32 bits at offset 31, ends at bit
                // 62. The rest shows stray writes.
                std::vector<uint8_t> ref(16);
                // The comma expression advances seed and then takes bits 16-23, since the low bits
                // of such a generator repeat after short periods.
                for (auto& v : ref)
                    v = static_cast<uint8_t>(seed = seed * 1103515245u + 12345u, seed >> 16);
                std::memcpy(mem, ref.data(), ref.size());
                const uint32_t value = (seed = seed * 1103515245u + 12345u);
                // Must come before the tested size. Unsupported sizes leave the current handlers
                // in place, so without it they would inherit those of the previous pass.
                c.set_field0(16);
                // Bit 5 selects sign extension and the low five bits hold the size, with 32
                // written as 0.
                c.set_field0((size & 31) | (ext ? 0x20 : 0));
                const uint32_t a = base + offset;
                // Writers are chosen by page, one entry for every 2^19 bits (64 KB) of address
                // space, while a single reader serves all addresses.
                c.field0_writers[a >> 19](c, a, value);

                // The stores of the RAM handlers: 6 and 7 bits are not stored;
                // 2 bits stay in their byte, 4 bits round to the nibble, 8 bits
                // go to the byte that holds the address.
                const uint32_t eff = effective(size);
                // The model starts with an exact field and then applies the exceptions. At offset
                // 7 a 2-bit field loses its upper bit instead of reaching the next byte; at offset
                // 6 a 4-bit write starts at bit 4; at offset 13 an 8-bit write starts at bit 8.
                uint32_t first = offset, count = eff;
                if (eff == 6 || eff == 7)
                    count = 0;
                else if (eff == 2 && (offset & 7) == 7)
                    count = 1;
                else if (eff == 4)
                    first = offset & ~3u;
                else if (eff == 8)
                    first = offset & ~7u;
                for (uint32_t i = 0; i < count; ++i)
                {
                    const uint32_t bit = first + i;
                    ref[bit >> 3] = static_cast<uint8_t>((ref[bit >> 3] & ~(1u << (bit & 7))) |
                                                         (((value >> i) & 1u) << (bit & 7)));
                }
                // Comparing the whole buffer also catches changes outside the field, not just
                // wrong bits within it.
                ASSERT_EQ(std::vector<uint8_t>(mem, mem + 16), ref) << "write size " << size << " offset " << offset;

                uint32_t expect = 0;
                // Reads start at the exact bit offset for all sizes, including 6 and 7 and across
                // byte boundaries. Just the stores round or drop bits.
                for (uint32_t i = 0; i < eff; ++i)
                    expect |= get_bit(ref, offset + i) << i;
                // An unsupported size keeps the 16-bit reader chosen without extension, so the
                // extension flag has no effect there. The eff < 32 test also avoids shifting ~0u
                // by 32, which C++ leaves undefined.
                const bool sign = ext && eff < 32 && eff == size && ((expect >> (eff - 1)) & 1);
                if (sign)
                    expect |= ~0u << eff;
                ASSERT_EQ(c.field0_reader(c, a), expect) << "read size " << size << " offset " << offset;
            }
}

// After a subtraction C means borrow: 1 - 2 sets it. ABS takes N from the negated operand, so 5
// sets N and -5 clears it. NOT, BTST and LMO change just Z, as the N set before NOT shows.
TEST(Tms34010Arithmetic, EdgeCases)
{
    // Setups name only the registers and flags that matter; the rest count on starting at zero.
    // BTST with 37 tests bit 37 & 31 = 5, which 0x20 has set, so Z is clear. LMO counts from the
    // top: 0x00010000 is bit 16, giving 31 - 16 = 15, and an input of zero gives 0 with Z set.
    // ADDK and SUBK write 32 as a zero constant field.
    std::vector<Case> cases = {
        {"ADD overflow", [](Encoder& e) { e.add(A1, A0); },
         [](C& c) { c.regs[0] = 0x7FFFFFFF, c.regs[1] = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x80000000u); EXPECT_EQ(Flags(c), N | V); }, 1},
        {"ADD carry", [](Encoder& e) { e.add(A1, A0); },
         [](C& c) { c.regs[0] = 0xFFFFFFFF, c.regs[1] = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0u); EXPECT_EQ(Flags(c), Cf | Z); }, 1},
        {"ADDC adds C", [](Encoder& e) { e.addc(A1, A0); },
         [](C& c) { c.regs[0] = 1, c.regs[1] = 1, c.flag_c = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 3u); EXPECT_EQ(Flags(c), 0u); }, 1},
        {"SUB borrow", [](Encoder& e) { e.sub(A1, A0); }, [](C& c) { c.regs[0] = 1, c.regs[1] = 2; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0xFFFFFFFFu); EXPECT_EQ(Flags(c), N | Cf); }, 1},
        {"SUBB subtracts C", [](Encoder& e) { e.subb(A1, A0); }, [](C& c) { c.regs[0] = 5, c.regs[1] = 2, c.flag_c = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 2u); }, 1},
        {"CMP is Rd - Rs", [](Encoder& e) { e.cmp(A1, A0); }, [](C& c) { c.regs[0] = 3, c.regs[1] = 5; },
         [](C& c) { EXPECT_EQ(c.regs[0], 3u); EXPECT_EQ(Flags(c), N | Cf); }, 1},
        {"CMPI IW equal", [](Encoder& e) { e.cmpi_w(-5, A0); }, [](C& c) { c.regs[0] = uint32_t(-5); },
         [](C& c) { EXPECT_EQ(Flags(c), Z); }, 2},
        {"CMPI IL", [](Encoder& e) { e.cmpi_l(0x12345678u, A0); }, [](C& c) { c.regs[0] = 0x12345677u; },
         [](C& c) { EXPECT_EQ(Flags(c), N | Cf); }, 3},
        {"SUBI IW", [](Encoder& e) { e.subi_w(3, A0); }, [](C& c) { c.regs[0] = 10; },
         [](C& c) { EXPECT_EQ(c.regs[0], 7u); }, 2},
        {"SUBI IL", [](Encoder& e) { e.subi_l(0x10000u, A0); }, [](C& c) { c.regs[0] = 0x10001u; },
         [](C& c) { EXPECT_EQ(c.regs[0], 1u); }, 3},
        {"ADDI IW sign-extends", [](Encoder& e) { e.addi_w(-1, A0); }, [](C& c) { c.regs[0] = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0u); EXPECT_EQ(Flags(c), Cf | Z); }, 2},
        {"ANDI", [](Encoder& e) { e.andi(0x0000FF00u, A0); }, [](C& c) { c.regs[0] = 0x12345678u; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x5600u); }, 3},
        {"ORI, XORI", [](Encoder& e) { e.ori(0xF0u, A0); }, [](C& c) { c.regs[0] = 0x0F; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0xFFu); }, 3},
        {"ANDN", [](Encoder& e) { e.andn(A1, A0); }, [](C& c) { c.regs[0] = 0xFF, c.regs[1] = 0x0F; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0xF0u); }, 1},
        {"ADDK 0 adds 32", [](Encoder& e) { e.addk(32, A0); }, [](C& c) { c.regs[0] = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 33u); }, 1},
        {"SUBK 0 subtracts 32", [](Encoder& e) { e.subk(32, A0); }, [](C& c) { c.regs[0] = 40; },
         [](C& c) { EXPECT_EQ(c.regs[0], 8u); }, 1},
        {"NEG 0", [](Encoder& e) { e.neg(A0); }, nullptr, [](C& c) { EXPECT_EQ(Flags(c), Z); }, 1},
        {"NEG min", [](Encoder& e) { e.neg(A0); }, [](C& c) { c.regs[0] = 0x80000000u; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x80000000u); EXPECT_EQ(Flags(c), N | Cf | V); }, 1},
        {"NEGB", [](Encoder& e) { e.negb(A0); }, [](C& c) { c.regs[0] = 0, c.flag_c = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0xFFFFFFFFu); EXPECT_EQ(Flags(c), N | Cf); }, 1},
        {"ABS min", [](Encoder& e) { e.abs(A0); }, [](C& c) { c.regs[0] = 0x80000000u; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x80000000u); EXPECT_EQ(Flags(c), N | V); }, 1},
        {"ABS positive sets N", [](Encoder& e) { e.abs(A0); }, [](C& c) { c.regs[0] = 5; },
         [](C& c) { EXPECT_EQ(c.regs[0], 5u); EXPECT_EQ(Flags(c), N); }, 1},
        {"ABS negative", [](Encoder& e) { e.abs(A0); }, [](C& c) { c.regs[0] = uint32_t(-5); },
         [](C& c) { EXPECT_EQ(c.regs[0], 5u); EXPECT_EQ(Flags(c), 0u); }, 1},
        {"NOT", [](Encoder& e) { e.not_(A0); }, [](C& c) { c.regs[0] = 0xFFFFFFFFu, c.flag_n = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0u); EXPECT_EQ(Flags(c), N | Z); }, 1},
        {"BTST Rs uses Rs & 31", [](Encoder& e) { e.btst(A1, A0); }, [](C& c) { c.regs[0] = 0x20, c.regs[1] = 37; },
         [](C& c) { EXPECT_EQ(Flags(c), 0u); }, 2},
        {"BTST K", [](Encoder& e) { e.btst_k(30, A0); }, [](C& c) { c.regs[0] = 0xBFFFFFFFu; },
         [](C& c) { EXPECT_EQ(Flags(c), Z); }, 1},
        {"LMO", [](Encoder& e) { e.lmo(A1, A0); }, [](C& c) { c.regs[1] = 0x00010000u, c.flag_z = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 15u); EXPECT_EQ(Flags(c), 0u); }, 1},
        {"LMO of 0", [](Encoder& e) { e.lmo(A1, A0); }, [](C& c) { c.regs[0] = 9; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0u); EXPECT_EQ(Flags(c), Z); }, 1},
    };
    RunCases(cases);
}

// Register counts use their low five bits, so 33 shifts by 1, and SRL takes the negated count, so
// -31 shifts right by 31. C is the last bit shifted out; a zero shift clears it, but a rotate by
// zero copies bit 0 into it.
TEST(Tms34010Shifts, CountsAndFlags)
{
    // The K field 0 cases use k_field to place the raw encoding, which must not be read as 32. For
    // SLA by 2, V depends on the top three bits being alike: 0x20000000 has 001 and overflows,
    // while 0xE0000001 has 111 and does not. In SRA 4, bit 3 of 0x80000018 leaves last and sets C.
    std::vector<Case> cases = {
        {"SRA K field 0 does not shift", [](Encoder& e) { e.k_field(0x2800, 0, A0); },
         [](C& c) { c.regs[0] = 0x80000001u, c.flag_c = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x80000001u); EXPECT_EQ(Flags(c), N); }, 1},
        {"SRL K field 0 does not shift", [](Encoder& e) { e.k_field(0x2C00, 0, A0); },
         [](C& c) { c.regs[0] = 3, c.flag_c = 1; }, [](C& c) { EXPECT_EQ(c.regs[0], 3u); EXPECT_EQ(c.flag_c, 0u); }, 1},
        {"SRA 4", [](Encoder& e) { e.sra_k(4, A0); }, [](C& c) { c.regs[0] = 0x80000018u; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0xF8000001u); EXPECT_EQ(Flags(c), N | Cf); }, 1},
        {"SRL Rs negates the count", [](Encoder& e) { e.srl(A1, A0); },
         [](C& c) { c.regs[0] = 0x80000000u, c.regs[1] = uint32_t(-31); }, [](C& c) { EXPECT_EQ(c.regs[0], 1u); }, 1},
        {"SLA Rs 33 shifts by 1", [](Encoder& e) { e.sla(A1, A0); }, [](C& c) { c.regs[0] = 3, c.regs[1] = 33; },
         [](C& c) { EXPECT_EQ(c.regs[0], 6u); EXPECT_EQ(Flags(c), 0u); }, 3},
        {"SLL Rs 33 shifts by 1", [](Encoder& e) { e.sll(A1, A0); },
         [](C& c) { c.regs[0] = 0x80000001u, c.regs[1] = 33; },
         [](C& c) { EXPECT_EQ(c.regs[0], 2u); EXPECT_EQ(Flags(c), Cf); }, 1},
        {"SLA overflow", [](Encoder& e) { e.sla_k(2, A0); }, [](C& c) { c.regs[0] = 0x20000000u; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x80000000u); EXPECT_EQ(Flags(c), N | V); }, 3},
        {"SLA no overflow", [](Encoder& e) { e.sla_k(2, A0); }, [](C& c) { c.regs[0] = 0xE0000001u; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x80000004u); EXPECT_EQ(Flags(c), N | Cf); }, 3},
        {"SLA by 0", [](Encoder& e) { e.sla(A1, A0); }, [](C& c) { c.regs[0] = 5, c.flag_c = 1; },
         [](C& c) { EXPECT_EQ(c.regs[0], 5u); EXPECT_EQ(Flags(c), 0u); }, 3},
        {"RL K 4", [](Encoder& e) { e.rl_k(4, A0); }, [](C& c) { c.regs[0] = 0x81234567u; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x12345678u); EXPECT_EQ(c.flag_c, 0u); }, 1},
        {"RL by 0 sets C to bit 0", [](Encoder& e) { e.rl(A1, A0); }, [](C& c) { c.regs[0] = 3, c.regs[1] = 32; },
         [](C& c) { EXPECT_EQ(c.regs[0], 3u); EXPECT_EQ(c.flag_c, 1u); }, 1},
    };
    RunCases(cases);
}

// An even Rd works on 64 bits, high half in Rd and low half in the next register; an odd Rd keeps
// 32. For register 14 of either file the partner is SP, so such a multiply overwrites the stack
// pointer. Field size 1 sets how many bits of Rs a multiply uses: at 8 bits, 0x1FF is -1 when
// signed.
TEST(Tms34010MultiplyDivide, PairsAndZeroDivisors)
{
    // A zero divisor leaves the registers alone, sets V and clears N and Z. Dividing the minimum
    // by -1 gives back the wrapped quotient without V, a case that plain C++ signed division
    // leaves undefined. Even divides store quotient then remainder: 0x1000000007 / 2 is
    // 0x800000003 remainder 1, and just the low 3 is kept. Division truncates toward zero, so -7 /
    // 2 is -3 remainder -1.
    std::vector<Case> cases = {
        {"MPYS even Rd, product 2^32", [](Encoder& e) { e.mpys(A2, A0); },
         [](C& c) { c.regs[0] = 0x10000, c.regs[2] = 0x10000; },
         [](C& c) { EXPECT_EQ(c.regs[0], 1u); EXPECT_EQ(c.regs[1], 0u); EXPECT_EQ(Flags(c), 0u); }, 21},
        {"MPYS odd Rd with FS1 8", [](Encoder& e) { e.mpys(A2, A1); },
         [](C& c) { c.set_field1(8), c.regs[1] = 5, c.regs[2] = 0x1FF; },
         [](C& c) { EXPECT_EQ(c.regs[1], uint32_t(-5)); EXPECT_EQ(Flags(c), N); }, 21},
        {"MPYS A14 pairs with SP", [](Encoder& e) { e.mpys(A2, A14); },
         [](C& c) { c.regs[14] = uint32_t(-3), c.regs[2] = 7; },
         [](C& c) { EXPECT_EQ(c.regs[14], 0xFFFFFFFFu); EXPECT_EQ(c.regs[C::kSP], uint32_t(-21));
                    EXPECT_EQ(Flags(c), N); }, 21},
        {"MPYS B14 pairs with SP", [](Encoder& e) { e.mpys(B2, B14); },
         [](C& c) { c.regs[30] = 2, c.regs[18] = 3; },
         [](C& c) { EXPECT_EQ(c.regs[30], 0u); EXPECT_EQ(c.regs[C::kSP], 6u); }, 21},
        {"MPYU FS1 16 zero-extends", [](Encoder& e) { e.mpyu(A2, A1); },
         [](C& c) { c.set_field1(16), c.regs[1] = 2, c.regs[2] = 0xFFFFFFFFu; },
         [](C& c) { EXPECT_EQ(c.regs[1], 0x1FFFEu); EXPECT_EQ(Flags(c), 0u); }, 21},
        {"DIVS odd, zero divisor", [](Encoder& e) { e.divs(A2, A1); },
         [](C& c) { c.regs[1] = 77, c.flag_n = 1, c.flag_z = 1; },
         [](C& c) { EXPECT_EQ(c.regs[1], 77u); EXPECT_EQ(Flags(c), V); }, 41},
        {"DIVS odd, min by -1", [](Encoder& e) { e.divs(A2, A1); },
         [](C& c) { c.regs[1] = 0x80000000u, c.regs[2] = uint32_t(-1); },
         [](C& c) { EXPECT_EQ(c.regs[1], 0x80000000u); EXPECT_EQ(Flags(c), N); }, 41},
        {"DIVS odd truncates toward zero", [](Encoder& e) { e.divs(A2, A1); },
         [](C& c) { c.regs[1] = uint32_t(-7), c.regs[2] = 2; }, [](C& c) { EXPECT_EQ(c.regs[1], uint32_t(-3)); }, 41},
        {"DIVS even, 64-bit min by -1", [](Encoder& e) { e.divs(A2, A0); },
         [](C& c) { c.regs[0] = 0x80000000u, c.regs[1] = 0, c.regs[2] = uint32_t(-1); },
         [](C& c) { EXPECT_EQ(c.regs[0], 0u); EXPECT_EQ(c.regs[1], 0u); EXPECT_EQ(Flags(c), Z); }, 41},
        {"DIVS even, big quotient keeps its low half", [](Encoder& e) { e.divs(A2, A0); },
         [](C& c) { c.regs[0] = 0x10, c.regs[1] = 7, c.regs[2] = 2; },
         [](C& c) { EXPECT_EQ(c.regs[0], 3u); EXPECT_EQ(c.regs[1], 1u); EXPECT_EQ(c.flag_v, 0u); }, 41},
        {"DIVS even, remainder takes the dividend's sign", [](Encoder& e) { e.divs(A2, A0); },
         [](C& c) { c.regs[0] = 0xFFFFFFFFu, c.regs[1] = uint32_t(-7), c.regs[2] = 2; },
         [](C& c) { EXPECT_EQ(c.regs[0], uint32_t(-3)); EXPECT_EQ(c.regs[1], uint32_t(-1)); }, 41},
        {"DIVU even", [](Encoder& e) { e.divu(A2, A0); },
         [](C& c) { c.regs[0] = 1, c.regs[1] = 1, c.regs[2] = 0x10; },
         [](C& c) { EXPECT_EQ(c.regs[0], 0x10000000u); EXPECT_EQ(c.regs[1], 1u); }, 41},
        {"DIVU zero divisor clears N", [](Encoder& e) { e.divu(A2, A1); },
         [](C& c) { c.regs[1] = 5, c.flag_n = 1; }, [](C& c) { EXPECT_EQ(c.regs[1], 5u); EXPECT_EQ(Flags(c), V); }, 41},
        {"MODU", [](Encoder& e) { e.modu(A2, A1); }, [](C& c) { c.regs[1] = 17, c.regs[2] = 5; },
         [](C& c) { EXPECT_EQ(c.regs[1], 2u); EXPECT_EQ(Flags(c), 0u); }, 39},
        {"MODU zero divisor", [](Encoder& e) { e.modu(A2, A1); }, [](C& c) { c.regs[1] = 17, c.flag_z = 1; },
         [](C& c) { EXPECT_EQ(c.regs[1], 17u); EXPECT_EQ(Flags(c), V); }, 7},
    };
    RunCases(cases);

    // MODS does nothing but end the line's budget.
    Encoder e;
    // Run on a board of its own because the remaining budget is part of the result.
    e.mods(A2, A1);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), e));
    b.core->regs[1] = 17;
    b.core->regs[2] = 5;
    // Far above 1, so the value checked below shows that the rest of the budget was given up, not
    // just used by one instruction. A computed 17 mod 5 would have left 2 in A1.
    b.core->cycles_left = 200;
    Step(*b.core);
    EXPECT_EQ(b.core->cycles_left, 1);
    EXPECT_EQ(b.core->regs[1], 17u);
}
