// The engine and shell services the device-service stand-ins call, behind
// replaceable hooks. The shell installs the real ones at start-up; until
// then pausing does nothing, the clock is PlatformGetTimeSinceStartup and the
// screen values come from the screen manager when one exists.
#pragma once

#include <functional>

struct ServiceRect
{
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ServiceRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

struct ServiceHost
{
    // SetApplicationPaused of the shell's player entry points.
    std::function<void(bool)> setApplicationPaused;
    // PausePlayer of the engine core: 0 running, 2 paused with the screen
    // manager released.
    std::function<void(int)> pausePlayer;
    // Seconds since start-up.
    std::function<double()> timeSinceStartup;
    // Current screen orientation code (1 to 4; 0 when unknown).
    std::function<int()> screenOrientation;
    // Screen height in pixels and the shell's content scale.
    std::function<int()> screenHeight;
    std::function<float()> contentScale;
    std::function<float()> screenDPI;
    // The GL view's bounds, the application frame and the screen bounds, in
    // points; the status bar's frame.
    std::function<ServiceRect()> viewBounds;
    std::function<ServiceRect()> applicationFrame;
    std::function<ServiceRect()> screenBounds;
    std::function<ServiceRect()> statusBarFrame;
    // Shows or hides the status bar.
    std::function<void(bool)> setStatusBarHidden;
};

// The hooks in use. Setting a hook to empty restores its default.
ServiceHost& GetServiceHost();
// Restores every default.
void ResetServiceHost();

// Calls through the hooks, falling back to the defaults.
void ServiceSetApplicationPaused(bool paused);
void ServicePausePlayer(int state);
double ServiceTime();
int ServiceScreenOrientation();
int ServiceScreenHeight();
float ServiceContentScale();
float ServiceScreenDPI();
ServiceRect ServiceViewBounds();
ServiceRect ServiceApplicationFrame();
ServiceRect ServiceScreenBounds();
ServiceRect ServiceStatusBarFrame();
void ServiceSetStatusBarHidden(bool hidden);

// Actions that the platform would run later on the main thread's run loop
// (delayed sends, player notifications). The shell calls
// RunDueServiceActions once per frame; each action runs once, on the main
// thread, when the clock has reached its time.
void ScheduleServiceAction(double delaySeconds, std::function<void()> action);
// Runs every action due by now; returns how many ran.
int RunDueServiceActions();
void ClearServiceActions();
int GetPendingServiceActionCount();
