// hall_wav_rms WAV SECONDS: prints the RMS level in dBFS, over all channels,
// of the last SECONDS of a program's WAV output (DUZAD_AUDIO_WAV); exit 0.
// Exit 2 when the file cannot be read or is shorter than that.
#include "tests/support/audio/WavAnalysis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kUsage[] = "usage: hall_wav_rms WAV SECONDS\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    WavSamples wav;
    const double seconds = std::atof(argv[2]);
    if (!ReadWav(argv[1], wav) || wav.rate <= 0 || seconds <= 0.0)
    {
        std::fprintf(stderr, "hall_wav_rms: cannot read %s\n", argv[1]);
        return 2;
    }
    const size_t count = size_t(seconds * wav.rate);
    if (count > wav.frames())
    {
        std::fprintf(stderr, "hall_wav_rms: %s holds %zu frames, fewer than %.1f s\n", argv[1], wav.frames(), seconds);
        return 2;
    }
    std::printf("%.1f\n", RmsDb(wav, wav.frames() - count, count));
    return 0;
}
