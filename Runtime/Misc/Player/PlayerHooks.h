// What the program's platform provides to the player: presenting the frame
// and the surface, the screen manager with the screen's size and refresh
// rate, the cursor, the frame's pixels and the render window rectangle for
// screenshots, the display link's frame interval, the device layer's
// on-screen keyboard, video textures and shutdown, and the managed runtime's
// collection and shutdown. The player calls every engine subsystem directly.
//
// Every member does nothing by default (the screen is 0 x 0 at 0 Hz); the
// program's host (EnginePlayerHost, Classes/EnginePlayerHooks.cpp) installs
// its implementations with SetPlayerHooks. Main thread only.
#pragma once

#include "Runtime/Math/Rect.h"

#include <cstdint>

// The void hooks without arguments.
#define PLAYER_VOID_HOOKS(X)                                                                                          \
    X(PresentFrame)                                                                                                   \
    X(CreateScreenManager)                                                                                            \
    X(ApplyPendingScreenChanges)                                                                                      \
    X(ReleaseScreenManager)                                                                                           \
    X(RecomputeFrameInterval)                                                                                         \
    X(HideOnScreenKeyboard)                                                                                           \
    X(UpdateVideoTextures)                                                                                            \
    X(PauseVideoTextures)                                                                                             \
    X(StopVideoTextures)                                                                                              \
    X(ManagedFullCollect)                                                                                             \
    X(ShutdownManagedRuntime)                                                                                         \
    X(ShutdownDeviceLayer)

class PlayerHooks
{
public:
    virtual ~PlayerHooks() = default;

#define PLAYER_DECLARE_VOID_HOOK(name)                                                                                \
    virtual void name() {}
    PLAYER_VOID_HOOKS(PLAYER_DECLARE_VOID_HOOK)
#undef PLAYER_DECLARE_VOID_HOOK

    // Screen manager.
    virtual void SetCursorInsideWindow(bool inside) {}
    virtual void SetAllowCursorLock(bool allow) {}
    virtual int GetScreenWidth() { return 0; }
    virtual int GetScreenHeight() { return 0; }
    // Refresh rate of the current resolution; 0 or less when unknown.
    virtual int GetRefreshRate() { return 0; }

    // Screenshots. Reads the rectangle of the bound frame buffer as RGBA32
    // into destination (width x height x 4 bytes, bottom row first); false
    // when nothing can be read.
    virtual bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination) { return false; }
    // The render window rectangle in pixels as the platform last set it;
    // the capture reads it while no render manager exists.
    virtual Rectf GetRenderWindowRect() { return Rectf(); }
};

// Never null: the default hooks until something else is installed; null
// restores them.
PlayerHooks& GetPlayerHooks();
void SetPlayerHooks(PlayerHooks* hooks);
