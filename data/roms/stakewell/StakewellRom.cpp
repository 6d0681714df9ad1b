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
// as a silhouette in colour 7 of bank 1 (0x8008), a filled bar (0x800C) and,
// below it, the title's name in large white capitals from the image ROM
// (0x8003).
// The upper half is held; the lower half is erased after it is shown, so each
// frame redraws there a filled 64 x 40 rectangle (CONTROL 0x800C, COLOUR 5,
// PALETTE 1) that moves 4 pixels a frame.
//
// Each frame it counts at work RAM 0 and, while no game runs, issues the
// sound commands of the count's low three bits (0xFF00 | code to 0x1E00000, the high-bank loops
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
//
// A start press (bit 24) with no game running begins a game: the game-state
// byte at work RAM 0x17B6 becomes 1 and the score at 0x16DA (eight packed
// decimal digits, the two lowest in the first byte) 0. The sound list waits
// while the game runs; in its 200th frame the game stops every sound
// (0xFF00) and plays code 200 (0xFFC8: (16,0) (3,200)), which sounds alone. While button 1 (bit 5) is held the game adds
// 50 points a frame. After 300 frames (5 s) the game ends: the score goes
// into high-score record 0 of CMOS bank 2 (its initials kept, its check
// byte remade) and the state byte back to 0; the score stays in RAM until
// the next game. The cabinet's test input
// (tests/data/cabinets/stakewell.txt) holds button 1 for 60 frames of its
// game: 3,000 points. Without a start press nothing of this runs, so the
// attract pictures and sounds above stay as they are.
#include "tools/romsets/TitleLettering.h"
#include "tools/romsets/TmsHomemadeRom.h"

#include <cstdio>
#include <cstring>

using namespace tmsrom;

namespace
{
constexpr uint32_t kData = 0xFFC04000u; // byte 0x800
constexpr uint32_t kPalette0 = kData;
constexpr uint32_t kPalette1 = kData + 16 * 16;
constexpr uint32_t kSounds = kData + 32 * 16;

// The game's work RAM (bit addresses of byte offsets from kWorkRam).
constexpr uint32_t WorkByte(uint32_t offset) { return kWorkRam + 8u * offset; }
constexpr uint32_t kScore = WorkByte(0x16DA);
constexpr uint32_t kGameState = WorkByte(0x17B6);
constexpr uint32_t kGameTimer = WorkByte(0x20);
constexpr int kGameFrames = 300;
// The game's sound and the frame of the game it starts in. The cabinet
// loads its sounds one after another, about a frame each, from the lowest
// id on, and the high bank's last: a sound of the low bank, well into the
// game, is there to play.
constexpr uint32_t kGameSound = 200;
constexpr int kGameSoundFrame = 200;
constexpr uint32_t kPointsPerFrame = 0x50; // 50, packed decimal
// Record 0 of the CMOS window (bank 2 while the control word selects it):
// data byte k at window byte 16 + 2k.
constexpr uint32_t kCmosWindow = 0x01400000u;
constexpr uint32_t RecordByte(int k) { return kCmosWindow + 8u * (16u + 2u * uint32_t(k)); }
constexpr uint32_t kCmosBank2 = 2u << 6;

// The game's share of the frame work, the inputs in A0 (active low). Uses
// A0-A6 only: A12 and A13 belong to the frame loop.
void EmitGame(Encoder& e)
{
    e.movb_from_abs(kGameState, A1);
    e.andi(0xFF, A1);
    e.jr_short(NE, "game_running");
    e.btst_k(24, A0);
    e.jr_long(NE, "game_done");
    e.movk(1, A1);
    e.movb_to_abs(A1, kGameState);
    e.movi_w(kGameFrames, A1);
    e.move_to_abs(A1, kGameTimer, 1);
    e.xor_(A1, A1);
    e.move_to_abs(A1, kScore, 1);
    e.jr_long(UC, "game_done");

    e.label("game_running");
    e.btst_k(5, A0);
    e.jr_short(NE, "no_points");
    // Packed-decimal addition of the points: add 6 to every digit, add,
    // then take the 6 back out of the digits that did not carry.
    e.move_from_abs(kScore, A2, 1);
    e.addi_l(0x06666666u, A2);
    e.move(A2, A3);
    e.addi_l(kPointsPerFrame, A3);
    e.move(A2, A4);
    e.xori(kPointsPerFrame, A4);
    e.move(A3, A5);
    e.xor_(A4, A5);
    e.not_(A5);
    e.andi(0x11111110u, A5);
    e.move(A5, A6);
    e.srl_k(2, A6);
    e.srl_k(3, A5);
    e.or_(A6, A5);
    e.sub(A5, A3);
    e.move_to_abs(A3, kScore, 1);
    e.label("no_points");
    e.move_from_abs(kGameTimer, A1, 1);
    e.subk(1, A1);
    e.move_to_abs(A1, kGameTimer, 1);
    e.cmpi_w(kGameFrames - kGameSoundFrame, A1);
    e.jr_short(NE, "no_game_sound");
    EmitStore16(e, 0xFF00, kSound);
    EmitStore16(e, 0xFF00 | kGameSound, kSound);
    e.label("no_game_sound");
    e.cmpi_w(0, A1);
    e.jr_short(NE, "game_done");
    e.callr("save_score");
    e.xor_(A1, A1);
    e.movb_to_abs(A1, kGameState);
    e.label("game_done");
}

// Writes the score into record 0 of CMOS bank 2: the control word selects
// the bank into the window for the writes and then bank 0 again, which
// stores the window back into bank 2.
void EmitSaveScore(Encoder& e)
{
    e.label("save_score");
    EmitStore16(e, kHoldLines | kCmosBank2, kControl);
    e.move_from_abs(kScore, A2, 1);
    e.xor_(A5, A5);
    for (int k = 0; k < 4; ++k)
    {
        // The record holds the digits most significant first.
        e.move(A2, A3);
        if (k < 3)
            e.srl_k(uint32_t(24 - 8 * k), A3);
        e.andi(0xFF, A3);
        e.add(A3, A5);
        e.movb_to_abs(A3, RecordByte(k));
    }
    for (int k = 4; k < 7; ++k)
    {
        e.movb_from_abs(RecordByte(k), A3);
        e.andi(0xFF, A3);
        e.add(A3, A5);
    }
    e.not_(A5);
    e.movb_to_abs(A5, RecordByte(7));
    EmitStore16(e, kHoldLines, kControl);
    e.rets();
}

// The title's name: capitals three pixels a glyph pixel in colour 8 (white)
// on colour 0 (the upper half's ground) with a margin of three pixels, one
// byte a pixel from image byte kNameImage on, blitted as it is into the held
// upper half.
const romsets::TitleLettering kLettering("STAKEWELL", 3);
constexpr int kNameMargin = 3;
constexpr uint32_t kNameImage = 0x1000;
// The blitter steps its source rows by the width rounded up to four pixels.
const int kNameWidth = (kLettering.width() + 2 * kNameMargin + 3) & ~3;
const int kNameHeight = kLettering.height() + 2 * kNameMargin;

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
    for (int y = 0; y < kNameHeight; ++y)
        for (int x = 0; x < kNameWidth; ++x)
            image[kNameImage + size_t(y * kNameWidth + x)] =
                kLettering.At(x - kNameMargin, y - kNameMargin) ? uint8_t(8) : uint8_t(0);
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

const char kUsage[] = "usage: stakewell_rom OUTPUT_FOLDER\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2)
    {
        std::fputs(kUsage, stderr);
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
    EmitBlit(e, {0x8003, 0, kImageRegion + 8 * kNameImage, uint32_t((512 - kNameWidth) / 2), 150,
                 uint32_t(kNameWidth), uint32_t(kNameHeight), 0, 0});
    EmitFrameLoop(e, 220, 420);

    e.label("frame_work");
    e.movb_from_abs(kGameState, A1);
    e.andi(0xFF, A1);
    e.jr_long(NE, "sounds_done");
    EmitSoundEntry(e, kSounds, "sound");
    e.label("sounds_done");
    e.move_from_abs(kInputs, A0, 1);
    e.btst_k(16, A0);
    e.jr_short(NE, "no_coin");
    EmitStore16(e, 0xFF32, kSound);
    e.label("no_coin");
    e.btst_k(24, A0);
    e.jr_short(NE, "no_start");
    EmitStore16(e, 0xFF33, kSound);
    e.label("no_start");
    EmitGame(e);
    // The moving rectangle: x = 64 + (4 * count mod 256).
    e.move(A13, A3);
    e.sll_k(2, A3);
    e.andi(255, A3);
    e.addi_w(64, A3);
    Blit moving{0x800C, 0, 0, 0, 260, 64, 40, 1, 5};
    moving.dynamicX = true;
    EmitBlit(e, moving);
    e.rets();
    EmitSaveScore(e);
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
