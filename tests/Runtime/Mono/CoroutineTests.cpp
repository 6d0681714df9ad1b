// Coroutines and invokes of script components, stepped through player-loop
// frames: the yield kinds and where they resume, waiting on other coroutines,
// stopping, collections, and Invoke's scheduling, rate check and cancelling.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/DelayedInvoke.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace scripttest;

namespace
{
// Steps one "Coroutines" component through frames and compares the log lines it leaves. SetUp runs
// one frame and clears the log again, so a test sees only lines caused by its own calls. A test
// starts coroutines through Start or through methods of the script, advances time with RunFrame
// and reads JoinedLog, which separates the lines with '|'. Tests about lifetime take the coroutine
// record count first and compare against it later, rather than against zero.
class CoroutineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
        // go is still null here; AddScript fills it in along with the component.
        behaviour = AddScript(go, "Coroutines");
        ASSERT_NE(behaviour, nullptr);
        RunFrame(); // Start and the first Update are behind us
        ClearLog();
    }
    void TearDown() override { DestroyEverything(); }

    // Passes no argument. A null result has two meanings: the coroutine ended inside the start
    // call, or the method was not found, which also leaves a report.
    Coroutine* Start(const char* name) { return StartCoroutineByName(*behaviour, name, nullptr); }

    GameObject* go = nullptr;
    MonoBehaviour* behaviour = nullptr;
};

TEST_F(CoroutineTest, YieldKindsResumeAtTheirPoints)
{
    // One full frame logs frame, fixed, Update, late and render in that order, so the place of the
    // "after" line among them shows the resume point. For example, "fixed:after" sits between
    // fixed and Update, while "end:after" comes behind render.
    struct Case
    {
        const char* coroutine;
        const char* log; // from the start through the next frame
    } cases[] = {
        {"YieldNull", "null:before|frame|fixed|Update|null:after|late|render"},
        {"SecondsZero", "s0:before|frame|fixed|Update|s0:after|late|render"},
        {"FixedStep", "fixed:before|frame|fixed|fixed:after|Update|late|render"},
        {"EndOfFrame", "end:before|frame|fixed|Update|late|render|end:after"},
    };
    for (const Case& c : cases)
    {
        // The cases share one component, so lines of the previous case have to go before the next
        // one starts.
        ClearLog();
        EXPECT_NE(Start(c.coroutine), nullptr) << c.coroutine;
        RunFrame(0.02);
        EXPECT_EQ(JoinedLog(), c.log) << c.coroutine;
    }
}

TEST_F(CoroutineTest, YieldNullNeverResumesInTheFrameItYielded)
{
    // Started from Update, yield null still skips the rest of this frame.
    Start("YieldNull");
    // Runs the delayed calls of the dynamic frame rate directly, without a RunFrame, so the resume
    // is already scheduled but its frame has not come.
    GetDelayedCallManager()->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(JoinedLog(), "null:before") << "never in the frame it was scheduled in";
}

TEST_F(CoroutineTest, CoroutineThatNeverYieldsRunsInsideStartAndGivesNull)
{
    // The start must leave this count unchanged: a coroutine that ends at once has nothing to
    // resume, so no record stays behind and the component lists none.
    const size_t records = GetCoroutineRecordCount();
    EXPECT_EQ(Start("Never"), nullptr);
    EXPECT_EQ(JoinedLog(), "never");
    EXPECT_EQ(GetCoroutineRecordCount(), records);
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
    // Cleared so that the count below covers the failed start alone.
    ClearReports();
    EXPECT_EQ(Start("NoSuchMethod"), nullptr);
    EXPECT_EQ(CountReports("Coroutine 'NoSuchMethod' couldn't be started!"), 1);
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineContinuesInTheSameFrame)
{
    // Three frames give the first coroutine time to end and the second time to yield it
    // afterwards.
    Start("WaitOnFinished");
    RunFrame(0.02);
    RunFrame(0.02);
    RunFrame(0.02);
    const std::string log = JoinedLog();
    // The two lines must be neighbours. Had the wait cost a frame, "frame" and "fixed" would stand
    // between them.
    EXPECT_NE(log.find("finished:yield|finished:resumed"), std::string::npos) << log;
    // Makes sure the awaited coroutine really had ended before the yield. If "one:done" were
    // missing, find would give npos, the largest value, and the comparison would fail as well.
    EXPECT_LT(log.find("one:done"), log.find("finished:yield")) << log;
}

TEST_F(CoroutineTest, OnlyOneCoroutineMayWaitForAnother)
{
    // Two waiters yield the same coroutine. The second is refused with one report and stays
    // suspended, so only A may resume below.
    CallScript(*behaviour, "StartWaiters");
    EXPECT_EQ(CountReports("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                           "can wait for another coroutine!"),
              1);
    for (int i = 0; i < 4; ++i)
        RunFrame(0.02);
    const std::string log = JoinedLog();
    EXPECT_NE(log.find("shared:done|A resumed"), std::string::npos) << "the waiter resumes as the other ends: " << log;
    EXPECT_EQ(log.find("B resumed"), std::string::npos) << log;
}

TEST_F(CoroutineTest, StopByNameLeavesEnumeratorStartedCoroutinesAlone)
{
    // One ticker is started by name and one from an enumerator. Both log their first tick inside
    // the start call, hence two ticks before any frame.
    CallScript(*behaviour, "StartBothTickers");
    EXPECT_EQ(JoinedLog(), "tick|tick");
    CallScript(*behaviour, "StopByName");
    ClearLog();
    RunFrame(0.02);
    // One tick instead of two: the stop reached the ticker started by name and left the other
    // running.
    EXPECT_EQ(JoinedLog(), "frame|fixed|Update|tick|late|render");

    // Disabling keeps coroutines running; deactivating the game object stops them.
    behaviour->SetEnabled(false);
    ClearLog();
    RunFrame(0.02);
    // Update is gone because the component is disabled, but the tick still comes.
    EXPECT_EQ(JoinedLog(), "frame|fixed|tick|late|render");
    go->Deactivate(kNormalDeactivate);
    ClearLog();
    RunFrame(0.02);
    EXPECT_EQ(JoinedLog(), "frame|fixed|late|render");
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
}

TEST_F(CoroutineTest, ExceptionInAStepEndsOnlyThatCoroutine)
{
    Start("Throws");
    // A second coroutine on the same component has to resume although the other one throws.
    Start("YieldNull");
    RunFrame(0.02);
    EXPECT_EQ(CountReports("InvalidOperationException: step failed"), 1);
    EXPECT_NE(JoinedLog().find("null:after"), std::string::npos);
    // Both are gone by now, one through its exception and one by reaching its end.
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
}

TEST_F(CoroutineTest, WaitingCoroutineSurvivesCollections)
{
    const size_t records = GetCoroutineRecordCount();
    // The boxed float is the coroutine's argument, a wait of one second. At 0.05 seconds a frame
    // that takes about 20 frames; the limit of 25 leaves room for rounding and ends the loop if
    // the coroutine never resumes.
    float one = 1.0f;
    MonoObject* seconds = mono_value_box(mono_domain_get(), mono_get_single_class(), &one);
    // Started by name: nothing but the record refers to the enumerator.
    EXPECT_NE(StartCoroutineByName(*behaviour, "Seconds", seconds), nullptr);
    for (int i = 0; i < 25 && JoinedLog().find("wait:after") == std::string::npos; ++i)
    {
        // Collecting before every frame gives the collector a chance to take the enumerator at
        // each point of the wait.
        CollectGarbage();
        RunFrame(0.05);
    }
    EXPECT_NE(JoinedLog().find("wait:after"), std::string::npos) << JoinedLog();
    EXPECT_EQ(GetCoroutineRecordCount(), records);
}

TEST_F(CoroutineTest, FinalisedCoroutineIsFreedOnTheMainThread)
{
    const size_t records = GetCoroutineRecordCount();
    // Starting from an enumerator returns a managed object, which keeps the record alive after the
    // coroutine has ended.
    MonoObject* held = StartCoroutineWithEnumerator(*behaviour, CallScript(*behaviour, "OneFrame"));
    ASSERT_NE(held, nullptr);
    RunFrame(0.02);
    EXPECT_NE(JoinedLog().find("one:done"), std::string::npos);
    EXPECT_EQ(GetCoroutineRecordCount(), records + 1) << "finished, but a managed Coroutine refers to it";

    // The runtime finalises on its own thread: the record is only queued there.
    MonoMethod* finalize = mono_class_get_method_from_name(mono_object_get_class(held), "Finalize", 0);
    ASSERT_NE(finalize, nullptr);
    // A native thread has to be attached to the runtime before it may run managed code, and is
    // detached again before it ends.
    std::thread finaliser([&] {
        AttachManagedThread(mono_get_root_domain());
        MonoObject* exception = nullptr;
        mono_runtime_invoke(finalize, held, nullptr, &exception);
        DetachManagedThread();
    });
    // Joined before counting, so Finalize has returned and the count is not read while the other
    // thread works.
    finaliser.join();
    EXPECT_EQ(GetCoroutineRecordCount(), records + 1) << "not freed off the main thread";
    DrainMainThreadReleaseQueue();
    EXPECT_EQ(GetCoroutineRecordCount(), records);
    // The collector's own later finalisation of the object finds nothing to free.
    mono_runtime_invoke(finalize, held, nullptr, nullptr);
    DrainMainThreadReleaseQueue();
    EXPECT_EQ(GetCoroutineRecordCount(), records);
}

TEST_F(CoroutineTest, NullEnumeratorRaisesNullReference)
{
    EXPECT_EQ(ManagedToString(CallScript(*behaviour, "StartNullEnumerator")), "NullReferenceException:(null)");
}

TEST_F(CoroutineTest, DestroyingTheBehaviourDropsItsCoroutines)
{
    const size_t records = GetCoroutineRecordCount();
    Start("YieldNull");
    CallScript(*behaviour, "StartWaiters");
    // Guards the last check: records must exist here for their return to the first count to prove
    // anything.
    EXPECT_GT(GetCoroutineRecordCount(), records);
    DestroyObjectImmediate(go);
    DrainMainThreadReleaseQueue();
    // Gives a resume that was still scheduled the chance to run and show up in the log.
    RunFrame(0.02);
    EXPECT_EQ(JoinedLog().find("null:after"), std::string::npos);
    // Managed Coroutine objects made by the script can still refer to records. Collecting lets
    // them be finalised, which only queues the records; the drain after it frees them.
    CollectGarbage();
    DrainMainThreadReleaseQueue();
    EXPECT_EQ(GetCoroutineRecordCount(), records);
}

class InvokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
    }
    void TearDown() override { DestroyEverything(); }

    // The line the script logs when its invoked method runs. The instance ID keeps the ticks of
    // two components apart.
    std::string Tick(MonoBehaviour* behaviour)
    {
        return "Tick " + std::to_string(WrapperInstanceID(behaviour->GetInstance()));
    }
};

TEST_F(InvokeTest, InvokeWithDelayZeroFromUpdateRunsAfterThatUpdate)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "Invoker");
    RunFrame(0.02);
    // The script's next Update schedules the invoke. The second frame below shows Update without a
    // tick, so neither the call nor the request repeats.
    SetBoolField(*behaviour, "invokeFromUpdate", true);
    ClearLog();
    RunFrame(0.02);
    EXPECT_EQ(JoinedLog(), "frame|fixed|Update|" + Tick(behaviour) + "|late|render");
    ClearLog();
    RunFrame(0.02);
    EXPECT_EQ(JoinedLog(), "frame|fixed|Update|late|render") << "Invoke runs once";
}

TEST_F(InvokeTest, RepeatRateIsChecked)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "Invoker");
    // The limit itself, 0.00001, is refused like a negative rate, while 0.0001 passes. Zero is
    // accepted although it lies below the limit.
    struct Case
    {
        float rate;
        const char* result;
    } cases[] = {
        {0.00001f, "Invoke repeat rate has to be larger than 0.00001F)"},
        {-1.0f, "Invoke repeat rate has to be larger than 0.00001F)"},
        {0.0001f, "accepted"},
        {0.0f, "accepted"},
    };
    const size_t calls = GetDelayedCallManager()->GetCallCount();
    for (const Case& c : cases)
    {
        // The runtime takes value-type arguments by address, so the rate is copied into a local
        // that is not const.
        float rate = c.rate;
        void* arguments[] = {&rate};
        EXPECT_EQ(ManagedToString(CallScript(*behaviour, "TryRepeating", arguments, 1)), c.result) << c.rate;
        // Holds for the accepted rates too, so the script method has to cancel whatever it
        // scheduled before it returns.
        EXPECT_EQ(GetDelayedCallManager()->GetCallCount(), calls) << "nothing left scheduled";
    }
}

TEST_F(InvokeTest, CancelByNameAffectsOnlyThatComponent)
{
    GameObject* goA = nullptr;
    GameObject* goB = nullptr;
    MonoBehaviour* a = AddScript(goA, "Invoker", "A");
    MonoBehaviour* b = AddScript(goB, "Invoker", "B");
    RunFrame(0.02);
    // Shorter than one 0.05 second frame, so a call that was not cancelled is due within the two
    // frames run below.
    float delay = 0.03f;
    void* arguments[] = {&delay};
    CallScript(*a, "Schedule", arguments, 1);
    CallScript(*a, "Schedule", arguments, 1); // two independent calls
    CallScript(*b, "Schedule", arguments, 1);
    // Removes both calls of a. The call of b has the same method name but belongs to another
    // component and must still run.
    CallScript(*a, "Cancel");
    ClearLog();
    RunFrame(0.05);
    RunFrame(0.05);
    std::string log = JoinedLog();
    EXPECT_EQ(log.find(Tick(a)), std::string::npos) << log;
    EXPECT_NE(log.find(Tick(b)), std::string::npos) << log;

    CallScript(*a, "Schedule", arguments, 1);
    CallScript(*a, "Schedule", arguments, 1);
    ClearLog();
    RunFrame(0.05);
    log = JoinedLog();
    // The second search starts one character behind the first match, so it can only succeed on
    // another tick.
    const size_t first = log.find(Tick(a));
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(Tick(a), first + 1), std::string::npos) << "both calls ran: " << log;
}

TEST_F(InvokeTest, RepeatingInvokeKeepsRunningWhileDisabledUntilCancelled)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "Invoker");
    // Due at once and then every 0.04 seconds, matching the frame length. Four frames should give
    // about one tick each; asking for three leaves room for rounding.
    float delay = 0.0f;
    float rate = 0.04f;
    void* arguments[] = {&delay, &rate};
    CallScript(*behaviour, "ScheduleRepeating", arguments, 2);
    behaviour->SetEnabled(false);
    ClearLog();
    for (int i = 0; i < 4; ++i)
        RunFrame(0.04);
    int ticks = 0;
    for (const std::string& line : Log())
        ticks += line == Tick(behaviour) ? 1 : 0;
    EXPECT_GE(ticks, 3) << JoinedLog();
    CallScript(*behaviour, "CancelAll");
    // This component is the only one that scheduled anything, so cancelling its calls must empty
    // the manager.
    EXPECT_EQ(GetDelayedCallManager()->GetCallCount(), 0u);
    ClearLog();
    RunFrame(0.04);
    EXPECT_EQ(JoinedLog().find("Tick"), std::string::npos);
}
} // namespace
