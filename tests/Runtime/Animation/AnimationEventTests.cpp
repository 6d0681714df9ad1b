// Animation events delivered to C# scripts through the embedded runtime: the
// order across loop ends and ping-pong turns, handlers that move the state or
// destroy their game object, the argument kinds, the error for methods of an
// unsupported signature, exceptions, coroutines and inactive game objects;
// and float curves bound to the fields of script instances.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace
{
// The functions below are called from C# without a fixture pointer, so what they act on is kept in
// these two variables. Play sets this one and TearDown clears it; it stays null in the component
// tests.
AnimationState* s_SteppedState = nullptr;
// An ID, not a pointer, because the handlers may destroy the component: looking up a dead ID gives
// null, where a kept pointer would dangle.
int s_UpdatedAnimationID = 0;

void EventHostDisableAnimation()
{
    // The cast of a null lookup is null too, so a call after the component is gone does nothing.
    if (Animation* animation = dynamic_cast<Animation*>(Object::IDToPointer(s_UpdatedAnimationID)))
        animation->SetEnabled(false);
}

void EventHostDestroyAnimation()
{
    // Runs from inside an event handler, so the component and its states disappear while the state
    // is still firing events.
    DestroyObjectImmediate(Object::IDToPointer(s_UpdatedAnimationID));
}

void EventHostSetNormalizedTime(float time)
{
    if (s_SteppedState != nullptr)
        s_SteppedState->SetNormalizedTime(time);
}

void EventHostSetSpeed(float speed)
{
    if (s_SteppedState != nullptr)
        s_SteppedState->SetSpeed(speed);
}

// Drives one AnimationState by hand, without an Animation component. A test adds events, calls
// Play to build the state from the clip, then calls Step and compares the log the scripts wrote.
// The log keeps growing across steps until ClearLog, so later expectations repeat earlier entries.
class AnimationEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs for each test, but the calls need registering once per process. The static
        // initialiser does that: the comma expression runs the registrations in turn and yields
        // the final true.
        static const bool registered =
            (mono_add_internal_call("EventHost::SetNormalizedTime",
                                    reinterpret_cast<const void*>(&EventHostSetNormalizedTime)),
             mono_add_internal_call("EventHost::SetSpeed", reinterpret_cast<const void*>(&EventHostSetSpeed)),
             mono_add_internal_call("EventHost::DisableAnimation",
                                    reinterpret_cast<const void*>(&EventHostDisableAnimation)),
             mono_add_internal_call("EventHost::DestroyAnimation",
                                    reinterpret_cast<const void*>(&EventHostDestroyAnimation)),
             true);
        (void)registered;
        AnimationState::InitializeClass();
        ClearLog();
        ClearReports();
        // Fills go with the game object that carries the new script, so go can be used from here
        // on.
        behaviour = AddScript(go, "EventReceiver");
        ASSERT_NE(behaviour, nullptr);
        // Step finds the receiver by this ID, since a handler may destroy the object that go
        // points to.
        goID = go->GetInstanceID();
        clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->SetName("clip");
    }
    void TearDown() override
    {
        s_SteppedState = nullptr;
        // The state was set up with the clip, so it goes first, and before CleanupClass undoes
        // InitializeClass.
        state.reset();
        // The clip is still null when the assertion in SetUp returned early, as TearDown runs even
        // then.
        if (clip != nullptr)
            DestroyObjectImmediate(clip);
        DestroyEverything();
        AnimationState::CleanupClass();
    }

    // Events are appended in call order, before Play or AnimationOn hands the clip to AfterLoad.
    void AddEvent(float time, const char* function)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = function;
        clip->m_Events.push_back(event);
    }
    // The clip's range is (start, end): one curve through both.
    void Play(float start, float end, int wrapMode, double fromTime)
    {
        FloatCurve curve;
        curve.classID = 1;
        curve.attribute = "unused";
        // The two keys matter for their times alone: they give the clip its length, and the values
        // stay 0.
        curve.curve.AddKey(Keyframe{start, 0.0f, 0.0f, 0.0f});
        curve.curve.AddKey(Keyframe{end, 0.0f, 0.0f, 0.0f});
        clip->m_FloatCurves.push_back(curve);
        // Must follow the changes to the clip's curves and events, and come before the state is
        // set up with it.
        clip->AfterLoad(0);
        state.reset(new AnimationState());
        state->Init("clip", clip, 0.0, wrapMode, false);
        state->SetEnabled(true);
        state->SetWeightImmediate(1.0f, false);
        state->SetTime(fromTime);
        s_SteppedState = state.get();
        // The state was initialised at time 0.0, so the clock that Step advances restarts there.
        now = 0.0;
        // Drops what the scripts logged before play began.
        ClearLog();
    }
    void Step(double dt)
    {
        // dt is added to a running clock because UpdateAnimation takes the current time, not a
        // difference.
        now += dt;
        // Looked up anew in each step: once a handler has destroyed the game object, the state is
        // updated with a null target.
        GameObject* target = dynamic_cast<GameObject*>(Object::IDToPointer(goID));
        state->UpdateAnimation(now, target);
    }

    GameObject* go = nullptr;
    int goID = 0;
    MonoBehaviour* behaviour = nullptr;
    AnimationClip* clip = nullptr;
    std::unique_ptr<AnimationState> state;
    double now = 0.0;
};

TEST_F(AnimationEventTest, LoopFiresTheEndThenTheStartInOneStep)
{
    AddEvent(0.0f, "At0");
    AddEvent(1.0f, "At1");
    Play(0.0f, 1.0f, 2, 0.5);
    // 0.5 + 0.4 = 0.9 stops short of the end. The next step reaches 1.1, which wraps to 0.1, so it
    // passes the event at 1 and then the one at 0. The last step, to 0.4, passes none.
    Step(0.4);
    EXPECT_EQ(JoinedLog(), "");
    Step(0.2);
    EXPECT_EQ(JoinedLog(), "At1|At0");
    ClearLog();
    Step(0.3);
    EXPECT_EQ(JoinedLog(), "");
}

TEST_F(AnimationEventTest, BackwardLoopFiresDownwardsAcrossTheStart)
{
    AddEvent(0.2f, "At0");
    AddEvent(0.8f, "At1");
    Play(0.0f, 1.0f, 2, 0.5);
    // Comes after Play, which creates the state.
    state->SetSpeed(-1.0f);
    Step(0.4); // 0.1
    EXPECT_EQ(JoinedLog(), "At0");
    Step(0.3); // -0.2 wraps to 0.8
    // Landing exactly on 0.8 counts as reaching that event. The first entry is left from the step
    // before.
    EXPECT_EQ(JoinedLog(), "At0|At1");
    EXPECT_NEAR(state->GetWrappedTime(), 0.8f, 1e-5f);
}

TEST_F(AnimationEventTest, PingPongFiresTheTurningEventOncePerTurn)
{
    AddEvent(0.5f, "Hit");
    AddEvent(1.0f, "AtEnd");
    Play(0.0f, 1.0f, 4, 0.0);
    Step(0.7); // 0.7: Hit
    Step(0.6); // 1.3 -> turn at the end, back to 0.7: AtEnd once
    Step(0.4); // 1.7 -> 0.3: Hit on the way back
    Step(0.8); // 2.5 -> turn at the start, up to 0.5: Hit
    // This step starts on the Hit at 0.5 that the last one already fired, so Hit does not repeat;
    // play passes 1.0 and turns back to 0.9.
    Step(0.6); // 3.1 -> turn at the end again
    EXPECT_EQ(JoinedLog(), "Hit|AtEnd|Hit|Hit|AtEnd");
}

TEST_F(AnimationEventTest, AHandlerThatMovesTheStateEndsTheStep)
{
    AddEvent(0.2f, "Jump");
    AddEvent(0.3f, "Later");
    Play(0.0f, 2.0f, 2, 0.0);
    // The step covers both events, but Jump sets the state's time through the host call, so the
    // rest of the interval no longer applies and Later at 0.3 is dropped.
    Step(0.5);
    EXPECT_EQ(JoinedLog(), "Jump");
    // Half of the range end 2: time 0.5, and play goes on from there.
    EXPECT_EQ(state->GetTime(), 0.5);
    EXPECT_EQ(state->GetWrappedTime(), 0.5f);
    ClearLog();
    // Goes on from 0.5 to 0.6. Both events lie behind, so the log stays empty.
    Step(0.1);
    EXPECT_EQ(JoinedLog(), "");
}

TEST_F(AnimationEventTest, AHandlerThatStopsTheStateParksItOnTheEvent)
{
    AddEvent(0.5f, "Park");
    AddEvent(0.7f, "Later");
    Play(0.0f, 2.0f, 2, 0.0);
    // The step would reach 0.6, but the handler sets the speed to 0, and the state is put back to
    // exactly 0.5, the time of the event.
    Step(0.6);
    EXPECT_EQ(JoinedLog(), "Park");
    EXPECT_EQ(state->GetWrappedTime(), 0.5f);
    EXPECT_EQ(state->GetTime(), 0.5);
    Step(0.2); // speed 0: nothing moves
    EXPECT_EQ(state->GetTime(), 0.5);
    // Playing on starts after the event it is parked on.
    state->SetSpeed(1.0f);
    // From 0.5 to 0.8: Park is not fired a second time, and Later at 0.7 is.
    Step(0.3);
    EXPECT_EQ(JoinedLog(), "Park|Later");
}

TEST_F(AnimationEventTest, ArgumentsFollowTheParameterType)
{
    struct Case
    {
        const char* function;
        const char* log;
    } cases[] = {
        {"TakeString", "string hello"}, {"TakeFloat", "float 2.50"}, {"TakeInt", "int 7"},
        {"TakeEnum", "enum Angry"},     {"TakeEvent", "event"},      {"TakeObject", "object GameObject"},
    };
    float time = 0.1f;
    for (const Case& c : cases)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = c.function;
        event.data = "hello";
        // All argument fields are filled for each event, so the log shows that the method's
        // parameter type picks which one is passed.
        event.floatParameter = 2.5f;
        // The enum handler gets 1, which prints as Angry, and the others 7. The std::string makes
        // this a comparison of text rather than of pointers.
        event.intParameter = c.function == std::string("TakeEnum") ? 1 : 7;
        event.objectReferenceParameter = PPtr<Object>(go);
        clip->m_Events.push_back(event);
        time += 0.1f;
    }
    AddEvent(0.8f, "TakeObject"); // an empty reference gives null
    Play(0.0f, 1.0f, 8, 0.0);
    Step(0.9);
    EXPECT_EQ(JoinedLog(), "string hello|float 2.50|int 7|enum Angry|event|object GameObject|object null");
    // The sending state is set only during the call.
    for (const AnimationEvent& event : clip->m_Events)
        EXPECT_EQ(event.stateSender, nullptr);
}

TEST_F(AnimationEventTest, BadSignaturesAndExceptionsDoNotStopOtherReceivers)
{
    std::string error;
    // A second script on the same game object: both are offered each event, and a failure in one
    // must not keep the event from the other.
    AddComponent(*go, MonoBehaviour::kClassID, ScriptFor("OtherReceiver"), &error);
    ASSERT_TRUE(error.empty()) << error;
    AddEvent(0.1f, "TwoParameters");
    AddEvent(0.2f, "Throws");
    AddEvent(0.3f, "Hit");
    Play(0.0f, 1.0f, 8, 0.0);
    Step(0.5);
    // TwoParameters cannot be called on EventReceiver, so just the other script logs it. Throws
    // logs itself before its exception, and the event at 0.3 still arrives afterwards.
    EXPECT_EQ(JoinedLog(), "Other TwoParameters|Throws|Other Throws|Hit");
    EXPECT_EQ(
        CountReports("Failed to call AnimationEvent TwoParameters of class EventReceiver.\nThe function must "
                     "have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, "
                     "Object and AnimationEvent."),
        1);
    EXPECT_EQ(CountReports("from an event"), 1);
}

TEST_F(AnimationEventTest, ACoroutineHandlerRunsAsACoroutine)
{
    AddEvent(0.1f, "Routine");
    Play(0.0f, 1.0f, 8, 0.0);
    Step(0.2);
    // The part up to the first yield runs inside the event call; the rest waits for the frame
    // below.
    EXPECT_EQ(JoinedLog(), "Routine begins");
    ClearLog();
    RunFrame();
    // Searches for the text instead of comparing the whole log, as a frame may run other script
    // code that logs.
    EXPECT_NE(JoinedLog().find("Routine resumes"), std::string::npos) << JoinedLog();
}

TEST_F(AnimationEventTest, NothingReachesAnInactiveGameObject)
{
    AddEvent(0.1f, "Hit");
    Play(0.0f, 1.0f, 8, 0.0);
    // The object still exists and Step still finds it by ID, so it is the active flag, not a null
    // target, that stops delivery.
    go->Deactivate(0);
    ASSERT_FALSE(go->IsActive());
    Step(0.2);
    EXPECT_EQ(JoinedLog(), "");
}

TEST_F(AnimationEventTest, AHandlerMayDestroyItsGameObject)
{
    AddEvent(0.1f, "DestroySelf");
    AddEvent(0.2f, "Hit");
    Play(0.0f, 1.0f, 8, 0.0);
    // The step covers both events. After the first handler the receiver is gone, so Hit must not
    // be sent.
    Step(0.5);
    EXPECT_EQ(JoinedLog(), "DestroySelf");
    EXPECT_EQ(Object::IDToPointer(goID), nullptr);
    // The pointer dangles now; clearing it keeps later code from using it.
    go = nullptr;
    // The state goes on without a receiver.
    Step(0.1);
}

TEST_F(AnimationEventTest, FloatCurvesBindToScriptFieldsOfTheScriptOrADerivedOne)
{
    GameObject* animated = nullptr;
    MonoBehaviour* script = AddScript(animated, "DerivedAnimatedScript", "Animated");
    ASSERT_NE(script, nullptr);
    // The curves name the base script while the component is of the derived class, and they must
    // still find it.
    const PPtr<MonoScript> base(ScriptFor("AnimatedScript"));
    const PPtr<MonoScript> other(ScriptFor("EventReceiver"));
    CurveIDSet set;
    set.Insert(CurveID("", 114, "speed", base));
    set.Insert(CurveID("", 114, "count", base));  // an int: not animatable
    set.Insert(CurveID("", 114, "speed", other)); // no such component here
    set.Insert(CurveID("", 114, "missing", base));
    set.Insert(CurveID("", 114, "visible", base));
    std::vector<BoundCurve> bound;
    std::vector<RendererMaterial> materials;
    std::vector<Transform*> affected;
    int mask = 0;
    AnimationBinder::BindCurves(set, *animated->GetTransformPtr(), bound, materials, affected, mask);
    // Binding also shrinks the set: of five curves the three that find no target are removed, so
    // that entry i of set and bound belong together.
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(set.At(0).attribute, "speed");
    EXPECT_EQ(set.At(1).attribute, "visible");
    EXPECT_EQ(bound[0].bindType, uint32_t(kBindFloat));
    EXPECT_EQ(bound[1].bindType, uint32_t(kBindFloatToBool));
    EXPECT_EQ(bound[0].targetObject, script);
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(affected.empty());

    // Report is declared by the base class.
    MonoMethod* report = mono_class_get_method_from_name(ScriptClass("AnimatedScript"), "Report", 0);
    ASSERT_NE(report, nullptr);
    MonoObject* exception = nullptr;
    AnimationBinder::SetFloatValue(bound[0], 1.5f, nullptr);
    // A float drives a bool through a small threshold around zero: 0.5 reads as True and 0.0005 as
    // False. The speed set before stays 1.50 in both reports.
    AnimationBinder::SetFloatValue(bound[1], 0.5f, nullptr);
    mono_runtime_invoke(report, script->GetInstance(), nullptr, &exception);
    AnimationBinder::SetFloatValue(bound[1], 0.0005f, nullptr);
    mono_runtime_invoke(report, script->GetInstance(), nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(JoinedLog(), "speed 1.50 visible True|speed 1.50 visible False");
}

// Animation components whose events run scripts: the clip with its events
// on a component of the receiver's game object.
class AnimationComponentEventTest : public AnimationEventTest
{
protected:
    void SetUp() override
    {
        AnimationEventTest::SetUp();
        manager = static_cast<AnimationManager*>(
            Object::Produce(AnimationManager::kClassID, 0, kMemDefault, kCreateObjectDefault));
        // Must be in place before AnimationOn adds components, since they join this manager's
        // list.
        SetManagerByIndex(kAnimationManager, manager);
        GetTimeManager()->SetTime(0.0);
        // Play is not used here, so the clip gets its range of 0 to 1 in SetUp.
        FloatCurve curve;
        curve.classID = 1;
        curve.attribute = "unused";
        curve.curve.AddKey(Keyframe{0.0f, 0.0f, 0.0f, 0.0f});
        curve.curve.AddKey(Keyframe{1.0f, 0.0f, 0.0f, 0.0f});
        clip->m_FloatCurves.push_back(curve);
        clip->m_WrapMode = 2;
    }
    void TearDown() override
    {
        s_UpdatedAnimationID = 0;
        // Unregistered before it is destroyed, so no lookup returns a dead manager while the base
        // TearDown destroys the remaining objects.
        SetManagerByIndex(kAnimationManager, nullptr);
        DestroyObjectImmediate(manager);
        AnimationEventTest::TearDown();
    }
    Animation& AnimationOn(GameObject& target)
    {
        // Called here and not in SetUp because the test has added its events by now.
        clip->AfterLoad(0);
        Animation* animation = static_cast<Animation*>(AddComponent(target, Animation::kClassID));
        // Keeps the start in the test's hands: the clip plays from the explicit Play call below.
        animation->SetPlayAutomatically(false);
        animation->SetClips({clip});
        animation->Play("clip", 0);
        return *animation;
    }
    void Update(double t)
    {
        // t is the absolute time, unlike the difference Step takes, and has to be set before the
        // manager reads the clock.
        GetTimeManager()->SetTime(t);
        manager->Update();
    }

    AnimationManager* manager = nullptr;
};

TEST_F(AnimationComponentEventTest, AHandlerMayDestroyTheAnimatedGameObjectDuringTheUpdate)
{
    AddEvent(0.1f, "DestroySelf");
    AddEvent(0.2f, "Hit");
    Animation& animation = AnimationOn(*go);
    // Taken before the update, because the reference is dead after it.
    const int animationID = animation.GetInstanceID();
    Update(0.5);
    EXPECT_EQ(JoinedLog(), "DestroySelf") << "firing ends with the game object";
    EXPECT_EQ(Object::IDToPointer(goID), nullptr);
    EXPECT_EQ(Object::IDToPointer(animationID), nullptr);
    go = nullptr;
    // The destroyed component has taken itself off the manager's list during the pass, so the next
    // Update has nothing to visit.
    EXPECT_TRUE(manager->GetAnimations().empty());
    Update(1.0);
}

TEST_F(AnimationComponentEventTest, AHandlerMayDestroyTheAnimationComponentAlone)
{
    AddEvent(0.1f, "DestroyAnimation");
    AddEvent(0.2f, "Hit");
    Animation& animation = AnimationOn(*go);
    // The handler reads this ID, so it must be set before the update that fires the event.
    s_UpdatedAnimationID = animation.GetInstanceID();
    Update(0.5);
    EXPECT_EQ(JoinedLog(), "DestroyAnimation") << "the state's firing ends with its component";
    EXPECT_EQ(Object::IDToPointer(s_UpdatedAnimationID), nullptr);
    EXPECT_NE(Object::IDToPointer(goID), nullptr);
    Update(1.0);
}

TEST_F(AnimationComponentEventTest, AComponentThatDisablesItselfLeavesTheListForTheRestOfThePass)
{
    AddEvent(0.1f, "DisableAnimation");
    Animation& animation = AnimationOn(*go);
    GameObject* other = nullptr;
    AddScript(other, "EventReceiver", "Other");
    // Both components play the same clip, so its event calls the handler once for each, and both
    // calls name the first component.
    Animation& otherAnimation = AnimationOn(*other);
    s_UpdatedAnimationID = animation.GetInstanceID();
    ASSERT_EQ(manager->GetAnimations().Size(), 2u);

    Update(0.3);
    EXPECT_EQ(JoinedLog(), "DisableAnimation|DisableAnimation")
        << "the second component's handler finds it off";
    EXPECT_FALSE(animation.GetEnabled());
    EXPECT_FALSE(animation.GetManagerNode().IsInList());
    EXPECT_TRUE(otherAnimation.GetManagerNode().IsInList());
    // Taken after the pass in which the component went off; the second pass must leave this time
    // alone while the other component moves on to 0.6.
    const double stoppedAt = animation.GetState("clip")->GetTime();
    ClearLog();
    Update(0.6);
    EXPECT_EQ(animation.GetState("clip")->GetTime(), stoppedAt) << "not updated again";
    EXPECT_NEAR(otherAnimation.GetState("clip")->GetTime(), 0.6, 1e-5);
}

TEST_F(AnimationComponentEventTest, AStateGivesScriptsOneObjectThatForgetsItWhenTheStateGoes)
{
    MonoClass* handleClass = ScriptClass("StateHandle");
    ASSERT_NE(handleClass, nullptr);
    Animation& animation = AnimationOn(*go);
    AnimationState* state = animation.GetState("clip");
    // The state makes the script object on first request and then keeps handing out the same one;
    // its m_Ptr points back to the state.
    MonoObject* wrapper = state->GetManagedWrapper(handleClass);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(state->GetManagedWrapper(handleClass), wrapper) << "made once";
    MonoClassField* field = mono_class_get_field_from_name(handleClass, "m_Ptr");
    void* pointer = nullptr;
    mono_field_get_value(wrapper, field, &pointer);
    EXPECT_EQ(pointer, state);
    // A strong handle keeps the object from being collected once the state no longer holds it, so
    // the field can still be read below. The 0 asks for no pinning in memory.
    const uint32_t pin = mono_gchandle_new(wrapper, 0);
    // Destroys the component's state as well, so the local state pointer must not be followed
    // afterwards.
    DestroyObjectImmediate(&animation);
    mono_field_get_value(wrapper, field, &pointer);
    EXPECT_EQ(pointer, nullptr) << "detached with its state";
    mono_gchandle_free(pin);
}

TEST_F(AnimationComponentEventTest, DestroyFreesOnlyARecordTheScriptObjectOwns)
{
    MonoClass* eventClass = GetMonoManager().GetEngineClass("AnimationEvent", false);
    ASSERT_NE(eventClass, nullptr);
    // mono_object_new runs no constructor, so both fields start at zero: no record, and no source.
    MonoObject* scriptEvent = mono_object_new(mono_domain_get(), eventClass);
    MonoClassField* pointerField = mono_class_get_field_from_name(eventClass, "m_Ptr");
    MonoClassField* sourceField = mono_class_get_field_from_name(eventClass, "m_Source");
    AnimationEvent* owned = new AnimationEvent();
    // Strings this long need memory of their own, so freeing the record without running its
    // destructor would still leak.
    owned->functionName = "a name long enough to be allocated on the heap";
    owned->data = "and data long enough to be allocated on the heap";
    mono_field_set_value(scriptEvent, pointerField, &owned);
    DestroyScriptAnimationEvent(scriptEvent);
    // Starts as its own address, which is not null, so the null checked below must have come from
    // the field.
    void* pointer = &pointer;
    mono_field_get_value(scriptEvent, pointerField, &pointer);
    EXPECT_EQ(pointer, nullptr) << "freed (the sanitizer build sees a leak otherwise)";
    DestroyScriptAnimationEvent(scriptEvent); // nothing left to free

    AnimationEvent ofClip;
    AnimationEvent* borrowed = &ofClip;
    // A nonzero m_Source marks the record as borrowed. This one is on the stack, so deleting it
    // would corrupt memory; the pointer must stay as it is.
    int source = 1;
    mono_field_set_value(scriptEvent, pointerField, &borrowed);
    mono_field_set_value(scriptEvent, sourceField, &source);
    DestroyScriptAnimationEvent(scriptEvent);
    mono_field_get_value(scriptEvent, pointerField, &pointer);
    EXPECT_EQ(pointer, &ofClip) << "a clip's record is not the script object's to free";
    // A null script object is accepted and ignored.
    DestroyScriptAnimationEvent(nullptr);
}
} // namespace
