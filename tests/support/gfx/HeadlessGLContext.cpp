/*
 * Makes and removes the GL context that tests draw with by driving the shell's own window code.
 * Create readies a back end and a host, describes a small screen in the shell state, lets
 * CreateWindowAndView make the surface and then installs the counting table that GL() goes
 * through. The back end and the host are kept for later calls, while Destroy gives up the surface,
 * the shell state and the table. The drawing and reading methods rely on the main surface and the
 * size that Create stored.
 */
#include "tests/support/gfx/HeadlessGLContext.h"

#include "tests/support/shell/StandInPlayerHost.h"
#include "Classes/EAGLSurface.h"
#include "Classes/ShellState.h"
#include "Classes/WindowAndView.h"
#include "Classes/WindowBackends.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"

#include <memory>

namespace
{
const int kScreenSize = 64;

// The host the shell runs against while the kit's context exists: it asks
// for a 32-bit display buffer and keeps the default framebuffer the main
// surface reports.
class KitPlayerHost : public StandInPlayerHost
{
public:
    KitPlayerHost() { MutableSettings().use32BitDisplayBuffer = true; }
    void SetDefaultFramebuffer(uint32_t framebuffer) override
    {
        StandInPlayerHost::SetDefaultFramebuffer(framebuffer);
        defaultFramebuffer = framebuffer;
    }
    uint32_t defaultFramebuffer = 0;
};

KitPlayerHost* s_Host = nullptr;
// The back end lives until the process ends: terminating the EGL display
// unloads Mesa's driver while its allocations are still counted.
WindowBackend* s_Backend = nullptr;
} // namespace

HeadlessGLContext& HeadlessGLContext::Shared()
{
    static HeadlessGLContext context;
    return context;
}

bool HeadlessGLContext::Create(int api)
{
    if (api != 1 && api != 2)
    {
        m_LastError = "the API is 1 or 2";
        return false;
    }
    // An existing context goes first, even one of the same API, so a successful Create gives a new
    // surface.
    if (IsCreated())
        Destroy();
    if (s_Backend == nullptr)
    {
        // release gives up ownership, so no destructor ends the back end at exit. After a failure
        // the pointer stays null and the next Create tries again.
        s_Backend = CreateHeadlessWindowBackend().release();
        if (s_Backend == nullptr)
        {
            m_LastError = "the shell's headless back end did not start (EGL surfaceless)";
            return false;
        }
    }
    if (s_Host == nullptr)
        s_Host = new KitPlayerHost();
    SetPlayerHost(s_Host);
    SetWindowBackend(s_Backend);

    ShellState& state = GetShellState();
    state.screen.x = 0.0f;
    state.screen.y = 0.0f;
    state.screen.width = float(kScreenSize);
    state.screen.height = float(kScreenSize);
    state.screen.windowWidth = kScreenSize;
    state.screen.windowHeight = kScreenSize;
    // At scale 1 points and pixels agree, and the surface comes out as the 64 x 64 the kit's tests
    // expect.
    state.screen.scale = 1.0f;
    // For ES 2.0 nothing is handed over, so CreateWindowAndView has to supply the context; the
    // check of madeAPI catches a context of the other kind in both cases.
    if (api == 1)
    {
        // The shell takes the context it is handed.
        void* context = s_Backend->CreateContext(1);
        if (context == nullptr)
        {
            m_LastError = "the back end made no ES 1.1 context";
            return false;
        }
        state.glContext = context;
        state.glContextAPI = 1;
    }
    int width = 0, height = 0, madeAPI = 0;
    if (!CreateWindowAndView(&width, &height, &madeAPI) || madeAPI != api)
    {
        m_LastError = "CreateWindowAndView failed or made another API";
        return false;
    }
    if (!LoadGLFunctions(s_Backend->ProcLoader(), api, m_Loaded))
    {
        m_LastError = "the device's GL table is incomplete";
        return false;
    }
    m_Counting.Wrap(m_Loaded);
    // The installed table is a member of this object and not a copy, so Wrap has to fill it first.
    SetGLFunctions(&m_Counting.Table());
    ForgetGLExtensions();
    // Stored only after the steps above have succeeded, so a failed Create does not record the API
    // or size of a surface it could not finish.
    m_API = api;
    m_Width = width;
    m_Height = height;
    return true;
}

void HeadlessGLContext::Destroy()
{
    if (!IsCreated())
        return;
    // The surface's names belong to this context, which is still current.
    DestroySurface(&GetMainSurface());
    ResetMainSurfaceState();
    ResetWindowAndViewState();
    ShellState& state = GetShellState();
    state.glContext = nullptr;
    state.glContextAPI = 0;
    state.glContextReady = false;
    state.currentOrientation = 0;
    SetGLFunctions(nullptr);
    ForgetGLExtensions();
    m_API = 0;
    m_Width = m_Height = 0;
}

uint32_t HeadlessGLContext::GetDefaultFramebuffer() const
{
    // Before the first Create there is no host, and the answer is 0.
    return s_Host != nullptr ? s_Host->defaultFramebuffer : 0;
}

void HeadlessGLContext::BindMainSurface()
{
    GL().BindFramebuffer(GL_FRAMEBUFFER, GetMainSurface().framebuffer);
    GL().Viewport(0, 0, m_Width, m_Height);
}

void HeadlessGLContext::Present()
{
    PresentMainSurface();
}

// Reads whichever framebuffer is bound, from its bottom-left corner; the caller binds the right
// one first.
RGBAImage ReadFramebufferPixels(int width, int height)
{
    RGBAImage image(width, height);
    // The rows must arrive without gaps: at an alignment of 8, a row of 3 pixels takes 12 bytes
    // and would be padded to 16.
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

RGBAImage HeadlessGLContext::ReadBack()
{
    if (!IsCreated())
        return RGBAImage(m_Width, m_Height);
    GLint previous = 0;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GL().BindFramebuffer(GL_FRAMEBUFFER, GetMainSurface().framebuffer);
    RGBAImage image = ReadFramebufferPixels(m_Width, m_Height);
    // Puts the caller's binding back, so a test can read the main surface while it draws into
    // another target.
    GL().BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return image;
}

void HeadlessGLEnvironment::SetUp()
{
    HeadlessGLContext& context = HeadlessGLContext::Shared();
    // A fatal failure in a global environment's SetUp makes GoogleTest skip the tests, so they
    // don't run without a context.
    ASSERT_TRUE(context.Create(m_API)) << context.LastError();
}
