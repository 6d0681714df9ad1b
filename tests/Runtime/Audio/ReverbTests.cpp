// The reverb preset table, the reverb filter's clamps and the parameters it
// sends to the kit's SFX reverb, the reverb zone's properties, and what both
// do to the mix: impulses through the kit's stepped WAV output, with decay
// times measured from the written file.
#include "tests/Runtime/Audio/AudioSourceTestFixture.h"

#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "tests/support/audio/AudioKitTestSupport.h"

#include <cmath>
#include <memory>

namespace
{
// The deleter for Owned: engine objects go back through DeleteObjectWithLabel, where unique_ptr's
// own deleter would call plain delete.
template <class T>
struct Destroy
{
    void operator()(T* object) const { DeleteObjectWithLabel(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Destroy<T>>;

template <class T>
Owned<T> Make()
{
    // The fixture's TearDown looks only for clips and game objects, so a filter or zone made here
    // needs this owner. As a local of the test it is gone before the manager is deleted.
    return Owned<T>(static_cast<T*>(ProduceObject<T>(kMemBaseObject, kCreateObjectDefault)));
}

std::vector<float> Parameters(AudioKit::DSP dsp)
{
    // The filler is no value a test expects, so a parameter that getParameter did not write fails
    // the comparison.
    std::vector<float> values(14, -12345.0f);
    for (int i = 0; i < 14; ++i)
        dsp.getParameter(i, &values[i]);
    return values;
}
} // namespace

TEST_F(AudioTest, ReverbFilterSendsThePresetOverItsOwnDryLevelAndReflectionsDelay)
{
    audio->AfterLoad(0);
    Owned<AudioReverbFilter> filter = Make<AudioReverbFilter>();
    filter->m_ReverbPreset = 9;
    filter->m_DryLevel = -100.0f;
    filter->m_ReflectionsDelay = 0.05f;
    filter->m_RoomRolloff = -5.0f;
    AudioKit::DSP dsp = filter->GetOrCreateDSP();
    ASSERT_FALSE(dsp.isNull());
    int type = 0;
    dsp.getType(&type);
    EXPECT_EQ(type, AudioKit::kDspTypeSfxReverb);
    // The values set on the filter reach the DSP through Update, and a later change needs another
    // call, as the second half of the test shows.
    filter->Update();
    const std::vector<float> sent = Parameters(dsp);
    // Parameter 0, the dry level of -100, and parameter 6, the reflections delay of 0.05, are the
    // filter's own. The other twelve come from preset 9, whose own reflections delay of 0.015 must
    // not appear.
    const float expected[14] = {-100.0f, -1000.0f, 0.0f,   2.91f,   1.3f,    -602.0f, 0.05f,
                                -302.0f, 0.022f,   100.0f, 100.0f, 5000.0f, 0.0f,    250.0f};
    for (int i = 0; i < 14; ++i)
        EXPECT_FLOAT_EQ(sent[i], expected[i]) << "parameter " << i;
    // The room rolloff is kept, never sent.
    EXPECT_FLOAT_EQ(filter->m_RoomRolloff, -5.0f);

    // Below 0 is user-defined: the filter's own values go out.
    filter->m_ReverbPreset = -1;
    filter->m_Room = -20.0f;
    filter->m_DecayTime = 7.0f;
    filter->Update();
    EXPECT_FLOAT_EQ(Parameters(dsp)[1], -20.0f);
    EXPECT_FLOAT_EQ(Parameters(dsp)[3], 7.0f);
}

TEST_F(AudioTest, ReverbFilterClampsLoadedValuesAndStartsBypassedUntilEnabled)
{
    Owned<AudioReverbFilter> filter = Make<AudioReverbFilter>();
    EXPECT_FLOAT_EQ(filter->m_RoomRolloff, 10.0f);
    EXPECT_EQ(filter->m_ReverbPreset, 27);
    filter->m_DecayTime = 50.0f;
    filter->m_LFReference = 5000.0f;
    filter->m_ReflectionsDelay = 0.5f;
    filter->m_Diffusion = -3.0f;
    filter->CheckConsistency();
    // Decay time is cut from 50 to 20 and diffusion raised from -3 to 0, while a low frequency
    // reference of 5000 and a reflections delay of 0.5 are within their ranges and stay.
    EXPECT_FLOAT_EQ(filter->m_DecayTime, 20.0f);
    EXPECT_FLOAT_EQ(filter->m_LFReference, 5000.0f);
    EXPECT_FLOAT_EQ(filter->m_ReflectionsDelay, 0.5f);
    EXPECT_FLOAT_EQ(filter->m_Diffusion, 0.0f);
    // This field was not set by the test: the 10 of a new filter lies above its range, and the
    // check brings it down to 0.
    EXPECT_FLOAT_EQ(filter->m_RoomRolloff, 0.0f);

    // Without a sound system there is no DSP and nothing to report.
    EXPECT_TRUE(filter->GetOrCreateDSP().isNull());
    audio->AfterLoad(0);
    AudioKit::DSP dsp = filter->GetOrCreateDSP();
    ASSERT_FALSE(dsp.isNull());
    filter->AddToManager();
    // The flag starts as the opposite of what is expected, so a getBypass that fails to write it
    // is noticed.
    bool bypass = true;
    dsp.getBypass(&bypass);
    EXPECT_FALSE(bypass);
    filter->RemoveFromManager();
    dsp.getBypass(&bypass);
    EXPECT_TRUE(bypass);
    // Removing the filter only bypasses its DSP; Cleanup is what releases it. The test's copy of
    // the handle then answers with an error, so the unit is really gone and not just forgotten by
    // the filter.
    filter->Cleanup();
    EXPECT_TRUE(filter->GetDSP().isNull());
    EXPECT_EQ(dsp.getBypass(&bypass), AudioKit::kErrInvalidHandle);
    EXPECT_TRUE(s_Entries.empty());
}

TEST_F(AudioTest, ReverbZoneSendsPresetsOrTheOffRecordWithItsOwnValues)
{
    audio->AfterLoad(0);
    Owned<AudioReverbZone> zone = Make<AudioReverbZone>();
    // 27 is one past the last preset, 26, so the OFF record is the base and the zone's own room
    // and density are laid over it.
    zone->m_ReverbPreset = 27;
    zone->m_Density = 50.0f;
    zone->m_Room = -300;
    zone->Init();
    ASSERT_FALSE(zone->GetReverb().isNull());
    AudioKit::ReverbProperties sent{};
    ASSERT_EQ(zone->GetReverb().getProperties(&sent), AudioKit::kOk);
    const AudioKit::ReverbProperties& off = GetReverbPreset(0);
    EXPECT_EQ(sent.Environment, -1);
    EXPECT_EQ(sent.Room, -300);
    EXPECT_FLOAT_EQ(sent.Density, 50.0f);
    // The flags are those of the OFF record; the zone does not work out its own.
    EXPECT_EQ(sent.Flags, 0x33fu);
    EXPECT_EQ(sent.Reflections, off.Reflections);
    EXPECT_FLOAT_EQ(sent.ModulationTime, off.ModulationTime);
    bool active = false;
    zone->GetReverb().getActive(&active);
    EXPECT_TRUE(active);

    struct Case
    {
        int preset;
        int environment;
        int room;
    };
    // Preset 0 is inside the table and gives the OFF record untouched, with room -10000. Values
    // outside it, -1 and 1000, also report environment -1 but carry the zone's own room of -300.
    // 26 is the last preset with a record.
    const Case cases[] = {{9, 8, -1000}, {0, -1, -10000}, {26, 25, -1000}, {-1, -1, -300}, {1000, -1, -300}};
    for (const Case& c : cases)
    {
        const AudioKit::ReverbProperties properties = zone->GetReverbProperties(c.preset);
        EXPECT_EQ(properties.Environment, c.environment) << c.preset;
        EXPECT_EQ(properties.Room, c.room) << c.preset;
    }

    // The manager's close releases the zone's reverb, its restart makes it again.
    zone->AddToManager();
    audio->CloseSoundSystem();
    EXPECT_TRUE(zone->GetReverb().isNull());
    audio->RestartSoundSystem();
    EXPECT_FALSE(zone->GetReverb().isNull());
    zone->RemoveFromManager();
}

TEST_F(AudioTest, ReverbPresetsHoldThePublishedRecordsInTheirOrder)
{
    // Environment counts up from -1 (OFF) in the table's order.
    for (int preset = 0; preset < kReverbPresetCount; ++preset)
        EXPECT_EQ(GetReverbPreset(preset).Environment, preset - 1) << preset;
    struct Case
    {
        int preset;
        float envDiffusion;
        int room, roomHF;
        float decayTime, decayHFRatio;
        int reflections;
        float reflectionsDelay;
        int reverb;
        float reverbDelay, modulationTime, modulationDepth, diffusion, density;
        unsigned flags;
    };
    const Case cases[] = {
        {0, 1.0f, -10000, -10000, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 0.0f, 0.0f, 0x33f},
        {1, 1.0f, -1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
        {4, 1.0f, -1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 0.25f, 0.0f, 100.0f, 60.0f, 0x3f},
        {9, 1.0f, -1000, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f},
        {10, 1.0f, -1000, -698, 7.24f, 0.33f, -1166, 0.020f, 16, 0.030f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
        {13, 1.0f, -1000, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
        {15, 0.3f, -1000, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 0.125f, 0.95f, 100.0f, 100.0f, 0x3f},
        {18, 0.27f, -1000, -2500, 1.49f, 0.21f, -2780, 0.300f, -1434, 0.100f, 0.25f, 0.0f, 27.0f, 100.0f, 0x1f},
        {22, 0.8f, -1000, -1000, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 0.25f, 0.0f, 80.0f, 60.0f, 0x3f},
        {26, 0.5f, -1000, -151, 7.56f, 0.91f, -626, 0.020f, 774, 0.030f, 0.25f, 4.0f, 100.0f, 100.0f, 0x1f},
    };
    // The fields compared with fixed numbers below have the same value in every row chosen here,
    // so they have no column in the table.
    for (const Case& c : cases)
    {
        const AudioKit::ReverbProperties& r = GetReverbPreset(c.preset);
        EXPECT_EQ(r.Instance, 0) << c.preset;
        EXPECT_FLOAT_EQ(r.EnvDiffusion, c.envDiffusion) << c.preset;
        EXPECT_EQ(r.Room, c.room) << c.preset;
        EXPECT_EQ(r.RoomHF, c.roomHF) << c.preset;
        EXPECT_EQ(r.RoomLF, 0) << c.preset;
        EXPECT_FLOAT_EQ(r.DecayTime, c.decayTime) << c.preset;
        EXPECT_FLOAT_EQ(r.DecayHFRatio, c.decayHFRatio) << c.preset;
        EXPECT_FLOAT_EQ(r.DecayLFRatio, 1.0f) << c.preset;
        EXPECT_EQ(r.Reflections, c.reflections) << c.preset;
        EXPECT_FLOAT_EQ(r.ReflectionsDelay, c.reflectionsDelay) << c.preset;
        EXPECT_EQ(r.Reverb, c.reverb) << c.preset;
        EXPECT_FLOAT_EQ(r.ReverbDelay, c.reverbDelay) << c.preset;
        EXPECT_FLOAT_EQ(r.ModulationTime, c.modulationTime) << c.preset;
        EXPECT_FLOAT_EQ(r.ModulationDepth, c.modulationDepth) << c.preset;
        EXPECT_FLOAT_EQ(r.HFReference, 5000.0f) << c.preset;
        EXPECT_FLOAT_EQ(r.LFReference, 250.0f) << c.preset;
        EXPECT_FLOAT_EQ(r.Diffusion, c.diffusion) << c.preset;
        EXPECT_FLOAT_EQ(r.Density, c.density) << c.preset;
        EXPECT_EQ(r.Flags, c.flags) << c.preset;
    }
    // Outside the table: the OFF record.
    EXPECT_EQ(GetReverbPreset(27).Environment, -1);
    EXPECT_EQ(GetReverbPreset(-3).Room, -10000);
}

namespace
{
// The part of the spectrum a decay is measured in. The gap between 700 Hz and 8 kHz keeps both
// bands well away from the 5 kHz reference, around which the decay time changes.
enum class Band
{
    All,
    Low,  // below 700 Hz
    High, // above 8 kHz
};

// A second-order low- or high-pass section (the cookbook biquad, Q 0.7071).
struct Biquad
{
    // The coefficients are stored already divided by a0. The last two inputs and outputs start at
    // 0, as if silence had come before.
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(bool high, double hz, double rate)
    {
        // w is the cutoff in radians per sample: 700 Hz at 48000 Hz gives about 0.092.
        const double w = 2.0 * M_PI * hz / rate, alpha = std::sin(w) / (2.0 * 0.70710678), c = std::cos(w);
        const double a0 = 1.0 + alpha;
        b0 = (high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0) / a0;
        b1 = (high ? -(1.0 + c) : 1.0 - c) / a0;
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double operator()(double x)
    {
        // The output needs the old history, so the values are shifted only afterwards, and the
        // older one first: setting x1 before x2 would lose a sample.
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The mean of the two channels from frame `from` on, through the band's
// fourth-order filter.
std::vector<double> BandSignal(const std::vector<float>& stereo, size_t from, Band band, int rate)
{
    std::vector<double> out;
    const bool high = band == Band::High;
    const double hz = high ? 8000.0 : 700.0;
    // Two sections in series, each with its own history, make the fourth-order filter. Both start
    // at rest at frame `from`, so a click before it does not ring on in the band.
    Biquad first(high, hz, rate), second(high, hz, rate);
    for (size_t i = from; i < stereo.size() / 2; ++i)
    {
        double x = 0.5 * (double(stereo[i * 2]) + stereo[i * 2 + 1]);
        if (band != Band::All)
            x = second(first(x));
        out.push_back(x);
    }
    return out;
}

// Seconds for the energy to fall by 60 dB, from the slope of the backward-
// integrated energy decay curve between -5 and -25 dB.
double DecayTime(const std::vector<double>& signal, int rate)
{
    // remaining[i] is the energy from sample i to the end, summed backwards: the signal {3, 1}
    // gives {10, 1, 0}. The extra last element starts the sum at 0.
    std::vector<double> remaining(signal.size() + 1, 0.0);
    for (size_t i = signal.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + signal[i] * signal[i];
    // Silence has no decay to measure and would divide by zero below. Written as a negation, the
    // test also catches a sum that is not a number.
    if (!(remaining[0] > 0.0))
        return 0.0;
    long at5 = -1, at25 = -1;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        // Where only zeros are left the logarithm is minus infinity, which still counts as below
        // -25 dB.
        const double db = 10.0 * std::log10(remaining[i] / remaining[0]);
        if (at5 < 0 && db <= -5.0)
            at5 = long(i);
        if (at25 < 0 && db <= -25.0)
        {
            at25 = long(i);
            break;
        }
    }
    // A signal that does not fall by 25 dB gives 0, which the tests' ranges reject.
    if (at5 < 0 || at25 < 0)
        return 0.0;
    // The samples between the two points cover a fall of 20 dB, a third of the 60 wanted. If they
    // are 48000 samples apart at 48000 Hz, the decay time is 3 seconds.
    return 3.0 * double(at25 - at5) / rate;
}

// The sum of squares of both channels over frames `from` up to but not including `to`. Frames past
// the end of the signal add nothing.
double Energy(const std::vector<float>& stereo, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from * 2; i < to * 2 && i < stereo.size(); ++i)
        sum += double(stereo[i]) * stereo[i];
    return sum;
}

class ReverbSoundTest : public AudioSourceTest
{
protected:
    // Used for the input and the output alike, so an impulse is not resampled and stays a single
    // frame.
    static constexpr int kRate = 48000;

    // A reverb filter's DSP on the master group: the whole mix passes it.
    Owned<AudioReverbFilter> MakeFilter(int preset)
    {
        Owned<AudioReverbFilter> filter = Make<AudioReverbFilter>();
        filter->m_ReverbPreset = preset;
        AudioKit::DSP dsp = filter->GetOrCreateDSP();
        EXPECT_FALSE(dsp.isNull());
        filter->Update();
        // The filter is not added to the manager, which would lift the bypass, so this is done by
        // hand; a bypassed unit would leave the mix dry. The caller must hold the returned owner
        // while it renders, since the DSP belongs to it.
        dsp.setBypass(false);
        EXPECT_EQ(audio->GetMasterGroup().addDSP(dsp), AudioKit::kOk);
        return filter;
    }

    // Plays a mono sound at the output rate once (2D, centred) and mixes
    // `seconds`; returns the written file's frames.
    std::vector<float> Render(const std::vector<float>& input, double seconds)
    {
        AudioKitTest::PcmSound sound(input, 1, float(kRate));
        AudioKit::Channel channel;
        EXPECT_EQ(Kit().playSound(AudioKit::kChannelFree, &sound, false, &channel), AudioKit::kOk);
        const unsigned frames = unsigned(seconds * kRate);
        // The last step takes only what is left, so exactly `frames` frames are mixed even when
        // that is no multiple of the block.
        for (unsigned done = 0; done < frames; done += blockLength)
            Step(std::min(blockLength, frames - done));
        // Finish ends the output, so each Render needs its own StartManual before it. The local
        // sound still exists at this point.
        return Finish();
    }

    static std::vector<float> Impulse()
    {
        // Only frame 0 is not silent, so whatever is heard from frame 1 on comes from the reverb.
        std::vector<float> input(64, 0.0f);
        input[0] = 1.0f;
        return input;
    }
};
} // namespace

TEST_F(ReverbSoundTest, ImpulsesDecayAsThePresetsDecayTimesSay)
{
    // Below the HF reference the tail decays in the record's time; CAVE's
    // ratio is above 1, so it decays so at every frequency.
    struct Case
    {
        int preset;
        const char* name;
        Band band;
    };
    const Case cases[] = {
        {9, "CAVE", Band::All}, {13, "HALLWAY", Band::Low}, {4, "BATHROOM", Band::Low}, {10, "ARENA", Band::Low}};
    for (const Case& c : cases)
    {
        StartManual(kRate);
        Owned<AudioReverbFilter> filter = MakeFilter(c.preset);
        const float expected = GetReverbPreset(c.preset).DecayTime;
        // The mix must run well past the -25 dB point, or the cut end would bend the energy curve.
        // For CAVE it is 2.91 * 1.3 + 0.3, about 4.1 seconds.
        const std::vector<float> out = Render(Impulse(), expected * 1.3 + 0.3);
        // From just after the direct sound.
        const double measured = DecayTime(BandSignal(out, 1, c.band, kRate), kRate);
        // The tolerance follows the decay time: 15 % of CAVE's 2.91 seconds is about 0.44.
        EXPECT_NEAR(measured, expected, expected * 0.15) << c.name;
    }
}

TEST_F(ReverbSoundTest, OffPassesTheMixBitForBitAndAReverbLevelOfMinus10000SilencesTheTail)
{
    std::vector<float> noise(kRate / 2);
    uint32_t seed = 12345;
    for (float& v : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        // The values run from 0 to just under 0.5, well below full scale, so clipping cannot hide
        // a difference. The noise is made once and both renders play the same vector.
        v = float(int32_t(seed >> 8) % 20000) / 40000.0f;
    }
    StartManual(kRate);
    const std::vector<float> plain = Render(noise, 0.75);
    StartManual(kRate);
    Owned<AudioReverbFilter> off = MakeFilter(0);
    const std::vector<float> throughOff = Render(noise, 0.75);
    // Two empty outputs would compare as equal, so there has to be something to compare first.
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(plain == throughOff) << "OFF changed the mix";

    // User values: reflections heard, the tail at -10000 or at 0.
    struct Case
    {
        float reverbLevel;
        bool tail;
    };
    for (const Case& c : {Case{-10000.0f, false}, Case{0.0f, true}})
    {
        StartManual(kRate);
        Owned<AudioReverbFilter> filter = Make<AudioReverbFilter>();
        filter->m_ReverbPreset = kReverbPresetUser;
        // With the dry level this low the click itself is out of the way, and what is measured
        // comes from the reverb.
        filter->m_DryLevel = -10000.0f;
        filter->m_Room = 0.0f;
        filter->m_ReflectionsLevel = 0.0f;
        filter->m_ReflectionsDelay = 0.01f;
        filter->m_ReverbLevel = c.reverbLevel;
        AudioKit::DSP dsp = filter->GetOrCreateDSP();
        filter->Update();
        dsp.setBypass(false);
        ASSERT_EQ(audio->GetMasterGroup().addDSP(dsp), AudioKit::kOk);
        const std::vector<float> out = Render(Impulse(), 1.0);
        // The first 50 ms hold the reflections, which start after the 10 ms delay. They must be
        // there in both cases, or a silent tail would prove nothing.
        EXPECT_GT(Energy(out, 0, kRate / 20), 0.0) << "the early reflections";
        // Past the last reflection (10 ms + 31 ms) only the tail can sound.
        const double tail = Energy(out, kRate / 10, kRate);
        if (c.tail)
            EXPECT_GT(tail, 1e-4);
        else
            EXPECT_EQ(tail, 0.0);
    }
}

TEST_F(ReverbSoundTest, ADecayHFRatioBelowOneShortensTheTailAboveTheHFReference)
{
    // Above the reference the damping keeps growing with frequency, so the
    // band above 8 kHz decays faster still than the ratio at 5 kHz.
    struct Case
    {
        // The ratio is what the filter is given; lowest and highest bound the measured decay above
        // 8 kHz divided by the one below 700 Hz. With 0.5 and a low decay of 2 seconds, the high
        // band may take 0.3 to 1.4 seconds.
        float ratio;
        double lowest, highest;
    };
    for (const Case& c : {Case{0.5f, 0.15, 0.7}, Case{1.0f, 0.85, 1.15}})
    {
        StartManual(kRate);
        Owned<AudioReverbFilter> filter = Make<AudioReverbFilter>();
        filter->m_ReverbPreset = kReverbPresetUser;
        filter->m_DryLevel = -10000.0f;
        filter->m_Room = 0.0f;
        filter->m_DecayTime = 2.0f;
        filter->m_DecayHFRatio = c.ratio;
        filter->m_HFReference = 5000.0f;
        AudioKit::DSP dsp = filter->GetOrCreateDSP();
        filter->Update();
        dsp.setBypass(false);
        ASSERT_EQ(audio->GetMasterGroup().addDSP(dsp), AudioKit::kOk);
        const std::vector<float> out = Render(Impulse(), 3.0);
        const double low = DecayTime(BandSignal(out, 1, Band::Low, kRate), kRate);
        const double high = DecayTime(BandSignal(out, 1, Band::High, kRate), kRate);
        EXPECT_NEAR(low, 2.0, 0.3) << c.ratio;
        // DecayTime returns 0 when it finds no decay, and the ratios below divide by this value.
        ASSERT_GT(low, 0.0);
        EXPECT_GE(high / low, c.lowest) << "ratio " << c.ratio << ": " << high << " s above, " << low << " s below";
        EXPECT_LE(high / low, c.highest) << "ratio " << c.ratio << ": " << high << " s above, " << low << " s below";
    }
}

TEST_F(ReverbSoundTest, AListenerWalkingIntoAZoneHearsItsTailRiseFromNoneToFull)
{
    // An impulse every quarter second; the listener waits outside the
    // maximum distance, walks in, and stays inside the minimum distance.
    const size_t period = kRate / 4;
    std::vector<float> clicks(period, 0.0f);
    clicks[0] = 1.0f;
    // 24 windows make 6 seconds: 1 outside, 2 walking and 3 inside.
    const int outside = 4, walking = 8, inside = 12, windows = outside + walking + inside;
    // Both runs are alike but for the listener's position. The one that stays at 5 from the start
    // gives the full tail that the walk is measured against.
    auto run = [&](bool walk) {
        StartManual(kRate);
        Owned<AudioReverbZone> zone = Make<AudioReverbZone>();
        zone->m_MinDistance = 10.0f;
        zone->m_MaxDistance = 15.0f;
        zone->m_ReverbPreset = 13;
        zone->AddToManager();
        EXPECT_FALSE(zone->GetReverb().isNull());
        AudioKitTest::PcmSound sound(clicks, 1, float(kRate), AudioKit::kModeLoopNormal | AudioKit::kMode2D);
        AudioKit::Channel channel;
        EXPECT_EQ(Kit().playSound(AudioKit::kChannelFree, &sound, false, &channel), AudioKit::kOk);
        for (int w = 0; w < windows; ++w)
        {
            float x = 5.0f;
            if (walk && w < outside)
                x = 20.0f;
            else if (walk && w < outside + walking)
                x = 15.0f - 5.0f * float(w - outside) / float(walking - 1);
            audio->SetListenerAttributes(Vector3f(x, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0));
            // The new position is passed on before the window is mixed, so each window is heard
            // from one fixed place.
            audio->Update();
            for (size_t done = 0; done < period; done += blockLength)
                Step(unsigned(std::min<size_t>(blockLength, period - done)));
        }
        zone->RemoveFromManager();
        return Finish();
    };
    const std::vector<float> walked = run(true);
    const std::vector<float> stayed = run(false);
    ASSERT_GE(walked.size(), size_t(windows) * period * 2);
    // Each window after its click: the direct sound is the click's frame only.
    auto tail = [&](const std::vector<float>& out, int w) {
        // Starts one frame after the click, which would otherwise outweigh the tail and sound
        // outside the zone too.
        return Energy(out, size_t(w) * period + 1, size_t(w + 1) * period);
    };
    for (int w = 0; w < outside; ++w)
        EXPECT_EQ(tail(walked, w), 0.0) << "window " << w << ", outside the zone";
    // Starts at the second walking window, because each is compared with the one before it and the
    // first still stands at the maximum distance.
    for (int w = outside + 1; w < outside + walking; ++w)
        EXPECT_GT(tail(walked, w), tail(walked, w - 1)) << "window " << w << ", walking in";
    const double full = tail(stayed, windows - 1);
    ASSERT_GT(full, 0.0);
    // By the last window the listener has been inside for about 3 seconds, twice the preset's
    // decay time of 1.49, so the tails of earlier clicks have built up as in the other run.
    EXPECT_NEAR(tail(walked, windows - 1) / full, 1.0, 0.1) << "inside the minimum distance";
}
