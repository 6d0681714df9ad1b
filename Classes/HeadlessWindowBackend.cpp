/*
 * Runs the GL shell without a window: Start opens an EGL display on Mesa's surfaceless platform,
 * CreateContext makes contexts that draw with no surface, and the drawable calls PresentFrame in
 * place of a swap. PresentFrame flushes, fences the frame through FrameFences and, once after a
 * context is created, places the rasteriser's threads. A pending fence needs its display and
 * context, so it is settled before a context switch and before the destructor takes the contexts
 * and the display down.
 */
#include "Classes/WindowBackends.h"

#include "Classes/FrameFences.h"
#include "Classes/RasteriserThreads.h"

#include "PlatformDependent/zEroziVidode/SdlGameController.h"
#include "Runtime/Utilities/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <vector>

namespace
{
// The cast turns EGL's function pointer type into the plain pointer the shell's loaders expect.
void* LoadEGLProc(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// EGL on the surfaceless platform: no window, the main surface's own
// framebuffer is everything there is to show. SDL serves the game
// controllers only; their events are taken whenever the run loop looks for
// the window's.
class HeadlessWindowBackend : public WindowBackend
{
public:
    HeadlessWindowBackend() : m_Drawable(&HeadlessWindowBackend::PresentFrame, this) {}
    ~HeadlessWindowBackend() override
    {
        StopSdlGameControllers();
        if (m_Display != EGL_NO_DISPLAY)
        {
            // The order counts: dropping the fences waits for the last one and destroys it, which
            // needs the display and its context still alive.
            m_FrameFences.reset();
            // EGL only marks a context for deletion while it is current, so it is released first.
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            for (EGLContext context : m_Contexts)
                eglDestroyContext(m_Display, context);
            eglTerminate(m_Display);
        }
    }

    // On false the object is left fit for its destructor, which CreateHeadlessWindowBackend runs
    // at once.
    bool Start()
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return false;
        m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, &major, &minor))
        {
            // Tells the destructor that there is no initialised display to terminate.
            m_Display = EGL_NO_DISPLAY;
            return false;
        }
        if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
            return false;
        StartFrameFences();
        // The program runs on without controllers when SDL cannot have them.
        StartSdlGameControllers();
        return true;
    }

    // Nothing is opened; only a size with a zero or negative side is turned down.
    bool OpenWindow(int width, int height) override { return width > 0 && height > 0; }

    void* CreateContext(int api) override
    {
        // EGL_SURFACE_TYPE defaults to window configs, which this platform does not have, so
        // pbuffer ones are asked for though no pbuffer is made.
        EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     api == 1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8,
                                     EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 16,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        // eglChooseConfig succeeds with no match too, so the count is looked at as well.
        if (!eglChooseConfig(m_Display, configAttributes, &config, 1, &found) || found < 1)
            return nullptr;
        EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, api, EGL_NONE};
        EGLContext context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT)
            return nullptr;
        m_Contexts.push_back(context);
        // Set again for each new context; PresentFrame clears it at the next frame.
        m_PlaceRasteriserThreads = true;
        return context;
    }

    bool LoadGL(int api, ShellGLFunctions& out) override { return LoadShellGLFunctions(LoadEGLProc, api, out); }
    ShellProcLoader ProcLoader() const override { return LoadEGLProc; }
    GLDrawable* Drawable() override { return &m_Drawable; }
    void ShowWindow() override {}
    // The answer is always false and out stays untouched, as there are no window events to hand
    // on.
    bool PollEvent(ShellEvent& out) override
    {
        PumpSdlGameControllerEvents();
        return false;
    }
    const char* Name() const override { return "headless EGL"; }

    void* CurrentContext() override
    {
        EGLContext context = eglGetCurrentContext();
        return context == EGL_NO_CONTEXT ? nullptr : context;
    }

    // A null context releases the current one, since EGL_NO_CONTEXT is null.
    bool MakeCurrent(void* context) override
    {
        // A frame's fence belongs to the context that drew it.
        if (context != CurrentContext())
            m_FrameFences->Settle();
        return eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context)) ==
               EGL_TRUE;
    }

private:
    // Presenting flushes the frame, as a swap would; with EGL's fences at
    // most one earlier frame may still be in the rasteriser.
    static bool PresentFrame(void* user, int, int)
    {
        HeadlessWindowBackend& backend = *static_cast<HeadlessWindowBackend*>(user);
        if (ShellGL().Flush != nullptr)
            ShellGL().Flush();
        // A fence goes into the current context's command stream, so there has to be one.
        if (eglGetCurrentContext() != EGL_NO_CONTEXT)
            backend.m_FrameFences->FramePresented();
        // A software rasteriser starts its threads with the first context,
        // and they take their names as they start: by the context's first
        // frame they are found by name.
        if (backend.m_PlaceRasteriserThreads)
        {
            backend.m_PlaceRasteriserThreads = false;
            SpreadRasteriserThreads();
        }
        return true;
    }

    // Without fence support the operations stay null: Available is then false, and presenting goes
    // on without waiting.
    void StartFrameFences()
    {
        FrameFences::Operations operations;
        const char* extensions = eglQueryString(m_Display, EGL_EXTENSIONS);
        m_CreateSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        m_DestroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        m_ClientWaitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        // eglGetProcAddress may answer non-null for functions the display does not support, so the
        // extension string is asked too.
        if (extensions != nullptr && std::strstr(extensions, "EGL_KHR_fence_sync") != nullptr &&
            m_CreateSync != nullptr && m_DestroySync != nullptr && m_ClientWaitSync != nullptr)
        {
            operations.user = this;
            operations.create = [](void* user) -> void* {
                HeadlessWindowBackend& backend = *static_cast<HeadlessWindowBackend*>(user);
                EGLSyncKHR fence = backend.m_CreateSync(backend.m_Display, EGL_SYNC_FENCE_KHR, nullptr);
                return fence == EGL_NO_SYNC_KHR ? nullptr : fence;
            };
            operations.wait = [](void* user, void* fence) {
                HeadlessWindowBackend& backend = *static_cast<HeadlessWindowBackend*>(user);
                backend.m_ClientWaitSync(backend.m_Display, fence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
            };
            operations.destroy = [](void* user, void* fence) {
                HeadlessWindowBackend& backend = *static_cast<HeadlessWindowBackend*>(user);
                backend.m_DestroySync(backend.m_Display, fence);
            };
        }
        m_FrameFences.reset(new FrameFences(operations));
    }

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    PFNEGLCREATESYNCKHRPROC m_CreateSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC m_DestroySync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC m_ClientWaitSync = nullptr;
    // Starts non-null because MakeCurrent and PresentFrame use it without a test; this first one
    // has no operations and waits for nothing.
    std::unique_ptr<FrameFences> m_FrameFences{new FrameFences()};
    // Contexts made here, owned until the destructor destroys them.
    std::vector<EGLContext> m_Contexts;
    bool m_PlaceRasteriserThreads = false;
    RenderbufferDrawable m_Drawable;
};
} // namespace

// Null when Start fails; the half-started back end is destroyed on the way out.
std::unique_ptr<WindowBackend> CreateHeadlessWindowBackend()
{
    std::unique_ptr<HeadlessWindowBackend> backend(new HeadlessWindowBackend());
    if (!backend->Start())
    {
        ErrorString("Headless EGL is not available (Mesa's surfaceless platform)");
        return nullptr;
    }
    return backend;
}
