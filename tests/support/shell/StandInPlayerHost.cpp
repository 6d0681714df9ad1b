/*
 * Walks the shell through start, frames and cleanup on little more than member variables.
 * CreateGraphicsDevice records the API that PlayerInitEngineGraphics later checks, and PlayerLoop
 * uses m_FrameRendered to carry one fact from each pass to the next. GL calls go through the
 * ShellGL table, whose entries are tested for null first, so the host also runs where they are not
 * loaded.
 */
#include "tests/support/shell/StandInPlayerHost.h"

#include "Classes/EAGLSurface.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellGL.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"


#include <cstdio>
#include <cstdlib>
#include <vector>

StandInPlayerHost::StandInPlayerHost() = default;

bool StandInPlayerHost::InitializeMonoRuntime(const std::vector<std::string>& searchPaths,
                                              const std::string& configurationDirectory)
{
    // The stand-in starts no runtime, so no internal call can be registered.
    return true;
}

bool StandInPlayerHost::PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath)
{
    // Checked before any class is registered, so a start without the data file leaves the class
    // tables untouched.
    if (!FileExists(JoinPath(dataPath, "mainData")))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    Object::RecordMainThread();
    if (!CallRegisterAllClasses())
        return false;
    Object::InitializeAllClasses();
    return true;
}

bool StandInPlayerHost::InitializeGfxDevice()
{
    return CreateGfxDevice();
}

bool StandInPlayerHost::CreateGraphicsDevice(int api)
{
    // A refused API leaves m_DeviceAPI as it was. Its initial 0 means no device, and
    // PlayerInitEngineGraphics fails until a value is accepted.
    if (api != 1 && api != 2)
        return false;
    m_DeviceAPI = api;
    return true;
}

bool StandInPlayerHost::PlayerInitEngineGraphics()
{
    return m_DeviceAPI != 0;
}

// Presentation lags by one pass: the first pass presents nothing, and three passes present two
// frames.
void StandInPlayerHost::PlayerLoop()
{
    // A frame: show the one rendered by the previous pass, then render this
    // one into the surface's current framebuffer.
    if (m_FrameRendered)
        PresentMainSurface();
    const ShellGLFunctions& gl = ShellGL();
    if (gl.BindFramebuffer != nullptr)
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_DefaultFramebuffer);
    if (gl.ClearColor != nullptr && gl.Clear != nullptr)
    {
        gl.ClearColor(0.12f, 0.10f, 0.22f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Set and counted even when the GL entries are null, so the frame limit works without GL.
    m_FrameRendered = true;
    ++m_FramesRun;
    // With a limit of 3 the third pass raises the request. Nothing in this class lowers it again,
    // and further passes still run.
    if (m_QuitAfterFrames > 0 && m_FramesRun >= m_QuitAfterFrames)
        m_QuitRequested = true;
}

void StandInPlayerHost::PausePlayer(int state)
{
    m_PlayerState = state;
}

void StandInPlayerHost::PlayerCleanup(bool fullCleanup, bool forceQuit)
{
    m_PlayerState = kPlayerPausedScreenReleased;
    // Keeps a later PlayerLoop from presenting a frame rendered before the cleanup. The frame
    // count is kept.
    m_FrameRendered = false;
}

void StandInPlayerHost::SetAllowedOrientation(int maskBit, bool allowed)
{
    // maskBit is a mask and not a bit index: allowing 2 and 8 gives 10, and disallowing 2 then
    // leaves 8.
    if (allowed)
        m_AllowedOrientations |= maskBit;
    else
        m_AllowedOrientations &= ~maskBit;
}

void StandInPlayerHost::SetScreenManagerSize(int width, int height)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
}

void StandInPlayerHost::FinishRendering()
{
    if (ShellGL().Finish != nullptr)
        ShellGL().Finish();
}

bool StandInPlayerHost::IsGLExtensionSupported(const char* name)
{
    // No device: the shell's own GL table answers, read with the device's list check.
    if (ShellGL().GetString == nullptr)
        return false;
    return ExtensionListContains(reinterpret_cast<const char*>(ShellGL().GetString(GL_EXTENSIONS)), name);
}

void StandInPlayerHost::ExitProcess(int status)
{
    std::fflush(stdout);
    // std::exit runs static destructors and exit handlers but does not unwind the stack, so
    // callers' local objects are not destroyed.
    std::exit(status);
}
