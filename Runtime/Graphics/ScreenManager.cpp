/*
 * Keeps the screen state and defers resolution and full-screen changes until ApplyPendingChanges.
 * Both kinds of request end in the virtual SetResolutionImmediate, which refuses here, so a
 * subclass has to do the actual switch.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/GfxDevice/DeviceCaps.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
StatusBarSyncHook s_StatusBarSync = nullptr;
} // namespace

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1),
      m_RequestedHeight(-1),
      m_RequestedFullScreen(-1),
      m_RequestedRefreshRate(-1),
      m_Reserved0(0),
      m_RequestedResolutionFullScreen(false),
      m_CursorVisible(true),
      m_CursorLock(false),
      m_IsFullScreen(false),
      m_Width(0),
      m_Height(0),
      m_AllowedOrientations(0),
      m_CurrentOrientation(1),
      m_Reserved1(0),
      m_RequestedOrientation(0)
{
}

void ScreenManager::ApplyPendingChanges()
{
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        const int width = m_RequestedWidth;
        const int height = m_RequestedHeight;
        // Cleared before the virtual call, so a request queued during that call survives until the
        // next run.
        m_RequestedWidth = -1;
        m_RequestedHeight = -1;
        SetResolutionImmediate(width, height, m_RequestedResolutionFullScreen, m_RequestedRefreshRate);
    }
    // Runs after the resolution request, so ChangeFullScreen compares with the state which that
    // change left behind.
    if (m_RequestedFullScreen != -1)
    {
        const bool fullScreen = m_RequestedFullScreen != 0;
        m_RequestedFullScreen = -1;
        ChangeFullScreen(fullScreen);
    }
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
    // Goes through the virtual pair so that a subclass can react to the new lock state; the base
    // setter ignores it.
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
    m_RequestedResolutionFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::QueueFullScreenRequest(bool fullScreen)
{
    m_RequestedFullScreen = fullScreen ? 1 : 0;
}

void ScreenManager::ChangeFullScreen(bool fullScreen)
{
    // Applied before the comparison, so on a forced-windowed device that is already windowed a
    // full-screen request does nothing.
    if (GetDeviceCaps().forceWindowed)
        fullScreen = false;
    if (fullScreen == IsFullScreen())
        return;
    SetResolutionImmediate(GetWidth(), GetHeight(), fullScreen, 0);
}

void ScreenManager::ChangeCursorVisibility(bool visible)
{
    m_CursorVisible = visible;
    if (!visible)
        DesktopSetter2(false);
}

void ScreenManager::SetAllowedOrientation(int maskBit, bool allowed)
{
    // The hook runs while the mask still holds its old value.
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
    // Needs an installed manager; where there may be none, use GetScreenManagerPtr and test for
    // null.
    return *s_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    s_ScreenManager = manager;
}
