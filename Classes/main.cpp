// arcade: the process entry.
//
//   arcade [--app DIR] [--data DIR] [--headless] [--es1] [--size WxH] [--frames N]
//          [--orientation 1-4] [--screenshots DIR] [--input FILE] [--prefs FILE]
//          [--frame-time S] [--url-opener PROGRAM]
//
// --app names the application folder that holds Data/ (default: the build
// folder above the one holding this program); --data names a Data folder
// directly. Without a display, or with --headless, the program renders
// through EGL on Mesa's surfaceless platform. --es1 asks for an OpenGL ES 1.1
// context (and so the ES 1.1 device) instead of trying ES 2.0 first. --frames N raises the quit
// request after N frames, as a script's quit does. --screenshots DIR writes
// a PNG of every 60th frame there, through the engine's screenshot capture.
// --input FILE plays the timed touch, key, acceleration and text events of a
// scripted-input file; a file that does not parse ends the program with
// status 2. --prefs FILE keeps the preferences in FILE instead of
// $XDG_CONFIG_HOME/arcade/prefs.json. --frame-time S runs on a simulated
// clock: every frame advances game time by exactly S seconds (at the
// start-up frame rate) and the program never waits for real time; the
// scripts' random numbers then start from a fixed seed, so a run repeats;
// the WAV output (DUZAD_AUDIO_WAV) then holds the sound of exactly the game
// time run, frame k's sound from frame k's start.
// --url-opener PROGRAM opens the URLs scripts open with PROGRAM instead of
// xdg-open; without it a headless run only logs them. --help prints the usage
// on standard output and exits with status 0.
//
// The environment switches (ProgramOptions.h) are read with the command line
// and handed to the code that uses them before the player starts.
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/ProgramOptions.h"
#include "Classes/ShellServices.h"
#include "Classes/ShellState.h"
#include "Classes/WindowBackends.h"
#include "crosspromo/CrossPromoSettings.h"
#include "External/AudioKit/AudioKit.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/ScriptedInput.h"
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ExportGenerated/InputTimeRandomBindings.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// Any fixed value: runs on the simulated clock draw the same numbers.
constexpr uint32_t kSimulatedClockRandomSeed = 1;

// The length of one display refresh on the simulated clock (0 on the real
// clock): --frame-time divided by the start-up frame interval, as
// UseSimulatedFrameTime sets it.
double gSimulatedRefreshSeconds = 0.0;

// The clock the WAV output follows on the simulated clock: the end of the
// frame being run (its start, the clock's reading, plus the display link's
// interval), so that the sound update of frame k mixes the game time from
// frame k's start to frame k + 1's, with what frame k started or stopped.
double SimulatedFrameEndSeconds()
{
    return PlatformGetTimeSinceStartup() + GetDisplayLink().frameInterval * gSimulatedRefreshSeconds;
}

// The application folder: --app, else the parent of --data (or DUZAD_DATA),
// else the build folder above the program's own folder. The player reads the
// application folder's "Data", so a data folder named otherwise is refused
// (empty answer, error set) instead of reading a sibling "Data".
std::string ChooseBundle(const ProgramOptions& options, std::string& error)
{
    std::string cwd;
    char buffer[4096];
    if (getcwd(buffer, sizeof(buffer)) != nullptr)
        cwd = buffer;
    std::string dataFolder;
    if (!options.app.empty())
    {
        std::string app = options.app[0] == '/' ? options.app : JoinPath(cwd, options.app);
        dataFolder = JoinPath(app, "Data");
    }
    else if (!options.data.empty() || !options.dataVariable.empty())
    {
        dataFolder = ChooseDataFolder(options.data, options.dataVariable.c_str(), GetExecutableFolder(), cwd)
                         .dataFolder;
    }
    else
    {
        dataFolder = JoinPath(PathWithoutLastComponent(GetExecutableFolder()), "Data");
    }
    const DataFolderChoice choice = InitializeDataFolder(dataFolder);
    if (!choice.namedData)
    {
        error = "the data folder " + choice.dataFolder + " is not named Data";
        return std::string();
    }
    return choice.bundle;
}

const char kUsage[] =
    "usage: arcade [--app DIR] [--data DIR] [--headless] [--es1] [--size WxH] [--frames N] "
    "[--orientation 1-4] [--screenshots DIR] [--input FILE] [--prefs FILE] [--frame-time S] "
    "[--url-opener PROGRAM]\n"
    "  --es1              draw through an OpenGL ES 1.1 context\n"
    "  --frames N         quit after N frames\n"
    "  --screenshots DIR  write a PNG of every 60th frame into DIR\n"
    "  --input FILE       play the touch, key, acceleration and text events of FILE\n"
    "  --frame-time S     simulated clock: every frame advances game time by exactly S\n"
    "                     seconds, without waiting for real time\n"
    "  --url-opener P     open the URLs scripts open with program P (default xdg-open;\n"
    "                     headless runs only log them unless P is given)\n";

// A refused command line: the reason, then the usage, on standard error.
void PrintUsage(const std::string& error)
{
    std::fprintf(stderr, "arcade: %s\n%s", error.c_str(), kUsage);
}

// The environment switches, each to the code that uses it, before the player
// starts (and so before the sound system, the plug-in stand-ins, the network
// services and the cross-promotion module first ask).
void HandDownEnvironmentSwitches(const ProgramOptions& options)
{
    // On the simulated clock the WAV holds exactly the game time's sound;
    // on the real clock it is written at real-time pace.
    AudioKit::SetWavOutputOverride(options.audioWav.c_str(),
                                   options.frameTime > 0.0 ? &SimulatedFrameEndSeconds : nullptr);
    SetPluginTestFiles(options.pluginRecord, options.pluginAnswers);
    SetReachabilitySetting(options.reachability);
    SetCollectEveryFrame(options.collectEveryFrame == "1");
    SetNetworkSettingsPath(options.settingsFile);
    SetCrossPromoSettingsPath(options.settingsFile);
}
} // namespace

int main(int argc, char** argv)
{
    const ProgramOptions options = ParseProgramOptions(argc, argv);
    if (options.help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }

    RegisterNativeEntryPoints();
    std::printf("-> registered mono modules %p\n", GetRegisteredModulesAddress());
    if (!GetRegisteredModuleNames().empty())
        std::printf("-> compiled modules: %s\n", GetRegisteredModuleNames().c_str());
    else
        std::printf("-> no compiled modules: the scripts run under the JIT\n");
    std::fflush(stdout);
    // Every entry point a script may bind must be found by its name.
    const std::vector<std::string> unresolved = FindUnresolvedNativeEntryPoints();
    if (!unresolved.empty())
    {
        std::printf("   native entry point %s does not resolve (%zu in all)\n", unresolved[0].c_str(),
                    unresolved.size());
        return 1;
    }
    if (!options.error.empty())
    {
        PrintUsage(options.error);
        return 2;
    }
    if (options.frameTime > 0.0)
    {
        UseSimulatedFrameTime(options.frameTime);
        gSimulatedRefreshSeconds = options.frameTime / StartupFrameInterval(30);
        SetScriptingRandomSeed(kSimulatedClockRandomSeed);
    }

    HandDownEnvironmentSwitches(options);
    InitializePlayerPrefsPath(options.prefs);
    if (!options.input.empty() && !InitializeScriptedInput(options.input))
    {
        PrintUsage("the input file " + options.input + " was refused");
        return 2;
    }

    SetRegisterAllClassesFunction(RegisterPlayerClasses);
    EnginePlayerHost host;
    host.SetFrameLimit(options.frames);
    std::string screenshots = options.screenshots;
    if (!screenshots.empty() && screenshots[0] != '/')
    {
        char folder[4096];
        if (getcwd(folder, sizeof(folder)) != nullptr)
            screenshots = JoinPath(folder, screenshots);
    }
    host.SetScreenshotFolder(screenshots);
    SetPlayerHost(&host);
    std::string bundleError;
    const std::string bundle = ChooseBundle(options, bundleError);
    if (!bundleError.empty())
    {
        PrintUsage(bundleError);
        return 2;
    }
    SetShellBundlePath(bundle);

    // The window is the screen: its portrait form gives the screen's bounds,
    // its aspect the orientation unless one was asked for.
    ShellScreenInfo& screen = GetShellState().screen;
    bool landscapeWindow = options.width > options.height;
    screen.width = float(landscapeWindow ? options.height : options.width);
    screen.height = float(landscapeWindow ? options.width : options.height);
    screen.windowWidth = options.width;
    screen.windowHeight = options.height;
    screen.scale = 1.0f;
    static const char* const kInterfaceOrientations[] = {
        "", "UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
        "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};
    int orientation = options.orientation != 0 ? options.orientation : landscapeWindow ? 3 : 1;
    screen.infoInterfaceOrientation = kInterfaceOrientations[orientation];
    for (int code = 1; code <= 4; ++code)
        screen.infoSupportedOrientations.push_back(kInterfaceOrientations[code]);

    const char* display = std::getenv("DISPLAY");
    bool headless = options.headless || display == nullptr || *display == '\0';
    InstallShellURLOpener(options.urlOpener, headless);
    InstallShellCrossPromotion(headless);
    std::unique_ptr<WindowBackend> backend = headless ? CreateHeadlessWindowBackend() : CreateSdlWindowBackend();
    SetWindowBackend(backend.get());
    if (options.es1)
        GetShellState().requestedContextAPI = 1;

    AppController controller;
    controller.DidFinishLaunchingWithOptions(LaunchOptions());
    int status = controller.RunMainLoop();
    return status;
}
