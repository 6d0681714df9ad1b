// Render-surface steps both OpenGL ES devices take alike: the GL triple of
// a colour render-texture format, nearest/clamp sampling on a fresh target
// texture, the current render-target format, the probe of formats 4, 5 and
// 6, the surface records' making and freeing, and the bookkeeping of the
// bound targets (RenderTargetBindings, one per device). Each device keeps
// what differs: its colour and depth images, how it attaches them and how it
// resolves a multisampled screen. ES 1.1 reaches framebuffers through the
// OES extension, whose names have the values of the ES 2.0 core names used
// here. Main thread, with the context current.
#pragma once

class GfxDevice;
struct TargetSurface;

struct RenderColorTriple
{
    unsigned internalFormat, format, type;
};

// The targets a device has bound: the active colour and depth surfaces (null
// for the screen), the index passed with them, and the screen's framebuffer
// name (-1 until the device hands it over or the first change reads it).
struct RenderTargetBindings
{
    TargetSurface* activeColor = nullptr;
    TargetSurface* activeDepth = nullptr;
    int activeIndex = 0;
    int defaultFramebuffer = -1;

    // The start of a change of targets: false when color, depth and index
    // are the active ones already; otherwise counts the change in the
    // device's frame statistics, after reading the screen's framebuffer
    // from GL when it is not known yet.
    bool BeginChange(GfxDevice& device, const TargetSurface* color, const TargetSurface* depth, int index);
    // The end of a change: regenerates the mip-maps of a mip-mapped colour
    // target that drawing leaves, then makes the new targets the active ones.
    void FinishChange(GfxDevice& device, TargetSurface* color, TargetSurface* depth, int index);
    // False only when the active colour surface has a depth format.
    bool IsActiveTargetColor() const;
    // No active surfaces (the screen's framebuffer name stays).
    void Reset();
};

// A colour surface can be made in this render-texture format.
bool CanCreateRenderColorSurface(int format);
// A new surface record with nothing of GL made yet; the colour flags keep
// bits 0 (cube map) and 1 (mip-maps).
TargetSurface* NewTargetSurface(bool isColor, unsigned texture, int width, int height, int format,
                                unsigned flags);
// A renderbuffer of that storage and size into name.
void CreateRenderbufferGLES(unsigned& name, unsigned storage, int width, int height);
// The colour image of a 2D surface: the texture bound to unit 0 through the
// device, nearest/clamp sampling, its level 0 in the triple's format.
void CreateColorTexture2DGLES(GfxDevice& device, unsigned texture, int width, int height,
                              const RenderColorTriple& triple);
// Attaches the depth surface's texture, or else its renderbuffer, to the
// bound framebuffer.
void AttachDepthSurfaceGLES(const TargetSurface& depth);
// Frees the surface (its texture through the device's DeleteTexture, then
// its renderbuffer and the record); for an active surface
// leaveActiveSurface, which logs and makes the screen the target, runs
// before the renderbuffer goes.
void DestroyRenderSurfaceShared(GfxDevice& device, const RenderTargetBindings& bindings,
                                TargetSurface* surface, void (*leaveActiveSurface)(GfxDevice& device));

// Formats 0 (RGBA32), 4 (RGB565), 5 (ARGB4444) and 6 (ARGB1555); zeros for
// the others.
RenderColorTriple RenderColorFormatTriple(int format);

void SetNearestClampGLES(unsigned target);

// The active colour surface's format, or the screen's (read from GL) when
// there is none.
int RenderTargetFormatGLES(const TargetSurface* activeColor);

// Probes formats 4, 5 and 6 on an 8 x 8 texture with a 16-bit depth
// renderbuffer; out[i] for format 4 + i. Restores the bindings it changed.
void ProbeRenderTextureFormatsShared(bool out[3]);
