// Animation events delivered to C# scripts through the embedded runtime: the
// order across loop ends and ping-pong turns, handlers that move the state or
// destroy their game object, the argument kinds, the error for methods of an
// unsupported signature, exceptions, coroutines and inactive game objects;
// and float curves bound to the fields of script instances.
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace
{
AnimationState* s_SteppedState = nullptr;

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

class AnimationEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered =
            (mono_add_internal_call("EventHost::SetNormalizedTime",
                                    reinterpret_cast<const void*>(&EventHostSetNormalizedTime)),
             mono_add_internal_call("EventHost::SetSpeed", reinterpret_cast<const void*>(&EventHostSetSpeed)),
             true);
        (void)registered;
        AnimationState::InitializeClass();
        ClearLog();
        ClearReports();
        behaviour = AddScript(go, "EventReceiver");
        ASSERT_NE(behaviour, nullptr);
        goID = go->GetInstanceID();
        clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->SetName("clip");
    }
    void TearDown() override
    {
        s_SteppedState = nullptr;
        state.reset();
        if (clip != nullptr)
            DestroyObjectImmediate(clip);
        DestroyEverything();
        AnimationState::CleanupClass();
    }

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
        curve.curve.AddKey(Keyframe{start, 0.0f, 0.0f, 0.0f});
        curve.curve.AddKey(Keyframe{end, 0.0f, 0.0f, 0.0f});
        clip->m_FloatCurves.push_back(curve);
        clip->AfterLoad(0);
        state.reset(new AnimationState());
        state->Init("clip", clip, 0.0, wrapMode, false);
        state->SetEnabled(true);
        state->SetWeightImmediate(1.0f, false);
        state->SetTime(fromTime);
        s_SteppedState = state.get();
        now = 0.0;
        ClearLog();
    }
    void Step(double dt)
    {
        now += dt;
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
    state->SetSpeed(-1.0f);
    Step(0.4); // 0.1
    EXPECT_EQ(JoinedLog(), "At0");
    Step(0.3); // -0.2 wraps to 0.8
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
    Step(0.6); // 3.1 -> turn at the end again
    EXPECT_EQ(JoinedLog(), "Hit|AtEnd|Hit|Hit|AtEnd");
}

TEST_F(AnimationEventTest, AHandlerThatMovesTheStateEndsTheStep)
{
    AddEvent(0.2f, "Jump");
    AddEvent(0.3f, "Later");
    Play(0.0f, 2.0f, 2, 0.0);
    Step(0.5);
    EXPECT_EQ(JoinedLog(), "Jump");
    // Half of the range end 2: time 0.5, and play goes on from there.
    EXPECT_EQ(state->GetTime(), 0.5);
    EXPECT_EQ(state->GetWrappedTime(), 0.5f);
    ClearLog();
    Step(0.1);
    EXPECT_EQ(JoinedLog(), "");
}

TEST_F(AnimationEventTest, AHandlerThatStopsTheStateParksItOnTheEvent)
{
    AddEvent(0.5f, "Park");
    AddEvent(0.7f, "Later");
    Play(0.0f, 2.0f, 2, 0.0);
    Step(0.6);
    EXPECT_EQ(JoinedLog(), "Park");
    EXPECT_EQ(state->GetWrappedTime(), 0.5f);
    EXPECT_EQ(state->GetTime(), 0.5);
    Step(0.2); // speed 0: nothing moves
    EXPECT_EQ(state->GetTime(), 0.5);
    // Playing on starts after the event it is parked on.
    state->SetSpeed(1.0f);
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
        event.floatParameter = 2.5f;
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
    AddComponent(*go, MonoBehaviour::kClassID, ScriptFor("OtherReceiver"), &error);
    ASSERT_TRUE(error.empty()) << error;
    AddEvent(0.1f, "TwoParameters");
    AddEvent(0.2f, "Throws");
    AddEvent(0.3f, "Hit");
    Play(0.0f, 1.0f, 8, 0.0);
    Step(0.5);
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
    EXPECT_EQ(JoinedLog(), "Routine begins");
    ClearLog();
    RunFrame();
    EXPECT_NE(JoinedLog().find("Routine resumes"), std::string::npos) << JoinedLog();
}

TEST_F(AnimationEventTest, NothingReachesAnInactiveGameObject)
{
    AddEvent(0.1f, "Hit");
    Play(0.0f, 1.0f, 8, 0.0);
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
    Step(0.5);
    EXPECT_EQ(JoinedLog(), "DestroySelf");
    EXPECT_EQ(Object::IDToPointer(goID), nullptr);
    go = nullptr;
    // The state goes on without a receiver.
    Step(0.1);
}

TEST_F(AnimationEventTest, FloatCurvesBindToScriptFieldsOfTheScriptOrADerivedOne)
{
    GameObject* animated = nullptr;
    MonoBehaviour* script = AddScript(animated, "DerivedAnimatedScript", "Animated");
    ASSERT_NE(script, nullptr);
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
    AnimationBinder::SetFloatValue(bound[1], 0.5f, nullptr);
    mono_runtime_invoke(report, script->GetInstance(), nullptr, &exception);
    AnimationBinder::SetFloatValue(bound[1], 0.0005f, nullptr);
    mono_runtime_invoke(report, script->GetInstance(), nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(JoinedLog(), "speed 1.50 visible True|speed 1.50 visible False");
}
} // namespace
