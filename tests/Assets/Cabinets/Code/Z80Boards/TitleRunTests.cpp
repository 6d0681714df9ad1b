// The two titles end to end through their entry points on the build's
// home-made ROMs: loaders, the frames after start-up, the played sounds, and
// the uploaded picture against the reviewed golden images and the palette rule.
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs two titles through one shared routine: a table of function pointers names each title's
// entry points, and RunTitle takes either table through initialise, three loaders, the start-up
// skip, 60 frames and dispose. Rendering hands its picture to a capture hook that fills a
// LastUpload, and the tests compare that picture with a golden PNG, with colours worked out by
// Rgb, or with the picture of another run. The entry points take no handle, so a title's state
// carries over from call to call until it is disposed. A test that renders has to install the hook
// first and remove it before its LastUpload goes out of scope.
struct Title
{
    const char* name;
    int (*initialize)(int, int);
    int (*dispose)();
    // The order is tiles, sprites, program. RunTitle indexes this array and its role names with
    // the same counter, so changing one order alone would feed a loader the wrong image.
    int (*loaders[3])(const uint8_t*, int);
    void (*skipStartup)();
    void (*run)();
    void (*sounds)(int32_t*, int);
    void (*render)(int, int, int);
    // One string per frame that played something; silent frames have no entry. "frame 5: (16,5)"
    // stands for the single event word 0x100005.
    std::vector<std::string> expectedSounds;
};

const Title kTromplex = {"tromplex", Tromplex_Initialize, Tromplex_Dispose,
                         {Tromplex_InitTiles, Tromplex_InitSprites, Tromplex_InitProgram}, Tromplex_SkipStartup,
                         Tromplex_RunForOneFrame, Tromplex_GetPlayedSounds, Tromplex_Render,
                         {"frame 5: (16,5)", "frame 12: (16,33)", "frame 30: (16,0)", "frame 40: (3,0)",
                          "frame 50: (16,5)"}};
const Title kFrothbar = {"frothbar", Frothbar_Initialize, Frothbar_Dispose,
                         {Frothbar_InitTiles, Frothbar_InitSprites, Frothbar_InitProgram}, Frothbar_SkipStartup,
                         Frothbar_RunForOneFrame, Frothbar_GetPlayedSounds, Frothbar_Render,
                         {"frame 3: (10,9) (3,48)", "frame 10: (10,48) (3,48)", "frame 15: (4,46)",
                          "frame 25: (10,46)", "frame 50: (3,64)", "frame 55: (10,46) (4,12)"}};

// Initialises with the given texture, loads the home-made set, skips start-up
// and runs 60 frames, rendering each; returns the sound lines.
std::vector<std::string> RunTitle(const Title& t, int width, int height, LastUpload& upload)
{
    // The hook holds a bare pointer to the caller's object, which is why it is taken off again
    // before this function returns.
    SetTitleFrameCaptureHook(CaptureLastUpload, &upload);
    EXPECT_EQ(t.initialize(width, height), 1);
    const char* roles[3] = {"tiles", "sprites", "program"};
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t> rom = ReadRomFile(t.name, roles[i]);
        EXPECT_EQ(t.loaders[i](rom.data(), static_cast<int>(rom.size())), 1) << t.name << " " << roles[i];
    }
    // Frame numbers in the sound lines count from here, so "frame 5" is the fifth frame after
    // start-up and not after power-on.
    t.skipStartup();
    std::vector<std::string> lines;
    for (int frame = 1; frame <= 60; ++frame)
    {
        t.run();
        int32_t events[64];
        t.sounds(events, 64);
        std::string line;
        // The list ends at -1, but a completely filled buffer has no terminator, so the count has
        // to stop the loop as well. The upper 16 bits are the first number and the lower 16 the
        // second: 0x000A0009 prints as (10,9).
        for (int e = 0; e < 64 && events[e] != -1; ++e)
            line += " (" + std::to_string(events[e] >> 16) + "," + std::to_string(events[e] & 0xFFFF) + ")";
        if (!line.empty())
            lines.push_back("frame " + std::to_string(frame) + ":" + line);
        t.render(1, width, height);
    }
    t.dispose();
    SetTitleFrameCaptureHook(nullptr, nullptr);
    return lines;
}

// The colour a 9-bit palette value gives.
std::vector<uint8_t> Rgb(int colour)
{
    // Widens 3 bits to 8 by repeating the bit pattern, so that 0 stays 0 and 7 becomes 255. For x
    // = 5 it gives 160 | 20 | 2 = 182.
    auto expand = [](int x) { return static_cast<uint8_t>((x << 5) | (x << 2) | (x >> 1)); };
    // Red sits in bits 6-8, blue in bits 3-5 and green in bits 0-2, so the low bits go into the
    // middle byte. 0x1BD splits into 6, 7 and 5 and gives {219, 182, 255}.
    return {expand((colour >> 6) & 7), expand(colour & 7), expand((colour >> 3) & 7)};
}

std::vector<uint8_t> Pixel(const LastUpload& u, int x, int y)
{
    // Rows are packed without padding, three bytes to a pixel. The cast makes the whole index a
    // size_t calculation; x and y must lie inside the upload.
    const uint8_t* p = &u.pixels[(static_cast<size_t>(y) * u.width + x) * 3];
    return {p[0], p[1], p[2]};
}
}

TEST(TitleRun, PicturesEqualTheGoldenImagesAndSoundsTheProgramSchedule)
{
    for (const Title* t : {&kTromplex, &kFrothbar})
    {
        LastUpload upload;
        EXPECT_EQ(RunTitle(*t, 512, 512, upload), t->expectedSounds) << t->name;
        // One upload for each rendered frame: a frame that uploaded twice or not at all would show
        // here even if the final picture were right.
        EXPECT_EQ(upload.calls, 60);
        int w = 0, h = 0;
        const std::vector<uint8_t> golden = ReadPng(std::string(GOLDEN_DIR) + "/" + t->name + ".png", UploadFormat::RGB, w, h);
        ASSERT_EQ(w, 512) << t->name;
        ASSERT_EQ(h, 512) << t->name;
        ASSERT_EQ(upload.width, 512);
        ASSERT_EQ(upload.height, 512);
        EXPECT_TRUE(upload.pixels == golden) << t->name << ": the upload differs from the golden image";
    }
}

TEST(TitleRun, PixelsFollowThePaletteRule)
{
    // Where each pixel comes from is worked out from the program and its
    // graphics; the picture is mirrored, so output column k shows frame
    // column 511 - k.
    struct Row { const Title* title; int x, y; int colour; const char* what; };
    // A palette entry is the bank times 16 plus the colour: bank 1 with colour 4 is 20, and bank 3
    // with colour 4 is 52. Where the bank is inverted, its two bits flip first, so bank 2 becomes
    // 1 and colour 14 lands on 16 + 14 = 30.
    const Row rows[] = {
        {&kTromplex, 0, 0, 0x1BD, "border check colour 4, bank 1: entry 20"},
        {&kTromplex, 511 - 135, 205, 0x001, "the box's colour-8 window shows the background (entry 16), not the square"},
        {&kTromplex, 511 - 116, 220, 0x12F, "the square, colour 14 with bank 2 inverted to 0x10: entry 30"},
        {&kTromplex, 511 - 126, 196, 0x159, "the box body, colour 3 with bank 1 inverted to 0x20: entry 35"},
        {&kFrothbar, 0, 0, 0x0AF, "border check colour 4, bank 3: entry 52"},
        {&kFrothbar, 100, 500, 0x000, "rows 480-511 are never converted"},
    };
    LastUpload tromplex, frothbar;
    RunTitle(kTromplex, 512, 512, tromplex);
    RunTitle(kFrothbar, 512, 512, frothbar);
    for (const Row& r : rows)
    {
        const LastUpload& u = r.title == &kTromplex ? tromplex : frothbar;
        const std::vector<uint8_t> expected = r.colour == 0 && r.title == &kFrothbar ? std::vector<uint8_t>{0, 0, 0}
                                                                                      : Rgb(r.colour);
        EXPECT_EQ(Pixel(u, r.x, r.y), expected) << r.title->name << ": " << r.what;
    }
}

TEST(TitleRun, SmallTextureGetsTheMatchingCornerOfThePicture)
{
    LastUpload full, small;
    RunTitle(kTromplex, 512, 512, full);
    RunTitle(kTromplex, 256, 256, small);
    // Pixel steps by each upload's own width, so the same x and y name the same picture position
    // in both. Pixel (10,1) starts at byte 798 in the small upload and at byte 1566 in the full
    // one.
    ASSERT_EQ(small.width, 256);
    ASSERT_EQ(small.height, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(Pixel(small, x, y), Pixel(full, x, y)) << "pixel " << x << "," << y;

    // Rendering at a larger size than Initialize allocated stays inside the
    // buffer: only whole rows that fit are converted and uploaded.
    LastUpload grown;
    // RunTitle removed the hook when it finished, so it has to be installed again for these direct
    // calls.
    SetTitleFrameCaptureHook(CaptureLastUpload, &grown);
    ASSERT_EQ(Tromplex_Initialize(256, 256), 1);
    Tromplex_Render(1, 512, 512);
    EXPECT_EQ(grown.width, 512);
    // The buffer for 256 x 256 holds 196608 bytes and a row of 512 pixels takes 1536, which leaves
    // room for 128 rows.
    EXPECT_EQ(grown.height, 128);
    Tromplex_Render(1, 0, 512);
    Tromplex_Render(1, -4, 512);
    EXPECT_EQ(grown.calls, 1) << "nothing to upload for a width below 1";
    Tromplex_Dispose();
    SetTitleFrameCaptureHook(nullptr, nullptr);
}

TEST(TitleRun, LoadersRefuseWrongLengthsAndKeepEarlierImages)
{
    LastUpload before, after;
    SetTitleFrameCaptureHook(CaptureLastUpload, &before);
    ASSERT_EQ(Tromplex_Initialize(512, 512), 1);
    const std::vector<uint8_t> tiles = ReadRomFile("tromplex", "tiles");
    const std::vector<uint8_t> sprites = ReadRomFile("tromplex", "sprites");
    const std::vector<uint8_t> program = ReadRomFile("tromplex", "program");
    ASSERT_EQ(Tromplex_InitTiles(tiles.data(), 0x8000), 1);
    ASSERT_EQ(Tromplex_InitProgram(program.data(), 0x10000), 1);
    for (int i = 0; i < 3; ++i)
        Tromplex_RunForOneFrame();
    Tromplex_Render(1, 512, 512);

    // As long as the largest length passed with it below, so a loader that wrongly accepted one of
    // those lengths would still read inside this vector.
    const std::vector<uint8_t> zeros(0x40000, 0);
    struct Row { const char* what; int result; };
    // The loaders run while this array is being filled, in the order written, so all the refusals
    // happen between the two renders. The null rows pass a length the title does accept, which
    // leaves the pointer as the only reason to refuse.
    const Row rows[] = {
        {"tiles 0x7FFF", Tromplex_InitTiles(zeros.data(), 0x7FFF)},
        {"tiles 0x8001", Tromplex_InitTiles(zeros.data(), 0x8001)},
        {"tiles null", Tromplex_InitTiles(nullptr, 0x8000)},
        {"sprites 0x20000", Tromplex_InitSprites(zeros.data(), 0x20000)},
        {"sprites null", Tromplex_InitSprites(nullptr, 0x40000)},
        {"program 0xE000", Tromplex_InitProgram(zeros.data(), 0xE000)},
        {"program null", Tromplex_InitProgram(nullptr, 0x10000)},
        {"frothbar sprites 0x40000", Frothbar_InitSprites(sprites.data(), 0x40000)},
        {"frothbar program before Initialize", Frothbar_InitProgram(program.data(), 0xE000)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.result, 0) << r.what;

    // A second target keeps the first picture intact. No frame runs between the two renders, so
    // any difference would come from a loader.
    SetTitleFrameCaptureHook(CaptureLastUpload, &after);
    Tromplex_Render(1, 512, 512);
    EXPECT_TRUE(before.pixels == after.pixels) << "the refused images changed nothing";
    uint8_t first[4];
    // Looks at the program memory itself, since an overwritten program need not change the picture
    // until another frame runs.
    Tromplex_ReadMemBlock(first, 0, 4);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 4), std::vector<uint8_t>(program.begin(), program.begin() + 4));
    Tromplex_Dispose();
    SetTitleFrameCaptureHook(nullptr, nullptr);
}

TEST(TitleRun, PlayedSoundsCopyOutFollowsTheMaximum)
{
    ASSERT_EQ(Frothbar_Initialize(512, 480), 1);
    const std::vector<uint8_t> program = ReadRomFile("frothbar", "program");
    ASSERT_EQ(Frothbar_InitProgram(program.data(), static_cast<int>(program.size())), 1);
    // Start-up is run here frame by frame instead of being skipped: 140 frames of it and then ten
    // more, which reaches the "frame 10" line of the expected sounds.
    for (int i = 0; i < 140 + 10; ++i)
        Frothbar_RunForOneFrame(); // the tenth frame after start-up reports two events
    // The sevens mark slots that the copy must leave alone.
    int32_t out[3] = {7, 7, 7};
    Frothbar_GetPlayedSounds(out, 0);
    Frothbar_GetPlayedSounds(out, -1);
    EXPECT_EQ(out[0], 7) << "a maximum below 1 copies nothing";
    Frothbar_GetPlayedSounds(out, 1);
    EXPECT_EQ(out[0], (10 << 16) | 48);
    // With a maximum of 1 the only slot goes to the event, and no -1 is written after it.
    EXPECT_EQ(out[1], 7);
    // Room for three takes both events and the terminator. The second event is still at index 1,
    // so the earlier copy did not use up the list.
    Frothbar_GetPlayedSounds(out, 3);
    EXPECT_EQ(out[1], (3 << 16) | 48);
    EXPECT_EQ(out[2], -1);
    uint8_t table[70];
    Frothbar_GetHighScoreTable(table);
    // The score is stored low byte first: 123456 is 0x01E240, so the bytes are 0x40, 0xE2 and
    // 0x01. The name starts at offset 4.
    EXPECT_EQ(table[0] | (table[1] << 8) | (table[2] << 16), 123456) << "the program's first record";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(table + 4), 3), "FRO");
    Frothbar_Dispose();
}
