// The controls and props that need no scene, on a bare runtime through the
// test rig (WalkerTestRig.cs): the steering wheel's rate and its seam and
// stopped-time cases, the lever, sticks without thumb textures driven by
// touches, the colour flicker, the touch relay, the
// broadcaster and the two plain hall objects. The program checks
// (CheckWalker) cover the joysticks, tilt, the walker and the drag-turned
// showpiece inside a scene.
#include "Runtime/ExportGenerated/InputTimeRandomBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scripttest;

namespace
{
const double kFrame = 1.0 / 60.0;

// The touches the scripts read (the Input bindings' device source): screen
// pixels, origin bottom left; an ended touch is seen for one frame.
std::vector<ScriptingTouch> g_Touches;

void InstallTouches()
{
    InputDeviceSource source = {};
    source.touchCount = [] { return int(g_Touches.size()); };
    source.getTouch = [](int index, ScriptingTouch& out) {
        if (index < 0 || index >= int(g_Touches.size()))
            return false;
        out = g_Touches[size_t(index)];
        return true;
    };
    source.acceleration = [] { return Vector3f(0, 0, 0); };
    source.deviceOrientation = [] { return 3; };
    SetInputDeviceSource(source);
}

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
        InstallTouches();
        rig = AddScript(rigObject, "WalkerTestRig", "Rig");
        ASSERT_NE(rig, nullptr);
    }
    void TearDown() override
    {
        DestroyEverything();
        g_Touches.clear();
        SetInputDeviceSource(InputDeviceSource{});
    }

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

    std::string Stick(const char* which)
    {
        void* arguments[] = {mono_string_new(mono_domain_get(), which)};
        return ManagedToString(CallScript(*rig, "Stick", arguments, 1));
    }
    void Area(const char* which, float size)
    {
        void* arguments[] = {mono_string_new(mono_domain_get(), which), &size};
        CallScript(*rig, "AreaUnderTouch", arguments, 2);
    }
    void ClearArea(const char* which)
    {
        void* arguments[] = {mono_string_new(mono_domain_get(), which)};
        CallScript(*rig, "ClearArea", arguments, 1);
    }

    // One finger's touch in the next frame (phase 0 began, 1 moved, 3 ended),
    // then the frame; an ended finger is gone after it.
    void Finger(int finger, int phase, float x, float y)
    {
        ScriptingTouch touch = {};
        touch.fingerId = finger;
        touch.position = Vector2f(x, y);
        touch.tapCount = 1;
        touch.phase = phase;
        bool found = false;
        for (ScriptingTouch& t : g_Touches)
            if (t.fingerId == finger)
            {
                t = touch;
                found = true;
            }
        if (!found)
            g_Touches.push_back(touch);
    }
    void Frame()
    {
        RunFrame(kFrame);
        for (size_t i = 0; i < g_Touches.size();)
            if (g_Touches[i].phase == kEnded)
                g_Touches.erase(g_Touches.begin() + long(i));
            else
                g_Touches[i++].phase = kStationary;
    }
    static constexpr int kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3;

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

// A stick without a thumb texture drives its thumb, half the size of its
// area, with the finger that lands in the area: a finger 30 pixels off the
// middle of an 80-pixel area is past the thumb's 20 pixels of travel, one
// 10 pixels off is half-way. Lifting
// the finger recentres the stick, and a finger that lands outside the area
// moves nothing.
TEST_F(WalkerScriptTest, AStickWithoutATextureFollowsTheFingerInItsArea)
{
    Call("MakeTouchSticks");
    struct Case
    {
        float dx, dy;
        const char* reading;
    };
    const Case cases[] = {
        {30, 0, "1 0 held"}, {-30, 0, "-1 0 held"}, {0, 30, "0 1 held"}, {0, -30, "0 -1 held"},
        {10, 0, "0.5 0 held"}, {-10, 30, "-0.5 1 held"},
    };
    Finger(1, kBegan, 300, 300);
    Area("A", 80);
    Frame();
    EXPECT_EQ(Stick("A"), "0 0 held");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
        Finger(1, kMoved, 300 + c.dx, 300 + c.dy);
        Frame();
        EXPECT_EQ(Stick("A"), c.reading);
    }
    Finger(1, kEnded, 290, 330);
    Frame();
    EXPECT_EQ(Stick("A"), "0 0 free");
    Frame();
    Finger(2, kBegan, 400, 300);
    Frame();
    EXPECT_EQ(Stick("A"), "0 0 free") << "a finger landing outside the area";
    EXPECT_EQ(FaultLines(), "");
}

// Two sticks under one finger: only one of them holds it (the one that
// latched last). A stick whose area goes (its control hidden) lets go of the
// finger and stays at rest while the finger goes on moving.
TEST_F(WalkerScriptTest, OneFingerDrivesOneStickAndAHiddenStickLetsGo)
{
    Call("MakeTouchSticks");
    Finger(1, kBegan, 300, 300);
    Area("A", 80);
    Area("B", 80);
    Frame();
    Finger(1, kMoved, 330, 300);
    Frame();
    const std::string a = Stick("A"), b = Stick("B");
    EXPECT_TRUE((a == "1 0 held" && b == "0 0 free") || (a == "0 0 free" && b == "1 0 held")) << a << " / " << b;
    const char* held = a == "1 0 held" ? "A" : "B";
    ClearArea(held);
    EXPECT_EQ(Stick(held), "0 0 free");
    Finger(1, kMoved, 270, 300);
    Frame();
    EXPECT_EQ(Stick(held), "0 0 free");
    EXPECT_EQ(FaultLines(), "");
}

// A lever over a stick without a thumb texture leans with the finger on it.
TEST_F(WalkerScriptTest, TheLeverFollowsATouchOnItsStick)
{
    Call("MakeLever");
    Finger(1, kBegan, 300, 300);
    Area("Control", 80);
    Frame();
    Finger(1, kMoved, 330, 300);
    Frame();
    Frame();
    EXPECT_EQ(Text("Lever"), "1 270 0.4");
    Finger(1, kEnded, 330, 300);
    Frame();
    Frame();
    EXPECT_EQ(Text("Lever"), "0 0 0.25");
    EXPECT_EQ(FaultLines(), "");
}

// A finger circling a wheel's stick without a thumb texture, 15 pixels round
// the middle of its 80-pixel area (inside the thumb's travel), at 90 degrees
// a second reads half the wheel's full scale: anticlockwise negative,
// clockwise positive; lifted, the wheel comes back to 0 (the stick's jump
// back to its middle is a last turn that the smoothing lets die away).
TEST_F(WalkerScriptTest, AFingerCirclingTheWheelsStickTurnsIt)
{
    for (float step : {1.5f, -1.5f})
    {
        Call("MakeWheel");
        const float radius = 15.0f, pi = 3.14159265f;
        float angle = 0.0f;
        Finger(1, kBegan, 300, 300);
        Area("Control", 80);
        Frame();
        for (int frame = 0; frame < 60; ++frame, angle += step)
        {
            const float r = angle * pi / 180.0f;
            Finger(1, kMoved, 300 + radius * std::cos(r), 300 + radius * std::sin(r));
            Frame();
        }
        EXPECT_NEAR(Float("WheelOutput"), step > 0 ? -0.5f : 0.5f, 0.02f) << "step " << step;
        Finger(1, kEnded, 300, 300);
        for (int frame = 0; frame < 60; ++frame)
            Frame();
        EXPECT_NEAR(Float("WheelOutput"), 0.0f, 0.001f) << "let go after step " << step;
        DestroyEverything();
        rig = AddScript(rigObject, "WalkerTestRig", "Rig");
    }
    EXPECT_EQ(FaultLines(), "");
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
