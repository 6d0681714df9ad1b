// The host arcade runs with (the shell's tests run on a stand-in of their own,
// tests/support/shell): the engine's player, the managed runtime and the device layer behind every
// member the shell calls.
//
// Start-up starts the managed runtime (its internal calls are the program's list,
// RegisterAllInternalCalls), then the engine; the MonoManager loaded with the global managers loads
// the script assemblies from "Managed" under the data folder.
//
// The first level, each frame, pause and shutdown call the player (Runtime/Misc/Player); its hooks
// create and release the device layer's screen manager, deliver the native-to-script message queue,
// apply screen changes, write the preferences and shut the runtime down. Every engine step of the
// frame runs: the streamed archives' update, the preload manager's step (levels are read on its
// loading thread, which the runtime knows while it runs), the game-service result; the job
// scheduler lives from graphics start-up to shutdown, and the engine's own random generators are
// reseeded after a level load.
//
// The game service is the local one (FakeGameService). Input is the device layer's touch table, fed
// by SDL's events (the window back end) or a scripted-input file (--input), aged once per frame.
// The player's graphics-device hooks present the frame through the device, or the main surface
// while there is none.
//
// The shell reads the loaded PlayerSettings and QualitySettings (the defaults before the engine
// starts and after its clean-up); orientations go to the device layer's screen manager once it
// exists and are kept here until then; the player's screenshot capture reads the frame back through
// the hooks (the main surface's bound framebuffer); a script's target frame rate sets the display
// link's interval; the on-screen keyboard is the device layer's and hides when a level replaces the
// scene.
//
// Main thread only.
#pragma once

#include "Classes/PlayerHost.h"
#include "Runtime/Misc/Player/PlayerHooks.h"

#include <map>

class GfxDevice;

class EnginePlayerHost : public PlayerHost
{
public:
    EnginePlayerHost();
    ~EnginePlayerHost() override;

    // 0: never quit by itself; else raise the quit request after that many
    // frames, as a script's quit does.
    void SetFrameLimit(int frames) { m_FrameLimit = frames; }
    int GetEngineFramesRun() const { return m_Frames; }
    // Not empty: every 60th frame is captured into this folder as
    // frame-NNNNNN.png, through the engine's screenshot capture, the
    // display's ticks while the player is paused counting as frames (a
    // paused frame is captured when the shell presents the platform's views
    // over the paused player).
    void SetScreenshotFolder(const std::string& folder) { m_ScreenshotFolder = folder; }

    bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths,
                               const std::string& configurationDirectory) override;
    bool PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath) override;
    // Runs the shell's device factory (CreateGfxDevice) and hands the
    // device it made to the engine's device start-up.
    bool InitializeGfxDevice() override;
    // The device of this API (1: ES 1.1, 2: ES 2.0) for the shell's current
    // context, its GL table filled from the shell's loader; any other API
    // makes none.
    bool CreateGraphicsDevice(int api) override;
    // False when no device API was chosen.
    bool PlayerInitEngineGraphics() override;
    void StartFrameTiming() override;
    // The device's, else the shell's glFinish.
    void FinishRendering() override;
    // The device's extension list (HasGLExtension).
    bool IsGLExtensionSupported(const char* name) override;
    void LoadFirstLevel() override;
    void PlayerLoop() override;
    int GetPlayerState() override { return m_PlayerState; }
    void PausePlayer(int state) override;
    void PlayerCleanup(bool fullCleanup, bool forceQuit) override;
    bool IsQuitRequested() override;
    int GetTargetFrameRate() override;
    void SyncPlayerPrefs() override;
    // The audio manager's sound system, closed and reopened around another
    // application's use of the audio device.
    void ReopenSoundSystem() override;
    void CloseSoundSystem() override;
    // The loaded settings once the engine has started, else the defaults.
    const ShellPlayerSettings& GetPlayerSettings() override;

    void SetAllowedOrientation(int maskBit, bool allowed) override;
    int GetAllowedOrientations() override;
    int GetRequestedOrientation() override;
    void SetRequestedOrientation(int code) override;
    void SetScreenOrientation(int code) override;
    void SetScreenManagerSize(int width, int height) override;
    void SetDefaultFramebuffer(uint32_t framebuffer) override;
    void SetRenderWindowRect(int width, int height) override;

    void CreateKeyboardDelegate() override;
    void HideKeyboardInputViews() override;
    void ShowKeyboardInputViews() override;

    void ResetInput() override;
    void AgeTouches() override;
    void CountPausedTick() override;
    void AddAcceleration(float x, float y, float z, double timestamp) override;
    void ProcessTouches(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches) override;

    void ExitProcess(int status) override;

private:
    void QueueFrameScreenshot();
    class EngineHooks : public PlayerHooks
    {
    public:
        void PresentFrame() override;
        int GetScreenWidth() override;
        int GetScreenHeight() override;
        int GetRefreshRate() override { return 60; }
        bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination) override;
        Rectf GetRenderWindowRect() override { return s_RenderWindowRect; }
        void CreateScreenManager() override;
        void ReleaseScreenManager() override;
        void ApplyPendingScreenChanges() override;
        void RecomputeFrameInterval() override;
        void HideOnScreenKeyboard() override;
        void UpdateVideoTextures() override;
        void PauseVideoTextures() override;
        void StopVideoTextures() override;
        void ManagedFullCollect() override;
        void ShutdownManagedRuntime() override;
        void ShutdownDeviceLayer() override;
        int width = 0;
        int height = 0;
        uint32_t framebuffer = 0;
    };

    // The texture code's preload and device-reload hooks.
    static void InstallTextureHooks();
    // The render window's rectangle, from the device layer's screen manager
    // and from the shell: the render manager sizes its cameras from it, the
    // screenshots read it (kept here for when no render manager exists).
    static void SetRenderWindowRectEverywhere(int x, int y, int width, int height);
    static Rectf s_RenderWindowRect;
    // Set once the script components' class is set up; the runtime's
    // shutdown cleans it up.
    static bool s_MonoBehaviourClassInitialized;

    EngineHooks m_Hooks;
    // The device the factory made (owned; current from InitializeGfxDevice).
    GfxDevice* m_Device = nullptr;
    bool m_EngineStarted = false;
    bool m_CleanedUp = false;
    int m_FrameLimit = 0;
    int m_Frames = 0;
    int m_PausedTicks = 0;
    std::string m_ScreenshotFolder;
    ShellPlayerSettings m_DefaultSettings;
    ShellPlayerSettings m_LoadedSettings;
    int m_DeviceAPI = 0;
    int m_PlayerState = kPlayerRunning;
    // Kept until the device layer's screen manager exists.
    int m_AllowedOrientations = 0;
    int m_RequestedOrientation = 0;
    // The shell's touches by id: their platform identity and last location.
    struct ShellTouchState
    {
        uintptr_t identity;
        float x, y;
    };
    std::map<int, ShellTouchState> m_ShellTouches;
    uintptr_t m_NextTouchIdentity = 1;
};
