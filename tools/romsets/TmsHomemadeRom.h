// Shared pieces of the home-made TMS34010 ROM sets (data/roms/stakewell and
// data/roms/blastmere): the board addresses the programs use, the blit
// subroutine, the display-interrupt frame loop, the CMOS high-score records
// and file output. Each title's builder program includes this header.
#pragma once

#include "tools/tms34010enc/Tms34010Encoder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tmsrom
{
using namespace tms34010enc;
using namespace tms34010enc::regs;

// Bit addresses of the board.
constexpr uint32_t kWorkRam = 0x01000000u;
constexpr uint32_t kStackTop = 0x010F0000u;
constexpr uint32_t kColourRam = 0x01800000u;
constexpr uint32_t kDma = 0x01A80000u; // CONTROL; register n at + 16 n
constexpr uint32_t kInputs = 0x01C00000u;
constexpr uint32_t kSound = 0x01E00000u;
constexpr uint32_t kControl = 0x01F00000u; // bit 4 holds the shown lines
constexpr uint32_t kImageRegion = 0x02000000u;
constexpr uint32_t kIo = 0xC0000000u;
constexpr uint32_t Io(int n) { return kIo + 16u * uint32_t(n); }
constexpr int VEBLNK = 5, VTOTAL = 7, DPYINT = 10, INTPEND = 18;
constexpr uint32_t kHoldLines = 0x10;

// A blit's register values; `dynamicX` takes DST_X from A3 as the caller left it.
struct Blit
{
    uint32_t control, offset, source, x, y, width, height, palette, colour;
    bool dynamicX = false;
};

// "blit": writes A1 (OFFSET), A2 (SRC, 32 bits), A3-A8 (DST_X ... COLOUR),
// then A0 to CONTROL, which runs the blit.
inline void EmitBlitRoutine(Encoder& e)
{
    e.label("blit");
    e.move_to_abs(A1, kDma + 16, 0);
    e.move_to_abs(A2, kDma + 32, 1);
    e.move_to_abs(A3, kDma + 64, 0);
    e.move_to_abs(A4, kDma + 80, 0);
    e.move_to_abs(A5, kDma + 96, 0);
    e.move_to_abs(A6, kDma + 112, 0);
    e.move_to_abs(A7, kDma + 128, 0);
    e.move_to_abs(A8, kDma + 144, 0);
    e.move_to_abs(A0, kDma, 0);
    e.rets();
}

inline void EmitBlit(Encoder& e, const Blit& b)
{
    e.movi_w(int32_t(b.control), A0);
    e.movi_w(int32_t(b.offset), A1);
    e.movi_l(b.source, A2);
    if (!b.dynamicX)
        e.movi_w(int32_t(b.x), A3);
    e.movi_w(int32_t(b.y), A4);
    e.movi_w(int32_t(b.width), A5);
    e.movi_w(int32_t(b.height), A6);
    e.movi_w(int32_t(b.palette), A7);
    e.movi_w(int32_t(b.colour), A8);
    e.callr("blit");
}

inline void EmitStore16(Encoder& e, uint32_t value, uint32_t address)
{
    e.movi_w(int32_t(value), A14);
    e.move_to_abs(A14, address, 0);
}

// Copies `count` 16-bit words from a ROM table to colour RAM word `first`.
inline void EmitPaletteCopy(Encoder& e, uint32_t table, uint32_t first, int count, const std::string& loop)
{
    e.movi_l(table, A0);
    e.movi_l(kColourRam + 16u * first, A1);
    e.movi_w(count, A2);
    e.label(loop);
    e.move_postinc_postinc(A0, A1, 0);
    e.dsj(A2, loop);
}

// Issues the nonzero words of a 4-word sound-table entry chosen by the low
// three bits of the frame count in A13.
inline void EmitSoundEntry(Encoder& e, uint32_t table, const std::string& prefix)
{
    e.move(A13, A0);
    e.andi(7, A0);
    e.sll_k(6, A0);
    e.movi_l(table, A14);
    e.add(A14, A0);
    for (int i = 0; i < 3; ++i)
    {
        const std::string skip = prefix + std::to_string(i);
        e.move_from_postinc(A0, A1, 0);
        e.cmpi_w(0, A1);
        e.jr_short(EQ, skip);
        e.move_to_abs(A1, kSound, 0);
        e.label(skip);
    }
}

// The display loop: two display interrupts a frame, one at the middle line
// (`midLine`) and one at the last (`endLine`). The program polls INTPEND;
// after the middle one the lower half of the lines is no longer held (the
// board erases them once shown), after the last one the upper half is held
// again, the counter in A13 and at work RAM 0 counts the frame and
// "frame_work" runs. A12 holds which interrupt comes next.
inline void EmitFrameLoop(Encoder& e, uint32_t midLine, uint32_t endLine)
{
    e.label("frame_loop");
    e.move_from_abs(Io(INTPEND), A0, 0);
    e.btst_k(10, A0);
    e.jr_short(EQ, "frame_loop");
    e.xor_(A0, A0);
    e.move_to_abs(A0, Io(INTPEND), 0);
    e.cmpi_w(0, A12);
    e.jr_short(NE, "frame_end");
    EmitStore16(e, endLine, Io(DPYINT));
    EmitStore16(e, 0, kControl);
    e.movk(1, A12);
    e.jr_short(UC, "frame_loop");
    e.label("frame_end");
    EmitStore16(e, midLine, Io(DPYINT));
    EmitStore16(e, kHoldLines, kControl);
    e.xor_(A12, A12);
    e.addk(1, A13);
    e.move_to_abs(A13, kWorkRam, 1);
    e.callr("frame_work");
    e.jr_long(UC, "frame_loop");
}

// The start: stack, held lines, display timing.
inline void EmitStart(Encoder& e, uint32_t blankLines, uint32_t midLine, uint32_t totalLines)
{
    e.label("start");
    e.movi_l(kStackTop, SP);
    EmitStore16(e, kHoldLines, kControl);
    EmitStore16(e, blankLines, Io(VEBLNK));
    EmitStore16(e, totalLines, Io(VTOTAL));
    EmitStore16(e, midLine, Io(DPYINT));
    e.xor_(A12, A12);
    e.xor_(A13, A13);
}

// A high-score record of CMOS bank 2 (byte data on even offsets).
inline void PutScoreRecord(std::vector<uint8_t>& cmos, int index, uint32_t score, const char* initials)
{
    uint8_t* r = cmos.data() + 0x2000 + 16 + 16 * index;
    uint8_t bytes[7];
    for (int i = 3; i >= 0; --i)
    {
        const uint32_t low = score % 10;
        score /= 10;
        const uint32_t high = score % 10;
        score /= 10;
        bytes[i] = uint8_t((high << 4) | low);
    }
    for (int i = 0; i < 3; ++i)
        bytes[4 + i] = uint8_t(initials[i]);
    uint32_t sum = 0;
    for (int i = 0; i < 7; ++i)
    {
        r[2 * i] = bytes[i];
        sum += bytes[i];
    }
    r[14] = uint8_t(~sum);
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Writes rom.bin, image.bin and eerom.bin into `folder`; 0 on success.
inline int WriteSet(Encoder& e, const std::vector<uint8_t>& image, const std::vector<uint8_t>& cmos,
                    const std::string& folder)
{
    std::vector<uint8_t> rom = e.image(e.address_of("start"));
    if (!e.error().empty())
    {
        std::fprintf(stderr, "encoder: %s\n", e.error().c_str());
        return 1;
    }
    if (!WriteFile(folder + "/rom.bin", rom) || !WriteFile(folder + "/image.bin", image) ||
        !WriteFile(folder + "/eerom.bin", cmos))
    {
        std::fprintf(stderr, "cannot write the ROM set into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
} // namespace tmsrom
