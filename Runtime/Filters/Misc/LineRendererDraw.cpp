/*
 * Builds a triangle strip in view space from world points and draws it through the device's
 * dynamic vertex buffer. DrawLineStrip obtains a chunk, stores the current camera's matrix in the
 * parameters, lets BuildLineStrip fill the chunk, releases it and then draws. The matrix must be
 * stored before BuildLineStrip runs, since that is where it reads it from.
 */
#include "Runtime/Filters/Misc/LineRendererDraw.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cmath>

namespace
{
// Blends the channels as floats and converts back to bytes; t = 0 gives a and t = 1 gives b.
ColorRGBA LerpColor(const ColorRGBA& a, const ColorRGBA& b, float t)
{
    const ColorRGBAf fa = ColorRGBAf::FromColorRGBA(a);
    const ColorRGBAf fb = ColorRGBAf::FromColorRGBA(b);
    return ColorRGBA::FromColorRGBAf(ColorRGBAf((1.0f - t) * fa.r + t * fb.r, (1.0f - t) * fa.g + t * fb.g,
                                                (1.0f - t) * fa.b + t * fb.b, (1.0f - t) * fa.a + t * fb.a));
}
} // namespace

void BuildLineStrip(const Vector3f* points, int n, const LineParameters& parameters, LineVertex* out)
{
    if (n < 2)
        return;
    const Matrix4x4f& M = parameters.worldToCamera;
    Vector3f d = M.MultiplyPoint3(points[0]) - M.MultiplyPoint3(points[1]);
    for (int i = 0; i < n; ++i)
    {
        // The last point has no successor, so it keeps the direction of the segment before it.
        const Vector3f P = M.MultiplyPoint3(points[i]);
        if (i != n - 1)
            d = P - M.MultiplyPoint3(points[i + 1]);
        // With three points t is 0, 0.5 and 1; widths 1 and 3 then give half widths 0.5, 1 and
        // 1.5. The test for n < 2 keeps the divisor above zero.
        const float t = float(i) / float(n - 1);
        const float halfWidth = (t * parameters.endWidth + (1.0f - t) * parameters.startWidth) * 0.5f;
        // These are the x and y of the cross product of P and d. The camera is the origin of view
        // space, so P is also the line of sight, and the offset widens the ribbon across it.
        float ox = P.y * d.z - P.z * d.y;
        float oy = P.z * d.x - P.x * d.z;
        const float length = std::sqrt(ox * ox + oy * oy);
        if (length > 0.0f)
        {
            ox = ox / length * halfWidth;
            oy = oy / length * halfWidth;
        }
        else
        {
            // A segment that points straight at the camera has no sideways direction; both
            // vertices fall on the point instead of dividing by zero.
            ox = 0.0f;
            oy = 0.0f;
        }
        const ColorRGBA color = LerpColor(parameters.startColor, parameters.endColor, t);
        LineVertex& minus = out[2 * i];
        minus.position = Vector3f(P.x - ox, P.y - oy, P.z);
        minus.color = color;
        minus.u = t;
        minus.v = 1.0f;
        LineVertex& plus = out[2 * i + 1];
        plus.position = Vector3f(P.x + ox, P.y + oy, P.z);
        plus.color = color;
        plus.u = t;
        plus.v = 0.0f;
    }
}

void DrawLineStrip(const Vector3f* points, int n, LineParameters& parameters, const void* channels,
                   const MaterialPropertyBlock* properties)
{
    GfxDevice* device = GetGfxDevicePtr();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (n < 2 || channels == nullptr || device == nullptr || camera == nullptr)
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(0xd, uint32_t(2 * n), 0, kDrawTriangleStrip, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr)
        return;
    parameters.worldToCamera = camera->GetWorldToCameraMatrix();
    BuildLineStrip(points, n, parameters, static_cast<LineVertex*>(vertexMemory));
    vbo.ReleaseChunk(uint32_t(2 * n), 0);

    const Matrix4x4f savedView(device->GetViewMatrix());
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    // The vertices are already in view space, so the device's own view matrix would transform them
    // a second time.
    device->SetViewMatrix(identity.GetPtr());
    if (properties != nullptr)
        device->SetMaterialProperties(*properties);
    // A strip of 2n vertices holds 2n - 2 triangles: three points give six vertices and four
    // triangles.
    vbo.DrawChunk(*static_cast<const VertexChannelBindings*>(channels), 2 * n - 2);
    device->SetViewMatrix(savedView.GetPtr());
}
