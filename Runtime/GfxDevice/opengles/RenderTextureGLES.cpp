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
TargetSurface* s_ActiveColor = nullptr;
TargetSurface* s_ActiveDepth = nullptr;
int s_ActiveIndex = 0;
int s_DefaultFramebuffer = -1;

// The bound framebuffer, read after clearing pending errors; a failed read
// counts as the default one.
GLint BoundFramebuffer()
{
    while (GL().GetError() != GL_NO_ERROR)
    {
    }
    GLint bound = s_DefaultFramebuffer;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    if (GL().GetError() != GL_NO_ERROR)
        return s_DefaultFramebuffer;
    return bound;
}
} // namespace

TargetSurface* CreateRenderColorSurfaceGLES(GfxDeviceGLES& device, unsigned texture, int width, int height,
                                            int format, unsigned flags)
{
    const DeviceCaps& caps = GetDeviceCaps();
    if (!caps.hasRenderTextures || format < 0 || format >= kRenderTextureFormatCodeCount ||
        !caps.supportsRenderTextureFormat[format])
        return nullptr;
    device.EnsureFramebuffer();
    TargetSurface* surface = new TargetSurface;
    surface->isColor = true;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    surface->flags = flags & 3u;
    surface->textureID = texture;
    if (IsDepthRTFormat(format))
        return surface;
    if ((flags & 1u) != 0)
    {
        // No cube target on ES 1.1: the surface has no colour image.
        ErrorString("RenderTexture: cube render targets are not supported by OpenGLES 1.x");
        return surface;
    }
    const RenderColorTriple triple = RenderColorFormatTriple(format);
    device.SetTexture(0, TextureID(texture), kTexDim2D);
    SetNearestClampGLES(GL_TEXTURE_2D);
    GL().TexImage2D(GL_TEXTURE_2D, 0, GLint(triple.internalFormat), width, height, 0, triple.format,
                    triple.type, nullptr);
    if ((flags & 2u) != 0)
        GL().GenerateMipmap(GL_TEXTURE_2D);
    return surface;
}

TargetSurface* CreateRenderDepthSurfaceGLES(GfxDeviceGLES& device, unsigned texture, int width, int height,
                                            int depthFormat)
{
    const DeviceCaps& caps = GetDeviceCaps();
    if (!caps.hasRenderTextures)
        return nullptr;
    device.EnsureFramebuffer();
    TargetSurface* surface = new TargetSurface;
    surface->isColor = false;
    surface->width = width;
    surface->height = height;
    surface->format = depthFormat;
    surface->textureID = texture;
    if (texture != 0)
    {
        device.SetTexture(0, TextureID(texture), kTexDim2D);
        GL().TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16_OES, width, height, 0,
                        GL_DEPTH_COMPONENT16_OES, GL_UNSIGNED_BYTE, nullptr);
        return surface;
    }
    if (depthFormat == 0)
        return surface;
    const GLenum storage =
        depthFormat == 2 && caps.hasDepth24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16_OES;
    GL().GenRenderbuffers(1, &surface->renderbuffer);
    GL().BindRenderbuffer(GL_RENDERBUFFER_OES, surface->renderbuffer);
    GL().RenderbufferStorage(GL_RENDERBUFFER_OES, storage, width, height);
    return surface;
}

bool SetRenderTargetsGLES(GfxDeviceGLES& device, TargetSurface* color, TargetSurface* depth, int index)
{
    if (color == s_ActiveColor && depth == s_ActiveDepth && index == s_ActiveIndex)
        return false;
    if (s_DefaultFramebuffer < 0)
    {
        GLint bound = 0;
        GL().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        s_DefaultFramebuffer = bound;
    }
    ++device.GetFrameStats().renderTargetChanges;
    if (color != nullptr && depth != nullptr)
    {
        GL().BindFramebuffer(GL_FRAMEBUFFER_OES, device.GetFramebufferName());
        if (color->textureID != 0 && !IsDepthRTFormat(color->format) && (color->flags & 1u) == 0)
            GL().FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                      color->textureID, 0);
        else if (color->renderbuffer != 0)
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                         color->renderbuffer);
        if (depth->textureID != 0)
            GL().FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_TEXTURE_2D,
                                      depth->textureID, 0);
        else
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                         depth->renderbuffer);
    }
    else
    {
        if (BoundFramebuffer() != s_DefaultFramebuffer)
        {
            GLint type = GL_NONE;
            GL().GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
            if (type == GL_RENDERBUFFER_OES)
                GL().FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_RENDERBUFFER_OES, 0);
            else
                GL().FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
            GL().FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
        }
        GL().BindFramebuffer(GL_FRAMEBUFFER_OES, GLuint(s_DefaultFramebuffer));
    }
    if (s_ActiveColor != nullptr && (s_ActiveColor->flags & 2u) != 0 && s_ActiveColor->textureID != 0)
    {
        device.SetTexture(0, TextureID(s_ActiveColor->textureID), kTexDim2D);
        GL().GenerateMipmap(GL_TEXTURE_2D);
    }
    s_ActiveColor = color;
    s_ActiveDepth = depth;
    s_ActiveIndex = index;
    return true;
}

void DestroyRenderSurfaceGLES(GfxDeviceGLES& device, TargetSurface* surface)
{
    if (surface == nullptr)
        return;
    if (surface->textureID != 0)
        device.DeleteTexture(TextureID(surface->textureID));
    if (surface == s_ActiveColor || surface == s_ActiveDepth)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        SetRenderTargetsGLES(device, nullptr, nullptr, -1);
    }
    if (surface->renderbuffer != 0)
        GL().DeleteRenderbuffers(1, &surface->renderbuffer);
    delete surface;
}

void GrabIntoRenderTextureGLES(GfxDeviceGLES& device, TargetSurface* color, TargetSurface* depth, int x,
                               int y, int width, int height)
{
    if (color == nullptr)
        return;
    const GLESShellHooks& shell = GetGLESShellHooks();
    if (shell.resolveMultisampleInto != nullptr &&
        shell.resolveMultisampleInto(device.GetFramebufferName(),
                                     IsDepthRTFormat(color->format) ? 0 : color->textureID,
                                     color->renderbuffer, depth != nullptr ? depth->textureID : 0,
                                     depth != nullptr ? depth->renderbuffer : 0))
        return;
    device.SetTexture(0, TextureID(color->textureID), kTexDim2D);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GL().CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

TargetSurface* GetActiveColorSurfaceGLES()
{
    return s_ActiveColor;
}

TargetSurface* GetActiveDepthSurfaceGLES()
{
    return s_ActiveDepth;
}

int GetCurrentRenderTargetFormatGLES()
{
    return RenderTargetFormatGLES(s_ActiveColor);
}

bool IsActiveTargetColorGLES()
{
    return s_ActiveColor == nullptr || !IsDepthRTFormat(s_ActiveColor->format);
}

void SetDefaultFramebufferGLES(unsigned framebuffer)
{
    s_DefaultFramebuffer = int(framebuffer);
}

void ResetRenderSurfaceStateGLES()
{
    s_ActiveColor = nullptr;
    s_ActiveDepth = nullptr;
    s_ActiveIndex = 0;
}

void ProbeRenderTextureFormatsGLES(bool out[3])
{
    ProbeRenderTextureFormatsShared(out);
}
