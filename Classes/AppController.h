// AppController: the application delegate. It starts the player (managed
// runtime, engine, graphics device) at launch, loads the first level 0.1 s
// later and then pumps one player-loop pass per display-link tick. It turns
// the window's life-cycle events into pause, resume and shutdown, feeds the
// accelerometer to the input layer and forwards notifications and the
// push-notification registration.
//
// The Linux main loop (RunMainLoop) stands in for the platform's run loop: it
// serves scheduled callbacks and window events as run-loop sources and ticks
// the display link, a 60 Hz timer divided by the frame interval. Life-cycle
// lines go to the standard output with the prefix "-> ". Main thread only.
#pragma once

#include "Classes/PlayerEntryPoints.h"

#include <functional>
#include <string>
#include <vector>

struct ShellEvent;

// Launch options: an optional local and remote notification.
struct LaunchOptions
{
    bool hasLocalNotification = false;
    ShellDictionary localNotification;
    bool hasRemoteNotification = false;
    ShellDictionary remoteNotification;
};

// The push-notification client: a stand-in that records the calls it gets.
struct PushClientStandIn
{
    std::vector<std::string> calls;
};
PushClientStandIn& GetPushClient();

// The shared accelerometer: its delegate and update interval. Nothing on
// this platform delivers samples yet.
struct SharedAccelerometer
{
    bool hasDelegate = false;
    double updateInterval = 0.0;
};
SharedAccelerometer& GetSharedAccelerometer();

// The display link: a timer that fires every frameInterval refreshes of a
// 60 Hz display.
struct DisplayLink
{
    bool exists = false;
    bool paused = false;
    int frameInterval = 1;
};
DisplayLink& GetDisplayLink();

// The frame interval for a start-up target (0 or less means 30, at most 60)
// and for a target set later (below 1 means 60).
int StartupFrameInterval(int clampedTarget);
int FrameIntervalForTarget(int target);
// Called by the engine when a script sets the target frame rate; the
// display link spaces its next tick by the new interval.
void SetDisplayLinkFrameInterval(int target);

// --frame-time: the process runs on a simulated clock that only the main
// loop moves, never waiting for real time. A display refresh lasts
// secondsPerFrame divided by the start-up frame interval, so every frame at
// the start-up rate advances the clock, and with it game time, by exactly
// secondsPerFrame; a script's target frame rate changes the interval as on
// the device. Call before anything reads the clock; 0 or less restores the
// real clock.
void UseSimulatedFrameTime(double secondsPerFrame);
bool IsFrameTimeSimulated();

// The application folder that holds "Data" (the platform's main bundle).
void SetShellBundlePath(const std::string& path);
const std::string& GetShellBundlePath();

// Starts the player; each failure prints its line and ends the process with
// status 1.
void PlayerStartup(const std::string& bundlePath);
// One player-loop pass; a script's quit shuts the player down and ends the
// process with status 0.
void PlayerLoopEntry();
// DUZAD_COLLECT_EVERY_FRAME: a full collection of the managed heap after
// every frame, which moves every young object the engine might still hold an
// address of (a test of the engine's handles under the moving collector).
void SetCollectEveryFrame(bool collect);
// True while a player-loop pass runs (scripts and the frame's rendering are
// under way): the shell cannot start another pass then.
bool IsRunningPlayerLoop();

class AppController
{
public:
    AppController();
    ~AppController();

    // Delegate methods.
    bool DidFinishLaunchingWithOptions(const LaunchOptions& options);
    void StartDuzad();
    void PrepareRunLoop();
    void RepaintDisplayLink();
    void Repaint();
    void RegisterAccelerometer();
    void DidAccelerate(float x, float y, float z, double timestamp);
    void WillResignActive();
    void DidBecomeActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    void WillTerminate();
    int SupportedInterfaceOrientationsForWindow() const { return 30; }
    void DidReceiveLocalNotification(const ShellDictionary& notification);
    void DidReceiveRemoteNotification(const ShellDictionary& userInfo);
    void DidRegisterForRemoteNotificationsWithDeviceToken(const std::string& token);
    void DidFailToRegisterForRemoteNotificationsWithError(const std::string& error);
    void MoviePlayBackDidFinish();

    // The run loop: callbacks due after a delay, and one pending source at a
    // time (a due callback first, then a window event).
    void PerformAfterDelay(double seconds, std::function<void()> callback);
    bool RunOnePendingSource();
    void HandleEvent(const ShellEvent& event);

    // Runs sources and display-link ticks until the process is to end.
    // Answers the exit status.
    int RunMainLoop();

    // Set once the process is to end (the host's exit did not end it, as in
    // tests).
    bool HasExited() const;

    static AppController* Current();

private:
    struct Scheduled
    {
        double due;
        std::function<void()> callback;
    };
    std::vector<Scheduled> m_Scheduled;
    double m_NextTick = 0.0;
};

// Records an exit request of the shell and hands it to the host.
void ShellExitProcess(int status);
bool ShellExitRequested();
int ShellExitStatus();

// Tests: back to a process that has not launched.
void ResetAppControllerState();

// The movie entry point scripts call.
extern "C" __attribute__((visibility("default"), used)) void _PlayMovie(const char* url);
