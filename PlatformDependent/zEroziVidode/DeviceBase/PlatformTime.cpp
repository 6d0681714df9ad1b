/*
 * Gives elapsed seconds from a replaceable clock, counted from an origin taken at the first
 * reading. s_Origin is written before s_HasOrigin is released, so a thread that sees the flag also
 * sees the value. Installing a clock clears the flag.
 */
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace
{
class MonotonicClock : public PlatformClock
{
public:
    double NowSeconds() override
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    }
};

MonotonicClock s_SystemClock;
PlatformClock* s_Clock = &s_SystemClock;
std::mutex s_OriginLock;
std::atomic<bool> s_HasOrigin{false};
double s_Origin = 0.0;
} // namespace

double PlatformGetTimeSinceStartup()
{
    const double now = s_Clock->NowSeconds();
    if (!s_HasOrigin.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(s_OriginLock);
        // A thread that waited for the lock may find the origin already taken and must not replace
        // it.
        if (!s_HasOrigin.load(std::memory_order_relaxed))
        {
            s_Origin = now;
            s_HasOrigin.store(true, std::memory_order_release);
        }
    }
    // Another thread may have taken the origin just after our reading.
    const double elapsed = now - s_Origin;
    // A reading of 5.0 against an origin of 5.1 gives 0, not -0.1.
    return elapsed < 0.0 ? 0.0 : elapsed;
}

bool PlatformClockAdvancesWhileAsleep()
{
    std::lock_guard<std::mutex> lock(s_OriginLock);
    return s_Clock->AdvancesWhileAsleep();
}

void SetPlatformClock(PlatformClock* clock)
{
    std::lock_guard<std::mutex> lock(s_OriginLock);
    s_Clock = clock ? clock : &s_SystemClock;
    s_HasOrigin.store(false, std::memory_order_release);
}
