// The main surface: the framebuffer the graphics device renders into and the
// shell presents, with its colour renderbuffer taking storage from the GL
// view's layer, a depth renderbuffer, or a multisample framebuffer resolved
// into the presented one while the quality settings ask for anti-aliasing.
//
// Every GL call goes through ShellGL(). Main thread only.
#pragma once

#include "Classes/ShellGL.h"

struct EAGLView;
struct GLLayer;

struct EAGLSurface
{
    GLenum colorFormat = 0; // 0x8058 (RGBA8) with 32-bit colour, else 0x8D62 (RGB565)
    GLenum depthFormat = 0; // 0x81A5 or 0 for none
    GLuint framebuffer = 0;
    GLuint colorRenderbuffer = 0;
    GLuint depthRenderbuffer = 0;
    int samples = 0; // 0 or 1: no multisampling
    GLuint msaaFramebuffer = 0;
    GLuint msaaRenderbuffer = 0;
    GLuint msaaDepthbuffer = 0;
    float width = 0.0f;
    float height = 0.0f;
    GLLayer* layer = nullptr;
    bool use32bitColor = false;
};

const GLenum kColorFormatRGBA8 = 0x8058;
const GLenum kColorFormatRGB565 = 0x8D62;
const GLenum kDepthFormat16 = 0x81A5;

EAGLSurface& GetMainSurface();

void InitGLSurface(EAGLView* view, GLenum colorFormat, GLenum depthFormat, int samples, EAGLSurface* surface);
void CreateSurface(EAGLView* view, EAGLSurface* surface);
void DestroySurface(EAGLSurface* surface);
// Presents the surface's frame; a screenshot the engine has queued is
// captured first, from the surface's (resolved) framebuffer.
void PresentSurface(EAGLSurface* surface);
void PresentMainSurface();
// Reads the rectangle of the bound framebuffer as RGBA32 into destination
// (width x height x 4 bytes, rows packed, bottom row first): the player's
// screenshot read-back. False when the framebuffer is not complete or the
// context reads no pixels.
bool ReadBoundFramebufferPixels(int x, int y, int width, int height, uint8_t* destination);
// Drawn over every presented frame before its screenshot, with the frame's
// framebuffer bound (the cross-promotion module's views); null: nothing.
typedef void (*PresentOverlay)(int pixelWidth, int pixelHeight);
void SetPresentOverlay(PresentOverlay overlay);
void ProbeGLExtensions();

bool MainSurfaceNeedsResolve(GLuint framebuffer);
bool ResolveMainSurfaceInto(GLuint target, GLuint colorTexture, GLuint colorRenderbuffer, GLuint depthTexture,
                            GLuint depthRenderbuffer);

// The extension flags found by ProbeGLExtensions (both false before).
bool IsDiscardSupported();
bool IsMultisampleSupported();
// Tests start from unprobed extensions and an empty main surface.
void ResetMainSurfaceState();
