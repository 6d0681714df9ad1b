// Render-surface steps both OpenGL ES devices take alike: the GL triple of
// a colour render-texture format, nearest/clamp sampling on a fresh target
// texture, the current render-target format and the probe of formats 4, 5
// and 6. ES 1.1 reaches framebuffers through the OES extension, whose names
// have the values of the ES 2.0 core names used here. Main thread, with the
// context current.
#pragma once

struct TargetSurface;

struct RenderColorTriple
{
    unsigned internalFormat, format, type;
};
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
