/*
 * Looks after the shadow keyword indices and turns a camera view into the record that culling
 * reads. BuildCameraCullData works in a fixed order: matrices first, then the near and far
 * distances, then a possible replacement of a skewed projection, and only then the planes, which
 * are taken from whichever matrix was settled on. The keyword functions share one index table that
 * fills itself on first use. The remaining functions are small matrix and geometry helpers without
 * state.
 */
#include "Runtime/Camera/Shadows.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>

namespace
{
// The order is a contract: GetShadowKeyword takes these positions, and ResetShadowKeywords turns
// entry 0 on and the rest off.
const char* const kShadowKeywordNames[7] = {"SHADOWS_OFF",   "SHADOWS_DEPTH", "SHADOWS_SCREEN",
                                            "SHADOWS_CUBE",  "SHADOWS_SOFT",  "SHADOWS_SPLIT_SPHERES",
                                            "SHADOWS_NATIVE"};
// The table is filled in one go, so a negative entry 0 means that none is registered yet.
int g_ShadowKeywords[7] = {-1, -1, -1, -1, -1, -1, -1};
} // namespace

void RegisterShadowKeywords()
{
    // Create answers the index a name already has: registering again after
    // the registry was made anew gives the current indices.
    for (int i = 0; i < 7; ++i)
        g_ShadowKeywords[i] = ShaderKeywords::Create(kShadowKeywordNames[i]);
}

int GetShadowKeyword(int i)
{
    // Catches only a table that was never filled. Once the keyword registry is made anew the old
    // indices look valid here, so RegisterShadowKeywords must be called again.
    if (g_ShadowKeywords[0] < 0)
        RegisterShadowKeywords();
    return i >= 0 && i < 7 ? g_ShadowKeywords[i] : -1;
}

void ResetShadowKeywords()
{
    if (g_ShadowKeywords[0] < 0)
        RegisterShadowKeywords();
    ShaderKeywordSet& keywords = GetActiveShaderKeywords();
    keywords.Enable(g_ShadowKeywords[0]);
    for (int i = 1; i < 7; ++i)
        keywords.Disable(g_ShadowKeywords[i]);
}

Matrix4x4f MultiplyMatrices(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f product = a;
    product *= b;
    return product;
}

Matrix4x4f CullingCameraView::StandardProjection(float zNear, float zFar) const
{
    Matrix4x4f m;
    // orthographicSize is half the view height: size 5 with aspect 2 spans -10..10 across and
    // -5..5 up.
    if (orthographic)
        m.SetOrtho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize, orthographicSize,
                   zNear, zFar);
    else
        m.SetPerspective(fieldOfView, aspect, zNear, zFar);
    return m;
}

void CullingCameraView::PlaceUnrotated(const Vector3f& at)
{
    position = at;
    // View space looks along -Z while the unrotated camera looks along world +Z, hence the flip.
    // With the camera at z = -10, the world origin moves to z = 10 and is flipped to -10, ten
    // units in front.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f back;
    back.SetTranslate(Vector3f(-at.x, -at.y, -at.z));
    worldToCamera = MultiplyMatrices(flip, back);
    Matrix4x4f there;
    there.SetTranslate(at);
    // The inverse of worldToCamera: the same two steps undone in reverse order, the flip being its
    // own inverse.
    cameraToWorld = MultiplyMatrices(there, flip);
    // Computed once from the current settings, so field of view, aspect and clip distances must be
    // set before this call.
    projection = StandardProjection(nearClip, farClip);
    implicitProjection = true;
}

float CameraShadowDistance(const CullingCameraView& camera)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetLevelCount() == 0)
        return camera.farClip;
    // Shadows never reach past the far plane: far 1000 with a shadow distance of 150 gives 150,
    // far 100 gives 100.
    return std::min(camera.farClip, quality->GetShadowDistance());
}

void BuildCameraCullData(const CullingCameraView& camera, const Vector3f& cameraPosition, CameraCullData& out)
{
    const float d = CameraShadowDistance(camera);
    // Only the address is kept, so the view must outlive the record.
    out.camera = &camera;
    out.worldToClip = MultiplyMatrices(camera.projection, camera.worldToCamera);
    if (!InvertGeneral(out.worldToClip, out.clipToWorld))
        out.clipToWorld.SetIdentity();
    out.position = cameraPosition;
    // Elements 8 to 10 are the camera's local Z axis in world space; the camera looks along its
    // negative.
    out.viewDirection =
        Vector3f(-camera.cameraToWorld[8], -camera.cameraToWorld[9], -camera.cameraToWorld[10]);
    out.viewWidth = camera.pixelWidth;
    out.viewHeight = camera.pixelHeight;

    // The clip planes of a hand-set perspective projection follow from it.
    out.projectionNear = camera.nearClip;
    out.projectionFar = camera.farClip;
    const Matrix4x4f& p = camera.projection;
    // A zero p[11] marks a projection without perspective divide, and p[10] of 1 or -1 would make
    // a divisor below zero. For near 1 and far 3, p[10] is -2 and p[14] is -3, which gives -3 / -3
    // = 1 and -3 / -1 = 3.
    if (!camera.implicitProjection && p[11] != 0.0f && p[10] != 1.0f && p[10] != -1.0f)
    {
        out.projectionNear = p[14] / (p[10] - 1.0f);
        out.projectionFar = p[14] / (p[10] + 1.0f);
    }
    out.shadowDistance = d;
    out.shadowDistanceOverFar = out.projectionFar != 0.0f ? d / out.projectionFar : 0.0f;

    // A custom projection whose far face is no scaled copy of its near face
    // (an oblique or skewed frustum) is replaced for culling by the
    // camera's standard projection.
    if (!camera.implicitProjection && out.projectionNear != 0.0f)
    {
        Vector3f corners[8];
        GetFrustumCorners(out.clipToWorld, corners);
        const float scale = out.projectionFar / out.projectionNear;
        bool skewed = false;
        for (int i = 0; i < 4 && !skewed; ++i)
        {
            // Seen from the eye, each far corner of a regular frustum is its near corner pushed
            // out by far / near. The lengths below are squared, so the 0.01 tolerates a miss of a
            // tenth of the edge.
            const Vector3f scaled = cameraPosition + (corners[i] - cameraPosition) * scale;
            const Vector3f edge = corners[i + 4] - corners[i];
            if (SqrMagnitude(scaled - corners[i + 4]) > 0.01f * SqrMagnitude(edge))
                skewed = true;
        }
        if (skewed)
        {
            // Only the matrices are replaced; projectionNear and projectionFar keep the values
            // worked out above.
            out.worldToClip = MultiplyMatrices(camera.StandardProjection(camera.nearClip, camera.farClip),
                                               camera.worldToCamera);
            if (!InvertGeneral(out.worldToClip, out.clipToWorld))
                out.clipToWorld.SetIdentity();
        }
    }

    ExtractFrustumPlanes(out.worldToClip, out.shadowCullPlanes);
    const Vector3f& v = out.viewDirection;
    // Overwrites the extracted near and far planes with ones square to the view direction, so this
    // must follow ExtractFrustumPlanes. Points inside give positive values: with d = 150, a point
    // at depth 100 gives 50 against the far plane.
    out.shadowCullPlanes[4] = Plane(v, -Dot(v, cameraPosition) - camera.nearClip);
    out.nearPlaneDistanceTerm = Dot(v, cameraPosition);
    out.shadowCullPlanes[5] = Plane(Vector3f(-v.x, -v.y, -v.z), out.nearPlaneDistanceTerm + d);
    for (int i = 0; i < 6; ++i)
        out.cullingPlanes[i] = out.shadowCullPlanes[i];
    // The two plane sets differ only here: general culling reaches farClip, shadow culling stops
    // at d.
    out.cullingPlanes[5].distance = out.nearPlaneDistanceTerm + camera.farClip;

    std::copy(camera.layerCullDistances, camera.layerCullDistances + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.layerCullSpherical ? 1 : 0;

    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().shadowProjection != 0)
    {
        // Moves the fade sphere forward and shrinks it by the same amount, so its front still lies
        // at d. A 60-degree view with d = 150 gives c of about 0.267: the centre is 40 ahead and
        // the radius 110.
        const float c = std::clamp(1.0f - camera.fieldOfView / 180.0f, 0.0f, 1.0f) * 0.4f;
        out.shadowFadeCenter = cameraPosition + camera.cameraToWorld.MultiplyVector3(Vector3f(0, 0, -c * d));
        out.shadowFadeRadius = d * (1.0f - c);
        out.shadowFadeValid = 1;
    }
    else
    {
        out.shadowFadeCenter = cameraPosition;
        // Large enough to mean no limit, while its square, 1e30, still fits in a float.
        out.shadowFadeRadius = 1e15f;
        out.shadowFadeValid = 0;
    }
    out.shadowFadeRadiusSqr = out.shadowFadeRadius * out.shadowFadeRadius;
}

void SpotLightCorners(const Light& light, const Matrix4x4f& lightToWorld, Vector3f out[5])
{
    const float r = light.GetRange();
    const float cotangent = light.GetCotanHalfSpotAngle();
    // Half the width of the pyramid's base, range times the tangent of the half angle: range 10
    // and cotangent 2 give 5. A zero cotangent puts all four far corners on the axis.
    const float e = cotangent != 0.0f ? r / cotangent : 0.0f;
    out[0] = light.GetWorldPosition();
    out[1] = lightToWorld.MultiplyPoint3(Vector3f(-e, -e, r));
    out[2] = lightToWorld.MultiplyPoint3(Vector3f(e, -e, r));
    out[3] = lightToWorld.MultiplyPoint3(Vector3f(e, e, r));
    out[4] = lightToWorld.MultiplyPoint3(Vector3f(-e, e, r));
}

Vector3f TriangleNormal(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Not normalised: the length is twice the triangle's area, zero for collinear points, and
    // swapping b and c reverses the direction.
    return Cross(b - a, c - a);
}
