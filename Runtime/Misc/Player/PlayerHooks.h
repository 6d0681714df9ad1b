// The services the player calls in other subsystems (graphics device,
// rendering, GUI, audio, particles, physics crowd, screen manager, message
// queue, streamed archives, game-service results, managed runtime, job
// scheduler, the preload manager's frame step and stop), gathered in one
// interface.
//
// Every member does nothing by default (IsValidState answers true, the
// screen is 0 x 0 at 0 Hz, no lightmaps); the program's host
// (EnginePlayerHost, Classes/EnginePlayerHooks.cpp) installs its
// implementations with SetPlayerHooks. The player's tests install a
// recording one. Main thread only.
#pragma once

class Object;

// The void hooks without arguments, in no particular order.
#define PLAYER_VOID_HOOKS(X)                                                                                          \
    X(PresentFrame)                                                                                                   \
    X(ResetFrameStats)                                                                                                \
    X(BeginFrame)                                                                                                     \
    X(EndFrame)                                                                                                       \
    X(HandleInvalidState)                                                                                             \
    X(GfxFinish)                                                                                                      \
    X(GfxInvalidateState)                                                                                             \
    X(UpdateAllStreams)                                                                                               \
    X(UpdatePreloadingSingleStep)                                                                                     \
    X(NotifyBecameInvisible)                                                                                          \
    X(RenderBufferGarbageCollect)                                                                                     \
    X(TextMeshGarbageCollect)                                                                                         \
    X(AudioFixedUpdate)                                                                                               \
    X(AudioUpdate)                                                                                                    \
    X(AnimationUpdate)                                                                                                \
    X(GUIProcessQueuedEvents)                                                                                         \
    X(GUIRepaint)                                                                                                     \
    X(CrowdUpdate)                                                                                                    \
    X(ParticleSystemUpdateAll)                                                                                        \
    X(ParticleEmitterUpdateAll)                                                                                       \
    X(UpdateAllRenderers)                                                                                             \
    X(UpdateAllSkinnedMeshes)                                                                                         \
    X(DeliverSendMessageQueue)                                                                                        \
    X(UpdateVideoTextures)                                                                                            \
    X(RenderOffscreenCameras)                                                                                         \
    X(RenderCameras)                                                                                                  \
    X(DeletePendingObjects)                                                                                           \
    X(ApplyPendingScreenChanges)                                                                                      \
    X(AdvanceFontFrame)                                                                                               \
    X(DeliverGameServiceResult)                                                                                       \
    X(CreateRenderBufferManager)                                                                                      \
    X(CreateScreenManager)                                                                                            \
    X(CreateGUIManager)                                                                                               \
    X(CreateGUIClipState)                                                                                             \
    X(CreateJobScheduler)                                                                                             \
    X(InitShaderGlobals)                                                                                              \
    X(InitializeBuiltinResources)                                                                                     \
    X(CreateDefaultShader)                                                                                            \
    X(CreateRendererDefaultTransform)                                                                                 \
    X(ReleaseRendererDefaultTransform)                                                                                \
    X(RenderBufferCleanup)                                                                                            \
    X(ClearGlobalShaderState)                                                                                         \
    X(ReleaseMaterialCachedProperties)                                                                                \
    X(WaitForScreenshotWriter)                                                                                        \
    X(CleanupShaderGlobals)                                                                                           \
    X(ReleaseRenderBufferManager)                                                                                     \
    X(ReleaseGUIManager)                                                                                              \
    X(DestroyJobScheduler)                                                                                            \
    X(ReleaseGUIClipState)                                                                                            \
    X(ReleaseScreenManager)                                                                                           \
    X(HideOnScreenKeyboard)                                                                                           \
    X(PauseVideoTextures)                                                                                             \
    X(StopVideoTextures)                                                                                              \
    X(CullerFlush)                                                                                                    \
    X(TextMeshFlush)                                                                                                  \
    X(RenderTextureReleaseAll)                                                                                        \
    X(ManagedFullCollect)                                                                                             \
    X(ApplyQualitySettings)                                                                                           \
    X(StopPreloadManager)                                                                                             \
    X(DestroyPreloadManager)                                                                                          \
    X(SyncPlayerPrefs)                                                                                                \
    X(ShutdownManagedRuntime)                                                                                         \
    X(ShutdownDeviceLayer)                                                                                            \
    X(ReseedRandomGenerators)                                                                                         \
    X(RecomputeFrameInterval)

class PlayerHooks
{
public:
    virtual ~PlayerHooks() = default;

#define PLAYER_DECLARE_VOID_HOOK(name)                                                                                \
    virtual void name() {}
    PLAYER_VOID_HOOKS(PLAYER_DECLARE_VOID_HOOK)
#undef PLAYER_DECLARE_VOID_HOOK

    // Graphics device.
    virtual bool IsValidState() { return true; }
    // Screen manager.
    virtual void SetCursorInsideWindow(bool inside) {}
    virtual void SetAllowCursorLock(bool allow) {}
    virtual int GetScreenWidth() { return 0; }
    virtual int GetScreenHeight() { return 0; }
    // Refresh rate of the current resolution; 0 or less when unknown.
    virtual int GetRefreshRate() { return 0; }
    // Audio.
    virtual void AudioSetPause(bool paused) {}
    // Lightmaps of the current LightmapSettings (slot 21) and of a loaded one.
    virtual int GetLightmapCount(Object* lightmapSettings) { return 0; }
    virtual void AppendLightmaps(Object* current, Object* loaded) {}
    // A renderer's lightmap index (255 not lightmapped); -1 for a non-renderer.
    virtual int GetRendererLightmapIndex(Object* renderer) { return -1; }
    virtual void SetRendererLightmapIndex(Object* renderer, int index) {}
    // The script asset of a MonoBehaviour (null when unknown).
    virtual Object* GetScriptOf(Object* behaviour) { return nullptr; }
};

// Never null: the default hooks until something else is installed; null
// restores them.
PlayerHooks& GetPlayerHooks();
void SetPlayerHooks(PlayerHooks* hooks);
