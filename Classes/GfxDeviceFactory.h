// The shell's graphics-device factory: the device for the API of the
// context CreateWindowAndView made current. API 2 gives the OpenGL ES 2.0
// device, API 1 the OpenGL ES 1.1 device; either's GL table is filled from
// the window back end's loader (the same loader as the shell's own table),
// with the shell's present and multisample functions installed for it.
// Main thread, with the shell's context current.
#pragma once

#include <cstdint>

class GfxDevice;

// Null when the API has no device or the context lacks entry points; the
// caller owns the device. defaultFramebuffer: the main surface's name.
GfxDevice* CreateShellGfxDevice(int api, uint32_t defaultFramebuffer);
