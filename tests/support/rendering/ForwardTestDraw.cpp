/*
 * Draws the tests' box as quads through the device's dynamic vertex buffer. Corners are written
 * straight into a chunk the buffer lends out, which is released and then drawn with the caller's
 * channel bindings. The box spans -0.5 to 0.5 on each axis.
 */
#include "tests/support/rendering/ForwardTestObjects.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstring>

namespace
{
struct BoxVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(BoxVertex) == 32, "position, normal and first UV interleaved");

// Channels 0 (position), 1 (normal) and 3 (first texture coordinates).
const uint32_t kBoxChannelMask = 0x1 | 0x2 | 0x8;

// Four corners of the face with outward normal n, clockwise as seen from
// outside (the device's front face).
void WriteFace(const Vector3f& n, BoxVertex* out)
{
    // Up must not be parallel to n, or the cross product would be zero.
    const Vector3f up = n.y != 0.0f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0);
    const Vector3f right = Cross(n, up);
    const Vector3f centre = n * 0.5f;
    // For n = (0, 0, -1), right is (1, 0, 0), so the first corner is (-0.5, -0.5, -0.5) with UV
    // (0, 0).
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = centre + right * (corners[i][0] * 0.5f) + up * (corners[i][1] * 0.5f);
        out[i] = BoxVertex{
            {p.x, p.y, p.z}, {n.x, n.y, n.z}, {corners[i][0] * 0.5f + 0.5f, corners[i][1] * 0.5f + 0.5f}};
    }
}
} // namespace

void DrawTestBox(bool faceOnly, const void* channels)
{
    if (channels == nullptr)
        return;
    // The -Z face comes first because faceOnly draws just that one.
    static const Vector3f normals[6] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(1, 0, 0),
                                        Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0)};
    const int faces = faceOnly ? 1 : 6;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kBoxChannelMask, uint32_t(faces * 4), 0, kDrawQuads, &vertices, &indices))
        return;
    BoxVertex* out = static_cast<BoxVertex*>(vertices);
    for (int f = 0; f < faces; ++f)
        WriteFace(normals[f], out + f * 4);
    vbo.ReleaseChunk(uint32_t(faces * 4), 0);
    // Two triangles per quad: six faces give 24 vertices and 12 triangles.
    vbo.DrawChunk(*static_cast<const VertexChannelBindings*>(channels), faces * 2);
}
