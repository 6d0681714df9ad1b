#include "Classes/EnginePlayerHost.h"

#include "Classes/EAGLSurface.h"
#include "Classes/ShellGL.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/Player.h"

#include <cstdio>

EnginePlayerHost::EnginePlayerHost()
{
    SetPlayerHooks(&m_Hooks);
}

EnginePlayerHost::~EnginePlayerHost()
{
    SetPlayerHooks(nullptr);
}

void EnginePlayerHost::SurfaceHooks::PresentFrame()
{
    PresentMainSurface();
}

void EnginePlayerHost::SurfaceHooks::BeginFrame()
{
    // Nothing renders into the surface yet; clear it so each presented frame
    // is a defined image.
    const ShellGLFunctions& gl = ShellGL();
    if (gl.BindFramebuffer != nullptr)
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (gl.ClearColor != nullptr && gl.Clear != nullptr)
    {
        gl.ClearColor(0.12f, 0.10f, 0.22f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

bool EnginePlayerHost::PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath)
{
    m_EngineStarted = ::PlayerInitEngineNoGraphics(dataPath, applicationPath);
    return m_EngineStarted;
}

bool EnginePlayerHost::PlayerInitEngineGraphics()
{
    return DefaultPlayerHost::PlayerInitEngineGraphics() && ::PlayerInitEngineGraphics();
}

void EnginePlayerHost::LoadFirstLevel()
{
    ::PlayerLoadFirstLevelSynchronously();
}

void EnginePlayerHost::PlayerLoop()
{
    ::PlayerLoop();
    ++m_Frames;
}

void EnginePlayerHost::PausePlayer(int state)
{
    DefaultPlayerHost::PausePlayer(state);
    ::PausePlayer(state == kPlayerRunning ? 0 : 2);
}

bool EnginePlayerHost::IsQuitRequested()
{
    if (m_FrameLimit > 0 && m_Frames >= m_FrameLimit)
        return true;
    InputManager* input = m_EngineStarted && !m_CleanedUp ? GetInputManager() : nullptr;
    return input != nullptr && input->ShouldQuit();
}

void EnginePlayerHost::SetScreenManagerSize(int width, int height)
{
    DefaultPlayerHost::SetScreenManagerSize(width, height);
    m_Hooks.width = width;
    m_Hooks.height = height;
}

void EnginePlayerHost::SetDefaultFramebuffer(uint32_t framebuffer)
{
    DefaultPlayerHost::SetDefaultFramebuffer(framebuffer);
    m_Hooks.framebuffer = framebuffer;
}

void EnginePlayerHost::PlayerCleanup(bool fullCleanup, bool forceQuit)
{
    DefaultPlayerHost::PlayerCleanup(fullCleanup, forceQuit);
    if (!m_EngineStarted || m_CleanedUp)
        return;
    TimeManager* time = GetTimeManager();
    const double gameTime = time != nullptr ? time->GetCurTime() : 0.0;
    std::printf("player: %d frames run, game time %.3f s\n", m_Frames, gameTime);
    std::fflush(stdout);
    ::PlayerCleanup();
    m_CleanedUp = true;
}
