/*
 * Copies a camera's matrices and settings into a plain view structure and hands that to the skybox
 * or to the render settings' lights. Within a render, BuildCameraRenderCullData comes first,
 * because PrepareCameraLights takes the record it returns; ReleaseCameraLights then ends the
 * selection. The records sit in a static map keyed by the camera's address.
 */
#include "Runtime/Camera/CameraLighting.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/Skybox.h"

#include <algorithm>
#include <map>

namespace
{
struct CameraRecord
{
    CullingCameraView view;
    CameraCullData cullData;
};

// One record per camera, so that a camera rendered inside another's render
// leaves the outer camera's record alone.
std::map<const Camera*, CameraRecord>& Records()
{
    // Map nodes do not move on insertion, so a returned cullData pointer stays good while other
    // cameras add their records.
    static std::map<const Camera*, CameraRecord> records;
    return records;
}
} // namespace

Duzad::Material* GetRenderSettingsSkyboxMaterial()
{
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void RenderCameraSkybox(Duzad::Material* material, Camera& camera)
{
    CullingCameraView view;
    FillCullingCameraView(camera, view);
    Skybox::RenderSkybox(material, view);
}

const CameraCullData* BuildCameraRenderCullData(Camera& camera, const Vector3f& position, bool orthographic)
{
    CameraRecord& record = Records()[&camera];
    FillCullingCameraView(camera, record.view);
    // The fill has just stored the camera's own position and orthographic flag. This render's
    // values must replace them before the cull data is built from the view. A second call for the
    // same camera refills the record that earlier pointers refer to.
    record.view.position = position;
    record.view.orthographic = orthographic;
    BuildCameraCullData(record.view, position, record.cullData);
    return &record.cullData;
}

void PrepareCameraLights(const CameraCullData* cullData)
{
    RenderSettings* settings = GetRenderSettings();
    // With no settings or no record, nothing is selected.
    if (settings != nullptr && cullData != nullptr)
        settings->GetLights().PrepareCameraLights(*cullData);
}

void ReleaseCameraLights()
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->GetLights().ReleaseCameraLights();
}

void FillCullingCameraView(Camera& camera, CullingCameraView& out)
{
    out.worldToCamera = camera.GetWorldToCameraMatrix();
    out.cameraToWorld = camera.GetCameraToWorldMatrix();
    out.projection = camera.GetProjectionMatrix();
    out.implicitProjection = camera.IsProjectionFromSettings();
    out.orthographic = camera.GetOrthographic();
    out.fieldOfView = camera.GetFov();
    out.aspect = camera.GetAspect();
    out.orthographicSize = camera.GetOrthographicSize();
    out.nearClip = camera.GetNear();
    out.farClip = camera.GetFar();
    out.position = camera.GetPosition();
    const Rectf rect = camera.GetPixelRect();
    out.pixelWidth = rect.width;
    out.pixelHeight = rect.height;
    // The getter returns a bare pointer, so 32 must match the length of the camera's array.
    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetSphericalLayerCulling();
}
