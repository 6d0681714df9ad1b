// The stand-in host the shell's tests run on, in place of the program's
// EnginePlayerHost: no engine, managed runtime or device layer behind it.
// Its runtime start answers true and registers nothing; its input, screen
// manager and preference members only keep values.
//
// What it does for real: checks for "mainData" and registers the engine's
// classes; pauses and resumes; counts the frames of its player loop, each of
// which presents the previous frame and clears the main surface; raises the
// quit request after a given number of frames; and answers the GL-extension
// question from the shell's GL table.
#pragma once

#include "Classes/PlayerHost.h"

class StandInPlayerHost : public PlayerHost
{
public:
    StandInPlayerHost();

    // 0: never quit by itself.
    void SetQuitAfterFrames(int frames) { m_QuitAfterFrames = frames; }
    ShellPlayerSettings& MutableSettings() { return m_Settings; }
    int GetFramesRun() const { return m_FramesRun; }
    int GetGraphicsDeviceAPI() const { return m_DeviceAPI; }

    bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths,
                               const std::string& configurationDirectory) override;
    bool PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath) override;
    bool InitializeGfxDevice() override;
    bool CreateGraphicsDevice(int api) override;
    bool PlayerInitEngineGraphics() override;
    void LoadFirstLevel() override {}
    void StartFrameTiming() override {}
    void PlayerLoop() override;
    int GetPlayerState() override { return m_PlayerState; }
    void PausePlayer(int state) override;
    void PlayerCleanup(bool fullCleanup, bool forceQuit) override;
    bool IsQuitRequested() override { return m_QuitRequested; }
    int GetTargetFrameRate() override { return m_TargetFrameRate; }
    void SyncPlayerPrefs() override {}
    const ShellPlayerSettings& GetPlayerSettings() override { return m_Settings; }
    void SetAllowedOrientation(int maskBit, bool allowed) override;
    int GetAllowedOrientations() override { return m_AllowedOrientations; }
    int GetRequestedOrientation() override { return m_RequestedOrientation; }
    void SetRequestedOrientation(int code) override { m_RequestedOrientation = code; }
    void SetScreenOrientation(int code) override { m_ScreenOrientation = code; }
    void SetScreenManagerSize(int width, int height) override;
    void SetRenderWindowRect(int width, int height) override {}
    void FinishRendering() override;
    void SetDefaultFramebuffer(uint32_t framebuffer) override { m_DefaultFramebuffer = framebuffer; }
    bool IsGLExtensionSupported(const char* name) override;
    void ResetInput() override {}
    void AgeTouches() override {}
    void AddAcceleration(float x, float y, float z, double timestamp) override {}
    void ProcessTouches(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches) override
    {
    }
    void CreateKeyboardDelegate() override {}
    void HideKeyboardInputViews() override {}
    void ShowKeyboardInputViews() override {}
    void ReopenSoundSystem() override {}
    void CloseSoundSystem() override {}
    void ExitProcess(int status) override;

    void SetTargetFrameRate(int target) { m_TargetFrameRate = target; }

private:
    ShellPlayerSettings m_Settings;
    int m_PlayerState = kPlayerRunning;
    bool m_QuitRequested = false;
    int m_QuitAfterFrames = 0;
    int m_FramesRun = 0;
    bool m_FrameRendered = false;
    int m_TargetFrameRate = 0;
    int m_AllowedOrientations = 0;
    int m_RequestedOrientation = 0;
    int m_ScreenOrientation = 0;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    uint32_t m_DefaultFramebuffer = 0;
    int m_DeviceAPI = 0;
};
