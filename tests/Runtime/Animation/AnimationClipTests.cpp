// The animation clip: its range, its transfer with plain and compressed
// rotation curves, the checks on compressed records, the reference pass and
// the clip-changed hook.
#include "Runtime/Animation/AnimationClip.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
typedef KeyframeTpl<Quaternionf> QuatKey;

class AnimationClipTest : public ::testing::Test
{
protected:
    // Whatever an earlier test in the process left in the class table is cleaned up before
    // registration; initialisation and its callbacks follow once the classes are registered.
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClassCallbacks();
    }
    void TearDown() override
    {
        // Destroying a clip calls the hook, so it is taken away before the objects go; otherwise
        // RecordHook would run for each clip left over.
        AnimationClip::SetClipChangedFunction(nullptr);
        // The pointers are gathered first and deleted afterwards, so deletion doesn't disturb the
        // search. Tests can leave their clips to this loop, and the classes are cleaned up only
        // after the objects are gone.
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(0, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        Object::CleanupAllClasses();
    }
    AnimationClip* NewClip(const char* name)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->SetName(name);
        return clip;
    }
};

// Keys are pushed straight into the array, not through the curve's own AddKey, so times and values
// stay exactly as given, negative times included.
QuaternionCurve RotationCurve(const char* path, std::vector<QuatKey> keys)
{
    QuaternionCurve curve;
    curve.path = path;
    for (const QuatKey& key : keys)
        curve.curve.m_Curve.push_back(key);
    return curve;
}

// A clip with every kind of curve and two events.
void Fill(AnimationClip& clip)
{
    // The same slope goes in and out of each key, which is what lets compression store four slope
    // floats a key in place of eight.
    const Quaternionf slope(0.25f, 0, 0, 0);
    clip.m_RotationCurves.push_back(
        RotationCurve("Arm", {{0.0f, Quaternionf(0, 0, 0, 1), slope, slope},
                              {0.5f, Quaternionf(0, 0.7071068f, 0, 0.7071068f), slope, slope}}));
    Vector3Curve position;
    position.path = "Arm/Hand";
    position.curve.m_Curve.push_back({0.0f, Vector3f(1, 2, 3), Vector3f(0, 0, 0), Vector3f(0, 0, 0)});
    position.curve.m_Curve.push_back({1.5f, Vector3f(4, 5, 6), Vector3f(1, 1, 1), Vector3f(1, 1, 1)});
    position.curve.m_PostInfinity = 1;
    clip.m_PositionCurves.push_back(position);
    // A curve with no path and no keys takes the empty case through the transfer; the range test
    // adds a key to it.
    clip.m_ScaleCurves.push_back(Vector3Curve());
    FloatCurve property;
    property.path = "";
    property.attribute = "m_Intensity";
    property.classID = 108;
    // The script (12) and the event object (14) are the IDs the reference pass is expected to
    // visit. The second event is a copy of the first, so 14 occurs twice.
    property.script = PPtr<AnimationClipScriptClass>::FromInstanceID(12);
    property.curve.m_Curve.push_back(Keyframe{0.25f, 1.0f, 0.0f, 0.0f});
    clip.m_FloatCurves.push_back(property);
    AnimationEvent first;
    first.time = 0.1f;
    first.functionName = "Step";
    first.data = "left";
    first.objectReferenceParameter = PPtr<Object>::FromInstanceID(14);
    first.intParameter = 3;
    clip.m_Events.push_back(first);
    AnimationEvent second = first;
    second.time = 1.25f;
    second.functionName = "Land";
    clip.m_Events.push_back(second);
    clip.m_WrapMode = 2;
    clip.m_SampleRate = 30.0f;
    clip.m_Bounds = AABB(Vector3f(1, 0, 0), Vector3f(2, 2, 2));
}

std::vector<uint8_t> Bytes(Object& object)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(object, bytes, 0);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Overwrites the object from the bytes, which need not be complete: the truncation test passes
// cut-off data and an empty vector.
void ReadBytes(Object& object, const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> data;
    data.assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromBytes(object, data, 0);
}

class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t RemapInstanceID(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        // A new ID that differs from the old one by a fixed 100 lets a test see that the result is
        // written back, not merely visited: 12 becomes 112.
        return instanceID + 100;
    }
    std::vector<int32_t> seen;
};

// The hook is a plain function pointer and can carry no state, so its findings go into globals.
// They outlast a test, so a test that counts calls must reset the counter first.
int g_HookCalls = 0;
AnimationClip* g_HookClip = nullptr;
size_t g_HookUsers = 0;
void RecordHook(AnimationClip* clip, AnimationClip::AnimationStateList& users)
{
    ++g_HookCalls;
    g_HookClip = clip;
    g_HookUsers = users.Size();
}
} // namespace

TEST_F(AnimationClipTest, Defaults)
{
    AnimationClip* clip = NewClip("c");
    EXPECT_EQ(clip->m_SampleRate, 60.0f);
    EXPECT_EQ(clip->m_WrapMode, 0);
    EXPECT_FALSE(clip->m_Compressed);
    EXPECT_EQ(clip->m_Bounds.m_Extent, Vector3f(0, 0, 0));
    EXPECT_STREQ(Object::ClassNameOf(AnimationClip::kClassID), "AnimationClip");
    EXPECT_EQ(Object::GetBaseClassID(AnimationClip::kClassID), NamedObject::kClassID);
    const std::set<std::string>* renames = GetFieldRenames("AnimationClip", "m_Compressed");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_UseCompression"), 1u) << "older data names the flag m_UseCompression";
}

TEST_F(AnimationClipTest, Ranges)
{
    AnimationClip* empty = NewClip("empty");
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 1.0f)) << "neither keys nor events";

    AnimationClip* eventOnly = NewClip("event");
    AnimationEvent event;
    event.time = 2.5f;
    eventOnly->m_Events.push_back(event);
    EXPECT_EQ(eventOnly->GetRange(), std::make_pair(2.5f, 2.5f));

    AnimationClip* full = NewClip("full");
    Fill(*full);
    // The range spans keys and events together: this scale key sets the start and the position key
    // at 1.5 the end, as the events at 0.1 and 1.25 lie between.
    full->m_ScaleCurves[0].curve.m_Curve.push_back({-0.5f, Vector3f(), Vector3f(), Vector3f()});
    EXPECT_EQ(full->GetRange(), std::make_pair(-0.5f, 1.5f));
    full->m_Events.back().time = 3.0f;
    EXPECT_EQ(full->GetRange(), std::make_pair(-0.5f, 1.5f)) << "cached until the next load";
    // Loading drops the cached range, after which the event at 3.0 counts. Code that edits keys or
    // events directly keeps getting the old range until then.
    full->AfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(full->GetRange(), std::make_pair(-0.5f, 3.0f));
}

TEST_F(AnimationClipTest, PlainTransferRoundTrips)
{
    AnimationClip* source = NewClip("walk");
    Fill(*source);
    const std::vector<uint8_t> first = Bytes(*source);
    AnimationClip* copy = NewClip("");
    ReadBytes(*copy, first);
    EXPECT_STREQ(copy->GetName(), "walk");
    ASSERT_EQ(copy->m_RotationCurves.size(), 1u);
    EXPECT_EQ(copy->m_RotationCurves[0].path, "Arm");
    EXPECT_EQ(copy->m_RotationCurves[0].curve.GetKey(1).value,
              source->m_RotationCurves[0].curve.GetKey(1).value);
    ASSERT_EQ(copy->m_PositionCurves.size(), 1u);
    EXPECT_EQ(copy->m_PositionCurves[0].curve.m_PostInfinity, 1);
    EXPECT_EQ(copy->m_FloatCurves[0].attribute, "m_Intensity");
    EXPECT_EQ(copy->m_FloatCurves[0].classID, 108);
    EXPECT_EQ(copy->m_FloatCurves[0].script.GetInstanceID(), 12);
    ASSERT_EQ(copy->m_Events.size(), 2u);
    EXPECT_EQ(copy->m_Events[1].functionName, "Land");
    EXPECT_EQ(copy->m_Events[0].data, "left");
    EXPECT_EQ(copy->m_Events[0].intParameter, 3);
    EXPECT_EQ(copy->m_WrapMode, 2);
    EXPECT_EQ(copy->m_SampleRate, 30.0f);
    EXPECT_EQ(copy->m_Bounds.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(Bytes(*copy), first) << "writing what was read gives the same bytes";
}

TEST_F(AnimationClipTest, TypeTreeListsTheFieldsInOrder)
{
    AnimationClip* clip = NewClip("c");
    TypeTree tree;
    BuildObjectTypeTree(*clip, tree);
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // The order is the layout of the stream, so moving a field shifts the ones after it. The plain
    // and the compressed rotation arrays both have a place in it, even with the flag off.
    const std::vector<std::string> expected = {
        "m_Name",           "m_Compressed",  "m_RotationCurves", "m_CompressedRotationCurves",
        "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves",    "m_SampleRate",
        "m_WrapMode",       "m_Bounds",      "m_Events"};
    EXPECT_EQ(names, expected);
}

TEST_F(AnimationClipTest, CompressedTransferExpandsRotations)
{
    AnimationClip* source = NewClip("spin");
    Fill(*source);
    source->m_Compressed = true;
    // Chosen for the edge cases: w = -1 needs its sign kept, the times fall between hundredths,
    // and the second key's slopes differ, which makes this curve store eight slope floats a key
    // while "Arm" stores four.
    QuaternionCurve second = RotationCurve(
        "Leg", {{0.004f, Quaternionf(0, 0, 0, -1), Quaternionf(), Quaternionf()},
                {0.015f, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0.5f, 0, 0, 0)}});
    source->m_RotationCurves.push_back(second);
    const std::vector<uint8_t> first = Bytes(*source);

    AnimationClip* copy = NewClip("");
    ReadBytes(*copy, first);
    ASSERT_EQ(copy->m_RotationCurves.size(), 2u) << "expanded in order";
    EXPECT_EQ(copy->m_RotationCurves[0].path, "Arm");
    const AnimationCurveQuat& leg = copy->m_RotationCurves[1].curve;
    ASSERT_EQ(leg.GetKeyCount(), 2);
    // Times go down to whole hundredths: 0.004 becomes 0 and 0.015 becomes 0.01.
    EXPECT_FLOAT_EQ(leg.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(leg.GetKey(1).time, 0.01f);
    const Quaternionf q = leg.GetKey(0).value;
    // Zero has no exact code. In 9 bits x is stored as 255 of 511, which reads back as 2 * 255 /
    // 511 - 1 = -1/511 = -0.0019569; y and z have 10 bits, giving -1/1023 = -0.0009775.
    EXPECT_NEAR(q.x, -0.0019569f, 1e-6f);
    EXPECT_NEAR(q.y, -0.0009775f, 1e-6f);
    EXPECT_NEAR(q.z, -0.0009775f, 1e-6f);
    // w is rebuilt from the other three: -sqrt(1 - 5.74e-6).
    EXPECT_NEAR(q.w, -0.9999971f, 1e-6f);
    EXPECT_NE(leg.GetKey(1).inSlope.x, leg.GetKey(1).outSlope.x) << "8 slope floats a key: they differ";
    const AnimationCurveQuat& arm = copy->m_RotationCurves[0].curve;
    EXPECT_EQ(arm.GetKey(1).inSlope, arm.GetKey(1).outSlope) << "4 slope floats a key: equal";
    EXPECT_NEAR(arm.GetKey(1).inSlope.x, 0.25f, 0.25f / 63 + 1e-6f);
    EXPECT_EQ(Bytes(*copy), Bytes(*copy)) << "a compressed clip writes deterministically";

    // An uncompressed read of the same clip keeps the plain (empty) array.
    std::vector<uint8_t> plainFlag = first;
    // m_Compressed sits after the name (length 4, "spin", no padding).
    ASSERT_EQ(plainFlag[8], 1);
    // The flag decides only what is done with the compressed records. They are still consumed from
    // the stream, without which the position curves after them would be read from the wrong place.
    plainFlag[8] = 0;
    AnimationClip* plain = NewClip("");
    ReadBytes(*plain, plainFlag);
    EXPECT_TRUE(plain->m_RotationCurves.empty()) << "the compressed records are read and dropped";
    EXPECT_EQ(plain->m_PositionCurves.size(), 1u);
}

TEST_F(AnimationClipTest, QuaternionPackingBits)
{
    AnimationClip* clip = NewClip("bits");
    clip->m_RotationCurves.push_back(RotationCurve(
        "", {{0.004f, Quaternionf(0, 0, 0, -1), {}, {}}, {0.015f, Quaternionf(0, 0, 0, -1), {}, {}}}));
    AnimationVector<CompressedAnimationCurve> records;
    clip->CompressRotationCurves(records);
    ASSERT_EQ(records.size(), 1u);
    // Each rotation takes 32 bits, 3 for the header plus 9, 10 and 10 for the three components
    // kept, so two keys fill 8 bytes.
    ASSERT_EQ(records[0].m_Values.m_Data.size(), 8u);
    // Read as a little-endian word this is 0x7FDFF7FF. The fields are filled from the low bit up:
    // header 7, then 255 for x, 511 for y and 511 for z, each the code of 0.
    const uint8_t expected[4] = {0xFF, 0xF7, 0xDF, 0x7F};
    EXPECT_EQ(std::memcmp(records[0].m_Values.m_Data.data(), expected, 4), 0);
    uint32_t word;
    std::memcpy(&word, records[0].m_Values.m_Data.data(), 4);
    EXPECT_EQ(word & 7u, 7u) << "header: index 3 (w), sign set";
    EXPECT_EQ((word >> 3) & 0x1FFu, 255u);
    EXPECT_EQ((word >> 12) & 0x3FFu, 511u);
    EXPECT_EQ((word >> 22) & 0x3FFu, 511u);
    // The times become steps 0 and 1, and each is stored as the difference from the one before: 0,
    // then 1 - 0 = 1.
    std::vector<uint32_t> deltas(2);
    ASSERT_TRUE(PackedBitVector::UnpackInts(records[0].m_Times, deltas.data()));
    EXPECT_EQ(deltas, (std::vector<uint32_t>{0, 1})) << "0.004 and 0.015 in hundredths";
}

TEST_F(AnimationClipTest, NegativeTimesAreLoggedOncePerWrite)
{
    AnimationClip* clip = NewClip("Backflip");
    clip->m_Compressed = true;
    // Two curves with a negative key each, so that one message per write can be told from one per
    // curve.
    for (int i = 0; i < 2; ++i)
        clip->m_RotationCurves.push_back(
            RotationCurve("", {{-0.5f, Quaternionf(), {}, {}}, {1.0f, Quaternionf(), {}, {}}}));
    const std::string line =
        "Animation Clip Backflip contains negative time keys. This may cause your animation to "
        "look wrong, as negative time keys are not supported in compressed animation clips!";
    LogCapture log;
    Bytes(*clip);
    EXPECT_EQ(log.Count(line), 1);
    Bytes(*clip);
    EXPECT_EQ(log.Count(line), 2) << "once per write";
    clip->m_Compressed = false;
    Bytes(*clip);
    EXPECT_EQ(log.Count(line), 2) << "plain clips keep negative times";
}

TEST_F(AnimationClipTest, InconsistentRecordsGiveEmptyCurves)
{
    AnimationClip* source = NewClip("src");
    source->m_RotationCurves.push_back(RotationCurve(
        "Arm/Hand", {{0.0f, Quaternionf(), Quaternionf(0.1f, 0, 0, 0), Quaternionf(0.1f, 0, 0, 0)},
                     {0.5f, Quaternionf(), Quaternionf(0.2f, 0, 0, 0), Quaternionf(0.2f, 0, 0, 0)},
                     {2.0f, Quaternionf(), Quaternionf(0.3f, 0, 0, 0), Quaternionf(0.3f, 0, 0, 0)}}));
    AnimationVector<CompressedAnimationCurve> good;
    source->CompressRotationCurves(good);

    struct Case
    {
        const char* name;
        void (*damage)(CompressedAnimationCurve&);
    };
    // Three keys need 12 bytes of values and 12 slope floats, so 11 of either is one short, and 40
    // bits can't fit a 32-bit integer. The huge count agrees between times and values, so
    // comparing the two does not reveal it; 0x40000000 keys of 4 bytes come to 2^32, which would
    // wrap to 0 in 32-bit arithmetic.
    const Case cases[] = {
        {"short time data", [](CompressedAnimationCurve& r) { r.m_Times.m_Data.resize_no_init(0); }},
        {"short value data", [](CompressedAnimationCurve& r) { r.m_Values.m_Data.resize_no_init(11); }},
        {"time bit size 40", [](CompressedAnimationCurve& r) { r.m_Times.m_BitSize = 40; }},
        {"slope bit size 40", [](CompressedAnimationCurve& r) { r.m_Slopes.m_BitSize = 40; }},
        {"too few slopes", [](CompressedAnimationCurve& r) { r.m_Slopes.m_NumItems = 11; }},
        {"counts differ", [](CompressedAnimationCurve& r) { r.m_Values.m_NumItems = 2; }},
        {"huge count",
         [](CompressedAnimationCurve& r) { r.m_Times.m_NumItems = r.m_Values.m_NumItems = 0x40000000u; }},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so one kind of damage does not carry over into the next.
        AnimationVector<CompressedAnimationCurve> records = good;
        c.damage(records[0]);
        AnimationClip* clip = NewClip("Damaged");
        LogCapture log;
        clip->ExpandRotationCurves(records);
        // A bad record still yields a curve, with its path but no keys, so the number of curves
        // matches the number of records.
        ASSERT_EQ(clip->m_RotationCurves.size(), 1u) << c.name;
        EXPECT_EQ(clip->m_RotationCurves[0].curve.GetKeyCount(), 0) << c.name;
        EXPECT_EQ(clip->m_RotationCurves[0].path, "Arm/Hand") << c.name;
        ASSERT_EQ(log.Messages().size(), 1u) << c.name;
        EXPECT_NE(log.Messages()[0].find("Damaged"), std::string::npos) << c.name << ": names the clip";
        EXPECT_NE(log.Messages()[0].find("Arm/Hand"), std::string::npos) << c.name << ": names the path";
    }

    // More slopes than 4 a key but not 8: the first 4 a key serve both.
    AnimationVector<CompressedAnimationCurve> records = good;
    ASSERT_EQ(records[0].m_Slopes.m_NumItems, 12u);
    AnimationClip* clip = NewClip("ok");
    clip->ExpandRotationCurves(records);
    ASSERT_EQ(clip->m_RotationCurves[0].curve.GetKeyCount(), 3);
    EXPECT_NEAR(clip->m_RotationCurves[0].curve.GetKey(2).outSlope.x, 0.3f, 0.2f / 63 + 1e-6f);
}

TEST_F(AnimationClipTest, TruncatedBytesDoNotCrash)
{
    AnimationClip* source = NewClip("cut");
    Fill(*source);
    source->m_Compressed = true;
    const std::vector<uint8_t> whole = Bytes(*source);
    LogCapture log;
    // Steps of 7 make the cuts fall at varied places within fields, and length 0 tests empty
    // input. The source curve has two keys, so a longer result could only come from misread data.
    for (size_t length = 0; length < whole.size(); length += 7)
    {
        AnimationClip* clip = NewClip("");
        ReadBytes(*clip, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(length)));
        for (const QuaternionCurve& curve : clip->m_RotationCurves)
            EXPECT_LE(curve.curve.GetKeyCount(), 2) << "length " << length;
        DeleteObjectWithLabel(clip);
    }
}

TEST_F(AnimationClipTest, ReferencePassVisitsScriptsAndEventObjects)
{
    AnimationClip* clip = NewClip("refs");
    Fill(*clip);
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    clip->RemapReferences(transfer);
    // Float curve scripts are visited before event objects, and a repeated ID is visited again,
    // not skipped.
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{12, 14, 14}));
    EXPECT_EQ(clip->m_FloatCurves[0].script.GetInstanceID(), 112);
    EXPECT_EQ(clip->m_Events[1].objectReferenceParameter.GetInstanceID(), 114);
}

TEST_F(AnimationClipTest, ClipChangedHook)
{
    AnimationClip::SetClipChangedFunction(RecordHook);
    g_HookCalls = 0;
    AnimationClip* clip = NewClip("hooked");
    // The node carries no state, since the hook only counts it. It lies on the stack, so the clip
    // must be deleted within the test, while the node still exists.
    ListNode<AnimationState> user(nullptr);
    clip->GetUsers().PushBack(&user);
    clip->AfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(g_HookCalls, 1);
    EXPECT_EQ(g_HookClip, clip);
    EXPECT_EQ(g_HookUsers, 1u);
    // Destruction calls the hook before the users list is emptied: it still sees one user, but no
    // clip.
    DeleteObjectWithLabel(clip);
    EXPECT_EQ(g_HookCalls, 2);
    EXPECT_EQ(g_HookClip, nullptr) << "destruction: no clip";
    EXPECT_EQ(g_HookUsers, 1u);
    EXPECT_FALSE(user.IsInList()) << "the users list is emptied";
}
