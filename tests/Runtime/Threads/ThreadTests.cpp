/*
 * Tests the thread wrapper with its two outside dependencies replaced: a fake policy answers and
 * records priority calls, and a fake sleeper records durations instead of sleeping. Both are
 * installed through static setters and taken out again with nullptr, as they are locals or fixture
 * members that die with the test. Most threads here block on a gate, so the test decides when they
 * end, and the value written after the gate shows that the entry ran to its end.
 */
#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace
{
// A policy with the range 15..47 that reports 31 for every thread and records
// what it is asked to set.
class FakePolicy : public ThreadSchedulingPolicy
{
public:
    int GetParameters(pthread_t, int* policy, int* priority) override
    {
        *policy = 1;
        *priority = 31;
        // A nonzero getResult wins over failGet. The outputs are filled in even when the answer is
        // a failure.
        return getResult != 0 ? getResult : (failGet ? 22 : 0);
    }
    int SetParameters(pthread_t, int policy, int priority) override
    {
        // The request is recorded before the result is chosen, so a refused priority still shows
        // up in the list.
        set.push_back(priority);
        return failSet ? 1 : 0;
    }
    int MinimumPriority(int) override { return 15; }
    int MaximumPriority(int) override { return 47; }

    std::vector<int> set;
    bool failGet = false;
    bool failSet = false;
    int getResult = 0; // when set, GetParameters answers this instead
};

class FakeSleeper : public ThreadSleeper
{
public:
    void Sleep(const timespec& duration) override { requests.push_back(duration); }
    std::vector<timespec> requests;
};

struct Gate
{
    Semaphore open;
    std::atomic<int> value{0};
};

int32_t WaitAtGate(void* data)
{
    Gate* gate = static_cast<Gate*>(data);
    gate->open.WaitForSignal();
    gate->value = 7;
    return 0;
}

int32_t LoopUntilQuit(void* data)
{
    // The data is the Thread object itself, so the loop can see the quit request made on it.
    // Without that request it never returns.
    Thread* self = static_cast<Thread*>(data);
    while (!self->IsQuitSignaled())
        Thread::Sleep(0.001);
    return 0;
}

class ThreadPolicyTest : public ::testing::Test
{
protected:
    void SetUp() override { Thread::SetSchedulingPolicy(&policy); }
    void TearDown() override { Thread::SetSchedulingPolicy(nullptr); }
    FakePolicy policy;
};
} // namespace

TEST_F(ThreadPolicyTest, PrioritiesMapOntoThePolicyRange)
{
    // Declared before the thread, so it is destroyed after it. The closed gate keeps the thread
    // alive while its priority is changed.
    Gate gate;
    Thread thread;
    thread.Run(WaitAtGate, &gate, 0, 3);
    EXPECT_EQ(thread.GetDefaultPriority(), 31);
    EXPECT_EQ(thread.GetProcessor(), 3);
    EXPECT_TRUE(policy.set.empty()) << "normal priority is not applied at start";

    struct Row
    {
        int priority;
        int expected;
    };
    // With the range 15..47 and a default of 31, priority 1 gives the midpoint of 15 and 31, which
    // is 23. Priorities 3 and -5 fall to the minimum. Neighbouring rows differ, because setting
    // the same priority twice makes no call, and the last row leaves -5 for the check below.
    const Row rows[] = {{1, 23}, {0, 15}, {4, 47}, {2, 31}, {3, 15}, {-5, 15}};
    for (const Row& row : rows)
    {
        policy.set.clear();
        thread.SetPriority(row.priority);
        ASSERT_EQ(policy.set.size(), 1u) << "priority " << row.priority;
        EXPECT_EQ(policy.set[0], row.expected) << "priority " << row.priority;
    }
    policy.set.clear();
    thread.SetPriority(-5);
    EXPECT_TRUE(policy.set.empty()) << "an unchanged priority is not applied again";

    gate.open.Signal();
    thread.WaitForExit(false);
    EXPECT_EQ(gate.value.load(), 7);
}

TEST_F(ThreadPolicyTest, PrioritySetBeforeRunIsAppliedAfterCreation)
{
    Gate gate;
    Thread thread;
    thread.SetPriority(kHighPriority);
    // There is no thread to apply it to yet, so the priority is only stored; Run passes it to the
    // policy.
    EXPECT_TRUE(policy.set.empty());
    thread.Run(WaitAtGate, &gate, 64 * 1024, -1);
    ASSERT_EQ(policy.set.size(), 1u);
    EXPECT_EQ(policy.set[0], 47);
    gate.open.Signal();
    thread.WaitForExit(false);
}

TEST_F(ThreadPolicyTest, PolicyFailuresAreReportedAndPriorityStored)
{
    ConsoleCapture console;
    Gate gate;
    Thread thread;
    thread.Run(WaitAtGate, &gate, 0, -1);
    // Switched on only after Run, so the start itself adds no message to the counts below.
    policy.failSet = true;
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(thread.GetPriority(), kLowPriority);
    EXPECT_EQ(console.Count("pthread_setschedparam(m_Thread, policy, &param)"), 1);
    policy.failGet = true;
    thread.SetPriority(kHighPriority);
    EXPECT_EQ(thread.GetPriority(), kHighPriority);
    EXPECT_EQ(console.Count("pthread_getschedparam(m_Thread, &policy, &param)"), 1);
    gate.open.Signal();
    thread.WaitForExit(false);
}

TEST_F(ThreadPolicyTest, AThreadThatAlreadyEndedIsNotReportedAtStart)
{
    ConsoleCapture console;
    // Forces the answer for a vanished thread whatever the real timing, while the gate opened
    // before Run lets the real thread finish at once.
    policy.getResult = ESRCH;
    Gate gate;
    Thread thread;
    gate.open.Signal();
    thread.Run(WaitAtGate, &gate, 0, -1);
    thread.WaitForExit(false);
    EXPECT_EQ(gate.value.load(), 7);
    EXPECT_EQ(console.Count("pthread_getschedparam(m_Thread, &policy, &param)"), 0)
        << "a thread that finished before its parameters were read is no error";
}

TEST(Thread, WaitForExitRequestsQuitAndJoins)
{
    Thread thread;
    thread.SetName("TestLoop");
    thread.Run(LoopUntilQuit, &thread, 0, -1);
    EXPECT_TRUE(thread.IsRunning());
    // Passing true requests the quit before joining; false only joins, which would hang on this
    // loop.
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_STREQ(thread.GetName(), "TestLoop");

    // A second Run clears the quit request.
    Gate gate;
    thread.Run(WaitAtGate, &gate, 0, -1);
    EXPECT_FALSE(thread.IsQuitSignaled());
    gate.open.Signal();
    thread.WaitForExit(false);
    EXPECT_EQ(gate.value.load(), 7) << "the entry's effects are visible after the join";
}

TEST(Thread, SleepSplitsSecondsAndNanoseconds)
{
    FakeSleeper sleeper;
    Thread::SetSleeper(&sleeper);
    const double seconds[] = {0.2, 1.5, 2.0, 0.0000015};
    for (double s : seconds)
        Thread::Sleep(s);
    Thread::SetSleeper(nullptr);

    // 1.5 splits into 1 s and 500000000 ns. 0.0000015 s is 1500 ns but 1000 is expected: the
    // fraction is cut to whole microseconds.
    const long expected[][2] = {{0, 200000000}, {1, 500000000}, {2, 0}, {0, 1000}};
    ASSERT_EQ(sleeper.requests.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(long(sleeper.requests[i].tv_sec), expected[i][0]) << "sleep " << seconds[i];
        EXPECT_EQ(long(sleeper.requests[i].tv_nsec), expected[i][1]) << "sleep " << seconds[i];
    }
}

TEST(Thread, MainThreadIsTheStaticInitialisationThread)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(Thread::GetMainThreadID()));
    bool workerIsMain = true;
    std::thread([&] { workerIsMain = Thread::CurrentThreadIsMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
}
