// What a camera's render asks of the lighting: the render settings' skybox
// material and its drawing, each render's culling record and the per-camera
// light set-up. Functions over the render settings manager; without one
// there is no skybox and no light to prepare.
//
// Main thread only.
#pragma once

#include "Runtime/Math/Vector3.h"

class Camera;
struct CameraCullData;
struct CullingCameraView;
namespace Duzad
{
class Material;
}

// The render settings' skybox material, or null.
Duzad::Material* GetRenderSettingsSkyboxMaterial();
// Draws the skybox material for the camera.
void RenderCameraSkybox(Duzad::Material* skybox, Camera& camera);
// Fills the camera's culling record for the light code (position and
// orthographic flag of this render) and returns it; the render loop keeps
// the pointer for the render.
const CameraCullData* BuildCameraRenderCullData(Camera& camera, const Vector3f& position, bool orthographic);
// Light selection for one render: before the opaque pass and after the
// transparent pass.
void PrepareCameraLights(const CameraCullData* cullData);
void ReleaseCameraLights();
// The camera as culling and the skybox see it.
void FillCullingCameraView(Camera& camera, CullingCameraView& out);
