/*
 * Supplies one title's fixed facts, program patches and score storage on top of TmsBoardDriver.
 * The base class calls PatchBeforeCore from InitializeCPU, once the images are loaded and before
 * the core reads the program. The patches go through PatchProgram, which drops offsets past the
 * loaded program. SetHighScoreTable writes each record in two layouts: eight bytes of big-endian
 * binary in the program copy, and BCD in the CMOS window.
 */
#include "Assets/Cabinets/Code/TMS34010Boards/StakewellDriver.h"

#include <cstring>

namespace
{
// The initialisers are all constants, so this row is ready before the global driver in another
// source file is constructed from it.
const TmsTitleTraits kStakewell = {
    0, 0, 512, 400, 0x80000, 1, 0x800000, 50, {0x10000, 0x20000}, {0x1000000, 0x2000000}, StakewellDriver::kRecords,
};

struct Run
{
    uint32_t first, last; // inclusive byte offsets
};

// Message texts the board cannot show, blanked with spaces.
const Run kSpaceRuns[] = {{0x177E, 0x17B0},   {0x9C52, 0x9C86},   {0x18756, 0x1878C},
                          {0x352E4, 0x35318}, {0x35A1D, 0x35A66}, {0x508D3, 0x50934}};
// These offsets lie inside the last space run (0x508D3 to 0x50934), so they must be written after
// the blanking or the spaces would overwrite them.
const uint32_t kZeroBytes[] = {0x508D8, 0x508E5, 0x50906};
constexpr uint32_t kBlockOffset = 0x7E2A9;
// Must equal what BuildBlock emits: 1 + 150 + 2 + 57 + 2 + 56 + 1 + 88 + 16 = 373.
constexpr int kBlockBytes = 373;
constexpr int kBuiltInRecords = 40;

// The replacement block at 0x7E2A9, built from its runs.
void BuildBlock(uint8_t block[kBlockBytes])
{
    static const uint8_t kTen[10] = {0xFC, 0x10, 0xFD, 0xDD, 0x15, 0x15, 0xE1, 0x15, 0x81, 0x91};
    int n = 0;
    block[n++] = 0xBD;
    for (int i = 0; i < 15; ++i)
        for (uint8_t b : kTen)
            block[n++] = b;
    block[n++] = 0xFC;
    block[n++] = 0x10;
    for (int i = 0; i < 57; ++i)
        block[n++] = 0x15;
    block[n++] = 0xFC;
    block[n++] = 0x10;
    for (int i = 0; i < 56; ++i)
        block[n++] = 0x15;
    block[n++] = 0xA0;
    for (int i = 0; i < 88; ++i)
        block[n++] = 0x40;
    for (int i = 0; i < 16; ++i)
        block[n++] = 0x80;
}
} // namespace

StakewellDriver::StakewellDriver() : TmsBoardDriver(kStakewell) {}

void StakewellDriver::PatchBeforeCore()
{
    for (const Run& r : kSpaceRuns)
        for (uint32_t a = r.first; a <= r.last; ++a)
            PatchProgram(a, 0x20);
    for (uint32_t a : kZeroBytes)
        PatchProgram(a, 0);
    uint8_t block[kBlockBytes];
    BuildBlock(block);
    for (int i = 0; i < kBlockBytes; ++i)
        PatchProgram(kBlockOffset + static_cast<uint32_t>(i), block[i]);
    // Forty records of 8 bytes cover 320 bytes, which takes in both tables: kRomBlankTable begins
    // 160 bytes, or 20 records, after kRomTable.
    static const uint8_t kEmptyRecord[8] = {0, 0, 0, 0, 0x20, 0x20, 0x20, 0};
    for (int i = 0; i < kBuiltInRecords; ++i)
        for (int k = 0; k < 8; ++k)
            PatchProgram(kRomTable + 8u * static_cast<uint32_t>(i) + static_cast<uint32_t>(k), kEmptyRecord[k]);
}

void StakewellDriver::SetHighScoreTable(const uint8_t* table)
{
    if (table == nullptr)
        return;
    handle.SelectCmosBank(2);
    static const uint8_t kSpaces[3] = {0x20, 0x20, 0x20};
    for (int i = 0; i < kRecords; ++i)
    {
        const uint8_t* in = table + tmsboard::kScoreRecordBytes * i;
        const uint32_t at = kRomTable + 8u * static_cast<uint32_t>(i);
        // Big-endian in the program copy: the low byte of the little-endian
        // score goes last.
        for (int k = 0; k < 4; ++k)
            PatchProgram(at + static_cast<uint32_t>(k), in[3 - k]);
        for (int k = 0; k < 3; ++k)
            PatchProgram(at + 4u + static_cast<uint32_t>(k), in[4 + k]);
        PatchProgram(at + 7u, 0);
        const uint32_t blank = kRomBlankTable + 8u * static_cast<uint32_t>(i);
        for (int k = 0; k < 4; ++k)
            PatchProgram(blank + static_cast<uint32_t>(k), 0);
        for (int k = 0; k < 3; ++k)
            PatchProgram(blank + 4u + static_cast<uint32_t>(k), 0x20);
    }
    uint8_t* window = handle.CmosPage();
    if (window == nullptr)
        return;
    tmsboard::WriteScoreTable(window, table, kRecords);
    // Fills the CMOS records after the title's 20 with zero scores and blank initials, each with a
    // matching check byte.
    for (int i = kRecords; i < 30; ++i)
        tmsboard::WriteScoreRecord(window, i, 0, kSpaces);
}
