// Pixel and graphics instructions against exact video RAM and shadow bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/Assets/Cabinets/Code/TMS34010/TmsTestSupport.h"

using namespace tms34010enc::regs;
using namespace tmstest;
using tms34010enc::Encoder;
using C = TMS34010Core;

namespace
{
// Added to a host byte offset, not to a TMS34010 bit address. It works because the host buffer
// behind address 0 holds the shadow plane directly after the video RAM.
constexpr uint32_t kShadowBytes = 0x40000; // the shadow plane, in bytes above video RAM
enum
{
    // Indices into regs of the B-file registers that graphics instructions use implicitly. The B
    // file starts at index 16, so the order is fixed: SADDR is B0, DYDX is B7 and COLOR1 is B9.
    SADDR = 16, SPTCH, DADDR, DPTCH, OFFSET, WSTART, WEND, DYDX, COLOR0, COLOR1
};
// X goes in the low half and Y in the high half. Masking X keeps a negative one from spilling into
// Y: Xy(-1, 0) is 0x0000FFFF, not 0xFFFFFFFF.
uint32_t Xy(int x, int y) { return (uint32_t(x) & 0xFFFF) | (uint32_t(y) << 16); }

// A board whose video RAM rows are 512 bytes (4096 bits) apart.
struct Video
{
    Board b;
    // Borrowed from b.core, so it is valid only as long as this Video's board.
    C* c = nullptr;

    // Assembles the instructions that emit adds, starts a board on them and sets the pixel size
    // and pitch the XY forms need. A test then sets registers and memory before calling Run,
    // because nothing has executed yet.
    explicit Video(uint32_t psize, std::function<void(Encoder&)> emit)
    {
        Encoder e;
        emit(e);
        EXPECT_TRUE(b.Start(tmstest::StakewellConfig(), e)) << e.error();
        c = b.core.get();
        b.WriteIo(C::PSIZE, psize);
        // The conversion registers hold the leftmost-one number of the pitch, not the pitch: 4096
        // is bit 12, and 31 - 12 = 19. They must agree with DPTCH for XY addresses and row
        // stepping to meet on the same rows.
        b.WriteIo(C::CONVDP, 19);
        b.WriteIo(C::CONVSP, 19);
        c->regs[DPTCH] = 4096;
        // Unequal bytes show which part of the fill reached the shadow. Positions follow the
        // 16-bit word, so an even byte receives 0x11 and an odd byte 0x22.
        c->shadow_fill = 0x44332211u;
    }
    // Takes a byte offset, while the registers hold bit addresses; divide those by 8 first.
    // Nothing checks the range.
    uint8_t* Vram(uint32_t byte) { return c->host_address(0) + byte; }
    std::vector<uint8_t> Bytes(uint32_t byte, size_t n) { return std::vector<uint8_t>(Vram(byte), Vram(byte) + n); }
    std::vector<uint8_t> Shadow(uint32_t byte, size_t n) { return Bytes(byte + kShadowBytes, n); }
    // The budget is refilled once per call, not per step. A later call continues with the next
    // encoded instruction, which lets a test check flags between instructions.
    void Run(int steps = 1)
    {
        c->cycles_left = 1000;
        for (int i = 0; i < steps; ++i)
            Step(*c);
    }
};
} // namespace

TEST(Tms34010Graphics, PixtAtPixelSizes8And16)
{
    {
        Video v(8, [](Encoder& e) { e.pixt_to_xy(A1, A2); });
        // The bits above the pixel size are set on purpose: if more than the low 8 bits were
        // stored, the zero neighbour checked below would change.
        v.c->regs[1] = 0xFFFFFFA7u;
        v.c->regs[2] = Xy(3, 2); // bit 24 + 8192: byte 0x403
        v.Run();
        EXPECT_EQ(v.Bytes(0x402, 3), (std::vector<uint8_t>{0, 0xA7, 0}));
        EXPECT_EQ(v.Shadow(0x402, 3), (std::vector<uint8_t>{0, 0x22, 0})) << "the fill bits of the same positions";
    }
    {
        Video v(16, [](Encoder& e) { e.pixt_to_xy(A1, A2); });
        v.c->regs[1] = 0x1234BEEFu;
        v.c->regs[2] = Xy(3, 2); // bit 48 + 8192: byte 0x406
        v.Run();
        EXPECT_EQ(v.Bytes(0x405, 4), (std::vector<uint8_t>{0, 0xEF, 0xBE, 0}));
        EXPECT_EQ(v.Shadow(0x405, 4), (std::vector<uint8_t>{0, 0x11, 0x22, 0}));
    }
    {
        // PIXT Rs,*Rd rounds the address down to the pixel; *Rs,*Rd copies.
        Video v(8, [](Encoder& e) { e.pixt_to_ind(A1, A2), e.pixt_ind_ind(A2, A3); });
        // 0x105 rounds down to bit 0x100, which is byte 0x20. The second instruction reads through
        // the same unrounded A2 and still finds 0x5A, so source addresses round as well. Bit 0x208
        // is byte 0x41.
        v.c->regs[1] = 0x5A;
        v.c->regs[2] = 0x100 + 5;
        v.c->regs[3] = 0x208;
        v.c->shadow_off = 1;
        v.Run(2);
        EXPECT_EQ(*v.Vram(0x20), 0x5Au);
        EXPECT_EQ(*v.Vram(0x41), 0x5Au);
        EXPECT_EQ(*v.Vram(0x20 + kShadowBytes), 0u) << "shadow off";
    }
}

// Reading a pixel sets V when it is nonzero and clears it when it is zero. The instructions run
// one at a time because the next read replaces V.
TEST(Tms34010Graphics, PixtReadsSetVAndXyForms)
{
    Video v(8, [](Encoder& e) { e.pixt_from_ind(A1, A2), e.pixt_from_ind(A3, A4), e.pixt_from_xy(A5, A6), e.pixt_xy_xy(A5, A7); });
    *v.Vram(0x10) = 0x33;
    *v.Vram(0x402) = 0x44;
    C& c = *v.c;
    c.regs[1] = 0x80; // byte 0x10
    c.regs[3] = 0x88; // byte 0x11: zero
    // With 8-bit pixels (2, 2) is bit 16 + 2 * 4096, byte 0x402, where 0x44 was planted. A7's (1,
    // 0) is the destination of the final copy, byte 1.
    c.regs[5] = Xy(2, 2);
    c.regs[7] = Xy(1, 0);
    v.Run(1);
    EXPECT_EQ(c.regs[2], 0x33u);
    EXPECT_EQ(c.flag_v, 1u);
    v.Run(1);
    EXPECT_EQ(c.regs[4], 0u);
    EXPECT_EQ(c.flag_v, 0u);
    v.Run(1);
    EXPECT_EQ(c.regs[6], 0x44u);
    v.Run(1);
    EXPECT_EQ(*v.Vram(0x1), 0x44u);
}

// DRAV stores 8 bits of COLOR1 even though PSIZE is 16 here, at an address that is not rounded to
// a 16-bit pixel. OFFSET 8 plus X 1 * 16 gives bit 24, an odd byte, so the shadow takes 0x22.
TEST(Tms34010Graphics, DravWritesEightBitsUnaligned)
{
    Video v(16, [](Encoder& e) { e.drav(A1, A2); });
    C& c = *v.c;
    c.regs[OFFSET] = 8;
    c.regs[COLOR1] = 0x12345678u;
    c.regs[1] = Xy(2, -1);
    c.regs[2] = Xy(1, 0); // bit 8 + 16: byte 3
    v.Run();
    EXPECT_EQ(v.Bytes(2, 3), (std::vector<uint8_t>{0, 0x78, 0}));
    EXPECT_EQ(v.Shadow(2, 3), (std::vector<uint8_t>{0, 0x22, 0}));
    // After drawing, Rs is added to Rd in separate halves: X is 1 + 2 = 3 and Y is 0 + -1 = -1,
    // with no carry between them.
    EXPECT_EQ(c.regs[2], Xy(3, -1));
}

TEST(Tms34010Graphics, XyArithmeticAndWindowCodes)
{
    // The XY flags do not have their usual meaning: N marks a zero X half, Z a zero Y half, and in
    // ADDXY V and C are the top bits of X and Y. CPW builds its code from 0x20 left, 0x40 right,
    // 0x80 above and 0x100 below, so left and above is 0xA0. WEND itself is still inside. CVXYL
    // sets the shifts directly, as these cases do not go through Video.
    std::vector<Case> cases = {
        {"ADDXY X overflow", [](Encoder& e) { e.addxy(A1, A2); },
         [](C& c) { c.regs[1] = Xy(1, 0), c.regs[2] = Xy(0x7FFF, 5); },
         [](C& c) { EXPECT_EQ(c.regs[2], Xy(0x8000, 5)); EXPECT_EQ(Flags(c), V); }, 1},
        {"ADDXY no carry between halves", [](Encoder& e) { e.addxy(A1, A2); },
         [](C& c) { c.regs[1] = Xy(1, 1), c.regs[2] = Xy(0xFFFF, 0x7FFF); },
         [](C& c) { EXPECT_EQ(c.regs[2], Xy(0, 0x8000)); EXPECT_EQ(Flags(c), N | Cf); }, 1},
        {"SUBXY", [](Encoder& e) { e.subxy(A1, A2); }, [](C& c) { c.regs[1] = Xy(3, 4), c.regs[2] = Xy(3, 4); },
         [](C& c) { EXPECT_EQ(c.regs[2], 0u); EXPECT_EQ(Flags(c), N | Z); }, 1},
        {"CMPXY", [](Encoder& e) { e.cmpxy(A1, A2); }, [](C& c) { c.regs[1] = Xy(5, 1), c.regs[2] = Xy(3, 1); },
         [](C& c) { EXPECT_EQ(c.regs[2], Xy(3, 1)); EXPECT_EQ(Flags(c), Z | V); }, 3},
        {"CPW inside", [](Encoder& e) { e.cpw(A1, A2); },
         [](C& c) { c.regs[WSTART] = Xy(10, 20), c.regs[WEND] = Xy(100, 200), c.regs[1] = Xy(50, 50), c.regs[2] = 9; },
         [](C& c) { EXPECT_EQ(c.regs[2], 0u); EXPECT_EQ(c.flag_v, 0u); }, 1},
        {"CPW left of and above", [](Encoder& e) { e.cpw(A1, A2); },
         [](C& c) { c.regs[WSTART] = Xy(10, 20), c.regs[WEND] = Xy(100, 200), c.regs[1] = Xy(-5, 10); },
         [](C& c) { EXPECT_EQ(c.regs[2], 0xA0u); EXPECT_EQ(c.flag_v, 1u); }, 1},
        {"CPW right of and below", [](Encoder& e) { e.cpw(A1, A2); },
         [](C& c) { c.regs[WSTART] = Xy(10, 20), c.regs[WEND] = Xy(100, 200), c.regs[1] = Xy(101, 201); },
         [](C& c) { EXPECT_EQ(c.regs[2], 0x140u); }, 1},
        {"CVXYL", [](Encoder& e) { e.cvxyl(A1, A2); },
         [](C& c) { c.regs[OFFSET] = 0x100, c.psize_shift = 3, c.convdp_shift = 12, c.regs[1] = Xy(2, 3); },
         [](C& c) { EXPECT_EQ(c.regs[2], 0x100u + 16 + 3 * 4096); }, 1},
        {"MOVX", [](Encoder& e) { e.movx(A1, A2); }, [](C& c) { c.regs[1] = 0x11112222u, c.regs[2] = 0x33334444u; },
         [](C& c) { EXPECT_EQ(c.regs[2], 0x33332222u); }, 1},
        {"MOVY", [](Encoder& e) { e.movy(A1, A2); }, [](C& c) { c.regs[1] = 0x11112222u, c.regs[2] = 0x33334444u; },
         [](C& c) { EXPECT_EQ(c.regs[2], 0x11114444u); }, 1},
    };
    RunCases(cases);
}

TEST(Tms34010Graphics, FillXyPlainAndMax)
{
    {
        Video v(16, [](Encoder& e) { e.fill_xy(); });
        C& c = *v.c;
        // (2, 1) in 16-bit pixels is bit 4096 + 32, byte 0x204. Three pixels fill six bytes, and
        // the rows are compared from 0x200 so that both edges are covered.
        c.regs[DADDR] = Xy(2, 1);
        c.regs[DYDX] = Xy(3, 2);
        c.regs[COLOR1] = 0x0000ABCDu;
        v.Run();
        const std::vector<uint8_t> row = {0, 0, 0, 0, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD, 0xAB, 0, 0};
        EXPECT_EQ(v.Bytes(0x200, 12), row);
        EXPECT_EQ(v.Bytes(0x400, 12), row);
        EXPECT_EQ(v.Bytes(0x600, 12), std::vector<uint8_t>(12, 0));
        EXPECT_EQ(v.Shadow(0x204, 6), (std::vector<uint8_t>{0x11, 0x22, 0x11, 0x22, 0x11, 0x22}));
        EXPECT_EQ(c.regs[DYDX], Xy(3, 2)) << "block registers are kept";
    }
    {
        Video v(8, [](Encoder& e) { e.fill_xy(); });
        C& c = *v.c;
        v.b.WriteIo(C::CONTROL, 20 << 10); // PPOP MAX
        // Equal bytes make the shadow show just whether a pixel was written, regardless of its
        // position.
        c.shadow_fill = 0x07070707u;
        // Against the color 0x10 these are a lower, a higher, an equal and a maximal pixel. Just
        // the first is stored; the equal one is not rewritten, as its shadow byte stays 0.
        const uint8_t before[] = {0x05, 0x20, 0x10, 0xFF};
        std::memcpy(v.Vram(0x204), before, 4);
        c.regs[DADDR] = Xy(4, 1);
        c.regs[DYDX] = Xy(4, 1);
        c.regs[COLOR1] = 0x10101010u;
        v.Run();
        EXPECT_EQ(v.Bytes(0x204, 4), (std::vector<uint8_t>{0x10, 0x20, 0x10, 0xFF})) << "never lowers a pixel";
        EXPECT_EQ(v.Shadow(0x204, 4), (std::vector<uint8_t>{0x07, 0, 0, 0})) << "only written pixels fill the shadow";
    }
    {
        Video v(16, [](Encoder& e) { e.fill_xy(); });
        C& c = *v.c;
        v.b.WriteIo(C::CONTROL, 20 << 10);
        // As little-endian pixels these are 0x8000 and 0x00FF. A signed comparison would take
        // 0x8000 as negative and replace it with 0x7FFF; unsigned, it stays and just the second
        // pixel changes.
        const uint8_t before[] = {0x00, 0x80, 0xFF, 0x00};
        std::memcpy(v.Vram(0x200), before, 4);
        c.regs[DADDR] = Xy(0, 1);
        c.regs[DYDX] = Xy(2, 1);
        c.regs[COLOR1] = 0x7FFF7FFFu;
        v.Run();
        EXPECT_EQ(v.Bytes(0x200, 4), (std::vector<uint8_t>{0x00, 0x80, 0xFF, 0x7F})) << "16-bit pixels compared unsigned";
        EXPECT_EQ(v.Shadow(0x200, 4), (std::vector<uint8_t>{0, 0, 0x11, 0x22}));
    }
    {
        // Bit 15 in DX or DY: no block.
        Video v(8, [](Encoder& e) { e.fill_xy(); });
        // DADDR is left at zero, so a block drawn in spite of the flagged width would show at byte
        // 0.
        v.c->regs[DYDX] = Xy(0x8001, 1);
        v.c->regs[COLOR1] = 0xFF;
        v.Run();
        EXPECT_EQ(*v.Vram(0), 0u);
    }
}

// PIXBLT B expands each source bit into a pixel, COLOR1 for 1 and COLOR0 for 0, starting with the
// lowest bit. 0xB2 therefore gives 0, 1, 0, 0, 1, 1, 0, 1 from left to right.
TEST(Tms34010Graphics, PixbltBinaryPatternToXy)
{
    struct Row
    {
        uint32_t psize;
        bool transparent;
        // Zero in the transparent row, since transparency leaves out pixels whose value is zero;
        // the 0x99 beneath must then survive and the shadow stay 0.
        uint32_t color0;
        std::vector<uint8_t> row0, row1, shadow0;
    };
    // Source rows 0b10110010 and 0b00000001, eight pixels each; the
    // destination holds 0x99 before.
    const Row rows[] = {
        {8, false, 0x11, {0x11, 0x22, 0x11, 0x11, 0x22, 0x22, 0x11, 0x22}, {0x22, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11},
         {0x11, 0x22, 0x11, 0x22, 0x11, 0x22, 0x11, 0x22}},
        {8, true, 0x00, {0x99, 0x22, 0x99, 0x99, 0x22, 0x22, 0x99, 0x22}, {0x22, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99},
         {0, 0x22, 0, 0, 0x11, 0x22, 0, 0x22}},
        {16, false, 0x11, {0x11, 0, 0x22, 0, 0x11, 0, 0x11, 0}, {0x22, 0, 0x11, 0, 0x11, 0, 0x11, 0},
         {0x11, 0x22, 0x11, 0x22, 0x11, 0x22, 0x11, 0x22}},
    };
    for (const Row& r : rows)
    {
        Video v(r.psize, [](Encoder& e) { e.pixblt(tms34010enc::PixbltForm::BXY); });
        C& c = *v.c;
        if (r.transparent)
            v.b.WriteIo(C::CONTROL, 0x20);
        // Row 5 starts at byte 5 * 512 = 0xA00 and row 6 at 0xC00. The nonzero background
        // separates a skipped pixel from one written as zero.
        std::memset(v.Vram(0xA00), 0x99, 64);
        std::memset(v.Vram(0xC00), 0x99, 64);
        *c.host_address(0x01000000u) = 0xB2;
        *c.host_address(0x01000010u) = 0x01;
        c.regs[SADDR] = 0x01000000u;
        // Source pitch in bits: the second row comes from the byte at 0x01000010, although just 8
        // bits of each row are used.
        c.regs[SPTCH] = 16;
        c.regs[DADDR] = Xy(0, 5);
        c.regs[DYDX] = Xy(8, 2);
        c.regs[COLOR0] = r.color0;
        c.regs[COLOR1] = 0x22;
        v.Run();
        // The first 8 bytes of each row: 8 pixels at 8 bits, 4 at 16.
        EXPECT_EQ(v.Bytes(0xA00, 8), r.row0) << r.psize << " " << r.transparent;
        EXPECT_EQ(v.Bytes(0xC00, 8), r.row1) << r.psize << " " << r.transparent;
        EXPECT_EQ(v.Shadow(0xA00, 8), r.shadow0) << r.psize << " " << r.transparent;
        EXPECT_EQ(c.regs[SADDR], 0x01000000u) << "block registers are kept";
    }
    {
        // With transparency the X term is cut to 16 bits: X = -1 lands at bit 0xFFF8.
        Video v(8, [](Encoder& e) { e.pixblt(tms34010enc::PixbltForm::BXY); });
        C& c = *v.c;
        v.b.WriteIo(C::CONTROL, 0x20);
        *c.host_address(0x01000000u) = 0x01;
        c.regs[SADDR] = 0x01000000u;
        c.regs[DADDR] = Xy(-1, 0);
        c.regs[DYDX] = Xy(1, 1);
        c.regs[COLOR1] = 0x5A;
        v.Run();
        // Bit 0xFFF8 divided by 8 is byte 0x1FFF, the end of row 15, instead of an address below
        // zero.
        EXPECT_EQ(*v.Vram(0x1FFF), 0x5Au);
    }
}

// With the shift-register bit of DPYCTL set, a pixel write stores the whole buffer and a pixel
// read loads it. The first 1,024 bytes belong to video RAM and the next 1,024 to the shadow plane.
TEST(Tms34010Graphics, ShiftRegisterRowTransfers)
{
    Video v(8, [](Encoder& e) { e.pixt_to_ind(A1, A2), e.pixt_from_ind(A3, A4), e.fill_xy(); });
    C& c = *v.c;
    v.b.WriteIo(C::DPYCTL, 0x0800);
    ASSERT_EQ(c.dpyctl_sre, 1);
    for (int i = 0; i < 2048; ++i)
        c.shift_buffer[i] = static_cast<uint8_t>(i * 3 + 1);
    // In this mode the pixel value is ignored; the row receives the buffer, not 0x78.
    c.regs[1] = 0x12345678u;
    c.regs[2] = 0x1800; // byte 0x300: its row starts at byte 0x200
    v.Run(1);
    // The row start is rounded to 512 bytes, not to the 1,024 that are copied, so 0x200 to 0x5FF
    // changes and the bytes on either side stay zero.
    EXPECT_EQ(*v.Vram(0x1FF), 0u);
    EXPECT_EQ(std::memcmp(v.Vram(0x200), c.shift_buffer, 1024), 0);
    EXPECT_EQ(std::memcmp(v.Vram(0x200 + kShadowBytes), c.shift_buffer + 1024, 1024), 0);
    EXPECT_EQ(*v.Vram(0x600), 0u);

    std::memset(v.Vram(0x8000), 0x42, 1024);
    c.regs[3] = 0x8000 * 8;
    c.regs[4] = 77;
    v.Run(1);
    EXPECT_EQ(c.shift_buffer[0], 0x42);
    EXPECT_EQ(c.shift_buffer[1023], 0x42);
    EXPECT_EQ(c.shift_buffer[1024], 0) << "the shadow half comes from the shadow row";
    EXPECT_EQ(c.regs[4], 77u) << "Rd unchanged";

    // FILL XY in this mode stores the buffer into DY rows.
    c.regs[DADDR] = Xy(0, 16);
    c.regs[DYDX] = Xy(1, 2);
    // CONVDP still describes 512-byte rows, so Y 16 starts at byte 16 * 512, while DPTCH moves the
    // second store on by 1,024 bytes to 18 * 512. A DX of 1 does not narrow the stores.
    c.regs[DPTCH] = 8192; // every second 512-byte row
    v.Run(1);
    EXPECT_EQ(*v.Vram(16 * 512), 0x42u);
    EXPECT_EQ(*v.Vram(18 * 512), 0x42u);
    EXPECT_EQ(*v.Vram(20 * 512), 0u) << "each stored row is 1,024 bytes";
}

TEST(Tms34010Graphics, PixelWritesAboveTheLimitChangeNothing)
{
    // Both writes use the same value and instruction form; the second shows that the first is
    // dropped because of its address.
    Video v(16, [](Encoder& e) { e.pixt_to_ind(A1, A2), e.pixt_to_ind(A1, A3); });
    C& c = *v.c;
    c.regs[1] = 0xBEEF;
    c.regs[2] = 0x01408000u; // just above the pixel limit, in the CMOS page
    c.regs[3] = 0x01407FF0u; // the last pixel below it
    v.Run(2);
    EXPECT_EQ(C::read_bit16(c, 0x01408000u), 0u);
    EXPECT_EQ(C::read_bit16(c, 0x01407FF0u), 0xBEEFu);
}
