// The demo's sound recipes: what they render, as the kit decodes it, and the
// messages of bad recipes.
#include "tests/Runtime/Audio/AudioTestFixture.h"
#include "tools/playerdata/SoundRecipe.h"

#include <cmath>

// Recipes in text form are rendered to encoded sound bytes, which the kit then opens from memory,
// so that encoder and decoder are checked against each other by the length in milliseconds. A
// second pass skips the kit and reads the raw samples of a rendered WAV. The last one feeds in bad
// recipes and compares the whole message, line number included.
TEST_F(AudioTest, SoundRecipesRenderFilesTheKitPlays)
{
    audio->AfterLoad(0);
    struct Case
    {
        const char* recipe;
        int type;
        unsigned expectedMs;
        double tolerance;
    };
    const Case cases[] = {
        {"format wav\nrate 22050\nlength 0.5\ntone 441 0.5\n", AudioKit::kSoundTypeWav, 500, 2},
        {"format ogg\nrate 22050\nlength 1\nsweep 100 900 0.4 # a chirp\nnoise 0.1 3\nfade 0.1\n",
         AudioKit::kSoundTypeOggVorbis, 1000, 2},
        // The MP3 encoder pads its last frame; the module's player counts
        // the song's end a few ticks late.
        {"format mp3\nrate 22050\nlength 1\ntone 300 0.3 2\n", AudioKit::kSoundTypeMpeg, 1000, 60},
        {"format mod\nchannel 0 C-2 - E-2\nchannel 3 A#3 # a comment\n", AudioKit::kSoundTypeMod, 7680, 150},
    };
    for (const Case& c : cases)
    {
        std::string bytes, error;
        ASSERT_TRUE(RenderSoundRecipe(c.recipe, bytes, error)) << error;
        AudioKit::CreateSoundExInfo info{};
        info.size = sizeof info;
        // The kit gets a bare pointer, so the byte count has to travel in the info structure.
        info.length = unsigned(bytes.size());
        info.suggestedSoundType = c.type;
        AudioKit::Sound* sound = audio->CreateSound(bytes.data(), info, AudioKit::kModeOpenMemory, false);
        ASSERT_NE(sound, nullptr) << c.recipe << audio->GetLastErrorString();
        // If getLength fails, ms stays 0, which is outside the tolerance of each case.
        unsigned ms = 0;
        sound->getLength(&ms, AudioKit::kTimeUnitMs);
        EXPECT_NEAR(double(ms), double(c.expectedMs), c.tolerance) << c.recipe;
        sound->release();
    }

    // A 16-bit WAV of one tone: the amplitude and the zero crossings hold.
    std::string bytes, error;
    // Without a format line the result is read as a 16-bit WAV.
    ASSERT_TRUE(RenderSoundRecipe("rate 8000\nlength 1\ntone 100 0.5\n", bytes, error)) << error;
    ASSERT_GT(bytes.size(), 44u + 16000u - 1u);
    // One second at 8000 Hz is 8000 samples of 2 bytes. Counting 16000 bytes back from the end
    // finds them whatever the header's exact size.
    const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data() + bytes.size() - 16000);
    int peak = 0, crossings = 0;
    for (int i = 1; i < 8000; ++i)
    {
        peak = std::max(peak, std::abs(int(samples[i])));
        // Only upward crossings count, one per period, so 100 Hz over one second gives 100. A
        // crossing right at the start is missed because the loop begins at 1, hence the tolerance
        // of 1.
        crossings += samples[i - 1] < 0 && samples[i] >= 0;
    }
    // Amplitude 0.5 of the 16-bit range is 0.5 * 32768 = 16384.
    EXPECT_NEAR(peak, 16384, 200);
    EXPECT_NEAR(crossings, 100, 1);

    struct Bad
    {
        const char* recipe;
        const char* message;
    };
    const Bad bad[] = {
        {"format flac\n", "line 1: bad 'format' line"},
        {"length 0\n", "line 1: bad 'length' line"},
        {"# fine\ntone 440\n", "line 2: bad 'tone' line"},
        {"rate 1000\n", "line 1: bad 'rate' line"},
        {"hum 3\n", "line 1: unknown word 'hum'"},
        {"format mod\nchannel 5 C-2\n", "line 2: bad 'channel' line"},
        {"format mod\nchannel 0 H-2\n", "line 2: bad 'channel' line"},
        {"voice 0.5\n", "line 1: bad 'voice' line"},
    };
    for (const Bad& b : bad)
    {
        // Both channel cases expect the same text, so a message left over from the first would let
        // the second pass.
        error.clear();
        EXPECT_FALSE(RenderSoundRecipe(b.recipe, bytes, error)) << b.recipe;
        EXPECT_EQ(error, b.message) << b.recipe;
    }
}
