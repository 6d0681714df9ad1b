// Dunvarra end to end through its entry points on the build's home-made ROM
// set: start-up, sound commands and replies, coins, and the uploaded picture
// of each variant against its reviewed golden image.
#include <gtest/gtest.h>

#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"
#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
class DunvarraTitle : public ::testing::Test
{
protected:
    void Load(int variant)
    {
        const std::vector<uint8_t> mob = ReadRomFile("dunvarra", "mob"), an = ReadRomFile("dunvarra", "an"),
                                   eeprom = ReadRomFile("dunvarra", "eeprom"),
                                   program = ReadRomFile("dunvarra", "program");
        ASSERT_EQ(program.size(), 0x60000u);
        ASSERT_EQ(eeprom.size(), 4096u);
        h = Dunvarra_Initialize(512, 256);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(Dunvarra_InitializeMobRom(h, mob.data(), static_cast<int>(mob.size())), 1);
        ASSERT_EQ(Dunvarra_InitializeAnRom(h, an.data(), static_cast<int>(an.size())), 1);
        ASSERT_EQ(Dunvarra_InitializeEEROM(h, eeprom.data(), static_cast<int>(eeprom.size())), 1);
        ASSERT_EQ(Dunvarra_InitializeFixedCPU(h, program.data(), static_cast<int>(program.size()), variant), 1);
    }
    // Frames as the scripts run them; the sound lines as titlerun prints them.
    std::vector<std::string> Run(int frames)
    {
        std::vector<std::string> lines;
        for (int frame = 1; frame <= frames; ++frame)
        {
            Dunvarra_UpdateControls(h, 0, 0);
            Dunvarra_RunForOneFrame(h);
            int32_t events[64];
            Dunvarra_GetPlayedSounds(h, events, 64);
            capture.uploads.clear();
            Dunvarra_Render(h, 1, 512, 256);
            if (events[0] == -1)
                continue;
            std::string line = "frame " + std::to_string(frame) + ":";
            for (int e = 0; e < 64 && events[e] != -1; ++e)
                line += " (" + std::to_string(events[e] >> 16) + "," + std::to_string(events[e] & 0xFFFF) + ")";
            lines.push_back(line);
        }
        return lines;
    }
    int Word(int address) { return (Dunvarra_ReadMem8(h, address) << 8) | Dunvarra_ReadMem8(h, address + 1); }
    void TearDown() override { Dunvarra_Dispose(h); }
    void* h = nullptr;
    UploadCapture capture;
};

TEST_F(DunvarraTitle, Variant0AfterStartupMatchesItsGoldenPicture)
{
    Load(0);
    Dunvarra_SkipStartup(h);
    const std::vector<std::string> sounds = Run(10);
    ASSERT_EQ(capture.uploads.size(), 1u);
    EXPECT_TRUE(MatchesGolden(capture.uploads[0], "dunvarra-0"));
    // Commands by the program's frame count: 61 (a loop), 65 (ends it), 3 (a
    // query, no event), 20. The start-up's events wait for the first read.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].rfind("frame 1: (3,20) (3,61) (13,61)", 0), 0u) << sounds[0];
    EXPECT_EQ(sounds[1], "frame 3: (3,61)");
    EXPECT_EQ(Word(0x904DCA + 12), 0x4070) << "the settings word start-up wrote";
}

// Two coins in slot 0 count on coin counter 3; the program's next command 3
// gets them in its reply (0x80, read by its level-6 handler into 0x800004),
// the one after gets 0.
TEST_F(DunvarraTitle, CoinsReachTheProgramThroughTheSoundReply)
{
    Load(0);
    Dunvarra_SkipStartup(h);
    Dunvarra_AddCoin(h, 0);
    Dunvarra_AddCoin(h, 0);
    std::vector<int> replies;
    for (int frame = 0; frame < 64; ++frame)
    {
        const int before = Word(0x800006);
        Dunvarra_RunForOneFrame(h);
        if (Word(0x800006) != before)
            replies.push_back(Dunvarra_ReadMem8(h, 0x800004));
    }
    EXPECT_EQ(replies, std::vector<int>({0x80, 0x00}));
}

TEST_F(DunvarraTitle, Variant2KeepsTheBoxAndClearsItsCharacters)
{
    Load(2);
    Dunvarra_SkipStartup(h);
    Run(10);
    ASSERT_EQ(capture.uploads.size(), 1u);
    EXPECT_TRUE(MatchesGolden(capture.uploads[0], "dunvarra-2"));
}
} // namespace

#ifdef TITLERUN_PROGRAM
// titlerun's --variant reaches the program loader: each variant's picture is
// the one its golden image holds. A variant out of range, or one given to a
// title without variants, is a usage error (exit status 2).
TEST(DunvarraTitleRun, VariantOptionPicksTheVariant)
{
    for (int variant : {0, 2})
    {
        const std::string out = ::testing::TempDir() + "dunvarra-titlerun-" + std::to_string(getpid()) + "-" + std::to_string(variant) + ".png";
        const std::string command = std::string(TITLERUN_PROGRAM) + " dunvarra --skip-startup --frames 10 --variant " +
                                    std::to_string(variant) + " --png " + out + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        CapturedUpload upload;
        upload.pixels = ReadPng(out, UploadFormat::RGB, upload.width, upload.height);
        EXPECT_TRUE(MatchesGolden(upload, "dunvarra-" + std::to_string(variant)));
        std::remove(out.c_str());
    }
    for (const char* args : {" dunvarra --variant 3", " dunvarra --variant -1", " dunvarra --variant x",
                             " tromplex --variant 0"})
    {
        const std::string command = std::string(TITLERUN_PROGRAM) + args + " 2> /dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
    }
}
#endif
