// Audio sources on a hand-stepped output: the manager's kit system is closed
// after its first start and reopened on the kit's manual WAV-file output (or
// its manual silent output) at a chosen rate, so each test mixes exactly the
// frames it steps and reads the written file back.
#pragma once

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "tests/support/audio/SoundFixtures.h"
#include "tests/Runtime/Audio/AudioTestFixture.h"

#include <cmath>
#include <sndfile.h>
#include <string>
#include <vector>

class AudioSourceTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        time->ResetTime();
        time->Update();
    }

    // Restarts the sound system on the manual WAV output (float samples,
    // stereo) at rate; wav false gives the manual silent output.
    void StartManual(int rate, bool wav = true)
    {
        audio->AfterLoad(0);
        ASSERT_TRUE(audio->IsSoundSystemRunning());
        audio->CloseSoundSystem();
        AudioKit::System* system = audio->GetSystem();
        ASSERT_EQ(system->setOutput(wav ? AudioKit::kOutputWavFileManual : AudioKit::kOutputNoSoundManual),
                  AudioKit::kOk);
        if (wav)
        {
            wavPath = AudioKitTest::FixturePath("source_" + std::to_string(++s_WavCount) + ".wav");
            ASSERT_EQ(system->setWavOutput(wavPath.c_str(), true), AudioKit::kOk);
        }
        ASSERT_EQ(system->setSoftwareFormat(rate, 2), AudioKit::kOk);
        ASSERT_TRUE(audio->StartSoundSystem());
        audio->AfterLoad(0);
        unsigned length = 0;
        int buffers = 0;
        system->getDSPBufferSize(&length, &buffers);
        blockLength = length;
        mixed = 0;
        // The kit's clock runs on across restarts; the new file starts here.
        clockAtOpen = Clock();
    }

    AudioKit::System& Kit() { return *audio->GetSystem(); }

    void Step(unsigned frames)
    {
        ASSERT_EQ(Kit().stepOutput(frames), AudioKit::kOk);
        mixed += frames;
    }

    uint64_t Clock()
    {
        unsigned high = 0, low = 0;
        Kit().getDSPClock(&high, &low);
        return (uint64_t(high) << 32) | low;
    }

    // Closes the output and reads the whole file (interleaved stereo floats).
    std::vector<float> Finish()
    {
        audio->CloseSoundSystem();
        SF_INFO info{};
        SNDFILE* file = sf_open(wavPath.c_str(), SFM_READ, &info);
        EXPECT_NE(file, nullptr) << wavPath;
        if (file == nullptr)
            return {};
        EXPECT_EQ(info.channels, 2);
        std::vector<float> samples(size_t(info.frames) * 2);
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
        return samples;
    }

    static double Rms(const std::vector<float>& samples, int channel, size_t first, size_t count)
    {
        double sum = 0.0;
        for (size_t i = first; i < first + count; ++i)
            sum += double(samples[i * 2 + size_t(channel)]) * samples[i * 2 + size_t(channel)];
        return std::sqrt(sum / double(count));
    }

    static long FirstSound(const std::vector<float>& samples)
    {
        for (size_t i = 0; i < samples.size() / 2; ++i)
            if (samples[i * 2] != 0.0f || samples[i * 2 + 1] != 0.0f)
                return long(i);
        return -1;
    }

    // A loaded WAV clip of a constant level: mono 16-bit at rate.
    AudioClip* ConstantClip(int16_t level, size_t frames, bool threeD, int rate = 44100)
    {
        const std::vector<int16_t> samples(frames, level);
        const std::vector<uint8_t> wav = AudioKitTest::WriteSoundFile(
            AudioKitTest::FixturePath("constant_" + std::to_string(++s_WavCount) + ".wav"),
            SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate, samples);
        AudioClip* clip = MakeClip(wav, AudioKit::kSoundTypeWav, AudioClip::kDecompressOnLoad, threeD);
        EXPECT_TRUE(clip->LoadSound());
        return clip;
    }

    AudioSource* MakeSource(const char* name, AudioClip* clip)
    {
        GameObject* go = CreateGameObject(name, "Transform", "AudioSource", nullptr);
        AudioSource* source = go->QueryComponent<AudioSource>();
        source->SetAudioClip(clip);
        return source;
    }

    static bool Paused(AudioKit::Channel channel)
    {
        bool paused = false;
        channel.getPaused(&paused);
        return paused;
    }

    std::string wavPath;
    unsigned blockLength = 1024;
    uint64_t mixed = 0;
    uint64_t clockAtOpen = 0;
    static inline int s_WavCount = 0;
};
