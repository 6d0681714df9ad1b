// Curve identities, the resolution of attributes into write targets, the
// bound-curve table and the direct sampler.
#include "tests/Runtime/Animation/AnimationFixture.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform.h"

#include <cmath>

namespace
{
// The class ID is mixed in by exclusive-or. The last case shows it: an empty path and name hash to
// 0, class 1 turns that into 1, and as 1 is reserved, 2 is stored instead.
TEST(CurveIDTest, HashesAsTheElfHashOfPathAndAttributeWithTheClassID)
{
    EXPECT_EQ(ELFHash("printf"), 0x077905A6u);
    EXPECT_EQ(ELFHash("m_LocalPosition"), 0x05D9BE6Eu);
    EXPECT_EQ(CurveID("", 4, "m_LocalPosition", PPtr<MonoScript>()).hash, 0x05D9BE6Au);
    // A byte above 0x7F counts as a negative value: (0 << 4) + (-1).
    EXPECT_EQ(ELFHash("\xFF"), 0x0FFFFF0Fu);
    // 0x61 shifted left by four is 0x610; byte 0x80 counts as -128, which leaves 0x590. No bit
    // reaches the top nibble, so nothing is folded back.
    EXPECT_EQ(ELFHash("a\x80"), ((0x61u << 4) - 0x80u));
    // 0 and 1 are reserved by the identity set.
    EXPECT_EQ(CurveID("", 0, "", PPtr<MonoScript>()).hash, 2u);
    EXPECT_EQ(CurveID("", 1, "", PPtr<MonoScript>()).hash, 2u);
}

// Insert returns an index in both cases: the next free one for a new identity, the existing one
// for a duplicate. Rotation therefore gets 1 twice and the size stays 4.
TEST(CurveIDTest, SetKeepsInsertionOrderAndComparesEveryPart)
{
    CurveIDSet set;
    CurveID position("a", 4, "m_LocalPosition", PPtr<MonoScript>());
    CurveID rotation("a", 4, "m_LocalRotation", PPtr<MonoScript>());
    CurveID scriptA("a", 114, "speed", PPtr<MonoScript>::FromInstanceID(5));
    CurveID scriptB("a", 114, "speed", PPtr<MonoScript>::FromInstanceID(6));
    EXPECT_EQ(set.Insert(position), 0);
    EXPECT_EQ(set.Insert(rotation), 1);
    EXPECT_EQ(set.Insert(scriptA), 2);
    EXPECT_EQ(set.Insert(scriptB), 3); // same hash, other script
    EXPECT_EQ(set.Insert(rotation), 1);
    EXPECT_EQ(set.Size(), 4);
    // Equal hashes with different names are different identities.
    CurveID forged = position;
    // Only the path field changes. The hash was computed by the constructor and still belongs to
    // "a", so the lookup has to tell the two apart by name.
    forged.path = "b";
    EXPECT_EQ(set.Find(forged), -1);
    // One keep flag per index. Dropping index 1 closes the gap: scriptA moves from 2 to 1 and
    // scriptB from 3 to 2, so indices taken before a Compact no longer hold after it.
    set.Compact({true, false, true, true});
    EXPECT_EQ(set.Find(position), 0);
    EXPECT_EQ(set.Find(scriptA), 1);
    EXPECT_EQ(set.Find(scriptB), 2);
    EXPECT_EQ(set.Find(rotation), -1);
}

class CurveBindingTest : public AnimationTest
{
protected:
    bool Bind(int classID, Object* target, const char* attribute)
    {
        return AnimationBinder::CalculateTargetPtr(classID, target, attribute, pointer, bindType);
    }
    void* pointer = nullptr;
    uint32_t bindType = 0;
};

TEST_F(CurveBindingTest, TransformAttributesBindToTheLocalValues)
{
    GameObject& go = MakeGameObject("root");
    Transform& transform = TransformOf(go);
    ASSERT_TRUE(Bind(4, &transform, "m_LocalPosition"));
    EXPECT_EQ(bindType, uint32_t(kBindTransformPosition));
    // The result is the address of the live local value, and a write through it bypasses the
    // setters. Anything that depends on the value, such as the scale class, is left to the write
    // helper checked below.
    EXPECT_EQ(pointer, &transform.GetLocalPosition());
    ASSERT_TRUE(Bind(4, &transform, "m_LocalScale"));
    EXPECT_EQ(bindType, uint32_t(kBindTransformScale));
    ASSERT_TRUE(Bind(4, &transform, "m_LocalRotation"));
    EXPECT_EQ(bindType, uint32_t(kBindTransformRotation));
    EXPECT_EQ(pointer, &transform.GetLocalRotation());
    // Other names go to the type tree, which has no such field.
    EXPECT_FALSE(Bind(4, &transform, "m_LocalPositionX"));

    // A scale write recomputes the scale class.
    BoundCurve bound{&const_cast<Vector3f&>(transform.GetLocalScale()), kBindTransformScale, 0, &transform};
    AnimationBinder::SetVector3Value(bound, Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(transform.GetScaleClass(), ComputeScaleClass(Vector3f(2.0f, 2.0f, 2.0f)));
    AnimationBinder::SetVector3Value(bound, Vector3f(1.0f, 3.0f, 1.0f));
    EXPECT_EQ(transform.GetScaleClass(), ComputeScaleClass(Vector3f(1.0f, 3.0f, 1.0f)));
    // Without this the two checks above could pass on a class that was not updated at all; since
    // the two classes differ, at least one write must have changed it.
    EXPECT_NE(ComputeScaleClass(Vector3f(2.0f, 2.0f, 2.0f)), ComputeScaleClass(Vector3f(1.0f, 3.0f, 1.0f)));
}

TEST_F(CurveBindingTest, ComponentFieldsBindByTheirTypeTreeNode)
{
    GameObject& go = MakeGameObject("root");
    AnimatedFields& fields = Add<AnimatedFields>(go);
    ASSERT_TRUE(Bind(AnimatedFields::kClassID, &fields, "m_Float"));
    EXPECT_EQ(bindType, uint32_t(kBindFloat));
    EXPECT_EQ(pointer, &fields.m_Float);
    ASSERT_TRUE(Bind(AnimatedFields::kClassID, &fields, "m_Flag"));
    EXPECT_EQ(bindType, uint32_t(kBindFloatToBool));
    EXPECT_EQ(pointer, &fields.m_Flag);
    ASSERT_TRUE(Bind(AnimatedFields::kClassID, &fields, "m_Byte"));
    EXPECT_EQ(bindType, uint32_t(kBindFloatToBool));
    EXPECT_EQ(pointer, &fields.m_Byte);
    EXPECT_FALSE(Bind(AnimatedFields::kClassID, &fields, "m_PlainByte"));
    EXPECT_FALSE(Bind(AnimatedFields::kClassID, &fields, "m_Count"));
    EXPECT_FALSE(Bind(AnimatedFields::kClassID, &fields, "m_Missing"));
    // m_Float alone binds above, while the same name with a further ".x" is refused: the attribute
    // must name the field exactly.
    EXPECT_FALSE(Bind(AnimatedFields::kClassID, &fields, "m_Float.x"));

    // The cached tree serves a second object of the class with its own
    // addresses.
    GameObject& other = MakeGameObject("other");
    AnimatedFields& second = Add<AnimatedFields>(other);
    // An absolute address kept from the first call would give the first object's field here, so
    // what is cached has to be relative to the object.
    ASSERT_TRUE(Bind(AnimatedFields::kClassID, &second, "m_Float"));
    EXPECT_EQ(pointer, &second.m_Float);

    // The bool rule.
    BoundCurve flag{&fields.m_Flag, kBindFloatToBool, 0, &fields};
    struct Case
    {
        float value;
        bool expected;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.0005f, false}, Case{-0.5f, true}, Case{-0.0005f, false},
                          Case{0.0011f, true}})
    {
        // The cases put the threshold on the magnitude, between 0.0005 and 0.0011: -0.5 sets the
        // flag just as 0.5 does. No material list is passed, as this bind type writes through the
        // pointer.
        AnimationBinder::SetFloatValue(flag, c.value, nullptr);
        EXPECT_EQ(fields.m_Flag, c.expected) << c.value;
    }
}

TEST_F(CurveBindingTest, MaterialAttributesGiveKindComponentAndIndex)
{
    GameObject& go = MakeGameObject("root");
    RecordingRenderer& renderer = Add<RecordingRenderer>(go);
    // Kind 6 is a whole float property, 7 one component of a colour or vector, 8 a texture's
    // rotation, 9 one of its scale and offset values. Components run from 0 to 3 as r, g, b, a or
    // x, y, z, w; for kind 9 they are scale x, scale y, offset x, offset y. The index is the
    // number in leading brackets, or 0 without them.
    struct Case
    {
        const char* attribute;
        int kind;
        int component;
        int index;
        const char* property;
    };
    const Case cases[] = {
        {"_Glow", 6, 0, 0, "_Glow"},
        {"[1]._Color.a", 7, 3, 1, "_Color"},
        {"_Color.r", 7, 0, 0, "_Color"},
        {"_Color.g", 7, 1, 0, "_Color"},
        {"_Color.b", 7, 2, 0, "_Color"},
        {"_Vec.x", 7, 0, 0, "_Vec"},
        {"_Vec.y", 7, 1, 0, "_Vec"},
        {"_Vec.z", 7, 2, 0, "_Vec"},
        {"_Vec.w", 7, 3, 0, "_Vec"},
        {"_MainTex.rot", 8, 0, 0, "_MainTex"},
        {"_MainTex.scale.x", 9, 0, 0, "_MainTex"},
        {"_MainTex.scale.y", 9, 1, 0, "_MainTex"},
        {"_MainTex.offset.x", 9, 2, 0, "_MainTex"},
        {"_MainTex.offset.y", 9, 3, 0, "_MainTex"},
        {"[12]._Glow", 6, 0, 12, "_Glow"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Bind(21, &renderer, c.attribute)) << c.attribute;
        EXPECT_EQ(MaterialBindKind(bindType), c.kind) << c.attribute;
        EXPECT_EQ(MaterialBindComponent(bindType), c.component) << c.attribute;
        EXPECT_EQ(PropertyNameOf(MaterialBindNameID(bindType)), c.property) << c.attribute;
        // For materials the pointer carries the index itself, not an address, so for index 0 it is
        // null. Success has to be read from the return value.
        EXPECT_EQ(reinterpret_cast<intptr_t>(pointer), c.index) << c.attribute;
    }
    for (const char* bad : {"[1_Color", "[1]_Color", "[]._Color", "_Color.q", "[x]._Color"})
        EXPECT_FALSE(Bind(21, &renderer, bad)) << bad;

    // Without the materials code nothing of ClassID 21 binds.
    SetAnimationMaterialAccess(nullptr);
    EXPECT_FALSE(Bind(21, &renderer, "_Glow"));
}

// BindCurves changes the set as well: an identity that finds no target is compacted away, so set
// index and bound index stay equal. Here "arm/missing" names no object and m_Count is not
// bindable, so eight identities become six.
TEST_F(CurveBindingTest, BindCurvesDropsUnboundIdentitiesAndListsTopmostAnimatedTransforms)
{
    GameObject& root = MakeGameObject("root");
    GameObject& arm = MakeGameObject("arm", &TransformOf(root));
    GameObject& hand = MakeGameObject("hand", &TransformOf(arm));
    GameObject& leg = MakeGameObject("leg", &TransformOf(root));
    AnimatedFields& fields = Add<AnimatedFields>(leg);
    RecordingRenderer& renderer = Add<RecordingRenderer>(hand);

    CurveIDSet set;
    const PPtr<MonoScript> none;
    set.Insert(CurveID("arm/hand", 4, "m_LocalRotation", none));
    set.Insert(CurveID("arm/missing", 4, "m_LocalPosition", none));
    set.Insert(CurveID("arm", 4, "m_LocalScale", none));
    set.Insert(CurveID("leg", AnimatedFields::kClassID, "m_Float", none));
    set.Insert(CurveID("arm/hand", 21, "[1]._Color.a", none));
    set.Insert(CurveID("leg", AnimatedFields::kClassID, "m_Count", none));
    set.Insert(CurveID("arm/hand", 21, "_Color.a", none));
    set.Insert(CurveID("arm/hand", 21, "[1]._Glow", none));

    std::vector<BoundCurve> bound;
    std::vector<RendererMaterial> materials;
    std::vector<Transform*> affected;
    // Starts as -1, with every bit set, so the check further down holds only if BindCurves assigns
    // the mask rather than adding bits to it.
    int mask = -1;
    AnimationBinder::BindCurves(set, TransformOf(root), bound, materials, affected, mask);

    ASSERT_EQ(set.Size(), 6);
    ASSERT_EQ(bound.size(), 6u);
    const char* order[] = {"m_LocalRotation", "m_LocalScale", "m_Float",
                           "[1]._Color.a",    "_Color.a",     "[1]._Glow"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(set.At(i).attribute, order[i]);
    EXPECT_EQ(bound[0].bindType, uint32_t(kBindTransformRotation));
    EXPECT_EQ(bound[0].targetObject, &TransformOf(hand));
    EXPECT_EQ(bound[2].targetPtr, &fields.m_Float);
    EXPECT_EQ(bound[2].targetObject, &fields);
    // The renderer-material list holds each (index, renderer) pair once.
    ASSERT_EQ(materials.size(), 2u);
    // Entries come in the order the pairs are first met: index 1 through "[1]._Color.a", then
    // index 0 through "_Color.a". "[1]._Glow" reuses entry 0.
    EXPECT_EQ(materials[0], RendererMaterial(1, &renderer));
    EXPECT_EQ(materials[1], RendererMaterial(0, &renderer));
    // After BindCurves the pointer of a material curve is a position in the materials list, no
    // longer the material index: bound[3] holds 0, and entry 0 is material 1.
    EXPECT_EQ(reinterpret_cast<intptr_t>(bound[3].targetPtr), 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(bound[4].targetPtr), 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(bound[5].targetPtr), 0);
    EXPECT_EQ(bound[3].targetObject, &renderer);

    EXPECT_EQ(mask, 2 | 8);
    // "arm" is animated, so "hand" below it is reached through it.
    ASSERT_EQ(affected.size(), 1u);
    EXPECT_EQ(affected[0], &TransformOf(arm));
    for (GameObject* go : {&root, &arm, &hand, &leg})
        EXPECT_FALSE(TransformOf(*go).HasScratchMark(Transform::kScratchMarkMask)) << go->GetName();

    // Material writes: the second material exists only once added.
    AnimationBinder::SetFloatValue(bound[3], 0.25f, &materials);
    // The curve is for material 1, which is not there yet: the write is dropped and does not fall
    // back to material 0.
    EXPECT_TRUE(renderer.materials[0].empty());
    renderer.materials.resize(2);
    AnimationBinder::SetFloatValue(bound[3], 0.25f, &materials);
    AnimationBinder::SetFloatValue(bound[4], 0.5f, &materials);
    AnimationBinder::SetFloatValue(bound[5], 3.0f, &materials);
    // One colour entry, not two: the dropped write is not replayed after the resize.
    EXPECT_EQ(renderer.materials[1], (std::vector<std::string>{"color _Color 3 0.25", "float _Glow 0 3"}));
    EXPECT_EQ(renderer.materials[0], (std::vector<std::string>{"color _Color 3 0.5"}));
}

// The identities go in as b2, a1, b1, yet the result follows the hierarchy: a1, b1, b2. Neither
// "a" nor "b" appears, since only their children are animated.
TEST_F(CurveBindingTest, AffectedTransformsAreTheTopmostMarkedOnesDepthFirst)
{
    GameObject& root = MakeGameObject("root");
    GameObject& a = MakeGameObject("a", &TransformOf(root));
    GameObject& a1 = MakeGameObject("a1", &TransformOf(a));
    GameObject& b = MakeGameObject("b", &TransformOf(root));
    GameObject& b1 = MakeGameObject("b1", &TransformOf(b));
    GameObject& b2 = MakeGameObject("b2", &TransformOf(b));
    CurveIDSet set;
    const PPtr<MonoScript> none;
    set.Insert(CurveID("b/b2", 4, "m_LocalPosition", none));
    set.Insert(CurveID("a/a1", 4, "m_LocalPosition", none));
    set.Insert(CurveID("b/b1", 4, "m_LocalPosition", none));
    std::vector<BoundCurve> bound;
    std::vector<RendererMaterial> materials;
    std::vector<Transform*> affected;
    int mask = 0;
    AnimationBinder::BindCurves(set, TransformOf(root), bound, materials, affected, mask);
    EXPECT_EQ(mask, 1);
    EXPECT_EQ(affected, (std::vector<Transform*>{&TransformOf(a1), &TransformOf(b1), &TransformOf(b2)}));
}

TEST_F(CurveBindingTest, FloatTargetsHearOneAfterLoadPerRun)
{
    GameObject& root = MakeGameObject("root");
    AnimatedFields& first = Add<AnimatedFields>(root);
    GameObject& child = MakeGameObject("child", &TransformOf(root));
    AnimatedFields& second = Add<AnimatedFields>(child);
    // The targets run first, first, second, first. Neighbouring curves on one object share a call,
    // but an object that returns later is called again: two calls for first, one for second.
    std::vector<BoundCurve> bound = {
        {&first.m_Float, kBindFloat, 0, &first},
        {&first.m_Flag, kBindFloatToBool, 0, &first},
        {&second.m_Float, kBindFloat, 0, &second},
        {&first.m_Float, kBindFloat, 0, &first},
    };
    first.afterLoads.clear();
    second.afterLoads.clear();
    AnimationBinder::NotifyFloatTargets(bound);
    EXPECT_EQ(first.afterLoads, (std::vector<int>{0, 0}));
    EXPECT_EQ(second.afterLoads, (std::vector<int>{0}));
}

TEST_F(CurveBindingTest, SampleAnimationWritesCurvesWithTwoKeysOrMore)
{
    GameObject& root = MakeGameObject("root");
    GameObject& child = MakeGameObject("child", &TransformOf(root));
    AnimatedFields& fields = Add<AnimatedFields>(child);
    AnimationClip& clip = NewClip("clip");

    // A rotation curve with one key is ignored; one with two is normalised.
    QuaternionCurve single;
    // An empty path means the root itself. If this key were applied, the root's rotation would get
    // x = 1, which the check for 0 further down would catch.
    single.path = "";
    single.curve.AddKey(KeyframeTpl<Quaternionf>{0.0f, Quaternionf(1, 0, 0, 0), {0, 0, 0, 0}, {0, 0, 0, 0}});
    clip.m_RotationCurves.push_back(single);
    QuaternionCurve rotation;
    rotation.path = "child";
    rotation.curve.AddKey(
        KeyframeTpl<Quaternionf>{0.0f, Quaternionf(0, 0, 0, 2), {0, 0, 0, 0}, {0, 0, 0, 0}});
    rotation.curve.AddKey(
        KeyframeTpl<Quaternionf>{2.0f, Quaternionf(0, 0, 0, 2), {0, 0, 0, 0}, {0, 0, 0, 0}});
    clip.m_RotationCurves.push_back(rotation);
    FloatCurve speed;
    speed.path = "child";
    speed.classID = AnimatedFields::kClassID;
    speed.attribute = "m_Float";
    speed.curve = MakeCurve({{0.0f, 0.0f}, {2.0f, 4.0f}});
    clip.m_FloatCurves.push_back(speed);
    // A clip caches its range until it is loaded again, so AfterLoad comes after the last curve is
    // added; sampling then wraps over the full (0, 2).
    clip.AfterLoad(0);

    fields.afterLoads.clear();
    // Loop over (0, 2): 3 wraps to 1, where the curve's value is 2.
    SampleAnimation(root, clip, 3.0f, 2);
    const Quaternionf& written = TransformOf(child).GetLocalRotation();
    // Both keys hold w = 2, so the interpolated value has length 2 and only the normalising step
    // makes it 1.
    EXPECT_FLOAT_EQ(written.w, 1.0f);
    EXPECT_EQ(TransformOf(root).GetLocalRotation().x, 0.0f);
    EXPECT_NEAR(fields.m_Float, 2.0f, 1e-5f);
    EXPECT_EQ(fields.afterLoads, (std::vector<int>{0}));
}
} // namespace
