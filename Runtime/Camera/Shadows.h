// What remains of shadows on a platform that draws none: the shadow keywords
// and their reset, the per-camera culling record that light culling and the
// render-loop set-up read (CameraCullData), and two geometry helpers.
//
// BuildCameraCullData reads a CullingCameraView: the few camera values it
// needs, filled by the camera when it renders (and by tests directly).
// Main thread only.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Light;

// The camera as culling sees it.
struct CullingCameraView
{
    Matrix4x4f worldToCamera = Matrix4x4f(Matrix4x4f::kIdentity);
    Matrix4x4f cameraToWorld = Matrix4x4f(Matrix4x4f::kIdentity);
    // The projection in use; with implicitProjection false it was set by
    // hand (a custom projection).
    Matrix4x4f projection = Matrix4x4f(Matrix4x4f::kIdentity);
    bool implicitProjection = true;
    bool orthographic = false;
    float fieldOfView = 60.0f; // degrees
    float aspect = 1.0f;
    float orthographicSize = 5.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vector3f position = Vector3f(0, 0, 0);
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;

    // The standard projection of the camera's settings for near and far.
    Matrix4x4f StandardProjection(float zNear, float zFar) const;
    // The matrices and the implicit projection of a camera at a position
    // whose transform is not rotated (it looks along world +Z).
    void PlaceUnrotated(const Vector3f& at);
};

struct CameraCullData
{
    const CullingCameraView* camera = nullptr;
    Matrix4x4f clipToWorld;
    Matrix4x4f worldToClip;
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f viewDirection = Vector3f(0, 0, -1);
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[32] = {};
    uint8_t layerCullSpherical = 0;
    float nearPlaneDistanceTerm = 0.0f;
    // Left, right, bottom, top, near, far.
    Plane cullingPlanes[6];
    Plane shadowCullPlanes[6];
    Vector3f shadowFadeCenter = Vector3f(0, 0, 0);
    float shadowFadeRadius = 1e15f;
    float shadowFadeRadiusSqr = 1e30f;
    uint8_t shadowFadeValid = 0;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float shadowDistanceOverFar = 0.0f;
};

// Registers the seven shadow keywords in their order (at start-up; again
// after the keyword registry was made anew).
void RegisterShadowKeywords();
// "SHADOWS_OFF" on, the six others off.
void ResetShadowKeywords();
int GetShadowKeyword(int i); // 0 "SHADOWS_OFF" .. 6 "SHADOWS_NATIVE"

float CameraShadowDistance(const CullingCameraView& camera);
void BuildCameraCullData(const CullingCameraView& camera, const Vector3f& cameraPosition,
                         CameraCullData& out);
// Apex, then the four far corners of the spot's pyramid in world space.
void SpotLightCorners(const Light& light, const Matrix4x4f& lightToWorld, Vector3f outCorners[5]);
Vector3f TriangleNormal(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// a * b.
Matrix4x4f MultiplyMatrices(const Matrix4x4f& a, const Matrix4x4f& b);
