// Test sounds, a hand-stepped rig and signal measurements for the kit tests.
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "tests/support/audio/WavAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace AudioKitTest {

// An in-memory PCM sound.
class PcmSound : public AudioKit::Sound {
public:
    // The samples are interleaved, one value per channel for each frame. The channel count must
    // not be 0, because the length is found by dividing by it.
    PcmSound(std::vector<float> samples, int channels, float rate, unsigned mode = AudioKit::kModeLoopOff | AudioKit::kMode2D)
        : m_Samples(std::move(samples)), m_Channels(channels), m_Rate(rate), m_Mode(mode) {}
    int getChannels() const override { return m_Channels; }
    float getDefaultFrequency() const override { return m_Rate; }
    // Whole frames only: six stereo samples make 3 frames, and an incomplete last frame is not
    // counted.
    uint64_t getLengthFrames() const override { return m_Samples.size() / static_cast<size_t>(m_Channels); }
    unsigned getDefaultMode() const override { return m_Mode; }
    // Position and count are in frames, not samples, so stereo frame 3 starts at sample 6. The
    // caller's buffer must hold count times the channel count.
    void readFrames(uint64_t frame, unsigned count, float* out) override
    {
        EXPECT_LE(frame + count, getLengthFrames()) << "the mixer read past the sound";
        std::memcpy(out, m_Samples.data() + frame * static_cast<uint64_t>(m_Channels),
                    sizeof(float) * count * static_cast<size_t>(m_Channels));
    }

private:
    std::vector<float> m_Samples;
    int m_Channels;
    float m_Rate;
    unsigned m_Mode;
};

// Mono, peak 0.5, starting at zero phase. It loops without a jump only if the length holds whole
// cycles: 480 frames of 1000 Hz at 48000 Hz are exactly 10.
inline PcmSound Sine(float hz, float rate, size_t frames, unsigned mode = AudioKit::kModeLoopNormal | AudioKit::kMode2D)
{
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = 0.5f * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate);
    return PcmSound(std::move(s), 1, rate, mode);
}

inline PcmSound Constant(float value, size_t frames, unsigned mode = AudioKit::kModeLoopOff | AudioKit::kMode2D)
{
    return PcmSound(std::vector<float>(frames, value), 1, 48000.0f, mode);
}

// Rises from 1/frames to 1, so four frames give 0.25, 0.5, 0.75 and 1. No sample is 0, which lets
// a test tell the first frame from silence and find a position by its value.
inline PcmSound Ramp(size_t frames, unsigned mode = AudioKit::kModeLoopOff | AudioKit::kMode2D)
{
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = static_cast<float>(i + 1) / static_cast<float>(frames);
    return PcmSound(std::move(s), 1, 48000.0f, mode);
}

// A system on the hand-stepped silent output whose every mixed block is kept.
struct Rig {
    // The output, speaker mode, buffer and format are set before init, which starts the system
    // with them. The capture callback keeps this object's address, so a Rig must stay where it was
    // built.
    explicit Rig(int speakerMode = AudioKit::kSpeakerStereo, unsigned block = 1024, int rate = 48000, int channels = 100)
    {
        EXPECT_EQ(AudioKit::System_Create(&system), AudioKit::kOk);
        EXPECT_EQ(system->setOutput(AudioKit::kOutputNoSoundManual), AudioKit::kOk);
        EXPECT_EQ(system->setSpeakerMode(speakerMode), AudioKit::kOk);
        EXPECT_EQ(system->setDSPBufferSize(block, 4), AudioKit::kOk);
        EXPECT_EQ(system->setSoftwareFormat(rate, 0), AudioKit::kOk);
        EXPECT_EQ(system->init(channels, 0, nullptr), AudioKit::kOk);
        EXPECT_EQ(system->setCaptureCallback(&Rig::Capture, this), AudioKit::kOk);
        // The channel count is read back from the system because frames(), at() and the
        // measurements use it to find their way through the interleaved samples.
        system->getSoftwareFormat(nullptr, nullptr, &outChannels, nullptr, nullptr, nullptr);
    }
    ~Rig() { system->release(); }
    // Static because the callback is a plain function; the rig arrives through the user pointer.
    // Blocks are appended, so frame 0 is the first one mixed since the rig was made.
    static void Capture(const float* samples, unsigned frames, int channels, void* user)
    {
        Rig* rig = static_cast<Rig*>(user);
        rig->captured.insert(rig->captured.end(), samples, samples + static_cast<size_t>(frames) * channels);
    }
    void step(unsigned frames) { ASSERT_EQ(system->stepOutput(frames), AudioKit::kOk); }
    size_t frames() const { return captured.size() / static_cast<size_t>(outChannels); }
    // The frame must be below frames(), as nothing is checked here. In stereo, frame 10 of channel
    // 1 is index 21.
    float at(size_t frame, int channel) const { return captured[frame * outChannels + channel]; }
    // RMS of one channel over [first, first + count).
    double rms(int channel, size_t first, size_t count) const
    {
        double sum = 0.0;
        for (size_t i = first; i < first + count; ++i)
            sum += static_cast<double>(at(i, channel)) * at(i, channel);
        // The count must be above 0. Whole cycles of a sine with peak 0.5 give about 0.354.
        return std::sqrt(sum / static_cast<double>(count));
    }
    // Upward zero crossings per second over [first, first + count).
    double frequency(int channel, size_t first, size_t count, double rate = 48000.0) const
    {
        // Starts at the channel's first sample and strides over the others. The rate has to match
        // the one given to the Rig, or the result is scaled wrongly.
        return UpwardCrossingsPerSecond(captured.data() + channel, size_t(outChannels), first, count, rate);
    }
    AudioKit::ChannelGroup master()
    {
        AudioKit::ChannelGroup g;
        EXPECT_EQ(system->getMasterChannelGroup(&g), AudioKit::kOk);
        return g;
    }

    AudioKit::System* system = nullptr;
    int outChannels = 2;
    std::vector<float> captured;
};

// For amplitude ratios: 0.5 gives about -6.02 dB, 1 gives 0, and a ratio of 0 gives minus
// infinity.
inline double Db(double ratio) { return 20.0 * std::log10(ratio); }

} // namespace AudioKitTest
