// The home-made Stakewell ROM set: rom.bin (the 512 KB program), image.bin
// (64 KB of graphics) and eerom.bin (the 16 KB CMOS image), written into the
// folder given as the only argument.
//
// The program keeps clear of the bytes the driver patches and of the
// budget-read address 0xFFC15320: its code and tables sit in the first 2 KB.
// It sets 32 colours (bank 0: colour RAM words 0-15, bank 1: words 256-271),
// the display timing (lines 0-439, the picture from line 20) with display
// interrupts at picture lines 200 and 400, fills video row 510 (the erase
// pattern) with colour 1, and draws the upper half once: a 32 x 32 triangle
// from the image ROM copied as it is (CONTROL 0x8003), mirrored (0x8012) and
// as a silhouette in colour 7 of bank 1 (0x8008), and a filled bar (0x800C).
// The upper half is held; the lower half is erased after it is shown, so each
// frame redraws there a filled 64 x 40 rectangle (CONTROL 0x800C, COLOUR 5,
// PALETTE 1) that moves 4 pixels a frame.
//
// Each frame it counts at work RAM 0 and issues the sound commands of the
// count's low three bits (0xFF00 | code to 0x1E00000, the high-bank loops
// between 0xFD00 and 0xFE00), and plays code 50 while coin 1 (input bit 16)
// and code 51 while start 1 (bit 24) is held.
//
// The frame work of one frame runs at the start of the next (when the last
// display interrupt is seen), so after SkipStartup (50 frames) the count goes
// from 50 and five frames report:
//   frame 2: (10,260) (14,260)
//   frame 3: (16,0)
//   frame 4: (3,400)
// and the CMOS holds 20 high scores, 1,000,000 "AAA" down to 50,000 "TTT".
#include "TmsHomemadeRom.h"

using namespace tmsrom;

namespace
{
constexpr uint32_t kData = 0xFFC04000u; // byte 0x800
constexpr uint32_t kPalette0 = kData;
constexpr uint32_t kPalette1 = kData + 16 * 16;
constexpr uint32_t kSounds = kData + 32 * 16;

// 5-5-5 colour words.
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r << 10) | (g << 5) | b); }

std::vector<uint8_t> Image()
{
    // A right triangle (x <= y) with vertical stripes of colours 1-15, so a
    // mirrored copy is easy to tell apart.
    std::vector<uint8_t> image(0x10000, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x <= y; ++x)
            image[y * 32 + x] = uint8_t(1 + (x / 3) % 15);
    return image;
}

std::vector<uint8_t> Cmos()
{
    std::vector<uint8_t> cmos(16384, 0);
    for (int i = 0; i < 20; ++i)
    {
        const char initials[3] = {char('A' + i), char('A' + i), char('A' + i)};
        PutScoreRecord(cmos, i, i == 0 ? 1000000u : 1000000u - 50000u * uint32_t(i), initials);
    }
    static const char kSpaces[3] = {' ', ' ', ' '};
    for (int i = 20; i < 30; ++i)
        PutScoreRecord(cmos, i, 0, kSpaces);
    return cmos;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: stakewell_rom OUTPUT_FOLDER\n");
        return 2;
    }
    Encoder e;
    EmitStart(e, 20, 220, 440);
    EmitPaletteCopy(e, kPalette0, 0, 16, "palette0");
    EmitPaletteCopy(e, kPalette1, 256, 16, "palette1");
    // The erase pattern, then the held upper half.
    EmitBlit(e, {0x800C, 0, 0, 0, 510, 512, 1, 0, 1});
    EmitBlit(e, {0x8003, 0, kImageRegion, 40, 40, 32, 32, 0, 0});
    EmitBlit(e, {0x8012, 64, kImageRegion + 31 * 8, 100, 40, 32, 32, 0, 0});
    EmitBlit(e, {0x8008, 0, kImageRegion, 160, 40, 32, 32, 1, 7});
    EmitBlit(e, {0x800C, 0, 0, 0, 120, 512, 8, 1, 2});
    EmitFrameLoop(e, 220, 420);

    e.label("frame_work");
    EmitSoundEntry(e, kSounds, "sound");
    e.move_from_abs(kInputs, A0, 1);
    e.btst_k(16, A0);
    e.jr_short(NE, "no_coin");
    EmitStore16(e, 0xFF32, kSound);
    e.label("no_coin");
    e.btst_k(24, A0);
    e.jr_short(NE, "no_start");
    EmitStore16(e, 0xFF33, kSound);
    e.label("no_start");
    // The moving rectangle: x = 64 + (4 * count mod 256).
    e.move(A13, A3);
    e.sll_k(2, A3);
    e.andi(255, A3);
    e.addi_w(64, A3);
    Blit moving{0x800C, 0, 0, 0, 260, 64, 40, 1, 5};
    moving.dynamicX = true;
    EmitBlit(e, moving);
    e.rets();
    EmitBlitRoutine(e);
    if (e.here() > kData)
    {
        std::fprintf(stderr, "stakewell_rom: the code runs into the tables\n");
        return 1;
    }

    e.org(kPalette0);
    const uint16_t bank0[16] = {Rgb(0, 0, 8),    Rgb(0, 8, 2),    Rgb(31, 0, 0),  Rgb(0, 31, 0),
                                Rgb(0, 0, 31),   Rgb(31, 31, 0),  Rgb(0, 31, 31), Rgb(31, 0, 31),
                                Rgb(31, 31, 31), Rgb(16, 16, 16), Rgb(31, 16, 0), Rgb(16, 0, 31),
                                Rgb(0, 16, 8),   Rgb(24, 24, 8),  Rgb(8, 24, 24), Rgb(24, 8, 24)};
    for (uint16_t c : bank0)
        e.word(c);
    for (int i = 0; i < 16; ++i)
        e.word(Rgb(31 - i, i * 2, 16));
    e.org(kSounds);
    const uint16_t sounds[8][4] = {{0xFF21, 0, 0, 0},      {0xFD00, 0xFF03, 0xFE00, 0}, {0, 0, 0, 0},
                                   {0xFD00, 0xFF04, 0xFE00, 0}, {0xFF00, 0, 0, 0},      {0xFD00, 0xFF90, 0xFE00, 0},
                                   {0, 0, 0, 0},           {0xFF0A, 0, 0, 0}};
    for (const auto& entry : sounds)
        for (uint16_t w : entry)
            e.word(w);
    return WriteSet(e, Image(), Cmos(), argv[1]);
}
