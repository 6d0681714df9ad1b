// DSP units: custom read callbacks in group chains and as voices, bypass, the
// pass-through of a failing callback, the SFX reverb's parameters, reverbs.
#include "tests/support/audio/AudioKitTestSupport.h"

using namespace AudioKit;
using namespace AudioKitTest;

namespace {

// Runs custom callbacks and built-in reverbs inside a Rig, which mixes a chosen number of frames
// and keeps the samples for checking. Make wraps a callback and a user pointer in a DSP, which a
// test then adds to a group or plays as a voice. The callbacks reach the test's own variables
// through that pointer during rig.step, so those variables must stay alive while mixing goes on.
// rig.at takes a frame counted from the start of the capture, not from the last step.
struct Gain {
    float factor;
    int calls = 0;
    unsigned lastLength = 0;
    int lastChannels = 0;
    bool sawOwnUserData = false;
};

// Scales interleaved samples by the factor in the Gain that was given as user data, and notes what
// it was called with. It also checks that getUserData returns the same pointer as pluginData. The
// loop covers frames times channels: 512 stereo frames are 1024 floats.
Result GainRead(DSPState* state, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    void* user = nullptr;
    state->instance.getUserData(&user);
    Gain* gain = static_cast<Gain*>(state->pluginData);
    gain->sawOwnUserData = user == gain;
    ++gain->calls;
    gain->lastLength = length;
    gain->lastChannels = inChannels;
    for (unsigned i = 0; i < length * static_cast<unsigned>(inChannels); ++i)
        out[i] = in[i] * gain->factor;
    return kOk;
}

// Leaves the output untouched and reports an error, so the mixer has to go by the result to keep
// the sound.
Result FailingRead(DSPState*, float*, float* out, unsigned, int, int)
{
    return kErrPlugin;   // writes nothing
}

// Ignores its input and fills each output channel with the float behind pluginData, which lets it
// act as a source. The value is read at mix time, so the float must outlive the mixing.
Result ConstantRead(DSPState* state, float*, float* out, unsigned length, int, int outChannels)
{
    for (unsigned i = 0; i < length * static_cast<unsigned>(outChannels); ++i)
        out[i] = *static_cast<float*>(state->pluginData);
    return kOk;
}

// Uses EXPECT and not ASSERT because a GoogleTest ASSERT returns without a value, which a function
// returning a DSP cannot do. Description fields that are not set here stay zero.
DSP Make(Rig& rig, DSPReadCallback read, void* user)
{
    DSPDescription d{};
    d.read = read;
    d.userData = user;
    DSP dsp;
    EXPECT_EQ(rig.system->createDSP(&d, &dsp), kOk);
    return dsp;
}

TEST(AudioKitDsp, ACustomDspInAGroupChainProcessesTheMix)
{
    PcmSound tone = Sine(1000.0f, 48000.0f, 48000);
    Rig plain;
    Channel ch;
    plain.system->playSound(kChannelFree, &tone, false, &ch);
    plain.step(9600);
    // The level is measured on a chain without a DSP, so the pan law and the tone's amplitude
    // cancel out of the ratios below.
    const double full = plain.rms(0, 0, 9600);

    struct Case { float factor; bool bypass; bool failing; double ratio; };
    // In row 2 the factor of 0.5 must have no effect because of the bypass. In row 3 the factor of
    // 0 is never read, since FailingRead replaces GainRead.
    const Case cases[] = {
        {0.5f, false, false, 0.5},
        {0.5f, true, false, 1.0},
        {0.0f, false, true, 1.0},   // a callback that writes nothing passes the sound through
    };
    for (const Case& c : cases) {
        Rig rig(kSpeakerStereo, 512);
        Gain gain{c.factor};
        DSP dsp = Make(rig, c.failing ? &FailingRead : &GainRead, &gain);
        ASSERT_EQ(dsp.setBypass(c.bypass), kOk);
        ASSERT_EQ(rig.master().addDSP(dsp), kOk);
        rig.system->playSound(kChannelFree, &tone, false, &ch);
        rig.step(9600);
        EXPECT_NEAR(rig.rms(0, 0, 9600), full * c.ratio, full * 0.01) << "factor " << c.factor;
        if (!c.bypass && !c.failing) {
            EXPECT_TRUE(gain.sawOwnUserData);
            // An upper bound and not an exact length: 9600 frames are 18 blocks of 512 with 384
            // left over.
            EXPECT_LE(gain.lastLength, 512u) << "blocks never exceed the DSP buffer size";
            EXPECT_EQ(gain.lastChannels, 2);
        }
        // A bypassed DSP is skipped altogether; its callback does not run at all.
        if (c.bypass) {
            EXPECT_EQ(gain.calls, 0);
        }
    }
}

TEST(AudioKitDsp, ChainsRunInOrderAndRemoveDetaches)
{
    Rig rig;
    ChannelGroup group;
    rig.system->createChannelGroup("wet", &group);
    Gain half{0.5f}, quarter{0.25f};
    DSP a = Make(rig, &GainRead, &half), b = Make(rig, &GainRead, &quarter);
    ASSERT_EQ(group.addDSP(a), kOk);
    ASSERT_EQ(group.addDSP(b), kOk);
    PcmSound dc = Constant(1.0f, 100000);
    Channel ch;
    rig.system->playSound(kChannelFree, &dc, false, &ch);
    // Hard left passes the source to the left channel at full level, so the expected values are
    // just the products of the gains.
    ch.setPan(-1.0f);
    ch.setChannelGroup(group);
    rig.step(32);
    // Both gains apply: 1.0 x 0.5 x 0.25 = 0.125. Frame 31 is the last one of the first step.
    EXPECT_FLOAT_EQ(rig.at(31, 0), 0.125f);
    ASSERT_EQ(a.remove(), kOk);
    rig.step(32);
    EXPECT_FLOAT_EQ(rig.at(63, 0), 0.25f);
    ASSERT_EQ(rig.master().addDSP(b), kOk) << "adding moves it";
    rig.step(32);
    // Still 0.25, because b now sits in the master group only. Had it stayed in the old group as
    // well, the result would be 0.25 x 0.25 = 0.0625.
    EXPECT_FLOAT_EQ(rig.at(95, 0), 0.25f);
    ASSERT_EQ(b.release(), kOk);
    rig.step(32);
    EXPECT_FLOAT_EQ(rig.at(127, 0), 1.0f);
    EXPECT_EQ(b.setBypass(false), kErrInvalidHandle);
    void* user = nullptr;
    // Removing only detaches: a still answers for its user data and type, while the released b has
    // an invalid handle.
    EXPECT_EQ(a.getUserData(&user), kOk);
    EXPECT_EQ(user, &half);
    int type = -1;
    EXPECT_EQ(a.getType(&type), kOk);
    EXPECT_EQ(type, 0);
}

TEST(AudioKitDsp, APlayedDspIsAVoice)
{
    Rig rig;
    float level = 0.25f;
    DSP dsp = Make(rig, &ConstantRead, &level);
    Channel ch;
    ASSERT_EQ(rig.system->playDSP(kChannelFree, dsp, true, &ch), kOk);
    rig.step(32);
    EXPECT_EQ(rig.at(31, 0), 0.0f) << "silent until unpaused";
    ch.setPaused(false);
    rig.step(32);
    EXPECT_FLOAT_EQ(rig.at(63, 0), 0.25f);
    // The callback fills both channels itself, so each side carries the full 0.25 without the
    // centre pan loss of a mono sound.
    EXPECT_FLOAT_EQ(rig.at(63, 1), 0.25f);
    ch.setVolume(0.5f);
    rig.step(32);
    EXPECT_FLOAT_EQ(rig.at(95, 1), 0.125f);
    EXPECT_EQ(ch.setPosition(0, kTimeUnitPcm), kErrBadCommand);
    // A DSP that is playing as a voice cannot join a group's chain at the same time.
    EXPECT_EQ(rig.master().addDSP(dsp), kErrDspConnection);
    // Removing the DSP takes it out of the network: the voice ends.
    ASSERT_EQ(dsp.remove(), kOk);
    bool playing;
    EXPECT_EQ(ch.isPlaying(&playing), kErrInvalidHandle);
}

TEST(AudioKitDsp, SfxReverbKeepsItsFourteenParametersAndPassesTheSoundWithoutARoom)
{
    Rig rig;
    DSP reverb;
    ASSERT_EQ(rig.system->createDSPByType(kDspTypeSfxReverb, &reverb), kOk);
    int count = 0;
    ASSERT_EQ(reverb.getNumParameters(&count), kOk);
    EXPECT_EQ(count, 14);
    // Each index gets its own value, for example -300 for parameter 3, so parameters that share or
    // swap storage would show when read back. All are written before the first is read.
    for (int i = 0; i < 14; ++i)
        ASSERT_EQ(reverb.setParameter(i, -100.0f * i), kOk);
    for (int i = 0; i < 14; ++i) {
        float v = 1.0f;
        ASSERT_EQ(reverb.getParameter(i, &v), kOk);
        EXPECT_EQ(v, -100.0f * i) << "parameter " << i;
    }
    EXPECT_EQ(reverb.setParameter(14, 0.0f), kErrInvalidParam);
    EXPECT_EQ(reverb.setParameter(-1, 0.0f), kErrInvalidParam);
    DSP other;
    EXPECT_EQ(rig.system->createDSPByType(65536, &other), kErrUnsupported);
    // A refused type must leave the caller's handle null.
    EXPECT_TRUE(other.isNull());

    // With its room at -10000 and the dry level at 0 it passes the sound through.
    ASSERT_EQ(reverb.setParameter(1, -10000.0f), kOk);
    ASSERT_EQ(reverb.setParameter(0, 0.0f), kOk);
    ASSERT_EQ(rig.master().addDSP(reverb), kOk);
    PcmSound dc = Constant(1.0f, 1000);
    Channel ch;
    rig.system->playSound(kChannelFree, &dc, false, &ch);
    ch.setPan(-1.0f);
    rig.step(16);
    EXPECT_FLOAT_EQ(rig.at(15, 0), 1.0f);
}

TEST(AudioKitDsp, ReverbsKeepTheirState)
{
    Rig rig;
    Reverb reverb;
    ASSERT_EQ(rig.system->createReverb(&reverb), kOk);
    ReverbProperties props{};
    props.Environment = 9;
    props.Room = -1000;
    props.DecayTime = 2.91f;
    props.Flags = 0x33f;
    ASSERT_EQ(reverb.setProperties(&props), kOk);
    const Vector at{1, 2, 3};
    ASSERT_EQ(reverb.set3DAttributes(&at, 5.0f, 50.0f), kOk);
    ASSERT_EQ(reverb.setActive(false), kOk);
    ReverbProperties back{};
    ASSERT_EQ(reverb.getProperties(&back), kOk);
    EXPECT_EQ(back.Environment, 9);
    EXPECT_EQ(back.Room, -1000);
    EXPECT_EQ(back.DecayTime, 2.91f);
    EXPECT_EQ(back.Flags, 0x33fu);
    Vector pos{};
    float mn = 0, mx = 0;
    ASSERT_EQ(reverb.get3DAttributes(&pos, &mn, &mx), kOk);
    EXPECT_EQ(pos.z, 3.0f);
    EXPECT_EQ(mx, 50.0f);
    // Starts as the opposite of the expected value, so a call that succeeds without writing would
    // be noticed.
    bool active = true;
    ASSERT_EQ(reverb.getActive(&active), kOk);
    EXPECT_FALSE(active);
    ASSERT_EQ(reverb.release(), kOk);
    EXPECT_EQ(reverb.getActive(&active), kErrInvalidHandle);
}

} // namespace

namespace {

// An impulse through the 3D reverbs, mixed for `frames` with the listener at
// x; returns the left channel.
std::vector<float> ZoneImpulse(const std::vector<std::pair<Vector, float>>& zones, float x, unsigned frames)
{
    Rig rig;
    ReverbProperties hallway{0, 12, 1.0f, -1000, -300, 0, 1.49f, 0.59f, 1.0f, -1219, 0.007f, 441, 0.011f,
                             0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f};
    std::vector<Reverb> made;
    // Each zone has the same properties, so differences between results come only from distance.
    // The maximum distance is the minimum plus 10: a zone given as 5 fades from 5 to 15.
    for (const auto& zone : zones) {
        Reverb reverb;
        EXPECT_EQ(rig.system->createReverb(&reverb), kOk);
        EXPECT_EQ(reverb.setProperties(&hallway), kOk);
        EXPECT_EQ(reverb.set3DAttributes(&zone.first, zone.second, zone.second + 10.0f), kOk);
        made.push_back(reverb);
    }
    const Vector at{x, 0, 0}, still{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    rig.system->set3DListenerAttributes(0, &at, &still, &forward, &up);
    rig.system->update();
    // One full sample followed by zeros: whatever sounds after frame 0 was added by the reverbs.
    std::vector<float> impulse(64, 0.0f);
    impulse[0] = 1.0f;
    PcmSound sound(impulse, 1, 48000.0f);
    Channel ch;
    rig.system->playSound(kChannelFree, &sound, false, &ch);
    rig.step(frames);
    std::vector<float> left;
    for (size_t i = 0; i < rig.frames(); ++i)
        left.push_back(rig.at(i, 0));
    return left;
}

// Sums the squares from frame 1 on, leaving out the dry impulse at frame 0, so a mix without
// reverb gives exactly 0.
double TailEnergy(const std::vector<float>& left)
{
    double sum = 0.0;
    for (size_t i = 1; i < left.size(); ++i)
        sum += double(left[i]) * left[i];
    return sum;
}

TEST(AudioKitDsp, ThreeDReverbsWeighTheListenersDistanceAndBlend)
{
    const unsigned frames = 24000;
    const Vector origin{0, 0, 0};
    const std::vector<float> dry = ZoneImpulse({}, 0.0f, frames);
    EXPECT_EQ(TailEnergy(dry), 0.0);
    // Beyond the maximum distance the mix is untouched.
    EXPECT_TRUE(ZoneImpulse({{origin, 5.0f}}, 20.0f, frames) == dry);
    // At distance 2 the listener is inside the minimum of 5 and hears the zone in full. At 10 it
    // is midway between 5 and 15, so the weight is 0.5 and the energy 0.5 x 0.5 = 0.25.
    const double full = TailEnergy(ZoneImpulse({{origin, 5.0f}}, 2.0f, frames));
    const double half = TailEnergy(ZoneImpulse({{origin, 5.0f}}, 10.0f, frames));
    EXPECT_GT(full, 0.0);
    // Halfway between the distances the levels are halved: a quarter of the energy.
    EXPECT_NEAR(half / full, 0.25, 0.01);
    // Two zones that each weigh a half blend into one zone at full weight.
    const Vector left{-20, 0, 0}, right{20, 0, 0};
    // Each zone lies 20 away with a range of 15 to 25, so each weighs 0.5 and together they make
    // 1. The samples must be identical, not just close.
    EXPECT_TRUE(ZoneImpulse({{left, 15.0f}, {right, 15.0f}}, 0.0f, frames) ==
                ZoneImpulse({{origin, 5.0f}}, 2.0f, frames));
}

} // namespace
