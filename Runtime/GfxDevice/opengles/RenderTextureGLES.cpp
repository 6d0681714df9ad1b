/*
 * Creates, binds and destroys render surfaces for the ES 1.1 device, with one set of active
 * bindings kept in s_Bindings. A target change runs in three steps: BeginChange drops repeats and
 * learns the screen's framebuffer, the attachments are switched, and FinishChange records the new
 * targets. Surfaces are attached to the device's single framebuffer object only when both colour
 * and depth are given; otherwise the screen is bound. Creation, destruction and format queries
 * rely on the shared helpers for the steps that do not depend on the device.
 */
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLESShared.h"
#include "Runtime/Utilities/Log.h"

// The OES framebuffer names of ES 1.1 share their values with the ES 2.0
// core names used below (GL_FRAMEBUFFER_OES == GL_FRAMEBUFFER and so on).
static_assert(GL_FRAMEBUFFER_OES == GL_FRAMEBUFFER && GL_RENDERBUFFER_OES == GL_RENDERBUFFER &&
                  GL_COLOR_ATTACHMENT0_OES == GL_COLOR_ATTACHMENT0 &&
                  GL_DEPTH_ATTACHMENT_OES == GL_DEPTH_ATTACHMENT &&
                  GL_FRAMEBUFFER_BINDING_OES == GL_FRAMEBUFFER_BINDING,
              "OES framebuffer names");

namespace
{
// Holds pointers to the active surfaces without owning them; DestroyRenderSurfaceGLES frees the
// surfaces.
RenderTargetBindings s_Bindings;

// The bound framebuffer, read after clearing pending errors; a failed read
// counts as the default one.
GLint BoundFramebuffer()
{
    // Errors left by earlier calls would otherwise make the check after the read report a failure
    // that is not its own.
    while (GL().GetError() != GL_NO_ERROR)
    {
    }
    GLint bound = s_Bindings.defaultFramebuffer;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    if (GL().GetError() != GL_NO_ERROR)
        return s_Bindings.defaultFramebuffer;
    return bound;
}

// An active surface that is destroyed leaves the screen as the target.
void LeaveActiveSurface(GfxDevice& device)
{
    ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    // The cast holds because DestroyRenderSurfaceGLES, which passes this callback, always hands
    // over a GfxDeviceGLES. Index -1 is then recorded as active, so a later switch to the screen
    // with index 0 still counts as a change.
    SetRenderTargetsGLES(static_cast<GfxDeviceGLES&>(device), nullptr, nullptr, -1);
}
} // namespace

// Null when the format is refused. Otherwise the caller owns the surface and frees it with
// DestroyRenderSurfaceGLES.
TargetSurface* CreateRenderColorSurfaceGLES(GfxDeviceGLES& device, unsigned texture, int width, int height,
                                            int format, unsigned flags)
{
    if (!CanCreateRenderColorSurface(format))
        return nullptr;
    device.EnsureFramebuffer();
    TargetSurface* surface = NewTargetSurface(true, texture, width, height, format, flags);
    // A depth format gets only the record: no colour image is made, and SetRenderTargetsGLES does
    // not attach its texture as colour.
    if (IsDepthRTFormat(format))
        return surface;
    if ((flags & 1u) != 0)
    {
        // No cube target on ES 1.1: the surface has no colour image.
        ErrorString("RenderTexture: cube render targets are not supported by OpenGLES 1.x");
        return surface;
    }
    CreateColorTexture2DGLES(device, texture, width, height, RenderColorFormatTriple(format));
    // Flag 2 asks for mip-maps. The call works on the texture that CreateColorTexture2DGLES has
    // just left bound, and gives it the levels below the first.
    if ((flags & 2u) != 0)
        GL().GenerateMipmap(GL_TEXTURE_2D);
    return surface;
}

// With a texture name the depth goes into that texture; without one it goes into a new
// renderbuffer. Null only when the device has no render textures.
TargetSurface* CreateRenderDepthSurfaceGLES(GfxDeviceGLES& device, unsigned texture, int width, int height,
                                            int depthFormat)
{
    const DeviceCaps& caps = GetDeviceCaps();
    if (!caps.hasRenderTextures)
        return nullptr;
    device.EnsureFramebuffer();
    TargetSurface* surface = NewTargetSurface(false, texture, width, height, depthFormat, 0);
    if (texture != 0)
    {
        device.SetTexture(0, TextureID(texture), kTexDim2D);
        GL().TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16_OES, width, height, 0,
                        GL_DEPTH_COMPONENT16_OES, GL_UNSIGNED_BYTE, nullptr);
        return surface;
    }
    // Format 0 asks for no depth, so the surface is returned without storage.
    if (depthFormat == 0)
        return surface;
    // 24 bits only for format 2 on a device that has them; any other case, including format 2
    // without the capability, gets 16 bits.
    const GLenum storage =
        depthFormat == 2 && caps.hasDepth24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16_OES;
    CreateRenderbufferGLES(surface->renderbuffer, storage, width, height);
    return surface;
}

bool SetRenderTargetsGLES(GfxDeviceGLES& device, TargetSurface* color, TargetSurface* depth, int index)
{
    if (!s_Bindings.BeginChange(device, color, depth, index))
        return false;
    if (color != nullptr && depth != nullptr)
    {
        // Bound before anything is attached, because the attachment calls change whichever
        // framebuffer is bound.
        GL().BindFramebuffer(GL_FRAMEBUFFER_OES, device.GetFramebufferName());
        if (color->textureID != 0 && !IsDepthRTFormat(color->format) && (color->flags & 1u) == 0)
            GL().FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                      color->textureID, 0);
        else if (color->renderbuffer != 0)
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                         color->renderbuffer);
        AttachDepthSurfaceGLES(*depth);
    }
    else
    {
        // Surfaces are detached only from a framebuffer object, never from the screen's own
        // framebuffer, whose attachments belong to the shell.
        if (BoundFramebuffer() != s_Bindings.defaultFramebuffer)
        {
            GLint type = GL_NONE;
            GL().GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
            // The colour image may be a texture or a renderbuffer, so GL is asked which kind it is
            // and the matching call detaches it.
            if (type == GL_RENDERBUFFER_OES)
                GL().FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_RENDERBUFFER_OES, 0);
            else
                GL().FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
        }
        GL().BindFramebuffer(GL_FRAMEBUFFER_OES, GLuint(s_Bindings.defaultFramebuffer));
    }
    // Comes last because it still needs the old active surface, whose mip-maps may have to be
    // rebuilt, before the new one replaces it.
    s_Bindings.FinishChange(device, color, depth, index);
    return true;
}

void DestroyRenderSurfaceGLES(GfxDeviceGLES& device, TargetSurface* surface)
{
    // The shared code knows only GfxDevice, so it gets the switch back to the screen as a
    // callback.
    DestroyRenderSurfaceShared(device, s_Bindings, surface, LeaveActiveSurface);
}

void GrabIntoRenderTextureGLES(GfxDeviceGLES& device, TargetSurface* color, TargetSurface* depth, int x,
                               int y, int width, int height)
{
    if (color == nullptr)
        return;
    const GLESShellHooks& shell = GetGLESShellHooks();
    // The shell may resolve its multisampled framebuffer straight into the target. If it returns
    // true the copy below is skipped; absent surfaces and depth-format colour textures are passed
    // as 0.
    if (shell.resolveMultisampleInto != nullptr &&
        shell.resolveMultisampleInto(device.GetFramebufferName(),
                                     IsDepthRTFormat(color->format) ? 0 : color->textureID,
                                     color->renderbuffer, depth != nullptr ? depth->textureID : 0,
                                     depth != nullptr ? depth->renderbuffer : 0))
        return;
    device.SetTexture(0, TextureID(color->textureID), kTexDim2D);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Copies from the bound framebuffer, starting at (x, y), to the texture's corner. The call
    // allocates nothing, so level 0 must already be at least width by height.
    GL().CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

TargetSurface* GetActiveColorSurfaceGLES()
{
    return s_Bindings.activeColor;
}

TargetSurface* GetActiveDepthSurfaceGLES()
{
    return s_Bindings.activeDepth;
}

int GetCurrentRenderTargetFormatGLES()
{
    return RenderTargetFormatGLES(s_Bindings.activeColor);
}

bool IsActiveTargetColorGLES()
{
    return s_Bindings.IsActiveTargetColor();
}

void SetDefaultFramebufferGLES(unsigned framebuffer)
{
    // Nothing is bound here; the name is used at the next switch to the screen. Once it is set,
    // BeginChange no longer asks GL for it.
    s_Bindings.defaultFramebuffer = int(framebuffer);
}

void ResetRenderSurfaceStateGLES()
{
    s_Bindings.Reset();
}

void ProbeRenderTextureFormatsGLES(bool out[3])
{
    ProbeRenderTextureFormatsShared(out);
}
