#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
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

TEST(PlatformSystem, ProcessorCountIsWhatTheSystemReports)
{
    EXPECT_EQ(GetProcessorCount(), int(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_GE(GetProcessorCount(), 1);
}
