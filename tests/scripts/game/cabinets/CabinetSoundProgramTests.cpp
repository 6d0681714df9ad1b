// The cabinet's sound in the program's own output: arcade runs the fake
// cabinet's level headless on the real clock onto the audio kit's WAV-file
// output, with the fake's ROM folder holding soundgen's tones; the WAV is
// read back and the fake's first sound command is told by its tone.
#include "tests/support/cabinets/FakeBoard.h"

#include "tests/support/audio/WavAnalysis.h"
#include "tools/soundgen/ToneOfId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CabinetSoundProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        work = fs::path(DUZAD_TEST_WORK) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work);
        // The fake's ROM folder: its program and the tones soundgen wrote
        // for its ids at build time.
        const fs::path roms = work / "Documents/Roms/fake";
        fs::create_directories(roms);
        fs::copy(DUZAD_TEST_FAKE_SOUNDS, roms / "sounds", fs::copy_options::recursive);
        std::ofstream(roms / "program.bin", std::ios::binary) << std::string(256, '\x5a');
    }

    // Builds the level with the cabinet's soundAndScoresEnabled and runs the
    // program for 240 frames; false with the output on failure.
    void Run(bool sounds)
    {
        std::string scene = ReadText(DUZAD_TEST_SCENE);
        scene.replace(scene.find("@SOUNDS@"), 8, sounds ? "true" : "false");
        std::ofstream(work / "scene.txt") << scene;
        const fs::path data = work / "app/Data";
        ASSERT_EQ(RunCommand("'" DUZAD_TEST_PLAYERDATA "' build '" + (work / "scene.txt").string() + "' '" +
                             data.string() + "' --managed '" DUZAD_TEST_SCRIPTS_DIR "' --managed '" DUZAD_TEST_ENGINE_DIR
                             "' > '" + (work / "build.log").string() + "' 2>&1 && '" DUZAD_TEST_PLAYERDATA
                             "' builtin '" + data.string() + "' >> '" + (work / "build.log").string() + "' 2>&1"),
                  0)
            << ReadText(work / "build.log");
        // The real clock paces the WAV output, so no --frame-time.
        const int status = RunCommand("ARCADE_CABINET=fake SDL_AUDIODRIVER=dummy DUZAD_AUDIO_WAV='" +
                                      (work / "out.wav").string() + "' LD_LIBRARY_PATH='" DUZAD_TEST_LIB_DIR
                                      "' '" DUZAD_TEST_ARCADE "' --headless --app '" + (work / "app").string() +
                                      "' --frames 240 --prefs '" + (work / "prefs.json").string() + "' > '" +
                                      (work / "arcade.log").string() + "' 2>&1");
        log = ReadText(work / "arcade.log");
        ASSERT_EQ(status, 0) << log;
        ASSERT_TRUE(ReadWav((work / "out.wav").string(), wav)) << log;
        ASSERT_GT(wav.frames(), size_t(wav.rate)) << log;
    }

    // The first frame louder than -40 dBFS, or the frame count.
    size_t Onset() const
    {
        for (size_t i = 0; i < wav.samples.size(); ++i)
            if (std::fabs(wav.samples[i]) > 0.01f)
                return i / size_t(wav.channels);
        return wav.frames();
    }

    fs::path work;
    std::string log;
    WavSamples wav;
};

TEST_F(CabinetSoundProgramTest, TheFirstSoundCommandIsHeardWithItsTone)
{
    Run(true);
    if (HasFatalFailure())
        return;
    EXPECT_NE(log.find("EmuSoundPlayer: no main camera; 64 sources under 'FakeScreen'"), std::string::npos) << log;
    EXPECT_NE(log.find("fake: first emulated frame in frame"), std::string::npos) << log;
    const size_t onset = Onset();
    ASSERT_LT(onset, wav.frames()) << "the WAV is silent\n" << log;
    const size_t tenth = size_t(wav.rate) / 10;
    ASSERT_LT(onset + 3 * tenth, wav.frames()) << "the run ended with the sound";
    EXPECT_GT(RmsDb(wav, onset, wav.frames() - onset), -40.0);
    // 20 ms in, past the tone's fade; the loop of the second command starts
    // 15 emulated frames (a quarter second) after the first.
    const size_t first = onset + size_t(wav.rate) / 50;
    const double expected = SoundgenToneFrequency(kFakeOneShotId);
    EXPECT_NEAR(UpwardCrossingsPerSecond(wav.samples.data(), size_t(wav.channels), first, tenth, wav.rate), expected,
                0.02 * expected);
}

TEST_F(CabinetSoundProgramTest, WithoutSoundsAndScoresTheCabinetStaysSilent)
{
    Run(false);
    if (HasFatalFailure())
        return;
    EXPECT_NE(log.find("fake: first emulated frame in frame"), std::string::npos) << log;
    EXPECT_EQ(log.find("EmuSoundPlayer:"), std::string::npos) << log;
    EXPECT_EQ(Onset(), wav.frames()) << "something was heard";
    EXPECT_LT(RmsDb(wav, 0, wav.frames()), -60.0);
}
} // namespace
