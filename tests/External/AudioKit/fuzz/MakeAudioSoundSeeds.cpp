// Writes the seeds of fuzz_audio_sounds into the folder named on the command
// line: short WAV, AIFF, FLAC, Ogg Vorbis and MP3 files written by libsndfile
// and the hand-written MOD of the kit tests.
#include "tests/support/audio/SoundFixtures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

// The same text serves both exits: asked for with --help it goes to stdout with status 0, and
// after a wrong argument count it goes to stderr with status 2.
const char kUsage[] = "usage: make_audio_sound_seeds <folder>\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // Missing parent folders are made too, and a folder that already exists is accepted. This
    // overload reports failure by throwing.
    std::filesystem::create_directories(dir);
    struct Seed { const char* name; int format; int channels; int rate; size_t frames; };
    const Seed seeds[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 600},
        {"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 400},
        {"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 11025, 1000},
        {"pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 44100, 300},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 2000},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 2000},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 22050, 2304},
    };
    int failures = 0;
    // A seed that can't be written does not end the loop. The others are still tried, and any
    // failure counted here turns the exit status into 1.
    for (const Seed& s : seeds) {
        const std::string path = (dir / s.name).string();
        // An empty return from WriteSoundFile marks the failure. The signal is built with the
        // seed's own channel count, so its samples match the format being written.
        if (AudioKitTest::WriteSoundFile(path, s.format, s.channels, s.rate,
                                         AudioKitTest::TestSignal16(s.frames, s.channels)).empty()) {
            std::fprintf(stderr, "make_audio_sound_seeds: could not write %s\n", path.c_str());
            ++failures;
        }
    }
    AudioKitTest::WriteBytes((dir / "tune.mod").string(), AudioKitTest::MakeMod());
    return failures == 0 ? 0 : 1;
}
