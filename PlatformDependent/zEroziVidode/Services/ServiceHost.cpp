/*
 * Routes requests for pausing, time, screen values and the status bar through one replaceable set
 * of hooks, and keeps a queue of delayed actions. Whether a hook is set is tested at the time of
 * each call, so hooks can be swapped while the program runs. The same clock stamps an action when
 * it is scheduled and later decides whether it is due. Nothing here takes a lock, so the hooks and
 * the queue rely on being used from one thread.
 */
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <vector>

namespace
{
ServiceHost s_Host;

struct PendingAction
{
    // Absolute time on the ServiceTime clock, not a delay; queued times are not adjusted when the
    // timeSinceStartup hook is replaced.
    double when;
    long order;
    std::function<void()> action;
};
std::vector<PendingAction> s_Actions;
long s_NextOrder = 0;
} // namespace

ServiceHost& GetServiceHost()
{
    return s_Host;
}

// Queued actions and the order counter survive this.
void ResetServiceHost()
{
    s_Host = ServiceHost();
}

void ServiceSetApplicationPaused(bool paused)
{
    if (s_Host.setApplicationPaused)
        s_Host.setApplicationPaused(paused);
}

void ServicePausePlayer(int state)
{
    if (s_Host.pausePlayer)
        s_Host.pausePlayer(state);
}

double ServiceTime()
{
    return s_Host.timeSinceStartup ? s_Host.timeSinceStartup() : PlatformGetTimeSinceStartup();
}

int ServiceScreenOrientation()
{
    if (s_Host.screenOrientation)
        return s_Host.screenOrientation();
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : 1;
}

int ServiceScreenHeight()
{
    if (s_Host.screenHeight)
        return s_Host.screenHeight();
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 480;
}

float ServiceContentScale()
{
    return s_Host.contentScale ? s_Host.contentScale() : 1.0f;
}

float ServiceScreenDPI()
{
    return s_Host.screenDPI ? s_Host.screenDPI() : GetScreenDPI();
}

ServiceRect ServiceViewBounds()
{
    if (s_Host.viewBounds)
        return s_Host.viewBounds();
    // The window in points: the screen manager's size over the content scale.
    ScreenManager* screen = GetScreenManagerPtr();
    // A zero or negative scale counts as 1, which keeps the divisions below defined; 960 by 640
    // pixels at scale 2 give 480 by 320 points.
    const float scale = ServiceContentScale() > 0 ? ServiceContentScale() : 1.0f;
    if (screen != nullptr && screen->GetWidth() > 0 && screen->GetHeight() > 0)
        return {0, 0, screen->GetWidth() / scale, screen->GetHeight() / scale};
    return {0, 0, 320, 480};
}

ServiceRect ServiceApplicationFrame()
{
    return s_Host.applicationFrame ? s_Host.applicationFrame() : ServiceViewBounds();
}

ServiceRect ServiceScreenBounds()
{
    return s_Host.screenBounds ? s_Host.screenBounds() : ServiceViewBounds();
}

ServiceRect ServiceStatusBarFrame()
{
    if (s_Host.statusBarFrame)
        return s_Host.statusBarFrame();
    // A hidden status bar, as the game runs full screen.
    return {0, 0, 0, 0};
}

void ServiceSetStatusBarHidden(bool hidden)
{
    if (s_Host.setStatusBarHidden)
        s_Host.setStatusBarHidden(hidden);
}

void ScheduleServiceAction(double delaySeconds, std::function<void()> action)
{
    s_Actions.push_back({ServiceTime() + delaySeconds, s_NextOrder++, std::move(action)});
}

int RunDueServiceActions()
{
    int ran = 0;
    const double now = ServiceTime();
    // Due actions run by time, then in the order they were scheduled. An
    // action may schedule more; those wait for the next call.
    const long limit = s_NextOrder;
    // With the clock at 5.0, actions queued for 3.0, 2.0 and 3.0 run second, first and third. The
    // limit also stops an action that reschedules itself without delay from keeping this loop
    // going.
    for (;;)
    {
        size_t best = s_Actions.size();
        for (size_t i = 0; i < s_Actions.size(); ++i)
            if (s_Actions[i].when <= now && s_Actions[i].order < limit &&
                (best == s_Actions.size() || s_Actions[i].when < s_Actions[best].when ||
                 (s_Actions[i].when == s_Actions[best].when && s_Actions[i].order < s_Actions[best].order)))
                best = i;
        if (best == s_Actions.size())
            break;
        // Moved out and erased before the call, because the action may itself schedule or clear
        // actions and so move or destroy the vector's elements.
        std::function<void()> action = std::move(s_Actions[best].action);
        s_Actions.erase(s_Actions.begin() + long(best));
        action();
        ++ran;
    }
    return ran;
}

void ClearServiceActions()
{
    s_Actions.clear();
}

int GetPendingServiceActionCount()
{
    return int(s_Actions.size());
}
