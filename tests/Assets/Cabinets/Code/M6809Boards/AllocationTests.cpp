// Both drivers when the allocator refuses: every step reports 0, keeps
// nothing half-built (the sanitizer build checks for leaks), and succeeds
// again once memory is there.
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "Assets/Cabinets/Code/M6809Boards/OrbalonDriver.h"
#include "Assets/Cabinets/Code/M6809Boards/PlumoraDriver.h"

#include <gtest/gtest.h>

namespace
{
template <typename Driver>
void CheckAllocationFailures(const char* name)
{
    Driver driver;
    // Each step is tried with 0, 1, 2, ... allocations granted until it
    // succeeds; every refused try must report 0 and leave the driver usable.
    struct Step
    {
        const char* what;
        int (*call)(Driver&);
        bool (*ready)(const Driver&);
    };
    const Step steps[] = {
        {"Initialize", [](Driver& d) { return d.Initialize(); }, [](const Driver& d) { return d.frame != nullptr; }},
        {"InitializeMem", [](Driver& d) { return d.InitializeMem(); }, [](const Driver& d) { return d.board.Ready(); }},
        {"InitializeCPU", [](Driver& d) { return d.InitializeCPU(); },
         [](const Driver& d) { return d.processor != nullptr; }},
    };
    for (const Step& s : steps)
    {
        int granted = 0;
        for (;; ++granted)
        {
            FailingAllocator::FailAfter(granted);
            const int result = s.call(driver);
            const long refused = FailingAllocator::RefusedCount();
            FailingAllocator::Reset();
            if (refused == 0)
            {
                EXPECT_EQ(result, 1) << name << " " << s.what;
                break;
            }
            EXPECT_EQ(result, 0) << name << " " << s.what << " with " << granted << " allocations";
            EXPECT_FALSE(s.ready(driver)) << name << " " << s.what << " with " << granted << " allocations";
            ASSERT_LT(granted, 16) << name << " " << s.what;
        }
        EXPECT_GT(granted, 0) << name << " " << s.what << ": the first allocation was refused";
        EXPECT_TRUE(s.ready(driver)) << name << " " << s.what;
    }
    driver.RunForOneFrame();
    driver.Dispose();
    EXPECT_EQ(driver.frame, nullptr);
    EXPECT_FALSE(driver.board.Ready());
}
}

TEST(M6809BoardDrivers, AllocationFailuresReportZeroAndLeaveNothingBehind)
{
    CheckAllocationFailures<OrbalonDriver>("orbalon");
    CheckAllocationFailures<PlumoraDriver>("plumora");
}
