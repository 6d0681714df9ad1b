// arcade's own start-up (the shell's application delegate and run loop,
// EnginePlayerHost, the demo data, the managed runtime), headless: script
// components get the audio kit's script-filter factory while the other
// script component hook the program sets stays, with the sound system up.
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellState.h"
#include "Classes/WindowBackends.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/support/player/WatchedHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// The hooks are inspected in the middle of a real run, stored in local flags and checked after the
// run has shut down.
TEST(AudioArcadeStartup, TheScriptFilterFactoryIsInstalledBesideTheOtherHooks)
{
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/audio-arcade-XXXXXX";
    // mkdtemp writes the final name into the array, so the pattern cannot be a string constant.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    ASSERT_EQ(std::system((std::string(DUZAD_TEST_PLAYERDATA) + " demo '" + JoinPath(folder, "Data") +
                           "' > /dev/null").c_str()),
              0);
    SetPlayerPrefsPath(JoinPath(folder, "prefs.json"));

    // The hook has to be empty beforehand; otherwise finding it set later would not show that the
    // start-up installed it.
    ASSERT_EQ(GetScriptComponentHooks().createAudioCustomFilter, nullptr);
    WatchedHost host;
    // Frame 2 is the one inspected, and the limit of 3 ends the run soon after. If that frame
    // never came, the flags would stay false and the checks would fail.
    host.SetFrameLimit(3);
    bool factory = false, renderList = false, soundRunning = false;
    host.beforeFrame = [&](int frame) {
        if (frame != 2)
            return;
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        factory = hooks.createAudioCustomFilter != nullptr;
        renderList = hooks.addToRenderObjectList != nullptr;
        AudioManager* audio = GetAudioManagerPtr();
        soundRunning = audio != nullptr && audio->IsSoundSystemRunning();
    };

    RegisterNativeEntryPoints();
    SetRegisterAllClassesFunction(RegisterPlayerClasses);
    SetPlayerHost(&host);
    SetShellBundlePath(folder);
    ShellScreenInfo& screen = GetShellState().screen;
    screen.width = 640.0f;
    screen.height = 960.0f;
    screen.windowWidth = 960;
    screen.windowHeight = 640;
    screen.scale = 1.0f;
    screen.infoInterfaceOrientation = "UIInterfaceOrientationLandscapeRight";
    screen.infoSupportedOrientations = {"UIInterfaceOrientationLandscapeRight"};
    // release gives up ownership and the static pointer keeps the backend alive until the process
    // ends; SetWindowBackend(nullptr) below detaches it without deleting it.
    static WindowBackend* backend = CreateHeadlessWindowBackend().release();
    SetWindowBackend(backend);
    testing::internal::CaptureStdout();
    {
        // The inner block destroys the controller while the host and the window backend are still
        // set.
        AppController controller;
        controller.DidFinishLaunchingWithOptions(LaunchOptions());
        controller.RunMainLoop();
    }
    testing::internal::GetCapturedStdout();
    SetWindowBackend(nullptr);
    SetPlayerHost(nullptr);
    // The folder is removed before the checks, so a failed one does not leave it behind.
    std::system(("rm -rf '" + folder + "'").c_str());

    EXPECT_TRUE(factory);
    EXPECT_TRUE(renderList) << "the host's render-object hook was kept";
    EXPECT_TRUE(soundRunning);
}
