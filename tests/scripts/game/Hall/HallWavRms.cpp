// hall_wav_rms WAV SECONDS [FROM]: prints the RMS level in dBFS, over all
// channels, of the last SECONDS of a program's WAV output (DUZAD_AUDIO_WAV),
// or with FROM of the SECONDS from FROM seconds into the file; exit 0.
// Exit 2 when the file cannot be read or is shorter than that.
#include "tests/support/audio/WavAnalysis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kUsage[] = "usage: hall_wav_rms WAV SECONDS [FROM]\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3 && argc != 4)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    WavSamples wav;
    const double seconds = std::atof(argv[2]);
    const double from = argc == 4 ? std::atof(argv[3]) : 0.0;
    if (!ReadWav(argv[1], wav) || wav.rate <= 0 || seconds <= 0.0 || from < 0.0)
    {
        std::fprintf(stderr, "hall_wav_rms: cannot read %s\n", argv[1]);
        return 2;
    }
    const size_t count = size_t(seconds * wav.rate);
    const size_t first = argc == 4 ? size_t(from * wav.rate) : wav.frames() - std::min(count, wav.frames());
    if (count > wav.frames() || first + count > wav.frames())
    {
        std::fprintf(stderr, "hall_wav_rms: %s holds %zu frames, fewer than %.2f s from %.2f s\n", argv[1],
                     wav.frames(), seconds, from);
        return 2;
    }
    std::printf("%.1f\n", RmsDb(wav, first, count));
    return 0;
}
