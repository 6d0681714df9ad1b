// The grab passes' services over the engine's render textures: the textures
// they fill are borrowed from the temporary render-texture pool
// (RenderBufferManager) and filled with RenderTexture::GrabPixels.
//
// The camera questions (is one rendering, its rectangles, projection and
// high-dynamic-range flags) are virtual: RenderTextureGrabServices answers
// "no current camera"; CurrentCameraGrabServices answers for the render
// manager's current camera, and tests use a camera of their own the same
// way.
//
// The player installs the current-camera services with
// InstallRenderTextureGrab when the shader language starts and removes them
// when it shuts down. Main thread only.
#pragma once

#include "External/shaderlab/Library/pass.h"

class RenderTextureGrabServices : public ShaderLab::GrabPassServices
{
public:
    bool HasCurrentCamera() override { return false; }
    void GetCameraPixelRect(float rect[4]) override;
    bool CameraUsesHDR() override { return false; }
    bool GetCameraTargetSize(int& width, int& height) override;
    void GetCameraScreenRect(float rect[4]) override;
    Matrix4x4f GetCameraProjection() override;

    // The active render texture's size; false on the back buffer.
    bool GetActiveRenderTextureSize(int& width, int& height) final;
    // A 2D temporary texture of the pool (sRGB following the colour space);
    // null without a pool or when the pool refuses the request.
    Texture* BorrowTemporary(int width, int height, int depthFormat, int colorFormat) final;
    // Gives a borrowed render texture back to the pool; anything else is
    // ignored.
    void ReturnTemporary(Texture* texture) final;
    void GrabPixels(Texture* texture, int x, int y, int width, int height) final;
    void SetFlippedTexelSize(Texture* texture, bool flipped) final;
};

// The render manager's current camera (none without a render manager or
// outside a camera's render): its pixel rectangle, target texture, both
// high-dynamic-range flags and projection.
class CurrentCameraGrabServices : public RenderTextureGrabServices
{
public:
    bool HasCurrentCamera() override;
    void GetCameraPixelRect(float rect[4]) override;
    bool CameraUsesHDR() override;
    bool GetCameraTargetSize(int& width, int& height) override;
    void GetCameraScreenRect(float rect[4]) override;
    Matrix4x4f GetCameraProjection() override;
};

// Installs services for the grab passes (the player's current-camera
// instance when null), replacing any installed before; grab textures taken through
// the old ones are returned to the pool first.
void InstallRenderTextureGrab(RenderTextureGrabServices* services = nullptr);
// Returns the grab textures to the pool and removes the services.
void RemoveRenderTextureGrab();
