// The air-hockey table's computer opponent on a bare runtime, stepped frame
// by frame (AirHockeyOpponentCases.cs): while the puck is in the player's
// half it sways across its goal to within reach of home +-0.55 along world
// z at the return speed; when the puck comes into its half it strikes once,
// at the attack speed, at where the puck was at that moment (clamped to its
// half less the paddle margin), then goes home at the return speed; when
// play stops it goes home and stands. Each scenario runs at two frame
// times, so a step that ignored the frame time or used the wrong speed
// shows.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace scripttest;

namespace
{
const double kReturnSpeed = 1.0;
const double kAttackSpeed = 4.5;
const double kSway = 0.55;
const double kArrival = 0.1;
const double kTolerance = 2e-4;
const double kFrameTimes[] = {0.02, 0.035};

struct V
{
    double x, y, z;
};

V operator-(V a, V b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V operator+(V a, V b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V operator*(V a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double Length(V a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

std::ostream& operator<<(std::ostream& out, V v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

std::string FaultLines()
{
    std::string lines;
    for (const Report& report : Reports())
        if (report.logType != kLogTypeLog && report.logType != kLogTypeWarning)
            lines += report.message + "\n";
    return lines;
}

// Whether the move from a to b is one step of a move at `step` per frame
// towards target: the whole step, or the rest when less remains.
bool IsStepToward(V a, V b, V target, double step)
{
    const double distance = Length(target - a);
    if (distance <= kArrival)
        return false;
    const V wanted = a + (target - a) * (std::min(step, distance) / distance);
    return Length(b - wanted) <= kTolerance;
}

class Opponent
{
public:
    explicit Opponent(double frameTime) : m_FrameTime(frameTime)
    {
        GameObject* go = nullptr;
        m_Cases = AddScript(go, "AirHockeyOpponentCases", "Cases");
        if (m_Cases != nullptr)
            CallScript(*m_Cases, "Build");
    }

    bool Ready() const { return m_Cases != nullptr; }
    void Call(const char* method) { CallScript(*m_Cases, method); }

    void PuckAt(float x, float z)
    {
        void* arguments[] = {&x, &z};
        CallScript(*m_Cases, "PuckAt", arguments, 2);
    }

    // Starts the opponent after two frames (the clock's first frame after a
    // reset runs at its default frame time), recording the paddle before and
    // right after the start.
    void Start()
    {
        RunFrame(m_FrameTime);
        RunFrame(m_FrameTime);
        Sample();
        Call("StartOpponent");
        Sample();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            RunFrame(m_FrameTime);
            Sample();
        }
    }

    // Index of the latest sample.
    size_t Now() const { return m_Path.size() - 1; }
    const std::vector<V>& Path() const { return m_Path; }
    V Home() const { return m_Home; }
    V At(size_t i) const { return m_Path[i]; }
    double FrameTime() const { return m_FrameTime; }

    // Checks that from sample `from` on the paddle moves frame by frame
    // towards target at `speed` until it is within arrival distance; returns
    // the sample where it arrived (0 on a failure, reported).
    size_t Follow(size_t from, V target, double speed, const char* what) const
    {
        const double step = speed * m_FrameTime;
        size_t i = from;
        // The move may start one frame late (the arrival of the last move
        // is noticed at the next pass).
        if (i + 1 < m_Path.size() && Length(m_Path[i + 1] - m_Path[i]) <= kTolerance &&
            Length(target - m_Path[i]) > kArrival)
            ++i;
        const size_t limit = i + static_cast<size_t>(Length(target - m_Path[i]) / step) + 3;
        while (Length(target - m_Path[i]) > kArrival + 1e-5)
        {
            if (i + 1 >= m_Path.size() || i >= limit)
            {
                ADD_FAILURE() << what << ": not arrived at " << target << " by sample " << i << ", at "
                              << m_Path[i];
                return 0;
            }
            if (!IsStepToward(m_Path[i], m_Path[i + 1], target, step))
            {
                ADD_FAILURE() << what << ": sample " << i + 1 << " at " << m_Path[i + 1] << " from "
                              << m_Path[i] << " is not a step of " << step << " towards " << target;
                return 0;
            }
            ++i;
        }
        return i;
    }

private:
    void Sample()
    {
        ClearLog();
        CallScript(*m_Cases, "WritePaddle");
        for (const std::string& line : Log())
            if (line.compare(0, 7, "paddle ") == 0)
            {
                std::istringstream in(line.substr(7));
                V p{}, home{};
                in >> p.x >> p.y >> p.z >> home.x >> home.y >> home.z;
                m_Path.push_back(p);
                m_Home = home;
                return;
            }
        ADD_FAILURE() << "no paddle line: " << JoinedLog();
        m_Path.push_back(m_Path.empty() ? V{} : m_Path.back());
    }

    double m_FrameTime;
    MonoBehaviour* m_Cases = nullptr;
    std::vector<V> m_Path;
    V m_Home{};
};

class AirHockeyOpponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        ClearLog();
    }
    void TearDown() override { DestroyEverything(); }
};

// The puck in the player's half: out to home + 0.55 along world z first,
// then across to home - 0.55 and back, each turn within reach of its end,
// at the return speed. The table's own forward axis is world x here, so a
// sway along the table's axis would show.
TEST_F(AirHockeyOpponentTest, WhileThePuckIsInThePlayersHalfItSwaysAcrossItsGoal)
{
    for (double frameTime : kFrameTimes)
    {
        SCOPED_TRACE(frameTime);
        Opponent opponent(frameTime);
        ASSERT_TRUE(opponent.Ready());
        opponent.PuckAt(0.6f, 0.2f);
        opponent.Call("PlayOn");
        opponent.Start();
        opponent.Frames(static_cast<int>(2.6 / frameTime) + 10);
        const V home = opponent.Home();
        EXPECT_NEAR(home.x, -1.0, 1e-5);
        EXPECT_NEAR(Length(opponent.At(0) - home), 0.0, 1e-5);
        const V out = home + V{0.0, 0.0, kSway}, in = home + V{0.0, 0.0, -kSway};
        // The step taken inside the start call uses the clock's frame time
        // outside a frame; the frames after it are checked.
        EXPECT_GT(opponent.At(1).z, home.z);
        size_t i = opponent.Follow(1, out, kReturnSpeed, "first sway out");
        ASSERT_NE(i, 0u);
        EXPECT_GT(opponent.At(i).z - home.z, kSway - kArrival - 1e-5);
        i = opponent.Follow(i, in, kReturnSpeed, "sway across");
        ASSERT_NE(i, 0u);
        EXPECT_LT(opponent.At(i).z - home.z, -(kSway - kArrival) + 1e-5);
        i = opponent.Follow(i, out, kReturnSpeed, "sway back");
        ASSERT_NE(i, 0u);
        for (V p : opponent.Path())
        {
            EXPECT_NEAR(p.x, home.x, 1e-5);
            EXPECT_NEAR(p.y, home.y, 1e-5);
            EXPECT_LE(std::fabs(p.z - home.z), kSway + 1e-5);
        }
        EXPECT_EQ(FaultLines(), "");
        DestroyEverything();
    }
}

// The puck comes into the computer's half beyond the paddle's reach: the
// sway breaks off at once and the paddle strikes at the attack speed at the
// puck's place of that moment, clamped to its half shrunk by 0.2; the
// puck moving on does not re-aim it. It then goes home at the return speed
// and, the puck still in its half, strikes again at where the puck is now.
TEST_F(AirHockeyOpponentTest, ThePuckInItsHalfDrawsOneStrikeThenAReturnHome)
{
    for (double frameTime : kFrameTimes)
    {
        SCOPED_TRACE(frameTime);
        Opponent opponent(frameTime);
        ASSERT_TRUE(opponent.Ready());
        opponent.PuckAt(0.6f, 0.2f);
        opponent.Call("PlayOn");
        opponent.Start();
        opponent.Frames(4);
        opponent.PuckAt(-1.5f, 0.7f);
        const size_t entered = opponent.Now();
        opponent.Frames(1);
        opponent.PuckAt(-0.5f, -0.4f);
        opponent.Frames(static_cast<int>(3.0 / frameTime));
        const V home = opponent.Home();
        // Sample `entered` + 1 may hold the sway's last step as well; the
        // strike has begun by then.
        const V firstStrike{-1.4, 0.0, 0.55};
        size_t i =
            opponent.Follow(entered + 1, firstStrike, kAttackSpeed, "strike at the puck's first place");
        ASSERT_NE(i, 0u);
        i = opponent.Follow(i, home, kReturnSpeed, "return home");
        ASSERT_NE(i, 0u);
        const V secondStrike{-0.5, 0.0, -0.4};
        size_t start = 0;
        for (size_t k = i; k + 1 < opponent.Path().size() && k <= i + 3 && start == 0; ++k)
            if (IsStepToward(opponent.At(k), opponent.At(k + 1), secondStrike, kAttackSpeed * frameTime))
                start = k;
        ASSERT_NE(start, 0u) << "no second strike within three frames of coming home, at " << opponent.At(i);
        EXPECT_NE(opponent.Follow(start, secondStrike, kAttackSpeed, "strike at the puck's new place"), 0u);
        EXPECT_EQ(FaultLines(), "");
        DestroyEverything();
    }
}

// Play stops during a strike: the paddle turns for home at the return speed
// and stands there, no sway, for as long as play stays stopped.
TEST_F(AirHockeyOpponentTest, WhenPlayStopsItGoesHomeAndStands)
{
    for (double frameTime : kFrameTimes)
    {
        SCOPED_TRACE(frameTime);
        Opponent opponent(frameTime);
        ASSERT_TRUE(opponent.Ready());
        opponent.PuckAt(0.6f, 0.2f);
        opponent.Call("PlayOn");
        opponent.Start();
        opponent.Frames(3);
        opponent.PuckAt(-1.45f, -0.6f);
        const size_t entered = opponent.Now();
        opponent.Frames(2);
        const V strike{-1.4, 0.0, -0.55};
        ASSERT_TRUE(IsStepToward(opponent.At(entered + 1), opponent.At(entered + 2), strike,
                                 kAttackSpeed * frameTime))
            << opponent.At(entered + 1) << " -> " << opponent.At(entered + 2);
        opponent.Call("PlayOff");
        const size_t stopped = opponent.Now();
        opponent.Frames(static_cast<int>(2.0 / frameTime));
        const V home = opponent.Home();
        // Sample `stopped` + 1 may hold the strike's last step as well.
        const size_t arrived = opponent.Follow(stopped + 1, home, kReturnSpeed, "home after play stopped");
        ASSERT_NE(arrived, 0u);
        for (size_t k = arrived; k < opponent.Path().size(); ++k)
            EXPECT_LE(Length(opponent.At(k) - opponent.At(arrived)), 1e-5) << "sample " << k << " moved";
        EXPECT_EQ(FaultLines(), "");
        DestroyEverything();
    }
}
} // namespace
