// The cameras inside the program: arcade's own start-up (the shell's
// application delegate and run loop, EnginePlayerHost, the showcase
// fixture's data), headless at 960 x 640. The showcase's cameras join the
// render manager when the first level is integrated, the screen manager's
// window rectangle reaches the render manager through the device layer's
// hook, and the script components' "OnRenderObject" list hook is the render
// manager's. The player's render hooks are not connected to the cameras yet,
// so the test renders the camera lists itself inside a frame, as those hooks
// will.
//
// The managed runtime starts once per process: one program run per test.
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellState.h"
#include "Classes/WindowAndView.h"
#include "Classes/WindowBackends.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/support/player/WatchedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<std::string>& Errors()
{
    // Held in a static because the log callback is a plain function, with no way to reach the
    // test's locals.
    static std::vector<std::string> errors;
    return errors;
}

void RecordErrors(const char* message, const char*, int logType)
{
    // Every message counts, whatever its logType, so a later count of 0 means that nothing at all
    // was logged.
    Errors().push_back(message);
}

std::string CameraName(const PPtr<Camera>& entry)
{
    // An entry whose camera no longer exists becomes "(gone)", which shows up as a wrong name in
    // the comparison and not as a crash.
    Camera* camera = entry.Resolve();
    return camera != nullptr ? camera->GetName() : "(gone)";
}

TEST(CameraProgram, ShowcaseCamerasJoinTheRenderManagerAndRenderInsideAFrame)
{
    ASSERT_EQ(GetMonoRuntimeState(), kMonoRuntimeNotStarted);
    // The last argument 0 keeps a driver the caller has already chosen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // mkdtemp writes the final name into this array, so it has to be writable.
    char pattern[] = "/tmp/camera-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string command =
        std::string(DUZAD_TEST_SHOWCASE_DATA) + " '" + JoinPath(folder, "Data") + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Keeps the run's preferences inside the temporary folder, which is removed at the end.
    SetPlayerPrefsPath(JoinPath(folder, "prefs.json"));

    WatchedHost host;
    // Ends the main loop by itself; the checks run before frame 2, inside that limit.
    host.SetFrameLimit(3);
    // The hook fills these while the program runs, and they are compared after the loop has
    // returned.
    std::vector<std::string> onscreen, offscreen;
    Rectf window;
    float mainAspect = 0.0f;
    bool hookIsTheManagers = false;
    bool attractTextureMade = false;
    // Stays -1 if the hook never gets as far as rendering, so the comparison with 0 fails then
    // too.
    int errorsWhileRendering = -1;
    // What the screenshot capture sees of them.
    Rectf shotWindow, shotPixels;
    std::vector<int> shotCameras;
    bool shotProjectionSet = false, shotTexturesListed = false;
    host.beforeFrame = [&](int frame) {
        if (frame != 2)
            return;
        RenderManager* manager = GetRenderManagerPtr();
        // A failure here leaves just the lambda; the program runs on, and the expectations after
        // the loop fail on their initial values.
        ASSERT_NE(manager, nullptr);
        // The host's render window rectangle, which the capture falls back
        // on, and the objects the capture changes, found as it finds them.
        shotWindow = GetPlayerHooks().GetRenderWindowRect();
        for (const PPtr<Camera>& entry : manager->GetOnscreenCameras())
            shotCameras.push_back(entry.GetInstanceID());
        // Goes from the instance ID back to an object and checks its class before the cast, since
        // an ID alone does not tell the type.
        Object* shot = shotCameras.empty() ? nullptr : Object::IDToPointer(shotCameras[0]);
        if (shot != nullptr && Object::DerivesFromClassID(shot, Camera::kClassID))
        {
            Camera* camera = static_cast<Camera*>(shot);
            shotPixels = camera->GetPixelRect();
            // Doubles the horizontal scale, reads it back, then returns to the automatic
            // projection so that the rendering below is not affected. The exact comparison is fine
            // because the value is stored and not recomputed.
            Matrix4x4f scaled = camera->GetProjectionMatrix();
            scaled.Get(0, 0) *= 2.0f;
            camera->SetProjectionMatrix(scaled);
            shotProjectionSet = camera->GetProjectionMatrix().Get(0, 0) == scaled.Get(0, 0);
            camera->SetAutomaticProjection();
        }
        std::vector<Object*> textures;
        // Asking for the base class Texture also returns objects of derived classes, which is how
        // a RenderTexture can be in this list.
        Object::FindAllDerivedObjectPointers(Texture::kClassID, textures);
        if (!manager->GetOffscreenCameras().empty())
        {
            RenderTexture* target = manager->GetOffscreenCameras()[0].Resolve()->GetTargetTexture();
            shotTexturesListed =
                target != nullptr && std::find(textures.begin(), textures.end(), target) != textures.end();
        }
        for (const PPtr<Camera>& entry : manager->GetOnscreenCameras())
            onscreen.push_back(CameraName(entry));
        for (const PPtr<Camera>& entry : manager->GetOffscreenCameras())
            offscreen.push_back(CameraName(entry));
        window = manager->GetWindowRect();
        if (!manager->GetOnscreenCameras().empty())
            mainAspect = manager->GetOnscreenCameras()[0].Resolve()->GetAspect();
        hookIsTheManagers = GetScriptComponentHooks().addToRenderObjectList == &AddToRenderManagerRenderObjectList;
        // Cleared and hooked up right around the two render calls, so messages from start-up or
        // from later frames do not count.
        Errors().clear();
        SetLogCallback(RecordErrors, true);
        // Off-screen cameras go first, so that their textures hold this frame's picture when an
        // on-screen camera shows them.
        manager->RenderOffscreenCameras();
        manager->RenderCameras();
        SetLogCallback(nullptr, true);
        errorsWhileRendering = int(Errors().size());
        // Asked after rendering, when the target has to exist on the device.
        if (!manager->GetOffscreenCameras().empty())
        {
            RenderTexture* target = manager->GetOffscreenCameras()[0].Resolve()->GetTargetTexture();
            attractTextureMade = target != nullptr && target->IsCreated();
        }
    };

    // Entry points, class registration, host, bundle path, screen and window backend are put in
    // place before the controller launches, since start-up relies on them. The bundle path is the
    // folder into which Data was generated above.
    RegisterNativeEntryPoints();
    SetRegisterAllClassesFunction(RegisterPlayerClasses);
    SetPlayerHost(&host);
    SetShellBundlePath(folder);
    ShellScreenInfo& screen = GetShellState().screen;
    // The screen is portrait, 640 x 960, while the window is 960 x 640 and the orientation
    // landscape. The expected rectangles follow the window.
    screen.width = 640.0f;
    screen.height = 960.0f;
    screen.windowWidth = 960;
    screen.windowHeight = 640;
    screen.scale = 1.0f;
    screen.infoInterfaceOrientation = "UIInterfaceOrientationLandscapeRight";
    screen.infoSupportedOrientations = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                        "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};
    // release() gives up ownership and the static keeps the pointer, so the backend lives until
    // the process ends; setting the backend to null later detaches it without deleting it.
    static WindowBackend* backend = CreateHeadlessWindowBackend().release();
    SetWindowBackend(backend);
    testing::internal::CaptureStdout();
    int status = -1;
    {
        AppController controller;
        controller.DidFinishLaunchingWithOptions(LaunchOptions());
        status = controller.RunMainLoop();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    SetWindowBackend(nullptr);
    // host is a local of this test, so the global pointer to it must go before it does.
    SetPlayerHost(nullptr);
    // Removed ahead of the expectations, so a failing one does not leave the folder behind.
    std::system(("rm -rf '" + folder + "'").c_str());

    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(onscreen, std::vector<std::string>{"Main Camera"}) << out;
    EXPECT_EQ(offscreen, std::vector<std::string>{"Attract Camera"});
    EXPECT_EQ(window, Rectf(0, 0, 960, 640));
    // 960 / 640 = 1.5.
    EXPECT_FLOAT_EQ(mainAspect, 1.5f);
    EXPECT_TRUE(hookIsTheManagers);
    // The first message is added to the failure text, and the list is checked for being empty
    // before it is indexed.
    EXPECT_EQ(errorsWhileRendering, 0) << (Errors().empty() ? "" : Errors()[0]);
    EXPECT_TRUE(attractTextureMade) << "the attract camera rendered into its texture";
    EXPECT_EQ(shotWindow, Rectf(0, 0, 960, 640));
    ASSERT_EQ(shotCameras.size(), 1u);
    EXPECT_EQ(shotPixels, Rectf(0, 0, 960, 640));
    EXPECT_TRUE(shotProjectionSet);
    EXPECT_TRUE(shotTexturesListed);
}
} // namespace
