// Connects cameras to the lighting code: the render settings' skybox
// material, the skybox drawing, each render's culling record and the
// per-camera light set-up. Installed when the render settings class starts.
#pragma once

class Camera;
struct CullingCameraView;

void InstallCameraLightingHooks();
// The camera as culling and the skybox see it.
void FillCullingCameraView(Camera& camera, CullingCameraView& out);
