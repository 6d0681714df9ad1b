/*
 * Adds to the shared frame driver what is particular to Orbalon: line drawing, start-up skipping,
 * coin and start presses, and high scores. Its methods change the board's RAM, CMOS, bank store or
 * control word directly and let the emulated program carry on from there. RenderLine fills the
 * palette frame that Render later uploads. The bank image has to be loaded before SkipStartup,
 * whose patches a later load would overwrite.
 */
#include "Assets/Cabinets/Code/M6809Boards/OrbalonDriver.h"

#include <cstring>

namespace
{
struct Patch
{
    uint16_t first, last; // bank-store offsets, inclusive
    uint8_t value;
};

// Bank-store bytes SkipStartup overwrites, so the attract mode starts clean.
constexpr Patch kStartupPatches[] = {
    {0x1502, 0x1509, 0x20}, {0x15D1, 0x15D8, 0x20}, {0x13D9, 0x13E8, 0x20}, {0x2F46, 0x2F6A, 0x20},
    {0x0942, 0x099B, 0x00}, {0x099D, 0x0A76, 0x00}, {0x0A78, 0x0A7D, 0x00}, {0x0A7F, 0x0A84, 0x00},
    {0x0A86, 0x0A95, 0x00}, {0x0C11, 0x0C60, 0x00},
};

struct LineClear
{
    uint16_t address;
    uint8_t values[3];
    int count;
};

// RAM bytes cleared after each drawn line when they hold one of the values.
constexpr LineClear kLineClears[] = {
    {0x6141, {0x0F}, 1}, {0x6142, {0x0F}, 1}, {0x6143, {0x0F}, 1}, {0x6144, {0x0F}, 1}, {0x6145, {0x0F}, 1},
    {0x6241, {0x0F, 0xF0, 0xFF}, 3}, {0x6242, {0x0F}, 1}, {0x6243, {0x0F, 0xF0, 0xFF}, 3}, {0x6244, {0xF0}, 1},
    {0x6245, {0x0F}, 1},
};
}

int OrbalonDriver::InitializeBankRom(const uint8_t* data, int length)
{
    // Image offset 0 becomes bank 1, because bank register 0 selects the I/O area.
    return LoadImage(board.bankStore, OrbalonBoard::kBankStoreBytes, data, length);
}

int OrbalonDriver::SkipStartup()
{
    if (processor == nullptr || !board.Ready())
        return 0;
    const int reached = RunToIdleLoop(kIdleLoop);
    // Both ends are inclusive, hence the + 1 below: 0x1502-0x1509 is 8 bytes. The program sees
    // offset 0x1502 at 0xC502 while bank 2 is selected.
    for (const Patch& p : kStartupPatches)
        std::memset(board.bankStore + p.first, p.value, p.last - p.first + 1u);
    for (int f = 0; f < kSkipStartupFrames; ++f)
        RunForOneFrame();
    return reached;
}

void OrbalonDriver::RenderLine(int line)
{
    if (!board.Ready() || line < 0 || line >= BitmapVideo::kFrameLines)
        return;
    if (frame != nullptr)
        BitmapVideo::RenderLine(board.ram, board.palette, frame, line);
    // The clears follow the drawing, so this line still shows the old bytes. They run without a
    // frame too, since they change the board's state and not just the picture.
    for (const LineClear& c : kLineClears)
    {
        uint8_t& b = board.ram[c.address];
        for (int i = 0; i < c.count; ++i)
            if (b == c.values[i])
            {
                b = 0;
                break;
            }
    }
}

void OrbalonDriver::AddCoin(int)
{
    // Replaces the whole control word, so controls set before are dropped. Bit 12 reaches the
    // program as bit 4 of PIA 1 port A.
    board.controlWord = 0x1000;
    RunForOneFrame();
}

void OrbalonDriver::PressStart(int)
{
    board.controlWord = 0x20;
    RunForOneFrame();
}

void OrbalonDriver::GetHighScoreTable(uint8_t* table) const
{
    if (table == nullptr || !board.Ready())
        return;
    std::memcpy(table, board.cmos + kHighScoreCmos, kHighScoreBytes);
}

void OrbalonDriver::SetHighScoreTable(const uint8_t* table)
{
    if (table == nullptr || !board.Ready())
        return;
    // The bytes are stored as given; IoRead sets the high four bits when the program reads them.
    std::memcpy(board.cmos + kHighScoreCmos, table, kHighScoreBytes);
    // The program keeps a RAM copy of the table; reset it to empty entries so
    // the program takes the new table from the CMOS.
    for (int k = 0; k < 8; ++k)
    {
        // The eight entries fill 0xB260-0xB2BF; entry 1 starts at 0xB26C.
        const uint16_t entry = static_cast<uint16_t>(kHighScoreRam + 12 * k);
        for (int i = 0; i < 6; ++i)
            board.Write8(entry + i, 0);
        for (int i = 6; i < 12; i += 2)
        {
            board.Write8(entry + i, 2);
            board.Write8(entry + i + 1, 0x20);
        }
    }
}

void OrbalonDriver::Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (frame == nullptr)
        return;
    BitmapVideo::Upload(colours, frame, 8, 0, 239, 300, buffer, texture, width, height);
}
