// UploadTitleFrame: the one place the emulation talks to the GPU.
//
// Every `<Title>_Render` ends here with its converted picture. When a GL
// context is current the picture is written into the script's texture with
// glTexSubImage2D (the texture must already exist with at least that size; it
// is never created or resized here). Whether or not a context is current, the
// picture is then handed to the capture hook, if one is installed, so tests
// and tools can see exactly what was uploaded.
#pragma once

#include <cstdint>

enum class UploadFormat
{
    RGB,  // 3 bytes a pixel
    RGBA, // 4 bytes a pixel
};

inline int BytesPerPixel(UploadFormat format)
{
    return format == UploadFormat::RGBA ? 4 : 3;
}

// Called with every upload; `pixels` is width x height pixels of `format`,
// valid only during the call.
using TitleFrameCaptureHook = void (*)(void* user, uint32_t texture, int width, int height, UploadFormat format,
                                       const uint8_t* pixels);

// Installs (or with null removes) the capture hook.
void SetTitleFrameCaptureHook(TitleFrameCaptureHook hook, void* user);

// Uploads width x height pixels; nothing at all when either is below 1 or
// pixels is null.
void UploadTitleFrame(uint32_t texture, int width, int height, UploadFormat format, const uint8_t* pixels);
