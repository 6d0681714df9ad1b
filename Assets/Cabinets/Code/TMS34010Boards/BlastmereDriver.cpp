/*
 * Supplies the title's fixed settings and fills in two steps of the shared board driver: patching
 * the core's memory once it is built, and storing a high-score table. Patches go straight into the
 * core's host memory and are clipped to what was loaded, while scores go through the CMOS window
 * of whichever bank is selected.
 */
#include "Assets/Cabinets/Code/TMS34010Boards/BlastmereDriver.h"

#include "Assets/Cabinets/Code/TMS34010Boards/DmaBlitter.h"

namespace
{
const TmsTitleTraits kBlastmere = {
    1, 1, 400, 256, 0x80000, BlastmereDriver::kImageBytes, BlastmereDriver::kImageBytes, 150,
    {0x10000, 0x20000}, {0x40000, 0x200000}, BlastmereDriver::kRecords,
};

struct Run
{
    uint32_t first, last; // inclusive byte offsets
};

const Run kProgramSpaces[] = {{0x227FE, 0x22805}, {0x3F6A3, 0x3F6CD}, {0x3FD94, 0x3FDD6}, {0x2B8ED, 0x2B8F8}};
const Run kImageZeros[] = {{0xDB888, 0xDC0F5}, {0xD923E, 0xDB885}};
const Run kLaterProgramSpaces[] = {{0x3F2DC, 0x3F2F1}, {0x2467C, 0x2469C}, {0x2B673, 0x2B692}};
const uint8_t kSpaces[3] = {0x20, 0x20, 0x20};
} // namespace

BlastmereDriver::BlastmereDriver() : TmsBoardDriver(kBlastmere) {}

void BlastmereDriver::PatchAfterCore()
{
    // The program inside the core: bytes beyond the loaded file are skipped.
    auto programSpaces = [this](const Run& r) {
        // The core addresses bits, hence the factor 8: byte 0x227FE lies 0x113FF0 above romStart.
        for (uint32_t a = r.first; a <= r.last && a < config.romLength; ++a)
            *core->host_address(config.romStart + 8u * a) = 0x20;
    };
    for (const Run& r : kProgramSpaces)
        programSpaces(r);
    const uint32_t imageBytes = DmaBlitter::LoadedImageBytes(*core);
    for (const Run& r : kImageZeros)
        for (uint32_t a = r.first; a <= r.last && a < imageBytes; ++a)
            *core->host_address(config.imageStart + 8u * a) = 0;
    for (const Run& r : kLaterProgramSpaces)
        programSpaces(r);
}

void BlastmereDriver::SetHighScoreTable(const uint8_t* table)
{
    if (table == nullptr || core == nullptr)
        return;
    handle.SelectCmosBank(2);
    uint8_t* window = handle.CmosPage();
    if (window == nullptr)
        return;
    tmsboard::WriteScoreTable(window, table, kRecords);
    // The pointer stays in use across the switch, because banks are exchanged by copying through
    // one window. The scores must be written before this call, and the blanks after it.
    handle.SelectCmosBank(0);
    for (int i = 0; i < kRecords; ++i)
        tmsboard::WriteScoreRecord(window, i, 0, kSpaces);
}
