/*
 * Turns size and orientation requests into a window rectangle and stored preferences, and answers
 * a few system queries. SetScreenOrientation works through SetResolutionImmediate, which sorts the
 * size, passes it to the window hook and then records it in PlayerPrefs. The copy buffer is
 * guarded by its own lock.
 */
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"

#include <algorithm>
#include <mutex>
#include <sys/sysinfo.h>

namespace
{
WindowRectHook s_WindowRect = nullptr;

int s_PhysicalMemoryMB = 0; // 0: not computed yet
std::mutex s_CopyBufferLock;
std::string s_CopyBuffer;
} // namespace

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool, int)
{
    // Sorting makes the order of the arguments irrelevant: 1920 x 1080 becomes 1080 x 1920 in
    // orientation 1 or 2. In an orientation outside 1 to 4, such as 5, the arguments are ignored
    // and the size already held is sent out and stored again.
    if (m_CurrentOrientation == 1 || m_CurrentOrientation == 2)
    {
        m_Width = std::min(width, height);
        m_Height = std::max(width, height);
    }
    else if (m_CurrentOrientation == 3 || m_CurrentOrientation == 4)
    {
        m_Width = std::max(width, height);
        m_Height = std::min(width, height);
    }
    if (s_WindowRect != nullptr)
        s_WindowRect(0, 0, m_Width, m_Height);
    PlayerPrefs::SetInt("Screenmanager Resolution Width", m_Width);
    PlayerPrefs::SetInt("Screenmanager Resolution Height", m_Height);
    PlayerPrefs::SetInt("Screenmanager Is Fullscreen mode", m_IsFullScreen ? 1 : 0);
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return {m_Width, m_Height, 60};
}

int ScreenManagerIPhone::GetIdleTimeout() const
{
    // SetIdleTimeout passes on only whether the timer runs, not the number, so a timeout of 30
    // reads back as 15.
    return IsIdleTimerEnabled() ? 15 : -1;
}

void ScreenManagerIPhone::SetIdleTimeout(int timeout)
{
    SetIdleTimerEnabled(timeout != -1);
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetScreenDPI();
}

void ScreenManagerIPhone::SetScreenOrientation(int code)
{
    if (code == m_CurrentOrientation || code > 5)
        return;
    // The new code must be in place before the call, which sorts the size by it.
    m_CurrentOrientation = code;
    SetResolutionImmediate(m_Width, m_Height, true, 60);
}

void CreateScreenManager()
{
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerIPhone());
}

void ReleaseScreenManager()
{
    delete GetScreenManagerPtr();
    SetScreenManager(nullptr);
}

void SetWindowRectHook(WindowRectHook hook)
{
    s_WindowRect = hook;
}

int GetPhysicalMemoryMB()
{
    if (s_PhysicalMemoryMB != 0)
        return s_PhysicalMemoryMB;
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes. The cast comes before the product so that it is
    // computed in 64 bits: 8 GiB gives 8589934592 >> 20 = 8192.
    const unsigned long long bytes = (unsigned long long)info.totalram * info.mem_unit;
    s_PhysicalMemoryMB = int(std::min<unsigned long long>(bytes >> 20, 0x7fffffff));
    return s_PhysicalMemoryMB;
}

std::string GetOperatingSystem()
{
    return GetSystemName() + " " + GetSystemVersionText();
}

int GetSystemLanguageCode()
{
    return GetSystemLanguage();
}

std::string GetCopyBuffer()
{
    std::lock_guard<std::mutex> guard(s_CopyBufferLock);
    return s_CopyBuffer;
}

void SetCopyBuffer(const std::string& text)
{
    std::lock_guard<std::mutex> guard(s_CopyBufferLock);
    s_CopyBuffer = text;
}

void ResetSystemInformationForTests()
{
    s_PhysicalMemoryMB = 0;
    SetCopyBuffer(std::string());
}
