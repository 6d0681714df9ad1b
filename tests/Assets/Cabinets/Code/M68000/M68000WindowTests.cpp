// The MOVE fast paths: which of them report reads from the board's 32 KB
// window, and that every one of them moves exactly as the generic MOVE does.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/M68000/M68000TestCore.h"

namespace
{
// The window spans 0x8000 bytes, so it ends at 0x2000 + 0x8000 = 0xA000: 0x9FFF is the last
// address inside it.
constexpr uint32_t kWindow = 0x2000;

class M68000Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The base goes into the map before Init is handed that map.
        c.map[M68000Core::kMapWindowBase] = kWindow;
        ASSERT_EQ(c.Init(c.map, c.image.get()), 1);
        c.Clear();
    }
    // Runs one instruction and returns the addresses of its window reports. Registers and memory
    // carry over between calls within a test, so set the source register first.
    std::vector<uint32_t> Reports(std::initializer_list<uint16_t> code)
    {
        c.bus.Clear();
        c.Step(code);
        std::vector<uint32_t> out;
        for (const Call& k : c.bus.OfKind("window"))
            out.push_back(k.address);
        return out;
    }
    TestCore c;
};

using Addresses = std::vector<uint32_t>;

TEST_F(M68000Window, WordReadThroughAnIsReportedInsideTheWindowOnly)
{
    struct Row
    {
        uint32_t a1;
        Addresses reported;
    } rows[] = {
        {0x2100, {0x2100}}, {0x9FFF, {0x9FFF}}, {0x2000, {0x2000}},
        {0x1FFF, {}},       {0xA000, {}},       {0x01002100, {}}, // the unmasked address decides
    };
    for (const Row& r : rows)
    {
        // Data registers are regs[0] to regs[7] and address registers regs[8] to regs[15], so this
        // is A1.
        c.regs[9] = r.a1;
        // Stored where the core's masked read lands, so D0 must receive the word even in rows that
        // report nothing. The odd addresses must complete as plain word reads too.
        c.Put(r.a1 & TestCore::kMask, {0xBEEF});
        EXPECT_EQ(Reports({0x3011}), r.reported) << std::hex << r.a1; // MOVE.W (A1),D0
        EXPECT_EQ(c.regs[0] & 0xFFFF, 0xBEEFu);
    }
}

// A long read counts as two words. At 0x9FFE the second half falls on 0xA000, just outside; at
// 0x1FFE only the second half, 0x2000, is inside.
TEST_F(M68000Window, LongReadReportsEachHalfByItself)
{
    c.regs[8] = 0x9FFE;
    EXPECT_EQ(Reports({0x2410}), Addresses({0x9FFE})); // MOVE.L (A0),D2
    c.regs[8] = 0x1FFE;
    EXPECT_EQ(Reports({0x2410}), Addresses({0x2000}));
    c.regs[8] = 0x4000;
    EXPECT_EQ(Reports({0x2410}), Addresses({0x4000, 0x4002}));
}

TEST_F(M68000Window, WhichFastPathsReport)
{
    // The three pointers lie inside the window, so an empty list for a plain (An) source means
    // that the path does not report, not that the address missed.
    c.regs[8] = 0x3000;
    c.regs[9] = 0x3100;
    c.regs[10] = 0x3200;
    struct Row
    {
        const char* name;
        std::initializer_list<uint16_t> code;
        Addresses reported;
    } rows[] = {
        {"MOVE.B (A0),D0", {0x1010}, {0x3000}},
        {"MOVE.B (A1),D0", {0x1011}, {0x3100}},
        {"MOVE.W (A0),(A1)", {0x3290}, {0x3000}},
        {"MOVE.W (xxx).L,D1", {0x3239, 0x0000, 0x3000}, {}},
        {"MOVE.W (A1),(A2)", {0x3491}, {}},
        {"MOVE.W (d8,A0,Xn),D0", {0x3030, 0x0000}, {}},
        {"generic MOVE.W (A1),D1", {0x3211}, {}},
        {"generic MOVE.L (A1),D0", {0x2011}, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Reports(r.code), r.reported) << r.name;
}

// The report must fall between the opcode fetch and the data read. The destination 0x5000 is
// inside the window as well, yet the write adds no report.
TEST_F(M68000Window, WordCopyReportsBeforeItReads)
{
    c.regs[8] = 0x3000;
    c.regs[9] = 0x5000;
    c.Put(0x3000, {0x1234});
    c.recording = true;
    c.bus.Clear();
    c.Step({0x3290});
    EXPECT_EQ(c.bus.Diff({{"read16", TestCore::kCodeBase, 0x3290, -1},
                          {"window", 0x3000, 0, -1},
                          {"read16", 0x3000, 0x1234, -1},
                          {"write16", 0x5000, 0x1234, -1}}),
              "");
}

// Every fast-path opcode against the generic handler of a sibling opcode that
// decodes the same fields, over random states.
TEST(M68000FastPaths, MoveExactlyAsTheGenericMove)
{
    // Both opcodes of a pair must need the same generic handler, one that takes registers and
    // addressing mode from the opcode word it runs.
    struct Pair
    {
        uint16_t fast, genericSibling;
    } pairs[] = {
        {0x2010, 0x2011}, {0x2E10, 0x2011}, {0x1010, 0x1012}, {0x1011, 0x1012}, {0x3039, 0x3038},
        {0x3A39, 0x3038}, {0x3491, 0x3492}, {0x3030, 0x3031}, {0x3010, 0x3210}, {0x3017, 0x3210},
        {0x3290, 0x3291},
    };
    TestCore fast, generic;
    fast.map[M68000Core::kMapWindowBase] = 0x4000;
    ASSERT_EQ(fast.Init(fast.map, fast.image.get()), 1);
    // The fixed seed makes a failure repeat at the opcode and round named in the trace.
    std::mt19937 rng(20240601);
    for (const Pair& p : pairs)
    {
        // The generic core runs the fast opcode itself, through the sibling's handler.
        generic.opcodeTable[p.fast] = generic.opcodeTable[p.genericSibling];
        // Without this check a pair whose opcode has no fast path would compare a handler with
        // itself and pass.
        ASSERT_NE(fast.opcodeTable[p.fast], generic.opcodeTable[p.fast]) << std::hex << p.fast;
        for (int round = 0; round < 200; ++round)
        {
            for (uint32_t a = 0; a < 0x10000; a += 4)
            {
                uint32_t v = rng();
                std::memcpy(&fast.image[0x10000 + a], &v, 4);
            }
            uint32_t regs[16];
            for (uint32_t& r : regs)
                r = rng();
            // Keep the address registers on the random block most of the time.
            for (int i = 8; i < 16; ++i)
                if (round % 4)
                    regs[i] = 0x10000 + (rng() & 0xFFFF);
            // Supervisor mode with interrupt mask 7; only the five condition codes vary.
            uint16_t sr = uint16_t(0x2700 | (rng() & 0x1F));
            uint16_t ext1 = uint16_t(rng()), ext2 = uint16_t(rng());
            // As the high address word, 1 gives 0x00010000 + ext2, which stays within
            // 0x10000-0x1FFFF.
            if (round % 2)
                ext1 = 0x0001; // (xxx).L onto the random block
            for (TestCore* c : {&fast, &generic})
            {
                if (c == &generic)
                    std::memcpy(generic.image.get(), fast.image.get(), TestCore::kMask + 1 + 4);
                std::memcpy(c->regs, regs, sizeof regs);
                c->LoadSr(sr);
                c->bus.Clear();
                c->recording = true;
                c->Step({p.fast, ext1, ext2});
            }
            SCOPED_TRACE(::testing::Message() << std::hex << "opcode " << p.fast << " round " << std::dec << round);
            // Only the fast core was given a window base here, so its reports are dropped before
            // the remaining bus calls are compared.
            std::vector<Call> fastCalls;
            for (const Call& k : fast.bus.calls)
                if (k.kind != "window")
                    fastCalls.push_back(k);
            ASSERT_EQ(generic.bus.Diff(fastCalls), "");
            ASSERT_EQ(std::memcmp(fast.regs, generic.regs, sizeof regs), 0);
            ASSERT_EQ(fast.ComposeSr(), generic.ComposeSr());
            ASSERT_EQ(fast.pc, generic.pc);
            ASSERT_EQ(fast.cycles, generic.cycles);
            ASSERT_EQ(std::memcmp(fast.image.get(), generic.image.get(), TestCore::kMask + 1), 0);
        }
    }
}
} // namespace
