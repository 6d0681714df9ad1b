// The air-hockey tables' scripts on a bare runtime: the closed-form
// simulation's contacts, walls, goals and cap, the player's half, the
// score texts and camera sizes, and the physics table's rules that need no
// physics scene (AirHockeyCases.cs); the paddle's cool-down ending by its
// delayed call; and the fixed-step harness (AirHockeyTraceHarness.cs),
// whose trace goes to the file named by AIRHOCKEY_TRACE for the reference
// comparison (CheckTrace.cmake).
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace scripttest;

namespace
{
const char kMissedTable[] = "AirHockeyGame: the touch does not reach the table";

std::string FaultLines()
{
    std::string lines;
    for (const Report& report : Reports())
        if (report.logType != kLogTypeLog && report.logType != kLogTypeWarning &&
            report.message.find(kMissedTable) == std::string::npos)
            lines += report.message + "\n";
    return lines;
}

std::vector<std::string> LinesStartingWith(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : Log())
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

class AirHockeyScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        ClearLog();
    }
    void TearDown() override { DestroyEverything(); }
};

TEST_F(AirHockeyScriptTest, TheSimulationAndTheTablesRules)
{
    struct Group
    {
        const char* method;
        const char* done;
        int missedTouches;
    };
    const Group groups[] = {
        {"StillPaddle", "ok still", 0},     {"MovingPaddle", "ok moving", 0}, {"SecondContact", "ok second", 0},
        {"Walls", "ok walls", 0},           {"ZeroFrameTime", "ok zero", 0},  {"PlayerHalf", "ok half", 1},
        {"Texts", "ok texts", 0},           {"PhysicsRules", "ok physics", 0},
    };
    for (const Group& group : groups)
    {
        SCOPED_TRACE(group.method);
        ClearReports();
        ClearLog();
        GameObject* go = nullptr;
        MonoBehaviour* cases = AddScript(go, "AirHockeyCases", "Cases");
        ASSERT_NE(cases, nullptr);
        CallScript(*cases, group.method);
        std::string failures;
        for (const std::string& line : LinesStartingWith("FAIL "))
            failures += line + "\n";
        EXPECT_EQ(failures, "");
        EXPECT_EQ(LinesStartingWith(group.done).size(), 1u) << JoinedLog();
        EXPECT_EQ(FaultLines(), "");
        EXPECT_EQ(CountReports(kMissedTable), group.missedTouches);
        DestroyEverything();
    }
}

// The strike blunts the paddle; its delayed EnableHit makes it sharp again
// 0.5 s later, and not before.
TEST_F(AirHockeyScriptTest, APaddleIsSharpAgainHalfASecondAfterAStrike)
{
    GameObject* go = nullptr;
    MonoBehaviour* cases = AddScript(go, "AirHockeyCases", "Cases");
    ASSERT_NE(cases, nullptr);
    CallScript(*cases, "StrikeOnce");
    ClearLog();
    for (int frame = 0; frame < 30; ++frame)
    {
        RunFrame(0.02);
        CallScript(*cases, "WriteCanHit");
    }
    const std::vector<std::string> states = LinesStartingWith("canHit ");
    ASSERT_EQ(states.size(), 30u);
    // Frame i ends at (i + 1) x 0.02 s: blunt through 0.46 s, sharp from
    // 0.52 s on, and the change made once (the frame at 0.5 s may see
    // either, by the clock's rounding).
    int changes = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        if (frame < 23)
            EXPECT_EQ(states[frame], "canHit False") << "frame " << frame;
        if (frame >= 25)
            EXPECT_EQ(states[frame], "canHit True") << "frame " << frame;
        if (frame > 0 && states[frame] != states[frame - 1])
            ++changes;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(FaultLines(), "");
}

// The harness's 500 steps: every line finite, the fixed step 0.02 s; the
// trace is written where AIRHOCKEY_TRACE says.
TEST_F(AirHockeyScriptTest, TheHarnessWritesItsTrace)
{
    GameObject* go = nullptr;
    MonoBehaviour* harness = AddScript(go, "AirHockeyTraceHarness", "Harness");
    ASSERT_NE(harness, nullptr);
    int seed = 20261218;
    void* arguments[] = {&seed};
    CallScript(*harness, "Begin", arguments, 1);
    for (int frame = 0; frame < 505; ++frame)
        RunFrame(0.02);
    const std::vector<std::string> trace = LinesStartingWith("trace ");
    EXPECT_EQ(LinesStartingWith("trace fault").size(), 0u);
    EXPECT_EQ(LinesStartingWith("trace step ").size(), 500u);
    EXPECT_EQ(LinesStartingWith("trace end").size(), 1u);
    for (const std::string& line : LinesStartingWith("trace step "))
    {
        std::istringstream in(line.substr(11));
        int step = 0;
        double values[4] = {};
        in >> step >> values[0] >> values[1] >> values[2] >> values[3];
        for (double v : values)
            EXPECT_TRUE(std::isfinite(v)) << line;
    }
    EXPECT_EQ(FaultLines(), "");
    if (const char* path = std::getenv("AIRHOCKEY_TRACE"))
    {
        std::ofstream out(path);
        for (const std::string& line : trace)
            out << line.substr(6) << "\n";
        ASSERT_TRUE(out.good()) << path;
    }
}
} // namespace
