/*
 * Keeps the process's one screen manager and the base behaviour that platforms build on.
 * QueueResolutionRequest only records a size; ApplyPendingChanges later hands it to the virtual
 * SetResolutionImmediate, so nothing changes until the pending request is applied. The base
 * version refuses the change, and a derived class overrides it to do the work.
 */
#include "PlatformDependent/zEroziVidode/ScreenManager.h"

#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
StatusBarSyncHook s_StatusBarSync = nullptr;
} // namespace

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1),
      m_RequestedHeight(-1),
      m_RequestedFullScreen(false),
      m_RequestedRefreshRate(-1),
      m_Width(0),
      m_Height(0),
      m_IsFullScreen(false),
      m_CursorLock(false),
      m_AllowedOrientations(0),
      m_CurrentOrientation(1),
      m_RequestedOrientation(0)
{
}

void ScreenManager::ApplyPendingChanges()
{
    // A -1 in either dimension means that no request is pending.
    if (m_RequestedWidth == -1 || m_RequestedHeight == -1)
        return;
    const int width = m_RequestedWidth;
    const int height = m_RequestedHeight;
    // The request is cleared before the call, so one queued while SetResolutionImmediate runs
    // survives for the next ApplyPendingChanges, and a refused change is not tried again.
    m_RequestedWidth = -1;
    m_RequestedHeight = -1;
    SetResolutionImmediate(width, height, m_RequestedFullScreen, m_RequestedRefreshRate);
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

std::vector<ScreenResolution> ScreenManager::GetResolutions() const
{
    return {};
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    return {m_Width, m_Height, 0};
}

void ScreenManager::SetCursorLock(bool lock)
{
    m_CursorLock = lock;
    DesktopSetter1(DesktopQuery1());
}

void ScreenManager::StoreScreenSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

void ScreenManager::QueueResolutionRequest(int width, int height, bool fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

// The hook runs before the mask changes, so it still finds the old orientations. With the mask at
// 5, disallowing bit 4 leaves 1.
void ScreenManager::SetAllowedOrientation(int maskBit, bool allowed)
{
    if (s_StatusBarSync != nullptr)
        s_StatusBarSync();
    if (allowed)
        m_AllowedOrientations |= maskBit;
    else
        m_AllowedOrientations &= ~maskBit;
}

void SetStatusBarSyncHook(StatusBarSyncHook hook)
{
    s_StatusBarSync = hook;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

ScreenManager& GetScreenManager()
{
    // CreateScreenManager must have run before; GetScreenManagerPtr is the form that can answer
    // null.
    return *s_ScreenManager;
}

void CreateScreenManager()
{
    if (s_ScreenManager == nullptr)
        s_ScreenManager = new ScreenManagerIPhone();
}

void ReleaseScreenManager()
{
    delete s_ScreenManager;
    s_ScreenManager = nullptr;
}
