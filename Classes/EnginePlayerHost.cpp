#include "Classes/EnginePlayerHost.h"

#include "Classes/EAGLSurface.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellGL.h"
#include "Classes/WindowAndView.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/PlatformTime.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/ScriptedInput.h"
#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/PreloadManager.h"

#include <cstdio>

namespace
{
bool s_MonoBehaviourClassInitialized = false;
}

EnginePlayerHost::EnginePlayerHost()
{
    SetPlayerHooks(&m_Hooks);
}

EnginePlayerHost::~EnginePlayerHost()
{
    SetPlayerHooks(nullptr);
}

void EnginePlayerHost::EngineHooks::PresentFrame()
{
    PresentMainSurface();
}

void EnginePlayerHost::EngineHooks::BeginFrame()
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

int EnginePlayerHost::EngineHooks::GetScreenWidth()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : width;
}

int EnginePlayerHost::EngineHooks::GetScreenHeight()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : height;
}

void EnginePlayerHost::EngineHooks::CreateScreenManager()
{
    ::CreateScreenManager();
    SetStatusBarSyncHook(&SyncStatusBarOrientation);
}

void EnginePlayerHost::EngineHooks::ReleaseScreenManager()
{
    SetStatusBarSyncHook(nullptr);
    ::ReleaseScreenManager();
}

void EnginePlayerHost::EngineHooks::ApplyPendingScreenChanges()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->ApplyPendingChanges();
}

void EnginePlayerHost::EngineHooks::DeliverSendMessageQueue()
{
    GetSendMessageQueue().Deliver();
}

void EnginePlayerHost::EngineHooks::SyncPlayerPrefs()
{
    PlayerPrefs::Sync();
}

void EnginePlayerHost::EngineHooks::ManagedFullCollect()
{
    if (GetMonoRuntimeState() == kMonoRuntimeRunning)
        mono_gc_collect(mono_gc_max_generation());
}

void EnginePlayerHost::EngineHooks::ShutdownManagedRuntime()
{
    UninstallDeviceLayerBindings();
    SetReceivedNotificationClearHooks(nullptr, nullptr);
    if (s_MonoBehaviourClassInitialized)
    {
        MonoBehaviour::CleanupClass();
        s_MonoBehaviourClassInitialized = false;
    }
    ShutdownMonoRuntime();
}

void EnginePlayerHost::EngineHooks::ShutdownDeviceLayer()
{
    ShutdownInput();
}

Object* EnginePlayerHost::EngineHooks::GetScriptOf(Object* behaviour)
{
    MonoBehaviour* script = dynamic_pptr_cast<MonoBehaviour>(behaviour);
    return script != nullptr ? static_cast<Object*>(script->GetScript()) : nullptr;
}

// Textures the loading thread read are uploaded whenever loaded objects are
// integrated; after a lost context every texture uploads itself again.
void EnginePlayerHost::InstallTextureHooks()
{
    PreloadManagerHooks preload;
    preload.uploadLoadedTextures = &Texture2D::DrainPendingUploads;
    SetPreloadManagerHooks(&preload);
    GfxResourceReloadHooks reload;
    reload.reuploadAllTextures = &Texture::RestoreAllDeviceTextures;
    SetGfxResourceReloadHooks(reload);
}

void EnginePlayerHost::EngineHooks::UpdateVideoTextures()
{
    PollVideoTextures();
}

void EnginePlayerHost::EngineHooks::PauseVideoTextures()
{
    PauseAllVideoTextures();
}

void EnginePlayerHost::EngineHooks::StopVideoTextures()
{
    StopAllVideoTextures();
}

bool EnginePlayerHost::InitializeMonoRuntime(const std::vector<std::string>& searchPaths,
                                             const std::string& configurationDirectory)
{
    SetRegisterAllInternalCallsFunction(&::RegisterAllInternalCalls);
    return ::InitializeMonoRuntime(searchPaths, configurationDirectory);
}

bool EnginePlayerHost::PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath)
{
    InitializeSendMessageQueue();
    m_EngineStarted = ::PlayerInitEngineNoGraphics(dataPath, applicationPath);
    if (!m_EngineStarted)
        return false;
    // Script components answer engine messages and the MonoManager's calls
    // once their class is set up; the message tables are built after this,
    // when the engine's graphics start.
    MonoBehaviour::InitializeClass();
    s_MonoBehaviourClassInitialized = true;
    InstallDeviceLayerBindings();
    SetReceivedNotificationClearHooks(&ClearLocalNotifications, &ClearRemoteNotifications);
    InstallTextureHooks();
    return true;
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

void EnginePlayerHost::SyncPlayerPrefs()
{
    PlayerPrefs::Sync();
}

void EnginePlayerHost::SetAllowedOrientation(int maskBit, bool allowed)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowedOrientation(maskBit, allowed);
    else
        DefaultPlayerHost::SetAllowedOrientation(maskBit, allowed);
}

int EnginePlayerHost::GetAllowedOrientations()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetAllowedOrientations() : DefaultPlayerHost::GetAllowedOrientations();
}

int EnginePlayerHost::GetRequestedOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetRequestedOrientation() : DefaultPlayerHost::GetRequestedOrientation();
}

void EnginePlayerHost::SetRequestedOrientation(int code)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedOrientation(code);
    else
        DefaultPlayerHost::SetRequestedOrientation(code);
}

void EnginePlayerHost::SetScreenOrientation(int code)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenOrientation(code);
    else
        DefaultPlayerHost::SetScreenOrientation(code);
}

void EnginePlayerHost::SetScreenManagerSize(int width, int height)
{
    DefaultPlayerHost::SetScreenManagerSize(width, height);
    ::SetScreenManagerSize(width, height);
    m_Hooks.width = width;
    m_Hooks.height = height;
}

void EnginePlayerHost::SetDefaultFramebuffer(uint32_t framebuffer)
{
    DefaultPlayerHost::SetDefaultFramebuffer(framebuffer);
    m_Hooks.framebuffer = framebuffer;
}

void EnginePlayerHost::ResetInput()
{
    ::ResetInput();
    m_ShellTouches.clear();
}

void EnginePlayerHost::AgeTouches()
{
    // The scripted events of this frame arrive as if from the platform
    // between the previous frame and this one.
    ApplyScriptedInputForFrame(int(GetInputFrame()));
    ::AgeTouches();
}

void EnginePlayerHost::AddAcceleration(float x, float y, float z, double timestamp)
{
    ::AddAcceleration(x, y, z, timestamp);
}

void EnginePlayerHost::ProcessTouches(const std::vector<ShellTouch>& touches,
                                      const std::vector<ShellTouch>& allTouches)
{
    // The shell's touch events name touches by small ids; each press of an
    // id is one platform touch with an identity of its own.
    const double now = PlatformGetTimeSinceStartup();
    auto toPlatform = [&](const ShellTouch& touch, bool changed) {
        auto found = m_ShellTouches.find(touch.id);
        if (found == m_ShellTouches.end() || (changed && touch.phase == kTouchBegan))
            found = m_ShellTouches.insert_or_assign(touch.id, ShellTouchState{m_NextTouchIdentity++, touch.x, touch.y})
                        .first;
        PlatformTouch platform;
        platform.identity = found->second.identity;
        platform.phase = touch.phase;
        platform.timestamp = now;
        platform.location = Vector2f(touch.x, touch.y);
        platform.previousLocation = Vector2f(found->second.x, found->second.y);
        platform.tapCount = 1;
        return platform;
    };
    std::vector<PlatformTouch> changed, all;
    for (const ShellTouch& touch : touches)
        changed.push_back(toPlatform(touch, true));
    for (const ShellTouch& touch : allTouches)
        all.push_back(toPlatform(touch, false));
    ::ProcessTouches(changed.data(), changed.size(), all.data(), all.size());
    for (const ShellTouch& touch : touches)
    {
        if (touch.phase == kTouchEnded || touch.phase == kTouchCanceled)
            m_ShellTouches.erase(touch.id);
        else if (auto found = m_ShellTouches.find(touch.id); found != m_ShellTouches.end())
        {
            found->second.x = touch.x;
            found->second.y = touch.y;
        }
    }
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
