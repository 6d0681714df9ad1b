// ScreenManagerIPhone: the platform's screen manager, and the device layer's
// small system-information functions.
//
// The size is kept sorted for the current orientation: portrait (1, 2) has
// width <= height, landscape (3, 4) width >= height. Every resolution change
// tells the render manager the new window rectangle and stores
// "Screenmanager Resolution Width", "Screenmanager Resolution Height" and
// "Screenmanager Is Fullscreen mode" in PlayerPrefs.
//
// Main thread only.
#pragma once

#include "Runtime/Graphics/ScreenManager.h"

#include <string>

class ScreenManagerIPhone : public ScreenManager
{
public:
    // Sorts the size for the current orientation (the last two arguments are
    // not used), sets the render window rectangle and stores the three
    // preferences. Always true.
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    // (width, height, 60).
    ScreenResolution GetCurrentResolution() const override;
    // -1 while the idle timer is disabled, else 15.
    int GetIdleTimeout() const override;
    // -1 disables the idle timer; any other value enables it.
    void SetIdleTimeout(int timeout) override;
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    float GetDPI() const override;
    // Codes above 5 and the current code change nothing. Otherwise the code
    // becomes current and the resolution is set again, which re-sorts the
    // size and stores the preferences.
    void SetScreenOrientation(int code) override;
};

// The single screen manager: CreateScreenManager makes a ScreenManagerIPhone
// and installs it (GetScreenManager); ReleaseScreenManager deletes it.
void CreateScreenManager();
void ReleaseScreenManager();

// Receives the render manager's new window rectangle; installed by whoever
// owns the render manager. Null: the rectangle goes nowhere.
typedef void (*WindowRectHook)(int x, int y, int width, int height);
void SetWindowRectHook(WindowRectHook hook);

// System information.
// Physical memory in megabytes (sysinfo), computed once; 0 when the system
// does not answer (and asked again next time).
int GetPhysicalMemoryMB();
// "<system name> <system version>".
std::string GetOperatingSystem();
int GetSystemLanguageCode();
// A text held by this process only (not the desktop clipboard); empty at start.
std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);

// Tests: forget the cached memory size and empty the copy buffer.
void ResetSystemInformationForTests();
