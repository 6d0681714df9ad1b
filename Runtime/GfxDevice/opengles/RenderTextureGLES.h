// Render surfaces on OpenGL ES 1.1: colour and depth surfaces made of GL
// textures and renderbuffers (the OES framebuffer extension), bound through
// the device's one framebuffer object; the screen is the shell's main
// framebuffer. Binding new targets regenerates the mip-maps of a
// mip-mapped target that drawing has left (glGenerateMipmapOES); destroying
// an active surface switches back to the screen first.
//
// ES 1.1 has no cube targets: cube render textures are refused by the
// capabilities (supportsCubeRenderTargets false), so a colour surface with
// the cube flag gets no colour image here.
//
// Surfaces are the TargetSurface records of the ES 2.0 unit; the active
// surfaces are this back end's own. Main thread, with the context current.
#pragma once

#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"

class GfxDeviceGLES;

TargetSurface* CreateRenderColorSurfaceGLES(GfxDeviceGLES& device, unsigned texture, int width, int height,
                                            int format, unsigned flags);
TargetSurface* CreateRenderDepthSurfaceGLES(GfxDeviceGLES& device, unsigned texture, int width, int height,
                                            int depthFormat);
// Frees the surface (its texture through the device's DeleteTexture); an
// active surface first logs and the screen is bound.
void DestroyRenderSurfaceGLES(GfxDeviceGLES& device, TargetSurface* surface);
// False when colour, depth and index are the active ones already.
bool SetRenderTargetsGLES(GfxDeviceGLES& device, TargetSurface* color, TargetSurface* depth, int index);
void GrabIntoRenderTextureGLES(GfxDeviceGLES& device, TargetSurface* color, TargetSurface* depth, int x,
                               int y, int width, int height);
TargetSurface* GetActiveColorSurfaceGLES();
TargetSurface* GetActiveDepthSurfaceGLES();
// The active colour surface's format, or the screen's (read from GL).
int GetCurrentRenderTargetFormatGLES();
// False only when the active colour surface has a depth format.
bool IsActiveTargetColorGLES();

void SetDefaultFramebufferGLES(unsigned framebuffer);
// After a context loss or when the device goes: no active surfaces.
void ResetRenderSurfaceStateGLES();
// Probes formats 4, 5 and 6 on an 8 x 8 texture with a 16-bit depth
// renderbuffer; out[i] for format 4 + i.
void ProbeRenderTextureFormatsGLES(bool out[3]);
