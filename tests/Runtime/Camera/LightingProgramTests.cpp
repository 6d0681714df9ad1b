// Lights and render settings in the running program: arcade's own start-up
// (the shell's application delegate and run loop, EnginePlayerHost,
// headless) on the showcase fixture's data (tests/data/showcase). Its level
// brings its render settings (fog, ambient, a six-pass sky) and three lights,
// two with halos; spot lights added while it runs take the built-in "Soft.psd"
// cookie of the data's default resources, looked up once.
//
// The runtime starts once per process: one program run per test.
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/ShellState.h"
#include "Classes/WindowBackends.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/support/player/WatchedHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// What the frame callback copies out of the running program, checked once the program has ended.
// The defaults are values the expectations reject, so a callback that never ran fails the test
// instead of passing it.
struct Seen
{
    bool settingsLoaded = false;
    bool fog = false;
    int fogMode = -1;
    int skyPasses = -1;
    int lights = -1;
    std::string mainLight;
    int halos = -1;
    std::string spotCookieA, spotCookieB;
    int cookieLookups = -1;
    bool spotsShareTheCookie = false;
    bool cookieIsTheResource = false;
};

class LightingProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here returns before folder is set, and TearDown, which gtest calls even then,
        // finds it empty and removes nothing.
        if (GetMonoRuntimeState() != kMonoRuntimeNotStarted)
            GTEST_SKIP() << "the managed runtime starts once per process: run one case per process";
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/arcade-lighting-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string command =
            std::string(DUZAD_TEST_SHOWCASE_DATA) + " '" + JoinPath(folder, "Data") + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        SetPlayerPrefsPath(JoinPath(folder, "prefs.json"));
    }
    void TearDown() override
    {
        // Without this check a set-up that stopped early would run the command with an empty path.
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }

    // Everything the delegate relies on is installed before it is created: entry points, class
    // registration, host, bundle path, screen and window backend.
    int RunProgram(WatchedHost& host)
    {
        RegisterNativeEntryPoints();
        SetRegisterAllClassesFunction(RegisterPlayerClasses);
        SetPlayerHost(&host);
        SetShellBundlePath(folder);
        ShellScreenInfo& screen = GetShellState().screen;
        // The screen is described upright (640 by 960) while the window is on its side (960 by
        // 640), matching the single landscape orientation allowed below.
        screen.width = 640.0f;
        screen.height = 960.0f;
        screen.windowWidth = 960;
        screen.windowHeight = 640;
        screen.scale = 1.0f;
        screen.infoInterfaceOrientation = "UIInterfaceOrientationLandscapeRight";
        screen.infoSupportedOrientations = {"UIInterfaceOrientationLandscapeRight"};
        // Released from its owner into a static, so the backend still exists while the controller
        // is destroyed and after this function returns.
        static WindowBackend* backend = CreateHeadlessWindowBackend().release();
        SetWindowBackend(backend);
        int result = -1;
        {
            // The inner scope destroys the controller while the backend and the host are still
            // installed; they are cleared only afterwards.
            AppController controller;
            controller.DidFinishLaunchingWithOptions(LaunchOptions());
            result = controller.RunMainLoop();
        }
        SetWindowBackend(nullptr);
        SetPlayerHost(nullptr);
        return result;
    }

    std::string folder;
};

Light* AddSpotLight(const char* name)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    Light* light = static_cast<Light*>(AddComponent(*go, Light::kClassID));
    light->SetType(kLightSpot);
    return light;
}

TEST_F(LightingProgramTest, TheShowcaseLevelsLightsAndRenderSettingsAreLiveAndSpotLightsTakeTheBuiltinCookie)
{
    WatchedHost host;
    host.SetFrameLimit(600); // a bound only
    Seen seen;
    // The callback captures host and seen by reference; both are locals of the test and outlive
    // RunProgram.
    host.beforeFrame = [&](int frame)
    {
        if (frame != 3)
            return;
        RenderSettings* settings = GetRenderSettings();
        seen.settingsLoaded = settings != nullptr;
        // Returning here leaves the frame limit alone, so the run goes on to the bound of 600 and
        // the ASSERT on settingsLoaded reports the cause.
        if (settings == nullptr)
            return;
        seen.fog = settings->m_Fog;
        seen.fogMode = settings->m_FogMode;
        if (Duzad::Material* sky = settings->GetSkyboxMaterial())
            seen.skyPasses = sky->GetPassCount();
        LightRegistry& lights = settings->GetLights();
        seen.lights = lights.GetLightCount();
        if (Light* main = lights.GetMainLight())
            seen.mainLight = main->GetGameObject().GetName();
        if (HaloManager* halos = GetHaloManagerPtr())
            seen.halos = int(halos->GetEntries().size());
        // Lookups made before this frame must not count: the expected 1 covers just the two spot
        // lights added below.
        ResetSpotCookieCache();
        Light* a = AddSpotLight("Spot A");
        Light* b = AddSpotLight("Spot B");
        if (a->GetLightTexture() != nullptr)
            seen.spotCookieA = a->GetLightTexture()->GetName();
        if (b->GetLightTexture() != nullptr)
            seen.spotCookieB = b->GetLightTexture()->GetName();
        // Two null textures would compare equal as well, which is why the names and the resource
        // itself are checked too.
        seen.spotsShareTheCookie = a->GetLightTexture() == b->GetLightTexture();
        seen.cookieLookups = GetSpotCookieLookupCount();
        seen.cookieIsTheResource =
            a->GetLightTexture() != nullptr &&
            a->GetLightTexture() == GetBuiltinResourceManager().GetResource(28, "Soft.psd");
        // The work is done, so the limit drops from 600 to 4 and the program ends by itself.
        host.SetFrameLimit(frame + 1);
    };
    // Capturing lets the program's output be attached to a failure message; it has to be fetched
    // before the first expectation that prints it.
    testing::internal::CaptureStdout();
    const int status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(host.exitStatus, 0);
    ASSERT_TRUE(seen.settingsLoaded) << "the level's render settings are the scene's manager\n" << out;
    EXPECT_TRUE(seen.fog);
    EXPECT_EQ(seen.fogMode, 2);
    EXPECT_EQ(seen.skyPasses, 6) << "the six-sided sky parsed";
    EXPECT_EQ(seen.lights, 3) << "every enabled light of the level is registered";
    EXPECT_EQ(seen.mainLight, "Sun");
    EXPECT_EQ(seen.halos, 2) << "the two cabinet lights draw halos";
    EXPECT_TRUE(seen.cookieIsTheResource) << "the default resources' \"Soft.psd\"";
    EXPECT_EQ(seen.spotCookieA, "Soft");
    EXPECT_EQ(seen.spotCookieB, "Soft");
    EXPECT_TRUE(seen.spotsShareTheCookie);
    EXPECT_EQ(seen.cookieLookups, 1) << "looked up once for both spot lights";
}
} // namespace
