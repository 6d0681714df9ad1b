// Helpers shared by the camera, the GUI elements, the skybox, the image
// effects and the grab pass: rounding float rectangles to pixels, flipping a
// rectangle for the back buffer, setting the device viewport from a
// rectangle, pixel-space and unit orthographic projections, saving and
// restoring the device's three matrices and extracting frustum planes.
//
// All of them act on the current device (GetGfxDevice) unless one is given;
// main thread only.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

class GfxDevice;

struct PixelRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const PixelRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// World, view and projection of the device, in that order.
struct SavedMatrices
{
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

// x and y round half up (also for negative values: -0.5 gives 0, -0.6
// gives -1); width and height are truncated toward zero after adding 0.5.
PixelRect RoundRectToPixels(const Rectf& rect);

// Turns a rectangle measured from the bottom of the screen into one for the
// back buffer's top-down rows. Nothing changes while a render texture is
// active, or on a device with OpenGL texture coordinates whose projection is
// not inverted. The result is clamped to the screen: a rectangle taller than
// the space above it starts at 0 and loses what lies outside.
void FlipRectVertically(GfxDevice& device, PixelRect& rect);

// RoundRectToPixels, FlipRectVertically, then the device viewport.
void SetDeviceViewportFromRect(const Rectf& rect);

// The render manager's window rectangle as viewport, with a pixel-space
// projection and an identity view.
void SetWindowPixelSpace();

// An orthographic projection of the rectangle (near -1, far 100) shifted by
// the half-texel offset; the view becomes identity when setView.
void LoadPixelProjection(const Rectf& rect, GfxDevice& device, bool setView, bool flipTexelOffset);

// Maps [0, 1] x [0, 1] to the viewport (shifted by half a pixel on devices
// with half-texel offsets unless noOffset); the view becomes identity.
void LoadUnitOrthoProjection(float zNear, float zFar, bool noOffset);

void SaveDeviceMatrices(SavedMatrices& out);
void RestoreDeviceMatrices(const SavedMatrices& saved);

// Left, right, bottom, top, near, far planes of the world-to-clip matrix,
// each normalized; a point is inside when normal . p + distance >= 0.
void ExtractFrustumPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);

// (0, 0) unless the device has half-texel offsets; then (0.5, 0.5), with
// y = -0.5 while the back buffer is the target.
Vector2f HalfTexelShift(GfxDevice& device);
// Moves the projection's translation by the half-texel shift (its y sign
// inverted when flip).
void ApplyHalfTexelShift(GfxDevice& device, bool flip, Matrix4x4f& matrix);
