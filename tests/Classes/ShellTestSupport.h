// Test doubles for the shell: a GL function table that records every call
// and tracks bindings, a drawable that can refuse, and a host that records
// what the shell asks of the engine. ShellTest resets every piece of shell
// state around each test.
#pragma once

#include "Classes/AppController.h"
#include "tests/support/shell/StandInPlayerHost.h"
#include "Classes/EAGLSurface.h"
#include "Classes/GLView.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellState.h"
#include "Classes/WindowAndView.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace shelltest
{
// Every call of the mock table, as "Name(arg,arg)".
std::vector<std::string>& GLCalls();
// The current renderbuffer and framebuffer bindings of the mock.
GLuint BoundRenderbuffer();
GLuint BoundFramebuffer();
// The mock table; withOptional fills the multisample and discard entries.
const ShellGLFunctions& MockGL(bool withOptional);
void ResetMockGL();
size_t CountCalls(const std::string& prefix);

class TestDrawable : public GLDrawable
{
public:
    bool refuseStorage = false;
    bool refusePresent = false;
    int presents = 0;
    int storageCalls = 0;
    bool lastRGBA8 = false;
    bool RenderbufferStorage(const GLLayer& layer, bool release) override;
    bool PresentRenderbuffer(const GLLayer& layer) override;
};

class RecordingHost : public StandInPlayerHost
{
public:
    std::set<std::string> extensions;
    std::vector<int> pauseStates;
    int prefsSyncs = 0;
    int loops = 0;
    int cleanups = 0;
    int exits = 0;
    int lastExitStatus = -1;
    bool monoResult = true;
    bool engineResult = true;
    bool gfxDeviceResult = true;
    bool gfxResult = true;
    bool quitAfterLoop = false;
    int resetInputs = 0;
    std::vector<std::string> dataPaths;
    // Runs inside the next pass, as a script's call would.
    std::function<void()> insideNextLoop;

    bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths,
                               const std::string& configurationDirectory) override
    {
        dataPaths.push_back(searchPaths.empty() ? "" : searchPaths[0]);
        return monoResult;
    }
    bool PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath) override
    {
        dataPaths.push_back(dataPath);
        return engineResult && StandInPlayerHost::PlayerInitEngineNoGraphics(dataPath, applicationPath);
    }
    bool InitializeGfxDevice() override { return gfxDeviceResult && StandInPlayerHost::InitializeGfxDevice(); }
    bool PlayerInitEngineGraphics() override { return gfxResult; }
    void PlayerLoop() override
    {
        ++loops;
        StandInPlayerHost::PlayerLoop();
        if (insideNextLoop)
        {
            std::function<void()> call;
            call.swap(insideNextLoop);
            call();
        }
    }
    bool IsQuitRequested() override { return quitAfterLoop || StandInPlayerHost::IsQuitRequested(); }
    void PausePlayer(int state) override
    {
        pauseStates.push_back(state);
        StandInPlayerHost::PausePlayer(state);
    }
    void SyncPlayerPrefs() override { ++prefsSyncs; }
    void PlayerCleanup(bool fullCleanup, bool forceQuit) override
    {
        ++cleanups;
        StandInPlayerHost::PlayerCleanup(fullCleanup, forceQuit);
    }
    bool IsGLExtensionSupported(const char* name) override { return extensions.count(name) != 0; }
    void ResetInput() override { ++resetInputs; }
    void ExitProcess(int status) override
    {
        ++exits;
        lastExitStatus = status;
    }
};

// A window back end over the mock table.
class TestBackend : public WindowBackend
{
public:
    TestDrawable drawable;
    bool refuseAPI2 = false;
    bool refuseAPI1 = false;
    bool optionalGL = true;
    std::vector<ShellEvent> events;
    void* current = nullptr;
    int contextSwitches = 0;

    bool OpenWindow(int width, int height) override { return true; }
    void* CreateContext(int api) override;
    bool LoadGL(int api, ShellGLFunctions& out) override
    {
        out = MockGL(optionalGL);
        return true;
    }
    GLDrawable* Drawable() override { return &drawable; }
    void ShowWindow() override {}
    bool PollEvent(ShellEvent& out) override
    {
        if (events.empty())
            return false;
        out = events.front();
        events.erase(events.begin());
        return true;
    }
    const char* Name() const override { return "test"; }
    void* CurrentContext() override { return current; }
    bool MakeCurrent(void* context) override
    {
        ++contextSwitches;
        current = context;
        return true;
    }
};

// A clock the tests move by hand.
class ManualClock : public PlatformClock
{
public:
    double now = 100.0;
    double NowSeconds() override { return now; }
};

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingHost host;
    TestBackend backend;
    ManualClock clock;
};
} // namespace shelltest
