// Roadvane and Mazewick end to end through their entry points on the build's
// home-made ROMs: the uploaded pictures against the reviewed golden images,
// the played sounds, smaller textures, memory copies at the top of the
// address space, loaders and the high-score exchange.
#include "Assets/Cabinets/Code/Z80Boards/MazewickEntryPoints.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace
{
// Returns an empty vector when the file can't be read or isn't 512 x 512, so the comparison with
// the picture fails and the test goes on.
std::vector<uint8_t> Golden(const std::string& title)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, (std::string(GOLDEN_DIR) + "/" + title + ".png").c_str()))
        return {};
    // The format has to be set between the two libpng calls: PNG_IMAGE_SIZE depends on it, and the
    // finishing call converts to it. Three bytes per pixel make 512 * 512 * 3 = 786432 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (image.width != 512 || image.height != 512 || !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

// Unpacks each event into kind and code, so 262178 becomes " (4,34)". The list ends at -1 or after
// 64 entries, and a frame without sounds gives an empty string.
std::string SoundLine(void (*sounds)(int32_t*, int))
{
    int32_t events[64];
    sounds(events, 64);
    std::string line;
    for (int e = 0; e < 64 && events[e] != -1; ++e)
        line += " (" + std::to_string(events[e] >> 16) + "," + std::to_string(events[e] & 0xFFFF) + ")";
    return line;
}

// Loads the home-made Roadvane set into a width x height texture and skips
// start-up. The caller runs frames and disposes.
void StartRoadvane(int width, int height)
{
    // An ASSERT leaves only the function it stands in, so after a failure here the caller carries
    // on with a board that isn't ready.
    ASSERT_EQ(Roadvane_Initialize(width, height), 1);
    // roles[i] names the ROM that loaders[i] takes, so the two arrays must stay in the same order.
    const char* roles[4] = {"alpha", "tiles", "sprites", "program"};
    int (*loaders[4])(const uint8_t*, int) = {Roadvane_InitAlpha, Roadvane_InitTiles, Roadvane_InitSprites,
                                              Roadvane_InitProgram};
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> rom = ReadRomFile("roadvane", roles[i]);
        ASSERT_EQ(loaders[i](rom.data(), static_cast<int>(rom.size())), 1) << roles[i];
    }
    Roadvane_SkipStartup();
}

void StartMazewick(int width, int height)
{
    ASSERT_EQ(Mazewick_Initialize(width, height), 1);
    const std::vector<uint8_t> rom = ReadRomFile("mazewick", "rom");
    // The file must be exactly this long, although the loader itself also accepts longer data.
    ASSERT_EQ(rom.size(), 0x7010u);
    ASSERT_EQ(Mazewick_InitializeRom(rom.data(), static_cast<int>(rom.size())), 1);
    ASSERT_EQ(Mazewick_InitializeCPU(), 1);
    Mazewick_SkipStartup();
}

// Frames as titlerun runs them; returns the sound lines.
std::vector<std::string> Run(int frames, void (*controls)(int, int), void (*run)(), void (*sounds)(int32_t*, int),
                             void (*render)(int, int, int), int width, int height)
{
    std::vector<std::string> lines;
    for (int frame = 1; frame <= frames; ++frame)
    {
        // The order within a frame matters: controls first, then the frame, then its sounds before
        // the next frame runs, then the picture. Frames count from 1, and silent ones leave no
        // line.
        controls(0, 0);
        run();
        const std::string line = SoundLine(sounds);
        if (!line.empty())
            lines.push_back("frame " + std::to_string(frame) + ":" + line);
        render(1, width, height);
    }
    return lines;
}

LastUpload RunRoadvane(int width, int height, std::vector<std::string>* lines = nullptr)
{
    LastUpload upload;
    // The hook holds a pointer to the local upload, so it is set before the board starts and must
    // be removed before the function returns.
    SetTitleFrameCaptureHook(CaptureLastUpload, &upload);
    StartRoadvane(width, height);
    std::vector<std::string> l = Run(60, Roadvane_UpdateControls, Roadvane_RunForOneFrame, Roadvane_GetPlayedSounds,
                                     Roadvane_Render, width, height);
    if (lines != nullptr)
        *lines = l;
    Roadvane_Dispose();
    SetTitleFrameCaptureHook(nullptr, nullptr);
    return upload;
}

LastUpload RunMazewick(int width, int height, std::vector<std::string>* lines = nullptr)
{
    LastUpload upload;
    SetTitleFrameCaptureHook(CaptureLastUpload, &upload);
    StartMazewick(width, height);
    std::vector<std::string> l = Run(10, Mazewick_UpdateControls, Mazewick_RunForOneFrame, Mazewick_GetPlayedSounds,
                                     Mazewick_Render, width, height);
    if (lines != nullptr)
        *lines = l;
    Mazewick_Dispose();
    SetTitleFrameCaptureHook(nullptr, nullptr);
    return upload;
}

// Pixels are three bytes each, row after row from y = 0. In a 512-wide picture (10, 490) starts at
// (490 * 512 + 10) * 3 = 752670. x and y must lie inside the picture, as nothing here checks them.
std::vector<uint8_t> Pixel(const LastUpload& u, int x, int y)
{
    const uint8_t* p = &u.pixels[(static_cast<size_t>(y) * u.width + x) * 3];
    return {p[0], p[1], p[2]};
}
}

TEST(RoadvaneMazewickTitles, PicturesEqualTheGoldenImagesAndRepeatExactly)
{
    std::vector<std::string> roadvaneSounds, mazewickSounds;
    const LastUpload roadvane = RunRoadvane(512, 512, &roadvaneSounds);
    // One upload for each of the 60 rendered frames.
    EXPECT_EQ(roadvane.calls, 60);
    ASSERT_EQ(roadvane.width, 512);
    ASSERT_EQ(roadvane.height, 512);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both pixel arrays, as EXPECT_EQ
    // would try to.
    EXPECT_TRUE(roadvane.pixels == Golden("roadvane")) << "roadvane differs from its golden image";
    // In frame 30 the 47 stops before the 100, although the 100 started first, so the order of the
    // stops is not the order of the starts.
    EXPECT_EQ(roadvaneSounds, (std::vector<std::string>{"frame 2: (3,0)", "frame 6: (10,3)", "frame 8: (4,34)",
                                                        "frame 12: (10,34)", "frame 16: (4,100)", "frame 20: (4,47)",
                                                        "frame 25: (3,9)", "frame 30: (10,47) (10,100)",
                                                        "frame 40: (0,50)"}));

    const LastUpload mazewick = RunMazewick(512, 512, &mazewickSounds);
    ASSERT_EQ(mazewick.width, 512);
    ASSERT_EQ(mazewick.height, 512);
    EXPECT_TRUE(mazewick.pixels == Golden("mazewick")) << "mazewick differs from its golden image";
    // Codes 8 and 17 come with a kind 10 event directly before each start, even when they repeat;
    // 60 and 53 come without one.
    EXPECT_EQ(mazewickSounds, (std::vector<std::string>{"frame 2: (10,8) (3,8)", "frame 4: (3,60)",
                                                        "frame 5: (10,8) (3,8) (10,17) (3,17)",
                                                        "frame 6: (10,17) (3,17)", "frame 8: (3,53)"}));

    // The shimmer's random numbers start again at every Initialize.
    EXPECT_TRUE(RunMazewick(512, 512).pixels == mazewick.pixels);
    // Each run goes through Initialize and Dispose again, so equal pictures also show that nothing
    // left from an earlier run changes the output.
    EXPECT_TRUE(RunRoadvane(512, 512).pixels == roadvane.pixels);
}

TEST(RoadvaneMazewickTitles, PixelsComeFromTheBoardsColourRules)
{
    const LastUpload roadvane = RunRoadvane(512, 512);
    // Outside the 480 x 480 window the cleared buffer stays black.
    EXPECT_EQ(Pixel(roadvane, 500, 10), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Pixel(roadvane, 10, 490), (std::vector<uint8_t>{0, 0, 0}));
    // The box row of alpha RAM (row 25) shows at output rows 479 - (400..415);
    // the box frame's top line is green, its inner square white.
    const int top = 479 - (25 * 16 + 15);
    // Column 2 begins at x = 16 and not 32: the picture is shifted left by one 16-pixel cell.
    EXPECT_EQ(Pixel(roadvane, 2 * 16 - 16, top), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(Pixel(roadvane, 2 * 16 - 16 + 4, top + 4), (std::vector<uint8_t>{255, 255, 255}));

    const LastUpload mazewick = RunMazewick(512, 512);
    EXPECT_EQ(Pixel(mazewick, 200, 4), (std::vector<uint8_t>{0xFF, 0x30, 0x91})) << "border colour 1: entry 0x44";
    // Row 4 gives two colours because x = 40 lies left of the split and x = 200 right of it.
    EXPECT_EQ(Pixel(mazewick, 40, 4), (std::vector<uint8_t>{0xFF, 0x9E, 0x70}))
        << "left of the split: set B's register 5, entry 0x5E";
    EXPECT_EQ(Pixel(mazewick, 40, 100), (std::vector<uint8_t>{0x25, 0x00, 0xBB})) << "set B's colour 0: entry 0x08";
    EXPECT_EQ(Pixel(mazewick, 100, 300), (std::vector<uint8_t>{0, 0, 0})) << "below the line count";
}

TEST(RoadvaneMazewickTitles, SmallTexturesGetTheMatchingCornerAndCopiesStayInside)
{
    // The smaller texture must show the top left 256 x 256 pixels at full size, not a scaled
    // picture.
    const LastUpload fullRoad = RunRoadvane(512, 512), smallRoad = RunRoadvane(256, 256);
    const LastUpload fullMaze = RunMazewick(512, 512), smallMaze = RunMazewick(256, 256);
    for (const auto* pair : {&fullRoad, &fullMaze})
    {
        const LastUpload& full = *pair;
        // The loop visits the full pictures by address, and that address picks the small picture
        // of the same board.
        const LastUpload& small = pair == &fullRoad ? smallRoad : smallMaze;
        // Pixel indexes with the upload's own width, so the sizes have to be right before the
        // loops read anything.
        ASSERT_EQ(small.width, 256);
        ASSERT_EQ(small.height, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(Pixel(small, x, y), Pixel(full, x, y)) << x << "," << y;
    }

    StartRoadvane(512, 512);
    std::vector<uint8_t> block(64, 0xEE);
    Roadvane_ReadMemBlock(block.data(), 0xFFF0, 64);
    EXPECT_EQ(block[15], 0x00);
    EXPECT_EQ(block[16], 0xEE) << "16 bytes copied";
    Roadvane_Dispose();

    StartMazewick(512, 512);
    std::vector<uint8_t> source(64, 0x5A);
    Mazewick_WriteMemBlock(source.data(), 0xFFF0, 64);
    // block is still filled from the Roadvane read: only its first 16 bytes may turn to 0x5A, and
    // the 0xEE from index 16 on has to outlast this copy too.
    Mazewick_ReadMemBlock(block.data(), 0xFFF0, 64);
    EXPECT_EQ(block[15], 0x5A);
    EXPECT_EQ(block[16], 0xEE);
    Mazewick_Dispose();
}

TEST(RoadvaneMazewickTitles, LoadersControlsAndHighScoresThroughTheEntryPoints)
{
    // No ROM is loaded in this part; the high-score calls and the controls need only Initialize.
    ASSERT_EQ(Roadvane_Initialize(512, 512), 1);
    const std::vector<uint8_t> zeros(0x20000, 0);
    EXPECT_EQ(Roadvane_InitAlpha(zeros.data(), 4097), 0);
    EXPECT_EQ(Roadvane_InitTiles(zeros.data(), 0x7FFF), 0);
    EXPECT_EQ(Roadvane_InitSprites(nullptr, 0x20000), 0);
    EXPECT_EQ(Roadvane_InitProgram(zeros.data(), 0xDFFF), 0);

    // Only the first record is filled. The other nine stay zero and must come back as zeros,
    // initials included.
    uint8_t table[70] = {};
    const uint32_t score = 123456;
    for (int b = 0; b < 4; ++b)
        table[b] = static_cast<uint8_t>(score >> (8 * b));
    table[4] = 'R';
    table[5] = 'D';
    table[6] = 'V';
    Roadvane_SetHighScoreTable(table);
    uint8_t memory[16];
    Roadvane_ReadMemBlock(memory, 0xF43B, 5);
    EXPECT_EQ(std::vector<uint8_t>(memory, memory + 5), (std::vector<uint8_t>{2, 3, 4, 5, 6}));
    Roadvane_ReadMemBlock(memory, 0xF46A, 4);
    EXPECT_EQ(std::vector<uint8_t>(memory, memory + 4), (std::vector<uint8_t>{0x00, 0x12, 0x34, 0x56}));
    uint8_t back[70];
    Roadvane_GetHighScoreTable(back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 70), std::vector<uint8_t>(table, table + 70));

    Roadvane_UpdatePedal(0, 1);
    Roadvane_UpdateWheel(0, 0.5f);
    // Bit 4 is set for the first time since Initialize, so this counts as a press and moves the
    // gear to 1.
    Roadvane_UpdateControls(0, 0x10);
    EXPECT_EQ(Roadvane_GetGearShift(), 1);
    Roadvane_Dispose();

    // The program lights lamp 0 in its fourth frame after start-up.
    StartRoadvane(512, 512);
    // Filled with 7 so that a lamp GetLampState doesn't write would show up in the comparison.
    int32_t lamps[5] = {7, 7, 7, 7, 7};
    for (int i = 0; i < 4; ++i)
        Roadvane_RunForOneFrame();
    Roadvane_GetLampState(lamps);
    EXPECT_EQ(std::vector<int32_t>(lamps, lamps + 5), (std::vector<int32_t>{1, 0, 0, 0, 0}));
    Roadvane_Dispose();

    ASSERT_EQ(Mazewick_Initialize(512, 512), 1);
    // One byte less than the 0x7010 the loader needs. The 0x8000 below is accepted, and zeros is
    // long enough for both.
    EXPECT_EQ(Mazewick_InitializeRom(zeros.data(), 0x700F), 0);
    EXPECT_EQ(Mazewick_InitializeRom(nullptr, 0x7010), 0);
    EXPECT_EQ(Mazewick_InitializeRom(zeros.data(), 0x8000), 1) << "bytes after 0x7010 are not read";
    Mazewick_Dispose();
    EXPECT_EQ(Mazewick_InitializeCPU(), 0) << "no board after Dispose";
}
