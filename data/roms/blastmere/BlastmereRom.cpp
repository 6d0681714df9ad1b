// The home-made Blastmere ROM set: rom.bin (the 512 KB program), image.bin
// (12 chunks of 0x40000 bytes: three 2-bit planes for each of four blocks of
// 6-bit pixels) and eerom.bin (the 16 KB CMOS image), written into the
// folder given as the only argument.
//
// The program keeps clear of the bytes the driver patches, of the 20
// budget-read addresses and of the board's own code replacements: its code
// and tables sit in the first 2.5 KB. It sets 80 colours (bank 0: colour RAM
// words 0-63, bank 1: words 256-271), the display timing (lines 0-289, the
// picture from line 20) with display interrupts at picture lines 128 and 256,
// fills video row 510 (the erase pattern) with colour 1, and draws the upper
// half once: a 32 x 32 triangle of 6-bit pixels copied as it is (CONTROL
// 0x8003), mirrored (0x8012) and as a silhouette in colour 7 of bank 1
// (0x8008), a filled bar (0x800C) and, below it, the title's name in large
// capitals as a silhouette in colour 15 of bank 1 (0x8008). The lower half is erased once shown,
// and each frame redraws there a filled 48 x 32 rectangle (CONTROL 0x800C,
// COLOUR 5, PALETTE 1) that moves 4 pixels a frame.
//
// Each frame it counts at work RAM 0 and issues the sound commands of the
// count's low three bits: plays (0xFE00 | code, or 0xFF00 | code outside
// 1-17), loops (0xFF00 | 1-17) and an explicit stop (0xFF7A then the code);
// it plays code 49 while coin 1 (input bit 16) and code 50 while start 1
// (bit 18) is held.
//
// The frame work of one frame runs at the start of the next (when the last
// display interrupt is seen), so after SkipStartup (150 frames) the count
// goes from 150 and five frames report:
//   frame 2: (3,0)
//   frame 3: (10,13) (14,5)
//   frame 4: (3,48)
// and the CMOS holds 10 high scores, 500,000 "ZED" down to 50,000.
//
// A coin (input bit 16) gives a credit; start 1 (bit 18) with a credit
// begins a game: the state byte at RAM byte 0xF76E becomes 0x18 and the
// score (six packed decimal digits at RAM bytes 0xF6EA-0xF6EC, the lowest
// pair first) 0. Each frame of the game with the first button (bit 6) held
// adds 10 points; after 300 frames (5 s) the state becomes 0x30 and the
// score goes into high-score record 0 of CMOS bank 2 (its initials kept,
// its checksum remade), where the driver's GetHighScoreTable reads it.
// Before a coin none of this changes the pictures or the sounds above. The
// cabinet's test input (tests/data/cabinets/blastmere.txt) holds the
// button for 50 frames of a game: 500 points.
#include "tools/romsets/TitleLettering.h"
#include "tools/romsets/TmsHomemadeRom.h"

#include <cstdio>
#include <cstring>

using namespace tmsrom;

namespace
{
constexpr uint32_t kData = 0xFFC05000u; // byte 0xA00, below the first budget-read address (byte 0xE14)
constexpr uint32_t kPalette0 = kData;
constexpr uint32_t kPalette1 = kData + 64 * 16;
constexpr uint32_t kSounds = kData + 80 * 16;
constexpr uint32_t kBlockPixels = 0x100000;
constexpr uint32_t kChunkBytes = 0x40000;
// The game's variables in work RAM (bit addresses of RAM bytes) and the
// CMOS window where high-score record 0 of the selected bank lies.
constexpr uint32_t RamByte(uint32_t offset) { return kWorkRam + 8u * offset; }
constexpr uint32_t kScoreByte = RamByte(0xF6EA);
constexpr uint32_t kStateByte = RamByte(0xF76E);
constexpr uint32_t kTimerWord = RamByte(0xF780);
constexpr uint32_t kCreditByte = RamByte(0xF782);
constexpr uint32_t kCmosWindow = 0x01400000u;
constexpr uint32_t kBankSelect2 = 0x80; // CONTROL bits 6-7: the CMOS bank in the window
constexpr uint32_t RecordByte(int i) { return kCmosWindow + 8u * uint32_t(16 + 2 * i); }
constexpr int kGameFrames = 300;
constexpr int kPointsPerFrame = 0x10; // 10 points, in the score's packed digits

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t((r << 10) | (g << 5) | b); }

// "game_work", called each frame with the inputs in A0 (a pressed input
// reads 0): the credit, the game start, the points and the game's end.
void EmitGame(Encoder& e)
{
    e.label("game_work");
    e.movb_from_abs(kStateByte, A1);
    e.andi(0xFF, A1);
    e.cmpi_w(0x18, A1);
    e.jr_short(EQ, "game_playing");
    e.btst_k(16, A0);
    e.jr_short(NE, "game_no_coin");
    e.movk(1, A2);
    e.movb_to_abs(A2, kCreditByte);
    e.label("game_no_coin");
    e.btst_k(18, A0);
    e.jr_short(NE, "game_idle_end");
    e.movb_from_abs(kCreditByte, A2);
    e.andi(0xFF, A2);
    e.cmpi_w(0, A2);
    e.jr_short(EQ, "game_idle_end");
    e.xor_(A2, A2);
    e.movb_to_abs(A2, kCreditByte);
    for (uint32_t i = 0; i < 3; ++i)
        e.movb_to_abs(A2, kScoreByte + 8u * i);
    e.movi_w(kGameFrames, A2);
    e.move_to_abs(A2, kTimerWord, 0);
    e.movi_w(0x18, A2);
    e.movb_to_abs(A2, kStateByte);
    e.label("game_idle_end");
    e.rets();

    // Points: kPointsPerFrame added to the packed digits, byte by byte,
    // each digit above 9 carried into the next.
    e.label("game_playing");
    e.btst_k(6, A0);
    e.jr_short(NE, "game_no_points");
    e.movi_l(kScoreByte, A3);
    e.movi_w(kPointsPerFrame, A4);
    e.movk(3, A5);
    e.label("bcd_loop");
    e.movb_from_ind(A3, A1);
    e.andi(0xFF, A1);
    e.add(A4, A1);
    e.move(A1, A6);
    e.andi(0xF, A6);
    e.cmpi_w(9, A6);
    e.jr_short(LE, "bcd_low_ok");
    e.addk(6, A1);
    e.label("bcd_low_ok");
    e.xor_(A4, A4);
    e.cmpi_w(0xA0, A1);
    e.jr_short(LT, "bcd_no_carry");
    e.subi_w(0xA0, A1);
    e.movk(1, A4);
    e.label("bcd_no_carry");
    e.movb_to_ind(A1, A3);
    e.addk(8, A3);
    e.dsj(A5, "bcd_loop");
    e.label("game_no_points");
    e.move_from_abs(kTimerWord, A2, 0);
    e.subk(1, A2);
    e.move_to_abs(A2, kTimerWord, 0);
    e.cmpi_w(0, A2);
    e.jr_short(NE, "game_end_work");
    e.movi_w(0x30, A2);
    e.movb_to_abs(A2, kStateByte);
    e.callr("write_score");
    e.label("game_end_work");
    e.rets();

    // Record 0 of bank 2: the score's four packed bytes (the highest pair
    // first, the top one 0), the kept initials and the complement of the
    // seven bytes' sum; then bank 0 again, as the frame loop keeps it.
    e.label("write_score");
    EmitStore16(e, kBankSelect2 | kHoldLines, kControl);
    e.xor_(A7, A7);
    e.movb_to_abs(A7, RecordByte(0));
    for (int i = 1; i <= 3; ++i)
    {
        e.movb_from_abs(kScoreByte + 8u * uint32_t(3 - i), A2);
        e.andi(0xFF, A2);
        e.movb_to_abs(A2, RecordByte(i));
        e.add(A2, A7);
    }
    for (int i = 4; i <= 6; ++i)
    {
        e.movb_from_abs(RecordByte(i), A2);
        e.andi(0xFF, A2);
        e.add(A2, A7);
    }
    e.not_(A7);
    e.movb_to_abs(A7, RecordByte(7));
    EmitStore16(e, kHoldLines, kControl);
    e.rets();
}

// The title's name: capitals three pixels a glyph pixel, inked pixels 1 and
// the rest 0, from pixel kNameImage on; a silhouette blit draws the inked
// ones in colour 15 of bank 1 (yellow) into the held upper half. The
// blitter steps its source rows by the width rounded up to four pixels, so
// the rows are that wide.
const romsets::TitleLettering kLettering("BLASTMERE", 3);
constexpr uint32_t kNameImage = 0x1000;
const int kNameWidth = (kLettering.width() + 3) & ~3;
const int kNameHeight = kLettering.height();

// The converted picture the board sees, split into the 12 plane chunks its
// loader expects: byte k of chunk 4 j + i holds, in bits 2n..2n+1, bits
// 2j..2j+1 of pixel 4k + n of block i.
std::vector<uint8_t> Image()
{
    std::vector<uint8_t> pixels(4 * kBlockPixels, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x <= y; ++x)
            pixels[y * 32 + x] = uint8_t(1 + (2 * x + y) % 63);
    for (int y = 0; y < kNameHeight; ++y)
        for (int x = 0; x < kNameWidth; ++x)
            pixels[kNameImage + size_t(y * kNameWidth + x)] = kLettering.At(x, y) ? uint8_t(1) : uint8_t(0);
    std::vector<uint8_t> chunks(12 * kChunkBytes, 0);
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            for (uint32_t k = 0; k < kChunkBytes; ++k)
            {
                uint32_t byte = 0;
                for (uint32_t n = 0; n < 4; ++n)
                    byte |= ((pixels[i * kBlockPixels + 4 * k + n] >> (2 * j)) & 3u) << (2 * n);
                chunks[(4 * j + i) * kChunkBytes + k] = uint8_t(byte);
            }
    return chunks;
}

std::vector<uint8_t> Cmos()
{
    std::vector<uint8_t> cmos(16384, 0);
    static const char* const kInitials[10] = {"ZED", "YAK", "XOX", "WEB", "VAN", "URN", "TIP", "SKY", "RAM", "QUO"};
    for (int i = 0; i < 10; ++i)
        PutScoreRecord(cmos, i, 500000u - 50000u * uint32_t(i), kInitials[i]);
    return cmos;
}
} // namespace

const char kUsage[] = "usage: blastmere_rom OUTPUT_FOLDER\n";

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
    EmitStart(e, 20, 148, 290);
    EmitPaletteCopy(e, kPalette0, 0, 64, "palette0");
    EmitPaletteCopy(e, kPalette1, 256, 16, "palette1");
    EmitBlit(e, {0x800C, 0, 0, 0, 510, 512, 1, 0, 1});
    EmitBlit(e, {0x8003, 0, kImageRegion, 40, 30, 32, 32, 0, 0});
    EmitBlit(e, {0x8012, 64, kImageRegion + 31 * 8, 100, 30, 32, 32, 0, 0});
    EmitBlit(e, {0x8008, 0, kImageRegion, 160, 30, 32, 32, 1, 7});
    EmitBlit(e, {0x800C, 0, 0, 0, 90, 400, 6, 1, 2});
    EmitBlit(e, {0x8008, 0, kImageRegion + 8 * kNameImage, uint32_t((400 - kNameWidth) / 2), 100,
                 uint32_t(kNameWidth), uint32_t(kNameHeight), 1, 15});
    EmitFrameLoop(e, 148, 276);

    e.label("frame_work");
    EmitSoundEntry(e, kSounds, "sound");
    e.move_from_abs(kInputs, A0, 1);
    e.btst_k(16, A0);
    e.jr_short(NE, "no_coin");
    EmitStore16(e, 0xFE31, kSound);
    e.label("no_coin");
    e.btst_k(18, A0);
    e.jr_short(NE, "no_start");
    EmitStore16(e, 0xFE32, kSound);
    e.label("no_start");
    e.callr("game_work");
    e.move(A13, A3);
    e.sll_k(2, A3);
    e.andi(255, A3);
    e.addi_w(40, A3);
    Blit moving{0x800C, 0, 0, 0, 180, 48, 32, 1, 5};
    moving.dynamicX = true;
    EmitBlit(e, moving);
    e.rets();
    EmitBlitRoutine(e);
    EmitGame(e);
    if (e.here() > kData)
    {
        std::fprintf(stderr, "blastmere_rom: the code runs into the tables\n");
        return 1;
    }

    e.org(kPalette0);
    for (int i = 0; i < 64; ++i)
        e.word(i == 0 ? Rgb(2, 0, 6) : i == 1 ? Rgb(6, 2, 0) : Rgb((i * 3) & 31, (31 - i / 2) & 31, (i * 5) & 31));
    for (int i = 0; i < 16; ++i)
        e.word(Rgb(31, i * 2, 31 - i * 2));
    e.org(kSounds);
    const uint16_t sounds[8][4] = {{0xFF05, 0, 0, 0}, {0xFE30, 0, 0, 0}, {0, 0, 0, 0},       {0xFF7A, 0xFF09, 0, 0},
                                   {0xFF0C, 0, 0, 0}, {0xFF40, 0, 0, 0}, {0, 0, 0, 0},       {0xFF00, 0, 0, 0}};
    for (const auto& entry : sounds)
        for (uint16_t w : entry)
            e.word(w);
    if (e.here() >= 0xFFC070A0u)
    {
        std::fprintf(stderr, "blastmere_rom: the tables reach the first budget-read address\n");
        return 1;
    }
    return WriteSet(e, Image(), Cmos(), argv[1]);
}
