// What the program's platform provides to the player: presenting the frame
// and the surface, the screen manager with the screen's size and refresh
// rate, the cursor, the display link's frame interval, the device layer's
// on-screen keyboard, video textures and shutdown, and the managed runtime's
// collection and shutdown. The player calls every engine subsystem directly.
//
// Every member does nothing by default (the screen is 0 x 0 at 0 Hz); the
// program's host (EnginePlayerHost, Classes/EnginePlayerHooks.cpp) installs
// its implementations with SetPlayerHooks. Main thread only.
#pragma once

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
};

// Never null: the default hooks until something else is installed; null
// restores them.
PlayerHooks& GetPlayerHooks();
void SetPlayerHooks(PlayerHooks* hooks);
