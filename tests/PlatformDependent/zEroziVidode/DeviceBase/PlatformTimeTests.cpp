/*
 * Checks the startup time against replaceable clocks and the processor count against the
 * scheduler's affinity mask. The installed clock is shared by the whole process, so tests that
 * install their own must put the system clock back.
 */
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>
#include <unistd.h>

namespace
{
// Returns whatever the test last put in now, so time moves only when the test says so.
class FakeClock : public PlatformClock
{
public:
    double NowSeconds() override { return now; }
    double now = 1000.0;
};
} // namespace

TEST(PlatformTime, CountsFromTheFirstCallOfTheInstalledClock)
{
    FakeClock clock;
    SetPlatformClock(&clock);
    // The clock moves between installation and first reading, which shows that the reading sets
    // the zero point. The steps are exact in binary, so EXPECT_EQ is enough.
    clock.now = 5000.25;
    EXPECT_EQ(PlatformGetTimeSinceStartup(), 0.0);
    clock.now += 1.5;
    EXPECT_EQ(PlatformGetTimeSinceStartup(), 1.5);
    clock.now += 0.125;
    EXPECT_EQ(PlatformGetTimeSinceStartup(), 1.625);

    // Installing a clock restarts the count.
    FakeClock second;
    SetPlatformClock(&second);
    second.now = 3.0;
    EXPECT_EQ(PlatformGetTimeSinceStartup(), 0.0);
    // The fake clocks live on this stack frame and must be uninstalled before it ends.
    SetPlatformClock(nullptr);
}

TEST(PlatformTime, SystemClockIsMonotonic)
{
    SetPlatformClock(nullptr);
    const double first = PlatformGetTimeSinceStartup();
    double previous = first;
    for (int i = 0; i < 1000; ++i)
    {
        const double now = PlatformGetTimeSinceStartup();
        ASSERT_GE(now, previous);
        previous = now;
    }
    EXPECT_GE(first, 0.0);
}

// The count follows the processors the thread may run on, not the machine's:
// a thread confined to one processor counts 1.
TEST(PlatformSystem, ProcessorCountIsTheAffinityMasksCount)
{
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(GetProcessorCount(), CPU_COUNT(&mask));
    EXPECT_LE(GetProcessorCount(), int(sysconf(_SC_NPROCESSORS_ONLN)));

    int first = 0;
    // Ends because a running thread has at least one allowed processor.
    while (!CPU_ISSET(first, &mask))
        ++first;
    int confined = 0;
    // Affinity set with pid 0 applies to the calling thread alone, so a separate thread leaves the
    // test runner's mask as it was.
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            confined = GetProcessorCount();
    }).join();
    EXPECT_EQ(confined, 1);
}
