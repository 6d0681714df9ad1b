// The sound road through the real programs: cabinet_sound_replay on the
// showcase fixture's clips (tests/data/showcase), and arcade's headless run
// of its hall onto the audio kit's WAV-file output. Both read the written
// WAV back.
#include "tests/support/audio/WavAnalysis.h"
#include "tools/soundgen/ToneOfId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Runs a shell command; its exit status (-1 when it did not exit).
int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AudioProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        work = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/audio_program_" + std::to_string(getpid()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(RunCommand("rm -rf '" + work + "' && mkdir -p '" + work + "'"), 0);
        ASSERT_EQ(RunCommand(DUZAD_TEST_SHOWCASE_DATA " '" + work + "/Data' > '" + work + "/playerdata.log' 2>&1"), 0)
            << ReadText(work + "/playerdata.log");
    }
    void TearDown() override { RunCommand("rm -rf '" + work + "'"); }

    std::string work;
};

// Non-silent spans [start, end) of a stereo WAV, with gaps shorter than
// `bridge` frames closed.
std::vector<std::pair<size_t, size_t>> Spans(const WavSamples& wav, size_t bridge)
{
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t i = 0; i < wav.frames(); ++i)
    {
        bool sound = false;
        for (int c = 0; c < wav.channels; ++c)
            sound = sound || wav.samples[i * size_t(wav.channels) + size_t(c)] != 0.0f;
        if (!sound)
            continue;
        if (!spans.empty() && i - spans.back().second <= bridge)
            spans.back().second = i + 1;
        else
            spans.emplace_back(i, i + 1);
    }
    return spans;
}
} // namespace

TEST_F(AudioProgramTest, CabinetSoundReplayStartsAndStopsWhereTheTraceSays)
{
    // Ten seconds at 60 frames a second (735 output frames each): a 0.25 s
    // sample, a 0.5 s compressed stream, music streamed from the resource
    // file and stopped, the 4 s ambience looping for 5 s, and a sample stopped
    // after three frames.
    std::ofstream(work + "/trace.txt") << "# frame clip action\n"
                                          "30 Coin play\n"
                                          "120 Zap play\n"
                                          "160 Tune play\n"
                                          "220 Tune stop\n"
                                          "240 HallAmbience loop on\n"
                                          "240 HallAmbience play\n"
                                          "540 HallAmbience stop\n"
                                          "560 Coin play\n"
                                          "563 Coin stop\n"
                                          "600 end\n";
    ASSERT_EQ(RunCommand("'" DUZAD_TEST_SOUND_REPLAY "' --data '" + work + "/Data' '" + work + "/trace.txt' '" + work +
                  "/replay.wav' > '" + work + "/replay.log' 2>&1"),
              0)
        << ReadText(work + "/replay.log");
    // The music's bytes sit in the streamed resource file beside the assets.
    EXPECT_GT(ReadText(work + "/Data/sharedassets0.assets.resS").size(), 1000u);
    WavSamples wav;
    ASSERT_TRUE(ReadWav(work + "/replay.wav", wav));
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.frames(), 600u * 735u);

    const size_t block = 1024;
    struct Expected
    {
        size_t start;
        size_t end;
        size_t startTolerance;
    };
    const Expected expected[] = {
        {30 * 735, 30 * 735 + 11025, block},   // the whole coin
        {120 * 735, 120 * 735 + 22050, block}, // the whole zap
        // The MP3 decoder may hand back the encoder's leading silence.
        {160 * 735, 220 * 735, 4 * block},     // the music, cut
        {240 * 735, 540 * 735, block},         // the ambience, past its 4 s, to its stop
        {560 * 735, 563 * 735, block},         // the coin, cut
    };
    const std::vector<std::pair<size_t, size_t>> spans = Spans(wav, 512);
    ASSERT_EQ(spans.size(), std::size(expected)) << ReadText(work + "/replay.log");
    for (size_t i = 0; i < spans.size(); ++i)
    {
        EXPECT_GE(spans[i].first, expected[i].start) << "span " << i;
        EXPECT_LT(spans[i].first, expected[i].start + expected[i].startTolerance) << "span " << i;
        EXPECT_LE(spans[i].second, expected[i].end + block) << "span " << i;
        EXPECT_GT(spans[i].second + block, expected[i].end) << "span " << i;
    }

    // The tracker tune and the spoken greeting decode and are heard.
    for (const char* clip : {"AttractTune", "Welcome"})
    {
        std::ofstream(work + "/other.txt") << "0 " << clip << " play\n60 end\n";
        ASSERT_EQ(RunCommand("'" DUZAD_TEST_SOUND_REPLAY "' --data '" + work + "/Data' '" + work + "/other.txt' '" +
                             work + "/other.wav' > '" + work + "/other.log' 2>&1"),
                  0)
            << ReadText(work + "/other.log");
        WavSamples other;
        ASSERT_TRUE(ReadWav(work + "/other.wav", other));
        double sum = 0.0;
        for (float s : other.samples)
            sum += double(s) * s;
        EXPECT_GT(std::sqrt(sum / double(other.samples.size())), 0.01) << clip;
    }

    // A trace naming a clip the data do not hold is refused.
    std::ofstream(work + "/bad.txt") << "10 NoSuchClip play\n";
    EXPECT_EQ(RunCommand("'" DUZAD_TEST_SOUND_REPLAY "' --data '" + work + "/Data' '" + work + "/bad.txt' '" + work +
                  "/bad.wav' > '" + work + "/bad.log' 2>&1"),
              1);
    EXPECT_NE(ReadText(work + "/bad.log").find("no clip named 'NoSuchClip'"), std::string::npos)
        << ReadText(work + "/bad.log");
}

TEST_F(AudioProgramTest, TheHeadlessHallIsHeard)
{
    const std::string wavPath = work + "/hall.wav";
    ASSERT_EQ(RunCommand("SDL_AUDIODRIVER=dummy DUZAD_AUDIO_WAV='" + wavPath + "' '" DUZAD_TEST_ARCADE
                  "' --headless --data '" + work + "/Data' --frames 90 --prefs '" + work + "/prefs.json' > '" + work +
                  "/arcade.log' 2>&1"),
              0)
        << ReadText(work + "/arcade.log");
    const std::string log = ReadText(work + "/arcade.log");
    EXPECT_EQ(log.find("FMOD failed"), std::string::npos) << log;
    WavSamples wav;
    ASSERT_TRUE(ReadWav(wavPath, wav)) << log;
    ASSERT_GT(wav.frames(), 0u);
    const double level = RmsDb(wav, 0, wav.frames());
    EXPECT_GT(level, -40.0) << "RMS " << level << " dB over " << wav.frames() << " frames";
}

// soundgen's files: 16-bit mono PCM at the given rate, a quarter second (a
// second for looped ids) of the id's tone; bad arguments write nothing.
TEST_F(AudioProgramTest, SoundgenWritesOneToneFilePerId)
{
    const std::string out = work + "/sounds";
    ASSERT_EQ(RunCommand("'" DUZAD_TEST_SOUNDGEN "' --out '" + out +
                         "' --pattern 'tone%d.wav' --rate 44100 --looped 12 3 12 40-41 > '" + work + "/gen.log' 2>&1"),
              0)
        << ReadText(work + "/gen.log");
    for (int id : {3, 12, 40, 41})
    {
        const std::string path = out + "/tone" + std::to_string(id) + ".wav";
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << path;
        sf_close(file);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16) << id;
        EXPECT_EQ(info.channels, 1) << id;
        EXPECT_EQ(info.samplerate, 44100) << id;
        EXPECT_EQ(info.frames, id == 12 ? 44100 : 11025) << id;
        WavSamples wav;
        ASSERT_TRUE(ReadWav(path, wav));
        const double expected = SoundgenToneFrequency(id);
        EXPECT_NEAR(UpwardCrossingsPerSecond(wav.samples.data(), 1, 441, 8820, 44100.0), expected, 0.02 * expected)
            << id;
    }
    for (const char* bad : {"--pattern 'tone.wav' 1", "--pattern 'a/tone%d.wav' 1", "--pattern 'tone%d.wav' 70000",
                            "--pattern 'tone%d.wav' --looped 2 1", "--pattern 'tone%d%d.wav' 1"})
    {
        EXPECT_EQ(RunCommand("'" DUZAD_TEST_SOUNDGEN "' --out '" + work + "/bad' " + bad + " 2> /dev/null"), 1) << bad;
    }
}
