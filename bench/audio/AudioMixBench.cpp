// Mixing cost of the audio kit: one second of 48 kHz stereo for 16, 64 and 100
// resampled, moving 3D voices, and for 64 voices through one active SFX
// reverb (CAVE's settings) on the master group. `realtime_factor` is seconds
// of audio mixed per second of time; the last benchmark searches the largest
// voice count that still mixes faster than real time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "External/AudioKit/AudioKit.h"

namespace
{
constexpr int kRate = 48000;
constexpr int kMaxVoices = 4095;

class ToneSound : public AudioKit::Sound
{
public:
    explicit ToneSound(float hz) : m_Samples(44100)
    {
        for (size_t i = 0; i < m_Samples.size(); ++i)
            m_Samples[i] = 0.1f * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / 44100.0));
    }
    int getChannels() const override { return 1; }
    float getDefaultFrequency() const override { return 44100.0f; }
    uint64_t getLengthFrames() const override { return m_Samples.size(); }
    unsigned getDefaultMode() const override { return AudioKit::kModeLoopNormal | AudioKit::kMode3D; }
    void readFrames(uint64_t frame, unsigned count, float* out) override
    {
        for (unsigned i = 0; i < count; ++i)
            out[i] = m_Samples[frame + i];
    }

private:
    std::vector<float> m_Samples;
};

float Rolloff(AudioKit::Channel, float distance)
{
    return distance <= 1.0f ? 1.0f : 1.0f / distance;
}

// A system on the hand-stepped silent output with `voices` playing 3D voices.
struct Mix
{
    explicit Mix(int voices) : tone(440.0f)
    {
        AudioKit::System_Create(&system);
        system->setOutput(AudioKit::kOutputNoSoundManual);
        system->setSoftwareFormat(kRate, 2);
        system->init(voices > 100 ? voices : 100, 0, nullptr);
        system->set3DRolloffCallback(&Rolloff);
        for (int i = 0; i < voices; ++i)
        {
            AudioKit::Channel ch;
            system->playSound(AudioKit::kChannelFree, &tone, true, &ch);
            const float angle = static_cast<float>(i) * 0.37f;
            const AudioKit::Vector pos{10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle)};
            const AudioKit::Vector vel{std::sin(angle), 0.0f, -std::cos(angle)};
            ch.set3DAttributes(&pos, &vel);
            ch.setFrequency(44100.0f * (0.9f + 0.002f * static_cast<float>(i % 100)));
            ch.set3DSpread(static_cast<float>(i % 4) * 30.0f);
            ch.setPaused(false);
            channels.push_back(ch);
        }
        system->update();
    }
    ~Mix() { system->release(); }

    // One second of audio, with the 3D stage run once per 20 ms frame.
    void second()
    {
        for (int frame = 0; frame < 50; ++frame)
        {
            system->update();
            system->stepOutput(kRate / 50);
        }
    }

    ToneSound tone;
    AudioKit::System* system = nullptr;
    std::vector<AudioKit::Channel> channels;
};

void BM_MixOneSecond(benchmark::State& state)
{
    Mix mix(static_cast<int>(state.range(0)));
    for (auto _ : state)
        mix.second();
    state.counters["voices"] = static_cast<double>(state.range(0));
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecond)->Arg(16)->Arg(64)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_MixOneSecondWithReverb(benchmark::State& state)
{
    Mix mix(static_cast<int>(state.range(0)));
    AudioKit::DSP reverb;
    mix.system->createDSPByType(AudioKit::kDspTypeSfxReverb, &reverb);
    // Dry, room, room HF, decay, HF ratio, reflections, their delay, reverb,
    // its delay, diffusion, density, HF reference, room LF, LF reference.
    const float cave[14] = {0, -1000, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 100, 100, 5000, 0, 250};
    for (int i = 0; i < 14; ++i)
        reverb.setParameter(i, cave[i]);
    AudioKit::ChannelGroup master;
    mix.system->getMasterChannelGroup(&master);
    master.addDSP(reverb);
    for (auto _ : state)
        mix.second();
    state.counters["voices"] = static_cast<double>(state.range(0));
    state.counters["reverbs"] = 1;
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecondWithReverb)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond);

double SecondsToMix(int voices)
{
    Mix mix(voices);
    const auto start = std::chrono::steady_clock::now();
    mix.second();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LargestRealtimeVoiceCount(benchmark::State& state)
{
    int best = 0;
    for (auto _ : state)
    {
        // Double until a second of audio takes longer than a second, then bisect.
        int low = 0, high = 16;
        while (high <= kMaxVoices && SecondsToMix(high) < 1.0)
        {
            low = high;
            high *= 2;
        }
        if (high > kMaxVoices)
            high = kMaxVoices + 1;
        while (high - low > 1)
        {
            const int mid = (low + high) / 2;
            if (SecondsToMix(mid) < 1.0)
                low = mid;
            else
                high = mid;
        }
        best = low;
    }
    state.counters["max_realtime_voices"] = best;
    state.counters["pool_limit"] = kMaxVoices;
}
BENCHMARK(BM_LargestRealtimeVoiceCount)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
