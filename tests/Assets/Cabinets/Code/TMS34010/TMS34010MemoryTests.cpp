// Paged memory: the map of both boards, loading, readers and write handlers.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/Assets/Cabinets/Code/TMS34010/TmsTestSupport.h"

using tmstest::Board;
using C = TMS34010Core;

namespace
{
// Starts a fresh board for each scenario, pokes its paged memory and compares the resulting bytes,
// handler pointers and recorded hook calls with hand-worked values. Addresses count bits, so a
// byte lies 8 addresses after the last, and the page number is the address shifted right by 19
// (0x01000000 is page 32). Preset and Bytes go straight to host memory, while Write16, Write32 and
// the static handlers take the emulated store path, so a test can separate what was stored from
// what a store triggered. Board::Start must succeed before the core is used, hence the ASSERT on
// it.
std::vector<uint8_t> EmptyRom() { return std::vector<uint8_t>(512 * 1024, 0); }

// Fills consecutive host bytes from bit address a without passing a write handler, so no register
// effect or shadow fill occurs. The range must stay within pages whose blocks are adjacent,
// because only the first address is translated.
void Preset(C& c, uint32_t a, std::initializer_list<uint8_t> bytes)
{
    uint8_t* p = c.host_address(a);
    for (uint8_t v : bytes)
        *p++ = v;
}

std::vector<uint8_t> Bytes(C& c, uint32_t a, size_t n)
{
    const uint8_t* p = c.host_address(a);
    return std::vector<uint8_t>(p, p + n);
}
} // namespace

TEST(Tms34010Memory, StakewellMapUsesContiguousBlocks)
{
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
    C& c = *b.core;
    EXPECT_EQ(c.total_pages, 159u);
    EXPECT_EQ((c.alloc_page - c.byte_space) / C::kPageBytes, 157);
    // Both ends are inclusive page numbers. The loop stops at last - 1 but compares with page p +
    // 1, so {0, 8} demands nine adjacent blocks. Code that walks a host pointer over a page
    // boundary depends on this.
    struct Range
    {
        const char* name;
        int first, last;
    };
    const Range ranges[] = {{"video RAM and shadow", 0, 8}, {"program ROM", 8184, 8192}, {"RAM", 32, 34},
                            {"colour RAM", 48, 49},         {"image ROM", 64, 192}};
    for (const Range& r : ranges)
        for (int p = r.first; p < r.last; ++p)
            ASSERT_EQ(c.pages[p + 1], c.pages[p] + C::kPageBytes) << r.name << " page " << p;
    // Unmapped pages share one blank page, which is why reads from them give all ones further
    // down.
    for (int p : {9, 31, 35, 41, 50, 52, 60, 62, 193, 1000, 8183})
        EXPECT_EQ(c.pages[p], c.blank_page) << "page " << p;
    for (int p : {40, 53, 56, 6144})
        EXPECT_NE(c.pages[p], c.blank_page) << "page " << p;
    EXPECT_EQ(C::read_bit16(c, 0x20000000u), 0xFFFFu);
    EXPECT_EQ(C::read_bit32(c, 0x20000000u), 0xFFFFFFFFu);
    EXPECT_EQ(C::read_bit16(c, 0x01E00000u), 0xFFFFu) << "the sound register has no block";
}

// The first argument of handler picks the field size: 2 is 4 bits, 3 is 6, 4 is 7, 5 is 8, 6 is 16
// and 7 is 32. A null_write result can differ from the page map: page 34 has a block, yet 16-bit
// stores to it are dropped.
TEST(Tms34010Memory, HandlersFollowTheRegionsAndPageRounding)
{
    Board stakewell, blastmere;
    ASSERT_TRUE(stakewell.Start(tmstest::StakewellConfig(), EmptyRom()));
    ASSERT_TRUE(blastmere.Start(tmstest::BlastmereConfig(), EmptyRom()));
    const C& s = *stakewell.core;
    const C& m = *blastmere.core;
    EXPECT_EQ(s.handler(6, 0x01080000u), &C::RAM_bit16_write);
    EXPECT_EQ(s.handler(6, 0x01100000u), &C::null_write) << "a page-aligned end excludes its page";
    EXPECT_EQ(s.handler(3, 0x01000000u), &C::null_write) << "RAM has no 6-bit writes";
    EXPECT_EQ(s.handler(3, 0x00000000u), &C::VRAM_bit6_write);
    EXPECT_EQ(s.handler(4, 0x00000000u), &C::null_write);
    EXPECT_EQ(s.handler(4, 0x01800000u), &C::COLORRAM_bit7_write);
    EXPECT_EQ(s.handler(5, 0x01400000u), &C::RAM_bit8_write) << "CMOS page";
    // Page 52 has no block but still needs the DMA handler, since a 32-bit store that begins in
    // its last word reaches the control register in page 53.
    EXPECT_EQ(s.handler(7, 0x01A00000u), &C::DMA_bit32_write);
    EXPECT_EQ(s.handler(7, 0x01A80000u), &C::DMA_bit32_write);
    EXPECT_EQ(s.handler(0, 0x01A80000u), &C::null_write);
    EXPECT_EQ(s.handler(2, 0xC0000000u), &C::Special_bit4_write);
    EXPECT_EQ(s.handler(7, 0x01F00000u), &C::Special_bit32_write);
    EXPECT_EQ(s.handler(6, 0x01C00000u), &C::null_write_region);
    EXPECT_EQ(s.handler(6, 0x01880000u), &C::null_write_region) << "Stakewell marks pages 49-51";
    EXPECT_EQ(s.handler(6, 0x01980000u), &C::null_write_region);
    EXPECT_EQ(m.handler(6, 0x01880000u), &C::null_write);
    EXPECT_EQ(s.handler(7, 0xFFC00000u), &C::null_write);
    // After a start, field 0 stores use the 16-bit handlers and field 1 stores the 32-bit ones.
    EXPECT_EQ(s.field0_writers, s.write_handlers[6]);
    EXPECT_EQ(s.field1_writers, s.write_handlers[7]);
}

TEST(Tms34010Memory, RamStoresKeepTheBitsAroundTheField)
{
    struct Case
    {
        const char* name;
        WriteHandler write;
        uint32_t address;
        uint32_t value;
        std::vector<uint8_t> before, after;
    };
    // Expected bytes come from shifting the value by the bit offset and keeping the old bits
    // outside the field. For 0xABCD at offset 4 the shifted value is 0xABCD0, bytes D0 BC 0A; over
    // FF bytes the untouched outer nibbles stay F, giving DF BC FA.
    const uint32_t o = 0x01000100u; // byte 0x20 of page 32
    const Case cases[] = {
        {"4-bit, high nibble", C::RAM_bit4_write, o + 4, 0x5, {0x3C}, {0x5C}},
        {"4-bit, low nibble", C::RAM_bit4_write, o, 0x15, {0x3C}, {0x35}},
        {"4-bit unaligned rounds down", C::RAM_bit4_write, o + 6, 0x5, {0x3C}, {0x5C}},
        {"1-bit", C::RAM_bit1_write, o + 3, 1, {0x00}, {0x08}},
        {"2-bit at bit 7 changes only bit 7", C::RAM_bit2_write, o + 7, 3, {0x00, 0x00}, {0x80, 0x00}},
        {"8-bit ignores the bit offset", C::RAM_bit8_write, o + 5, 0x1AB, {0x00, 0x00}, {0xAB, 0x00}},
        {"16-bit aligned", C::RAM_bit16_write, o, 0x1234ABCD, {0, 0, 0}, {0xCD, 0xAB, 0}},
        {"16-bit at offset 4", C::RAM_bit16_write, o + 4, 0xABCD, {0x00, 0x00, 0x00}, {0xD0, 0xBC, 0x0A}},
        {"16-bit at offset 4, high bits ignored", C::RAM_bit16_write, o + 4, 0x1234ABCD, {0xFF, 0xFF, 0xFF},
         {0xDF, 0xBC, 0xFA}},
        {"32-bit at offset 1", C::RAM_bit32_write, o + 1, 0x80000001u, {0xFF, 0, 0, 0, 0xFF}, {0x03, 0, 0, 0, 0xFF}},
        {"32-bit at offset 7", C::RAM_bit32_write, o + 7, 0xFFFFFFFFu, {0, 0, 0, 0, 0}, {0x80, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& k : cases)
    {
        // A new board for each case keeps one store from leaking into the next expectation.
        Board b;
        ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
        std::memcpy(b.core->host_address(o), k.before.data(), k.before.size());
        k.write(*b.core, k.address, k.value);
        EXPECT_EQ(Bytes(*b.core, o, k.after.size()), k.after) << k.name;
    }
}

TEST(Tms34010Memory, ReadersTakeFieldsAcrossBytes)
{
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
    C& c = *b.core;
    const uint32_t o = 0x01000200u;
    // Stored low byte first, the eight bytes form 0x9ABCDEF012345678. A read at bit n is that
    // number shifted right by n and cut to the field size, so n = 20 gives 0xCDEF0123 for 32 bits.
    // The signed 16-bit read there takes 0x0123, whose top bit is 0, and stays positive.
    Preset(c, o, {0x78, 0x56, 0x34, 0x12, 0xF0, 0xDE, 0xBC, 0x9A});
    EXPECT_EQ(C::read_bit16(c, o + 3), (0x345678u >> 3) & 0xFFFF);
    EXPECT_EQ(C::read_bit8(c, o + 4), 0x67u);
    EXPECT_EQ(C::read_bit8_signed(c, o + 8 * 4), 0xFFFFFFF0u);
    EXPECT_EQ(C::read_bit1_signed(c, o + 4), 0xFFFFFFFFu);
    EXPECT_EQ(C::read_bit4_signed(c, o + 12), 0x5u);
    EXPECT_EQ(C::read_bit4_signed(c, o + 36), 0xFFFFFFFFu);
    EXPECT_EQ(C::read_bit32(c, o + 4), 0x01234567u);
    EXPECT_EQ(C::read_bit32(c, o + 20), 0xCDEF0123u);
    EXPECT_EQ(C::read_bit16_signed(c, o + 20), 0x00000123u);
    EXPECT_EQ(C::read_bit16_signed(c, o + 24), 0xFFFFF012u);
}

TEST(Tms34010Memory, VideoStoresFillTheShadowPlane)
{
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
    C& c = *b.core;
    b.Write16(0x01A80080u, 0x0707); // DMA register 8 sets the fill pattern
    EXPECT_EQ(c.shadow_fill, 0x07070707u);
    // The shadow byte lies 0x200000 bits, or 256 KB, above the video byte and receives the fill
    // pattern, not the stored value.
    C::VRAM_bit8_write(c, 0x1000, 0x42);
    EXPECT_EQ(b.Byte(0x1000), 0x42u);
    EXPECT_EQ(b.Byte(0x201000), 0x07u);

    c.shadow_off = 1;
    C::VRAM_bit8_write(c, 0x1008, 0x43);
    EXPECT_EQ(b.Byte(0x201008), 0x00u) << "shadow off keeps the shadow byte";
    c.shadow_off = 0;

    // Four different bytes show which part of the pattern reaches the shadow: a 16-bit store takes
    // the low half, 0x2211, as bytes 11 22.
    c.shadow_fill = 0x44332211u;
    C::VRAM_bit16_write(c, 0x2004, 0xBEEF);
    EXPECT_EQ(Bytes(c, 0x2000, 2), (std::vector<uint8_t>{0xEF, 0xBE})) << "16-bit video stores ignore the offset";
    EXPECT_EQ(Bytes(c, 0x202000, 2), (std::vector<uint8_t>{0x11, 0x22}));

    // The FF background exposes the bits outside the field. The pattern moved up 4 bits is
    // 0x443322110, so the low nibble of the first byte and the high nibble of the fifth stay F.
    Preset(c, 0x203000, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    C::VRAM_bit32_write(c, 0x3004, 0x12345678u);
    EXPECT_EQ(C::read_bit32(c, 0x3004), 0x12345678u);
    EXPECT_EQ(Bytes(c, 0x203000, 5), (std::vector<uint8_t>{0x1F, 0x21, 0x32, 0x43, 0xF4}))
        << "unaligned: the fill pattern as a field at bit 4";

    // The video byte is cut to 6 bits, but the shadow still gets the whole pattern byte.
    C::VRAM_bit6_write(c, 0x4000, 0xFF);
    EXPECT_EQ(b.Byte(0x4000), 0x3Fu);
    EXPECT_EQ(b.Byte(0x204000), 0x11u);
}

TEST(Tms34010Memory, ColourRamFoldsBit16OnBlastmereOnly)
{
    for (int kind : {0, 1})
    {
        Board b;
        ASSERT_TRUE(b.Start(kind ? tmstest::BlastmereConfig() : tmstest::StakewellConfig(), EmptyRom()));
        // Bit 16 is the only difference between 0x01810040 and 0x01800040. Blastmere clears it, so
        // the word lands at the lower address; Stakewell keeps two separate words.
        b.Write16(0x01810040u, 0x1234);
        EXPECT_EQ(b.Read16(0x01800040u), kind ? 0x1234u : 0u) << "kind " << kind;
        EXPECT_EQ(b.Read16(0x01810040u), kind ? 0u : 0x1234u) << "kind " << kind;
    }
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
    *b.core->host_address(0x01800000u) = 0x80;
    // Bit 7 lies outside the field and must survive: 0x80 | 0x7F = 0xFF.
    C::COLORRAM_bit7_write(*b.core, 0x01800000u, 0x7F);
    EXPECT_EQ(b.Byte(0x01800000u), 0xFFu);
}

TEST(Tms34010Memory, DmaWordBelowTheControlRegisterStartsWithTheHighHalf)
{
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
    b.hooks.dma_result = 0;
    // The low half, 0xABCD, falls on the last word of page 52 and the high half, 0x8000, on the
    // control register, so the transfer must start with 0x8000.
    b.Write32(0x01A7FFF0u, 0x8000ABCDu);
    EXPECT_EQ(b.hooks.recorder.Diff({{"dma", 0, 0x8000, -1}}), "");
    // The blank page backs all unmapped addresses, so storing the low half there would change what
    // unrelated reads return.
    for (uint32_t i = 0; i < C::kPageBytes; ++i)
        ASSERT_EQ(b.core->blank_page[i], 0xFF) << "page 52 has no block; byte " << i;

    b.hooks.recorder.Clear();
    // Now the low half is the control word and starts the transfer, while the high half is stored
    // as the next register, 16 bits up.
    b.Write32(0x01A80000u, 0x55558001u);
    EXPECT_EQ(b.hooks.recorder.Diff({{"dma", 0, 0x8001, -1}}), "");
    EXPECT_EQ(b.Read16(0x01A80000u), 0u) << "the control word is the blitter's to store";
    EXPECT_EQ(b.Read16(0x01A80010u), 0x5555u);
    EXPECT_EQ(b.hooks.last_registers, b.core->host_address(0x01A80000u));

    b.hooks.recorder.Clear();
    // Value 8 at bit 4 becomes 0x80. The stored control word is still 0, so nothing else is merged
    // into the value passed on.
    C::DMA_bit4_write(*b.core, 0x01A80004u, 0x8); // nibble write on the control byte
    EXPECT_EQ(b.hooks.recorder.Diff({{"dma", 0, 0x80, -1}}), "");
}

TEST(Tms34010Memory, RomsAndInputsIgnoreProgramWrites)
{
    Board b;
    std::vector<uint8_t> rom = EmptyRom();
    // ROM offset 0x20 is bit address 0x20 * 8 = 0x100 above the ROM base, the address stored to
    // below.
    rom[0x20] = 0x34;
    rom[0x21] = 0x12;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), rom));
    b.Write32(0xFFC00100u, 0xFFFFFFFFu);
    EXPECT_EQ(b.Read32(0xFFC00100u), 0x1234u);
    b.Write16(0x01C00000u, 0x0000);
    EXPECT_EQ(b.Read16(0x01C00000u), 0xFFFFu);
    EXPECT_EQ(b.Read16(0x01C00030u), 0xFFFFu) << "reset stores the extra input word";
    b.core->set_inputs(0x12345678u, 0);
    EXPECT_EQ(b.Read16(0x01C00000u), 0x5678u);
    EXPECT_EQ(b.Read16(0x01C00010u), 0x1234u);
}

TEST(Tms34010Memory, CmosBanksLoadAndFillTheWindow)
{
    {
        Board b;
        ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom()));
        // Without CMOS data, both the 16 KB of banks at 0x01420000 and the 4 KB window at
        // 0x01400000 hold 0xCD.
        EXPECT_EQ(b.Byte(0x01420000u), 0xCDu);
        EXPECT_EQ(b.Byte(0x01420000u + 8u * 0x3FFF), 0xCDu);
        EXPECT_EQ(b.Byte(0x01400000u + 8u * 0xFFF), 0xCDu);
        EXPECT_EQ(b.core->cmos_bank, -1);
    }
    std::vector<uint8_t> cmos(16384);
    // Each 4 KB bank gets its own number plus one, so a byte read from the window tells which bank
    // it came from. Bank 3 starts 3 * 0x8000 bits above the first and reads 4.
    for (size_t i = 0; i < cmos.size(); ++i)
        cmos[i] = static_cast<uint8_t>(i / 4096 + 1);
    Board b;
    ASSERT_TRUE(b.Start(tmstest::StakewellConfig(), EmptyRom(), nullptr, cmos.data()));
    EXPECT_EQ(b.Byte(0x01400000u), 1u);
    EXPECT_EQ(b.Byte(0x01400000u + 8u * 0xFFF), 1u);
    EXPECT_EQ(b.Byte(0x01400000u + 8u * 0x1000), 0u) << "the window is 4 KB";
    EXPECT_EQ(b.Byte(0x01420000u + 3u * 0x8000), 4u);
}

TEST(Tms34010Memory, ImageRomLoadsByKind)
{
    std::vector<uint8_t> images(3 * 1024 * 1024);
    // i * 7 alone repeats every 256 bytes; adding the 256 KB block number makes the blocks differ,
    // so a swapped block is noticed.
    for (size_t i = 0; i < images.size(); ++i)
        images[i] = static_cast<uint8_t>(i * 7 + i / 262144);
    {
        Board b;
        BoardConfig c = tmstest::StakewellConfig();
        c.image_rom_length = static_cast<uint32_t>(images.size());
        ASSERT_TRUE(b.Start(c, EmptyRom(), images.data()));
        EXPECT_EQ(std::memcmp(b.core->host_address(0x02000000u), images.data(), images.size()), 0);
    }
    Board b;
    BoardConfig c = tmstest::BlastmereConfig();
    c.image_rom_length = static_cast<uint32_t>(images.size());
    ASSERT_TRUE(b.Start(c, EmptyRom(), images.data()));
    const uint32_t count = 262144;
    const uint8_t* target = b.core->host_address(0x02000000u);
    // Blastmere data is split into 2-bit planes. Output megabyte i combines source blocks i, i + 4
    // and i + 8, and each source byte yields four pixels, lowest bits first. Pixel n takes bits 2n
    // and 2n + 1 of each plane, the first plane ending up lowest.
    for (uint32_t i : {0u, 3u})
        for (uint32_t k : {0u, 1u, 12345u, count - 1})
            for (uint32_t n = 0; n < 4; ++n)
            {
                uint32_t expect = 0;
                for (uint32_t j = 0; j < 3; ++j)
                    expect |= ((images[(i + 4 * j) * count + k] >> (2 * n)) & 3u) << (2 * j);
                ASSERT_EQ(target[i * 4 * count + 4 * k + n], expect) << i << " " << k << " " << n;
            }

    // A short file converts what it has; the rest of the 4 MB is 0.
    Board s;
    // Five bytes cover only the first plane: 5 * 4 = 20 pixels of value 3 at offsets 0 to 19. The
    // missing planes count as 0, as does the second megabyte at 4 * count.
    c.image_rom_length = 5;
    std::vector<uint8_t> tiny = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(s.Start(c, EmptyRom(), tiny.data()));
    EXPECT_EQ(s.core->host_address(0x02000000u)[19], 0x03);
    EXPECT_EQ(s.core->host_address(0x02000000u)[20], 0x00);
    EXPECT_EQ(s.core->host_address(0x02000000u)[4 * count], 0x00);
}
