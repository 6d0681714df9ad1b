// Orientation: the tables, launch image names, the controller's rotation
// rules and the surface re-creation on an aspect change.
#include "tests/Classes/ShellTestSupport.h"

using namespace shelltest;

namespace
{
// Starts each test from an upright 320 x 480 screen. A test that wants another starting
// orientation changes infoInterfaceOrientation before it makes the window, since the window takes
// its first orientation from there.
class OrientationTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ShellScreenInfo& screen = GetShellState().screen;
        screen.width = 320;
        screen.height = 480;
        screen.infoInterfaceOrientation = "UIInterfaceOrientationPortrait";
    }

    // A failed ASSERT returns from this helper only; the calling test goes on.
    void MakeWindow()
    {
        int w = 0, h = 0, api = 0;
        ASSERT_TRUE(CreateWindowAndView(&w, &h, &api));
    }
};
} // namespace

TEST(OrientationCodes, InterfaceOrientationToCodeAndMask)
{
    // Each row is input, expected code, expected mask. The mask is one bit, 1 << (code - 1), so
    // code 3 gives 4 and code 4 gives 8. Inputs outside 1 to 4 (0, 5 and -7 here) fall back to
    // code 1 with mask 1.
    const int rows[][3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 4}, {4, 4, 8}, {0, 1, 1}, {5, 1, 1}, {-7, 1, 1}};
    for (const auto& row : rows)
    {
        int mask = 0;
        EXPECT_EQ(InterfaceToScreenOrientation(row[0], &mask), row[1]) << row[0];
        EXPECT_EQ(mask, row[2]) << row[0];
    }
    // The mask pointer is optional: null asks for the code alone.
    EXPECT_EQ(InterfaceToScreenOrientation(3, nullptr), 3);
}

TEST_F(OrientationTest, LaunchImageNames)
{
    // On a phone the name depends on height and scale, not on the code: 568 adds "-568h" and scale
    // 2 adds "@2x". On a tablet the supported list comes first: a landscape-only list gives
    // Landscape even for code 1, and a portrait-only list gives Portrait even for code 3. Only
    // when both kinds are supported does the code decide, so 4 gives Landscape and 2 gives
    // Portrait.
    struct Case
    {
        bool tablet;
        float height, scale;
        std::vector<std::string> supported;
        int code;
        const char* name;
    };
    const std::vector<std::string> landscapeOnly = {"UIInterfaceOrientationLandscapeLeft",
                                                    "UIInterfaceOrientationLandscapeRight"};
    const std::vector<std::string> portraitOnly = {"UIInterfaceOrientationPortrait"};
    const std::vector<std::string> both = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"};
    const Case cases[] = {
        {false, 568, 2, {}, 1, "Default-568h@2x"},
        {false, 480, 2, {}, 3, "Default@2x"},
        {false, 480, 1, {}, 1, "Default"},
        {true, 1024, 1, landscapeOnly, 1, "Default-Landscape"},
        {true, 1024, 1, portraitOnly, 3, "Default-Portrait"},
        {true, 1024, 2, both, 4, "Default-Landscape@2x"},
        {true, 1024, 1, both, 2, "Default-Portrait"},
    };
    for (const Case& c : cases)
    {
        ShellScreenInfo& screen = GetShellState().screen;
        screen.isTablet = c.tablet;
        screen.height = c.height;
        screen.scale = c.scale;
        screen.infoSupportedOrientations = c.supported;
        EXPECT_EQ(LaunchImageName(c.code), c.name) << c.name;
    }
}

TEST_F(OrientationTest, AutomaticRotationRules)
{
    // Request 5 stands for automatic rotation; 1 to 4 are fixed orientations. The allowed set is a
    // mask, so 4 | 8 turns on codes 3 and 4.
    host.SetRequestedOrientation(5);
    host.SetAllowedOrientation(4 | 8, true);
    EXPECT_TRUE(DuzadViewController::ShouldAutorotate());
    // The platform's mask uses bit 1 << orientation, one place higher than the engine's: 4 | 8 =
    // 12 becomes 8 + 16 = 24, with neither portrait bit set.
    EXPECT_EQ(DuzadViewController::SupportedInterfaceOrientations(), 24);
    // Before system 6 only the two landscape orientations are accepted.
    const bool accepted[] = {false, false, false, true, true};
    // Orientations start at 1, so accepted[0] only fills the slot that the index skips.
    for (int o = 1; o <= 4; ++o)
        EXPECT_EQ(DuzadViewController::ShouldAutorotateToInterfaceOrientation(o), accepted[o]) << o;

    // With a fixed request the controller stops rotating by itself and accepts that one
    // orientation, whatever the allowed mask holds.
    host.SetRequestedOrientation(2);
    EXPECT_FALSE(DuzadViewController::ShouldAutorotate());
    for (int o = 1; o <= 4; ++o)
        EXPECT_EQ(DuzadViewController::ShouldAutorotateToInterfaceOrientation(o), o == 2) << o;
}

TEST_F(OrientationTest, BoundsAndTransformsComeFromTheScreen)
{
    // Portrait codes keep 320 x 480 and landscape codes swap it to 480 x 320. The last column is
    // the rotation in radians: none, a half turn, then a quarter turn either way.
    const float rows[][5] = {{1, 0, 320, 480, 0.0f}, {2, 0, 320, 480, 3.1415927f},
                             {3, 0, 480, 320, 1.5707964f}, {4, 0, 480, 320, -1.5707964f}};
    for (const auto& row : rows)
    {
        float x, y, w, h;
        OrientationBounds(int(row[0]), x, y, w, h);
        EXPECT_EQ(w, row[2]) << row[0];
        EXPECT_EQ(h, row[3]) << row[0];
        EXPECT_EQ(OrientationTransform(int(row[0])), row[4]) << row[0];
    }
    // Built once: later screen changes do not move them.
    GetShellState().screen.width = 1000;
    float x, y, w, h;
    OrientationBounds(1, x, y, w, h);
    EXPECT_EQ(w, 320.0f);
}

TEST_F(OrientationTest, WindowAndViewMakeTheContextAndSurface)
{
    GetShellState().screen.infoInterfaceOrientation = "UIInterfaceOrientationLandscapeRight";
    // Set before the window is made, because CreateWindowAndView also makes the context and tries
    // API 2 first.
    backend.refuseAPI2 = true;
    int w = 0, h = 0, api = 0;
    ASSERT_TRUE(CreateWindowAndView(&w, &h, &api));
    EXPECT_EQ(api, 1) << "API 2 refused, API 1 taken";
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 320);
    EXPECT_EQ(GetShellState().currentOrientation, 3);
    EXPECT_EQ(GetShellState().statusBarOrientation, 3);
    EXPECT_TRUE(GetShellState().glContextReady);
    EXPECT_TRUE(GetGLView()->multipleTouchEnabled);
    EXPECT_EQ(CountCalls("Viewport(0,0,480,320)"), 1u);
}

TEST_F(OrientationTest, NoContextOfEitherAPIFails)
{
    backend.refuseAPI2 = true;
    backend.refuseAPI1 = true;
    int w = 0, h = 0, api = 0;
    EXPECT_FALSE(CreateWindowAndView(&w, &h, &api));
    EXPECT_FALSE(GetShellState().glContextReady);
}

TEST_F(OrientationTest, RotatingBetweenLandscapesKeepsTheSurface)
{
    GetShellState().screen.infoInterfaceOrientation = "UIInterfaceOrientationLandscapeRight";
    MakeWindow();
    GetShellState().renderingPrepared = true;
    // The renderbuffer name tells whether the surface was made again. Codes 3 and 4 share the size
    // 480 x 320, so the turn should keep the name, run no extra pass and change only the view's
    // rotation and the recorded orientation.
    GLuint colour = GetMainSurface().colorRenderbuffer;
    int loops = host.loops;
    ApplyScreenOrientation(4);
    EXPECT_EQ(GetMainSurface().colorRenderbuffer, colour);
    EXPECT_EQ(host.loops, loops);
    EXPECT_EQ(GetGLView()->transformRotation, -1.5707964f);
    EXPECT_EQ(GetShellState().statusBarOrientation, 4);
    EXPECT_EQ(GetShellState().currentOrientation, 4);
}

TEST_F(OrientationTest, PortraitToLandscapeRendersTwoUnshownFramesThenPresentsOnce)
{
    MakeWindow();
    ASSERT_EQ(GetShellState().currentOrientation, 1);
    GetShellState().renderingPrepared = true;
    PlayerLoadFirstLevel();
    // A frame before the rotation, so each later pass presents one.
    PlayerLoopEntry();
    // Counted after the first pass, so that its present is left out. The rotation then runs two
    // passes but adds one present, which shows that presentation was held back while they ran.
    int presents = backend.drawable.presents;
    int loops = host.loops;
    ApplyScreenOrientation(3);
    EXPECT_EQ(host.loops, loops + 2);
    EXPECT_EQ(backend.drawable.presents, presents + 1);
    EXPECT_EQ(GetMainSurface().width, 480.0f);
    EXPECT_EQ(GetMainSurface().height, 320.0f);
    EXPECT_FALSE(GetShellState().presentationSuppressed);
}

TEST_F(OrientationTest, ARotationAskedForInsideAFrameRemakesTheSurfaceWithoutNestedFrames)
{
    MakeWindow();
    GetShellState().renderingPrepared = true;
    PlayerLoadFirstLevel();
    PlayerLoopEntry();
    GLuint colour = GetMainSurface().colorRenderbuffer;
    int presents = backend.drawable.presents;
    // Runs the rotation in the middle of the next pass. Outside a pass the same turn would add two
    // passes of its own, so the count would rise by 3 instead of 1.
    host.insideNextLoop = [] { ApplyScreenOrientation(3); };
    int loops = host.loops;
    PlayerLoopEntry();
    EXPECT_EQ(host.loops, loops + 1) << "no pass runs inside the pass";
    EXPECT_NE(GetMainSurface().colorRenderbuffer, colour);
    EXPECT_EQ(GetMainSurface().width, 480.0f);
    EXPECT_EQ(GetShellState().currentOrientation, 3);
    EXPECT_FALSE(GetShellState().presentationSuppressed);
    EXPECT_FALSE(IsRunningPlayerLoop());
    EXPECT_EQ(backend.drawable.presents, presents + 1) << "only the pass itself presents";
}

TEST_F(OrientationTest, SyncOrientationFollowsTheRequestAndThePendingMovieOrientation)
{
    MakeWindow();
    host.SetRequestedOrientation(3);
    SyncOrientation();
    EXPECT_EQ(GetShellState().currentOrientation, 3);

    // A movie controller's rotation waits for the next sync, then wins once.
    DuzadVideoViewController::WillRotateToInterfaceOrientation(4);
    // The argument here is the orientation being left, 3, while the call before names the one to
    // come, 4. The sync takes 4 and clears the pending value to 0, so the sync after it goes back
    // to the requested 3.
    DuzadVideoViewController::DidRotateFromInterfaceOrientation(3);
    SyncOrientation();
    EXPECT_EQ(GetShellState().currentOrientation, 4);
    EXPECT_EQ(GetShellState().pendingOrientation, 0);
    SyncOrientation();
    EXPECT_EQ(GetShellState().currentOrientation, 3);

    // Automatic rotation leaves the orientation to the platform.
    host.SetRequestedOrientation(5);
    // Under automatic rotation this only marks an attempt as pending. With systemAtLeast50 set,
    // the next sync makes that attempt once and clears the mark, and the current orientation stays
    // 3.
    SyncStatusBarOrientation();
    EXPECT_TRUE(GetShellState().rotationAttemptPending);
    int attempts = GetSplashState().rotationAttempts;
    GetShellState().systemAtLeast50 = true;
    SyncOrientation();
    EXPECT_EQ(GetSplashState().rotationAttempts, attempts + 1);
    EXPECT_FALSE(GetShellState().rotationAttemptPending);
    EXPECT_EQ(GetShellState().currentOrientation, 3);
}

TEST_F(OrientationTest, ControllerRotationPostsBothNotificationsAndRemakesForAnAspectChange)
{
    MakeWindow();
    std::vector<std::string> posted;
    AddShellNotificationObserver([&](const std::string& name) { posted.push_back(name); });
    GLuint colour = GetMainSurface().colorRenderbuffer;
    // The recorded orientation changes already at this step, before the platform's rotation ends.
    // The surface is compared only after the second call, whose argument 1 is the orientation left
    // behind; 320 x 480 to 480 x 320 is the change of aspect that needs a new surface.
    DuzadViewController::WillRotateToInterfaceOrientation(4);
    EXPECT_EQ(GetShellState().currentOrientation, 4);
    DuzadViewController::DidRotateFromInterfaceOrientation(1);
    EXPECT_EQ(posted, (std::vector<std::string>{"kDuzadViewWillRotate", "kDuzadViewDidRotate"}));
    EXPECT_NE(GetMainSurface().colorRenderbuffer, colour) << "portrait to landscape re-makes the surface";
}
