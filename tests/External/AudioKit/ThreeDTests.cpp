// The 3D stage of System::update: the rolloff callback, direction, pan level,
// spread, doppler and cone, measured on rendered samples.
#include "tests/support/audio/AudioKitTestSupport.h"

#include <thread>

using namespace AudioKit;
using namespace AudioKitTest;

namespace {

// Holds what the rolloff callback saw on its last call, plus the answer it should give next. The
// fields are plain rather than atomic, which works while the callback runs on the test's own
// thread; distance starts at -1, a value no real distance can have.
struct RolloffProbe {
    std::thread::id thread;
    float distance = -1.0f;
    int calls = 0;
    float answer = 1.0f;
    Channel channel;
};
RolloffProbe g_Probe;

// Each call overwrites the thread, distance and channel, so with several 3D voices only the last
// one asked is remembered; calls counts them all.
float ProbeRolloff(Channel channel, float distance)
{
    g_Probe.thread = std::this_thread::get_id();
    g_Probe.distance = distance;
    g_Probe.channel = channel;
    ++g_Probe.calls;
    return g_Probe.answer;
}

// Starts the voice paused so that mode, position and velocity are in place before it can be heard.
// Unpausing comes last because it already places the voice, including one rolloff call. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value.
Channel Play3D(Rig& rig, Sound& sound, Vector pos, Vector vel = {0, 0, 0})
{
    Channel ch;
    EXPECT_EQ(rig.system->playSound(kChannelFree, &sound, true, &ch), kOk);
    EXPECT_EQ(ch.setMode(kMode3D), kOk);
    EXPECT_EQ(ch.set3DAttributes(&pos, &vel), kOk);
    EXPECT_EQ(ch.setPaused(false), kOk);
    return ch;
}

TEST(AudioKit3D, RolloffCallbackRunsOnTheUpdatingThreadWithTheListenerDistance)
{
    Rig rig;
    // The probe is global and keeps its values between tests, so it is reset before the callback
    // is registered.
    g_Probe = RolloffProbe();
    ASSERT_EQ(rig.system->set3DRolloffCallback(&ProbeRolloff), kOk);
    const Vector listener{1, 2, 3}, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_EQ(rig.system->set3DListenerAttributes(0, &listener, nullptr, &forward, &up), kOk);
    PcmSound tone = Sine(1000.0f, 48000.0f, 48000);
    Channel ch = Play3D(rig, tone, {4, 6, 3});
    // Unpausing in Play3D has already asked the callback once; clearing the count leaves only the
    // call made by update.
    g_Probe.calls = 0;
    ASSERT_EQ(rig.system->update(), kOk);
    EXPECT_EQ(g_Probe.calls, 1);
    EXPECT_EQ(g_Probe.thread, std::this_thread::get_id());
    // The offset from listener to source is (3, 4, 0), so the distance is 5.
    EXPECT_FLOAT_EQ(g_Probe.distance, 5.0f);
    EXPECT_EQ(g_Probe.channel, ch);

    // The answer is the attenuation: 0.5 halves the level.
    struct Case { float answer; double ratio; };
    rig.step(4800);
    // Baseline with the probe's default answer of 1. Adding both sides makes the level independent
    // of where the voice is panned.
    const double full = rig.rms(0, 0, 4800) + rig.rms(1, 0, 4800);
    // An answer of 2 is expected to give the same level as 1, so the callback can only attenuate.
    // Ending on 1 shows that the level returns after silence.
    for (Case c : {Case{0.5f, 0.5}, Case{0.0f, 0.0}, Case{2.0f, 1.0}, Case{1.0f, 1.0}}) {
        g_Probe.answer = c.answer;
        rig.system->update();
        // Taken after update and before step, so the measured window holds only frames rendered
        // with the new answer.
        const size_t first = rig.frames();
        rig.step(4800);
        const double level = rig.rms(0, first, 4800) + rig.rms(1, first, 4800);
        EXPECT_NEAR(level, full * c.ratio, full * 0.01) << "rolloff answer " << c.answer;
    }
    // 2D voices are not asked.
    PcmSound flat = Sine(500.0f, 48000.0f, 48000);
    Channel flatChannel;
    rig.system->playSound(kChannelFree, &flat, false, &flatChannel);
    g_Probe.calls = 0;
    rig.system->update();
    // The one call belongs to the first voice, which is still playing; a count of 2 would mean the
    // 2D voice was asked as well.
    EXPECT_EQ(g_Probe.calls, 1);
}

TEST(AudioKit3D, DirectionRelativeToTheListenerPans)
{
    // Right is up cross forward: facing +z it is +x, and facing +x it is -z, which puts +z on the
    // left.
    struct Case { Vector source; Vector forward; bool louderLeft; };
    const Case cases[] = {
        {{-5, 0, 0}, {0, 0, 1}, true},
        {{5, 0, 0}, {0, 0, 1}, false},
        {{-5, 0, 0}, {0, 0, -1}, false},   // the listener turned round
        {{0, 0, 5}, {1, 0, 0}, true},      // facing +x, +z is on the left
    };
    PcmSound tone = Sine(1000.0f, 48000.0f, 48000);
    for (const Case& c : cases) {
        Rig rig;
        const Vector origin{0, 0, 0}, up{0, 1, 0};
        rig.system->set3DListenerAttributes(0, &origin, nullptr, &c.forward, &up);
        Play3D(rig, tone, c.source);
        rig.system->update();
        rig.step(4800);
        const double left = rig.rms(0, 0, 4800), right = rig.rms(1, 0, 4800);
        if (c.louderLeft)
            EXPECT_GT(left, right * 10.0) << c.source.x << "," << c.source.z;
        else
            EXPECT_GT(right, left * 10.0) << c.source.x << "," << c.source.z;
    }
}

TEST(AudioKit3D, PanLevelBlendsTwoAndThreeDimensionalPanAndSpreadWidens)
{
    PcmSound tone = Sine(1000.0f, 48000.0f, 48000);
    struct Case { float panLevel; float spread; double minRightOverLeft; double maxRightOverLeft; };
    const Case cases[] = {
        {0.0f, 0.0f, 0.99, 1.01},    // plain 2D pan 0: centred
        {1.0f, 0.0f, 0.0, 0.01},     // fully 3D, hard left
        {0.5f, 0.0f, 0.2, 0.6},
        {1.0f, 180.0f, 0.3, 1.01},   // spread pulls the far side in
    };
    for (const Case& c : cases) {
        Rig rig;
        Channel ch = Play3D(rig, tone, {-5, 0, 0});
        ch.set3DPanLevel(c.panLevel);
        ch.set3DSpread(c.spread);
        rig.system->update();
        rig.step(4800);
        // Dividing right by left cancels the distance attenuation, leaving only the pan. Left is
        // the divisor because the source lies on that side and so never goes silent.
        const double ratio = rig.rms(1, 0, 4800) / rig.rms(0, 0, 4800);
        EXPECT_GE(ratio, c.minRightOverLeft) << "pan level " << c.panLevel << " spread " << c.spread;
        EXPECT_LE(ratio, c.maxRightOverLeft) << "pan level " << c.panLevel << " spread " << c.spread;
    }
}

TEST(AudioKit3D, DefaultRolloffAndDistanceSettings)
{
    PcmSound dc = Constant(1.0f, 100000);
    // With a minimum distance of 1, expected is 1 / (1 + rolloffScale x (d - 1)), where d is the
    // distance held between minD and maxD. Distance 0.5 is raised to 1 and gives 1; distance 4
    // gives 1/4.
    struct Case { float distance; float minD; float maxD; float rolloffScale; float expected; };
    const Case cases[] = {
        {0.5f, 1.0f, 100.0f, 1.0f, 1.0f},
        {4.0f, 1.0f, 100.0f, 1.0f, 0.25f},
        {400.0f, 1.0f, 100.0f, 1.0f, 0.01f},   // held at the max distance
        {3.0f, 1.0f, 100.0f, 2.0f, 0.2f},      // 1 / (1 + 2 x 2)
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.system->set3DSettings(1.0f, 1.0f, c.rolloffScale);
        Channel ch = Play3D(rig, dc, {0, 0, c.distance});
        ch.set3DMinMaxDistance(c.minD, c.maxD);
        rig.system->update();
        rig.step(64);
        // Straight ahead: each side gets cos(45 degrees) of the attenuated level.
        EXPECT_NEAR(rig.at(63, 0), c.expected * std::sqrt(0.5f), 1e-4f) << "distance " << c.distance;
    }
}

TEST(AudioKit3D, DopplerFollowsBothVelocities)
{
    PcmSound tone = Sine(1000.0f, 48000.0f, 48000);
    // Along the z axis the expected pitch is 1000 x (c + listener velocity) / (c + source
    // velocity), with c = 340 x dopplerScale. A source leaving at 34 gives 340/374, about 909 Hz.
    // Scale 0 cannot follow this formula, which would give 0/34; it has to leave the pitch alone.
    struct Case { Vector sourceVel; Vector listenerVel; float dopplerScale; float level; double expectedHz; };
    const Case cases[] = {
        {{0, 0, 34}, {0, 0, 0}, 1.0f, 1.0f, 1000.0 * 340.0 / 374.0},   // moving away
        {{0, 0, -34}, {0, 0, 0}, 1.0f, 1.0f, 1000.0 * 340.0 / 306.0},  // approaching
        {{0, 0, 0}, {0, 0, 34}, 1.0f, 1.0f, 1000.0 * 374.0 / 340.0},   // listener approaching
        {{0, 0, 34}, {0, 0, 0}, 0.0f, 1.0f, 1000.0},                   // doppler off
        {{0, 0, 34}, {0, 0, 0}, 1.0f, 0.0f, 1000.0},                   // voice level 0
        {{0, 0, 68}, {0, 0, 0}, 2.0f, 1.0f, 1000.0 * 680.0 / 748.0},   // scale doubles the speed of sound
    };
    for (const Case& c : cases) {
        Rig rig;
        const Vector origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
        rig.system->set3DListenerAttributes(0, &origin, &c.listenerVel, &forward, &up);
        rig.system->set3DSettings(c.dopplerScale, 1.0f, 1.0f);
        Channel ch = Play3D(rig, tone, {0, 0, 10}, c.sourceVel);
        ch.set3DDopplerLevel(c.level);
        // The source stays at z = 10 throughout: velocity only shifts the pitch and does not move
        // the voice.
        rig.system->update();
        rig.step(48000);
        EXPECT_NEAR(rig.frequency(0, 0, 48000), c.expectedHz, c.expectedHz * 0.01)
            << "source " << c.sourceVel.z << " listener " << c.listenerVel.z;
    }
}

// The listener is never set, so the test relies on its default place at the origin, facing +z. The
// source is straight ahead at distance 1, where there is no distance attenuation, so the cone
// alone changes the level.
TEST(AudioKit3D, ConeSettingsAreStoredAndApplied)
{
    PcmSound dc = Constant(1.0f, 100000);
    Rig rig;
    Channel ch = Play3D(rig, dc, {0, 0, 1});
    const Vector away{0, 0, 1};
    ASSERT_EQ(ch.set3DConeOrientation(&away), kOk);   // pointing away from the listener
    ASSERT_EQ(ch.set3DConeSettings(90.0f, 180.0f, 0.25f), kOk);
    float in = 0, out = 0, volume = 0;
    ASSERT_EQ(ch.get3DConeSettings(&in, &out, &volume), kOk);
    EXPECT_EQ(in, 90.0f);
    EXPECT_EQ(out, 180.0f);
    EXPECT_EQ(volume, 0.25f);
    rig.system->update();
    rig.step(64);
    // The listener is 180 degrees off the cone's axis, so the outside volume of 0.25 applies in
    // full, times cos(45 degrees) for each side.
    EXPECT_NEAR(rig.at(63, 0), 0.25f * std::sqrt(0.5f), 1e-4f);
    const Vector toward{0, 0, -1};
    ch.set3DConeOrientation(&toward);
    rig.system->update();
    rig.step(64);
    // Frame numbers run on across steps, so 127 is the last frame of the second block of 64. With
    // the listener now on the axis, the cone no longer attenuates.
    EXPECT_NEAR(rig.at(127, 0), std::sqrt(0.5f), 1e-4f);
}

// No update is called here, so both the callback's attenuation and the pan must come from the
// unpausing in Play3D.
TEST(AudioKit3D, AVoiceUnpausedBeforeTheUpdateIsAlreadyPlaced)
{
    Rig rig;
    g_Probe = RolloffProbe();
    g_Probe.answer = 0.5f;
    rig.system->set3DRolloffCallback(&ProbeRolloff);
    PcmSound dc = Constant(1.0f, 100000);
    Play3D(rig, dc, {-3, 0, 0});
    EXPECT_EQ(g_Probe.calls, 1) << "placed when it is first heard";
    rig.step(16);
    // Checking frame 0 shows that not even the first sample is rendered unplaced. The source is
    // hard left, so that side carries the whole 0.5 and the right stays silent. Note that at takes
    // the frame first, while rms takes the output channel first.
    EXPECT_NEAR(rig.at(0, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(rig.at(0, 1), 0.0f, 1e-5f);
}

} // namespace
