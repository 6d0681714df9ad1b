// What screenshots use of the graphics device, the textures, the render
// manager's cameras and the GUI. The renderer installs an implementation
// (tests install fakes that keep a frame buffer and count renders); without
// one no screenshot can be captured.
//
// Cameras and textures are named by instance ID and looked up again after
// each render, because scripts running during a render may destroy them.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <vector>

class ScreenshotCamera
{
public:
    virtual ~ScreenshotCamera() = default;
    // The normalized viewport rectangle, and setting it (updates the
    // camera's derived state).
    virtual Rectf GetNormalizedViewportRect() = 0;
    virtual void SetViewportFraction(const Rectf& rect) = 0;
    // The viewport in pixels.
    virtual Rectf GetPixelRect() = 0;
    // Recomputed from the camera's settings while it uses its automatic
    // projection. Column-major: element [row + 4 * column].
    virtual Matrix4x4f GetProjectionMatrix() = 0;
    // Stores a custom projection; the camera stops using its automatic one.
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    // Back to the automatic projection, marking it dirty.
    virtual void SetAutomaticProjection() = 0;
    virtual bool IsOrthographic() = 0;
};

class ScreenshotTexture
{
public:
    virtual ~ScreenshotTexture() = default;
    virtual float GetMipMapBias() = 0;
    virtual void SetMipMapBias(float bias) = 0;
    virtual bool UsesMipMaps() = 0;
    // Applies filter, anisotropy, mip bias and wrap to the device.
    virtual void PushSettingsToDevice() = 0;
};

class ScreenshotServices
{
public:
    virtual ~ScreenshotServices() = default;

    // The render manager's window rectangle in pixels.
    virtual Rectf GetWindowRect() = 0;
    // Reads the rectangle of the bound frame buffer as RGBA32 into
    // destination (width x height x 4 bytes, bottom row first).
    virtual bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination) = 0;

    // The render manager's on-screen cameras, and one of them by instance ID
    // (null once it no longer exists).
    virtual void GetOnScreenCameras(std::vector<int>& instanceIDs) = 0;
    virtual ScreenshotCamera* FindCamera(int instanceID) = 0;

    // Every live texture, and one of them by instance ID (null once gone).
    virtual void GetTextures(std::vector<int>& instanceIDs) = 0;
    virtual ScreenshotTexture* FindTexture(int instanceID) = 0;

    // The global anisotropic filtering limits of every texture.
    virtual void GetAnisotropyRange(int& minimum, int& maximum) = 0;
    virtual void SetAnisotropyRange(int minimum, int maximum) = 0;

    // Renders the on-screen cameras into the current frame buffer, then
    // repaints the immediate-mode GUI over them.
    virtual void RenderCameras() = 0;
    virtual void RepaintGUI() = 0;
};

// Null removes them. Main thread.
void SetScreenshotServices(ScreenshotServices* services);
ScreenshotServices* GetScreenshotServices();
