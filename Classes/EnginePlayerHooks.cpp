// The player's hooks of the program: each reaches the subsystem, the device
// layer or the managed runtime behind it.
#include "Classes/EnginePlayerHost.h"

#include "Runtime/Graphics/ParticleSystem/LegacyParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/RendererHooks.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Classes/EAGLSurface.h"
#include "Classes/AppController.h"
#include "Classes/WindowAndView.h"
#include "External/shaderlab/Library/intshader.h"
#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameServiceBackend.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RenderTextureGrab.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/EngineRandom.h"

namespace
{
// GC.WaitForPendingFinalizers of the core library: returns once the
// finalizer thread has run every finalizer that was due.
void WaitForPendingFinalizers()
{
    MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
    MonoMethod* wait = gc != nullptr ? mono_class_get_method_from_name(gc, "WaitForPendingFinalizers", 0) : nullptr;
    if (wait == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(wait, nullptr, nullptr, &exception);
}
} // namespace

void EnginePlayerHost::EngineHooks::PresentFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->PresentFrame();
    else
        PresentMainSurface();
}

void EnginePlayerHost::EngineHooks::ResetFrameStats()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResetFrameStats();
}

void EnginePlayerHost::EngineHooks::EndFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->EndFrame();
}

bool EnginePlayerHost::EngineHooks::IsValidState()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device == nullptr || device->IsValidState();
}

void EnginePlayerHost::EngineHooks::HandleInvalidState()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->HandleInvalidState();
}

void EnginePlayerHost::EngineHooks::GfxFinish()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FinishRendering();
}

void EnginePlayerHost::EngineHooks::GfxInvalidateState()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
}

void EnginePlayerHost::EngineHooks::CreateRenderBufferManager()
{
    InitializeRenderBufferManager();
}

void EnginePlayerHost::EngineHooks::RenderBufferGarbageCollect()
{
    if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
        manager->AgeTempBuffers();
}

void EnginePlayerHost::EngineHooks::RenderBufferCleanup()
{
    if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
        manager->DestroyAll();
}

void EnginePlayerHost::EngineHooks::ReleaseRenderBufferManager()
{
    CleanupRenderBufferManager();
}

void EnginePlayerHost::EngineHooks::RenderTextureReleaseAll()
{
    if (GetGfxDevicePtr() != nullptr)
        RenderTexture::DestroyAllSurfaces();
}

void EnginePlayerHost::EngineHooks::TextMeshGarbageCollect()
{
    TextMeshGenerator2::GarbageCollect();
}

void EnginePlayerHost::EngineHooks::TextMeshFlush()
{
    TextMeshGenerator2::Flush();
}

void EnginePlayerHost::EngineHooks::AdvanceFontFrame()
{
    AdvanceRenderedFrameCounter();
}

void EnginePlayerHost::EngineHooks::BeginFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->BeginFrame();
}

// The cameras' clear flags define the frame: nothing is cleared for them.
void EnginePlayerHost::EngineHooks::RenderOffscreenCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderOffscreenCameras();
}

void EnginePlayerHost::EngineHooks::RenderCameras()
{
    RenderFrameCameras();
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
    SetWindowRectHook(&EnginePlayerHost::SetRenderWindowRectEverywhere);
}

void EnginePlayerHost::EngineHooks::ReleaseScreenManager()
{
    SetWindowRectHook(nullptr);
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
    // Every object is destroyed by now, so the managed wrappers the scripts
    // still held (level loads and other operations, coroutines, keyboards)
    // are garbage. Their finalizers hand the native halves back through the
    // release queue; collecting, finalizing and draining here frees those
    // before the runtime stops for good, rather than never.
    if (GetMonoRuntimeState() == kMonoRuntimeRunning)
    {
        mono_gc_collect(mono_gc_max_generation());
        // The runtime's finalizer thread may be running some of them at this
        // moment; wait for it, so that their releases are queued before the
        // queue is drained.
        WaitForPendingFinalizers();
        mono_gc_invoke_finalizers();
        DrainMainThreadReleaseQueue();
    }
    UninstallDeviceLayerBindings();
    SetReceivedNotificationClearHooks(nullptr, nullptr);
    // The service's worker thread ends before the runtime it calls into, and
    // the service's managed image is released while the runtime still runs.
    SetGameServiceBackend(nullptr);
    if (s_MonoBehaviourClassInitialized)
    {
        MonoBehaviour::CleanupClass();
        s_MonoBehaviourClassInitialized = false;
    }
    SetInstanceIDResolvers(nullptr, nullptr);
    ShutdownMonoRuntime();
}

void EnginePlayerHost::EngineHooks::ShutdownDeviceLayer()
{
    ShutdownInput();
}

void EnginePlayerHost::EngineHooks::UpdateAllStreams()
{
    DuzadWebStream::UpdateAllStreams();
}

void EnginePlayerHost::EngineHooks::UpdatePreloadingSingleStep()
{
    GetPreloadManager().UpdatePreloadingSingleStep();
}

void EnginePlayerHost::EngineHooks::StopPreloadManager()
{
    ::StopPreloadManager();
}

void EnginePlayerHost::EngineHooks::DestroyPreloadManager()
{
    ::DestroyPreloadManager();
}

void EnginePlayerHost::EngineHooks::DeliverGameServiceResult()
{
    DeliverGameCenterResult();
}

void EnginePlayerHost::EngineHooks::CreateJobScheduler()
{
    ::CreateJobScheduler();
}

void EnginePlayerHost::EngineHooks::DestroyJobScheduler()
{
    ::DestroyJobScheduler();
}

void EnginePlayerHost::EngineHooks::ParticleSystemUpdateAll()
{
    ParticleSystem::UpdateAll();
}

void EnginePlayerHost::EngineHooks::ParticleEmitterUpdateAll()
{
    ParticleEmitter::UpdateAll();
}

void EnginePlayerHost::EngineHooks::ReseedRandomGenerators()
{
    ReseedEngineRandomGenerators();
}

void EnginePlayerHost::EngineHooks::InitShaderGlobals()
{
    Shader::InitializeShaderSystem();
    InstallRenderTextureGrab();
}

void EnginePlayerHost::EngineHooks::ClearGlobalShaderState()
{
    ShaderLab::ClearGlobalShaderState();
}

void EnginePlayerHost::EngineHooks::CleanupShaderGlobals()
{
    // Grab textures go back to the pool; then the shared error runtime and
    // the shader language's state are freed.
    RemoveRenderTextureGrab();
    Shader::DeleteErrorRuntime();
}

void EnginePlayerHost::EngineHooks::CreateDefaultShader()
{
    Shader::GetDefault();
}

void EnginePlayerHost::EngineHooks::ReleaseMaterialCachedProperties()
{
    std::vector<Object*> materials;
    Object::FindAllDerivedObjectPointers(Duzad::Material::kClassID, materials);
    for (Object* material : materials)
        static_cast<Duzad::Material*>(material)->ReleaseCachedProperties();
}

void EnginePlayerHost::EngineHooks::CrowdUpdate()
{
    UpdateNavigationCrowd();
}

void EnginePlayerHost::EngineHooks::AudioFixedUpdate()
{
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->FixedUpdate();
}

void EnginePlayerHost::EngineHooks::AudioUpdate()
{
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->Update();
}

void EnginePlayerHost::EngineHooks::AnimationUpdate()
{
    if (AnimationManager* animation = GetAnimationManagerPtr())
        animation->Update();
}

void EnginePlayerHost::EngineHooks::AudioSetPause(bool paused)
{
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->SetPaused(paused);
}

void EnginePlayerHost::EngineHooks::UpdateAllRenderers()
{
    UpdateAllRenderersHook();
}

void EnginePlayerHost::EngineHooks::NotifyBecameInvisible()
{
    if (Duzad::Scene* scene = GetScene())
        scene->SendInvisibleNotices();
}

void EnginePlayerHost::EngineHooks::DeletePendingObjects()
{
    if (Duzad::Scene* scene = GetScene())
        scene->DeletePendingObjects();
}

void EnginePlayerHost::EngineHooks::CullerFlush()
{
    CullerFlushAllHook();
}

void EnginePlayerHost::EngineHooks::CreateRendererDefaultTransform()
{
    ::CreateRendererDefaultTransform();
}

void EnginePlayerHost::EngineHooks::ReleaseRendererDefaultTransform()
{
    ::ReleaseRendererDefaultTransform();
}

int EnginePlayerHost::EngineHooks::GetLightmapCount(Object* lightmapSettings)
{
    LightmapSettings* settings = dynamic_pptr_cast<LightmapSettings>(lightmapSettings);
    return settings != nullptr ? int(settings->GetLightmaps().size()) : 0;
}

void EnginePlayerHost::EngineHooks::AppendLightmaps(Object* current, Object* loaded)
{
    LightmapSettings* into = dynamic_pptr_cast<LightmapSettings>(current);
    LightmapSettings* from = dynamic_pptr_cast<LightmapSettings>(loaded);
    if (into != nullptr && from != nullptr && into != from)
        into->AddLightmapEntries(from->GetLightmaps());
}

int EnginePlayerHost::EngineHooks::GetRendererLightmapIndex(Object* renderer)
{
    return GetRendererLightmapIndexHook(renderer);
}

void EnginePlayerHost::EngineHooks::SetRendererLightmapIndex(Object* renderer, int index)
{
    SetRendererLightmapIndexHook(renderer, index);
}

void EnginePlayerHost::EngineHooks::UpdateAllSkinnedMeshes()
{
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
}

Object* EnginePlayerHost::EngineHooks::GetScriptOf(Object* behaviour)
{
    MonoBehaviour* script = dynamic_pptr_cast<MonoBehaviour>(behaviour);
    return script != nullptr ? static_cast<Object*>(script->GetScript()) : nullptr;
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

void EnginePlayerHost::EngineHooks::WaitForScreenshotWriter()
{
    ::WaitForScreenshotWriter();
}

void EnginePlayerHost::EngineHooks::RecomputeFrameInterval()
{
    SetDisplayLinkFrameInterval(::GetTargetFrameRate());
}

void EnginePlayerHost::EngineHooks::CreateGUIManager()
{
    ::CreateGUIManager();
}

void EnginePlayerHost::EngineHooks::ReleaseGUIManager()
{
    ::ReleaseGUIManager();
}

void EnginePlayerHost::EngineHooks::CreateGUIClipState()
{
    ::CreateGUIClipState();
}

void EnginePlayerHost::EngineHooks::ReleaseGUIClipState()
{
    ::ReleaseGUIClipState();
}

void EnginePlayerHost::EngineHooks::GUIProcessQueuedEvents()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->ProcessInputEvents();
}

void EnginePlayerHost::EngineHooks::GUIRepaint()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->Repaint();
}

void EnginePlayerHost::EngineHooks::HideOnScreenKeyboard()
{
    HideKeyboardIfPresent();
}
