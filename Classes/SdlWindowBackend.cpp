#include "Classes/WindowBackends.h"

#include "Classes/EAGLSurface.h"
#include "Classes/ShellServices.h"
#include "PlatformDependent/zEroziVidode/SdlGameController.h"
#include "PlatformDependent/zEroziVidode/SdlInput.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Utilities/Log.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace
{
void* LoadSdlProc(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

// An SDL2 window with an OpenGL ES context made through EGL, as the headless
// back end's is, so the GL code finds its context with eglGetCurrentContext
// in both. The main surface renders into its own framebuffer; presenting
// copies it into the window's and swaps. Input events (fingers, the left
// mouse button, keys, game controllers) go to the device layer's input as
// they are polled, typed text to the shell's text road (ShellServices.h);
// the window's events become shell events.
class SdlWindowBackend : public WindowBackend
{
public:
    SdlWindowBackend() : m_Drawable(&SdlWindowBackend::Present, this) {}
    ~SdlWindowBackend() override
    {
        for (SDL_GLContext context : m_Contexts)
            SDL_GL_DeleteContext(context);
        if (m_Window != nullptr)
            SDL_DestroyWindow(m_Window);
        StopSdlGameControllers();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Start()
    {
        // Under X11 SDL would make an ES context through GLX otherwise; the GL
        // code finds its context through EGL, so no environment may change it.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            ErrorString((std::string("SDL could not start its video: ") + SDL_GetError()).c_str());
            return false;
        }
        // The program runs on without controllers when SDL cannot have them.
        StartSdlGameControllers();
        return true;
    }

    bool OpenWindow(int width, int height) override
    {
        SetContextAttributes(2);
        m_Window = SDL_CreateWindow("arcade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (m_Window == nullptr)
        {
            ErrorString((std::string("SDL could not open the window: ") + SDL_GetError()).c_str());
            return false;
        }
        SetSdlInputWindowSize(width, height);
        SetDeviceWindowSize(width, height);
        // Typed text reaches Input.inputString whether or not the on-screen
        // keyboard shows.
        SDL_StartTextInput();
        return true;
    }

    void* CreateContext(int api) override
    {
        if (m_Window == nullptr)
            return nullptr;
        SetContextAttributes(api);
        SDL_GLContext context = SDL_GL_CreateContext(m_Window);
        if (context != nullptr)
            m_Contexts.push_back(context);
        return context;
    }

    bool LoadGL(int api, ShellGLFunctions& out) override { return LoadShellGLFunctions(LoadSdlProc, api, out); }
    ShellProcLoader ProcLoader() const override { return LoadSdlProc; }
    GLDrawable* Drawable() override { return &m_Drawable; }
    void ShowWindow() override
    {
        if (m_Window == nullptr)
            return;
        SDL_ShowWindow(m_Window);
        SDL_RaiseWindow(m_Window);
    }

    bool PollEvent(ShellEvent& out) override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
        {
            if (HandleShellSdlTextEvent(event))
                continue;
            if (HandleSdlInputEvent(event))
                continue;
            if (HandleSdlGameControllerEvent(event))
                continue;
            if (Translate(event, out))
                return true;
        }
        return false;
    }

    const char* Name() const override { return "SDL window"; }

    void* CurrentContext() override { return SDL_GL_GetCurrentContext(); }
    bool MakeCurrent(void* context) override { return SDL_GL_MakeCurrent(m_Window, context) == 0; }

private:
    static void SetContextAttributes(int api)
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, api == 1 ? 1 : 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api == 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    }

    static bool Present(void* user, int width, int height)
    {
        SdlWindowBackend* self = static_cast<SdlWindowBackend*>(user);
        if (self->m_Window == nullptr)
            return false;
        const ShellGLFunctions& gl = ShellGL();
        if (gl.BlitFramebuffer != nullptr)
        {
            GLint previous = 0;
            gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
            int windowWidth = 0, windowHeight = 0;
            SDL_GL_GetDrawableSize(self->m_Window, &windowWidth, &windowHeight);
            gl.BindFramebuffer(kGLReadFramebuffer, GetMainSurface().framebuffer);
            gl.BindFramebuffer(kGLDrawFramebuffer, 0);
            gl.BlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                               GL_LINEAR);
            gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        }
        SDL_GL_SwapWindow(self->m_Window);
        return true;
    }

    bool Translate(const SDL_Event& event, ShellEvent& out)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            out.type = ShellEventType::CloseRequested;
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Touches held while the window loses focus never see their end.
                CancelSdlTouches(SDL_GetTicks() / 1000.0);
                out.type = ShellEventType::FocusLost;
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                out.type = ShellEventType::FocusGained;
                return true;
            case SDL_WINDOWEVENT_MINIMIZED:
                out.type = ShellEventType::Minimized;
                return true;
            case SDL_WINDOWEVENT_RESTORED:
                out.type = ShellEventType::Restored;
                return true;
            case SDL_WINDOWEVENT_CLOSE:
                out.type = ShellEventType::CloseRequested;
                return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                SetSdlInputWindowSize(event.window.data1, event.window.data2);
                SetDeviceWindowSize(event.window.data1, event.window.data2);
                out.type = ShellEventType::SurfaceLost;
                return true;
            default:
                return false;
            }
        default:
            return false;
        }
    }

    SDL_Window* m_Window = nullptr;
    std::vector<SDL_GLContext> m_Contexts;
    RenderbufferDrawable m_Drawable;
};
} // namespace

std::unique_ptr<WindowBackend> CreateSdlWindowBackend()
{
    std::unique_ptr<SdlWindowBackend> backend(new SdlWindowBackend());
    if (!backend->Start())
        return nullptr;
    return backend;
}
