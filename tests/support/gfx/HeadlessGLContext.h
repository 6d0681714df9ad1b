// HeadlessGLContext: the GL context and back buffer rendering tests draw
// into, made exactly as the player makes them. It has no EGL code of its own:
// it starts the shell's headless back end (EGL on Mesa's surfaceless
// platform), sets the shell's screen to 64 x 64 with a host that asks for a
// 32-bit display buffer, and runs the shell's CreateWindowAndView. The
// context is ES 2 (what the shell asks for first) or ES 1.1 (a context the
// kit makes through the back end and hands in as the shell's); the back
// buffer is the shell's main surface: RGBA8 colour, 16-bit depth, no
// stencil, recorded as the host's default framebuffer.
//
// The device's GL table (GLFunctions) is filled from the back end's loader
// and wrapped by a CountingGLFunctions, which is installed as GL().
//
// One context per test program, made once: register the environment at
// namespace scope,
//     const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(2));
// or call Create on HeadlessGLContext::Shared(). Main thread only.
#pragma once

#include "tests/support/gfx/CountingGLFunctions.h"
#include "tests/support/gfx/PixelHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>

// The bound framebuffer's pixels from (0, 0), width x height, rows bottom-up
// (through GL(), pack alignment 1).
RGBAImage ReadFramebufferPixels(int width, int height);

class HeadlessGLContext
{
public:
    static HeadlessGLContext& Shared();

    // api 2 or 1. Any context made before is given up first (its main
    // surface destroyed while it is still current). False, with the reason
    // in LastError(), when the platform refuses.
    bool Create(int api);
    // Destroys the main surface and forgets the context.
    void Destroy();

    bool IsCreated() const { return m_API != 0; }
    int GetAPI() const { return m_API; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const char* LastError() const { return m_LastError; }

    // The main surface's framebuffer, as the host recorded it.
    uint32_t GetDefaultFramebuffer() const;
    // Binds the main surface's framebuffer (through GL()).
    void BindMainSurface();
    // Presents as the player does (PresentMainSurface).
    void Present();
    // The main surface's pixels, rows bottom-up.
    RGBAImage ReadBack();

    CountingGLFunctions& Counting() { return m_Counting; }

private:
    HeadlessGLContext() = default;

    int m_API = 0;
    int m_Width = 0;
    int m_Height = 0;
    const char* m_LastError = "";
    GLFunctions m_Loaded;
    CountingGLFunctions m_Counting;
};

// Makes the shared context for api before the tests and fails them all when
// it cannot; the context stays until the process ends.
class HeadlessGLEnvironment : public ::testing::Environment
{
public:
    explicit HeadlessGLEnvironment(int api) : m_API(api) {}
    void SetUp() override;

private:
    int m_API;
};
