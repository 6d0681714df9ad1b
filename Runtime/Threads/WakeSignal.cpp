/*
 * Counts events under a mutex, so waiters compare counts and a notification sent before the wait
 * still ends it.
 */
#include "Runtime/Threads/WakeSignal.h"

#include <chrono>

uint64_t WakeSignal::Count()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Count;
}

void WakeSignal::Notify()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Count;
    }
    m_Changed.notify_all();
}

bool WakeSignal::WaitFor(uint64_t seen, double seconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Zero, negative and NaN times only check the count, without blocking for an event.
    if (!(seconds > 0.0))
        return m_Count != seen;
    return m_Changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_Count != seen; });
}

WakeSignal& GetLoadingSignal()
{
    static WakeSignal signal;
    return signal;
}
