// The points toast's labels on a bare runtime: the screen manager hands the
// toast a 64-bit points value as its low and high halves, which the first
// label shows whole; the second shows the achievement manager's total.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace scripttest;

namespace
{
class PointsToastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        GameObject* go = nullptr;
        m_Rig = AddScript(go, "PointsToastRig", "Rig");
        ASSERT_NE(m_Rig, nullptr);
    }
    void TearDown() override { DestroyEverything(); }

    std::string Show(int64_t points, int64_t total)
    {
        int32_t low = int32_t(uint32_t(uint64_t(points) & 0xffffffffu));
        int32_t high = int32_t(uint64_t(points) >> 32);
        void* arguments[] = {&low, &high, &total};
        return ManagedToString(CallScript(*m_Rig, "Show", arguments, 3));
    }

    MonoBehaviour* m_Rig = nullptr;
};

TEST_F(PointsToastTest, TheFirstLabelShowsThePointsWholeAndTheSecondTheTotal)
{
    struct Case
    {
        int64_t points;
        int64_t total;
        const char* shown;
    };
    const Case cases[] = {
        {200, 400, "200|400"},
        {0, 0, "0|0"},
        // A low half with its top bit set is not a negative number of points.
        {3000000000LL, 3000000150LL, "3000000000|3000000150"},
        // The high half counts: more points than 32 bits hold.
        {(int64_t(1) << 32) + 5, (int64_t(1) << 32) + 25, "4294967301|4294967321"},
        // Without an achievement manager there is no total to show.
        {75, -1, "75|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.points, c.total), c.shown) << c.points;
    EXPECT_EQ(CountReports("Exception"), 0);
}
} // namespace
