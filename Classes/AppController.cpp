#include "Classes/AppController.h"
#include "crosspromo/CrossPromoView.h"

#include "Classes/EAGLSurface.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellState.h"
#include "Classes/WindowAndView.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "PlatformDependent/zEroziVidode/ScriptedInput.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/Views/ViewCanvas.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace
{
// The stand-in platform answers system version 6.0.
const char* const kSystemVersion = "6.0";

AppController* gCurrent = nullptr;
PushClientStandIn gPushClient;
SharedAccelerometer gAccelerometer;
DisplayLink gDisplayLink;
bool gAccelerometerSampleSeen = false;
int gAccelerometerCountdown = 0;
bool gExitRequested = false;
bool gRunningPlayerLoop = false;
bool gCollectEveryFrame = false;
int gExitStatus = 0;
std::string gBundlePath;

// The display refreshes 60 times a second.
const double kDisplayRefreshSeconds = 1.0 / 60.0;

// The clock of --frame-time: whole display refreshes of a fixed length,
// moved on by the main loop instead of waiting for real time. Other threads
// may read it while the main loop moves it.
class SimulatedClock : public PlatformClock
{
public:
    double NowSeconds() override { return double(m_Refreshes.load(std::memory_order_acquire)) * m_RefreshSeconds; }
    bool AdvancesWhileAsleep() override { return false; }
    void SetRefreshSeconds(double seconds) { m_RefreshSeconds = seconds; }
    double GetRefreshSeconds() const { return m_RefreshSeconds; }
    // Moves on by whole refreshes until at least seconds have passed (one
    // refresh at the least).
    void Advance(double seconds)
    {
        double count = std::ceil(seconds / m_RefreshSeconds - 1e-9);
        m_Refreshes.fetch_add(count < 1.0 ? 1 : int64_t(count), std::memory_order_acq_rel);
    }

private:
    std::atomic<int64_t> m_Refreshes{0};
    double m_RefreshSeconds = kDisplayRefreshSeconds;
};

SimulatedClock gSimulatedClock;
bool gClockSimulated = false;

// Times a nanosecond apart count as the same: the simulated clock and the
// deadlines computed from it differ by rounding only.
const double kDueTolerance = 1e-9;

double RefreshSeconds()
{
    return gClockSimulated ? gSimulatedClock.GetRefreshSeconds() : kDisplayRefreshSeconds;
}

void PrintLine(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Compares dotted version numbers part by part, as numbers.
int CompareVersions(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        long x = 0, y = 0;
        while (i < a.size() && a[i] != '.')
            x = x * 10 + (a[i++] - '0');
        while (j < b.size() && b[j] != '.')
            y = y * 10 + (b[j++] - '0');
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    return 0;
}

PlayerHost* Host()
{
    return GetPlayerHost();
}

void StartupFailed(const char* line)
{
    PrintConsole("%s", line);
    ShellExitProcess(1);
}
} // namespace

void SetShellBundlePath(const std::string& path)
{
    gBundlePath = path;
}

const std::string& GetShellBundlePath()
{
    return gBundlePath;
}

PushClientStandIn& GetPushClient()
{
    return gPushClient;
}

SharedAccelerometer& GetSharedAccelerometer()
{
    return gAccelerometer;
}

DisplayLink& GetDisplayLink()
{
    return gDisplayLink;
}

int StartupFrameInterval(int clampedTarget)
{
    int interval = int(60.0 / double(clampedTarget));
    return interval < 1 ? 1 : interval;
}

int FrameIntervalForTarget(int target)
{
    if (target < 1)
        target = 60;
    int interval = int(60.0 / double(target));
    return interval < 1 ? 1 : interval;
}

void SetDisplayLinkFrameInterval(int target)
{
    if (gDisplayLink.exists)
        gDisplayLink.frameInterval = FrameIntervalForTarget(target);
}

void UseSimulatedFrameTime(double secondsPerFrame)
{
    if (secondsPerFrame <= 0.0)
    {
        gClockSimulated = false;
        SetPlatformClock(nullptr);
        return;
    }
    // No script has set a target yet when this runs: frames come at the
    // start-up interval.
    gSimulatedClock.SetRefreshSeconds(secondsPerFrame / StartupFrameInterval(30));
    gClockSimulated = true;
    SetPlatformClock(&gSimulatedClock);
}

bool IsFrameTimeSimulated()
{
    return gClockSimulated;
}

void ShellExitProcess(int status)
{
    gExitRequested = true;
    gExitStatus = status;
    if (Host() != nullptr)
        Host()->ExitProcess(status);
}

bool ShellExitRequested()
{
    return gExitRequested;
}

int ShellExitStatus()
{
    return gExitStatus;
}

void PlayerStartup(const std::string& bundlePath)
{
    PlayerHost* host = Host();
    if (host == nullptr)
    {
        StartupFailed("   engine intialization failed\n");
        return;
    }
    std::string dataPath = JoinPath(bundlePath, "Data");
    std::string managedPath = JoinPath(dataPath, "Managed");
    const std::string& applicationPath = bundlePath;

    if (!host->InitializeMonoRuntime({managedPath}, managedPath))
    {
        StartupFailed("   mono intialization failed\n");
        return;
    }
    if (!host->PlayerInitEngineNoGraphics(dataPath, applicationPath))
    {
        StartupFailed("   engine intialization failed\n");
        return;
    }

    const ShellPlayerSettings& settings = host->GetPlayerSettings();
    host->SetAllowedOrientation(1, settings.allowedAutorotateToPortrait);
    host->SetAllowedOrientation(2, settings.allowedAutorotateToPortraitUpsideDown);
    host->SetAllowedOrientation(8, settings.allowedAutorotateToLandscapeRight);
    host->SetAllowedOrientation(4, settings.allowedAutorotateToLandscapeLeft);

    static const int kRequestedFromSetting[5] = {1, 2, 4, 3, 5};
    int setting = settings.defaultScreenOrientation;
    host->SetRequestedOrientation(setting >= 0 && setting <= 4 ? kRequestedFromSetting[setting] : 0);

    if (!host->InitializeGfxDevice())
    {
        StartupFailed("   gfx device intialization failed\n");
        return;
    }
    if (!host->PlayerInitEngineGraphics())
    {
        StartupFailed("   gfx intialization failed\n");
        return;
    }
    host->ResetInput();
}

void PlayerLoopEntry()
{
    PlayerHost* host = Host();
    if (host == nullptr || host->GetPlayerState() != kPlayerRunning)
        return;
    gRunningPlayerLoop = true;
    host->PlayerLoop();
    gRunningPlayerLoop = false;
    if (gCollectEveryFrame)
        GetScriptingBackend().CollectGarbage();
    if (host->IsQuitRequested())
    {
        PlayerShutdown();
        ShellExitProcess(0);
    }
}

void SetCollectEveryFrame(bool collect)
{
    gCollectEveryFrame = collect;
}

bool IsRunningPlayerLoop()
{
    return gRunningPlayerLoop;
}

// A scripted "accel" line is an accelerometer sample like a device's: it
// reaches the delegate, which also tells the watchdog that samples arrive.
static void TakeScriptedAcceleration(float x, float y, float z, double timestamp)
{
    if (gCurrent != nullptr)
        gCurrent->DidAccelerate(x, y, z, timestamp);
    else
        AccelerometerDidAccelerate(x, y, z, timestamp);
}

// A scripted "pause" or "resume" line pauses or resumes the player as the
// application's resigning and becoming active do; the run loop keeps
// running frames, as it does while the movie player is up.
static void TakeScriptedPause(bool paused)
{
    PrintLine(paused ? "-> scripted pause" : "-> scripted resume");
    SetApplicationPaused(paused);
}

// A scripted "orientation" line turns the device. As a device's system
// does, the interface follows only while the game leaves rotation to the
// platform and allows that orientation; the run loop's orientation sync
// then turns the view and its surface, and the screen reports the new
// orientation to the scripts.
static void TakeScriptedOrientation(int orientation)
{
    static const int kMaskBits[5] = {0, 1, 2, 4, 8};
    if (orientation < 1 || orientation > 4)
        return;
    if (GetRequestedOrientation() != 5 || !IsOrientationAllowed(kMaskBits[orientation]))
    {
        PrintLine(("-> scripted orientation " + std::to_string(orientation) + ": the interface stays").c_str());
        return;
    }
    PrintLine(("-> scripted orientation " + std::to_string(orientation)).c_str());
    GetShellState().pendingOrientation = orientation;
}

AppController::AppController()
{
    gCurrent = this;
    SetScriptedAccelerationHandler(&TakeScriptedAcceleration);
    SetScriptedPauseHandler(&TakeScriptedPause);
    SetScriptedOrientationHandler(&TakeScriptedOrientation);
}

AppController::~AppController()
{
    DestroySurface(&GetMainSurface());
    ShellState& state = GetShellState();
    state.glContext = nullptr;
    state.glContextReady = false;
    if (gCurrent == this)
    {
        gCurrent = nullptr;
        SetScriptedAccelerationHandler(nullptr);
        SetScriptedPauseHandler(nullptr);
        SetScriptedOrientationHandler(nullptr);
    }
}

AppController* AppController::Current()
{
    return gCurrent;
}

bool AppController::HasExited() const
{
    return gExitRequested;
}

bool AppController::DidFinishLaunchingWithOptions(const LaunchOptions& options)
{
    PrintLine("-> applicationDidFinishLaunching()");
    if (options.hasLocalNotification)
        QueueLocalNotification(options.localNotification);
    if (options.hasRemoteNotification)
        QueueRemoteNotification(options.remoteNotification);
    StartDuzad();
    if (gExitRequested)
        return false;
    gPushClient.calls.push_back("start");
    gPushClient.calls.push_back("resetBadge");
    gPushClient.calls.push_back("registerForRemoteNotifications 4");
    return false;
}

void AppController::StartDuzad()
{
    ShellState& state = GetShellState();
    state.systemAtLeast30 = CompareVersions(kSystemVersion, "3.0") >= 0;
    state.systemAtLeast31 = CompareVersions(kSystemVersion, "3.1") >= 0;
    state.systemAtLeast50 = CompareVersions(kSystemVersion, "5.0") >= 0;
    state.systemAtLeast60 = CompareVersions(kSystemVersion, "6.0") >= 0;

    PlayerStartup(GetShellBundlePath());
    if (gExitRequested)
        return;
    if (GetSplashState().indicatorExists)
        GetSplashState().indicatorAnimating = true;
    PerformAfterDelay(0.1, [this]() { PrepareRunLoop(); });
}

void AppController::PrepareRunLoop()
{
    PlayerLoadFirstLevel();
    ProbeGLExtensions();
    ShellState& state = GetShellState();
    state.renderingPrepared = true;
    RemoveSplashView();
    PostShellNotification("UIDeviceOrientationDidChangeNotification");

    if (state.systemAtLeast31)
    {
        gDisplayLink.exists = true;
        gDisplayLink.paused = false;
        gDisplayLink.frameInterval = StartupFrameInterval(GetClampedTargetFrameRate());
        m_NextTick = PlatformGetTimeSinceStartup() + gDisplayLink.frameInterval * RefreshSeconds();
    }
    RegisterAccelerometer();
    if (Host() != nullptr)
        Host()->CreateKeyboardDelegate();
    Repaint();
    if (gExitRequested)
        return;
    Repaint();
}

void AppController::RepaintDisplayLink()
{
    gDisplayLink.paused = true;
    while (!gExitRequested && RunOnePendingSource())
    {
    }
    gDisplayLink.paused = false;
    if (!gExitRequested)
        Repaint();
}

void AppController::Repaint()
{
    ShellState& state = GetShellState();
    if (state.paused)
        return;
    EAGLSurface& surface = GetMainSurface();
    if (surface.colorRenderbuffer == 0 && state.glView != nullptr)
    {
        CreateSurface(state.glView, &surface);
        state.presentationSuppressed = true;
        PlayerLoopEntry();
        FinishRendering();
        state.presentationSuppressed = false;
        if (gExitRequested)
            return;
    }
    // Downloads advance and call back here, on the main thread, before the
    // frame that sees their results.
    PumpWebDownloads();
    CrossPromoFrame();
    UpdateInput();
    PlayerLoopEntry();
    if (gExitRequested)
        return;
    // A paused player renders nothing; the platform's views over it (the
    // cross-promotion module's product list, an alert) still change and are
    // presented.
    if (Host() != nullptr && PlatformViewsNeedPausedFrames(Host()->GetPlayerState() == kPlayerRunning))
        PresentMainSurface();
    // A run limited to a number of frames may reach its last one paused.
    if (Host() != nullptr && Host()->GetPlayerState() != kPlayerRunning && Host()->IsQuitRequested())
    {
        PlayerShutdown();
        ShellExitProcess(0);
        return;
    }
    SyncOrientation();

    if (GetAccelerometerFrequency() <= 0)
        return;
    if (gAccelerometerSampleSeen && gAccelerometer.hasDelegate)
        return;
    if (gAccelerometerCountdown <= 0)
    {
        PrintLine("-> force accelerometer registration");
        RegisterAccelerometer();
        gAccelerometerCountdown = 90;
    }
    --gAccelerometerCountdown;
}

void AppController::RegisterAccelerometer()
{
    gAccelerometer.hasDelegate = false;
    int frequency = GetAccelerometerFrequency();
    if (frequency <= 0)
        return;
    gAccelerometer.updateInterval = 1.0 / frequency;
    gAccelerometer.hasDelegate = true;
}

void AppController::DidAccelerate(float x, float y, float z, double timestamp)
{
    AccelerometerDidAccelerate(x, y, z, timestamp);
    gAccelerometerSampleSeen = true;
}

void AppController::WillResignActive()
{
    PrintLine("-> applicationWillResignActive()");
    SetApplicationPaused(true);
    GetShellState().paused = true;
}

void AppController::DidBecomeActive()
{
    PrintLine("-> applicationDidBecomeActive()");
    ShellState& state = GetShellState();
    if (state.paused)
        SetApplicationPaused(false);
    state.paused = false;
}

void AppController::DidEnterBackground()
{
    PrintLine("-> applicationDidEnterBackground()");
}

void AppController::WillEnterForeground()
{
    PrintLine("-> applicationWillEnterForeground()");
}

void AppController::DidReceiveMemoryWarning()
{
    PrintLine("WARNING -> applicationDidReceiveMemoryWarning()");
}

void AppController::WillTerminate()
{
    PrintLine("-> applicationWillTerminate()");
    gPushClient.calls.push_back("stop");
    PlayerShutdown();
}

void AppController::DidReceiveLocalNotification(const ShellDictionary& notification)
{
    QueueLocalNotification(notification);
}

void AppController::DidReceiveRemoteNotification(const ShellDictionary& userInfo)
{
    QueueRemoteNotification(userInfo);
}

void AppController::DidRegisterForRemoteNotificationsWithDeviceToken(const std::string& token)
{
    gPushClient.calls.push_back("deviceToken " + token);
    SetRemoteNotificationDeviceToken(token);
}

void AppController::DidFailToRegisterForRemoteNotificationsWithError(const std::string& error)
{
    SetRemoteNotificationError(error);
}

void AppController::MoviePlayBackDidFinish()
{
    SetApplicationPaused(false);
    GetShellState().statusBarHidden = true;
}

void AppController::PerformAfterDelay(double seconds, std::function<void()> callback)
{
    m_Scheduled.push_back({PlatformGetTimeSinceStartup() + seconds, std::move(callback)});
}

bool AppController::RunOnePendingSource()
{
    double now = PlatformGetTimeSinceStartup();
    for (size_t i = 0; i < m_Scheduled.size(); ++i)
    {
        if (m_Scheduled[i].due <= now + kDueTolerance)
        {
            std::function<void()> callback = std::move(m_Scheduled[i].callback);
            m_Scheduled.erase(m_Scheduled.begin() + long(i));
            callback();
            return true;
        }
    }
    // The device services' deferred work (a plug-in's answer, a movie's end)
    // is a run-loop source too, so it never runs inside a frame.
    if (RunDueServiceActions() > 0)
        return true;
    WindowBackend* backend = GetWindowBackend();
    ShellEvent event{ShellEventType::FocusLost};
    if (backend != nullptr && backend->PollEvent(event))
    {
        HandleEvent(event);
        return true;
    }
    return false;
}

void AppController::HandleEvent(const ShellEvent& event)
{
    switch (event.type)
    {
    case ShellEventType::FocusLost:
        WillResignActive();
        break;
    case ShellEventType::FocusGained:
        DidBecomeActive();
        break;
    case ShellEventType::Minimized:
        DidEnterBackground();
        break;
    case ShellEventType::Restored:
        WillEnterForeground();
        break;
    case ShellEventType::CloseRequested:
        WillTerminate();
        ShellExitProcess(0);
        break;
    case ShellEventType::SurfaceLost:
        // The next frame finds no colour renderbuffer and re-makes the surface.
        DestroySurface(&GetMainSurface());
        break;
    case ShellEventType::TouchBegan:
    case ShellEventType::TouchMoved:
    case ShellEventType::TouchEnded:
    {
        EAGLView* view = GetGLView();
        if (view == nullptr)
            break;
        int phase = event.type == ShellEventType::TouchBegan ? 0 : event.type == ShellEventType::TouchMoved ? 1 : 3;
        std::vector<ViewTouch> touches = {{1, event.x, event.y, phase}};
        if (event.type == ShellEventType::TouchBegan)
            view->TouchesBegan(touches, touches);
        else if (event.type == ShellEventType::TouchMoved)
            view->TouchesMoved(touches, touches);
        else
            view->TouchesEnded(touches, touches);
        break;
    }
    }
}

int AppController::RunMainLoop()
{
    while (!gExitRequested)
    {
        double now = PlatformGetTimeSinceStartup();
        if (gDisplayLink.exists && !gDisplayLink.paused && now + kDueTolerance >= m_NextTick)
        {
            const double tick = m_NextTick;
            RepaintDisplayLink();
            // Measured after the frame, so that an interval a script set in
            // it spaces the very next frame.
            const double period = gDisplayLink.frameInterval * RefreshSeconds();
            m_NextTick = tick + period;
            if (m_NextTick < now)
                m_NextTick = now + period; // a late frame starts a new cadence
            continue;
        }
        if (RunOnePendingSource())
            continue;
        double wake = gDisplayLink.exists ? m_NextTick : now + 0.005;
        for (const Scheduled& entry : m_Scheduled)
            wake = std::min(wake, entry.due);
        if (gClockSimulated)
        {
            gSimulatedClock.Advance(wake - now);
            continue;
        }
        // Asleep until the next display-link tick or scheduled source; the
        // tick's frame first runs every source that came in meanwhile. Without
        // a display link the window's events are looked at every 5 ms.
        double wait = wake - now;
        if (wait > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return gExitStatus;
}

void ResetAppControllerState()
{
    gPushClient = PushClientStandIn();
    gAccelerometer = SharedAccelerometer();
    gDisplayLink = DisplayLink();
    gAccelerometerSampleSeen = false;
    gAccelerometerCountdown = 0;
    gExitRequested = false;
    gExitStatus = 0;
    gClockSimulated = false;
}

extern "C" void _PlayMovie(const char* url)
{
    PrintConsole("-> _PlayMovie(%s)\n", url != nullptr ? url : "");
    SetApplicationPaused(true);
    AppController* controller = AppController::Current();
    if (controller != nullptr)
        controller->PerformAfterDelay(0.0, [controller]() { controller->MoviePlayBackDidFinish(); });
}
