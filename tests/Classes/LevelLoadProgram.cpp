// arcade_level_load DATA FRAMES: the arcade program's start-up and frame pump
// (headless, as arcade runs) over a Data folder, for scripts that load
// levels asynchronously. The scripts get one internal call of their own,
// LevelLoadProbe::OperationState, which describes a managed AsyncOperation
// as "progress <p> done <True|False>".
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/ShellState.h"
#include "Classes/WindowBackends.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ExportGenerated/ApplicationBindings.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/PreloadManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Runs when a script calls the method bound in InitializeMonoRuntime. An operation whose state
// cannot be read gives "no operation"; one that is half way gives "progress 0.5 done False".
MonoString* OperationState(MonoObject* operation)
{
    float progress = 0.0f;
    bool done = false;
    if (!GetScriptAsyncOperationState(operation, progress, done))
        return MonoStringNew("no operation");
    char text[64];
    std::snprintf(text, sizeof(text), "progress %g done %s", double(progress), done ? "True" : "False");
    return MonoStringNew(text);
}

// Gives the domain current on the calling thread as an untyped pointer, the same form in which
// AttachThread takes one and casts it back.
void* CaptureDomain()
{
    return mono_domain_get();
}
void AttachThread(void* domain)
{
    if (domain != nullptr)
        mono_thread_attach(static_cast<MonoDomain*>(domain));
}
// Acts on whichever thread calls it, so it has to run on the attached thread itself; a thread
// without a managed counterpart is left alone.
void DetachThread(void*)
{
    if (MonoThread* thread = mono_thread_current())
        mono_thread_detach(thread);
}

class LevelLoadingHost : public EnginePlayerHost
{
public:
    bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths,
                               const std::string& configurationDirectory) override
    {
        if (!EnginePlayerHost::InitializeMonoRuntime(searchPaths, configurationDirectory))
            return false;
        // Registered only once the runtime is up, and before a script can make the call; the
        // string has to match the managed class and method name exactly.
        mono_add_internal_call("LevelLoadProbe::OperationState", reinterpret_cast<const void*>(&OperationState));
        return true;
    }

    // The loading thread leaves the managed runtime before it stops.
    void PlayerCleanup(bool fullCleanup, bool forceQuit) override
    {
        StopPreloadManager();
        EnginePlayerHost::PlayerCleanup(fullCleanup, forceQuit);
    }
};
} // namespace

const char kUsage[] = "usage: arcade_level_load DATA FRAMES\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    RegisterNativeEntryPoints();

    // The hooks are handed over by address, and they live in main's frame, so the pointer holds
    // for the whole main loop.
    PreloadManagerHooks hooks;
    hooks.playerLevelWasLoaded = &PlayerLevelWasLoaded;
    hooks.captureScriptingDomain = &CaptureDomain;
    hooks.attachThreadToDomain = &AttachThread;
    hooks.detachThreadFromDomain = &DetachThread;
    SetPreloadManagerHooks(&hooks);

    SetRegisterAllClassesFunction(RegisterPlayerClasses);
    // Registered by pointer like the window backend below. Both are declared before the
    // controller, so the controller is destroyed first, then the backend, then the host.
    LevelLoadingHost host;
    host.SetFrameLimit(frames);
    SetPlayerHost(&host);
    const DataFolderChoice choice = InitializeDataFolder(argv[1]);
    if (!choice.namedData)
    {
        std::fprintf(stderr, "the data folder %s is not named Data\n", argv[1]);
        return 2;
    }
    SetShellBundlePath(choice.bundle);

    // The screen has to be described before the launch call that starts the program on it: an
    // upright 320 x 480 screen at scale 1, where points and pixels agree.
    ShellScreenInfo& screen = GetShellState().screen;
    screen.width = 320.0f;
    screen.height = 480.0f;
    screen.windowWidth = 320;
    screen.windowHeight = 480;
    screen.scale = 1.0f;
    screen.infoInterfaceOrientation = "UIInterfaceOrientationPortrait";
    screen.infoSupportedOrientations.push_back("UIInterfaceOrientationPortrait");

    std::unique_ptr<WindowBackend> backend = CreateHeadlessWindowBackend();
    SetWindowBackend(backend.get());
    AppController controller;
    controller.DidFinishLaunchingWithOptions(LaunchOptions());
    // The loop's result becomes the exit status; 2 is returned above for a wrong argument count or
    // a folder not named Data.
    return controller.RunMainLoop();
}
