// The controls and props that need no scene, on a bare runtime through the
// test rig (WalkerTestRig.cs): the steering wheel's rate and its seam and
// stopped-time cases, the lever, the colour flicker, the touch relay, the
// broadcaster and the two plain hall objects. The program checks
// (CheckWalker) cover the joysticks, tilt, the walker and the drag-turned
// showpiece inside a scene.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace scripttest;

namespace
{
const double kFrame = 1.0 / 60.0;

std::string FaultLines()
{
    std::string lines;
    for (const Report& report : Reports())
        if (report.logType != kLogTypeLog && report.logType != kLogTypeWarning)
            lines += report.message + "\n";
    return lines;
}

class WalkerScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        ClearLog();
        rig = AddScript(rigObject, "WalkerTestRig", "Rig");
        ASSERT_NE(rig, nullptr);
    }
    void TearDown() override { DestroyEverything(); }

    MonoObject* Call(const char* method) { return CallScript(*rig, method); }
    template <typename... Args> MonoObject* Call(const char* method, Args... values)
    {
        void* arguments[] = {&values...};
        return CallScript(*rig, method, arguments, int(sizeof...(values)));
    }
    std::string Text(const char* method) { return ManagedToString(Call(method)); }
    bool Bool(const char* method, const std::string& name, bool flag)
    {
        void* arguments[] = {mono_string_new(mono_domain_get(), name.c_str()), &flag};
        MonoObject* boxed = CallScript(*rig, method, arguments, 2);
        return boxed != nullptr && *static_cast<bool*>(mono_object_unbox(boxed));
    }
    float Float(const char* method)
    {
        MonoObject* boxed = Call(method);
        return boxed != nullptr ? *static_cast<float*>(mono_object_unbox(boxed)) : NAN;
    }
    int Int(const char* method)
    {
        MonoObject* boxed = Call(method);
        return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -99;
    }

    GameObject* rigObject = nullptr;
    MonoBehaviour* rig = nullptr;
};

// A finger circling at 90 degrees a second reads half the wheel's full
// scale, turning left negative and right positive; the run starts 30
// degrees short of the +/-180 seam, so it crosses it half-way through
// without a jump. Held still, the reading dies away.
TEST_F(WalkerScriptTest, TheWheelReadsItsTurningRateAcrossTheSeam)
{
    struct Case
    {
        float start, step, reading;
    } cases[] = {
        {150.0f, 1.5f, -0.5f},   // anticlockwise, 150 -> 240 (-120)
        {-150.0f, -1.5f, 0.5f},  // clockwise, -150 -> -240 (120)
    };
    for (const Case& c : cases)
    {
        Call("MakeWheel");
        float angle = c.start;
        for (int frame = 0; frame < 60; ++frame, angle += c.step)
        {
            Call("HoldStick", angle, 1.0f);
            RunFrame(kFrame);
            const float reading = Float("WheelOutput");
            // The smoothing settles within 30 frames; the seam is at frame 20.
            if (frame >= 30)
                EXPECT_NEAR(reading, c.reading, 0.005f) << "start " << c.start << " frame " << frame;
            EXPECT_LE(std::fabs(reading), 0.5f + 1e-4f) << "start " << c.start << " frame " << frame;
        }
        for (int frame = 0; frame < 30; ++frame)
            RunFrame(kFrame);
        EXPECT_NEAR(Float("WheelOutput"), 0.0f, 0.001f) << "held still after " << c.start;
        DestroyEverything();
        rig = AddScript(rigObject, "WalkerTestRig", "Rig");
    }
    EXPECT_EQ(FaultLines(), "");
}

// A frame of no time has no rate: the wheel keeps its reading (no NaN).
TEST_F(WalkerScriptTest, AStoppedFrameLeavesTheWheelsReading)
{
    Call("MakeWheel");
    float angle = 0.0f;
    for (int frame = 0; frame < 20; ++frame, angle += 1.5f)
    {
        Call("HoldStick", angle, 1.0f);
        RunFrame(kFrame);
    }
    const float before = Float("WheelOutput");
    ASSERT_LT(before, -0.3f);
    Call("HoldStick", angle + 20.0f, 1.0f);
    Call("StepWheel", 0.0f);
    EXPECT_EQ(Float("WheelOutput"), before);
    // The next frame with time carries on from there without a kick.
    Call("HoldStick", angle + 21.5f, 1.0f);
    RunFrame(kFrame);
    EXPECT_NEAR(Float("WheelOutput"), before, 0.05f);
    EXPECT_EQ(FaultLines(), "");
}

// The lever follows its stick, leans 90 degrees at full right deflection and
// shows brighter while pressed.
TEST_F(WalkerScriptTest, TheLeverFollowsItsStick)
{
    Call("MakeLever");
    RunFrame(kFrame);
    EXPECT_EQ(Text("Lever"), "0 0 0.25");
    Call("HoldStick", 0.0f, 0.5f);
    RunFrame(kFrame);
    EXPECT_EQ(Text("Lever"), "0.5 315 0.4");
    Call("ReleaseStick");
    RunFrame(kFrame);
    EXPECT_EQ(Text("Lever"), "0 0 0.25");
}

// A flicker dims the alpha or, with dimAlpha off, the red, green and blue;
// either way the sign is back to its own colour within one second.
TEST_F(WalkerScriptTest, AFlickerDimsAndRecoversWithinASecond)
{
    for (bool dimAlpha : {true, false})
    {
        Call("MakeFlicker", true, dimAlpha);
        RunFrame(kFrame);
        std::string dimmed = Text("SpriteColor");
        float r = 0, g = 0, b = 0, a = 0;
        ASSERT_EQ(std::sscanf(dimmed.c_str(), "%f %f %f %f", &r, &g, &b, &a), 4) << dimmed;
        if (dimAlpha)
        {
            EXPECT_EQ(dimmed.substr(0, 6), "1 1 1 ") << dimmed;
            EXPECT_LT(a, 0.76f) << dimmed;
        }
        else
        {
            EXPECT_LT(r, 0.76f) << dimmed;
            EXPECT_TRUE(r == g && g == b) << dimmed;
            EXPECT_EQ(a, 1.0f) << dimmed;
        }
        for (int frame = 0; frame < 60; ++frame)
            RunFrame(kFrame);
        EXPECT_EQ(Text("SpriteColor"), "1 1 1 1") << "dimAlpha " << dimAlpha;
        DestroyEverything();
        rig = AddScript(rigObject, "WalkerTestRig", "Rig");
    }
    EXPECT_EQ(FaultLines(), "");
}

TEST_F(WalkerScriptTest, AFlickerWithoutASpriteWarnsOnce)
{
    Call("MakeFlicker", false, true);
    for (int frame = 0; frame < 10; ++frame)
        RunFrame(kFrame);
    EXPECT_EQ(CountReports("ColorFlicker: Sign has no sprite text or sprite to flicker"), 1);
    EXPECT_EQ(FaultLines(), "");
}

// The relay passes each of the hall's three touch messages on under its own
// name with the same ray; without a target it drops them quietly.
TEST_F(WalkerScriptTest, TheRelayForwardsTheThreeTouchMessages)
{
    Call("MakeRelay", true);
    RunFrame(kFrame);
    Call("TouchRelay");
    EXPECT_EQ(Text("RelayTargetSaw"), "down1,drag2,up3");
    DestroyEverything();
    rig = AddScript(rigObject, "WalkerTestRig", "Rig");
    Call("MakeRelay", false);
    RunFrame(kFrame);
    Call("TouchRelay");
    EXPECT_EQ(FaultLines(), "");
}

// The broadcaster reaches its object's children and theirs.
TEST_F(WalkerScriptTest, TheBroadcasterReachesEveryChild)
{
    Call("MakeBroadcaster", true);
    RunFrame(kFrame);
    Call("Broadcast", false);
    Call("Broadcast", true);
    std::string seen = Text("BroadcastSeen");
    EXPECT_NE(seen.find("Child:false,true"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Grandchild:false,true"), std::string::npos) << seen;
    EXPECT_EQ(FaultLines(), "");
}

// Entering the panel object opens screen six in place of the base's entry;
// the plain object keeps the base's flags and leaves the screen alone.
TEST_F(WalkerScriptTest, ThePanelObjectOpensScreenSix)
{
    GameObject* hallObject = nullptr;
    ASSERT_NE(AddScript(hallObject, "ArcadeSceneController", "Hall"), nullptr);
    GameObject* panelObject = nullptr;
    ASSERT_NE(AddScript(panelObject, "PanelHallObject", "Panel"), nullptr);
    GameObject* plainObject = nullptr;
    ASSERT_NE(AddScript(plainObject, "PlainHallObject", "Plain"), nullptr);
    RunFrame(kFrame);
    const int before = Int("HallState");
    ASSERT_NE(before, 6);

    EXPECT_TRUE(Bool("EnterObject", std::string("Plain"), true));
    EXPECT_EQ(Int("HallState"), before);
    EXPECT_FALSE(Bool("EnterObject", std::string("Plain"), false));

    EXPECT_TRUE(Bool("EnterObject", std::string("Panel"), true));
    EXPECT_EQ(Int("HallState"), 6);
    EXPECT_FALSE(Bool("EnterObject", std::string("Panel"), false));
    EXPECT_EQ(Int("HallState"), 6) << "leaving the object leaves the screen to the hall";
}
} // namespace
