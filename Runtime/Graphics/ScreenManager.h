// ScreenManager: the screen's state as the engine sees it: the current
// resolution, the orientation, the orientations the player may rotate to, a
// full-screen flag, and resolution or full-screen changes requested during a
// frame, applied at a fixed point of the player loop (ApplyPendingChanges).
//
// This class holds the interface and desktop-style defaults; the device
// layer's ScreenManagerIPhone is the platform subclass and the one instance
// CreateScreenManager makes (PlatformDependent/zEroziVidode/ScreenManagerIPhone.h).
//
// Main thread only.
#pragma once

#include <vector>

struct ScreenResolution
{
    int width;
    int height;
    int refreshRate;
};

class ScreenManager
{
public:
    ScreenManager();
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // The virtual operations in slot order.
    // 1. Once per frame near the end of the player loop: applies a queued
    //    resolution request (when both sides are set), then a queued
    //    full-screen request.
    virtual void ApplyPendingChanges();
    // 2. Base: refuses.
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    // 3.
    virtual std::vector<ScreenResolution> GetResolutions() const;
    // 4. Base: (width, height, 0).
    virtual ScreenResolution GetCurrentResolution() const;
    // 5-10. Desktop window and cursor options; nothing on this platform
    //    reacts to them.
    virtual bool DesktopQuery1() const { return true; }
    virtual void DesktopSetter1(bool) {}
    virtual bool DesktopQuery2() const { return false; }
    virtual void DesktopSetter2(bool) {}
    virtual bool DesktopQuery3() const { return true; }
    virtual void DesktopSetter3(bool) {}
    // 11, 12. Seconds until the screen dims; -1 never. Base: -1, ignored.
    virtual int GetIdleTimeout() const { return -1; }
    virtual void SetIdleTimeout(int) {}
    // 13, 14. A fourth desktop option.
    virtual bool DesktopQuery4() const { return true; }
    virtual void DesktopSetter4(bool) {}
    // 15, 16. The cursor-lock flag; setting it stores the flag, then passes
    //    the first desktop query's answer to the first desktop setter.
    virtual bool GetCursorLock() const { return m_CursorLock; }
    virtual void SetCursorLock(bool lock);
    // 17, 18. The current size in pixels.
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    // 19. Base: 0.
    virtual float GetDPI() const { return 0.0f; }
    // 20, 21.
    virtual bool IsFullScreen() const { return m_IsFullScreen; }
    virtual int GetScreenOrientation() const { return m_CurrentOrientation; }
    // 22. Base: stores the code.
    virtual void SetScreenOrientation(int code) { m_CurrentOrientation = code; }
    // 23. Stores the size as the platform reports it.
    virtual void StoreScreenSize(int width, int height);

    // Records a resolution change for the next ApplyPendingChanges; -1 for a
    // side leaves it unrequested (a side alone waits for the other).
    void QueueResolutionRequest(int width, int height, bool fullScreen, int refreshRate);
    // Records a full-screen change for the next ApplyPendingChanges.
    void QueueFullScreenRequest(bool fullScreen);

    // Full screen on or off now. DeviceCaps::forceWindowed turns a request
    // into windowed; a flag equal to IsFullScreen() changes nothing; else
    // SetResolutionImmediate(width, height, flag, 0).
    void ChangeFullScreen(bool fullScreen);
    // Stores the cursor flag; hiding it also passes false to the second
    // desktop setter. Called with false when the player pauses or quits.
    void ChangeCursorVisibility(bool visible);
    bool GetCursorVisible() const { return m_CursorVisible; }

    // Sets or clears a bit of the allowed-orientation mask (1 portrait,
    // 2 portrait upside down, 4 landscape left, 8 landscape right), after
    // letting the shell refresh its status bar.
    void SetAllowedOrientation(int maskBit, bool allowed);
    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    bool IsOrientationAllowed(int maskBit) const { return (m_AllowedOrientations & maskBit) != 0; }

    // What the player wants: 1 to 4, or 5 for automatic rotation (0: none).
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetRequestedOrientation(int code) { m_RequestedOrientation = code; }

protected:
    int m_RequestedWidth;                // -1: nothing requested
    int m_RequestedHeight;               // -1: nothing requested
    int m_RequestedFullScreen;           // -1: nothing requested, else 0 or 1
    int m_RequestedRefreshRate;          // -1 on construction
    int m_Reserved0;                     // kept at 0
    bool m_RequestedResolutionFullScreen; // the full-screen flag of the resolution request
    bool m_CursorVisible;
    bool m_CursorLock;
    bool m_IsFullScreen;
    int m_Width;
    int m_Height;
    int m_AllowedOrientations;
    int m_CurrentOrientation; // 1 portrait, 2 upside down, 3 and 4 landscape, 5 automatic
    int m_Reserved1;          // kept at 0
    int m_RequestedOrientation;
};

// Runs before the allowed-orientation mask changes; the shell installs its
// status-bar refresh here. Null: nothing runs.
typedef void (*StatusBarSyncHook)();
void SetStatusBarSyncHook(StatusBarSyncHook hook);

// The single screen manager (not owned here): the device layer's
// CreateScreenManager installs it, its ReleaseScreenManager removes it; null
// in between.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
void SetScreenManager(ScreenManager* manager);
