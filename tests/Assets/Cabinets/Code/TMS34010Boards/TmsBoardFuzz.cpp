// Arbitrary bytes against the TMS34010 boards: the blitter's registers, the
// scan-out's lines and display offsets, and a program run through a title's
// driver. Everything must stay inside video RAM, the frame and the upload
// buffer.
//
// Input: bytes 0-19 the blitter registers, 20-21 the CONTROL value, 22-25 the
// display offsets, 26-27 the scan-out's first line, 28 how far its end lies
// from it (29 unused), 30 the title (bit 0), whether to run it (bit 1) and
// the texture width (bits 2-7, 16-520), 31 the texture height (1-256) and
// the upload buffer's rows (1-32); the rest is the start of the program, run
// from its first word.
//
// Work per input is bounded: the boards and both titles' drivers are built
// once per process (program of zeros but for the reset vector, image and
// CMOS from a fixed pseudo-random pattern, the full-length path of the
// loaders); a run writes the input over the start of the program inside the
// core, decodes those words again, restarts the board and runs one frame of
// display lines a thirty-second of the board's length, then renders into an
// upload buffer of at most 32 rows.
#include "Assets/Cabinets/Code/TMS34010Boards/DmaBlitter.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardConfig.h"
#include "Assets/Cabinets/Code/TMS34010Boards/BlastmereDriver.h"
#include "Assets/Cabinets/Code/TMS34010Boards/StakewellDriver.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsVideo.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr size_t kProgramBytes = 0x80000;

std::vector<uint8_t> Pattern(size_t length, uint32_t seed)
{
    std::vector<uint8_t> out(length);
    for (uint8_t& b : out)
    {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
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

// Stores `bytes` bytes (zeros for null data) at the start of the program
// ROM inside the core, page by page.
void WriteProgram(TMS34010Core& core, const uint8_t* data, size_t bytes)
{
    for (size_t at = 0; at < bytes;)
    {
        uint8_t* p = core.host_address(core.board.rom_start + static_cast<uint32_t>(at) * 8u);
        const size_t inPage = TMS34010Core::kPageBytes - ((core.board.rom_start / 8u + at) & 0xFFFF);
        const size_t n = bytes - at < inPage ? bytes - at : inPage;
        if (data != nullptr)
            std::memcpy(p, data + at, n);
        else
            std::memset(p, 0, n);
        at += n;
    }
}

StakewellDriver g_stakewell;
BlastmereDriver g_blastmere;

bool SetUp(TmsBoardDriver& d, size_t imageBytes)
{
    // Zeros, and the reset vector at the top pointing at the first word.
    std::vector<uint8_t> program(kProgramBytes, 0);
    program[kProgramBytes - 2] = 0xC0;
    program[kProgramBytes - 1] = 0xFF;
    const std::vector<uint8_t> image = Pattern(imageBytes, 1), cmos = Pattern(16384, 2);
    if (d.LoadProgram(program.data(), static_cast<int>(kProgramBytes)) == 0 ||
        d.LoadImage(image.data(), static_cast<int>(imageBytes)) == 0 || d.LoadCmos(cmos.data(), 16384) == 0 ||
        d.Initialize() == 0 || d.InitializeCPU() == 0)
        return false;
    d.core->board.cycles_per_line /= 32;
    return true;
}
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
    // Any first line; the end at most 23 lines on (or 8 back), wrapping as
    // a 16-bit line number does, so one input draws a bounded band.
    const int16_t firstLine = static_cast<int16_t>(Word(data + 26));
    const int16_t endLine = static_cast<int16_t>(firstLine + static_cast<int>(data[28] & 31) - 8);
    tmsboard::ScanOut(*b.core, firstLine, endLine);

    if (!(data[30] & 2) || size < 32)
        return 0;
    static const bool ready = SetUp(g_stakewell, 0x10000) && SetUp(g_blastmere, 0x300000);
    if (!ready)
        return 0;
    TmsBoardDriver& d = blastmere ? static_cast<TmsBoardDriver&>(g_blastmere) : g_stakewell;
    const uint8_t* body = data + 32;
    const size_t bodySize = size - 32 < kProgramBytes - 4 ? size - 32 : kProgramBytes - 4;
    // The program inside the core: the input, then what the previous input
    // left put back to zeros.
    static size_t previous[2] = {0, 0};
    size_t& last = previous[blastmere ? 1 : 0];
    WriteProgram(*d.core, nullptr, last);
    WriteProgram(*d.core, body, bodySize);
    const size_t changed = last > bodySize ? last : bodySize;
    last = bodySize;
    if (d.RestartCPU(0, static_cast<uint32_t>(changed)) == 0)
        return 0;
    d.UpdateControls(0, data[31] * 0x01010101u);
    d.RunForOneFrame();
    const int width = 16 + (data[30] >> 2) * 8;
    TitleUploadBuffer upload;
    if (upload.Allocate(static_cast<uint32_t>(width), 1u + (data[31] & 31u), 3, true))
        d.Render(upload, 1, width, 1 + data[31]);
    int32_t sounds[64];
    d.GetPlayedSounds(sounds, 64);
    uint8_t table[20 * 7];
    d.GetHighScoreTable(table);
    d.SetHighScoreTable(table);
    return 0;
}
