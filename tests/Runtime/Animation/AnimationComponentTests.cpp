// The Animation component and the animation manager over the native harness:
// the layer weighting of the fast and the general blend, queued copies,
// the last pose of a stopped clip, clip bounds, the logged messages, the
// physics list and culling by bounds through the scene's list.
#include "tests/Runtime/Animation/AnimationFixture.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/NotificationManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/support/engine/LogCapture.h"

#include <cmath>

namespace
{
// Puts the time, animation, notification and scene managers into their slots and offers helpers to
// build clips, attach them and step the clock. Tests either call Sample() on a component, which
// poses it without moving time, or go through StepTo(), which drives it as the manager would in a
// frame. Times in the tests are absolute, so a state started at 2.3 and stepped to 2.8 is half a
// second in.
class AnimationComponentTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemDefault, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        manager = static_cast<AnimationManager*>(
            Object::Produce(AnimationManager::kClassID, 0, kMemDefault, kCreateObjectDefault));
        SetManagerByIndex(kAnimationManager, manager);
        SetManagerByIndex(kNotificationManager, Object::Produce(NotificationManager::kClassID, 0, kMemDefault,
                                                                kCreateObjectDefault));
        SetManagerByIndex(kScene,
                          Object::Produce(Duzad::Scene::kClassID, 0, kMemDefault, kCreateObjectDefault));
        // The clock starts at zero, so for a clip played before the first step the clip time
        // equals the manager time.
        time->SetTime(0.0);
    }
    void TearDown() override
    {
        // The slots are emptied before the base class tears down, the reverse of the order in
        // SetUp.
        for (int slot : {int(kTimeManager), int(kAnimationManager), int(kNotificationManager), int(kScene)})
            SetManagerByIndex(slot, nullptr);
        AnimationTest::TearDown();
    }

    // A clip with one position curve on the root: x straight through the
    // two keys.
    AnimationClip& PositionClip(const char* name, std::pair<float, float> from, std::pair<float, float> to,
                                int wrapMode = 0, const char* path = "")
    {
        AnimationClip& clip = NewClip(name);
        Vector3Curve curve;
        curve.path = path;
        // Both tangents of both keys get the slope of the line between the keys, which makes the
        // Hermite segment exactly straight. Keys (0, 0) and (1, 5) give slope 5, so x is 2.5 at
        // time 0.5. The two key times must differ, since their difference is the divisor; equal
        // values give slope 0 and a constant curve.
        const Vector3f slope((to.second - from.second) / (to.first - from.first), 0.0f, 0.0f);
        for (const auto& key : {from, to})
            curve.curve.AddKey(
                KeyframeTpl<Vector3f>{key.first, Vector3f(key.second, 0.0f, 0.0f), slope, slope});
        clip.m_PositionCurves.push_back(curve);
        clip.m_WrapMode = wrapMode;
        // Comes last, after the curves and the wrap mode are in place; the clips built by hand
        // further down keep the same order.
        clip.AfterLoad(0);
        return clip;
    }
    // Automatic play is switched off before the clips go in, so nothing starts unless the test
    // asks for it. The list may contain null entries, which the bounds test relies on.
    Animation& AnimationOn(GameObject& go, const std::vector<AnimationClip*>& clips)
    {
        Animation& animation = Add<Animation>(go);
        animation.SetPlayAutomatically(false);
        animation.SetClips(clips);
        return animation;
    }
    // Jumps to an absolute time and runs one manager update, however large the jump. A state that
    // ends in between is therefore noticed only at this step: a one-second clip begun at 0.0 is
    // still there until StepTo(1.1) removes it.
    void StepTo(double t)
    {
        time->SetTime(t);
        manager->Update();
    }
    static float X(GameObject& go) { return TransformOf(go).GetLocalPosition().x; }

    TimeManager* time = nullptr;
    AnimationManager* manager = nullptr;
};

// One blend of two constant clips. Because A writes 1 and B writes 3, the resulting x gives away
// the shares: x = 1 + 2 * (share of B), so 2.0 means half each and 3.0 means B alone.
struct WeightCase
{
    const char* what;
    int layerA;
    float weightA;
    int layerB;
    float weightB;
    float expectedX; // A writes 1, B writes 3
};

TEST_F(AnimationComponentTest, LayersTakeTheirWeightFirstAndLayersShareWhatIsLeft)
{
    // Within one layer the weights are divided by their sum whether it lies below or above 1: 0.3
    // and 0.3 become half each, 2 and 1 become two thirds and one third, giving 5/3. Across layers
    // the higher one takes its weight first: 0.6 of 3 plus the remaining 0.4 of 1 gives 2.2.
    const WeightCase cases[] = {
        {"one layer, 0.3 and 0.3 contribute half each", 0, 0.3f, 0, 0.3f, 2.0f},
        {"a full layer-1 state hides layer 0", 0, 1.0f, 1, 1.0f, 3.0f},
        {"layer 1 at 0.6 leaves 0.4 to layer 0", 0, 1.0f, 1, 0.6f, 0.6f * 3.0f + 0.4f * 1.0f},
        {"one layer, weights above 1 are normalised", 0, 2.0f, 0, 1.0f, (2.0f * 1.0f + 3.0f) / 3.0f},
    };
    for (const WeightCase& c : cases)
    {
        // Each case gets its own object and clips, so no layer, weight or pose carries over from
        // the case before.
        GameObject& go = MakeGameObject("blend");
        // Equal key values make the curve constant, so the result depends on the weights alone and
        // not on the time at which it is sampled.
        AnimationClip& a = PositionClip("A", {0.0f, 1.0f}, {1.0f, 1.0f});
        AnimationClip& b = PositionClip("B", {0.0f, 3.0f}, {1.0f, 3.0f});
        Animation& animation = AnimationOn(go, {&a, &b});
        AnimationState* stateA = animation.GetState("A");
        AnimationState* stateB = animation.GetState("B");
        ASSERT_TRUE(stateA != nullptr && stateB != nullptr);
        stateA->SetLayer(c.layerA);
        stateB->SetLayer(c.layerB);
        stateA->SetEnabled(true);
        stateB->SetEnabled(true);
        stateA->SetWeight(c.weightA);
        stateB->SetWeight(c.weightB);
        animation.Sample();
        EXPECT_NEAR(X(go), c.expectedX, 1e-5f) << c.what;
        EXPECT_FALSE(animation.UsedGeneralBlend()) << c.what;
    }
}

TEST_F(AnimationComponentTest, TheGeneralBlendBeyond32StatesWeighsAsTheFastBlend)
{
    // 32 states over three layers animate x and y (some only one of them);
    // a 33rd animates z alone, so for x and y both blends see the same
    // participants.
    GameObject& go = MakeGameObject("crowd");
    std::vector<AnimationClip*> clips;
    for (int i = 0; i < 33; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "S%02d", i);
        AnimationClip& clip = NewClip(name);
        Vector3Curve curve;
        // x grows with the index and y falls with it, so the states pull towards different values
        // and a weight given to the wrong state shifts the blended result.
        const Vector3f value(i == 32 ? 0.0f : float(i), i % 3 == 0 ? 0.0f : float(100 - i),
                             i == 32 ? 7.0f : 0.0f);
        curve.curve.AddKey(KeyframeTpl<Vector3f>{0.0f, value, Vector3f(), Vector3f()});
        curve.curve.AddKey(KeyframeTpl<Vector3f>{1.0f, value, Vector3f(), Vector3f()});
        // The last clip drives a float field of another component instead of the position.
        // Enabling it raises the number of active states without adding a participant to x and y.
        if (i == 32)
        {
            FloatCurve z;
            z.classID = AnimatedFields::kClassID;
            z.attribute = "m_Float";
            z.curve = MakeCurve({{0.0f, 7.0f}, {1.0f, 7.0f}});
            clip.m_FloatCurves.push_back(z);
        }
        else
            clip.m_PositionCurves.push_back(curve);
        clip.AfterLoad(0);
        clips.push_back(&clip);
    }
    AnimatedFields& fields = Add<AnimatedFields>(go);
    Animation& animation = AnimationOn(go, clips);
    for (int i = 0; i < 33; ++i)
    {
        AnimationState* state = animation.GetStateAtIndex(i);
        // Layers repeat every 3 states and weights every 7, so the same weight turns up in
        // different layers. The weights run from 0.05 to 0.23.
        state->SetLayer(i % 3);
        // All 33 states exist from the start but the last is disabled. The first sample still
        // takes the fast blend, so it is the number of enabled states that decides, not the number
        // attached.
        state->SetEnabled(i != 32);
        state->SetWeight(0.05f + 0.03f * float(i % 7));
    }
    animation.Sample();
    ASSERT_FALSE(animation.UsedGeneralBlend());
    const Vector3f fast = TransformOf(go).GetLocalPosition();

    // Overwrites the pose left by the fast blend. Without this the comparison below would pass
    // even if the general blend wrote nothing.
    TransformOf(go).SetLocalPosition(Vector3f(-1.0f, -1.0f, -1.0f));
    animation.GetState("S32")->SetEnabled(true);
    animation.Sample();
    ASSERT_TRUE(animation.UsedGeneralBlend());
    const Vector3f general = TransformOf(go).GetLocalPosition();
    EXPECT_NEAR(general.x, fast.x, 1e-4f);
    EXPECT_NEAR(general.y, fast.y, 1e-4f);
    EXPECT_GT(fast.x, 0.0f) << "the fixture animates x";
    EXPECT_FLOAT_EQ(fields.m_Float, 7.0f) << "the 33rd state alone drives its field";
}

TEST_F(AnimationComponentTest, QueuedCopiesPlayOneAfterTheOtherAndTheLastPoseStays)
{
    GameObject& go = MakeGameObject("queue");
    AnimationClip& once = PositionClip("Once", {0.0f, 0.0f}, {1.0f, 5.0f}, 1);
    Animation& animation = AnimationOn(go, {&once});
    EXPECT_TRUE(animation.Play("Once", Animation::kPlayQueued));
    EXPECT_TRUE(animation.Play("Once", Animation::kPlayQueued));
    // The state of the clip itself sits at index 0, and each queued Play adds a copy behind it
    // rather than reusing the first copy.
    ASSERT_EQ(animation.GetStateCount(), 3);
    EXPECT_EQ(animation.GetStateAtIndex(1)->GetName(), "Once - Queued Clone");
    EXPECT_EQ(animation.GetStateAtIndex(2)->GetName(), "Once - Queued Clone");
    // Both copies carry the same name, so they can be told apart only by index. The pointers are
    // taken now because the indices shift when a copy is removed; first must not be used after the
    // step to 1.1, nor second after the step to 2.3, since the component drops them there.
    AnimationState* first = animation.GetStateAtIndex(1);
    AnimationState* second = animation.GetStateAtIndex(2);

    StepTo(0.0); // the first copy starts: nothing else plays
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_FALSE(second->IsEnabled());
    EXPECT_EQ(animation.GetQueueLength(), 1);
    StepTo(0.5);
    // The query by clip name also counts copies: it is true although the state named Once itself
    // stays disabled.
    EXPECT_TRUE(animation.IsPlaying("Once")) << "a copy of Once plays";
    EXPECT_FALSE(animation.GetState("Once")->IsEnabled());
    EXPECT_FALSE(second->IsEnabled()) << "the second waits for the first";
    // The first copy started at 0.0, so it is half a second in and x is 5 * 0.5.
    EXPECT_NEAR(X(go), 2.5f, 1e-4f);

    StepTo(1.1); // the first plays out and is removed; the second starts
    EXPECT_EQ(animation.GetStateCount(), 2);
    EXPECT_TRUE(second->IsEnabled());
    EXPECT_EQ(animation.GetQueueLength(), 0);
    // The second copy started in the step to 1.1, when the end of the first was noticed, and not
    // at 1.0. At 1.6 it is half a second in, hence 2.5 again.
    StepTo(1.6);
    EXPECT_NEAR(X(go), 2.5f, 1e-4f);
    // 1.2 seconds after the second copy began, past its one-second length, so it is removed too
    // and only the original state is left.
    StepTo(2.3);
    EXPECT_FALSE(animation.IsPlaying("Once"));
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(animation.GetStateCount(), 1) << "both copies are gone";

    // Played directly, a WrapOnce clip ends on its last pose.
    TransformOf(go).SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    animation.Play("Once", Animation::kStopSameLayer);
    // Play was called with the clock at 2.3, so 2.8 is half way through the clip and 3.6 is 0.3
    // seconds past its end. The step that ends the state must still write the pose of the last
    // key, 5, rather than leave the one from 2.8.
    StepTo(2.8);
    EXPECT_TRUE(animation.IsPlaying("Once"));
    StepTo(3.6);
    EXPECT_FALSE(animation.IsPlaying("Once"));
    EXPECT_NEAR(X(go), 5.0f, 1e-5f);
}

TEST_F(AnimationComponentTest, CrossFadeMovesWeightsAndStopsTheOthersOfTheLayer)
{
    GameObject& go = MakeGameObject("fade");
    // Both clips are constant and ten seconds long, so neither ends during the fade and x shows
    // nothing but the weights.
    AnimationClip& a = PositionClip("A", {0.0f, 1.0f}, {10.0f, 1.0f}, 2);
    AnimationClip& b = PositionClip("B", {0.0f, 3.0f}, {10.0f, 3.0f}, 2);
    Animation& animation = AnimationOn(go, {&a, &b});
    animation.Play("A", Animation::kStopSameLayer);
    StepTo(0.1);
    EXPECT_NEAR(X(go), 1.0f, 1e-5f);
    // The fade starts at 0.1 and lasts one second. At 0.6 it is half done: 0.5 * 1 + 0.5 * 3 gives
    // 2. By 1.7 it is over, and A has been disabled as well as faded.
    animation.CrossFade(*animation.GetState("B"), 1.0f, Animation::kStopSameLayer, true);
    StepTo(0.6);
    EXPECT_NEAR(animation.GetState("B")->GetWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(animation.GetState("A")->GetWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(X(go), 2.0f, 1e-4f);
    StepTo(1.7);
    EXPECT_FALSE(animation.GetState("A")->IsEnabled()) << "faded out with stop";
    EXPECT_NEAR(X(go), 3.0f, 1e-3f) << "A is sampled once more with a negligible weight";
    // One step later A no longer takes part, which is why the tolerance can shrink from 1e-3 to
    // 1e-6.
    StepTo(1.8);
    EXPECT_NEAR(X(go), 3.0f, 1e-6f);

    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(AnimationComponentTest, AdditiveStatesAddTheirChangeFromTheFirstKeyOnTop)
{
    GameObject& go = MakeGameObject("additive");
    AnimationClip& base = PositionClip("base", {0.0f, 1.0f}, {1.0f, 1.0f});
    AnimationClip& bob = PositionClip("bob", {0.0f, 10.0f}, {1.0f, 14.0f});
    AnimationClip& turn = NewClip("turn");
    QuaternionCurve rotation;
    // The sine and cosine of 45 degrees. (0, s, 0, s) is a quarter turn about y and (0, 1, 0, 0) a
    // half turn, so the clip's change from its first key is 90 degrees.
    const float s = std::sqrt(0.5f);
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>{0.0f, Quaternionf(0, s, 0, s), Quaternionf(0, 0, 0, 0),
                                                   Quaternionf(0, 0, 0, 0)});
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>{1.0f, Quaternionf(0, 1, 0, 0), Quaternionf(0, 0, 0, 0),
                                                   Quaternionf(0, 0, 0, 0)});
    turn.m_RotationCurves.push_back(rotation);
    turn.AfterLoad(0);
    Animation& animation = AnimationOn(go, {&base, &bob, &turn});
    animation.Play("base", 0);
    for (const char* name : {"bob", "turn"})
    {
        AnimationState* state = animation.GetState(name);
        // Makes both states additive. They also go to layer 1 while base stays on the layer below,
        // so the additive change has a finished pose to be applied to.
        state->SetBlendMode(1);
        state->SetLayer(1);
        state->SetEnabled(true);
        state->SetWeight(2.0f); // clamped to 1
        // Sample() does not advance time, so the state is placed on its last key by hand.
        state->SetTime(1.0);
    }
    // Replaces the weight from the loop for bob only; turn keeps the clamped full weight, so its
    // whole 90 degrees are applied.
    animation.GetState("bob")->SetWeight(0.5f);
    animation.Sample();
    // bob goes from 10 to 14, so its change at the end is 4. Half of that on top of the base's 1
    // gives 3; the absolute values 10 and 14 must not reach the result.
    EXPECT_NEAR(X(go), 1.0f + 0.5f * 4.0f, 1e-5f) << "base pose plus half the change since the first key";
    // The rotation turns by the change from its first key (90 degrees about
    // y) on top of the identity the base leaves.
    const Quaternionf q = TransformOf(go).GetLocalRotation();
    // Compared by magnitude because a quaternion and its negation stand for the same rotation.
    EXPECT_NEAR(std::fabs(q.y), s, 1e-4f);
    EXPECT_NEAR(std::fabs(q.w), s, 1e-4f);
}

TEST_F(AnimationComponentTest, ClipBoundsAreTheUnionOfTheResolvedClips)
{
    GameObject& go = MakeGameObject("bounds");
    AnimationClip& near = NewClip("near");
    near.m_Bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    AnimationClip& far = NewClip("far");
    far.m_Bounds = AABB(Vector3f(3.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    // The null between the two clips must be skipped. In x the boxes span -1 to 1 and 2 to 4; the
    // union -1 to 4 has centre 1.5 and half size 2.5.
    Animation& animation = AnimationOn(go, {&near, nullptr, &far});
    animation.RecomputeClipBounds();
    EXPECT_EQ(animation.GetClipBounds().m_Center, Vector3f(1.5f, 0.0f, 0.0f));
    EXPECT_EQ(animation.GetClipBounds().m_Extent, Vector3f(2.5f, 1.0f, 1.0f));

    // With nothing to enclose, the result has to be a zero box and not the infinite starting
    // corners that the union begins with.
    animation.SetClips({});
    animation.RecomputeClipBounds();
    EXPECT_EQ(animation.GetClipBounds().m_Extent, Vector3f(0.0f, 0.0f, 0.0f)) << "no clips: the zero box";
    animation.SetClips({nullptr, nullptr});
    animation.RecomputeClipBounds();
    EXPECT_EQ(animation.GetClipBounds().m_Center, Vector3f(0.0f, 0.0f, 0.0f))
        << "only null clips: the zero box";
    EXPECT_EQ(animation.GetClipBounds().m_Extent, Vector3f(0.0f, 0.0f, 0.0f));

    MinMaxBox box;
    box.Init();
    // Comparisons with NaN are false, so the x corner keeps the infinity from Init(), while y is
    // handled on its own and becomes 0 - 1 = -1.
    box.EncapsulateAABB(AABB(Vector3f(NAN, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(std::isinf(box.m_Min.x)) << "a NaN component leaves the corner unchanged";
    EXPECT_EQ(box.m_Min.y, -1.0f);
}

TEST_F(AnimationComponentTest, RefusalsAreLoggedWithTheirMessages)
{
    LogCapture log;
    GameObject& go = MakeGameObject("Robot");
    AnimationClip& walk = PositionClip("walk", {0.0f, 0.0f}, {1.0f, 1.0f});
    AnimationClip& other = PositionClip("other", {0.0f, 0.0f}, {1.0f, 1.0f});
    Animation& animation = AnimationOn(go, {&walk});

    // An unknown name still returns true; the log message is the only sign that nothing was
    // played.
    EXPECT_TRUE(animation.Play("nope", 0));
    EXPECT_EQ(
        log.Count("The animation state nope could not be played because it couldn't be found!\nPlease "
                  "attach an animation clip with the name 'nope' or call this function only for existing "
                  "animations."),
        1);
    animation.Blend("nope", 1.0f, 0.3f);
    // Counts by a part of the text, so the total covers the earlier Play as well as this Blend.
    EXPECT_EQ(log.CountContaining("The animation state nope could not be played"), 2);

    // One clip means one state, so 0 is the only valid index. Anything outside the range yields
    // null.
    EXPECT_EQ(animation.GetStateAtIndex(-1), nullptr);
    EXPECT_EQ(animation.GetStateAtIndex(1), nullptr);
    EXPECT_NE(animation.GetStateAtIndex(0), nullptr);

    GameObject& otherGo = MakeGameObject("Other");
    Animation& foreign = AnimationOn(otherGo, {&other});
    // CrossFade takes a state rather than a name, so a caller can hand in one that belongs to
    // another component. It must be refused without touching that state.
    animation.CrossFade(*foreign.GetState("other"), 0.0f, 0, true);
    EXPECT_EQ(
        log.Count("The animation state other could not be played because it is not attached to the "
                  "animation component!\nYou have to provide an animation state that is attached to the "
                  "same animation component."),
        1);
    EXPECT_EQ(animation.QueueCrossFade(*foreign.GetState("other"), 0.0f, false, 0), nullptr);
    EXPECT_FALSE(foreign.IsPlaying()) << "a foreign state is left alone";

    // The default clip is set independently of the clip list. SetClip accepts one that has no
    // state here, and the mismatch only comes up when PlayDefault looks for it.
    animation.SetClip(&other);
    animation.PlayDefault(0);
    EXPECT_EQ(log.Count("Default clip could not be found in attached animations list."), 1);
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(AnimationComponentTest, TwoRendererCullingAnimationsInOneHierarchyTurnTheInnerOneOff)
{
    LogCapture log;
    GameObject& root = MakeGameObject("Outer");
    GameObject& child = MakeGameObject("Inner", &TransformOf(root));
    AddComponent(child, 23); // a mesh renderer
    AnimationClip& clip = PositionClip("c", {0.0f, 0.0f}, {1.0f, 1.0f});
    Animation& outer = AnimationOn(root, {&clip});
    outer.SetCullingType(Animation::kCullByRenderers);
    // Building the states is also what collects the renderers, here the one on the child. The
    // outer component is built first so that it already holds that renderer when the inner one
    // asks for it.
    outer.EnsureStatesBuilt();
    ASSERT_EQ(outer.GetCullingRenderers().size(), 1u);

    Animation& inner = AnimationOn(child, {&clip});
    inner.SetCullingType(Animation::kCullByRenderers);
    inner.EnsureStatesBuilt();
    EXPECT_EQ(log.Count("Multiple visibility culling animations in the same hierarchy, animation culling for "
                        "animation component in Inner will be turned off."),
              1);
    EXPECT_EQ(inner.GetCullingType(), Animation::kCullAlways);
    EXPECT_TRUE(inner.GetManagerNode().IsInList()) << "animates always from now on";
    EXPECT_FALSE(outer.GetManagerNode().IsInList()) << "its renderer is not seen";

    // A destroyed renderer unlinks itself.
    DestroyObjectImmediate(child.QueryComponent<Renderer>());
    EXPECT_TRUE(outer.GetCullingRenderers().empty());
}

TEST_F(AnimationComponentTest, PhysicsAnimationsStepInTheFixedStepOnly)
{
    GameObject& physicsGo = MakeGameObject("physics");
    GameObject& frameGo = MakeGameObject("frame");
    // Slope 1 over ten seconds: x equals the seconds since the start, so each position can be
    // compared directly with a time.
    AnimationClip& clip = PositionClip("move", {0.0f, 0.0f}, {10.0f, 10.0f}, 2);
    Animation& physics = AnimationOn(physicsGo, {&clip});
    physics.SetAnimatePhysics(true);
    Animation& frame = AnimationOn(frameGo, {&clip});
    physics.Play("move", 0);
    frame.Play("move", 0);
    // Each component is in exactly one list, chosen by its physics setting.
    ASSERT_EQ(manager->GetFixedAnimations().Size(), 1u);
    ASSERT_EQ(manager->GetAnimations().Size(), 1u);

    time->SetTime(0.5);
    manager->Update(); // the frame update
    EXPECT_NEAR(X(frameGo), 0.5f, 1e-5f);
    EXPECT_EQ(X(physicsGo), 0.0f) << "not in the frame update";
    int steps = 0;
    // One frame jump to 0.5 leaves several fixed steps to catch up on. While the loop runs, the
    // current time is that of the fixed step, so the same Update() call now serves the physics
    // list and x follows the fixed time.
    while (time->StepFixedTime())
    {
        manager->Update();
        ++steps;
        EXPECT_NEAR(X(physicsGo), float(time->GetCurTime()), 1e-5f) << "updated in each fixed step";
    }
    // Guards against a loop that never ran, in which case the checks inside it would have proved
    // nothing.
    EXPECT_GT(steps, 0);
    EXPECT_NEAR(X(frameGo), 0.5f, 1e-5f) << "not in the fixed step";

    // Disabled, a component leaves its list and is not updated.
    frame.SetEnabled(false);
    EXPECT_EQ(manager->GetAnimations().Size(), 0u);
    StepTo(0.8);
    EXPECT_NEAR(X(frameGo), 0.5f, 1e-5f);
}

TEST_F(AnimationComponentTest, BoundsCulledAnimationsAnimateOnlyWhileACameraSeesTheirBox)
{
    GameObject& go = MakeGameObject("culled");
    GameObject& body = MakeGameObject("Body", &TransformOf(go));
    // The curve moves the child while the culling box follows the root, so moving the root in and
    // out of view does not disturb the value read from the child.
    AnimationClip& clip = PositionClip("move", {0.0f, 0.0f}, {10.0f, 10.0f}, 2, "Body");
    clip.m_Bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    Animation& animation = AnimationOn(go, {&clip});
    animation.SetCullingType(Animation::kCullByClipBounds);
    animation.AfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(GetScene()->GetCulledAnimationCount(), 1);
    animation.Play("move", 0);
    // Playing alone is not enough here: the component enters the manager's list only once culling
    // has seen its box.
    EXPECT_FALSE(animation.GetManagerNode().IsInList()) << "not seen yet";

    // A camera that sees x <= 20 only.
    const Plane planes[] = {Plane(Vector3f(-1.0f, 0.0f, 0.0f), 20.0f)};
    SceneCullingParameters params;
    // Only a pointer is stored, so the plane array has to outlive every call that uses params.
    params.planes = planes;
    params.planeCount = 1;
    // One frame in the order the visibility logic needs: culling comes before the update because
    // it decides whether the component is in the manager's list, and PrepareForCamera() closes the
    // frame.
    auto frame = [&](double t)
    {
        time->SetTime(t);
        GetScene()->CullEntries(params, nullptr, nullptr);
        manager->Update();
        GetScene()->PrepareForCamera();
    };

    frame(1.0);
    EXPECT_TRUE(animation.IsVisible());
    EXPECT_NEAR(X(body), 1.0f, 1e-5f);
    // The box follows the root: moved out of view, the animation stops.
    TransformOf(go).SetPosition(Vector3f(50.0f, 0.0f, 0.0f));
    frame(2.0);
    EXPECT_FALSE(animation.IsVisible());
    EXPECT_FALSE(animation.GetManagerNode().IsInList());
    const float frozen = X(body);
    frame(3.0);
    EXPECT_EQ(X(body), frozen) << "not updated while unseen";
    // Back in view, it is updated again at once.
    TransformOf(go).SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    // Written out without the manager update on purpose: the pose must already be right after
    // culling alone. The expected value is 5, so the state's time went on counting while it was
    // unseen instead of resuming from where it froze.
    time->SetTime(5.0);
    GetScene()->CullEntries(params, nullptr, nullptr);
    EXPECT_TRUE(animation.GetManagerNode().IsInList());
    EXPECT_NEAR(X(body), 5.0f, 1e-5f) << "caught up when it came into view";
    GetScene()->PrepareForCamera();

    // The user box instead, in the root's space.
    animation.SetCullingType(Animation::kCullByUserBounds);
    // With the root back at the origin, the box spans x from 29 to 31 in the world too, outside
    // the view although the clip's own box would be inside.
    animation.SetUserAABB(AABB(Vector3f(30.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(animation.GetCullingBounds().m_Center, Vector3f(30.0f, 0.0f, 0.0f));
    frame(6.0);
    EXPECT_FALSE(animation.IsVisible()) << "the user box lies outside the view";

    DestroyObjectImmediate(&animation);
    EXPECT_EQ(GetScene()->GetCulledAnimationCount(), 0) << "leaves the scene's list";
}

TEST_F(AnimationComponentTest, SerializedFieldsInOrderWithTheirFlags)
{
    GameObject& go = MakeGameObject("typed");
    Animation& animation = Add<Animation>(go);
    TypeTree tree;
    // The tree is built from the component's own serialization, so its children come out in the
    // order in which the fields are written. Changing a name or the order changes the data format,
    // which is what this test pins down.
    BuildObjectTypeTree(animation, tree);
    const TypeTree& root = tree;
    std::vector<std::string> names;
    std::vector<int> flags;
    for (const TypeTree& child : root.m_Children)
    {
        names.push_back(child.m_Name);
        flags.push_back(child.m_MetaFlag);
    }
    const std::vector<std::string> expected = {"m_GameObject",     "m_Enabled",     "m_Animation",
                                               "m_Animations",     "m_WrapMode",    "m_PlayAutomatically",
                                               "m_AnimatePhysics", "m_CullingType", "m_UserAABB"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(root.m_Version, 3);
    for (size_t i = 0; i < names.size(); ++i)
    {
        const bool flagged =
            names[i] == "m_Animation" || names[i] == "m_Animations" || names[i] == "m_PlayAutomatically";
        // m_GameObject and m_Enabled belong to the base classes, so their flags are not checked
        // here. For the component's own fields the bit must be set on the three named ones and
        // clear on the rest.
        if (i >= 2)
            EXPECT_EQ((flags[i] & 0x800) != 0, flagged) << names[i];
    }
}

namespace
{
// Records every reference it is asked to remap, in order and with repeats, and returns the ID
// unchanged, so the object is the same after the pass.
class CountingFunctor : public GenerateIDFunctor
{
public:
    int32_t RemapInstanceID(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID;
    }
    std::vector<int32_t> seen;
};
} // namespace

TEST_F(AnimationComponentTest, SettingsSurviveAWriteAndReadAndOldNamesAreKnown)
{
    GameObject& go = MakeGameObject("saved");
    AnimationClip& a = PositionClip("A", {0.0f, 0.0f}, {1.0f, 1.0f});
    AnimationClip& b = PositionClip("B", {0.0f, 0.0f}, {1.0f, 1.0f});
    Animation& animation = AnimationOn(go, {&a, &b});
    // The default clip is the second in the list, which keeps the two kinds of reference apart
    // after reading: a reader that took the first clip for the default would be caught.
    animation.SetClip(&b);
    animation.SetWrapMode(4);
    animation.SetAnimatePhysics(true);
    animation.SetCullingType(Animation::kCullByUserBounds);
    animation.SetUserAABB(AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(4.0f, 5.0f, 6.0f)));
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(animation, bytes, 0);
    // 12 behaviour bytes, the default clip 8, two references 4 + 16, wrap
    // mode 4, two bools and alignment 4, culling type 4 and the box 24.
    EXPECT_EQ(bytes.size(), 76u);

    // Read into a fresh component on another object, so any setting found there came from the
    // bytes.
    GameObject& other = MakeGameObject("read");
    Animation& read = Add<Animation>(other);
    ReadObjectFromBytes(read, bytes, 0);
    EXPECT_EQ(read.GetClip(), &b);
    ASSERT_EQ(read.GetClipCount(), 2);
    EXPECT_EQ(read.GetClipAtIndex(0), &a);
    EXPECT_EQ(read.GetWrapMode(), 4);
    EXPECT_FALSE(read.GetPlayAutomatically());
    EXPECT_TRUE(read.GetAnimatePhysics());
    EXPECT_EQ(read.GetCullingType(), Animation::kCullByUserBounds);
    EXPECT_EQ(read.GetUserAABB().m_Extent, Vector3f(4.0f, 5.0f, 6.0f));

    CountingFunctor functor;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    read.RemapReferences(remap);
    ASSERT_EQ(functor.seen.size(), 4u) << "the game object, then the clip references";
    // The default clip b is visited first, then the list a, b. b therefore appears twice, since
    // repeated references are not merged. The first entry is skipped here because it is the game
    // object.
    EXPECT_EQ(std::vector<int32_t>(functor.seen.begin() + 1, functor.seen.end()),
              (std::vector<int32_t>{b.GetInstanceID(), a.GetInstanceID(), b.GetInstanceID()}));

    // The lookup goes from a field's newer name to the set of names it had before, so data saved
    // under an old name still finds its field.
    const std::set<std::string>* physics = GetFieldRenames("Animation", "m_AnimatePhysics");
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->count("m_PlayFixedFrameRate"), 1u);
    // This name is not among the fields of the type tree checked above, yet its older spelling is
    // still registered.
    const std::set<std::string>* visible = GetFieldRenames("Animation", "m_AnimateOnlyIfVisible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->count("m_AnimateIfVisible"), 1u);
}

TEST_F(AnimationComponentTest, MaterialCurvesWriteIntoTheRenderersRealMaterials)
{
    // Material curves reach the renderer through this hook, which is set for the whole animation
    // code and not for one component. It is cleared at the end so that later tests start without
    // it.
    SetAnimationMaterialAccess(&RendererMaterialAccess());
    auto newMaterial = []()
    {
        return static_cast<Duzad::Material*>(
            Object::Produce(Duzad::Material::kClassID, 0, kMemDefault, kCreateObjectDefault));
    };
    auto materialCurve = [](const char* attribute, float value)
    {
        FloatCurve curve;
        curve.classID = 21;
        curve.attribute = attribute;
        curve.curve = MakeCurve({{0.0f, value}, {1.0f, value}});
        return curve;
    };
    AnimationClip& clip = NewClip("glow");
    // The attribute text picks the target: an optional material index in brackets, the property,
    // then a component. Without an index the curve goes to material 0, so _Tint.r lands in the
    // first material while [1]._Color.a lands in the second.
    clip.m_FloatCurves.push_back(materialCurve("[1]._Color.a", 0.25f));
    clip.m_FloatCurves.push_back(materialCurve("_Glow", 0.75f));
    clip.m_FloatCurves.push_back(materialCurve("_MainTex.offset.y", 0.5f));
    clip.m_FloatCurves.push_back(materialCurve("_Tint.r", 0.125f));
    clip.AfterLoad(0);

    Duzad::Material* first = newMaterial();
    Duzad::Material* second = newMaterial();
    GameObject& two = MakeGameObject("two materials");
    Renderer* renderer = static_cast<Renderer*>(AddComponent(two, 23));
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(0, first->GetInstanceID());
    renderer->SetMaterial(1, second->GetInstanceID());
    Animation& animation = AnimationOn(two, {&clip});
    animation.Play("glow", 0);
    animation.Sample();
    // One binding for each curve, in the order in which they were added, so index 1 is _Glow and
    // index 2 the texture offset.
    ASSERT_EQ(animation.GetBoundCurves().size(), 4u);
    EXPECT_FLOAT_EQ(second->GetColor(FastPropertyName("_Color")).a, 0.25f) << "the second material's alpha";
    EXPECT_FLOAT_EQ(first->GetColor(FastPropertyName("_Tint")).r, 0.125f) << "the first material's red";
    EXPECT_EQ(animation.GetBoundCurves()[1].bindType & 0xF, uint32_t(kBindMaterialFloat));
    EXPECT_EQ(animation.GetBoundCurves()[2].bindType & 0xF, uint32_t(kBindMaterialTexturePlacement));
    // The low four bits tell the kind of target and the bits from 28 up which component of it is
    // written; for offset.y that is 3.
    EXPECT_EQ(animation.GetBoundCurves()[2].bindType >> 28, 3u);

    // With one material, the curve of material 1 writes nothing.
    Duzad::Material* only = newMaterial();
    // Starts the alpha at 1, so a curve that fell back to material 0 would show as 0.25.
    only->SetColor(FastPropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    GameObject& one = MakeGameObject("one material");
    Renderer* single = static_cast<Renderer*>(AddComponent(one, 23));
    single->SetMaterialCount(1);
    single->SetMaterial(0, only->GetInstanceID());
    // The same clip is bound again on another object: what its curves resolve to depends on the
    // renderer there, not on the clip.
    Animation& oneAnimation = AnimationOn(one, {&clip});
    oneAnimation.Play("glow", 0);
    oneAnimation.Sample();
    EXPECT_FLOAT_EQ(only->GetColor(FastPropertyName("_Color")).a, 1.0f);
    SetAnimationMaterialAccess(nullptr);
}
} // namespace
