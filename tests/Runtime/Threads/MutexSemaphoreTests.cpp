/*
 * Exercises a mutex, a semaphore and a wake counter, each from the test's own thread and from a
 * second one. The test thread sets up a state, a short-lived thread probes it or blocks on it, and
 * the result comes back through locals captured by reference. Results kept in plain bools are read
 * only after the join, which makes them visible.
 */
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/WakeSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Mutex, IsRecursiveAndSeenLockedOnlyByOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    ASSERT_TRUE(mutex.TryLock()) << "the owner may lock again";
    EXPECT_FALSE(mutex.IsLocked()) << "a mutex held by the caller reads as free";

    // Both start at the opposite of the expected answer, so a probe that wrote nothing would fail
    // the test.
    bool otherTook = true;
    bool otherSawLocked = false;
    std::thread([&] {
        otherSawLocked = mutex.IsLocked();
        otherTook = mutex.TryLock();
    }).join();
    EXPECT_TRUE(otherSawLocked);
    EXPECT_FALSE(otherTook);

    mutex.Unlock();
    std::thread([&] { otherTook = mutex.TryLock(); if (otherTook) mutex.Unlock(); }).join();
    EXPECT_FALSE(otherTook) << "one unlock of two levels must keep the lock";

    mutex.Unlock();
    std::thread([&] { otherTook = mutex.TryLock(); if (otherTook) mutex.Unlock(); }).join();
    EXPECT_TRUE(otherTook);
}

TEST(Semaphore, CountsSignalsAcrossThreads)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal(); // both signals were kept

    std::atomic<int> stage{0};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        stage = 1;
    });
    // A waiter slow to start only weakens this check; it cannot make it fail, since stage is still
    // 0 then.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(stage.load(), 0) << "the waiter must block until signalled";
    semaphore.Signal();
    waiter.join();
    EXPECT_EQ(stage.load(), 1);
}

// A notify between the waiter's read of the count and its wait is not lost,
// a notify from another thread ends a long wait, and a wait with nothing
// notified ends when its time runs out.
TEST(WakeSignal, WakesOnNotifyAndTimesOut)
{
    WakeSignal signal;
    const uint64_t seen = signal.Count();
    signal.Notify();
    EXPECT_TRUE(signal.WaitFor(seen, 0.0)) << "the earlier notify counts";
    EXPECT_TRUE(signal.WaitFor(seen, 60.0));

    const uint64_t now = signal.Count();
    EXPECT_FALSE(signal.WaitFor(now, 0.01)) << "nothing was notified";

    std::atomic<bool> woke{false};
    // The notify may come before or after this wait begins; either way the count has moved past
    // now.
    std::thread waiter([&] { woke = signal.WaitFor(now, 60.0); });
    signal.Notify();
    waiter.join();
    EXPECT_TRUE(woke) << "the notify must end the wait, not its time";
}
