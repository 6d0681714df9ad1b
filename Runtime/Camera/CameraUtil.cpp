/*
 * Turns float rectangles into device viewports and loads orthographic projections for drawing in
 * pixels or in a unit square, allowing for devices whose vertical axis or texel centres differ. It
 * also saves and restores the device's matrices and derives clip planes from a matrix. The flip
 * and the half-texel shift ask the device for its active render texture, so the target must be set
 * before the viewport or a projection.
 */
#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <algorithm>
#include <cmath>

PixelRect RoundRectToPixels(const Rectf& rect)
{
    PixelRect out;
    // Floor keeps rounding even below zero: -0.7 becomes -1, where a plain cast of -0.2 would give
    // 0. Sizes use the cast, which rounds correctly only when they are not negative.
    out.x = int32_t(std::floor(rect.x + 0.5f));
    out.y = int32_t(std::floor(rect.y + 0.5f));
    out.width = int32_t(rect.width + 0.5f);
    out.height = int32_t(rect.height + 0.5f);
    return out;
}

void FlipRectVertically(GfxDevice& device, PixelRect& rect)
{
    if (device.UsesOpenGLTextureCoords() && !device.GetInvertProjectionMatrix())
        return;
    if (device.GetActiveRenderTexture() != nullptr)
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    const int screenHeight = screen != nullptr ? screen->GetHeight() : 0;
    const int top = screenHeight - rect.y;
    const int bottom = screenHeight - rect.y - rect.height;
    // Measures y from the other edge and cuts what passes it. On a 600-pixel screen, y 100 with
    // height 200 gives edges 500 and 300, so y 300, height 200. With y 500 the edges are 100 and
    // -100, so y 0, height 100.
    const int y = std::max(0, std::min(top, bottom));
    rect.height = std::max(top, bottom) - y;
    rect.y = y;
}

void SetDeviceViewportFromRect(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    PixelRect pixels = RoundRectToPixels(rect);
    FlipRectVertically(device, pixels);
    device.SetViewport(pixels.x, pixels.y, pixels.width, pixels.height);
}

void SetWindowPixelSpace()
{
    GfxDevice& device = GetGfxDevice();
    RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
    PixelRect pixels = RoundRectToPixels(window);
    FlipRectVertically(device, pixels);
    device.SetViewport(pixels.x, pixels.y, pixels.width, pixels.height);
    // The projection takes the flipped integer rectangle, so one unit is exactly one pixel of the
    // viewport just set.
    LoadPixelProjection(Rectf(float(pixels.x), float(pixels.y), float(pixels.width), float(pixels.height)), device,
                        true, false);
}

Vector2f HalfTexelShift(GfxDevice& device)
{
    if (!device.UsesHalfTexelOffset())
        return Vector2f(0.0f, 0.0f);
    return Vector2f(0.5f, device.GetActiveRenderTexture() != nullptr ? 0.5f : -0.5f);
}

void ApplyHalfTexelShift(GfxDevice& device, bool flip, Matrix4x4f& matrix)
{
    const Vector2f offset = HalfTexelShift(device);
    // The scale terms convert half a unit into clip space. For a projection 200 pixels wide,
    // matrix[0] is 0.01, so the translation drops by 0.005, half a pixel. This relies on w being
    // 1, as in an orthographic matrix.
    matrix[12] -= matrix[0] * offset.x;
    matrix[13] -= matrix[5] * (flip ? -offset.y : offset.y);
}

void LoadPixelProjection(const Rectf& rect, GfxDevice& device, bool setView, bool flipTexelOffset)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    ApplyHalfTexelShift(device, flipTexelOffset, projection);
    device.SetProjectionMatrix(projection, true);
    if (setView)
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void LoadUnitOrthoProjection(float zNear, float zFar, bool noOffset)
{
    GfxDevice& device = GetGfxDevice();
    float d = 0.0f;
    float e = 0.0f;
    // Here the whole viewport is one unit, so half a pixel is 0.5 / size: 0.0025 at a width of
    // 200. The viewport must therefore be set first; a zero size gives no shift.
    if (device.UsesHalfTexelOffset() && !noOffset)
    {
        int viewport[4];
        device.GetViewport(viewport);
        d = viewport[2] != 0 ? 0.5f / float(viewport[2]) : 0.0f;
        const float g = viewport[3] != 0 ? 0.5f / float(viewport[3]) : 0.0f;
        e = device.GetActiveRenderTexture() != nullptr ? g : -g;
    }
    Matrix4x4f projection;
    projection.SetOrtho(d, d + 1.0f, e, e + 1.0f, zNear, zFar);
    device.SetProjectionMatrix(projection, true);
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void SaveDeviceMatrices(SavedMatrices& out)
{
    GfxDevice& device = GetGfxDevice();
    out.world = Matrix4x4f(device.GetWorldMatrix());
    out.view = Matrix4x4f(device.GetViewMatrix());
    out.projection = Matrix4x4f(device.GetProjectionMatrix());
}

void RestoreDeviceMatrices(const SavedMatrices& saved)
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(saved.view.GetPtr());
    device.SetWorldMatrix(saved.world.GetPtr());
    device.SetProjectionMatrix(saved.projection);
}

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
// minus another row, with its normal pointing inwards. The order is left, right, bottom, top,
// near, far, in the space the matrix transforms from.
void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // Row r of the column-major matrix is (m[r], m[r + 4], m[r + 8], m[r + 12]).
    auto row = [&m](int r, float out[4]) {
        for (int c = 0; c < 4; ++c)
            out[c] = m[r + 4 * c];
    };
    float r0[4], r1[4], r2[4], r3[4];
    row(0, r0);
    row(1, r1);
    row(2, r2);
    row(3, r3);
    auto make = [](const float a[4], const float b[4], float sign) {
        Vector3f normal(a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2]);
        float distance = a[3] + sign * b[3];
        const float length = Magnitude(normal);
        // Scaling normal and distance together leaves the plane in place and makes its values true
        // distances. For x from 0 to 10, the right plane (-0.2, 0, 0), 2 becomes (-1, 0, 0), 10. A
        // zero normal is left unscaled to avoid dividing by zero.
        if (length > 0.0f)
        {
            normal = normal / length;
            distance /= length;
        }
        return Plane(normal, distance);
    };
    planes[0] = make(r3, r0, 1.0f);
    planes[1] = make(r3, r0, -1.0f);
    planes[2] = make(r3, r1, 1.0f);
    planes[3] = make(r3, r1, -1.0f);
    planes[4] = make(r3, r2, 1.0f);
    planes[5] = make(r3, r2, -1.0f);
}
