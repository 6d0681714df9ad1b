// The drivers' own work on the images: the high-score record codec, the
// program patches of Stakewell (before the core) and Blastmere (inside the
// core, program and converted image), patches past a short image, and the
// CMOS banks the high-score calls leave selected.
#include "Assets/Cabinets/Code/TMS34010Boards/BlastmereDriver.h"
#include "Assets/Cabinets/Code/TMS34010Boards/StakewellDriver.h"
#include "tools/tms34010enc/Tms34010Encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Encodes a jump to itself, then cuts or zero-fills the image to the length asked for. The patch
// tests count on zeros around the loop: a byte that reads 0 beside a patched run shows that the
// patch stopped there.
std::vector<uint8_t> LoopProgram(size_t length = 0x80000)
{
    tms34010enc::Encoder e;
    e.label("start");
    e.jr_short(tms34010enc::UC, "start");
    std::vector<uint8_t> image = e.image(e.address_of("start"));
    image.resize(length);
    return image;
}

// Loads the three images and then builds the core, which needs them. The checks are EXPECT because
// gtest's ASSERT cannot be used in a function that returns a value, so after a refused load the
// driver is still returned. The buffers passed in die with this call; the tests depend on the
// driver holding its own copies.
template <class Driver>
std::unique_ptr<Driver> Built(std::vector<uint8_t> program, std::vector<uint8_t> image)
{
    auto d = std::make_unique<Driver>();
    std::vector<uint8_t> cmos(16384, 0);
    EXPECT_EQ(d->LoadCmos(cmos.data(), 16384), 1);
    EXPECT_EQ(d->LoadProgram(program.data(), static_cast<int>(program.size())), 1);
    EXPECT_EQ(d->LoadImage(image.data(), static_cast<int>(image.size())), 1);
    EXPECT_EQ(d->InitializeCPU(), 1);
    return d;
}

// Builds the 7-byte records the high-score calls exchange: the score with its lowest byte first,
// then three initials. Score 0x01020304 becomes 04 03 02 01 'A' 'B' 'C', the same in each record.
std::vector<uint8_t> Table(int records, uint32_t score)
{
    std::vector<uint8_t> t(static_cast<size_t>(records) * 7);
    for (int i = 0; i < records; ++i)
    {
        uint8_t* r = &t[static_cast<size_t>(i) * 7];
        r[0] = uint8_t(score), r[1] = uint8_t(score >> 8), r[2] = uint8_t(score >> 16), r[3] = uint8_t(score >> 24);
        r[4] = 'A', r[5] = 'B', r[6] = 'C';
    }
    return t;
}
} // namespace

TEST(TmsHighScores, RecordCodec)
{
    uint8_t window[4096];
    // The 0xEE fill makes bytes the codec must leave alone visible, here the odd ones between the
    // stored values.
    std::memset(window, 0xEE, sizeof window);
    const uint8_t abc[3] = {'A', 'B', 'C'}, spaces[3] = {' ', ' ', ' '};
    tmsboard::WriteScoreRecord(window, 0, 123456, abc);
    const uint8_t* r = window + 16;
    // Record n starts at 16 + 16 * n and uses its even bytes. 123456 is stored as decimal digit
    // pairs, highest first: 00 12 34 56. The bytes with the initials add up to 0x162, and the last
    // one, 0x9D, is the complement of the low byte 0x62.
    const uint8_t expected[15] = {0x00, 0xEE, 0x12, 0xEE, 0x34, 0xEE, 0x56, 0xEE,
                                  'A',  0xEE, 'B',  0xEE, 'C',  0xEE, 0x9D};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(r[i], expected[i]) << "record byte " << i;
    EXPECT_EQ(r[15], 0xEE);

    tmsboard::WriteScoreRecord(window, 1, 0, spaces);
    // Three spaces add up to 0x60, whose complement is 0x9F; later tests use this value to
    // recognise a blank record.
    EXPECT_EQ(window[32 + 14], 0x9F) << "a blank record";
    tmsboard::WriteScoreRecord(window, 2, 1234567890u, abc);
    uint8_t initials[3];
    EXPECT_EQ(tmsboard::ReadScoreRecord(window, 2, initials), 34567890u) << "the lowest 8 digits are kept";
    EXPECT_EQ(tmsboard::ReadScoreRecord(window, 0, initials), 123456u);
    EXPECT_EQ(initials[2], 'C');
    // Clears all of record 2, its check byte at offset 14 included. Reading goes by the digits
    // alone, so the 0 there does not matter, nor does it for 0xAB below, which reads as
    // 111,000,000.
    std::memset(window + 48, 0, 16);
    EXPECT_EQ(tmsboard::ReadScoreRecord(window, 2, initials), 0u);
    window[48] = 0xAB; // nibbles above 9 still count by their place
    EXPECT_EQ(tmsboard::ReadScoreRecord(window, 2, initials), 10u * 10000000u + 11u * 1000000u);
}

TEST(StakewellDriverPatches, ProgramCopyIsPatchedBeforeTheCore)
{
    auto d = Built<StakewellDriver>(LoopProgram(), std::vector<uint8_t>(0x1000, 1));
    const uint8_t* p = d->program;
    // Both ends are inclusive. The byte before and the byte after each run must still be 0, which
    // pins its exact length.
    const struct { uint32_t first, last; } runs[] = {{0x177E, 0x17B0}, {0x9C52, 0x9C86}, {0x18756, 0x1878C},
                                                    {0x352E4, 0x35318}, {0x35A1D, 0x35A66}, {0x508D3, 0x50934}};
    for (const auto& r : runs)
    {
        EXPECT_EQ(p[r.first - 1], 0) << std::hex << r.first;
        for (uint32_t a = r.first; a <= r.last; ++a)
        {
            // These three addresses lie inside the last run but keep their zeros, so they are
            // checked on their own below.
            if (a != 0x508D8 && a != 0x508E5 && a != 0x50906)
            {
                ASSERT_EQ(p[a], 0x20) << std::hex << a;
            }
        }
        EXPECT_EQ(p[r.last + 1], 0) << std::hex << r.last;
    }
    for (uint32_t a : {0x508D8u, 0x508E5u, 0x50906u})
        EXPECT_EQ(p[a], 0) << std::hex << a;
    // The 373-byte block.
    EXPECT_EQ(p[0x7E2A9], 0xBD);
    const uint8_t ten[10] = {0xFC, 0x10, 0xFD, 0xDD, 0x15, 0x15, 0xE1, 0x15, 0x81, 0x91};
    // The ten bytes repeat 15 times from the block's second byte; the offsets further down count
    // from that same address.
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(p[0x7E2AA + i], ten[i % 10]) << i;
    EXPECT_EQ(p[0x7E2AA + 150], 0xFC);
    EXPECT_EQ(p[0x7E2AA + 151], 0x10);
    EXPECT_EQ(p[0x7E2AA + 152 + 56], 0x15);
    EXPECT_EQ(p[0x7E2AA + 152 + 57], 0xFC);
    EXPECT_EQ(p[0x7E2AA + 211 + 55], 0x15);
    EXPECT_EQ(p[0x7E2AA + 211 + 56], 0xA0);
    EXPECT_EQ(p[0x7E2AA + 268 + 87], 0x40);
    EXPECT_EQ(p[0x7E40E], 0x80);
    EXPECT_EQ(p[0x7E41D], 0x80);
    // The block starts at 0x7E2A9, so 373 bytes end at 0x7E41D and this is the first byte past it.
    EXPECT_EQ(p[0x7E41E], 0);
    // 40 empty built-in records.
    const uint8_t empty[8] = {0, 0, 0, 0, 0x20, 0x20, 0x20, 0};
    for (int i = 0; i < 40 * 8; ++i)
        ASSERT_EQ(p[0x33E02 + i], empty[i % 8]) << i;
    // The core ran from the patched copy.
    EXPECT_EQ(*d->core->host_address(0xFFC00000u + 8u * 0x177E), 0x20);
}

TEST(StakewellDriverPatches, PatchesStopAtTheEndOfAShortProgram)
{
    // The length falls inside the run 0x9C52 to 0x9C86, so only its first 14 bytes fit and 0x9C5F
    // is the program's last byte.
    auto d = Built<StakewellDriver>(LoopProgram(0x9C60), std::vector<uint8_t>(16, 1));
    EXPECT_EQ(d->program[0x9C5F], 0x20);
    EXPECT_EQ(d->config.romLength, 0x9C60u);
    std::vector<uint8_t> table = Table(20, 77);
    d->SetHighScoreTable(table.data()); // the ROM copy lies past the end: only CMOS
    std::vector<uint8_t> back(table.size());
    d->GetHighScoreTable(back.data());
    EXPECT_EQ(back, table);
}

TEST(StakewellDriverHighScores, SetWritesTheProgramCopyAndBlanksRecords20To29)
{
    auto d = Built<StakewellDriver>(LoopProgram(), std::vector<uint8_t>(16, 1));
    d->program[0x33EA2 + 7] = 0x99; // the last byte of a blank entry is left as it is
    std::vector<uint8_t> table = Table(20, 0x01020304);
    d->SetHighScoreTable(table.data());
    // The program copy holds the score highest byte first, the reverse of the table's order.
    const uint8_t entry[8] = {0x01, 0x02, 0x03, 0x04, 'A', 'B', 'C', 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d->program[0x33E02 + 19 * 8 + i], entry[i]) << i;
    const uint8_t blank[7] = {0, 0, 0, 0, 0x20, 0x20, 0x20};
    // 0x33EA2 is 20 entries of 8 bytes after 0x33E02, so this is the last of the 20 blank entries.
    // Only 7 bytes are compared because the eighth is not written.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(d->program[0x33EA2 + 19 * 8 + i], blank[i]) << i;
    EXPECT_EQ(d->program[0x33EA2 + 7], 0x99);
    EXPECT_EQ(d->core->cmos_bank, 2);
    const uint8_t* window = d->handle.CmosPage();
    for (int i = 20; i < 30; ++i)
    {
        EXPECT_EQ(window[16 + 16 * i + 8], 0x20) << i;
        EXPECT_EQ(window[16 + 16 * i + 14], 0x9F) << i;
    }
}

TEST(BlastmereDriverPatches, ProgramAndConvertedImageArePatchedInsideTheCore)
{
    // Every chunk byte 0xFF: every converted pixel is 63.
    auto d = Built<BlastmereDriver>(LoopProgram(), std::vector<uint8_t>(0x300000, 0xFF));
    // Reads go to the core's memory at the time of the call, not to the driver's copy; `a` is a
    // byte offset, scaled to a bit address.
    auto rom = [&](uint32_t a) { return *d->core->host_address(0xFFC00000u + 8u * a); };
    auto img = [&](uint32_t a) { return *d->core->host_address(0x02000000u + 8u * a); };
    const struct { uint32_t first, last; } spaces[] = {{0x227FE, 0x22805}, {0x3F6A3, 0x3F6CD}, {0x3FD94, 0x3FDD6},
                                                      {0x2B8ED, 0x2B8F8}, {0x3F2DC, 0x3F2F1}, {0x2467C, 0x2469C},
                                                      {0x2B673, 0x2B692}};
    for (const auto& r : spaces)
    {
        EXPECT_EQ(rom(r.first), 0x20) << std::hex << r.first;
        EXPECT_EQ(rom(r.last), 0x20) << std::hex << r.last;
        EXPECT_EQ(rom(r.first - 1), 0) << std::hex << r.first;
        EXPECT_EQ(rom(r.last + 1), 0) << std::hex << r.last;
    }
    EXPECT_EQ(d->program[0x227FE], 0) << "the driver's copy is not patched";
    // The cleared pixels form two runs, 0xD923E to 0xDB885 and 0xDB888 to 0xDC0F5; the checks sit
    // on both sides of each edge.
    EXPECT_EQ(img(0xD923D), 63);
    EXPECT_EQ(img(0xD923E), 0);
    EXPECT_EQ(img(0xDB885), 0);
    EXPECT_EQ(img(0xDB886), 63) << "two bytes between the runs keep their pixels";
    EXPECT_EQ(img(0xDB887), 63);
    EXPECT_EQ(img(0xDB888), 0);
    EXPECT_EQ(img(0xDC0F5), 0);
    EXPECT_EQ(img(0xDC0F6), 63);
}

TEST(BlastmereDriverHighScores, SetLeavesBank0SelectedAndBlank)
{
    auto d = Built<BlastmereDriver>(LoopProgram(), std::vector<uint8_t>(0x300000, 0));
    std::vector<uint8_t> table = Table(10, 4321);
    d->SetHighScoreTable(table.data());
    EXPECT_EQ(d->core->cmos_bank, 0);
    // The window must be examined before GetHighScoreTable, which switches the bank. The space at
    // byte 8 tells a blank record from one of the table's, which would have 'A' there.
    const uint8_t* window = d->handle.CmosPage();
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(window[16 + 16 * i], 0) << i;
        EXPECT_EQ(window[16 + 16 * i + 8], 0x20) << i;
        EXPECT_EQ(window[16 + 16 * i + 14], 0x9F) << i;
    }
    std::vector<uint8_t> back(table.size());
    d->GetHighScoreTable(back.data());
    EXPECT_EQ(d->core->cmos_bank, 2) << "Get selects bank 2 and leaves it";
    EXPECT_EQ(back, table);
}

namespace
{
// A program that counts in A0 and stores the count at `target` (a bit
// address) on every pass; `operand` receives the byte offset in the image of
// the store's address operand.
std::vector<uint8_t> CountingProgram(uint32_t target, size_t& operand)
{
    tms34010enc::Encoder e;
    e.label("start");
    e.movi_l(0, tms34010enc::regs::A0);
    e.label("loop");
    e.addk(1, tms34010enc::regs::A0);
    e.label("store");
    e.move_to_abs(tms34010enc::regs::A0, target, 32);
    e.jr_short(tms34010enc::UC, "loop");
    std::vector<uint8_t> image = e.image(e.address_of("start"));
    // The bit distance divided by 8 gives the store's byte offset, and 2 more skip its opcode
    // word: a store 64 bits into the image gives 8 + 2 = 10.
    operand = (e.address_of("store") - 0xFFC00000u) / 8u + 2u;
    return image;
}

// Changes a running program's store address in place, restarts, and compares work RAM, picture and
// program counter with a driver built from the changed program.
template <class Driver>
void ExpectRestartEqualsFreshBuild(size_t imageBytes)
{
    const std::vector<uint8_t> image(imageBytes, 0x11);
    // This driver is built only to learn where the title's work RAM starts, and is gone after the
    // statement.
    const uint32_t ram = Built<Driver>(LoopProgram(), image)->config.ramStart;
    size_t operand = 0;
    const std::vector<uint8_t> before = CountingProgram(ram + 8u * 0x100, operand);
    // The programs differ only in the target address, so this call sets `operand` to the same
    // offset as the one before.
    const std::vector<uint8_t> after = CountingProgram(ram + 8u * 0x180, operand);

    auto reused = Built<Driver>(before, image);
    // These frames leave a count at the old target and run the old store, so RAM or decoded code
    // surviving the restart would show up below.
    for (int f = 0; f < 2; ++f)
        reused->RunForOneFrame();
    // Only the address operand differs: the store instruction before it must
    // be decoded again as well.
    for (size_t i = 0; i < 4; ++i)
        *reused->core->host_address(0xFFC00000u + 8u * static_cast<uint32_t>(operand + i)) = after[operand + i];
    ASSERT_EQ(reused->RestartCPU(static_cast<uint32_t>(operand), 4), 1);
    auto fresh = Built<Driver>(after, image);
    for (int f = 0; f < 3; ++f)
    {
        reused->RunForOneFrame();
        fresh->RunForOneFrame();
    }

    // Different fills keep the comparison from passing if neither read copies anything.
    std::vector<uint8_t> got(0x200, 0xAA), want(0x200, 0x55);
    reused->ReadMemBlock(got.data(), 0, 0x200);
    fresh->ReadMemBlock(want.data(), 0, 0x200);
    EXPECT_EQ(got, want);
    const uint8_t zeros[4] = {};
    EXPECT_EQ(std::memcmp(&got[0x100], zeros, 4), 0) << "the old target is cleared and no longer stored to";
    EXPECT_NE(std::memcmp(&got[0x180], zeros, 4), 0) << "the new target holds the count";
    const size_t pixels = static_cast<size_t>(reused->traits.frameWidth) * reused->traits.frameHeight;
    EXPECT_EQ(std::memcmp(reused->frame, fresh->frame, pixels * sizeof(uint16_t)), 0);
    EXPECT_EQ(reused->core->pc(), fresh->core->pc());
}
} // namespace

// Blastmere gets 0x300000 bytes because its loader refuses a shorter image; Stakewell accepts
// small ones.
TEST(TmsDriverRestart, AProgramChangedInPlaceRunsAsAFreshlyBuiltOne)
{
    ExpectRestartEqualsFreshBuild<StakewellDriver>(0x10000);
    ExpectRestartEqualsFreshBuild<BlastmereDriver>(0x300000);
}

TEST(TmsDriverRestart, NothingHappensBeforeTheCoreIsBuilt)
{
    StakewellDriver d;
    EXPECT_EQ(d.RestartCPU(0, 16), 0);
}
