// The reverb preset table, the reverb filter's clamps and the parameters it
// sends to the kit's SFX reverb, and the reverb zone's properties.
#include "tests/Runtime/Audio/AudioTestFixture.h"

#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/ReverbPresets.h"

#include <memory>

namespace
{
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
    return Owned<T>(static_cast<T*>(ProduceObject<T>(kMemBaseObject, kCreateObjectDefault)));
}

std::vector<float> Parameters(AudioKit::DSP dsp)
{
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
    filter->Update();
    const std::vector<float> sent = Parameters(dsp);
    const float expected[14] = {-100.0f, -1000.0f, 0.0f, 2.91f,  1.3f,    -602.0f, 0.05f,
                                -302.0f, 0.022f,   0.0f, 0.0f,   5000.0f, 0.0f,    250.0f};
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
    EXPECT_FLOAT_EQ(filter->m_DecayTime, 20.0f);
    EXPECT_FLOAT_EQ(filter->m_LFReference, 5000.0f);
    EXPECT_FLOAT_EQ(filter->m_ReflectionsDelay, 0.5f);
    EXPECT_FLOAT_EQ(filter->m_Diffusion, 0.0f);
    EXPECT_FLOAT_EQ(filter->m_RoomRolloff, 0.0f);

    // Without a sound system there is no DSP and nothing to report.
    EXPECT_TRUE(filter->GetOrCreateDSP().isNull());
    audio->AfterLoad(0);
    AudioKit::DSP dsp = filter->GetOrCreateDSP();
    ASSERT_FALSE(dsp.isNull());
    filter->AddToManager();
    bool bypass = true;
    dsp.getBypass(&bypass);
    EXPECT_FALSE(bypass);
    filter->RemoveFromManager();
    dsp.getBypass(&bypass);
    EXPECT_TRUE(bypass);
    filter->Cleanup();
    EXPECT_TRUE(filter->GetDSP().isNull());
    EXPECT_EQ(dsp.getBypass(&bypass), AudioKit::kErrInvalidHandle);
    EXPECT_TRUE(s_Entries.empty());
}

TEST_F(AudioTest, ReverbZoneSendsPresetsOrTheOffRecordWithItsOwnValues)
{
    audio->AfterLoad(0);
    Owned<AudioReverbZone> zone = Make<AudioReverbZone>();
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
    const Case cases[] = {{9, 8, -1000}, {0, -1, -10000}, {26, 25, -10000}, {-1, -1, -300}, {1000, -1, -300}};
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
