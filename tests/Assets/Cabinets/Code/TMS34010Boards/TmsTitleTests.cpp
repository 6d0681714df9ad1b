// The two titles through their entry points on the build's home-made ROM
// sets: the loaders' refusals, Initialize before the images, the frames after
// start-up against the golden images and the programs' sound schedules,
// coins and starts, memory reads, high scores, and rebuilding the core.
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardEntryPoints.h"

#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Title
{
    const char* name;
    int textureHeight;
    int (*loaders[3])(const uint8_t*, int); // eerom, rom, image
    int (*initialize)(int, int);
    int (*initializeCpu)();
    void (*skipStartup)();
    void (*updateControls)(int, int);
    void (*run)();
    void (*addCoin)(int);
    void (*pressStart)(int);
    void (*getScores)(uint8_t*);
    void (*setScores)(const uint8_t*);
    void (*sounds)(int32_t*, int);
    void (*readMem)(uint8_t*, int, int);
    void (*render)(int, int, int);
    int (*dispose)();
    int records;
    int skipFrames;
    std::vector<std::string> expectedSounds;
    int coinSound, startSound; // the codes the programs play while coin 1 or start 1 is held
    int frameWidth = 512;      // the picture's columns; the texture's beyond them are never written
};

const Title kStakewell = {
    "stakewell", 512,
    {Stakewell_InitializeEerom, Stakewell_InitializeRom, Stakewell_InitializeImageRom},
    Stakewell_Initialize, Stakewell_InitializeCPU, Stakewell_SkipStartup, Stakewell_UpdateControls,
    Stakewell_RunForOneFrame, Stakewell_AddCoin, Stakewell_PressStart, Stakewell_GetHighScoreTable,
    Stakewell_SetHighScoreTable, Stakewell_GetPlayedSounds, Stakewell_ReadMemBlock, Stakewell_Render,
    Stakewell_Dispose, 20, 50,
    {"frame 2: (10,260) (14,260)", "frame 3: (16,0)", "frame 4: (3,400)"}, 0x32, 0x33};
const Title kBlastmere = {
    "blastmere", 256,
    {Blastmere_InitializeEerom, Blastmere_InitializeRom, Blastmere_InitializeImageRom},
    Blastmere_Initialize, Blastmere_InitializeCPU, Blastmere_SkipStartup, Blastmere_UpdateControls,
    Blastmere_RunForOneFrame, Blastmere_AddCoin, Blastmere_PressStart, Blastmere_GetHighScoreTable,
    Blastmere_SetHighScoreTable, Blastmere_GetPlayedSounds, Blastmere_ReadMemBlock, Blastmere_Render,
    Blastmere_Dispose, 10, 150,
    {"frame 2: (3,0)", "frame 3: (10,13) (14,5)", "frame 4: (3,48)"}, 0x31, 0x32, 400};

const char* const kRoles[3] = {"eerom", "rom", "image"};

// Loads the home-made set, initialises with the title's texture and builds
// the core.
void Start(const Title& t)
{
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t> rom = ReadRomFile(t.name, kRoles[i]);
        ASSERT_EQ(t.loaders[i](rom.data(), static_cast<int>(rom.size())), 1) << t.name << " " << kRoles[i];
    }
    ASSERT_EQ(t.initialize(512, t.textureHeight), 1) << t.name;
    ASSERT_EQ(t.initializeCpu(), 1) << t.name;
}

std::string SoundLine(const Title& t)
{
    int32_t events[64];
    t.sounds(events, 64);
    std::string line;
    for (int e = 0; e < 64 && events[e] != -1; ++e)
        line += " (" + std::to_string(events[e] >> 16) + "," + std::to_string(events[e] & 0xFFFF) + ")";
    return line;
}

bool HasSound(const Title& t, int kind, int code)
{
    return SoundLine(t).find("(" + std::to_string(kind) + "," + std::to_string(code) + ")") != std::string::npos;
}

uint32_t RamCounter(const Title& t)
{
    uint8_t b[4] = {};
    t.readMem(b, 0, 4);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}

class TmsTitles : public ::testing::TestWithParam<const Title*>
{
protected:
    void SetUp() override { TMS34010Core::reset_sound_state(); }
    void TearDown() override
    {
        GetParam()->dispose();
        SetTitleFrameCaptureHook(nullptr, nullptr);
    }
};
} // namespace

// First in the program (and alone when ctest runs each case): the image
// copies outlive Dispose, so this must see a process where none was loaded.
TEST(TmsTitlesFirst, InitializeBeforeTheImagesAnswers0AndAllocatesNothing)
{
    const std::vector<uint8_t> cmos = ReadRomFile("stakewell", "eerom"), rom = ReadRomFile("stakewell", "rom");
    ASSERT_EQ(Stakewell_InitializeEerom(cmos.data(), static_cast<int>(cmos.size())), 1);
    ASSERT_EQ(Stakewell_InitializeRom(rom.data(), static_cast<int>(rom.size())), 1);
    for (int (*initialize)(int, int) : {Stakewell_Initialize, Blastmere_Initialize})
    {
        FailingAllocator::FailAfter(0);
        EXPECT_EQ(initialize(512, 512), 0);
        EXPECT_EQ(FailingAllocator::RefusedCount(), 0) << "Initialize tried to allocate";
        FailingAllocator::Reset();
    }
    EXPECT_EQ(Stakewell_InitializeCPU(), 0) << "no core without the image ROM";
    Stakewell_Dispose();
}

TEST_P(TmsTitles, PicturesEqualTheGoldenImagesAndSoundsTheProgramSchedule)
{
    // As titlerun TITLE --skip-startup --frames 5 --png --sounds.
    const Title& t = *GetParam();
    LastUpload upload;
    SetTitleFrameCaptureHook(CaptureLastUpload, &upload);
    Start(t);
    t.skipStartup();
    std::vector<std::string> lines;
    for (int frame = 1; frame <= 5; ++frame)
    {
        t.updateControls(0, 0);
        t.run();
        const std::string line = SoundLine(t);
        if (!line.empty())
            lines.push_back("frame " + std::to_string(frame) + ":" + line);
        t.render(1, 512, t.textureHeight);
    }
    EXPECT_EQ(lines, t.expectedSounds);
    EXPECT_EQ(upload.calls, 5);
    int w = 0, h = 0;
    const std::vector<uint8_t> golden = ReadPng(std::string(GOLDEN_DIR) + "/" + t.name + ".png", UploadFormat::RGB, w, h);
    ASSERT_EQ(w, 512);
    ASSERT_EQ(h, t.textureHeight);
    ASSERT_EQ(upload.width, 512);
    ASSERT_EQ(upload.height, t.textureHeight);
    EXPECT_TRUE(upload.pixels == golden) << t.name << ": the upload differs from the golden image";
    EXPECT_EQ(RamCounter(t), static_cast<uint32_t>(t.skipFrames + 5 - 1)) << "the program's frame count in work RAM";
}

// The upload converts only the lines drawn anew since the last one; after
// uploads every frame (and once a smaller texture on the way) the picture
// must be what converting the whole frame into a fresh buffer gives.
TEST_P(TmsTitles, AnUploadEveryFrameEqualsAFreshConversion)
{
    const Title& t = *GetParam();
    LastUpload upload;
    SetTitleFrameCaptureHook(CaptureLastUpload, &upload);
    Start(t);
    for (int frame = 1; frame <= 40; ++frame)
    {
        t.updateControls(0, 0);
        if (frame == 10)
            t.addCoin(0);
        if (frame == 14)
            t.pressStart(0);
        t.run();
        t.render(1, 512, t.textureHeight);
        if (frame == 20)
            t.render(1, 100, 50);
    }
    const std::vector<uint8_t> kept = upload.pixels;
    ASSERT_EQ(t.initialize(512, t.textureHeight), 1) << "a new upload buffer, the board as it stands";
    t.render(1, 512, t.textureHeight);
    ASSERT_EQ(kept.size(), static_cast<size_t>(512) * t.textureHeight * 3);
    ASSERT_EQ(upload.pixels.size(), kept.size());
    // Columns beyond the picture keep what the smaller upload left there.
    int differing = 0;
    for (int row = 0; row < t.textureHeight; ++row)
        differing += std::memcmp(&kept[static_cast<size_t>(row) * 512 * 3],
                                 &upload.pixels[static_cast<size_t>(row) * 512 * 3], t.frameWidth * 3) != 0;
    EXPECT_EQ(differing, 0) << t.name << ": rows of the kept upload that differ from a fresh conversion";
}

TEST_P(TmsTitles, LoadersTakeEachRoleByItsLengths)
{
    const Title& t = *GetParam();
    for (auto* load : t.loaders)
        EXPECT_EQ(load(nullptr, 100), 0);
    // Each role by the lengths the board takes: the CMOS from 16,384 bytes
    // (the first 16,384 kept), the program from 1 byte (up to 0x80000 kept),
    // the image from 1 byte up to 8 MB kept (Stakewell) or from its 3 MB
    // of twelve chunks (Blastmere); a longer image gives its start.
    const bool blastmere = &t == &kBlastmere;
    struct Row
    {
        int role;
        int length;
        int result;
    };
    const std::vector<Row> rows = {
        {0, 0, 0}, {0, 16383, 0}, {0, 16384, 1}, {0, 16385, 1},
        {1, 0, 0}, {1, 1, 1}, {1, 0x80000, 1}, {1, 0x80001, 1},
        {2, 0, 0}, {2, 1, blastmere ? 0 : 1}, {2, 0x2FFFFF, blastmere ? 0 : 1}, {2, 0x300000, 1},
        {2, 0x800001, 1},
    };
    std::vector<uint8_t> big(0x800001, 0);
    for (const Row& r : rows)
        EXPECT_EQ(t.loaders[r.role](big.data(), r.length), r.result)
            << t.name << ": role " << r.role << " of " << r.length << " bytes";
}

TEST_P(TmsTitles, CoinsAndStartsAreActiveLowForOneFrame)
{
    const Title& t = *GetParam();
    Start(t);
    for (int i = 0; i < 3; ++i)
        t.run();
    const uint32_t before = RamCounter(t);
    t.addCoin(2);
    t.pressStart(2);
    EXPECT_EQ(RamCounter(t), before) << "slot and player 2 run no frame";
    // The program reads the inputs at the start of each frame.
    t.addCoin(0);
    EXPECT_TRUE(HasSound(t, 3, t.coinSound)) << SoundLine(t);
    t.pressStart(0);
    EXPECT_TRUE(HasSound(t, 3, t.startSound)) << SoundLine(t);
    EXPECT_FALSE(HasSound(t, 3, t.coinSound)) << "the start released the coin";
    t.updateControls(0, 0);
    t.run();
    EXPECT_FALSE(HasSound(t, 3, t.startSound));
}

TEST_P(TmsTitles, HighScoresRoundTripThroughCmosBank2)
{
    const Title& t = *GetParam();
    Start(t);
    std::vector<uint8_t> table(static_cast<size_t>(t.records) * 7);
    t.getScores(table.data());
    // The home-made CMOS: the first record of each set.
    const uint32_t first = table[0] | (table[1] << 8) | (table[2] << 16) | (uint32_t(table[3]) << 24);
    EXPECT_EQ(first, &t == &kStakewell ? 1000000u : 500000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&table[4]), 3), &t == &kStakewell ? "AAA" : "ZED");

    for (int i = 0; i < t.records; ++i)
    {
        const uint32_t score = 123456u * static_cast<uint32_t>(i + 1);
        uint8_t* r = &table[static_cast<size_t>(i) * 7];
        r[0] = uint8_t(score), r[1] = uint8_t(score >> 8), r[2] = uint8_t(score >> 16), r[3] = uint8_t(score >> 24);
        r[4] = uint8_t('A' + i), r[5] = 'B', r[6] = 'C';
    }
    t.setScores(table.data());
    std::vector<uint8_t> back(table.size(), 0xEE);
    t.getScores(back.data());
    EXPECT_EQ(back, table);
}

TEST_P(TmsTitles, ReadMemBlockCopiesOnlyInsideWorkRam)
{
    const Title& t = *GetParam();
    std::vector<uint8_t> out(8, 0xEE);
    t.readMem(out.data(), 0, 8); // no core yet
    EXPECT_EQ(out[0], 0xEE);
    Start(t);
    for (int i = 0; i < 4; ++i)
        t.run();
    EXPECT_EQ(RamCounter(t), 3u);
    t.readMem(out.data(), 0x20000 - 4, 8);
    EXPECT_EQ(out[4], 0xEE) << "bytes past work RAM are left alone";
    out.assign(8, 0xEE);
    t.readMem(out.data(), -2, 8);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(out[2], 3) << "work RAM byte 0 lands at destination offset 2";
}

TEST_P(TmsTitles, InitializeCpuAgainStartsAFreshBoard)
{
    const Title& t = *GetParam();
    Start(t);
    for (int i = 0; i < 5; ++i)
        t.run();
    EXPECT_EQ(RamCounter(t), 4u);
    ASSERT_EQ(t.initializeCpu(), 1);
    t.run();
    t.run();
    EXPECT_EQ(RamCounter(t), 1u);
    // Without a core every entry point is harmless.
    t.dispose();
    t.run();
    t.render(1, 512, t.textureHeight);
    int32_t events[4] = {1, 2, 3, 4};
    t.sounds(events, 4);
    EXPECT_EQ(events[0], -1);
    // A failing allocation leaves a board that Dispose clears.
    EXPECT_EQ(t.initialize(512, t.textureHeight), 1);
    FailingAllocator::FailAfter(1);
    EXPECT_EQ(t.initializeCpu(), 0);
    FailingAllocator::Reset();
    t.run();
}

INSTANTIATE_TEST_SUITE_P(Titles, TmsTitles, ::testing::Values(&kStakewell, &kBlastmere),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(TmsTitleRender, BlastmereRows01And255AreBlackAndOnlyTheOverlapIsWritten)
{
    TMS34010Core::reset_sound_state();
    LastUpload upload;
    SetTitleFrameCaptureHook(CaptureLastUpload, &upload);
    Start(kBlastmere);
    for (int i = 0; i < 3; ++i)
        Blastmere_RunForOneFrame();
    Blastmere_Render(1, 512, 256);
    ASSERT_EQ(upload.height, 256);
    auto rowIsBlack = [&](int row, int columns) {
        for (int c = 0; c < columns * 3; ++c)
            if (upload.pixels[static_cast<size_t>(row) * 512 * 3 + c] != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(rowIsBlack(0, 400));
    EXPECT_TRUE(rowIsBlack(1, 400));
    EXPECT_TRUE(rowIsBlack(255, 400));
    EXPECT_FALSE(rowIsBlack(2, 400)) << "the background colour starts at row 2";
    // A smaller texture than the upload buffer: only its rows and columns.
    Blastmere_Render(1, 100, 50);
    EXPECT_EQ(upload.width, 100);
    EXPECT_EQ(upload.height, 50);
    Blastmere_Dispose();
    SetTitleFrameCaptureHook(nullptr, nullptr);
}

// The home-made Blastmere program's game: a coin and a start begin it (state
// 0x18 at RAM byte 0xF76E), each frame with input bit 6 held adds 10 points
// to the packed digits at 0xF6EA, and after 300 frames the state goes 0x30
// and the score lands in high-score record 0 with its initials kept.
TEST(BlastmereGame, ACoinAndAStartPlayAGameWhoseScoreEndsInTheFirstRecord)
{
    TMS34010Core::reset_sound_state();
    const Title& t = kBlastmere;
    Start(t);
    t.skipStartup();
    auto state = [&t] {
        uint8_t b = 0xEE;
        t.readMem(&b, 0xF76E, 1);
        return int(b);
    };
    auto score = [&t] {
        uint8_t b[3] = {};
        t.readMem(b, 0xF6EA, 3);
        return std::vector<int>{b[0], b[1], b[2]};
    };
    t.pressStart(0);
    t.updateControls(0, 0);
    t.run();
    EXPECT_EQ(state(), 0) << "a start without a coin begins nothing";
    t.addCoin(0);
    t.pressStart(0);
    t.updateControls(0, 0);
    t.run();
    EXPECT_EQ(state(), 0x18);
    for (int i = 0; i < 103; ++i)
    {
        t.updateControls(0, 0x40);
        t.run();
    }
    EXPECT_EQ(score(), (std::vector<int>{0x30, 0x10, 0x00})) << "1030 points, carried across the digits";
    t.updateControls(0, 0);
    for (int i = 0; i < 150 && state() == 0x18; ++i)
        t.run();
    EXPECT_EQ(state(), 0x18) << "the game runs 300 frames";
    for (int i = 0; i < 60 && state() == 0x18; ++i)
        t.run();
    EXPECT_EQ(state(), 0x30);
    std::vector<uint8_t> table(static_cast<size_t>(t.records) * 7);
    t.getScores(table.data());
    EXPECT_EQ(table[0] | (table[1] << 8) | (table[2] << 16) | (uint32_t(table[3]) << 24), 1030u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&table[4]), 3), "ZED");
    EXPECT_EQ(table[7] | (table[8] << 8) | (table[9] << 16), 450000u) << "the other records stay";
    t.dispose();
}
