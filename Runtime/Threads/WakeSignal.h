// A wake-up for threads that wait for another thread's progress. Notify
// counts one event and wakes every waiter; a waiter reads Count() before it
// checks what it waits for and then waits for a count past it, so an event
// between the check and the wait is never missed. Waits always end after the
// given time, so a waiter that checks again in a loop behaves as it would
// when polling at that period, only it wakes as soon as something happens.
//
//   const uint64_t seen = signal.Count();
//   if (!Ready()) signal.WaitFor(seen, 0.1);
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class WakeSignal
{
public:
    WakeSignal() = default;
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    uint64_t Count();
    void Notify();
    // Returns true when the count moved past seen, false after the time ran out.
    bool WaitFor(uint64_t seen, double seconds);

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    uint64_t m_Count = 0;
};

// The signal of threaded loading: notified whenever an operation of the
// preload manager or an entry of the persistent manager's integration queue
// changes state, for the main thread and the loading thread to wait on.
WakeSignal& GetLoadingSignal();
