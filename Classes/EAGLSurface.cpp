/*
 * Owns the GL framebuffers the player draws into and puts each finished frame on the layer.
 * Creation runs from the view's layer size to a color renderbuffer, whose storage the layer's
 * drawable supplies, then to a depth buffer or a second, multisampled framebuffer. Presenting
 * resolves the samples, draws the overlay, takes a queued screenshot, shows the frame and only
 * then applies changed color or sample settings by rebuilding buffers. The extension flags are
 * shared by all of this and have to be probed before a surface is initialized. The player host is
 * told which framebuffer counts as the default one.
 */
#include "Classes/EAGLSurface.h"

#include "Classes/GLView.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellState.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstdlib>

namespace
{
EAGLSurface gMainSurface;
// Both extension flags stay false until ProbeGLExtensions finds the extension, which keeps the
// discard and multisample paths off.
bool gDiscardSupported = false;
PresentOverlay gPresentOverlay = nullptr;
bool gMultisampleSupported = false;

// A sample count of 0 or 1 means the player draws straight into the plain framebuffer; 4 turns
// multisampling on, but only with the extension present.
bool MultisamplingActive(const EAGLSurface& surface)
{
    return surface.samples > 1 && gMultisampleSupported;
}

// Goes with each change of the framebuffer to draw into: the names change on a rebuild, so the
// host would otherwise keep a deleted one.
void RecordDefaultFramebuffer(GLuint framebuffer)
{
    if (GetPlayerHost() != nullptr)
        GetPlayerHost()->SetDefaultFramebuffer(framebuffer);
}

// Answers 0 when GetIntegerv is not loaded, so a caller that restores the result then binds object
// 0.
GLint CurrentBinding(GLenum binding)
{
    GLint value = 0;
    if (ShellGL().GetIntegerv != nullptr)
        ShellGL().GetIntegerv(binding, &value);
    return value;
}

// Takes the field by reference and zeroes it, so a second call on the same field does nothing and
// a stale name can't be bound later.
void DeleteRenderbuffer(GLuint& name)
{
    if (name != 0)
    {
        ShellGL().DeleteRenderbuffers(1, &name);
        name = 0;
    }
}

void DeleteFramebuffer(GLuint& name)
{
    if (name != 0)
    {
        ShellGL().DeleteFramebuffers(1, &name);
        name = 0;
    }
}

// Leaves the color renderbuffer and the plain framebuffer alone, which lets a change of sample
// count be applied without asking the drawable for new storage.
void DestroyMSAAAndDepthBuffers(EAGLSurface& surface)
{
    DeleteRenderbuffer(surface.depthRenderbuffer);
    DeleteRenderbuffer(surface.msaaDepthbuffer);
    DeleteRenderbuffer(surface.msaaRenderbuffer);
    DeleteFramebuffer(surface.msaaFramebuffer);
}

void DestroyBuffers(EAGLSurface& surface)
{
    const ShellGLFunctions& gl = ShellGL();
    if (surface.colorRenderbuffer != 0)
    {
        // The drawable is given only the layer, not a renderbuffer name, so the color renderbuffer
        // has to be bound for this call and may be deleted only after it.
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer);
        if (surface.layer != nullptr && surface.layer->drawable != nullptr)
            surface.layer->drawable->RenderbufferStorage(*surface.layer, true);
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        DeleteRenderbuffer(surface.colorRenderbuffer);
    }
    DeleteFramebuffer(surface.framebuffer);
    DestroyMSAAAndDepthBuffers(surface);
}

// Needs the color renderbuffer and plain framebuffer to exist already. It serves both a full build
// and a change of sample count alone, so it first drops the old depth and multisample buffers.
// With 0 or 1 samples it adds depth to the plain framebuffer; with 4 it builds a second
// framebuffer and leaves that one bound for drawing.
void CreateMSAAAndDepthBuffers(EAGLSurface& surface)
{
    const ShellGLFunctions& gl = ShellGL();
    GLsizei width = GLsizei(surface.width);
    GLsizei height = GLsizei(surface.height);

    gl.BindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    // Points the host at the plain framebuffer before the multisampled one, possibly its current
    // default, is deleted.
    RecordDefaultFramebuffer(surface.framebuffer);
    DestroyMSAAAndDepthBuffers(surface);
    gl.BindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);

    if (surface.samples < 2)
    {
        // A depth format of 0 means a surface without a depth buffer.
        if (surface.depthFormat != 0)
        {
            gl.GenRenderbuffers(1, &surface.depthRenderbuffer);
            gl.BindRenderbuffer(GL_RENDERBUFFER, surface.depthRenderbuffer);
            gl.RenderbufferStorage(GL_RENDERBUFFER, surface.depthFormat, width, height);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                       surface.depthRenderbuffer);
        }
        return;
    }
    if (gl.RenderbufferStorageMultisample == nullptr)
        return;
    gl.GenRenderbuffers(1, &surface.msaaRenderbuffer);
    gl.GenFramebuffers(1, &surface.msaaFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, surface.msaaFramebuffer);
    // From here the player draws into the multisampled framebuffer; the plain one receives the
    // resolved picture in PresentSurface.
    RecordDefaultFramebuffer(surface.msaaFramebuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, surface.msaaRenderbuffer);
    // Uses the same width and height as the plain buffers, since a multisample resolve needs both
    // framebuffers to be of equal size.
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, surface.samples, surface.colorFormat, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.msaaRenderbuffer);
    if (surface.depthFormat != 0)
    {
        gl.GenRenderbuffers(1, &surface.msaaDepthbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface.msaaDepthbuffer);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, surface.samples, kDepthFormat16, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.msaaDepthbuffer);
    }
}

// Rebuilds everything from the layer, so it also serves a surface that already has buffers. On
// success the renderbuffer binding is left on whichever buffer was made last, which is why callers
// bind the color renderbuffer again afterwards.
void CreateBuffers(EAGLSurface& surface)
{
    const ShellGLFunctions& gl = ShellGL();
    GLint previousRenderbuffer = CurrentBinding(GL_RENDERBUFFER_BINDING);
    DestroyBuffers(surface);

    GLLayer* layer = surface.layer;
    if (layer != nullptr)
    {
        // The layer's properties are set before the drawable allocates from that layer; a new
        // color depth therefore needs new storage, not just a new flag.
        layer->opaque = true;
        layer->retainedBacking = false;
        layer->rgba8 = surface.use32bitColor;
    }

    gl.GenRenderbuffers(1, &surface.colorRenderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, surface.colorRenderbuffer);
    // A missing layer or drawable counts as failed storage. The surface then ends with all its
    // buffer names at 0, because DestroyBuffers has already cleared the rest.
    bool stored = layer != nullptr && layer->drawable != nullptr && layer->drawable->RenderbufferStorage(*layer, false);
    if (!stored)
    {
        DeleteRenderbuffer(surface.colorRenderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, GLuint(previousRenderbuffer));
        PrintConsole("FAILED allocating render buffer storage from gles context\n");
        return;
    }

    gl.GenFramebuffers(1, &surface.framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    RecordDefaultFramebuffer(surface.framebuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.colorRenderbuffer);
    CreateMSAAAndDepthBuffers(surface);
}

// Makes the shell's context current; answers the context to restore (null
// when nothing needs restoring).
void* EnterShellContext()
{
    ShellState& state = GetShellState();
    if (state.contexts == nullptr)
        return nullptr;
    void* previous = state.contexts->CurrentContext();
    if (previous == state.glContext)
        return nullptr;
    // If no context was current, the answer is null, so LeaveShellContext restores nothing and the
    // shell's context stays current.
    state.contexts->MakeCurrent(state.glContext);
    return previous;
}

void LeaveShellContext(void* previous)
{
    ShellState& state = GetShellState();
    if (previous != nullptr && state.contexts != nullptr)
        state.contexts->MakeCurrent(previous);
}
} // namespace

EAGLSurface& GetMainSurface()
{
    return gMainSurface;
}

bool IsDiscardSupported()
{
    return gDiscardSupported;
}

bool IsMultisampleSupported()
{
    return gMultisampleSupported;
}

// Forgets the GL names without deleting the objects behind them. The present overlay is kept.
void ResetMainSurfaceState()
{
    gMainSurface = EAGLSurface();
    gDiscardSupported = false;
    gMultisampleSupported = false;
}

// Overwrites the buffer names without deleting anything, so a surface with live buffers goes
// through DestroySurface first. The surface keeps a pointer into the view, which must outlive it.
void InitGLSurface(EAGLView* view, GLenum colorFormat, GLenum depthFormat, int samples, EAGLSurface* surface)
{
    surface->colorFormat = colorFormat;
    surface->depthFormat = depthFormat;
    surface->framebuffer = surface->colorRenderbuffer = surface->depthRenderbuffer = 0;
    surface->msaaFramebuffer = surface->msaaRenderbuffer = surface->msaaDepthbuffer = 0;
    // A request for 4 samples becomes 0 when the extension was not found, or not yet probed.
    surface->samples = gMultisampleSupported ? samples : 0;
    surface->use32bitColor = GetUse32BitDisplayBuffer();
    surface->layer = view != nullptr ? &view->layer : nullptr;
    CreateSurface(view, surface);
}

void CreateSurface(EAGLView* view, EAGLSurface* surface)
{
    GLLayer* viewLayer = view != nullptr ? &view->layer : nullptr;
    // Compares addresses, so the surface must point at this very view's layer. A null view with a
    // null layer passes and ends in the failed-storage path of CreateBuffers.
    if (surface->layer != viewLayer)
    {
        PrintConsole("The main surface's layer is not the GL view's layer\n");
        std::abort();
    }
    float width = viewLayer != nullptr ? std::round(viewLayer->boundsWidth) : 0.0f;
    float height = viewLayer != nullptr ? std::round(viewLayer->boundsHeight) : 0.0f;

    int targetResolution = GetTargetResolution();
    const ShellScreenInfo& screen = GetShellState().screen;
    // Layer bounds are in points. With a scale of 2, bounds of 320 x 480 give a 640 x 960 surface;
    // other target resolutions keep 320 x 480.
    if ((targetResolution == 0 || targetResolution == 2) && view != nullptr && view->supportsContentScaleFactor &&
        screen.answersScale)
    {
        view->SetContentScaleFactor(screen.scale);
        width = std::round(width * screen.scale);
        height = std::round(height * screen.scale);
        SetContentScale(screen.scale);
    }
    // These sizes are used for the depth and multisample buffers, while the color storage comes
    // from the drawable, so the two have to agree.
    surface->width = width;
    surface->height = height;
    CreateBuffers(*surface);
    ShellGL().BindRenderbuffer(GL_RENDERBUFFER, surface->colorRenderbuffer);
}

void DestroySurface(EAGLSurface* surface)
{
    // GL names belong to a context, so the shell's own must be current while they are deleted; the
    // caller's context comes back at the end.
    void* previous = EnterShellContext();
    FinishRendering();
    DestroyBuffers(*surface);
    LeaveShellContext(previous);
}

// Reads whichever framebuffer is bound, so the caller binds the wanted one first. The destination
// must hold width * height * 4 bytes, for example 2,457,600 for 640 x 960. On false it is left
// untouched.
bool ReadBoundFramebufferPixels(int x, int y, int width, int height, uint8_t* destination)
{
    const ShellGLFunctions& gl = ShellGL();
    if (gl.ReadPixels == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return false;
    if (gl.CheckFramebufferStatus != nullptr && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    // Rows of width * 4 bytes, packed.
    gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    return true;
}

// The order matters: the overlay and the screenshot need the resolved picture, and buffers may be
// rebuilt only once the frame has been shown. While paused or suppressed it returns early, so
// changed settings wait for the next presented frame.
void PresentSurface(EAGLSurface* surface)
{
    ShellState& state = GetShellState();
    if (state.paused || state.presentationSuppressed)
        return;
    const ShellGLFunctions& gl = ShellGL();
    void* previous = EnterShellContext();

    bool multisampling = MultisamplingActive(*surface);
    if (multisampling)
    {
        // The resolve copies from the read framebuffer to the draw framebuffer, here from the
        // samples to the plain one whose color buffer gets presented.
        gl.BindFramebuffer(kGLReadFramebuffer, surface->msaaFramebuffer);
        gl.BindFramebuffer(kGLDrawFramebuffer, surface->framebuffer);
        if (gl.ResolveMultisampleFramebuffer != nullptr)
            gl.ResolveMultisampleFramebuffer();
    }
    if (gPresentOverlay != nullptr)
    {
        // Drawn after the resolve, which would otherwise overwrite it, and before the screenshot,
        // so the overlay appears in the captured picture too.
        GLint remembered = CurrentBinding(GL_FRAMEBUFFER_BINDING);
        gl.BindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
        gPresentOverlay(int(surface->width), int(surface->height));
        gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(remembered));
    }
    if (IsScreenshotQueued())
    {
        GLint remembered = CurrentBinding(GL_FRAMEBUFFER_BINDING);
        gl.BindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
        UpdateCaptureScreenshot();
        gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(remembered));
    }
    if (gDiscardSupported && gl.DiscardFramebuffer != nullptr)
    {
        GLenum attachments[3];
        GLsizei count = 0;
        // Without multisampling the color attachment is the picture about to be shown, so it stays
        // off the list. The list holds one to three entries: stencil alone at least, with color
        // and depth at most.
        if (multisampling)
            attachments[count++] = GL_COLOR_ATTACHMENT0;
        if (surface->depthFormat != 0)
            attachments[count++] = GL_DEPTH_ATTACHMENT;
        attachments[count++] = GL_STENCIL_ATTACHMENT;
        gl.DiscardFramebuffer(multisampling ? kGLReadFramebuffer : GL_FRAMEBUFFER, count, attachments);
    }

    // PresentRenderbuffer takes only the layer, so the bound renderbuffer is the one shown. A
    // failure is logged and the rest of the pass still runs.
    gl.BindRenderbuffer(GL_RENDERBUFFER, surface->colorRenderbuffer);
    bool presented = surface->layer != nullptr && surface->layer->drawable != nullptr &&
                     surface->layer->drawable->PresentRenderbuffer(*surface->layer);
    if (!presented)
        PrintConsole("failed to present renderbuffer (%s:%i)\n", __FILE__, __LINE__);

    bool use32bit = GetUse32BitDisplayBuffer();
    if (use32bit != surface->use32bitColor)
    {
        surface->use32bitColor = use32bit;
        CreateBuffers(*surface);
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface->colorRenderbuffer);
    }
    if (gMultisampleSupported)
    {
        // Going from 0 to 4 samples replaces the plain depth buffer with the multisampled pair and
        // keeps the color storage.
        int samples = GetMSAASamples(0);
        if (samples != surface->samples)
        {
            surface->samples = samples;
            CreateMSAAAndDepthBuffers(*surface);
            gl.BindRenderbuffer(GL_RENDERBUFFER, surface->colorRenderbuffer);
        }
        if (surface->samples > 1)
        {
            // The resolve left the plain framebuffer bound for drawing, so the next frame needs
            // the multisampled one bound again.
            gl.BindFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer);
            RecordDefaultFramebuffer(surface->msaaFramebuffer);
        }
    }
    LeaveShellContext(previous);
}

// There is one slot: a later call replaces the overlay, and null turns it off.
void SetPresentOverlay(PresentOverlay overlay)
{
    gPresentOverlay = overlay;
}

void PresentMainSurface()
{
    PresentSurface(&gMainSurface);
}

// Runs before InitGLSurface, which drops the sample count to 0 while the flag is false. Without a
// host both flags become false.
void ProbeGLExtensions()
{
    PlayerHost* host = GetPlayerHost();
    gDiscardSupported = host != nullptr && host->IsGLExtensionSupported("GL_EXT_discard_framebuffer");
    gMultisampleSupported = host != nullptr && host->IsGLExtensionSupported("GL_APPLE_framebuffer_multisample");
}

// With a plain framebuffer named 1 and a multisampled one named 2, target 5 needs a resolve, while
// 1 and 2 do not.
bool MainSurfaceNeedsResolve(GLuint framebuffer)
{
    return MultisamplingActive(gMainSurface) && framebuffer != gMainSurface.msaaFramebuffer &&
           framebuffer != gMainSurface.framebuffer;
}

// Copies the multisampled picture into another render target. A texture takes precedence over a
// renderbuffer for each attachment, and 0 for both leaves the target's attachment as it is. False
// means no GL state was touched.
bool ResolveMainSurfaceInto(GLuint target, GLuint colorTexture, GLuint colorRenderbuffer, GLuint depthTexture,
                            GLuint depthRenderbuffer)
{
    if (!MainSurfaceNeedsResolve(target))
        return false;
    const ShellGLFunctions& gl = ShellGL();
    GLint remembered = CurrentBinding(GL_FRAMEBUFFER_BINDING);
    gl.BindFramebuffer(kGLDrawFramebuffer, target);
    if (colorTexture != 0)
        gl.FramebufferTexture2D(kGLDrawFramebuffer, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    else if (colorRenderbuffer != 0)
        gl.FramebufferRenderbuffer(kGLDrawFramebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRenderbuffer);
    if (depthTexture != 0)
        gl.FramebufferTexture2D(kGLDrawFramebuffer, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    else if (depthRenderbuffer != 0)
        gl.FramebufferRenderbuffer(kGLDrawFramebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    gl.BindFramebuffer(kGLReadFramebuffer, gMainSurface.msaaFramebuffer);
    if (gl.ResolveMultisampleFramebuffer != nullptr)
        gl.ResolveMultisampleFramebuffer();
    // Binding through GL_FRAMEBUFFER sets the read and draw targets together, which ends the split
    // made for the resolve.
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(remembered));
    return true;
}
