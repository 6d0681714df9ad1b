// The capability steps both GLES back ends share: identifying the driver
// (renderer, vendor and version strings, printed to the console, and the
// video-memory estimate) and testing the extension string by whole word.
// Every GL call goes through GL() (GLFunctions.h). Main thread, with the
// device's context current.
#pragma once

#include "Runtime/GfxDevice/DeviceCaps.h"

// Zeroes the two identification integers, reads GL_RENDERER, GL_VENDOR and
// GL_VERSION ("<unknown>" for a null string; the driver version copies the
// version), prints "Renderer: %s", "Vendor:   %s", "Version:  %s" and the
// extension string (or "glGetString(GL_EXTENSIONS) - failure"), and sets
// estimatedVideoMemoryMB from the physical memory.
void FillDeviceCapsIdentification(DeviceCaps& caps);

// The renderer-string flags (PowerVR, Adreno, Mali) and the colour-mask
// workaround of generation-10 devices on system versions 4.3 up to 5.0.
void FillRendererFlags(DeviceCaps& caps);

// m: physical memory in MB; c: the smallest power of two not below m. The
// estimate is max(m / 16, min(c - m, c / 4)) in integer arithmetic.
int EstimateVideoMemoryMB(int physicalMB);

// True when the current context's extension string holds name as a whole
// space-separated word. The string is fetched once and kept; while
// glGetString answers null the answer is false and the next call asks
// again. An empty name or one holding a space never matches.
bool HasGLExtension(const char* name);
// Forgets the kept string (after making a different context current).
void ForgetGLExtensions();
// The whole-word test itself over a given string.
bool ExtensionListContains(const char* extensions, const char* name);
