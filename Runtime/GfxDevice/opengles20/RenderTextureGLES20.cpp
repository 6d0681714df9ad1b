/*
 * Creates, binds, fills and frees the surfaces that rendering goes to. The functions work on one
 * shared record, s_Bindings, which knows the active colour and depth surface, the index and the
 * default framebuffer. A target change runs BeginChange, then the GL attachments or the return to
 * the screen, then FinishChange. Grabbing builds on the rest: for part of a multisampled screen it
 * creates temporary surfaces, makes them the target, copies from them, restores the earlier target
 * and destroys them.
 */
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLESShared.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace
{
// The one record of the current target. Code that binds a framebuffer directly, as the grab does,
// has to end with SetRenderTargetsGLES20 so that record and GL agree again.
RenderTargetBindings s_Bindings;

// Asks GL instead of s_Bindings, because callers need the framebuffer bound at this moment, which
// may be one the shell manages.
GLint BoundFramebuffer()
{
    GLint bound = 0;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

void EnsureFramebuffer(GfxDeviceGLES20& device)
{
    device.EnsureFramebuffer();
}

// An active surface that is destroyed leaves the screen as the target.
void LeaveActiveSurface(GfxDevice& device)
{
    ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    // The null pair takes the screen branch of SetRenderTargetsGLES20. The cast holds because this
    // function is only handed over by DestroyRenderSurfaceGLES20, whose device is a
    // GfxDeviceGLES20.
    SetRenderTargetsGLES20(static_cast<GfxDeviceGLES20&>(device), nullptr, nullptr, -1);
}
} // namespace

TargetSurface* CreateRenderColorSurfaceGLES20(GfxDeviceGLES20& device, unsigned texture, int width, int height,
                                              int format, unsigned flags)
{
    // Tested before anything is allocated, so a refused format returns null with nothing to free.
    if (!CanCreateRenderColorSurface(format))
        return nullptr;
    EnsureFramebuffer(device);
    TargetSurface* surface = NewTargetSurface(true, texture, width, height, format, flags);
    if (IsDepthRTFormat(format))
    {
        // The framebuffer still needs a colour attachment.
        surface->textureID = 0;
        // GL_RGBA4 is colour-renderable in core ES 2.0. With textureID at 0,
        // SetRenderTargetsGLES20 attaches this renderbuffer as the colour buffer.
        CreateRenderbufferGLES(surface->renderbuffer, GL_RGBA4, width, height);
        return surface;
    }
    // An internalFormat of 0 marks a format without a triple of its own; the triple of format 0 is
    // used instead.
    RenderColorTriple triple = RenderColorFormatTriple(format);
    if (triple.internalFormat == 0)
        triple = RenderColorFormatTriple(0);
    if ((flags & 1u) != 0)
    {
        device.SetTexture(0, TextureID(texture), kTexDimCube);
        // The six face targets are consecutive enums starting at POSITIVE_X. The null pointer
        // reserves storage without filling it.
        for (int face = 0; face < 6; ++face)
            GL().TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GLint(triple.internalFormat), width, height, 0,
                            triple.format, triple.type, nullptr);
        return surface;
    }
    CreateColorTexture2DGLES(device, texture, width, height, triple);
    if ((flags & 2u) != 0)
    {
        PrintConsole("WARNING: Render target created with mip-map chain - potential performance penalty!\n");
        // Works on the texture bound by the creation above, so it has to come after it. It
        // allocates the smaller levels, without which a mip-mapped filter would find the texture
        // incomplete.
        GL().GenerateMipmap(GL_TEXTURE_2D);
    }
    return surface;
}

// A non-zero texture name gives a depth texture that shaders can sample; otherwise the depth lives
// in a renderbuffer. The texture is tested first, so depthFormat 0 with a texture still gets an
// image, while depthFormat 0 without one gives a surface with no storage.
TargetSurface* CreateRenderDepthSurfaceGLES20(GfxDeviceGLES20& device, unsigned texture, int width, int height,
                                              int depthFormat)
{
    const DeviceCaps& caps = GetDeviceCaps();
    if (!caps.hasRenderTextures)
        return nullptr;
    EnsureFramebuffer(device);
    TargetSurface* surface = NewTargetSurface(false, texture, width, height, depthFormat, 0);
    // Only depthFormat 2 can get more than 16 bits. As a renderbuffer it becomes packed
    // depth-stencil if the device has that, else 24-bit depth if available, else
    // GL_DEPTH_COMPONENT16, which is also what depthFormat 1 gets.
    bool packed = depthFormat == 2 && caps.hasPackedDepthStencil;
    bool depth24 = depthFormat == 2 && !packed && caps.hasDepth24;
    if (texture != 0)
    {
        device.SetTexture(0, TextureID(texture), kTexDim2D);
        GLenum format = packed ? GL_DEPTH_STENCIL_OES : GL_DEPTH_COMPONENT;
        GLenum type = packed ? GL_UNSIGNED_INT_24_8_OES : depth24 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT;
        GL().TexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, type, nullptr);
        // The default minifying filter expects mip-maps and this texture has one level, so it
        // would be incomplete without this. ES 2.0 also requires edge clamping for sizes that are
        // not powers of two.
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return surface;
    }
    if (depthFormat == 0)
        return surface;
    GLenum storage = packed ? GL_DEPTH24_STENCIL8_OES : depth24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16;
    CreateRenderbufferGLES(surface->renderbuffer, storage, width, height);
    return surface;
}

// Rendering goes off screen only when both surfaces are given; if either is null, the default
// framebuffer is bound.
bool SetRenderTargetsGLES20(GfxDeviceGLES20& device, TargetSurface* color, TargetSurface* depth, int index)
{
    // Has to precede every bind here. A default framebuffer not yet known is read from GL at the
    // first target change, and after the bind below GL would answer with the device's own object.
    if (!s_Bindings.BeginChange(device, color, depth, index))
        return false;
    if (color != nullptr && depth != nullptr)
    {
        GL().BindFramebuffer(GL_FRAMEBUFFER, device.GetFramebufferName());
        if (color->textureID != 0 && !IsDepthRTFormat(color->format))
        {
            // For a cube map the index selects the face: index 3 gives POSITIVE_X + 3, which is
            // NEGATIVE_Y. For a 2D texture it does not affect the attachment.
            GLenum target = (color->flags & 1u) != 0 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + index) : GL_TEXTURE_2D;
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, color->textureID, 0);
        }
        else
        {
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color->renderbuffer);
        }
        AttachDepthSurfaceGLES(*depth);
        GLenum status = GL().CheckFramebufferStatus(GL_FRAMEBUFFER);
        // An incomplete framebuffer is logged once per colour surface, not once per frame. The
        // target stays bound and the function still returns true.
        if (status != GL_FRAMEBUFFER_COMPLETE && !color->incompleteLogged)
        {
            color->incompleteLogged = true;
            char message[96];
            std::snprintf(message, sizeof(message), "Render texture framebuffer incomplete (status 0x%x)",
                          unsigned(status));
            ErrorString(message);
        }
    }
    else
    {
        // Attachment calls act on the bound framebuffer, so the colour and depth are detached
        // before the default one is bound. GL does not detach a deleted texture from a framebuffer
        // that is not bound, so a destroyed surface could otherwise stay referenced. The test
        // keeps these calls away from the default framebuffer itself.
        if (BoundFramebuffer() != s_Bindings.defaultFramebuffer)
        {
            GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        GL().BindFramebuffer(GL_FRAMEBUFFER, GLuint(s_Bindings.defaultFramebuffer));
    }
    s_Bindings.FinishChange(device, color, depth, index);
    return true;
}

void DestroyRenderSurfaceGLES20(GfxDeviceGLES20& device, TargetSurface* surface)
{
    DestroyRenderSurfaceShared(device, s_Bindings, surface, LeaveActiveSurface);
}

// Copies the rectangle at x, y of the bound framebuffer to the lower left corner of color's
// texture. A multisampled framebuffer cannot be read by glCopyTexSubImage2D, so the shell resolves
// it first.
void GrabIntoRenderTextureGLES20(GfxDeviceGLES20& device, TargetSurface* color, TargetSurface* depth, int x, int y,
                                 int width, int height)
{
    if (color == nullptr)
        return;
    const GLES20ShellHooks& shell = GetGLES20ShellHooks();
    // Read before anything below binds another framebuffer; the partial grab returns to this name.
    unsigned framebuffer = unsigned(BoundFramebuffer());
    bool multisampled = shell.isOffscreenMultisampleFramebuffer != nullptr &&
                        shell.isOffscreenMultisampleFramebuffer(framebuffer);
    if (multisampled && shell.resolveMultisampleInto != nullptr)
    {
        ScreenManager* screen = GetScreenManagerPtr();
        int screenWidth = screen != nullptr ? screen->GetWidth() : 0;
        int screenHeight = screen != nullptr ? screen->GetHeight() : 0;
        unsigned colorTexture = IsDepthRTFormat(color->format) ? 0 : color->textureID;
        // A whole-screen grab, such as 0, 0, 1280, 720 on a 1280 x 720 screen, resolves straight
        // into the target and needs no temporaries.
        if (x == 0 && y == 0 && width == screenWidth && height == screenHeight)
        {
            shell.resolveMultisampleInto(device.GetFramebufferName(), colorTexture, color->renderbuffer,
                                         depth != nullptr ? depth->textureID : 0,
                                         depth != nullptr ? depth->renderbuffer : 0);
            return;
        }
        // Resolve the whole screen into temporaries, then copy the rectangle.
        unsigned colorName = unsigned(device.CreateTextureID());
        unsigned depthName = unsigned(device.CreateTextureID());
        TargetSurface* tempColor =
            CreateRenderColorSurfaceGLES20(device, colorName, screenWidth, screenHeight, color->format, 0);
        TargetSurface* tempDepth = CreateRenderDepthSurfaceGLES20(device, depthName, screenWidth, screenHeight,
                                                                  depth != nullptr ? depth->format : 0);
        if (tempColor != nullptr && tempDepth != nullptr)
        {
            shell.resolveMultisampleInto(device.GetFramebufferName(), tempColor->textureID, tempColor->renderbuffer,
                                         tempDepth->textureID, tempDepth->renderbuffer);
            // Saved before the switch to the temporaries, which replaces the active surfaces in
            // s_Bindings.
            TargetSurface* savedColor = s_Bindings.activeColor;
            TargetSurface* savedDepth = s_Bindings.activeDepth;
            int savedIndex = s_Bindings.activeIndex;
            GL().BindFramebuffer(GL_FRAMEBUFFER, device.GetFramebufferName());
            // Makes the resolved image the framebuffer that the copy below reads from.
            SetRenderTargetsGLES20(device, tempColor, tempDepth, 0);
            device.SetTexture(0, TextureID(color->textureID), kTexDim2D);
            GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // The source offset is not kept: a 200 x 100 rectangle at 100, 50 lands in texels
            // 0..199 by 0..99.
            GL().CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
            GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            // The temporaries must stop being the target before they are destroyed, or their
            // destruction would log the active-surface warning and switch to the screen.
            SetRenderTargetsGLES20(device, savedColor, savedDepth, savedIndex);
        }
        DestroyRenderSurfaceGLES20(device, tempColor);
        DestroyRenderSurfaceGLES20(device, tempDepth);
        return;
    }
    device.SetTexture(0, TextureID(color->textureID), kTexDim2D);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GL().CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

// The pointer is borrowed; do not keep it past the destruction of that surface.
TargetSurface* GetActiveColorSurfaceGLES20()
{
    return s_Bindings.activeColor;
}

TargetSurface* GetActiveDepthSurfaceGLES20()
{
    return s_Bindings.activeDepth;
}

int GetCurrentRenderTargetFormat()
{
    return RenderTargetFormatGLES(s_Bindings.activeColor);
}

bool IsActiveTargetColor()
{
    return s_Bindings.IsActiveTargetColor();
}

// Only records the name. GL is bound to it at the next change to the screen.
void SetDefaultFramebufferGLES20(unsigned framebuffer)
{
    s_Bindings.defaultFramebuffer = int(framebuffer);
}

int GetDefaultFramebufferGLES20()
{
    return s_Bindings.defaultFramebuffer;
}

void ResetRenderSurfaceStateGLES20()
{
    s_Bindings.Reset();
}

void ProbeRenderTextureFormatsGLES20(bool out[3])
{
    ProbeRenderTextureFormatsShared(out);
}
