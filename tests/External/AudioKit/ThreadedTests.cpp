// The mixer running on its own thread while the main thread changes the DSP
// network: releasing a DSP never overlaps its read callback.
#include "tests/support/audio/AudioKitTestSupport.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace AudioKit;
using namespace AudioKitTest;

namespace {

struct Filter {
    float factor = 0.5f;
    std::atomic<int> inside{0};
};
std::atomic<int> g_Calls{0};

Result FilterRead(DSPState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    Filter* f = static_cast<Filter*>(state->pluginData);
    f->inside.fetch_add(1);
    g_Calls.fetch_add(1);
    for (unsigned i = 0; i < length * static_cast<unsigned>(inChannels); ++i)
        out[i] = in[i] * f->factor;   // reads the record the main thread frees after release
    f->inside.fetch_sub(1);
    return kOk;
}

TEST(AudioKitThreaded, ReleasingDspsWhileTheMixerRuns)
{
    Rig rig(kSpeakerStereo, 256);
    PcmSound tone = Sine(440.0f, 48000.0f, 48000);
    Channel ch;
    ASSERT_EQ(rig.system->playSound(kChannelFree, &tone, false, &ch), kOk);
    ChannelGroup group;
    ASSERT_EQ(rig.system->createChannelGroup("wet", &group), kOk);
    ch.setChannelGroup(group);
    rig.system->setCaptureCallback(nullptr, nullptr);

    std::atomic<bool> stop{false};
    g_Calls = 0;
    std::thread mixer([&] {
        while (!stop.load()) {
            rig.system->stepOutput(256);
            std::this_thread::yield();   // a real output waits between blocks
        }
    });
    // Rounds of adding and releasing filters until the mixer thread has met
    // at least one of them: on a busy machine a round can pass before it runs.
    for (int round = 0; round < 200 && g_Calls.load() == 0; ++round) {
        for (int i = 0; i < 2000; ++i) {
            auto filter = std::make_unique<Filter>();
            DSPDescription d{};
            d.read = &FilterRead;
            d.userData = filter.get();
            DSP dsp;
            ASSERT_EQ(rig.system->createDSP(&d, &dsp), kOk);
            ASSERT_EQ((i % 2 ? group : rig.master()).addDSP(dsp), kOk);
            if (i % 3 == 0)
                dsp.setBypass(true);
            if (i % 5 == 0)
                std::this_thread::yield();
            ASSERT_EQ(dsp.release(), kOk);
            EXPECT_EQ(filter->inside.load(), 0) << "released while its callback ran";
            filter.reset();   // the callback must never see it again
            if (i % 7 == 0) {
                ChannelGroup extra;
                rig.system->createChannelGroup("extra", &extra);
                group.addGroup(extra);
                extra.release();
            }
        }
    }
    stop = true;
    mixer.join();
    EXPECT_GT(g_Calls.load(), 0) << "the filters ran on the mixer thread";
    bool playing = false;
    EXPECT_EQ(ch.isPlaying(&playing), kOk);
}

TEST(AudioKitThreaded, HandlesStayValidOrInvalidAcrossThreads)
{
    // Voices end on the mixer thread while the main thread keeps using their handles.
    Rig rig(kSpeakerStereo, 128);
    PcmSound blip = Constant(0.25f, 100);
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        while (!stop.load()) {
            rig.system->stepOutput(128);
            std::this_thread::yield();
        }
    });
    rig.system->setCaptureCallback(nullptr, nullptr);
    for (int i = 0; i < 3000; ++i) {
        Channel ch;
        ASSERT_EQ(rig.system->playSound(kChannelFree, &blip, false, &ch), kOk);
        const Result r = ch.setVolume(0.5f);
        EXPECT_TRUE(r == kOk || r == kErrInvalidHandle);
        bool playing;
        const Result p = ch.isPlaying(&playing);
        EXPECT_TRUE(p == kOk || p == kErrInvalidHandle);
        unsigned hi, lo;
        rig.system->lockDSP();
        rig.system->getDSPClock(&hi, &lo);
        ch.setDelay(kDelayDspClockStart, hi, lo + 64);
        rig.system->unlockDSP();
        rig.system->update();
    }
    stop = true;
    mixer.join();
}

} // namespace
