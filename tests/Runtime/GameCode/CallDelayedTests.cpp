/*
 * Runs recorded calls through the delayed-call schedule under a hand-set clock and compares the
 * order of runs and cleanups with the expected one. Tests create calls in the fixture, schedule
 * them with a mode mask, set the time and then run one pass per mask. The callbacks and the
 * cleanup append to one shared log, so a comparison covers the order between calls as well as
 * whether they ran. The schedule receives bare pointers to the call objects, which must therefore
 * outlive their entries.
 */
#include "tests/support/engine/FrameServicesFixture.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <functional>
#include <list>
#include <string>

namespace
{
// What the calls did, in order.
std::vector<std::string> s_Log;

// A call's user data: its name and what it does when it runs.
struct Call
{
    std::string name;
    std::function<void()> action;
    // Incremented by CleanupCall, so a test can check that a call was released exactly once
    // however often it ran.
    int cleanups = 0;
};

// The name is logged before the action runs, so a cleanup that the action causes by cancelling
// follows the call that caused it: "canceller", then "cleanup victim".
void RunCall(Object*, void* userData)
{
    Call* call = static_cast<Call*>(userData);
    s_Log.push_back(call->name);
    if (call->action)
        call->action();
}

// Differs from RunCall in address, which lets the cancel tests select calls by function. It never
// runs the call's action.
void OtherCall(Object*, void* userData)
{
    s_Log.push_back("other " + static_cast<Call*>(userData)->name);
}

// Dereferences its argument unchecked, so it relies on the schedule not running the cleanup of a
// call that has no user data.
void CleanupCall(void* userData)
{
    Call* call = static_cast<Call*>(userData);
    ++call->cleanups;
    s_Log.push_back("cleanup " + call->name);
}

// Receives the user data of scheduled calls, which may be null, hence the check. The match data
// must point to a std::string, not to a C string.
bool MatchName(void* callUserData, void* matchData)
{
    return callUserData != nullptr && static_cast<Call*>(callUserData)->name == *static_cast<std::string*>(matchData);
}

std::vector<std::string> Log(std::initializer_list<const char*> entries)
{
    return std::vector<std::string>(entries.begin(), entries.end());
}

class DelayedCallTest : public FrameServicesTest
{
protected:
    void SetUp() override
    {
        FrameServicesTest::SetUp();
        // The log is shared by the tests, and clearing the schedule in TearDown can add cleanups
        // to it, so leftovers have to go before a new test starts.
        s_Log.clear();
        owner = MakeObject();
        time->ResetTime();
        time->Update(); // frame 1, time 0
    }
    void TearDown() override
    {
        // Runs the remaining cleanups while the Call objects they dereference still exist; the
        // member list is destroyed after TearDown.
        delayed->ClearAll();
        FrameServicesTest::TearDown();
    }

    void Schedule(Call& call, float delay, int mode, float repeatRate = 0.0f, Object* object = nullptr)
    {
        delayed->CallDelayed(RunCall, object != nullptr ? object : owner, delay, &call, repeatRate, CleanupCall, mode);
    }

    // The delayed-call passes of one frame in the player's order: start of
    // frame, each fixed step, after Update, after LateUpdate, end of frame.
    void RunFrame(double frameSeconds, const std::function<void()>& duringFixedStep = nullptr)
    {
        time->SetTime(time->GetFrameTime().m_CurFrameTime + frameSeconds);
        time->Update(); // leaves the time as set: counts the frame
        delayed->Update(DelayedCallManager::kRunStartupFrame);
        // The length of the frame decides how often this loop turns, so one frame can contain
        // several fixed passes or none.
        while (time->StepFixedTime())
        {
            if (duringFixedStep)
                duringFixedStep();
            delayed->Update(DelayedCallManager::kRunFixedFrameRate);
        }
        // The markers divide the log: entries after "|update" come from the first dynamic pass,
        // and entries after "|late" from the second one or from the end-of-frame pass.
        s_Log.push_back("|update");
        delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        s_Log.push_back("|late");
        delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        delayed->Update(DelayedCallManager::kEndOfFrame);
        s_Log.push_back("|end");
    }

    // Calls live until the fixture is torn down, after the schedule is cleared.
    Call& NewCall(const char* name, std::function<void()> action = nullptr)
    {
        calls.emplace_back();
        calls.back().name = name;
        calls.back().action = std::move(action);
        return calls.back();
    }

    Object* owner = nullptr;
    // A list, because the schedule and the lambdas hold on to the addresses of its elements; a
    // vector would move them as it grows.
    std::list<Call> calls;
};

TEST_F(DelayedCallTest, CallsRunInTimeOrderAndEqualTimesInSchedulingOrder)
{
    Call &a = NewCall("a"), &b = NewCall("b"), &c = NewCall("c"), &early = NewCall("early"), &late = NewCall("late");
    Schedule(late, 0.3f, 2);
    Schedule(a, 0.2f, 2);
    Schedule(b, 0.2f, 2);
    Schedule(early, 0.1f, 2);
    Schedule(c, 0.2f, 2);
    // 0.25 lies past the due times 0.1 and 0.2 but short of 0.3. The three calls at 0.2 were
    // scheduled around the earlier and later ones, so insertion has to keep a, b, c in order.
    time->SetTime(0.25);
    delayed->Update(2);
    EXPECT_EQ(s_Log, Log({"early", "cleanup early", "a", "cleanup a", "b", "cleanup b", "c", "cleanup c"}));
    EXPECT_EQ(delayed->GetCallCount(), 1u) << "the call not due yet stays";
}

TEST_F(DelayedCallTest, NegativeDelaysAreDueAtOnceInTheirOrder)
{
    // A first Start (-10) and a deferred Awake (-1000) scheduled after an
    // Invoke with delay 0 still run before it.
    Call &invoke = NewCall("invoke"), &start = NewCall("start"), &awake = NewCall("awake");
    // The clock stands at 0, so the due times are 0, -10 and -1000, and sorting by time reverses
    // the order of scheduling.
    Schedule(invoke, 0.0f, 7);
    Schedule(start, -10.0f, 7);
    Schedule(awake, -1000.0f, 7);
    delayed->Update(DelayedCallManager::kRunStartupFrame);
    EXPECT_EQ(s_Log, Log({"awake", "cleanup awake", "start", "cleanup start", "invoke", "cleanup invoke"}));
}

TEST_F(DelayedCallTest, CallScheduledDuringAPassWaitsForTheNextMatchingPass)
{
    Call &inner = NewCall("inner");
    Call& outer = NewCall("outer", [&] { Schedule(inner, 0.0f, 2); });
    Schedule(outer, 0.0f, 2);
    delayed->Update(2);
    EXPECT_EQ(s_Log, Log({"outer", "cleanup outer"}));
    // This mask does not match mode 2, so inner stays scheduled. The clock does not move here
    // either: it is the next matching pass that releases inner, not a new frame.
    delayed->Update(1);
    delayed->Update(2);
    EXPECT_EQ(s_Log, Log({"outer", "cleanup outer", "inner", "cleanup inner"}));
}

TEST_F(DelayedCallTest, CallsScheduledInAFixedStepRunAfterUpdateOrNextFrame)
{
    struct Case
    {
        int mode;
        std::vector<std::string> expected;
    };
    // Mode 2 is taken by the first dynamic pass of the same frame. Mode 10 is 2 plus 8, and the
    // added bit holds the call until the next frame. Mode 32 is passed over by both dynamic passes
    // and runs in the last one.
    const Case cases[] = {
        {2, Log({"|update", "c", "cleanup c", "|late", "|end", "|update", "|late", "|end"})},
        {10, Log({"|update", "|late", "|end", "|update", "c", "cleanup c", "|late", "|end"})},
        {32, Log({"|update", "|late", "c", "cleanup c", "|end", "|update", "|late", "|end"})},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mode);
        s_Log.clear();
        Call &call = NewCall("c");
        // A frame may take more than one fixed step; the flag keeps the call from being scheduled
        // again.
        bool scheduled = false;
        RunFrame(0.02, [&] {
            if (!scheduled)
                Schedule(call, 0.0f, testCase.mode);
            scheduled = true;
        });
        RunFrame(0.02);
        EXPECT_EQ(s_Log, testCase.expected);
    }
}

TEST_F(DelayedCallTest, RepeatingCallCatchesUpWithinOnePass)
{
    Call &repeat = NewCall("r"), &between = NewCall("b");
    Schedule(repeat, 0.01f, 3, 0.01f);
    Schedule(between, 0.025f, 3);
    // The repeats fall due at 0.01, 0.02, 0.03, 0.04 and 0.05, and b at 0.025, between the second
    // and the third. The extra 0.0005 keeps rounding in the summed float times from losing the
    // fifth.
    time->SetTime(0.0505);
    delayed->Update(2);
    EXPECT_EQ(s_Log, Log({"r", "r", "b", "cleanup b", "r", "r", "r"}));
    delayed->Update(2);
    EXPECT_EQ(s_Log.size(), 7u) << "nothing more is due";
    EXPECT_EQ(delayed->GetCallCount(), 1u);
}

TEST_F(DelayedCallTest, RepeatsThatDoNotAdvanceRunOncePerFrame)
{
    // A rate of 0 or less, or one lost in the float spacing of the current
    // time, cannot move the call on; it must not run again in the same pass.
    struct Case
    {
        double now;
        float rate;
    };
    // Floats near 1200 lie about 0.00012 apart, so adding 0.000001 gives 1200 again. The other two
    // cases would move the due time backwards.
    for (const Case& c : {Case{0.0, -1.0f}, Case{1200.0, 1e-6f}, Case{5.0, -0.5f}})
    {
        SCOPED_TRACE(testing::Message() << c.now << " " << c.rate);
        s_Log.clear();
        time->SetTime(c.now);
        Call &repeat = NewCall("r");
        Schedule(repeat, 0.0f, 3, c.rate);
        for (int frame = 0; frame < 3; ++frame)
        {
            time->Update();
            delayed->Update(2);
            // The second pass in the same frame must find nothing to run, so six passes over three
            // frames give three runs.
            delayed->Update(2);
        }
        EXPECT_EQ(s_Log, Log({"r", "r", "r"}));
        // Empties the schedule for the next case. The cleanup count of 1 shows that three runs
        // released the call once, at cancellation.
        delayed->CancelAllCallDelayed(owner);
        EXPECT_EQ(repeat.cleanups, 1);
    }
}

TEST_F(DelayedCallTest, ZeroRepeatRateIsASingleCall)
{
    Call &call = NewCall("once");
    // A rate of exactly 0 ends the call after its first run, cleanup included, where the negative
    // rates of the test above keep it scheduled.
    Schedule(call, 0.0f, 3, 0.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        time->Update();
        delayed->Update(2);
    }
    EXPECT_EQ(s_Log, Log({"once", "cleanup once"}));
    EXPECT_EQ(delayed->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, PollingCallRunsOncePerFrameUntilCancelled)
{
    // Downloads are polled with time 0, repeat rate -1 and mode 10.
    Call &poll = NewCall("poll");
    Schedule(poll, 0.0f, 10, -1.0f);
    RunFrame(0.02);
    RunFrame(0.02);
    RunFrame(0.02);
    // Scheduled in frame 1: first run in frame 2, once in each frame.
    EXPECT_EQ(s_Log, Log({"|update", "poll", "|late", "|end", "|update", "poll", "|late", "|end", "|update", "poll",
                          "|late", "|end"}));
    // Without a match function, the object and the callback alone select the calls to cancel.
    delayed->CancelCallDelayed(owner, RunCall, nullptr, nullptr);
    EXPECT_EQ(poll.cleanups, 1);
    EXPECT_EQ(delayed->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, CallbacksMayCancelCallsThePassVisitsNext)
{
    Object* other = MakeObject();
    Call &victim = NewCall("victim"), &after = NewCall("after"), &self = NewCall("self");
    Call& canceller = NewCall("canceller", [&] { delayed->CancelAllCallDelayed(other); });
    // Canceller and victim share a due time and were scheduled in a row, so the callback removes
    // the very entry the pass would visit next.
    Schedule(canceller, 0.1f, 2, 0.0f);
    Schedule(victim, 0.1f, 2, 0.0f, other);
    Schedule(after, 0.1f, 2);
    // A repeating call that cancels itself from its own callback.
    self.action = [&] { delayed->CancelCallDelayed(owner, RunCall, MatchName, &self.name); };
    // Left alone, this would repeat dozens of times between 0.15 and 0.5. One run and one cleanup
    // show that the pass neither reschedules nor releases an entry that its own callback removed.
    Schedule(self, 0.15f, 2, 0.01f);
    time->SetTime(0.5);
    delayed->Update(2);
    EXPECT_EQ(s_Log, Log({"canceller", "cleanup victim", "cleanup canceller", "after", "cleanup after", "self",
                          "cleanup self"}));
    EXPECT_EQ(delayed->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, CallsOfDestroyedObjectsAreDroppedWithTheirCleanup)
{
    Object* doomed = MakeObject();
    Call &call = NewCall("doomed"), &repeating = NewCall("repeating");
    Schedule(call, 0.0f, 2, 0.0f, doomed);
    // The repeat rate must not keep this one alive: with its object gone it is dropped like the
    // single call, without its callback running.
    Schedule(repeating, 0.0f, 2, 0.5f, doomed);
    Object::DestroyObject(doomed);
    delayed->Update(1);
    EXPECT_TRUE(s_Log.empty()) << "calls are dropped only in a pass that would run them";
    delayed->Update(2);
    EXPECT_EQ(s_Log, Log({"cleanup doomed", "cleanup repeating"}));
    EXPECT_EQ(delayed->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, CancelOperationsChooseTheirCalls)
{
    Object* other = MakeObject();
    Call &a = NewCall("a"), &b = NewCall("b"), &c = NewCall("c"), &d = NewCall("d"), &e = NewCall("e");
    Schedule(a, 1.0f, 2);
    Schedule(b, 1.0f, 2);
    delayed->CallDelayed(OtherCall, owner, 1.0f, &c, 0.0f, CleanupCall, 2);
    Schedule(d, 1.0f, 2, 0.0f, other);
    delayed->CallDelayed(RunCall, owner, 1.0f, nullptr, 0.0f, CleanupCall, 2); // no user data: no cleanup
    delayed->CallDelayed(OtherCall, owner, 1.0f, &e, 0.0f, nullptr, 2);        // no cleanup function

    std::string name = "b";
    delayed->CancelCallDelayed(owner, RunCall, MatchName, &name);
    EXPECT_EQ(s_Log, Log({"cleanup b"}));
    // With null in place of user data, both OtherCall calls go. c logs its cleanup and e, having
    // none, leaves silently, so six calls less b, c and e make 3.
    delayed->CancelCallDelayed2(owner, OtherCall, nullptr);
    EXPECT_EQ(s_Log, Log({"cleanup b", "cleanup c"}));
    EXPECT_EQ(delayed->GetCallCount(), 3u);
    // Takes a and the call without user data, which has no cleanup to log; d belongs to the other
    // object.
    delayed->CancelAllCallDelayed(owner);
    EXPECT_EQ(s_Log, Log({"cleanup b", "cleanup c", "cleanup a"}));
    EXPECT_EQ(delayed->GetCallCount(), 1u) << "the other object's call stays";
    delayed->ClearAll();
    EXPECT_EQ(s_Log, Log({"cleanup b", "cleanup c", "cleanup a", "cleanup d"}));
    EXPECT_EQ(d.cleanups, 1);
}

TEST_F(DelayedCallTest, WaitForNextFrameHoldsRepeatsToOnePerFrame)
{
    Call &call = NewCall("tick");
    // At this rate a frame of 0.1 seconds has room for about a hundred repeats, which a pass would
    // otherwise catch up on; the flag limits them to one.
    Schedule(call, 0.0f, 2 | DelayedCallManager::kWaitForNextFrame, 0.001f);
    delayed->Update(2);
    EXPECT_TRUE(s_Log.empty()) << "not in the frame it was scheduled in";
    RunFrame(0.1);
    RunFrame(0.1);
    EXPECT_EQ(s_Log, Log({"|update", "tick", "|late", "|end", "|update", "tick", "|late", "|end"}));
}

TEST_F(DelayedCallTest, DelayedDestructionGoesThroughTheSchedule)
{
    GameObject* victim = CreateGameObject("victim", "Transform", nullptr);
    // The pointer must not be used once the object is gone, but its ID can still be looked up.
    const int id = victim->GetInstanceID();
    DestroyObjectDelayed(victim, 0.5f);
    EXPECT_EQ(delayed->GetCallCount(), 1u);
    time->SetTime(0.25);
    delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    time->SetTime(0.75);
    delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(DelayedCallTest, DestroyingTheManagerRunsTheCleanups)
{
    Call &a = NewCall("a"), &b = NewCall("b");
    Schedule(a, 5.0f, 2);
    Schedule(b, 0.0f, 2, 1.0f);
    // Cleanups follow the order of due times, 0 for b and 5 for a, not the order in which the
    // calls were scheduled.
    Object::DestroyObject(delayed);
    delayed = nullptr;
    EXPECT_EQ(s_Log, Log({"cleanup b", "cleanup a"}));
    EXPECT_EQ(GetDelayedCallManager(), nullptr);
    // The fixture's teardown needs a manager to clear.
    delayed = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kDelayedCallManager, delayed);
}
} // namespace
