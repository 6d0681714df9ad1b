// Voices, resampling, levels, pan, the DSP clock and delayed starts, voice
// lifetime and stealing, and channel groups, measured on rendered samples.
#include "tests/support/audio/AudioKitTestSupport.h"

#include <cstdint>

using namespace AudioKit;
using namespace AudioKitTest;

namespace {

// Plays generated sounds through a Rig and checks the mixer on the rendered samples, the clock and
// the results of handle calls. Play starts a sound on a free voice, and tests that must set a
// position, delay or direction first start it paused, configure it, unpause it and then step the
// rig. Sounds of constant value make gains readable as sample values, while ramps show which
// source frame was played. The sound objects belong to the test and have to outlive the voices
// that play them.
Channel Play(Rig& rig, Sound& sound, bool paused = false)
{
    Channel ch;
    EXPECT_EQ(rig.system->playSound(kChannelFree, &sound, paused, &ch), kOk);
    return ch;
}

TEST(AudioKitMixer, FrequencyScalesThePitchOfAResampledVoice)
{
    struct Case { float sourceRate; float frequency; double expectedHz; };
    // The expected pitch is 1000 x frequency / source rate: 66150 / 44100 gives 1500 Hz. That row
    // also has a source rate different from the others, so conversion must not shift the pitch.
    const Case cases[] = {
        {48000.0f, 96000.0f, 2000.0},   // the sound at frequency x 2
        {48000.0f, 48000.0f, 1000.0},
        {44100.0f, 44100.0f * 1.5f, 1500.0},
        {48000.0f, 24000.0f, 500.0},
    };
    for (const Case& c : cases) {
        Rig rig;
        PcmSound tone = Sine(1000.0f, c.sourceRate, static_cast<size_t>(c.sourceRate));
        Channel ch = Play(rig, tone);
        ASSERT_EQ(ch.setFrequency(c.frequency), kOk);
        rig.step(48000);
        const double hz = rig.frequency(0, 0, 48000);
        EXPECT_NEAR(hz, c.expectedHz, c.expectedHz * 0.01) << "frequency " << c.frequency << " from " << c.sourceRate;
    }
}

TEST(AudioKitMixer, VolumeScalesTheRms)
{
    Rig reference;
    PcmSound tone = Sine(1000.0f, 48000.0f, 48000);
    Play(reference, tone);
    reference.step(9600);
    const double full = reference.rms(0, 0, 9600);
    // With a silent reference the expected levels and the tolerance would all be 0, and each
    // comparison below would pass on silence.
    ASSERT_GT(full, 0.1);
    for (float volume : {0.5f, 0.25f, 0.0f}) {
        Rig rig;
        Channel ch = Play(rig, tone);
        ASSERT_EQ(ch.setVolume(volume), kOk);
        rig.step(9600);
        EXPECT_NEAR(rig.rms(0, 0, 9600), full * volume, full * 0.01) << "volume " << volume;
    }
}

TEST(AudioKitMixer, PanIsConstantPower)
{
    PcmSound tone = Sine(1000.0f, 48000.0f, 48000);
    const double source = 0.5 / std::sqrt(2.0);   // RMS of the test sine
    struct Case { float pan; double leftDb; double rightDb; };
    // The centre gives each side cos(45°) = 0.7071, which is -3.01 dB. At pan -0.5 the angle is
    // 22.5°, about -0.69 dB on the left and -8.34 dB on the right. The -200 entries only mark a
    // side that must be silent.
    const Case cases[] = {
        {0.0f, -3.0103, -3.0103},
        {-1.0f, 0.0, -200.0},
        {1.0f, -200.0, 0.0},
        {-0.5f, Db(std::cos(M_PI / 8)), Db(std::sin(M_PI / 8))},
    };
    for (const Case& c : cases) {
        Rig rig;
        Channel ch = Play(rig, tone);
        ASSERT_EQ(ch.setPan(c.pan), kOk);
        rig.step(9600);
        // The small addend keeps the logarithm finite: a silent channel gives about -240 dB
        // instead of minus infinity. For this reason silent sides are tested against a limit and
        // not a value.
        const double left = Db(rig.rms(0, 0, 9600) / source + 1e-12);
        const double right = Db(rig.rms(1, 0, 9600) / source + 1e-12);
        if (c.leftDb < -100.0)
            EXPECT_LT(left, -60.0) << "pan " << c.pan;
        else
            EXPECT_NEAR(left, c.leftDb, 0.05) << "pan " << c.pan;
        if (c.rightDb < -100.0)
            EXPECT_LT(right, -60.0) << "pan " << c.pan;
        else
            EXPECT_NEAR(right, c.rightDb, 0.05) << "pan " << c.pan;
    }
}

TEST(AudioKitMixer, DelayedStartLandsOnTheExactClockFrame)
{
    // Clock readings before the start: at a block boundary, inside a block,
    // and so that the start frame lies in the following block.
    for (unsigned before : {0u, 1000u, 3 * 1024u - 100u, 2048u}) {
        Rig rig;
        rig.step(before);
        // Starts from values the clock cannot have here, so a call that writes nothing would be
        // noticed.
        unsigned hi = 9, lo = 9;
        ASSERT_EQ(rig.system->getDSPClock(&hi, &lo), kOk);
        EXPECT_EQ(hi, 0u);
        EXPECT_EQ(lo, before);
        PcmSound dc = Constant(1.0f, 4000);
        // Started paused, because a running voice could sound before its delay is set.
        Channel ch = Play(rig, dc, true);
        // The halves are joined into 64 bits before adding, so an overflow of the low half carries
        // into the high one. With a reading of 2972 the start is frame 3413, beyond the block
        // boundary at 3072.
        const uint64_t start = (static_cast<uint64_t>(hi) << 32 | lo) + 441;
        ASSERT_EQ(ch.setDelay(kDelayDspClockStart, static_cast<unsigned>(start >> 32), static_cast<unsigned>(start)), kOk);
        ASSERT_EQ(ch.setPaused(false), kOk);
        rig.step(4096);
        // Looks for the first sample that is not zero. The bound on the frame count ends the
        // search when the voice never starts.
        size_t first = 0;
        while (first < rig.frames() && rig.at(first, 0) == 0.0f)
            ++first;
        EXPECT_EQ(first, before + 441u) << "clock read at " << before;
    }
}

TEST(AudioKitMixer, DelayTypesOtherThanTheClockStartAreRefused)
{
    Rig rig;
    PcmSound dc = Constant(1.0f, 100);
    Channel ch = Play(rig, dc, true);
    EXPECT_EQ(ch.setDelay(2, 0, 10), kErrInvalidParam);
    // Both start at 1, so reading 0 shows that the refused call left the voice without a delay.
    unsigned hi = 1, lo = 1;
    EXPECT_EQ(ch.getDelay(kDelayDspClockStart, &hi, &lo), kOk);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 0u);
}

TEST(AudioKitMixer, FinishedOneShotAndNullHandlesAnswerInvalidHandle)
{
    Rig rig;
    PcmSound shortSound = Constant(0.5f, 500);
    Channel ch = Play(rig, shortSound);
    bool flag = false;
    EXPECT_EQ(ch.isPlaying(&flag), kOk);
    EXPECT_TRUE(flag);
    // The sound has 500 frames, so it ends within this step and its voice is given up.
    rig.step(1024);
    EXPECT_EQ(ch.isPlaying(&flag), kErrInvalidHandle);
    // isPlaying fails on a dead handle but still writes false into the caller's flag.
    EXPECT_FALSE(flag);
    EXPECT_EQ(ch.getPaused(&flag), kErrInvalidHandle);
    EXPECT_EQ(ch.setUserData(&flag), kErrInvalidHandle);

    Channel null;
    EXPECT_EQ(null.getPaused(&flag), kErrInvalidHandle);
    EXPECT_EQ(null.setUserData(&flag), kErrInvalidHandle);
    EXPECT_EQ(null.stop(), kErrInvalidHandle);
    ChannelGroup nullGroup;
    EXPECT_EQ(nullGroup.setVolume(1.0f), kErrInvalidHandle);
    DSP nullDsp;
    EXPECT_EQ(nullDsp.release(), kErrInvalidHandle);
    Reverb nullReverb;
    EXPECT_EQ(nullReverb.setActive(true), kErrInvalidHandle);

    // A stopped voice's handle stays invalid when its slot is reused.
    PcmSound loop = Constant(0.5f, 500, kModeLoopNormal);
    Channel first = Play(rig, loop);
    ASSERT_EQ(first.stop(), kOk);
    // Starting another voice right after the stop gives the freed slot a chance to be taken again.
    // The old handle must not reach the new voice.
    Channel second = Play(rig, loop);
    int a = -1, b = -2;
    EXPECT_EQ(first.getIndex(&a), kErrInvalidHandle);
    EXPECT_EQ(second.getIndex(&b), kOk);
    rig.step(1024);
    EXPECT_EQ(second.isPlaying(&flag), kOk) << "a looping voice keeps playing";
}

TEST(AudioKitMixer, TheFullPoolStealsTheLeastImportantVoice)
{
    Rig rig;
    PcmSound loop = Constant(0.01f, 100, kModeLoopNormal);
    std::vector<Channel> voices;
    // Fills all 100 voices. They are paused, yet they still occupy their slots, so the next play
    // has to steal one.
    for (int i = 0; i < 100; ++i) {
        Channel ch = Play(rig, loop, true);
        // A larger number means less important. With 250 at voices 20 and 30, 200 at 10, and 128
        // or 0 elsewhere, the order of stealing is 20, 30, 10.
        int priority = 128;
        if (i == 10)
            priority = 200;
        if (i == 20 || i == 30)
            priority = 250;   // the oldest of the two goes first
        if (i == 40)
            priority = 0;
        ASSERT_EQ(ch.setPriority(priority), kOk);
        voices.push_back(ch);
    }
    for (int expected : {20, 30, 10}) {
        Channel extra = Play(rig, loop, true);
        ASSERT_FALSE(extra.isNull());
        bool paused;
        EXPECT_EQ(voices[static_cast<size_t>(expected)].getPaused(&paused), kErrInvalidHandle) << "voice " << expected;
        int index = -1;
        ASSERT_EQ(extra.getIndex(&index), kOk);
        // The new voice takes over the slot of its victim, so its index names the voice that was
        // stolen.
        EXPECT_EQ(index, expected);
        // Makes the new voice more important than the remaining 128s and the 200, so the next
        // round does not steal it.
        ASSERT_EQ(extra.setPriority(100), kOk);
    }
    int playing = 0;
    EXPECT_EQ(rig.system->getChannelsPlaying(&playing), kOk);
    EXPECT_EQ(playing, 100);
}

TEST(AudioKitMixer, StartPositionLoopAndReversePlayback)
{
    {
        // Start at frame 500 of a ramp; pan hard left gives the samples unscaled.
        Rig rig;
        PcmSound ramp = Ramp(1000);
        Channel ch = Play(rig, ramp, true);
        ch.setPan(-1.0f);
        ASSERT_EQ(ch.setPosition(500, kTimeUnitPcm), kOk);
        // Positions run from 0 to 999 in a sound of 1000 frames. The two refused calls must not
        // move the voice away from 500.
        EXPECT_EQ(ch.setPosition(1000, kTimeUnitPcm), kErrInvalidParam);
        EXPECT_EQ(ch.setPosition(10, 1), kErrInvalidParam);
        ch.setPaused(false);
        rig.step(100);
        // Frame n of the ramp holds (n + 1) / 1000, so frame 500 reads 0.501. After 100 frames the
        // position is 600.
        EXPECT_FLOAT_EQ(rig.at(0, 0), 501.0f / 1000.0f);
        unsigned pos = 0;
        EXPECT_EQ(ch.getPosition(&pos, kTimeUnitPcm), kOk);
        EXPECT_EQ(pos, 600u);
    }
    {
        // Backwards at the magnitude: a one-shot runs from its end to its start.
        Rig rig;
        PcmSound ramp = Ramp(1000);
        Channel ch = Play(rig, ramp, true);
        ch.setPan(-1.0f);
        // Set before unpausing, so the voice begins at the last frame and not at the first.
        ch.setFrequency(-48000.0f);
        ch.setPaused(false);
        rig.step(512);
        EXPECT_FLOAT_EQ(rig.at(0, 0), 1.0f);
        EXPECT_FLOAT_EQ(rig.at(1, 0), 999.0f / 1000.0f);
        // Output frame 0 is the ramp's top, 1000 / 1000, and each later frame is one step lower:
        // 1000 - 511 = 489.
        EXPECT_FLOAT_EQ(rig.at(511, 0), 489.0f / 1000.0f);
        rig.step(1024);
        bool playing;
        EXPECT_EQ(ch.isPlaying(&playing), kErrInvalidHandle) << "ends at the start";
        EXPECT_EQ(rig.at(1000, 0), 0.0f);
    }
    {
        // A looping voice played backwards wraps from its start to its end.
        Rig rig;
        PcmSound ramp = Ramp(100, kModeLoopNormal);
        Channel ch = Play(rig, ramp, true);
        ch.setPan(-1.0f);
        ch.setFrequency(-48000.0f);
        // Position 1 holds 2 / 100. Going backwards the next sample is 1 / 100, then the loop
        // wraps to the last frame, which holds 1.0.
        ASSERT_EQ(ch.setPosition(1, kTimeUnitPcm), kOk);
        ch.setPaused(false);
        rig.step(1024);
        EXPECT_FLOAT_EQ(rig.at(0, 0), 2.0f / 100.0f);
        EXPECT_FLOAT_EQ(rig.at(1, 0), 1.0f / 100.0f);
        EXPECT_FLOAT_EQ(rig.at(2, 0), 1.0f);
        bool playing;
        EXPECT_EQ(ch.isPlaying(&playing), kOk);
    }
    {
        // Loop off set on a looping sound ends it; loop normal keeps a one-shot going.
        Rig rig;
        PcmSound loop = Constant(0.5f, 300, kModeLoopNormal);
        PcmSound once = Constant(0.5f, 300);
        Channel a = Play(rig, loop), b = Play(rig, once);
        // The modes are changed on voices that have already started, and must override the loop
        // mode of their sounds. Both sounds last 300 frames, so a step of 1024 passes the end.
        a.setMode(kModeLoopOff);
        b.setMode(kModeLoopNormal);
        rig.step(1024);
        bool playing;
        EXPECT_EQ(a.isPlaying(&playing), kErrInvalidHandle);
        EXPECT_EQ(b.isPlaying(&playing), kOk);
        unsigned mode = 0;
        EXPECT_EQ(b.getMode(&mode), kOk);
        // The mode read back includes the 2D flag as well as the loop flag that was set.
        EXPECT_EQ(mode, kModeLoopNormal | kMode2D);
    }
}

TEST(AudioKitMixer, PausedAndMutedVoicesAreSilentAndHoldTheirPlace)
{
    Rig rig;
    PcmSound ramp = Ramp(4000);
    Channel ch = Play(rig, ramp, true);
    ch.setPan(-1.0f);
    // The paused voice must not advance here, or the resume check further down would find a later
    // part of the ramp.
    rig.step(1024);
    EXPECT_EQ(rig.rms(0, 0, 1024), 0.0);
    ch.setPaused(false);
    rig.step(10);
    ch.setPaused(true);
    rig.step(1024);
    ch.setPaused(false);
    rig.step(1);
    // Frames 0 to 9 of the ramp were played before the pause, so the first sample after it is
    // frame 10, which holds 11 / 4000. It lands at output frame 1024 + 10 + 1024 = 2058.
    EXPECT_FLOAT_EQ(rig.at(1024 + 10 + 1024, 0), 11.0f / 4000.0f) << "resumes where it paused";
    ch.setMute(true);
    rig.step(100);
    EXPECT_EQ(rig.rms(0, rig.frames() - 100, 100), 0.0);
}

TEST(AudioKitMixer, ChannelGroupsScaleMuteAndReparent)
{
    Rig rig;
    ChannelGroup master = rig.master();
    ChannelGroup parent, child;
    ASSERT_EQ(rig.system->createChannelGroup("parent", &parent), kOk);
    ASSERT_EQ(rig.system->createChannelGroup("child", &child), kOk);
    ChannelGroup up;
    ASSERT_EQ(child.getParentGroup(&up), kOk);
    EXPECT_EQ(up, master) << "new groups hang under the master group";
    ASSERT_EQ(parent.addGroup(child), kOk);
    ASSERT_EQ(child.getParentGroup(&up), kOk);
    EXPECT_EQ(up, parent);
    EXPECT_EQ(child.addGroup(parent), kErrInvalidParam) << "no cycles";
    // The master group is the top of the tree: it cannot be put under another group, and it cannot
    // be released.
    EXPECT_EQ(child.addGroup(master), kErrInvalidParam);
    EXPECT_EQ(master.release(), kErrBadCommand);
    char name[16];
    ASSERT_EQ(child.getName(name, sizeof name), kOk);
    EXPECT_STREQ(name, "child");

    PcmSound dc = Constant(1.0f, 100000);
    Channel ch = Play(rig, dc);
    ch.setPan(-1.0f);
    ASSERT_EQ(ch.setChannelGroup(child), kOk);
    struct Step { float parentVolume; float childVolume; bool childMute; float masterVolume; float expected; };
    // The level is the product of the volumes along the path: 0.5 x 0.5 x 0.5 = 0.125 in the
    // fourth row. Muting the child silences the voice even with every volume at 1.
    const Step steps[] = {
        {1.0f, 1.0f, false, 1.0f, 1.0f},
        {0.5f, 1.0f, false, 1.0f, 0.5f},
        {0.5f, 0.5f, false, 1.0f, 0.25f},
        {0.5f, 0.5f, false, 0.5f, 0.125f},
        {1.0f, 1.0f, true, 1.0f, 0.0f},
    };
    for (const Step& s : steps) {
        // All four values are set in each round, so no row depends on what the row before it left.
        parent.setVolume(s.parentVolume);
        child.setVolume(s.childVolume);
        child.setMute(s.childMute);
        master.setVolume(s.masterVolume);
        rig.step(64);
        EXPECT_FLOAT_EQ(rig.at(rig.frames() - 1, 0), s.expected);
    }
    child.setMute(false);
    parent.setPaused(true);
    rig.step(64);
    EXPECT_EQ(rig.at(rig.frames() - 1, 0), 0.0f) << "a paused parent pauses its subtree";
    parent.setPaused(false);

    // Releasing the groups moves the voice to the master group; the handles die.
    ASSERT_EQ(child.release(), kOk);
    ASSERT_EQ(parent.release(), kOk);
    EXPECT_EQ(child.setVolume(1.0f), kErrInvalidHandle);
    ChannelGroup now;
    ASSERT_EQ(ch.getChannelGroup(&now), kOk);
    EXPECT_EQ(now, master);
    master.setVolume(1.0f);
    rig.step(64);
    // The voice outlives both of its groups and now depends on the master volume alone.
    EXPECT_FLOAT_EQ(rig.at(rig.frames() - 1, 0), 1.0f);
}

TEST(AudioKitMixer, SpeakerModesGiveTheirChannelCounts)
{
    struct Case { int mode; int channels; };
    const Case cases[] = {{kSpeakerMono, 1}, {kSpeakerStereo, 2}, {kSpeakerQuad, 4}, {kSpeakerSurround, 6},
                          {kSpeaker5Point1, 6}, {kSpeaker7Point1, 8}, {kSpeakerPrologic, 2}, {kSpeakerRaw, 2}};
    for (const Case& c : cases) {
        Rig rig(c.mode);
        EXPECT_EQ(rig.outChannels, c.channels) << "speaker mode " << c.mode;
        // A stereo sound folds down onto the layout without losing a side.
        std::vector<float> stereo;
        // Only the left side carries a signal, so a layout that dropped or swapped sides would
        // show in the checks below.
        for (int i = 0; i < 256; ++i) {
            stereo.push_back(1.0f);
            stereo.push_back(0.0f);
        }
        PcmSound left(stereo, 2, 48000.0f);
        Play(rig, left);
        rig.step(128);
        double sum = 0.0;
        for (int o = 0; o < rig.outChannels; ++o)
            sum += rig.at(64, o);
        // The limit lets through a fold that halves the side, as 0.5 does on a single speaker, but
        // not one that loses it.
        EXPECT_GE(sum, 0.49) << "speaker mode " << c.mode;
        if (c.channels >= 2) {
            EXPECT_GE(rig.at(64, 0), rig.at(64, 1)) << "left stays on the left, mode " << c.mode;
        }
    }
    // Created without a Rig, so the test must release this system itself. Mode 8 is refused with
    // an error of its own kind.
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    EXPECT_EQ(system->setSpeakerMode(8), kErrInvalidSpeaker);
    system->release();
}

TEST(AudioKitMixer, BadArgumentsAreRefusedWithoutPlaying)
{
    Rig rig;
    Channel ch;
    EXPECT_EQ(rig.system->playSound(kChannelFree, nullptr, false, &ch), kErrInvalidParam);
    // 90 samples in 9 channels are 10 complete frames, so it is the channel count and not the
    // length that gets refused.
    PcmSound tooMany(std::vector<float>(90, 0.0f), 9, 48000.0f);
    EXPECT_EQ(rig.system->playSound(kChannelFree, &tooMany, false, &ch), kErrFormat);
    PcmSound ok = Constant(1.0f, 10);
    // Explicit voice numbers run from 0 to 99 here. 100 is just past the end, and -2 is refused
    // too.
    EXPECT_EQ(rig.system->playSound(100, &ok, false, &ch), kErrInvalidParam);
    EXPECT_EQ(rig.system->playSound(-2, &ok, false, &ch), kErrInvalidParam);
    // None of the refused calls above may leave a usable handle behind.
    EXPECT_TRUE(ch.isNull());
    ASSERT_EQ(rig.system->playSound(5, &ok, false, &ch), kOk);
    int index = -1;
    ch.getIndex(&index);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(ch.setVolume(NAN), kErrInvalidFloat);
    EXPECT_EQ(ch.set3DMinMaxDistance(5.0f, 1.0f), kErrInvalidParam);
    EXPECT_EQ(rig.system->init(10, 0, nullptr), kErrInitialized);
    EXPECT_EQ(rig.system->setOutput(kOutputNoSound), kErrInitialized);
}

TEST(AudioKitMixer, CloseInvalidatesEveryHandleAndInitStartsAfresh)
{
    Rig rig;
    PcmSound dc = Constant(1.0f, 100000);
    Channel ch = Play(rig, dc);
    ChannelGroup group;
    rig.system->createChannelGroup("g", &group);
    DSP dsp;
    ASSERT_EQ(rig.system->createDSPByType(kDspTypeSfxReverb, &dsp), kOk);
    Reverb reverb;
    ASSERT_EQ(rig.system->createReverb(&reverb), kOk);
    // Taken before the close, to check that even the handle of the built-in master group dies with
    // it.
    ChannelGroup master = rig.master();
    ASSERT_EQ(rig.system->close(), kOk);
    bool b;
    EXPECT_EQ(ch.getPaused(&b), kErrInvalidHandle);
    EXPECT_EQ(group.setVolume(1.0f), kErrInvalidHandle);
    EXPECT_EQ(master.setVolume(1.0f), kErrInvalidHandle);
    EXPECT_EQ(dsp.setBypass(true), kErrInvalidHandle);
    EXPECT_EQ(reverb.setActive(true), kErrInvalidHandle);
    // Closing twice and updating after a close report an error; they do not count as harmless
    // repeats.
    EXPECT_EQ(rig.system->close(), kErrUninitialized);
    EXPECT_EQ(rig.system->update(), kErrUninitialized);
    ASSERT_EQ(rig.system->init(100, 0, nullptr), kOk);
    rig.system->setCaptureCallback(&Rig::Capture, &rig);
    // rig.at counts from the start of the captured samples. Without clearing them, frame 15 could
    // belong to an earlier run.
    rig.captured.clear();
    Channel again = Play(rig, dc);
    again.setPan(-1.0f);
    rig.step(16);
    EXPECT_FLOAT_EQ(rig.at(15, 0), 1.0f);
}

} // namespace
