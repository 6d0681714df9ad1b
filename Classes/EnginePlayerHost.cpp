#include "Classes/EnginePlayerHost.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/IDList.h"

#include "Classes/GfxDeviceFactory.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellGL.h"
#include "Classes/ShellServices.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/GameCenter/FakeGameService.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/ScriptedInput.h"
#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/ExportGenerated/PhysicsBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PreloadManager.h"

#include <cstdio>
#include <cstdlib>

bool EnginePlayerHost::s_MonoBehaviourClassInitialized = false;

namespace
{
// The loading thread runs in the managed domain of the thread that started
// it, so that objects it reads may make managed objects; it leaves the
// runtime before it ends, and the runtime shuts down only after that.
thread_local MonoThread* t_LoadingThreadAttachment = nullptr;

void* CaptureScriptingDomain()
{
    return GetMonoRuntimeState() == kMonoRuntimeRunning ? mono_domain_get() : nullptr;
}

void AttachLoadingThread(void* domain)
{
    if (domain != nullptr && GetMonoRuntimeState() == kMonoRuntimeRunning)
        t_LoadingThreadAttachment = mono_thread_attach(static_cast<MonoDomain*>(domain));
}

void DetachLoadingThread(void*)
{
    if (t_LoadingThreadAttachment != nullptr && GetMonoRuntimeState() == kMonoRuntimeRunning)
        mono_thread_detach(t_LoadingThreadAttachment);
    t_LoadingThreadAttachment = nullptr;
}
void SetRenderObjectListHook(void (*hook)(ListNode<MonoBehaviour>&))
{
    ScriptComponentHooks hooks = GetScriptComponentHooks();
    hooks.addToRenderObjectList = hook;
    SetScriptComponentHooks(hooks);
}
// The GUI manager's side of the script components, the device layer and
// the managed runtime: scripts with OnGUI join its list, touch-made mouse
// events join its queue, and the global managed IDList points at the
// global GUI state.
void AddToGUIManager(ListNode<MonoBehaviour>& node)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddGUIScript(node);
}

void QueueDeviceMouseEvent(const InputMouseEvent& mouse)
{
    GUIManager* manager = GetGUIManagerPtr();
    if (manager == nullptr)
        return;
    InputEvent event;
    event.type = mouse.type;
    event.button = mouse.button;
    event.mousePositionX = mouse.mousePosition.x;
    event.mousePositionY = mouse.mousePosition.y;
    event.clickCount = mouse.clickCount;
    event.pressure = 1.0f;
    manager->QueueEvent(event);
}

void* GlobalGUIStateAddress()
{
    return &GetGlobalGUIState();
}

void InstallGUIHooks(bool install)
{
    ScriptComponentHooks hooks = GetScriptComponentHooks();
    hooks.addToGUIManager = install ? &AddToGUIManager : nullptr;
    SetScriptComponentHooks(hooks);
    MonoManagerHooks managerHooks = GetMonoManagerHooks();
    managerHooks.getGlobalGUIState = install ? &GlobalGUIStateAddress : nullptr;
    SetMonoManagerHooks(managerHooks);
    SetGUIEventQueueHook(install ? &QueueDeviceMouseEvent : nullptr);
}
// Collision messages carry the contact record to scripts as a managed
// Collision, controller hits a managed ControllerColliderHit; the other
// members of the hooks stay as installed.
void InstallCollisionConversion(bool install)
{
    ScriptComponentHooks hooks = GetScriptComponentHooks();
    hooks.convertCollision = install ? &ConvertCollisionToManaged : nullptr;
    SetScriptComponentHooks(hooks);
    SetManagedControllerHitFunction(install ? &ConvertControllerHitToManaged : nullptr);
}

// A script's AnimationCurve field moves the engine curve it points at.
const ScriptCurveTransferFunctions kScriptCurveTransfer = {WriteScriptCurve, ReadScriptCurve, TypeTreeScriptCurve};
} // namespace

Rectf EnginePlayerHost::s_RenderWindowRect;

void EnginePlayerHost::SetRenderWindowRectEverywhere(int x, int y, int width, int height)
{
    s_RenderWindowRect = Rectf(float(x), float(y), float(width), float(height));
    SetRenderManagerWindowRect(x, y, width, height);
}

EnginePlayerHost::EnginePlayerHost()
{
    SetPlayerHooks(&m_Hooks);
    SetScriptCurveTransferFunctions(&kScriptCurveTransfer);
    SetScriptedTextHandler(&TypeScriptedText);
    SetRenderObjectListHook(&AddToRenderManagerRenderObjectList);
    InstallGUIHooks(true);
    InstallScriptImageFilterHooks(true);
    InstallCollisionConversion(true);
}

EnginePlayerHost::~EnginePlayerHost()
{
    InstallCollisionConversion(false);
    InstallGUIHooks(false);
    InstallScriptImageFilterHooks(false);
    SetRenderObjectListHook(nullptr);
    SetScriptedTextHandler(nullptr);
    SetScriptCurveTransferFunctions(nullptr);
    SetPlayerHooks(nullptr);
    if (m_Device != nullptr)
    {
        if (GetGfxDevicePtr() == m_Device)
            SetGfxDevice(nullptr);
        delete m_Device;
    }
}

void EnginePlayerHost::ReopenSoundSystem()
{
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->RestartSoundSystem();
}

void EnginePlayerHost::CloseSoundSystem()
{
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->CloseSoundSystem();
}

// Textures the loading thread read are uploaded whenever loaded objects are
// integrated; after a lost context every texture uploads itself again.
void EnginePlayerHost::InstallTextureHooks()
{
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.uploadLoadedTextures = &Texture2D::DrainPendingUploads;
    SetPreloadManagerHooks(&preload);
    GfxResourceReloadHooks reload;
    reload.reuploadAllTextures = &Texture::RestoreAllDeviceTextures;
    reload.releaseAllRenderTextures = &RenderTexture::DestroyAllSurfaces;
    reload.rebuildAllShaderPrograms = &Shader::ReloadAll;
    SetGfxResourceReloadHooks(reload);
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
    // Script filters (OnAudioFilterRead) and built-in filters reach the
    // sources and listeners through these hooks.
    InstallAudioFilterHooks();
    InstallDeviceLayerBindings();
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.captureScriptingDomain = &CaptureScriptingDomain;
    preload.attachThreadToDomain = &AttachLoadingThread;
    preload.detachThreadFromDomain = &DetachLoadingThread;
    SetPreloadManagerHooks(&preload);
    // Script fields that reference engine objects find them through the
    // persistent manager: on the main thread by loading them, on the loading
    // thread among the objects it has read and not yet integrated.
    SetInstanceIDResolvers(&ResolveInstanceID, &ResolveInstanceIDAnyThread);
    SetGameServiceBackend(std::make_unique<FakeGameService>());
    SetReceivedNotificationClearHooks(&ClearLocalNotifications, &ClearRemoteNotifications);
    InstallTextureHooks();
    return true;
}

bool EnginePlayerHost::PlayerInitEngineGraphics()
{
    return m_DeviceAPI != 0 && ::PlayerInitEngineGraphics();
}

void EnginePlayerHost::LoadFirstLevel()
{
    ::PlayerLoadFirstLevelAndWait();
}

void EnginePlayerHost::PlayerLoop()
{
    ::PlayerLoop();
    ++m_Frames;
    QueueFrameScreenshot();
    // A run limited to a number of frames stops before the next pass would
    // present this frame: it is presented now, so that a screenshot asked for
    // it (the 60th of --frames 60) is still taken.
    if (m_FrameLimit > 0 && m_Frames + m_PausedTicks >= m_FrameLimit && IsScreenshotQueued())
        m_Hooks.PresentFrame();
}

// Every 60th display frame, counting the ticks that pass while the player
// is paused (as the scripted input does), so that the pictures keep the
// numbers of the input's frames; a paused frame's picture is taken when the
// shell presents the views over the paused player. Captured when the frame
// is presented; a script's request still waiting for its presentation goes
// first.
void EnginePlayerHost::QueueFrameScreenshot()
{
    const int frame = m_Frames + m_PausedTicks;
    if (!m_ScreenshotFolder.empty() && frame % 60 == 0 && !IsScreenshotQueued())
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", frame);
        QueueScreenshotInFolder(m_ScreenshotFolder, name, 0);
    }
}

void EnginePlayerHost::CountPausedTick()
{
    ++m_PausedTicks;
    QueueFrameScreenshot();
}

void EnginePlayerHost::PausePlayer(int state)
{
    m_PlayerState = state;
    ::PausePlayer(state == kPlayerRunning ? 0 : 2);
}

bool EnginePlayerHost::IsQuitRequested()
{
    // The limit counts the display's frames, paused ones too, so that a run
    // that ends with the player paused (under a module's view) still ends.
    if (m_FrameLimit > 0 && m_Frames + m_PausedTicks >= m_FrameLimit)
        return true;
    InputManager* input = m_EngineStarted && !m_CleanedUp ? GetInputManager() : nullptr;
    return input != nullptr && input->ShouldQuit();
}

int EnginePlayerHost::GetTargetFrameRate()
{
    return ::GetTargetFrameRate();
}

void EnginePlayerHost::SyncPlayerPrefs()
{
    PlayerPrefs::Sync();
}

const ShellPlayerSettings& EnginePlayerHost::GetPlayerSettings()
{
    // The player settings are among the managers the engine's start
    // preloads; until then, and after the clean-up, the defaults hold.
    PlayerSettings* player = !m_CleanedUp ? GetPlayerSettingsPtr() : nullptr;
    if (player == nullptr)
        return m_DefaultSettings;
    ShellPlayerSettings& settings = m_LoadedSettings;
    settings.accelerometerFrequency = player->accelerometerFrequency;
    settings.activityIndicatorStyle = player->iosShowActivityIndicatorOnLoading;
    settings.useOSAutorotation = player->useOSAutorotation;
    settings.use32BitDisplayBuffer = player->use32BitDisplayBuffer;
    settings.targetResolution = player->targetResolution;
    settings.allowedAutorotateToPortrait = player->allowedAutorotateToPortrait;
    settings.allowedAutorotateToPortraitUpsideDown = player->allowedAutorotateToPortraitUpsideDown;
    settings.allowedAutorotateToLandscapeRight = player->allowedAutorotateToLandscapeRight;
    settings.allowedAutorotateToLandscapeLeft = player->allowedAutorotateToLandscapeLeft;
    settings.defaultScreenOrientation = player->defaultScreenOrientation;
    QualitySettings* quality = GetQualitySettingsPtr();
    settings.qualityAntiAliasing =
        quality != nullptr && quality->GetLevelCount() > 0 ? quality->GetCurrent().antiAliasing : 0;
    return settings;
}

void EnginePlayerHost::SetAllowedOrientation(int maskBit, bool allowed)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowedOrientation(maskBit, allowed);
    else if (allowed)
        m_AllowedOrientations |= maskBit;
    else
        m_AllowedOrientations &= ~maskBit;
}

int EnginePlayerHost::GetAllowedOrientations()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetAllowedOrientations() : m_AllowedOrientations;
}

int EnginePlayerHost::GetRequestedOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetRequestedOrientation() : m_RequestedOrientation;
}

void EnginePlayerHost::SetRequestedOrientation(int code)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedOrientation(code);
    else
        m_RequestedOrientation = code;
}

void EnginePlayerHost::SetScreenOrientation(int code)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenOrientation(code);
}

void EnginePlayerHost::SetScreenManagerSize(int width, int height)
{
    ::SetScreenManagerSize(width, height);
    m_Hooks.width = width;
    m_Hooks.height = height;
}

void EnginePlayerHost::SetDefaultFramebuffer(uint32_t framebuffer)
{
    m_Hooks.framebuffer = framebuffer;
    // The shell makes its main framebuffer again under a new name (resize,
    // orientation, colour depth, samples): the device returns to that one.
    if (GfxDeviceGLES20* device = GetGLES20DevicePtr())
        device->SetDefaultFramebuffer(framebuffer);
    else if (GfxDeviceGLES* device = GetGLESDevicePtr())
        device->SetDefaultFramebuffer(framebuffer);
}

bool EnginePlayerHost::InitializeGfxDevice()
{
    if (!CreateGfxDevice())
    {
        ::InitializeGfxDevice(nullptr);
        return false;
    }
    return ::InitializeGfxDevice(m_Device);
}

bool EnginePlayerHost::CreateGraphicsDevice(int api)
{
    if (api != 1 && api != 2)
        return false;
    m_DeviceAPI = api;
    if (m_Device != nullptr)
    {
        if (GetGfxDevicePtr() == m_Device)
            SetGfxDevice(nullptr);
        delete m_Device;
    }
    m_Device = CreateShellGfxDevice(api, m_Hooks.framebuffer);
    return m_Device != nullptr;
}

void EnginePlayerHost::StartFrameTiming()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->BeginFrameTiming();
}

void EnginePlayerHost::FinishRendering()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FinishRendering();
    else if (ShellGL().Finish != nullptr)
        ShellGL().Finish();
}

bool EnginePlayerHost::IsGLExtensionSupported(const char* name)
{
    return HasGLExtension(name);
}

void EnginePlayerHost::SetRenderWindowRect(int width, int height)
{
    SetRenderWindowRectEverywhere(0, 0, width, height);
}

void EnginePlayerHost::CreateKeyboardDelegate()
{
    ::CreateKeyboardDelegate();
}

void EnginePlayerHost::HideKeyboardInputViews()
{
    ::HideKeyboardInputViews();
}

void EnginePlayerHost::ShowKeyboardInputViews()
{
    ::ShowKeyboardInputViews();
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
    m_PlayerState = kPlayerPausedScreenReleased;
    if (!m_EngineStarted || m_CleanedUp)
        return;
    TimeManager* time = GetTimeManager();
    const double gameTime = time != nullptr ? time->GetCurTime() : 0.0;
    std::printf("player: %d frames run, game time %.3f s\n", m_Frames, gameTime);
    std::fflush(stdout);
    ::PlayerCleanup();
    m_CleanedUp = true;
}

void EnginePlayerHost::ExitProcess(int status)
{
    std::fflush(stdout);
    std::exit(status);
}
