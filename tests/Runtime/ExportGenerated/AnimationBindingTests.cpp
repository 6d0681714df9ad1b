// DovedArizez.Animation, AnimationState, AnimationCurve and AnimationEvent,
// and GameObject.SampleAnimation, as scripts see them: state wrappers and
// their bounds, curves with their wrap modes, index checks and handle, a
// curve field through the program's curve transfer, and the releases that
// wait for the main thread.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using bindingtest::CheckManagedIn;

// mono_object_new allocates without running a constructor, so the object starts with zeroed fields
// and a null native pointer. That lets a test bind the pointer itself or leave it to a script's
// Init. A null class gives null, which the tests catch with ASSERT_NE.
MonoObject* NewEngineObject(MonoClass* klass)
{
    return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

// Fixture for all the tests here. It owns the clips it makes, and it starts and ends each test
// with a drained release queue, so a test can expect exact pending counts such as 1.
class AnimationBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bindingtest::ClearReports();
        // Whatever was queued before this test is released now. Otherwise it would be added to the
        // counts the test compares.
        GetMainThreadReleaseQueue().Drain();
    }
    void TearDown() override
    {
        // The game objects go first, and their Animation components with them, so no component is
        // left pointing at a clip when the clips are destroyed below. Clips are not game objects,
        // so DestroyEverything doesn't reach them.
        bindingtest::DestroyEverything();
        for (AnimationClip* clip : clips)
            DestroyObjectImmediate(clip);
        GetMainThreadReleaseQueue().Drain();
    }

    // A clip whose root x goes from 0 at time 0 to 2 at time `end`.
    AnimationClip& PositionClip(const char* name, float end)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        Vector3Curve curve;
        // Both keys get the slope of the straight line between them, which makes the curve linear.
        // With `end` 4 the slope is 0.5, and with `end` 1 it is 2, so x is 1 at time 0.5. `end`
        // must not be zero.
        const Vector3f slope(2.0f / end, 0.0f, 0.0f);
        curve.curve.AddKey(KeyframeTpl<Vector3f>{0.0f, Vector3f(0.0f, 0.0f, 0.0f), slope, slope});
        curve.curve.AddKey(KeyframeTpl<Vector3f>{end, Vector3f(2.0f, 0.0f, 0.0f), slope, slope});
        clip->m_PositionCurves.push_back(curve);
        clip->AfterLoad(0);
        // TearDown destroys what is listed here, so the returned reference holds for the length of
        // the test and the caller must not destroy the clip.
        clips.push_back(clip);
        return *clip;
    }

    // The component gets its states from the clips in the order given, and the tests look them up
    // by that index or by clip name. The clips stay the fixture's.
    Animation& AnimationWith(GameObject& go, std::vector<AnimationClip*> animationClips)
    {
        Animation& animation = *static_cast<Animation*>(AddComponent(go, Animation::kClassID));
        animation.SetPlayAutomatically(false);
        animation.SetClips(animationClips);
        return animation;
    }

    std::vector<AnimationClip*> clips;
};

TEST_F(AnimationBindings, StatesAreWrappedOnceCheckedByIndexAndGoneWithTheirComponent)
{
    GameObject* go = CreateGameObject("Runner", "Transform", nullptr);
    Animation& animation = AnimationWith(*go, {&PositionClip("run", 2.0f), &PositionClip("walk", 1.0f)});
    // The leading 2 is the number of clips. The two bounds errors come from indices outside those
    // two states, and the closing null reference error is also expected text: the script catches
    // exceptions and returns them as part of its string.
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "States", {GetManagedWrapper(&animation)}),
              "2|DovedArizez.DuzadException: Animation State out of bounds!|"
              "DovedArizez.DuzadException: Animation State out of "
              "bounds!|True|DovedArizez.AnimationState,DovedArizez|"
              "run|True|True|System.NullReferenceException: ");
    // The state is now read natively, to show that the script's write reached the engine's own
    // state: normalized 0.5 times a length of 2 s is 1.0.
    AnimationState* run = animation.GetState("run");
    ASSERT_NE(run, nullptr);
    EXPECT_DOUBLE_EQ(run->GetTime(), 1.0) << "normalized 0.5 of a 2 s state";

    // The managed side holds on to a state between this call and KeptState, which takes no
    // arguments. The component is destroyed in between, so the kept wrapper must throw rather than
    // use the state that went with it.
    ASSERT_NE(bindingtest::CallManaged("BridgeChecks", "KeepState", {GetManagedWrapper(&animation)}),
              nullptr);
    DestroyObjectImmediate(&animation);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "KeptState", {}),
              "System.NullReferenceException: |System.NullReferenceException: ");
}

TEST_F(AnimationBindings, CurvesSortCheckIndicesConvertWrapModesAndRefuseCallsAfterCleanup)
{
    MonoObject* curve = NewEngineObject(Classes().animationCurve);
    ASSERT_NE(curve, nullptr);
    // Init keeps the curve for the runtime's shutdown; Cleanup takes it back.
    const size_t kept = GetMainThreadReleaseQueue().GetKeptCount(kMainThreadReleaseAnimationCurve);
    // The keys come back ordered by time, 0 1 2. The last two errors are calls made after Cleanup,
    // when the wrapper no longer has a native curve.
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Curves", {curve}),
              "DovedArizez.Keyframe: 0 1 2|-1|3|8,2,4|System.IndexOutOfRangeException: |"
              "System.IndexOutOfRangeException: |System.IndexOutOfRangeException: |3 True True True|"
              "DovedArizez.Keyframe:|System.NullReferenceException: |System.NullReferenceException: ");
    // Cleanup only queued the curve, once; the drain frees it.
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseAnimationCurve), 1u);
    EXPECT_EQ(GetMainThreadReleaseQueue().GetKeptCount(kMainThreadReleaseAnimationCurve), kept);
    // Drain returns how many entries it released, so 1 also shows that nothing else was waiting.
    EXPECT_EQ(GetMainThreadReleaseQueue().Drain(), 1u);
}

TEST_F(AnimationBindings, DroppedCurvesAreFreedByTheMainThreadsDrain)
{
    // Many curves are dropped because a collection need not find each one: Mono scans native
    // stacks conservatively, and a stale pointer there can keep an object alive. That is why the
    // test asks for more than zero pending curves and not for fifty.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(CheckManagedIn("BridgeChecks", "DropCurve", {NewEngineObject(Classes().animationCurve)}),
                  "made");
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "CollectGarbage", {}), "collected");
    const size_t pending = GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseAnimationCurve);
    EXPECT_GT(pending, 0u) << "finalised curves wait for the main thread";
    EXPECT_EQ(GetMainThreadReleaseQueue().Drain(), pending);
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(), 0u);
}

// Who owns the record is told by m_Source. Left at zero, the record belongs to the script object
// and is queued for release; set to 1, it belongs to a clip and is left alone.
TEST_F(AnimationBindings, AScriptMadeEventIsFreedOnceOnTheMainThreadAndALentOneNever)
{
    MonoObject* made = NewEngineObject(Classes().animationEvent);
    ASSERT_NE(made, nullptr);
    MonoClassField* pointer = mono_class_get_field_from_name(mono_object_get_class(made), "m_Ptr");
    MonoClassField* source = mono_class_get_field_from_name(mono_object_get_class(made), "m_Source");
    // The record is on the heap because the release queue takes it over and frees it in the drain.
    // It must not be deleted here as well.
    AnimationEvent* record = new AnimationEvent;
    record->functionName = "OnStep";
    mono_field_set_value(made, pointer, &record);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "DestroyEvent", {made}), "destroyed");
    // The variable starts out holding its own address, so it is not null beforehand, and a null
    // seen below must have been read from the field.
    void* after = &after;
    mono_field_get_value(made, pointer, &after);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseAnimationEvent), 1u);
    EXPECT_EQ(GetMainThreadReleaseQueue().Drain(), 1u);

    // A clip's record lent to a script stays the clip's.
    AnimationEvent clipRecord;
    // This record lives on the stack, so it must never get into the queue. The pending count of 0
    // below proves that it didn't.
    AnimationEvent* lent = &clipRecord;
    const int ofClip = 1;
    MonoObject* borrowed = NewEngineObject(Classes().animationEvent);
    mono_field_set_value(borrowed, pointer, &lent);
    mono_field_set_value(borrowed, source, const_cast<int*>(&ofClip));
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "DestroyEvent", {borrowed}), "destroyed");
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(), 0u);
    // `after` is null by now, so this clears the pointer to a local record that ends with this
    // function.
    mono_field_set_value(borrowed, pointer, &after); // unbound before the object is finalised
}

TEST_F(AnimationBindings, SampleAnimationWritesTheClipAtTheTimeAndNeedsBothObjects)
{
    GameObject* go = CreateGameObject("Sampled", "Transform", nullptr);
    AnimationClip& clip = PositionClip("slide", 1.0f);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Sample", {GetManagedWrapper(go), GetManagedWrapper(&clip)}),
              "System.NullReferenceException: |System.NullReferenceException: ");
    // The slide runs linearly from 0 to 2 over one second, so x is 1 halfway, at 0.5 s. The two
    // errors above are the calls with one of the two objects missing.
    EXPECT_FLOAT_EQ(go->GetTransformPtr()->GetLocalPosition().x, 1.0f);
}

// The script's curve field keeps the keys and wrap modes given through the
// bound calls across the script-field transfer the program installs.
TEST_F(AnimationBindings, ACurveFieldKeepsItsKeysThroughTheScriptFieldTransfer)
{
    MonoClass* holderClass = bindingtest::BehaviourClass("", "CurveHolder");
    ASSERT_NE(holderClass, nullptr);
    MonoScript* script = CreateScriptForClass(holderClass);
    ASSERT_NE(script, nullptr);
    // Reads the field afresh on each call, since the object in it can appear later: a new
    // behaviour's field has none until the first transfer.
    auto curveOf = [](MonoBehaviour& behaviour)
    {
        MonoObject* instance = behaviour.GetInstance();
        MonoObject* curve = nullptr;
        mono_field_get_value(
            instance, mono_class_get_field_from_name(mono_object_get_class(instance), "curve"), &curve);
        return curve;
    };
    auto write = [](MonoBehaviour& behaviour)
    {
        dynamic_array<uint8_t> bytes(kMemSerializationTemp);
        WriteObjectToBytes(behaviour, bytes, 0);
        return bytes;
    };
    GameObject* first = CreateGameObject("First", "Transform", nullptr);
    auto* source = static_cast<MonoBehaviour*>(AddComponent(*first, MonoBehaviour::kClassID, script));
    ASSERT_NE(source, nullptr);
    write(*source); // gives the field its object
    ASSERT_NE(curveOf(*source), nullptr);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "FillCurveField", {curveOf(*source)}), "filled");
    const dynamic_array<uint8_t> bytes = write(*source);

    GameObject* second = CreateGameObject("Second", "Transform", nullptr);
    auto* destination = static_cast<MonoBehaviour*>(AddComponent(*second, MonoBehaviour::kClassID, script));
    // The bytes are dropped; the call is made so that the field holds a curve. The check for an
    // empty curve then shows that the keys found after the read came from the source's bytes.
    write(*destination);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "EmptyCurve", {curveOf(*destination)}), "empty");
    ReadObjectFromBytes(*destination, bytes, 0);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "ReadCurveField", {curveOf(*destination)}),
              "DovedArizez.Keyframe: 0 1 3|2,4");
    // The two curves go now rather than whenever their objects are finalised.
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "ReleaseCurve", {curveOf(*source)}), "released");
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "ReleaseCurve", {curveOf(*destination)}), "released");
    EXPECT_EQ(GetMainThreadReleaseQueue().Drain(), 2u);
    DestroyObjectImmediate(first);
    DestroyObjectImmediate(second);
    // The script goes last because both behaviours were made from it. It is no game object, so
    // TearDown would not destroy it.
    DestroyObjectImmediate(script);
}

} // namespace

namespace
{
using bindingtest::CheckWrapper;

// The engine interface's Animation, AnimationState and AnimationCurve over
// the bound calls.
TEST_F(AnimationBindings, TheAnimationWrapperEnumeratesItsStatesInIndexOrder)
{
    GameObject* none = CreateGameObject("Still", "Transform", nullptr);
    Animation& empty = AnimationWith(*none, {});
    EXPECT_EQ(CheckWrapper("Enumerate", {GetManagedWrapper(&empty)}), "0:");

    GameObject* go = CreateGameObject("Runner", "Transform", nullptr);
    Animation& animation =
        AnimationWith(*go, {&PositionClip("run", 4.0f), &PositionClip("walk", 1.0f), &PositionClip("jump", 2.0f)});
    // The names are in the order the clips were added. Sorted by name they would read jump, run,
    // walk.
    EXPECT_EQ(CheckWrapper("Enumerate", {GetManagedWrapper(&animation)}), "3:run,walk,jump");
    EXPECT_EQ(CheckWrapper("CurrentOutsideTheStates", {GetManagedWrapper(&animation)}),
              "DuzadException: Animation State out of bounds!|DuzadException: Animation State out of bounds!|"
              "True run");
}

TEST_F(AnimationBindings, TheStateWrapperSetsItsStateAndIsEmptyOnceTheStateIsGone)
{
    GameObject* go = CreateGameObject("Runner", "Transform", nullptr);
    Animation& animation = AnimationWith(*go, {&PositionClip("run", 4.0f), &PositionClip("walk", 1.0f)});
    EXPECT_EQ(CheckWrapper("States", {GetManagedWrapper(&animation)}), "True|True|2|run");
    // The States call set these values through the wrapper, and they are read back natively: 0.5
    // of 4 s gives a time of 2.
    AnimationState* run = animation.GetState("run");
    ASSERT_NE(run, nullptr);
    EXPECT_DOUBLE_EQ(run->GetTime(), 2.0) << "normalized 0.5 of a 4 s clip";
    EXPECT_FLOAT_EQ(run->GetSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(run->GetWeight(), 0.25f);
    EXPECT_EQ(CheckWrapper("Playing", {GetManagedWrapper(&animation)}), "True True True False|False|True");
    EXPECT_EQ(CheckWrapper("LiveHandles", {GetManagedWrapper(&animation)}),
              "False True True True False False True True");

    // The checks after this line take no arguments and work on what the earlier calls left on the
    // managed side, so States and LiveHandles have to run first.
    DestroyObjectImmediate(&animation);
    EXPECT_EQ(CheckWrapper("KeptStateAfterItsRemoval"),
              "NullReferenceException: |NullReferenceException: |NullReferenceException: |True True True");
    EXPECT_EQ(CheckWrapper("DeadHandles"), "True True True False True True True True 0");
}

TEST_F(AnimationBindings, TheCurveWrapperBuildsEditsAndEvaluatesItsCurve)
{
    // Each key prints as time, value, in tangent, out tangent. The first pair is a straight line
    // from (0, 0) to (2, 1): its slope 1 / 2 = 0.5 is the first key's out tangent and the second
    // key's in tangent, and the outer tangents are 0.
    EXPECT_EQ(CheckWrapper("Curves"),
              "(0, 0, 0, 0.5) (2, 1, 0.5, 0)|(1, 2, 0, 0) (3, 4, 0, 0)|0 0|1 3 4|2 (2, 4, 3, 3)|"
              "(2, 4, 3, 3) (2.5, 5, 0, 0) (3, 9, 0, 0)|0.5|4 2|IndexOutOfRangeException: ");
}
} // namespace
