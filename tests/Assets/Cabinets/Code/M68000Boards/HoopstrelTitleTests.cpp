// Hoopstrel end to end through its entry points on the build's home-made ROM
// set: the loaders, start-up skip, the events of the program's sound hand-over
// point and the two uploaded pictures against their reviewed golden images.
#include <gtest/gtest.h>

#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"
#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"

#include <string>
#include <vector>

namespace
{
// The scripts' order: Initialize, loaders, SkipStartup, then frames of
// controls, run, sounds and both renders. Returns one line per frame with
// events, as titlerun prints them.
std::vector<std::string> RunTitle(void* h, int frames, UploadCapture& capture)
{
    std::vector<std::string> lines;
    for (int frame = 1; frame <= frames; ++frame)
    {
        Hoopstrel_UpdateControls(h, 0, 0);
        Hoopstrel_RunForOneFrame(h);
        int32_t events[64];
        Hoopstrel_GetPlayedSounds(h, events, 64);
        capture.uploads.clear();
        Hoopstrel_RenderBackground(h, 1, 512, 512);
        Hoopstrel_RenderForeground(h, 1, 512, 512);
        if (events[0] == -1)
            continue;
        std::string line = "frame " + std::to_string(frame) + ":";
        for (int e = 0; e < 64 && events[e] != -1; ++e)
            line += " (" + std::to_string(events[e] >> 16) + "," + std::to_string(events[e] & 0xFFFF) + ")";
        lines.push_back(line);
    }
    return lines;
}

class HoopstrelTitle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rom = ReadRomFile("hoopstrel", "rom");
        gfx = ReadRomFile("hoopstrel", "gfx");
        ASSERT_FALSE(rom.empty());
        ASSERT_EQ(gfx.size(), 0x140000u);
        h = Hoopstrel_Initialize(512, 512);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(Hoopstrel_InitializeRom(h, rom.data(), static_cast<int>(rom.size())), 1);
        ASSERT_EQ(Hoopstrel_InitializeGfx(h, gfx.data(), static_cast<int>(gfx.size())), 1);
    }
    void TearDown() override { Hoopstrel_Dispose(h); }
    std::vector<uint8_t> rom, gfx;
    void* h = nullptr;
    UploadCapture capture;
};

TEST_F(HoopstrelTitle, TenFramesAfterStartupMatchTheGoldenPicturesAndSounds)
{
    Hoopstrel_SkipStartup(h);
    const std::vector<std::string> sounds = RunTitle(h, 10, capture);
    // Every fourth frame the program hands over the next of 0x31, 0x45, 0x06,
    // 0x12 (from frame count 4: 0x45 first); a music code (0x31, 0x06) first
    // stops the one playing. The program's count trails the board's frames
    // by three (its set-up takes the first frames), so the 29 hand-overs of
    // counts 4-116 fall in the start-up and stay in the list until its first
    // read; count 120 is frame 3 after it.
    const int table[4] = {0x31, 0x45, 0x06, 0x12};
    std::string startup = "frame 1:";
    int playing = 0;
    for (int count = 4; count <= 116; count += 4)
    {
        const int code = table[(count >> 2) & 3];
        if (code == 0x31 || code == 0x06)
        {
            if (playing != 0)
                startup += " (10," + std::to_string(playing) + ")";
            playing = code;
        }
        startup += " (3," + std::to_string(code) + ")";
    }
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], startup);
    EXPECT_EQ(sounds[1], "frame 3: (10,49) (3,6)");
    EXPECT_EQ(sounds[2], "frame 7: (3,18)");
    ASSERT_EQ(capture.uploads.size(), 2u);
    EXPECT_TRUE(MatchesGolden(capture.uploads[0], "hoopstrel-0"));
    EXPECT_TRUE(MatchesGolden(capture.uploads[1], "hoopstrel-1"));
}
} // namespace
