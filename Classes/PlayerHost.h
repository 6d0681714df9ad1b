// PlayerHost: everything the application shell asks of the engine, the
// managed runtime and the device services, in one interface.
//
// The shell (AppController, the GL view, the main surface and the player entry
// points) calls the engine through the installed host; only the main surface
// captures the engine's queued screenshot itself when it presents. arcade
// runs with EnginePlayerHost, which makes the real calls: the managed
// runtime, the engine's player and its loaded settings, the graphics device,
// the device layer's input, screen manager, keyboard and preferences, and
// the audio manager. The shell's tests run on a stand-in
// (tests/support/shell/StandInPlayerHost.h) with no engine behind it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PlayerSettings and QualitySettings values the shell reads.
struct ShellPlayerSettings
{
    int accelerometerFrequency = 0;            // updates per second; 0 or less: none
    int activityIndicatorStyle = -1;           // negative: no indicator
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = false;
    int targetResolution = 0;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    int defaultScreenOrientation = 3;          // the settings' numbering: 0 portrait ... 4 automatic
    int qualityAntiAliasing = 0;               // of the current quality level
};

// Player states.
enum ShellPlayerState
{
    kPlayerRunning = 0,
    kPlayerPaused = 1,
    kPlayerPausedScreenReleased = 2,
};

struct ShellTouch
{
    int id;
    float x, y;
    int phase;
};

class PlayerHost
{
public:
    virtual ~PlayerHost() = default;

    // Managed runtime: starts it; the runtime registers the program's
    // internal calls (RegisterAllInternalCalls) once its root domain exists.
    virtual bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths,
                                       const std::string& configurationDirectory) = 0;

    // Engine life.
    virtual bool PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath) = 0;
    // The engine's graphics-device initialisation; it calls CreateGfxDevice.
    virtual bool InitializeGfxDevice() = 0;
    // Makes the graphics device of this API (1 or 2) for the shell's context.
    virtual bool CreateGraphicsDevice(int api) = 0;
    virtual bool PlayerInitEngineGraphics() = 0;
    virtual void LoadFirstLevel() = 0;
    virtual void StartFrameTiming() = 0;
    virtual void PlayerLoop() = 0;
    virtual int GetPlayerState() = 0;
    virtual void PausePlayer(int state) = 0;
    virtual void PlayerCleanup(bool fullCleanup, bool forceQuit) = 0;
    virtual bool IsQuitRequested() = 0;
    virtual int GetTargetFrameRate() = 0;
    virtual void SyncPlayerPrefs() = 0;

    // Settings.
    virtual const ShellPlayerSettings& GetPlayerSettings() = 0;

    // Screen manager.
    virtual void SetAllowedOrientation(int maskBit, bool allowed) = 0;
    virtual int GetAllowedOrientations() = 0;
    virtual int GetRequestedOrientation() = 0;
    virtual void SetRequestedOrientation(int code) = 0;
    virtual void SetScreenOrientation(int code) = 0;
    virtual void SetScreenManagerSize(int width, int height) = 0;
    virtual void SetRenderWindowRect(int width, int height) = 0;

    // Graphics device.
    virtual void FinishRendering() = 0;
    virtual void SetDefaultFramebuffer(uint32_t framebuffer) = 0;
    virtual bool IsGLExtensionSupported(const char* name) = 0;

    // Input.
    virtual void ResetInput() = 0;
    virtual void AgeTouches() = 0;
    virtual void AddAcceleration(float x, float y, float z, double timestamp) = 0;
    virtual void ProcessTouches(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches) = 0;

    // On-screen keyboard.
    virtual void CreateKeyboardDelegate() = 0;
    virtual void HideKeyboardInputViews() = 0;
    virtual void ShowKeyboardInputViews() = 0;

    // Audio.
    virtual void ReopenSoundSystem() = 0;
    virtual void CloseSoundSystem() = 0;

    // Ends the process (tests record the status instead).
    virtual void ExitProcess(int status) = 0;

    // The shell is about to present a frame of its own while the player is
    // paused (the platform's views over the kept picture).
    virtual void PausedFramePresenting() {}
};

// The host the shell calls; null before the program installs one.
void SetPlayerHost(PlayerHost* host);
PlayerHost* GetPlayerHost();
