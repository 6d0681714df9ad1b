// The audio source: its serialized form and consistency rules, the float
// curve evaluation its positioning uses, distance rolloff, the property
// setters on the main and one-shot channels, playback states through the
// manager's lists, and what is heard on the kit's WAV output.
#include "tests/Runtime/Audio/AudioSourceTestFixture.h"

#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <limits>
#include <map>

namespace
{
// Slopes default to zero, which makes the curve flat at the key; between two such keys it follows
// a smooth cubic and not a straight line.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key;
    key.time = time;
    key.value = value;
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// The keys are taken in the order given, so callers list them by rising time. An empty list gives
// a curve without keys.
AnimationCurve Curve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

// Sets the named fields as a file read would, with none of the setters'
// clamps; curves named in emptyCurves lose their keys.
struct PokeTransfer
{
    // Keyed by serialized field name. A double holds each of the float and integer values used
    // here and is cast to the field's own type.
    std::map<std::string, double> values;
    std::vector<std::string> emptyCurves;

    // The source's Transfer is a template, so this struct only needs the calls a real transfer
    // offers. It claims to be reading, and the version and alignment calls do nothing because
    // there is no byte stream.
    uint32_t GetFlags() const { return 0; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    void SetVersion(int) {}
    void Align() {}
    template <class T>
    void Transfer(T& data, const char* name, uint32_t = 0)
    {
        // The type is chosen at compile time: curves can only be emptied and arithmetic fields
        // only set. Other types, such as the object references, match neither branch and keep
        // their values.
        if constexpr (std::is_same_v<T, AnimationCurve>)
        {
            for (const std::string& curve : emptyCurves)
                if (curve == name)
                    data.Assign(nullptr, nullptr);
        }
        else if constexpr (std::is_arithmetic_v<T>)
        {
            auto found = values.find(name);
            // A field not named in the map is left as it was, so one case changes exactly one
            // value. {"m_Volume", 1.5} stores 1.5 directly, which the setter would not allow.
            if (found != values.end())
                data = T(found->second);
        }
    }
};
} // namespace

TEST_F(AudioSourceTest, TypeTreeListsTheSixteenFieldsInOrder)
{
    AudioSource* source = MakeSource("Source", nullptr);
    TypeTree tree;
    BuildObjectTypeTree(*source, tree);
    EXPECT_EQ(tree.m_Type, "AudioSource");
    EXPECT_EQ(tree.m_Version, 3);
    struct Field
    {
        const char* name;
        const char* type;
    };
    // The order is the order of the bytes in a file, so moving an entry changes the format. There
    // are eighteen entries: the game object and the enabled flag, followed by the source's own
    // sixteen fields.
    const Field fields[] = {
        {"m_GameObject", "PPtr<GameObject>"},  {"m_Enabled", "UInt8"},
        {"m_audioClip", "PPtr<AudioClip>"},    {"m_PlayOnAwake", "bool"},
        {"m_Volume", "float"},                 {"m_Pitch", "float"},
        {"Loop", "bool"},                      {"Mute", "bool"},
        {"Priority", "int"},                   {"DopplerLevel", "float"},
        {"MinDistance", "float"},              {"MaxDistance", "float"},
        {"Pan2D", "float"},                    {"rolloffMode", "SInt32"},
        {"BypassEffects", "bool"},             {"rolloffCustomCurve", "AnimationCurve"},
        {"panLevelCustomCurve", "AnimationCurve"}, {"spreadCustomCurve", "AnimationCurve"},
    };
    // Must stop the test on a mismatch, because the loop below indexes the table once per child.
    ASSERT_EQ(tree.m_Children.size(), std::size(fields));
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(child.m_Name, fields[i].name) << i;
        EXPECT_EQ(child.m_Type, fields[i].type) << fields[i].name;
        ++i;
    }
    const TypeTree* playOnAwake = FindTypeTreeChild(tree, "m_PlayOnAwake");
    ASSERT_NE(playOnAwake, nullptr);
    EXPECT_TRUE(playOnAwake->m_MetaFlag & 2048);
    // The three alignment steps fall after the play-on-awake flag, Mute and BypassEffects.
    for (const char* aligned : {"m_PlayOnAwake", "Mute", "BypassEffects"})
        EXPECT_TRUE(FindTypeTreeChild(tree, aligned)->m_MetaFlag & kMetaAligned) << aligned;
    // Loop and Mute are neighbouring bools. Only the second is followed by an alignment step, so
    // the two are packed together.
    EXPECT_FALSE(FindTypeTreeChild(tree, "Loop")->m_MetaFlag & kMetaAligned);
}

TEST_F(AudioSourceTest, DefaultsResetAndConsistencyOfLoadedValues)
{
    AudioSource* source = MakeSource("Source", nullptr);
    EXPECT_TRUE(source->GetPlayOnAwake());
    EXPECT_EQ(source->GetVolume(), 1.0f);
    EXPECT_EQ(source->GetPitch(), 1.0f);
    EXPECT_EQ(source->GetPriority(), 128);
    EXPECT_EQ(source->GetMinDistance(), 1.0f);
    EXPECT_EQ(source->GetMaxDistance(), 500.0f);
    EXPECT_EQ(source->GetConeInsideAngle(), 360.0f);
    EXPECT_EQ(source->GetConeOutsideAngle(), 360.0f);
    EXPECT_EQ(source->GetConeOutsideVolume(), 1.0f);
    // The default rolloff curve falls from 1 at time 0 to 0 at time 1. Time is the distance
    // divided by the maximum distance, so the sound fades out exactly at the maximum.
    ASSERT_EQ(source->GetRolloffCurve().GetKeyCount(), 2);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(0).value, 1.0f);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(1).time, 1.0f);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(1).value, 0.0f);

    // The field that is poked and the field read back are named separately, so a case can check
    // the effect of one value on another.
    struct Case
    {
        const char* field;
        double loaded;
        const char* checkedField;
        double expected;
    };
    // Each loaded value lies outside its range and must come back at the nearest limit. The last
    // one depends on a second field: after Reset the minimum distance is 1, so a maximum of 0.5 is
    // raised to just above it. The comparison is tight enough to tell 1.000001 from a plain 1.
    const Case cases[] = {
        {"m_Volume", 1.5, "m_Volume", 1.0},          {"m_Volume", -0.5, "m_Volume", 0.0},
        {"m_Pitch", -5.0, "m_Pitch", -3.0},          {"m_Pitch", 4.0, "m_Pitch", 3.0},
        {"Priority", 300, "Priority", 255},          {"Priority", -1, "Priority", 0},
        {"DopplerLevel", 9.0, "DopplerLevel", 5.0},  {"MinDistance", -2.0, "MinDistance", 0.0},
        {"MaxDistance", 0.5, "MaxDistance", 1.000001},
    };
    for (const Case& c : cases)
    {
        // Starts each case from the defaults, so that a value poked by the previous case cannot
        // influence this one.
        source->Reset();
        PokeTransfer poke;
        poke.values[c.field] = c.loaded;
        source->Transfer(poke);
        // The transfer stores the raw value; the limits are applied only in this second step.
        source->CheckConsistency();
        // A chain over the field names used in the table. The last branch takes any other name as
        // MaxDistance, so a case for a new field needs a branch of its own.
        const double actual = std::string(c.checkedField) == "m_Volume"       ? source->GetVolume()
                              : std::string(c.checkedField) == "m_Pitch"      ? source->GetPitch()
                              : std::string(c.checkedField) == "Priority"     ? source->GetPriority()
                              : std::string(c.checkedField) == "DopplerLevel" ? source->GetDopplerLevel()
                              : std::string(c.checkedField) == "MinDistance"  ? source->GetMinDistance()
                                                                              : source->GetMaxDistance();
        EXPECT_FLOAT_EQ(float(actual), float(c.expected)) << c.field << " " << c.loaded;
    }

    // Empty curves get their default keys; a single key is clamped to 0..1.
    PokeTransfer poke;
    poke.emptyCurves = {"rolloffCustomCurve", "panLevelCustomCurve", "spreadCustomCurve"};
    source->Transfer(poke);
    // Reading leaves the curve empty; the default keys arrive with CheckConsistency and not with
    // the transfer.
    EXPECT_EQ(source->GetRolloffCurve().GetKeyCount(), 0);
    source->CheckConsistency();
    ASSERT_EQ(source->GetRolloffCurve().GetKeyCount(), 2);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(0).time, 0.0f);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(0).value, 1.0f);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(1).value, 0.0f);
    ASSERT_EQ(source->GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetPanLevelCurve().GetKey(0).value, 1.0f);
    ASSERT_EQ(source->GetSpreadCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetSpreadCurve().GetKey(0).value, 0.0f);
    const Keyframe loud = Key(0.0f, 7.0f);
    // The pair of pointers describes a range of one key. Its value of 7 lies above the limit and
    // is cut to 1.
    source->GetSpreadCurve().Assign(&loud, &loud + 1);
    source->CheckConsistency();
    EXPECT_EQ(source->GetSpreadCurve().GetKey(0).value, 1.0f);

    // Reset keeps the clip and restores the rest.
    AudioClip* clip = MakeClip({}, AudioKit::kSoundTypeWav, 0);
    source->SetAudioClip(clip);
    source->SetVolume(0.25f);
    source->SetConeOutsideVolume(0.5f);
    // The volume and the cone volume were changed above, so their return to 1 shows a real reset,
    // while the clip set before must survive it.
    source->Reset();
    EXPECT_EQ(source->GetAudioClip(), clip);
    EXPECT_EQ(source->GetVolume(), 1.0f);
    EXPECT_EQ(source->GetConeOutsideVolume(), 1.0f);

    // A written source reads back with the same fields.
    source->SetPitch(-1.5f);
    source->SetPriority(7);
    source->SetRolloffMode(AudioSource::kRolloffLinear);
    // Made without a clip, so the clip checked at the end can only come from the written bytes.
    AudioSource* copy = MakeSource("Copy", nullptr);
    dynamic_array<uint8_t> bytes;
    {
        // The scope ends the writer before the buffer is read. FinishWriting must succeed first,
        // as it completes what the cached writer still holds.
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer write;
        write.GetCachedWriter().BeginWrite(writer);
        source->WriteBinary(write);
        ASSERT_TRUE(write.GetCachedWriter().FinishWriting());
    }
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer read;
        read.GetCachedReader().BeginRead(reader, 0, bytes.size());
        copy->ReadBinary(read);
        // Reading must consume exactly as many bytes as were written. A field handled on only one
        // side, or with another size or alignment, would leave a difference here.
        EXPECT_EQ(read.GetCachedReader().EndRead(), bytes.size());
    }
    EXPECT_EQ(copy->GetPitch(), -1.5f);
    EXPECT_EQ(copy->GetPriority(), 7);
    EXPECT_EQ(copy->GetRolloffMode(), AudioSource::kRolloffLinear);
    EXPECT_EQ(copy->GetAudioClip(), clip);
    EXPECT_EQ(copy->GetRolloffCurve().GetKeyCount(), 2);
}

TEST_F(AudioSourceTest, FloatCurveEvaluationAndRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // The curve is a cubic Hermite between keys. For the flat pair from 1 to 0 the value is 2t^3 -
    // 3t^2 + 1, which at t = 0.25 is 0.03125 - 0.1875 + 1 = 0.84375. An infinite out-slope turns
    // the segment into a step that holds the left value until the next key is reached. Outside the
    // keys the nearest one holds, and a curve without keys gives 0.
    Case cases[] = {
        {"unit slopes", Curve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)}), 0.5f, 0.5f},
        {"one key", Curve({Key(2, 0.7f)}), -10.0f, 0.7f},
        {"one key after", Curve({Key(2, 0.7f)}), 10.0f, 0.7f},
        {"no keys", Curve({}), 0.3f, 0.0f},
        {"before the first", Curve({Key(1, 2), Key(3, 4)}), 0.0f, 2.0f},
        {"after the last", Curve({Key(1, 2), Key(3, 4)}), 10.0f, 4.0f},
        {"infinite out-slope holds", Curve({Key(0, 1, 0, inf), Key(1, 3)}), 0.5f, 1.0f},
        {"infinite out-slope at the end", Curve({Key(0, 1, 0, inf), Key(1, 3)}), 1.0f, 3.0f},
        {"flat keys midway", Curve({Key(0, 1), Key(1, 0)}), 0.5f, 0.5f},
        {"flat keys quarter", Curve({Key(0, 1), Key(1, 0)}), 0.25f, 0.84375f},
    };
    for (Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6) << c.what;

    // The source's three default curves.
    AudioSource* source = MakeSource("Source", nullptr);
    // Halfway between the flat keys 1 and 0 the smooth curve meets the straight line, so the
    // result is 0.5. At time 2 the last key holds.
    EXPECT_FLOAT_EQ(source->GetRolloffCurve().Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(source->GetRolloffCurve().Evaluate(2.0f), 0.0f);
    EXPECT_FLOAT_EQ(source->GetPanLevelCurve().Evaluate(0.7f), 1.0f);
    EXPECT_FLOAT_EQ(source->GetSpreadCurve().Evaluate(0.7f), 0.0f);

    // The range is made of the times of the first and last key; their values play no part.
    const std::pair<float, float> range = Curve({Key(-1, 0), Key(4, 1)}).GetRange();
    EXPECT_EQ(range.first, -1.0f);
    EXPECT_EQ(range.second, 4.0f);
    const std::pair<float, float> empty = Curve({}).GetRange();
    // Without keys the range is inverted, from plus to minus infinity, so no time lies inside it.
    EXPECT_EQ(empty.first, inf);
    EXPECT_EQ(empty.second, -inf);
}

TEST_F(AudioSourceTest, DistanceRolloffByMode)
{
    AudioSource* source = MakeSource("Source", nullptr);
    struct Case
    {
        int mode;
        float minDistance;
        float maxDistance;
        float scale;
        float distance;
        float expected;
    };
    // Mode 0 gives min / (min + scale * (d - min)) beyond the minimum: with min 1, scale 2 and d 2
    // that is 1/3. It does not stop at the maximum, so d 1000 still gives 0.001. Mode 1 falls in a
    // straight line: (500 - 250.5) / 499 = 0.5, and gives 1 at any distance when both limits are
    // equal. Mode 2 reads the curve at d / max, 250 / 500 giving 0.5, and yields 1 for a maximum
    // of 0. An unknown mode, 3, does not attenuate.
    const Case cases[] = {
        {0, 1, 500, 1, 0.5f, 1.0f},   {0, 1, 500, 1, 2, 0.5f},      {0, 1, 500, 1, 1000, 0.001f},
        {0, 1, 500, 2, 2, 1.0f / 3},  {0, 0, 500, 1, 0, 0.0f},      {0, 1, 500, 1, 0, 1.0f},
        {1, 1, 500, 1, 250.5f, 0.5f}, {1, 1, 500, 1, 600, 0.0f},    {1, 1, 1, 1, 0.5f, 1.0f},
        {1, 1, 1, 1, 300, 1.0f},      {2, 0, 500, 1, 250, 0.5f},    {2, 0, 0, 1, 250, 1.0f},
        {2, 0, 500, 1, 1000, 0.0f},   {3, 1, 500, 1, 100, 1.0f},
    };
    for (const Case& c : cases)
    {
        source->SetRolloffMode(c.mode);
        // The minimum is set before the maximum because the maximum's setter does not go below the
        // current minimum. In the other order a maximum of 0 would be held up by the minimum of
        // the case before.
        source->SetMinDistance(c.minDistance);
        source->SetMaxDistance(c.maxDistance);
        // The scale belongs to the manager and applies to all sources, so it is set afresh for
        // each case.
        audio->m_RolloffScale = c.scale;
        EXPECT_NEAR(source->CalculateRolloff(c.distance), c.expected, 1e-6)
            << "mode " << c.mode << " min " << c.minDistance << " max " << c.maxDistance << " scale " << c.scale
            << " distance " << c.distance;
    }
    // A channel without a source is silent.
    EXPECT_EQ(AudioSource::RolloffCallback(AudioKit::Channel(), 1.0f), 0.0f);
}

TEST_F(AudioSourceTest, SettersReachTheMainChannelAndEveryOneShot)
{
    StartManual(44100, false);
    // The two clips have different sample rates, neither of them the output's, so the frequency
    // checks below can tell whose rate each channel uses.
    AudioClip* clip = ConstantClip(8000, 44100, true, 22050);
    AudioClip* other = ConstantClip(8000, 44100, true, 11025);
    AudioSource* source = MakeSource("Source", clip);
    source->SetVolume(0.5f);
    source->SetLoop(true);
    source->Play();
    // The one-shot keeps its own scale of 0.5, and its channel volume is that scale times the
    // source's volume: 0.5 x 0.5 = 0.25, then 0.5 once the source is set to 1. The main channel
    // carries the source's volume alone.
    source->PlayOneShot(*other, 0.5f);
    ASSERT_EQ(source->GetOneShotCount(), 1u);
    AudioKit::Channel main = source->GetMainChannel();
    AudioKit::Channel shot = source->GetOneShotChannel(0);

    float volume = 0;
    shot.getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    source->SetVolume(1.0f);
    shot.getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    main.getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 1.0f);

    // The loop flag reaches only the main channel: a one-shot never loops.
    unsigned mode = 0;
    main.getMode(&mode);
    EXPECT_TRUE(mode & AudioKit::kModeLoopNormal);
    shot.getMode(&mode);
    EXPECT_TRUE(mode & AudioKit::kModeLoopOff);
    EXPECT_FALSE(mode & AudioKit::kModeLoopNormal);

    // Pitch follows each channel's clip rate and is not clamped.
    source->SetPitch(-2.0f);
    EXPECT_EQ(source->GetPitch(), -2.0f);
    float frequency = 0;
    main.getFrequency(&frequency);
    // The clip's rate times the pitch: 22050 x -2 = -44100 here and 11025 x -2 = -22050 for the
    // one-shot. The negative sign, meaning backward playback, is kept.
    EXPECT_FLOAT_EQ(frequency, -44100.0f);
    shot.getFrequency(&frequency);
    EXPECT_FLOAT_EQ(frequency, -22050.0f);

    struct Clamp
    {
        const char* what;
        float value;
        float stored;
    };
    // From here on each setter gets a value outside its range, and the result is read from a kit
    // channel, so both the clamp and the forwarding are checked.
    source->SetPan(-4.0f);
    float pan = 0;
    main.getPan(&pan);
    EXPECT_EQ(source->GetPan(), -1.0f);
    EXPECT_EQ(pan, -1.0f);
    source->SetPriority(999);
    int priority = 0;
    shot.getPriority(&priority);
    EXPECT_EQ(priority, 255);
    source->SetMinDistance(5.0f);
    // The maximum may not lie below the minimum, so a maximum of 2 becomes 5.
    source->SetMaxDistance(2.0f);
    float minDistance = 0, maxDistance = 0;
    shot.get3DMinMaxDistance(&minDistance, &maxDistance);
    EXPECT_EQ(minDistance, 5.0f);
    EXPECT_EQ(maxDistance, 5.0f);
    source->SetDopplerLevel(8.0f);
    float doppler = 0;
    main.get3DDopplerLevel(&doppler);
    EXPECT_EQ(doppler, 5.0f);
    float inside = 0, outside = 0, outsideVolume = 0;
    main.get3DConeSettings(&inside, &outside, &outsideVolume);
    EXPECT_EQ(inside, 360.0f);
    EXPECT_EQ(outside, 360.0f);
    EXPECT_EQ(outsideVolume, 1.0f);
    source->SetMute(true);
    bool mute = false;
    shot.getMute(&mute);
    EXPECT_TRUE(mute);

    // Bypassing effects moves every channel from the wet group to the dry one.
    AudioKit::ChannelGroup group;
    main.getChannelGroup(&group);
    // Groups are compared as handles: each channel sits in one group at a time, and the source
    // picks it by its bypass flag.
    EXPECT_EQ(group, source->GetWetGroup());
    source->SetBypassEffects(true);
    main.getChannelGroup(&group);
    EXPECT_EQ(group, source->GetDryGroup());
    shot.getChannelGroup(&group);
    EXPECT_EQ(group, source->GetDryGroup());
    AudioKit::ChannelGroup parent;
    source->GetDryGroup().getParentGroup(&parent);
    EXPECT_EQ(parent, audio->GetMasterGroup());
    char name[32] = {};
    source->GetWetGroup().getName(name, sizeof name);
    EXPECT_STREQ(name, "Wet Group");

    // Both channels lead back to the source.
    EXPECT_EQ(AudioSource::GetSourceFromChannel(main), source);
    EXPECT_EQ(AudioSource::GetSourceFromChannel(shot), source);
    // No setter may have logged anything. The text after << is evaluated only when the check
    // fails, and then the list has a first entry to show.
    EXPECT_TRUE(s_Entries.empty()) << s_Entries.front().message;
}

TEST_F(AudioSourceTest, PlaybackStatesThroughTheManagersLists)
{
    StartManual(44100, false);
    AudioClip* clip = ConstantClip(8000, 44100, true);
    AudioSource* source = MakeSource("Source", clip);

    // Scheduled: paused channel, in the scheduled list, counted as playing.
    source->Play();
    // This handle is kept to tell later whether the source still plays on the same channel or has
    // made a new one.
    AudioKit::Channel first = source->GetMainChannel();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(Paused(first));
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio->GetScheduledSources().Size(), 1u);
    EXPECT_EQ(audio->GetSources().Size(), 0u);
    // The manager's update starts scheduled sources: it unpauses the channel and moves the source
    // to the list of playing ones. Until then Play is not audible, although IsPlaying already says
    // true.
    audio->Update();
    EXPECT_FALSE(Paused(first));
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio->GetScheduledSources().Size(), 0u);
    EXPECT_EQ(audio->GetSources().Size(), 1u);

    // Paused, Play resumes the same channel and keeps the one-shots.
    source->PlayOneShot(*clip, 1.0f);
    source->Pause();
    // IsPlaying follows the main channel; the one-shot that is still running does not make it
    // true.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(Paused(source->GetOneShotChannel(0))) << "Pause leaves the one-shots playing";
    source->Play(5000);
    EXPECT_EQ(source->GetMainChannel(), first);
    EXPECT_FALSE(Paused(first));
    EXPECT_EQ(source->GetOneShotCount(), 1u);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio->GetScheduledSources().Size(), 0u) << "a resume ignores the delay";

    // Playing, Play restarts: a new channel and no one-shots.
    source->Play();
    // The old channel was stopped and replaced, unlike the resume above, which kept it.
    EXPECT_NE(source->GetMainChannel(), first);
    EXPECT_EQ(source->GetOneShotCount(), 0u);
    bool playing = true;
    first.isPlaying(&playing);
    EXPECT_FALSE(playing);

    // Pause right after Play: the update leaves the channel paused.
    source->Pause();
    // The source was still in the scheduled list when it was paused, so this update must not
    // unpause it the way it does for a source that is merely scheduled.
    audio->Update();
    EXPECT_TRUE(Paused(source->GetMainChannel()));
    EXPECT_FALSE(source->IsPlaying());

    // The same clip again does not interrupt; another one stops everything.
    source->Play();
    audio->Update();
    source->PlayOneShot(*clip, 1.0f);
    const AudioKit::Channel playingChannel = source->GetMainChannel();
    source->SetAudioClip(clip);
    EXPECT_EQ(source->GetMainChannel(), playingChannel);
    EXPECT_EQ(source->GetOneShotCount(), 1u);
    AudioClip* other = ConstantClip(100, 441, true);
    source->SetAudioClip(other);
    EXPECT_TRUE(source->GetMainChannel().isNull());
    EXPECT_EQ(source->GetOneShotCount(), 0u);
    // With the clip exchanged no channel is left, so the source also leaves the manager's list.
    EXPECT_EQ(audio->GetSources().Size(), 0u);

    // A level change's deactivation leaves the source alone; a script's
    // deactivation stops it and releases its groups.
    source->Play();
    audio->Update();
    // Called on the source directly, with the reason used while a scene is unloaded. The next
    // deactivation goes through the game object with the ordinary reason, and only that one takes
    // the groups away.
    source->Deactivate(kWillUnloadSceneDeactivate);
    EXPECT_FALSE(source->GetWetGroup().isNull());
    EXPECT_TRUE(source->IsPlaying());
    source->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_TRUE(source->GetWetGroup().isNull());
    EXPECT_TRUE(source->GetMainChannel().isNull());
    // Needed because a source on an inactive object would not play. Activation can itself start a
    // source with play on awake set, so the Play that follows begins from a fresh channel in
    // either case.
    source->GetGameObject().Activate();

    // Disabling stops the main channel and every one-shot.
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    audio->Update();
    // The handle is fetched before the source is disabled, since the source forgets its one-shots
    // then and could not return it afterwards.
    AudioKit::Channel shot = source->GetOneShotChannel(0);
    source->SetEnabled(false);
    EXPECT_TRUE(source->GetMainChannel().isNull());
    EXPECT_EQ(source->GetOneShotCount(), 0u);
    shot.isPlaying(&playing);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(s_Entries.empty()) << s_Entries.front().message;

    // A disabled source warns and makes no channel.
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    EXPECT_TRUE(source->GetMainChannel().isNull());
    EXPECT_EQ(source->GetOneShotCount(), 0u);
    // One warning from Play and one from PlayOneShot. The log was checked to be empty just before,
    // so both come from this disabled source.
    ASSERT_EQ(s_Entries.size(), 2u);
    EXPECT_EQ(s_Entries[0].message, "Can not play a disabled audio source");
    EXPECT_EQ(s_Entries[0].mode, kLogTypeWarning);
}

TEST_F(AudioSourceTest, ApplicationPauseMovesOnlyPlayingSourcesAndResumesThem)
{
    StartManual(44100, false);
    AudioClip* clip = ConstantClip(8000, 44100, true);
    AudioSource* playing = MakeSource("Playing", clip);
    AudioSource* paused = MakeSource("Paused", clip);
    AudioSource* shots = MakeSource("Shots", clip);
    playing->Play();
    paused->Play();
    // Both scheduled sources start here, so the Pause that follows acts on a channel that is
    // really playing.
    audio->Update();
    paused->Pause();
    shots->PlayOneShot(*clip, 1.0f);
    const AudioKit::Channel channel = playing->GetMainChannel();

    audio->SetPaused(true);
    EXPECT_TRUE(audio->IsPaused());
    // Only the source that was playing is put on the paused list, which is what the resume walks
    // to restart main channels. The one-shots are paused as well, although their source is not on
    // it.
    EXPECT_EQ(audio->GetPausedSources().Size(), 1u);
    EXPECT_EQ(audio->GetPausedSources().front()->GetData(), playing);
    EXPECT_TRUE(Paused(channel));
    EXPECT_TRUE(Paused(shots->GetOneShotChannel(0)));

    audio->SetPaused(false);
    EXPECT_EQ(audio->GetPausedSources().Size(), 0u);
    EXPECT_EQ(playing->GetMainChannel(), channel);
    EXPECT_FALSE(Paused(channel));
    EXPECT_TRUE(Paused(paused->GetMainChannel())) << "a source paused by its script stays paused";
    EXPECT_FALSE(Paused(shots->GetOneShotChannel(0)));
    // All three are back: the resumed source, the one paused by its script and the one that has
    // only a one-shot.
    EXPECT_EQ(audio->GetSources().Size(), 3u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnlyWhenEnabledOnAnActiveObject)
{
    StartManual(44100, false);
    AudioClip* clip = ConstantClip(8000, 4410, true);
    GameObject* go = CreateGameObject("Awake", "Transform", nullptr);
    // The object is inactive before the source is added, so adding the component and giving it a
    // clip starts nothing, and the later activation is the only trigger.
    go->Deactivate(kNormalDeactivate);
    AudioSource* source = static_cast<AudioSource*>(AddComponent(*go, AudioSource::kClassID));
    ASSERT_NE(source, nullptr);
    source->SetAudioClip(clip);
    EXPECT_FALSE(source->IsPlaying());
    go->Activate();
    EXPECT_TRUE(source->IsPlaying());

    // Switching play on awake on later starts nothing.
    AudioSource* late = MakeSource("Late", clip);
    late->SetPlayOnAwake(false);
    // The flag is read when the object awakes and not when it is set. The source already lives on
    // an active object, so turning it on comes too late.
    late->SetPlayOnAwake(true);
    EXPECT_FALSE(late->IsPlaying());
}

TEST_F(AudioSourceTest, FinishedChannelsAreDroppedByTheNextUpdate)
{
    StartManual(44100, false);
    // 441 frames last 10 ms at this rate, so a step of 4096 frames runs well past the end of any
    // playback that does not loop.
    AudioClip* shortClip = ConstantClip(8000, 441, false);
    AudioSource* source = MakeSource("Source", shortClip);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(*shortClip, 1.0f);
    audio->Update();
    EXPECT_EQ(source->GetOneShotCount(), 1u);
    Step(4096);
    audio->Update();
    EXPECT_EQ(source->GetOneShotCount(), 0u) << "the ended one-shot is freed";
    EXPECT_FALSE(source->GetMainChannel().isNull()) << "the looping main channel goes on";

    source->SetLoop(false);
    // Restarts without the loop, because the channel from before was made to go on for ever.
    source->Play();
    audio->Update();
    Step(4096);
    // IsPlaying turns false as soon as the kit has ended the channel; the source keeps the handle
    // until the update that follows.
    EXPECT_FALSE(source->IsPlaying());
    audio->Update();
    EXPECT_TRUE(source->GetMainChannel().isNull()) << "a finished main channel is forgotten";
}

TEST_F(AudioSourceTest, OneShotWithoutAChannelAndAClipDestroyedUnderAOneShot)
{
    StartManual(44100, false);
    AudioSource* source = MakeSource("Source", nullptr);
    // A clip without a sound gives no channel: no record, no list entry, no log.
    AudioClip* empty = MakeClip({}, AudioKit::kSoundTypeWav, 0);
    source->PlayOneShot(*empty, 1.0f);
    EXPECT_EQ(source->GetOneShotCount(), 0u);
    EXPECT_EQ(audio->GetSources().Size(), 0u);
    EXPECT_TRUE(s_Entries.empty());

    AudioClip* clip = ConstantClip(8000, 44100, true);
    source->PlayOneShot(*clip, 1.0f);
    ASSERT_EQ(source->GetOneShotCount(), 1u);
    AudioKit::Channel shot = source->GetOneShotChannel(0);
    // Deleting the clip releases its sound, and the kit ends the channels that play it. The source
    // still holds its one-shot record until the next update, so the pitch setter below meets a
    // record without a clip.
    DeleteObjectWithLabel(clip);
    // The record no longer reaches a clip: the frequency is left alone.
    source->SetPitch(2.0f);
    float frequency = 0;
    EXPECT_EQ(shot.getFrequency(&frequency), AudioKit::kErrInvalidHandle);
    audio->Update();
    EXPECT_EQ(source->GetOneShotCount(), 0u);
}

TEST_F(AudioSourceTest, PositioningByVelocityModePanLevelAndSpread)
{
    StartManual(44100, false);
    AudioClip* clip = ConstantClip(8000, 44100, true);

    // Without a listener positions are set, pan level is not.
    AudioSource* source = MakeSource("Source", clip);
    source->Play();
    audio->Update();
    source->PlayOneShot(*clip, 1.0f);
    Transform& transform = *source->GetGameObject().QueryComponent<Transform>();
    transform.SetPosition(Vector3f(0.2f, 0, 0));
    clock.Advance(0.02);
    // The frame time has to be brought up to date before the audio update, which divides the
    // distance moved by it: 0.2 units in 0.02 seconds is a velocity of 10.
    time->Update();
    audio->Update();
    EXPECT_EQ(source->GetVelocityUpdateMode(), AudioSource::kVelocityDynamic);
    AudioKit::Vector p{}, v{};
    source->GetMainChannel().get3DAttributes(&p, &v);
    EXPECT_FLOAT_EQ(p.x, 0.2f);
    EXPECT_NEAR(v.x, 10.0f, 1e-3);
    // The one-shot, updated first in the same pass, moves as fast.
    ASSERT_EQ(source->GetOneShotCount(), 1u);
    // The main channel and the one-shot share one velocity. If the last position were stored after
    // the first channel, the second would see no movement and get 0.
    source->GetOneShotChannel(0).get3DAttributes(&p, &v);
    EXPECT_NEAR(v.x, 10.0f, 1e-3);
    EXPECT_FLOAT_EQ(source->GetLastPosition().x, 0.2f);
    float level = -1;
    source->GetMainChannel().get3DPanLevel(&level);
    const float kitDefaultLevel = level;

    // With a listener: pan level and spread from their curves at d / max.
    GameObject* ear = CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    (void)ear;
    // The source is 0.2 from the listener at the origin, and the maximum is set to 0.4 below, so
    // both curves are read at t = 0.5. The smooth pan curve from 0 to 1 gives 0.5 there.
    const Keyframe panKeys[] = {Key(0, 0), Key(1, 1)};
    source->GetPanLevelCurve().Assign(panKeys, panKeys + 2);
    const Keyframe spreadKeys[] = {Key(0, 1), Key(0.5f, 0.5f)};
    source->GetSpreadCurve().Assign(spreadKeys, spreadKeys + 2);
    // The default minimum is 1, and a maximum below the minimum is raised to it. The minimum
    // therefore has to shrink first, or 0.4 would not be kept.
    source->SetMinDistance(0.1f);
    source->SetMaxDistance(0.4f);
    audio->Update();
    source->GetMainChannel().get3DPanLevel(&level);
    EXPECT_FLOAT_EQ(level, 0.5f);
    float spread = 0;
    source->GetMainChannel().get3DSpread(&spread);
    // The curve's value of 0.5 is a share of the full circle, so the kit receives 180 degrees.
    EXPECT_FLOAT_EQ(spread, 0.5f * 360.0f) << "t = 0.5 is clamped to the last key";
    (void)kitDefaultLevel;

    // A source on a body updates in the fixed pass and takes the body's velocity.
    GameObject* body = CreateGameObject("Body", "Transform", "AudioSource", nullptr);
    ASSERT_NE(AddComponent(*body, 54), nullptr);
    AudioSource* onBody = body->QueryComponent<AudioSource>();
    onBody->SetAudioClip(clip);
    // Supplies a fixed velocity in place of a physics body. The hook is static and shared by all
    // sources, so it is cleared again once these checks are done.
    AudioSource::SetBodyVelocityHook([](Component&) { return Vector3f(0, 0, 7); });
    onBody->Play();
    audio->Update();
    EXPECT_EQ(onBody->GetVelocityUpdateMode(), AudioSource::kVelocityFixed);
    body->QueryComponent<Transform>()->SetPosition(Vector3f(0, 3, 0));
    // The body has moved, but a source in fixed mode is skipped by the per-frame update; its
    // channel takes the new position only in FixedUpdate.
    audio->Update();
    onBody->GetMainChannel().get3DAttributes(&p, &v);
    EXPECT_EQ(p.y, 0.0f) << "the per-frame pass leaves it";
    audio->FixedUpdate();
    onBody->GetMainChannel().get3DAttributes(&p, &v);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(v.z, 7.0f);
    AudioSource::SetBodyVelocityHook(nullptr);

    // A load from disk, or a creation, takes the current place as the last one.
    body->QueryComponent<Transform>()->SetPosition(Vector3f(4, 0, 0));
    // An ordinary awake keeps the stored last position. Only a load from disk replaces it with the
    // current place, so a loaded object does not appear to have jumped there from the origin at
    // great speed.
    onBody->AfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(onBody->GetLastPosition().x, 0.0f);
    onBody->AfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(onBody->GetLastPosition().x, 4.0f);
}

TEST_F(AudioSourceTest, OneShotLevelsOnTheWavOutput)
{
    StartManual(44100);
    // Full scale, 2D, one second.
    AudioClip* clip = ConstantClip(32767, 44100, false);
    AudioSource* source = MakeSource("Source", nullptr);
    // Set to show that a one-shot ignores it: if the shot looped, the silent tail checked at the
    // end would not be silent.
    source->SetLoop(true);

    source->PlayOneShot(*clip, 1.0f);
    audio->Update();
    Step(8192);
    // Stop ends the one-shot too. The 1024 frames stepped next separate the two parts, so the
    // second shot starts at frame 8192 + 1024 = 9216.
    source->Stop();
    audio->Update();
    Step(1024);
    source->SetVolume(0.5f);
    // Source volume 0.5 times scale 0.5 gives a quarter of the reference. Raising the source to 1
    // while the shot plays lifts it to a half from frame 17408 on.
    source->PlayOneShot(*clip, 0.5f);
    audio->Update();
    Step(8192);
    source->SetVolume(1.0f);
    audio->Update();
    Step(8192);
    // The one-shot ends with its clip although Loop is set.
    Step(44100);
    const std::vector<float> samples = Finish();
    // Rms in this fixture reads without a bounds check, so the file must hold at least the frames
    // that were stepped.
    ASSERT_GE(samples.size() / 2, size_t(mixed));

    // Leaves out 1024 frames at each end of a section, where a change of volume may still be
    // settling.
    const size_t margin = 1024;
    const double reference = Rms(samples, 0, margin, 8192 - 2 * margin);
    ASSERT_GT(reference, 0.1);
    const double quarter = Rms(samples, 0, 9216 + margin, 8192 - 2 * margin);
    const double half = Rms(samples, 0, 9216 + 8192 + margin, 8192 - 2 * margin);
    EXPECT_NEAR(quarter / reference, 0.25, 0.0025);
    EXPECT_NEAR(half / reference, 0.5, 0.005);
    // The shot started at frame 9216 and lasts 44100 frames, so it ends at 53316. The last 8192 of
    // the 69700 mixed frames begin at 61508, well after that.
    EXPECT_EQ(Rms(samples, 0, size_t(mixed) - 8192, 8192), 0.0);
}

TEST_F(AudioSourceTest, ADoubledDistanceIsSixDecibelsDownOnTheListenersLeft)
{
    StartManual(44100);
    AudioClip* clip = ConstantClip(32767, 88200, true);
    CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    AudioSource* source = MakeSource("Source", clip);
    // Without this the move between the two steps would count as velocity and shift the pitch, so
    // that the two sections would differ in more than level.
    source->SetDopplerLevel(0.0f);
    Transform& transform = *source->GetGameObject().QueryComponent<Transform>();
    transform.SetPosition(Vector3f(-1, 0, 0));
    source->Play();
    audio->Update();
    Step(8192);
    transform.SetPosition(Vector3f(-2, 0, 0));
    audio->Update();
    Step(8192);
    const std::vector<float> samples = Finish();
    const size_t margin = 1024;
    const double nearLeft = Rms(samples, 0, margin, 8192 - 2 * margin);
    const double nearRight = Rms(samples, 1, margin, 8192 - 2 * margin);
    const double farLeft = Rms(samples, 0, 8192 + margin, 8192 - 2 * margin);
    ASSERT_GT(nearLeft, 0.01);
    EXPECT_GT(nearLeft, nearRight);
    // The rolloff is 1 at distance 1 and 1/2 at distance 2, and 20 log10(1/2) is -6.0206 dB.
    EXPECT_NEAR(20.0 * std::log10(farLeft / nearLeft), -6.0206, 0.1);
}

TEST_F(AudioSourceTest, ScheduledStartsCountFromTheUpdatesClockReading)
{
    struct Case
    {
        int rate;
        uint64_t scriptDelay;
        uint64_t expectedDelay;
    };
    // Script delays are counted in samples at 44100 Hz and converted to the output's rate: 22050 x
    // 48000 / 44100 = 24000. Half a second stays half a second at either rate.
    const Case cases[] = {{44100, 22050, 22050}, {48000, 22050, 24000}, {44100, 0, 0}};
    for (const Case& c : cases)
    {
        StartManual(c.rate);
        AudioClip* clip = ConstantClip(16000, 44100, false);
        AudioSource* source = MakeSource("Source", clip);
        // Moves the clock away from the start of the file, so a start counted from the opening and
        // not from the update would show up as 1000 frames too early.
        Step(1000);
        source->ScriptPlay(c.scriptDelay);
        // Nothing is mixed between this reading and the update, since the output is stepped by
        // hand, so the update sees the same clock value.
        const uint64_t clock = Clock();
        audio->Update();
        // Set to 1 so that the expected zero must have been written by the kit.
        unsigned high = 1, low = 1;
        source->GetMainChannel().getDelay(AudioKit::kDelayDspClockStart, &high, &low);
        const uint64_t start = (uint64_t(high) << 32) | low;
        if (c.expectedDelay == 0)
            EXPECT_EQ(start, 0u) << "Play(0) sets no kit delay";
        else
            EXPECT_EQ(start, clock + c.expectedDelay);
        // Long enough for the latest start, which is frame 1000 + 24000 = 25000 of the file at
        // 48000 Hz.
        Step(30000);
        const std::vector<float> samples = Finish();
        EXPECT_EQ(FirstSound(samples), long(clock - clockAtOpen + c.expectedDelay)) << "rate " << c.rate;
        EXPECT_EQ(clock - clockAtOpen, 1000u);
        // The loop restarts the sound system for each rate, so the source goes before its clip and
        // neither is carried into the next case.
        DeleteObjectWithLabel(&source->GetGameObject());
        DeleteObjectWithLabel(clip);
    }

    // A delay whose conversion passes the 64-bit range saturates.
    StartManual(48000, false);
    AudioClip* clip = ConstantClip(16000, 4410, false);
    AudioSource* source = MakeSource("Source", clip);
    // Multiplying by 48000 / 44100 would exceed 64 bits. The result has to stay at the largest
    // value, as a wrapped one would start the sound almost at once.
    source->ScriptPlay(UINT64_MAX);
    EXPECT_EQ(source->GetScheduledDelay(), UINT64_MAX);
    source->Stop();
    source->ScriptPlay(1000);
    EXPECT_EQ(source->GetScheduledDelay(), 1088u) << "1000 x 48000 / 44100, truncated";
}

namespace
{
// A stand-in of the filter components: a component's DSP from a table, and
// a script filter recognised by its DSP's user data.
struct FakeScriptFilter
{
    // Set by the hook to the source that plays this filter, and back to null when the source lets
    // go of it.
    AudioSource* playing = nullptr;
};
// Pairs a component with its DSP. The order of the entries has no meaning, since FilterOf searches
// by component.
std::vector<std::pair<Component*, AudioKit::DSP>> gSourceFilters;
FakeScriptFilter gScriptFilter;

AudioKit::DSP FilterOf(Component& component, bool)
{
    for (auto& entry : gSourceFilters)
        if (entry.first == &component)
            return entry.second;
    // A null DSP means that the component carries no filter, and the source goes on to its next
    // component.
    return AudioKit::DSP();
}

// Recognises the script filter by the address stored as the DSP's user data. Returning false tells
// the source that the filter cannot be played, which leads to its warning; a null source means
// that playback has ended.
bool SetPlayingSource(void* userData, AudioSource* source)
{
    if (userData != &gScriptFilter)
        return false;
    gScriptFilter.playing = source;
    return true;
}

const AudioSource::FilterHooks kTestFilterHooks = {FilterOf, SetPlayingSource, nullptr};

// A script filter's output: a constant level whatever comes in.
AudioKit::Result WriteLevel(AudioKit::DSPState*, float*, float* out, unsigned length, int, int channels)
{
    // The buffer is interleaved, so a block holds length times channels floats.
    for (unsigned i = 0; i < length * unsigned(channels); ++i)
        out[i] = 0.25f;
    return AudioKit::kOk;
}

// A built-in filter that passes its input through.
AudioKit::Result PassThrough(AudioKit::DSPState*, float*, float*, unsigned, int, int)
{
    return AudioKit::kOk;
}
} // namespace

TEST_F(AudioSourceTest, WithoutAClipTheFirstFilterPlaysWhenItIsAScriptFilter)
{
    StartManual(44100);
    // The table and the fake filter are globals, so whatever an earlier run left in them is
    // dropped first.
    gSourceFilters.clear();
    gScriptFilter = FakeScriptFilter();
    AudioSource::SetFilterHooks(&kTestFilterHooks);
    AudioSource* source = MakeSource("Filtered", nullptr);
    GameObject& go = source->GetGameObject();

    // No clip and no filter: nothing plays and nothing is said.
    source->Play();
    EXPECT_TRUE(source->GetMainChannel().isNull());
    EXPECT_TRUE(s_Entries.empty());

    // A built-in filter first: the warning names the game object.
    AudioKit::DSPDescription description{};
    std::snprintf(description.name, sizeof description.name, "level");
    description.read = WriteLevel;
    AudioKit::DSP builtIn, script;
    ASSERT_EQ(Kit().createDSP(&description, &script), AudioKit::kOk);
    description.read = PassThrough;
    ASSERT_EQ(Kit().createDSP(&description, &builtIn), AudioKit::kOk);
    // The user data is the only thing that marks this DSP as a script filter; the built-in one has
    // none and is refused by SetPlayingSource.
    script.setUserData(&gScriptFilter);
    Component* first = AddComponent(go, 65);
    Component* second = AddComponent(go, 54);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second component does have a playable filter, but only the first filter found is
    // considered, so Play warns instead of searching further.
    gSourceFilters = {{first, builtIn}, {second, script}};
    source->Play();
    EXPECT_TRUE(source->GetMainChannel().isNull());
    ASSERT_EQ(s_Entries.size(), 1u);
    EXPECT_EQ(s_Entries[0].message, "Only custom filters can be played. Please add a custom filter or an audioclip to "
                                    "the audiosource (Filtered).");
    EXPECT_EQ(s_Entries[0].mode, kLogTypeWarning);

    // A script filter on the first component: its DSP becomes the main
    // channel's sound (the walk follows the components, not the table).
    // With a listener the channel gets its pan level, but no spread without a clip.
    s_Entries.clear();
    CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    // The same half-way key serves both curves. As a spread it would give 0.5 x 360 = 180 degrees,
    // the value that must not appear below because the source has no clip.
    const Keyframe half = Key(0, 0.5f);
    source->GetPanLevelCurve().Assign(&half, &half + 1);
    source->GetSpreadCurve().Assign(&half, &half + 1);
    // The script filter now belongs to the first component although it stands second in the table.
    // Had the table's order counted, the built-in filter would have come first and Play would have
    // warned again.
    gSourceFilters = {{second, builtIn}, {first, script}};
    source->Play();
    ASSERT_FALSE(source->GetMainChannel().isNull()) << (s_Entries.empty() ? "" : s_Entries.front().message);
    EXPECT_EQ(gScriptFilter.playing, source);
    audio->Update();
    float level = 0, spread = -1;
    source->GetMainChannel().get3DPanLevel(&level);
    source->GetMainChannel().get3DSpread(&spread);
    EXPECT_EQ(level, 0.5f);
    EXPECT_NE(spread, 180.0f);
    Step(4096);
    source->Stop();
    // The filter must not keep a pointer to a source that no longer plays it.
    EXPECT_EQ(gScriptFilter.playing, nullptr) << "Stop lets go of the played filter";
    audio->Update();
    Step(4096);
    // The hooks are static, so they are removed before the final checks and do not reach the
    // sources of other tests.
    AudioSource::SetFilterHooks(nullptr);
    const std::vector<float> samples = Finish();
    // The filter writes 0.25 to each sample without any input, so sound here can only come from
    // the script filter. After Stop, from frame 4096 on, the file must be exactly silent.
    EXPECT_GT(Rms(samples, 0, 1024, 2048), 0.05);
    EXPECT_EQ(Rms(samples, 0, 4096 + 1024, 2048), 0.0);
    EXPECT_TRUE(s_Entries.empty()) << s_Entries.front().message;
}
