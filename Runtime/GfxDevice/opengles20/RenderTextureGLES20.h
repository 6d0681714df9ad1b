// Render surfaces on OpenGL ES 2.0: colour and depth surfaces made of GL
// textures and renderbuffers, bound through the device's one framebuffer
// object; the screen is the shell's main framebuffer. Binding a new target
// regenerates the mip-maps of a mip-mapped target that drawing has left;
// destroying an active surface switches back to the screen first.
//
// The device hands surfaces out as opaque RenderSurfaceBase handles; each is
// a TargetSurface of this unit. Main thread, with the context current.
#pragma once

#include <cstdint>

class GfxDeviceGLES20;
struct RenderSurfaceBase;

struct TargetSurface
{
    unsigned textureID = 0;
    int width = 0;
    int height = 0;
    bool isColor = false;
    unsigned renderbuffer = 0;
    int format = 0;     // colour: render-texture format code; depth: 0 none, 1 16-bit, 2 24-bit
    unsigned flags = 0; // colour only: bit 0 cube map, bit 1 mip-maps
    bool incompleteLogged = false;
};

inline TargetSurface* AsTargetSurface(RenderSurfaceBase* surface)
{
    return reinterpret_cast<TargetSurface*>(surface);
}
inline RenderSurfaceBase* AsSurfaceHandle(TargetSurface* surface)
{
    return reinterpret_cast<RenderSurfaceBase*>(surface);
}

// Render-texture formats 1 and 3.
inline bool IsDepthRTFormat(int format)
{
    return format == 1 || format == 3;
}

TargetSurface* CreateRenderColorSurfaceGLES20(GfxDeviceGLES20& device, unsigned texture, int width, int height,
                                              int format, unsigned flags);
TargetSurface* CreateRenderDepthSurfaceGLES20(GfxDeviceGLES20& device, unsigned texture, int width, int height,
                                              int depthFormat);
// Frees the surface (its texture through the device's DeleteTexture); an
// active surface first logs and the screen is bound.
void DestroyRenderSurfaceGLES20(GfxDeviceGLES20& device, TargetSurface* surface);
// False when colour, depth and index are the active ones already.
bool SetRenderTargetsGLES20(GfxDeviceGLES20& device, TargetSurface* color, TargetSurface* depth, int index);
void GrabIntoRenderTextureGLES20(GfxDeviceGLES20& device, TargetSurface* color, TargetSurface* depth, int x, int y,
                                 int width, int height);
TargetSurface* GetActiveColorSurfaceGLES20();
TargetSurface* GetActiveDepthSurfaceGLES20();
// The active colour surface's format, or the screen's (read from GL).
int GetCurrentRenderTargetFormat();
// False only when the active colour surface has a depth format.
bool IsActiveTargetColor();

// The default framebuffer: the name the shell handed over; while there is
// none, it is read from GL_FRAMEBUFFER_BINDING at the first target change.
void SetDefaultFramebufferGLES20(unsigned framebuffer);
int GetDefaultFramebufferGLES20();
// After a context loss or when the device goes: no active surfaces.
void ResetRenderSurfaceStateGLES20();
// Probes formats 4, 5 and 6 on an 8 x 8 texture with a 16-bit depth
// renderbuffer; out[i] for format 4 + i.
void ProbeRenderTextureFormatsGLES20(bool out[3]);
