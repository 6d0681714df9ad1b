// The player's hooks of the program: what the platform provides (the
// surface and its frame's pixels, the screen manager, the display link, the
// device layer's keyboard, video and input) and the managed runtime's
// collection and shutdown.
#include "Classes/EnginePlayerHost.h"

#include "Classes/AppController.h"
#include "Classes/EAGLSurface.h"
#include "Classes/WindowAndView.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameServiceBackend.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"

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

bool EnginePlayerHost::EngineHooks::ReadFramePixels(int x, int y, int width, int height, uint8_t* destination)
{
    return ReadBoundFramebufferPixels(x, y, width, height, destination);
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

void EnginePlayerHost::EngineHooks::RecomputeFrameInterval()
{
    SetDisplayLinkFrameInterval(::GetTargetFrameRate());
}

void EnginePlayerHost::EngineHooks::HideOnScreenKeyboard()
{
    HideKeyboardIfPresent();
}
