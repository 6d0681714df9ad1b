// The line renderer's strip: its parameters, vertices and the drawing
// through the device's dynamic vertex buffer, kept apart from the renderer
// component (whose transform header clashes with the device's).
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <cstring>

class MaterialPropertyBlock;

// A byte colour as a line stores it: node "ColorRGBA" holding one 32-bit
// "rgba" (r in the lowest byte, as the bytes lie in memory).
struct LineColorRGBA
{
    uint32_t rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba", 1);
    }
    static LineColorRGBA From(const ColorRGBA& c)
    {
        LineColorRGBA out;
        std::memcpy(&out.rgba, &c, 4);
        return out;
    }
    ColorRGBA Get() const
    {
        ColorRGBA c;
        std::memcpy(&c, &rgba, 4);
        return c;
    }
};

// One vertex of the strip: view-space position, colour, (u, v).
struct LineVertex
{
    Vector3f position;
    ColorRGBA color;
    float u, v;
};
static_assert(sizeof(LineVertex) == 24, "line vertices are 24 bytes (channel mask 0xd)");

struct LineParameters
{
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    ColorRGBA startColor; // constructor 0, Reset opaque white
    ColorRGBA endColor;
    // The draw in progress.
    Matrix4x4f worldToCamera = Matrix4x4f(Matrix4x4f::kIdentity);

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", 2048);
        transfer.Transfer(endWidth, "endWidth", 2048);
        LineColorRGBA start = LineColorRGBA::From(startColor);
        LineColorRGBA end = LineColorRGBA::From(endColor);
        transfer.Transfer(start, "m_StartColor", 2048);
        transfer.Transfer(end, "m_EndColor", 2048);
        startColor = start.Get();
        endColor = end.Get();
    }
};

// Writes the camera-facing strip of n points (world positions) into out
// (2n vertices) with the parameters' view matrix.
void BuildLineStrip(const Vector3f* points, int n, const LineParameters& parameters, LineVertex* out);

// Streams the strip of n world positions for the render manager's current
// camera and draws it with channels; the device's view matrix is restored
// afterwards (its world matrix stays identity).
// properties: the renderer's property block, handed to the device for this
// draw (null: none).
void DrawLineStrip(const Vector3f* points, int n, LineParameters& parameters, const void* channels,
                   const MaterialPropertyBlock* properties = nullptr);
