// What the programs that draw one thing on both devices share: the kit's
// headless context is made again for each API in turn (never two of a kind
// in one program), the API's device is made on it and current while the
// drawing runs with the console quiet, and the device goes with its state,
// so that the next device starts afresh. Programs using it link GfxTestGL
// and GfxGLES.
#pragma once

#include "tests/support/gfx/HeadlessGLContext.h"

#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdio>

// Runs draw (GfxDevice&) on the device of api (1: ES 1.1, 2: ES 2.0); a
// failure when the context cannot be made.
template <class Draw>
::testing::AssertionResult DrawOnDevice(int api, Draw draw)
{
    HeadlessGLContext& context = HeadlessGLContext::Shared();
    if (!context.Create(api))
        return ::testing::AssertionFailure() << "no ES " << (api == 1 ? "1.1" : "2.0")
                                             << " context: " << context.LastError();
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleStream(quiet);
    GetDeviceCaps().ResetToDefaults();
    ForgetGLExtensions();
    GfxDevice* device = nullptr;
    if (api == 1)
    {
        SetDefaultFramebufferGLES(context.GetDefaultFramebuffer());
        device = CreateGfxDeviceGLES();
    }
    else
    {
        SetDefaultFramebufferGLES20(context.GetDefaultFramebuffer());
        device = CreateGfxDeviceGLES20();
    }
    SetGfxDevice(device);
    draw(*device);
    SetGfxDevice(nullptr);
    if (api == 1)
    {
        delete device;
        ResetRenderSurfaceStateGLES();
    }
    else
    {
        ClearFixedFunctionCachesGLES20();
        delete device;
        ResetRenderSurfaceStateGLES20();
    }
    SetConsoleStream(nullptr);
    std::fclose(quiet);
    return ::testing::AssertionSuccess();
}
