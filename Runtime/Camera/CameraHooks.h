// The seams through which a camera reaches code that comes with other parts
// of the renderer: the lighting (render settings, skybox, per-camera light
// set-up and culling record), the render loops of the two rendering paths,
// the image effects, the flare layer and the GUI layer. Each part installs
// its hooks when it starts; a hook left null does nothing, so until then a
// camera clears, culls and hands its items to empty loops.
//
// Main thread only.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <vector>

class Camera;
class RenderLoop;
class RenderTexture;
struct RenderItem;
namespace Duzad
{
class Material;
}

// Set by the lighting code.
struct CameraLightingHooks
{
    // The render settings' skybox material, or null.
    Duzad::Material* (*getSkyboxMaterial)() = nullptr;
    // Draws the skybox material for the camera.
    void (*renderSkybox)(Duzad::Material* skybox, Camera& camera) = nullptr;
    // Fills the camera's culling record for the light code (position and
    // orthographic flag of this render) and returns it; the render loop keeps
    // the pointer for the render.
    const void* (*buildCameraCullData)(Camera& camera, const Vector3f& position, bool orthographic) = nullptr;
    // Light selection for one render: before the opaque pass and after the
    // transparent pass.
    void (*prepareCameraLights)(const void* cameraCullData) = nullptr;
    void (*releaseCameraLights)() = nullptr;
};
void SetCameraLightingHooks(const CameraLightingHooks& hooks);
const CameraLightingHooks& GetCameraLightingHooks();

// A rendering path's loop over one pass's items (opaque or not), with the
// linear-colour-space flag. The loop draws the camera renderables of the
// pass through CameraRenderables (RenderLoops/RenderLoopPrivate.h).
typedef void (*RenderPathLoop)(RenderLoop& loop, std::vector<RenderItem>& items, bool opaque, bool linear);

// Set by the render loops, the image effects and the overlays.
struct CameraRenderHooks
{
    RenderPathLoop forwardLoop = nullptr;
    RenderPathLoop vertexLitLoop = nullptr;

    // The camera's image-effect list.
    bool (*hasImageEffects)(Camera& camera) = nullptr;
    void (*borrowFrameTargets)(Camera& camera, bool needsBuffer, bool hdr) = nullptr;
    RenderTexture* (*getSceneTarget)(Camera& camera) = nullptr;
    RenderTexture* (*getPostOpaqueTarget)(Camera& camera) = nullptr;
    void (*runImageEffects)(Camera& camera, RenderTexture* target, bool needsBuffer, bool afterOpaque, bool grab,
                            bool hdr) = nullptr;

    // Called while the camera's game object has an enabled flare layer
    // (ClassID 124) or GUI layer (ClassID 92).
    void (*renderFlares)(Camera& camera) = nullptr;
    void (*renderGUILayer)(Camera& camera) = nullptr;
};
void SetCameraRenderHooks(const CameraRenderHooks& hooks);
const CameraRenderHooks& GetCameraRenderHooks();
