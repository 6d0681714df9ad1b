// The host arcade runs with: the shell's default host with the engine's
// player in place of its stand-in engine life. Start-up, the first level,
// each frame, pause and shutdown call the player (Runtime/Misc/Player); the
// player's graphics-device hooks present and clear the main surface as the
// default host's frames did. The managed runtime and the remaining device
// services stay the default host's.
//
// Main thread only.
#pragma once

#include "Classes/DefaultPlayerHost.h"
#include "Runtime/Misc/Player/PlayerHooks.h"

class EnginePlayerHost : public DefaultPlayerHost
{
public:
    EnginePlayerHost();
    ~EnginePlayerHost() override;

    // 0: never quit by itself; else raise the quit request after that many
    // frames, as a script's quit does.
    void SetFrameLimit(int frames) { m_FrameLimit = frames; }
    int GetEngineFramesRun() const { return m_Frames; }

    bool PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath) override;
    bool PlayerInitEngineGraphics() override;
    void LoadFirstLevel() override;
    void PlayerLoop() override;
    void PausePlayer(int state) override;
    void PlayerCleanup(bool fullCleanup, bool forceQuit) override;
    bool IsQuitRequested() override;
    void SetScreenManagerSize(int width, int height) override;
    void SetDefaultFramebuffer(uint32_t framebuffer) override;

private:
    class SurfaceHooks : public PlayerHooks
    {
    public:
        void PresentFrame() override;
        void BeginFrame() override;
        int GetScreenWidth() override { return width; }
        int GetScreenHeight() override { return height; }
        int width = 0;
        int height = 0;
        uint32_t framebuffer = 0;
    };

    SurfaceHooks m_Hooks;
    bool m_EngineStarted = false;
    bool m_CleanedUp = false;
    int m_FrameLimit = 0;
    int m_Frames = 0;
};
