// cabinet_wav_tone WAV ID
// The program check's sound step: whether arcade's WAV output (DUZAD_AUDIO_WAV)
// holds soundgen's tone of sound id ID (SoundgenToneFrequency). From the
// first sample louder than -40 dBFS on, 100 ms windows a 5 ms step apart
// are measured on the first channel; the tone is there when one window's
// upward zero crossings per second are within 2 % of the tone's frequency
// (other clips may sound before and after it). Exit 0 with the window's
// time on stdout when found, 1 with the closest rate when not, 2 when the
// file cannot be read or is silent.
#include "tests/support/audio/WavAnalysis.h"
#include "tools/soundgen/ToneOfId.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kUsage[] = "usage: cabinet_wav_tone WAV ID\n";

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
    if (!ReadWav(argv[1], wav) || wav.channels < 1 || wav.rate < 1)
    {
        std::fprintf(stderr, "cabinet_wav_tone: cannot read %s\n", argv[1]);
        return 2;
    }
    const double expected = SoundgenToneFrequency(std::atoi(argv[2]));
    size_t onset = wav.frames();
    for (size_t i = 0; i < wav.samples.size(); ++i)
        if (std::fabs(wav.samples[i]) > 0.01f)
        {
            onset = i / size_t(wav.channels);
            break;
        }
    if (onset == wav.frames())
    {
        std::fprintf(stderr, "cabinet_wav_tone: %s is silent\n", argv[1]);
        return 2;
    }
    const size_t window = size_t(wav.rate) / 10;
    const size_t step = size_t(wav.rate) / 200;
    double closest = 0.0;
    for (size_t first = onset; first + window <= wav.frames(); first += step)
    {
        const double rate =
            UpwardCrossingsPerSecond(wav.samples.data(), size_t(wav.channels), first, window, double(wav.rate));
        if (std::fabs(rate - expected) <= 0.02 * expected)
        {
            std::printf("cabinet_wav_tone: %.1f Hz (tone %.1f Hz) at %.3f s\n", rate, expected,
                        double(first) / wav.rate);
            return 0;
        }
        if (std::fabs(rate - expected) < std::fabs(closest - expected))
            closest = rate;
    }
    std::fprintf(stderr, "cabinet_wav_tone: no 100 ms at %.1f Hz within 2 %% in %s (closest %.1f Hz)\n", expected,
                 argv[1], closest);
    return 1;
}
