// Arbitrary bytes against the TMS34010 boards: the blitter's registers, the
// scan-out's lines and display offsets, and whole ROM sets through a title's
// entry points. Everything must stay inside video RAM, the frame and the
// upload buffer.
//
// Input: bytes 0-19 the blitter registers, 20-21 the CONTROL value, 22-25 the
// display offsets, 26-29 the scan-out lines, 30 the title (bit 0) and whether
// to run it (bit 1); the rest is the program, image and CMOS, each repeated
// to its length.
#include "DmaBlitter.h"
#include "TMS34010Core.h"
#include "TmsBoardConfig.h"
#include "TmsBoardEntryPoints.h"
#include "TmsVideo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
std::vector<uint8_t> Repeat(const uint8_t* data, size_t size, size_t length)
{
    std::vector<uint8_t> out(length, 0);
    for (size_t i = 0; size > 0 && i < length; ++i)
        out[i] = data[i % size];
    return out;
}

struct Board
{
    std::unique_ptr<TMS34010Core> core = std::make_unique<TMS34010Core>();
    std::vector<uint8_t> program = std::vector<uint8_t>(0x80000, 0);
    std::vector<uint8_t> image = std::vector<uint8_t>(4096, 0x5A);
    std::vector<uint16_t> frame;

    explicit Board(int type)
    {
        tmsboard::BoardConfig c;
        c.SetBoardType(type);
        c.SetTitle(type);
        c.romLength = static_cast<uint32_t>(program.size());
        c.imageLength = static_cast<uint32_t>(image.size());
        core->initialize(c.ToCore(), program.data(), image.data(), nullptr);
        frame.assign(static_cast<size_t>(c.frameWidth) * c.frameHeight, 0);
        core->frame_buffer = frame.data();
        core->frame_pitch = c.frameWidth;
    }
};

uint32_t Word(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 31)
        return 0;
    const bool blastmere = data[30] & 1;
    static Board boards[2] = {Board(0), Board(1)};
    Board& b = boards[blastmere ? 1 : 0];
    std::memcpy(b.core->store_address(b.core->board.dma_base), data, 20);
    DmaBlitter::Write(*b.core, b.core->store_address(b.core->board.dma_base), Word(data + 20));
    b.core->display_start = Word(data + 22) & 0xFFF;
    b.core->display_tap = Word(data + 24) & 0x1FFE;
    for (int i = 0; i < 512; ++i)
        b.core->line_flags[i] = static_cast<uint8_t>((data[i % 31] >> (i & 7)) & 1);
    tmsboard::ScanOut(*b.core, static_cast<int16_t>(Word(data + 26)), static_cast<int16_t>(Word(data + 28)));

    if (!(data[30] & 2))
        return 0;
    const uint8_t* body = data + 31;
    const size_t bodySize = size - 31;
    std::vector<uint8_t> program = Repeat(body, bodySize, 0x80000);
    // Start at the program's first word.
    std::memset(&program[0x7FFFC], 0, 4);
    program[0x7FFFE] = 0xC0;
    program[0x7FFFF] = 0xFF;
    const std::vector<uint8_t> image = Repeat(body, bodySize, blastmere ? 0x300000 : 0x10000);
    const std::vector<uint8_t> cmos = Repeat(body, bodySize, 16384);
    auto load = blastmere ? Blastmere_InitializeRom : Stakewell_InitializeRom;
    load(program.data(), static_cast<int>(program.size()));
    (blastmere ? Blastmere_InitializeImageRom : Stakewell_InitializeImageRom)(image.data(), static_cast<int>(image.size()));
    (blastmere ? Blastmere_InitializeEerom : Stakewell_InitializeEerom)(cmos.data(), static_cast<int>(cmos.size()));
    if ((blastmere ? Blastmere_Initialize : Stakewell_Initialize)(512, 300) == 0 ||
        (blastmere ? Blastmere_InitializeCPU : Stakewell_InitializeCPU)() == 0)
        return 0;
    for (int frame = 0; frame < 2; ++frame)
        (blastmere ? Blastmere_RunForOneFrame : Stakewell_RunForOneFrame)();
    (blastmere ? Blastmere_Render : Stakewell_Render)(1, 512, 300);
    uint8_t table[20 * 7];
    (blastmere ? Blastmere_GetHighScoreTable : Stakewell_GetHighScoreTable)(table);
    (blastmere ? Blastmere_SetHighScoreTable : Stakewell_SetHighScoreTable)(table);
    (blastmere ? Blastmere_Dispose : Stakewell_Dispose)();
    return 0;
}
