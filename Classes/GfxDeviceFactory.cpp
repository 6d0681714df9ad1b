/*
 * Loads a GL function table from the window back end, installs the shell's hooks for the chosen
 * API and only then creates the device. A failure on the way there answers null. The table is one
 * static object, so each call refills the same one.
 */
#include "Classes/GfxDeviceFactory.h"

#include "Classes/EAGLSurface.h"
#include "Classes/WindowAndView.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Static because SetGLFunctions is given its address: the table has to outlive
// CreateShellGfxDevice.
GLFunctions s_DeviceGL;

bool ResolveInto(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer, unsigned depthTexture,
                 unsigned depthRenderbuffer)
{
    return ResolveMainSurfaceInto(framebuffer, colorTexture, colorRenderbuffer, depthTexture, depthRenderbuffer);
}

bool NeedsResolve(unsigned framebuffer)
{
    return MainSurfaceNeedsResolve(framebuffer);
}
} // namespace

GfxDevice* CreateShellGfxDevice(int api, uint32_t defaultFramebuffer)
{
    if (api != 1 && api != 2)
        return nullptr;
    WindowBackend* backend = GetWindowBackend();
    if (backend == nullptr || backend->ProcLoader() == nullptr)
        return nullptr;
    // Starts from a default table, so that entries of an earlier load do not stay behind.
    s_DeviceGL = GLFunctions();
    if (!LoadGLFunctions(backend->ProcLoader(), api, s_DeviceGL))
    {
        PrintConsole(api == 2 ? "The OpenGL ES 2.0 context lacks entry points the device needs\n"
                              : "The OpenGL ES 1.1 context lacks entry points the device needs\n");
        return nullptr;
    }
    SetGLFunctions(&s_DeviceGL);
    if (api == 1)
    {
        GLESShellHooks hooks;
        hooks.presentMainSurface = &PresentMainSurface;
        hooks.resolveMultisampleInto = &ResolveInto;
        SetGLESShellHooks(hooks);
        GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES());
        // Zero is GL's own default framebuffer, so only another name has to be handed on.
        if (device != nullptr && defaultFramebuffer != 0)
            device->SetDefaultFramebuffer(defaultFramebuffer);
        return device;
    }
    GLES20ShellHooks hooks;
    hooks.presentMainSurface = &PresentMainSurface;
    hooks.isOffscreenMultisampleFramebuffer = &NeedsResolve;
    hooks.resolveMultisampleInto = &ResolveInto;
    SetGLES20ShellHooks(hooks);
    GfxDeviceGLES20* device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
    if (device != nullptr && defaultFramebuffer != 0)
        device->SetDefaultFramebuffer(defaultFramebuffer);
    return device;
}
