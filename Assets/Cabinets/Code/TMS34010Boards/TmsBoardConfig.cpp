/*
 * Holds the memory maps, timing and picture sizes as constant tables and copies the chosen rows
 * into a BoardConfig. SetBoardType has to run before SetTitle, because the title step replaces the
 * input region and may scale the clock rate the board step stored. ToCore then flattens the result
 * into the core's own record. The image lengths are set by the loaders, and neither step touches
 * them.
 */
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardConfig.h"

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"

namespace tmsboard
{
namespace
{
const char* const kFirstRegisterNames[] = {"CONTROL", "OFFSET", "SRC_LOW", "SRC_HIGH", "DST_X",
                                           "DST_Y",   "WIDTH",  "HEIGHT",  "PALETTE",  "COLOUR"};
const char* const kSecondRegisterNames[] = {"OFFSET",  "CONTROL", "SRC_LOW", "SRC_HIGH",          "DST_X", "DST_Y",
                                            "WIDTH",   "HEIGHT",  "PALETTE", "COLOUR",            "XSCALE",
                                            "YSCALE",  "TOPLEFT", "BOTRIGHT", "RESERVED_FOR_TEST", "CONFIG"};

const uint32_t kStakewellIdle[] = {0xFFC15320u, 0};
// Twenty addresses and the terminating zero; the count equals kIdleListCapacity.
const uint32_t kBlastmereIdle[] = {0xFFC070A0u, 0xFFC07260u, 0xFFC07370u, 0xFFC874E0u, 0xFFC875C0u, 0xFFC9A870u,
                                   0xFFCA2020u, 0xFFCA2B70u, 0xFFCA2C50u, 0xFFD00D80u, 0xFFD118F0u, 0xFFD119D0u,
                                   0xFFD2D660u, 0xFFD2DF20u, 0xFFD40C20u, 0xFFD43890u, 0xFFD53FC0u, 0xFFD8A370u,
                                   0xFFD8C8D0u, 0xFFDE3C00u, 0};
const uint32_t kTitle2Idle[] = {0xFFC9AD00u, 0};
const uint32_t kTitle3Idle[] = {0xFF80EA60u, 0};
const uint32_t kTitle4Idle[] = {0xFF927700u, 0};
const uint32_t kTitle5Idle[] = {0xFF8D86B0u, 0};

struct BoardRow
{
    // The rows below are filled by position, so a field added or moved here must be added or moved
    // in every row of kBoards.
    uint32_t ramStart, ramEnd, colourRamStart, colourRamEnd, dmaEnd, dmaControl, dmaMirrorMask, dmaMirrorBit;
    uint32_t inputAddress, inputEnd, sound, special, extra, aux1, aux2;
    int32_t width, height;
    uint32_t clockRate;
    int32_t cyclesPerLine;
    uint32_t pixelMask;
    bool secondNames;
};

const BoardRow kBoards[4] = {
    {0x1000000u, 0x1100000u, 0x1800000u, 0x1880000u, 0x1A800A0u, 0x1A80000u, 0, 0, 0, 0, 0x1E00000u, 0x1F00000u,
     0x1C00060u, 0xFFFFFFFFu, 0xFFFFFFFFu, 512, 400, 6000000, 240, 0x1FFF, false},
    {0x1000000u, 0x1100000u, 0x1800000u, 0x1880000u, 0x1A800A0u, 0x1A80000u, 0, 0, 0x1C00000u, 0x1C00F00u,
     0x1E00000u, 0x1F00000u, 0x1C00060u, 0xFFFFFFFFu, 0xFFFFFFFFu, 400, 256, 6250000, 361, 0xCF3F, false},
    {0x1000000u, 0x1400000u, 0x1800000u, 0x1880000u, 0x1A800A0u, 0x1A80010u, 0, 0, 0, 0, 0x1D01030u, 0x1B00000u,
     0x1600060u, 0x1D01070u, 0x1D01010u, 400, 256, 6250000, 361, 0x7FFF, true},
    {0x1000000u, 0x1400000u, 0x1800000u, 0x1900000u, 0x1A80100u, 0x1A80010u, 0xFFF7FFFFu, 0x80000u, 0, 0, 0x1680000u,
     0x1B00000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 400, 256, 6250000, 361, 0x7FFF, true},
};

struct TitleRow
{
    uint32_t romStart, inputAddress, inputEnd, switchAddress, imageEnd, imageMirrors, idleAddress, extraCodeStart;
    const uint32_t* idleList;
};

// Regions are in bits: a romStart of 0xFFC00000 leaves 0x400000 bits, or 0x80000 bytes, up to the
// end of the address space. An image region from 0x2000000 to 0x6000000 spans 0x800000 bytes. The
// last row is the default setting; it repeats the first without an idle list.
const TitleRow kTitles[7] = {
    {0xFFC00000u, 0x1C00000u, 0x1C00F00u, 0x1C00030u, 0x6000000u, 0, 0xFFDE33E0u, 0, kStakewellIdle},
    {0xFFC00000u, 0x1C00000u, 0x1C00F00u, 0x1C00030u, 0x6000000u, 0, 0xFFC0C970u, 0, kBlastmereIdle},
    {0xFF800000u, 0x1C00000u, 0x1C00F00u, 0x1C00030u, 0x6000000u, 0, 0xFFCE21D0u, 0, kTitle2Idle},
    {0xFF800000u, 0x1600000u, 0x1600F00u, 0x1600030u, 0x8000000u, 2, 0xFF80DB70u, 0, kTitle3Idle},
    {0xFF800000u, 0x187FF80u, 0x187FFC0u, 0x187FFA0u, 0xB000000u, 4, 0xFF926810u, 0xFFB0E000u, kTitle4Idle},
    {0xFF800000u, 0x1860000u, 0x1860100u, 0x1860020u, 0xA000000u, 4, 0, 0xFFC54000u, kTitle5Idle},
    {0xFFC00000u, 0x1C00000u, 0x1C00F00u, 0x1C00030u, 0x6000000u, 0, 0xFFDE33E0u, 0, nullptr},
};
} // namespace

void BoardConfig::SetBoardType(int32_t type)
{
    boardType = type;
    // These defaults hold for types outside 0 to 3 as well; a valid type then overwrites dmaEnd
    // and both aux addresses from its row.
    dmaStart = 0x1A80000u;
    dmaEnd = 0x1A800A0u;
    auxAddress1 = 0xFFFFFFFFu;
    auxAddress2 = 0xFFFFFFFFu;
    extraCodeStart = 0;
    if (type < 0 || type > 3)
        return;
    const BoardRow& r = kBoards[type];
    ramStart = r.ramStart;
    ramEnd = r.ramEnd;
    colourRamStart = r.colourRamStart;
    colourRamEnd = r.colourRamEnd;
    dmaEnd = r.dmaEnd;
    dmaControlAddress = r.dmaControl;
    // Only board type 3 mirrors its register block, and only board type 1
    // names its input region here (the others take it from the title setting).
    if (type == 3)
    {
        dmaMirrorMask = r.dmaMirrorMask;
        dmaMirrorBit = r.dmaMirrorBit;
    }
    if (type == 1)
    {
        inputAddress = r.inputAddress;
        inputEnd = r.inputEnd;
    }
    soundAddress = r.sound;
    specialAddress = r.special;
    extraAddress = r.extra;
    auxAddress1 = r.aux1;
    auxAddress2 = r.aux2;
    frameWidth = r.width;
    frameHeight = r.height;
    clockRate = r.clockRate;
    cyclesPerLine = r.cyclesPerLine;
    pixelMask = r.pixelMask;
    // The counts must match the lengths of the two name arrays, 10 and 16.
    registerNames = r.secondNames ? kSecondRegisterNames : kFirstRegisterNames;
    registerCount = r.secondNames ? 16 : 10;
}

void BoardConfig::SetTitle(int32_t setting)
{
    title = setting;
    if (setting >= 0 && setting <= 6)
    {
        const TitleRow& r = kTitles[setting];
        romStart = r.romStart;
        romEnd = 0;
        // Replaces whatever input region SetBoardType stored, including the one for board type 1.
        inputAddress = r.inputAddress;
        inputEnd = r.inputEnd;
        switchAddress = r.switchAddress;
        imageStart = 0x2000000u;
        imageEnd = r.imageEnd;
        imageMirrors = r.imageMirrors;
        idleAddress = r.idleAddress;
        // SetBoardType zeroes this field, another reason for the title step to come second.
        extraCodeStart = r.extraCodeStart;
        idleList = r.idleList;
        // Scales the board's rate in place: 6,250,000 becomes 18,750,000 on board type 1. Calling
        // SetTitle again without SetBoardType first would triple it once more.
        if (setting == 1)
            clockRate *= 3;
    }
    // Applies to every setting, even one outside the table, and overrides the size from the board
    // row.
    if (square)
        frameWidth = frameHeight = 512;
}

::BoardConfig BoardConfig::ToCore(const uint16_t* colourTable) const
{
    ::BoardConfig c;
    // The leading :: selects the core's global struct, which shares its name with this one. Not
    // everything is carried over: extraCodeStart, dmaMirrorMask, extraAddress, the aux addresses
    // and the register names stay on this side.
    c.kind = boardType;
    c.variant = title;
    c.rom_start = romStart;
    c.rom_end = romEnd;
    c.rom_length = romLength;
    c.image_rom_length = imageLength;
    c.ram_start = ramStart;
    c.ram_end = ramEnd;
    c.colorram_start = colourRamStart;
    c.colorram_end = colourRamEnd;
    c.dma_base = dmaStart;
    c.dma_end = dmaEnd;
    c.dma_control = dmaControlAddress;
    c.dma_mirror = dmaMirrorBit;
    c.input_start = inputAddress;
    c.input_end = inputEnd;
    c.input_extra = switchAddress;
    c.sound_register = soundAddress;
    c.control_register = specialAddress;
    c.image_rom_start = imageStart;
    c.image_rom_end = imageEnd;
    c.image_rom_banks = imageMirrors;
    c.screen_width = frameWidth;
    c.screen_height = frameHeight;
    c.cycles_per_line = cyclesPerLine;
    c.idle_loop_address = idleAddress;
    // Copying stops at the list's zero or at the core's capacity, whichever comes first, and n
    // then marks where the terminator goes. A null list gives n = 0, an empty list; kStakewellIdle
    // gives one address followed by zero.
    int n = 0;
    if (idleList != nullptr)
        for (; n < ::BoardConfig::kBudgetReadCapacity && idleList[n] != 0; ++n)
            c.budget_read_list[n] = idleList[n];
    c.budget_read_list[n] = 0;
    c.clock_rate = clockRate;
    c.renderer_mask = pixelMask;
    c.color_table = colourTable;
    c.cmos_length = cmosLength;
    return c;
}
} // namespace tmsboard
