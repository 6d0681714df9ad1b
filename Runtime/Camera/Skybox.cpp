#include "Runtime/Camera/Skybox.h"

#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>

namespace Skybox
{
const float kCubeVertices[24][5] = {
    {-1, 1, 1, 0, 1},  {1, 1, 1, 1, 1},   {1, -1, 1, 1, 0},   {-1, -1, 1, 0, 0},  // +Z
    {1, 1, -1, 0, 1},  {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0},  // -Z
    {1, 1, 1, 0, 1},   {1, 1, -1, 1, 1},  {1, -1, -1, 1, 0},  {1, -1, 1, 0, 0},   // +X
    {-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1},  {-1, -1, 1, 1, 0},  {-1, -1, -1, 0, 0}, // -X
    {-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1},  {1, 1, 1, 1, 0},    {-1, 1, 1, 0, 0},   // +Y
    {-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1},  {1, -1, -1, 1, 0},  {-1, -1, -1, 0, 0}, // -Y
};

void RenderSkybox(Duzad::Material* material, const CullingCameraView& camera)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || device == nullptr)
        return;
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f savedView(device->GetViewMatrix());
    const Matrix4x4f savedProjection(device->GetProjectionMatrix());

    const float n = camera.nearClip * 0.01f;
    const float f = camera.farClip;
    // A perspective camera's own projection: from its settings with the
    // near plane moved in, or the one set by hand (an off-centre or oblique
    // frustum keeps its shape; its depth rows are replaced below).
    Matrix4x4f projection(Matrix4x4f::kIdentity);
    if (!camera.orthographic)
    {
        if (camera.implicitProjection)
            projection.SetPerspective(camera.fieldOfView, camera.aspect, n, f);
        else
            projection = camera.projection;
    }
    // Every fragment lands at depth 0.999999 plus a term that vanishes with
    // distance; an orthographic camera gets a square 90-degree perspective.
    projection[10] = -0.999999f;
    projection[11] = -1.0f;
    projection[14] = -1.999999f * n;

    Matrix4x4f world;
    world.SetScale(Vector3f(10.0f * f, 10.0f * f, 10.0f * f));
    world[12] = camera.position.x;
    world[13] = camera.position.y;
    world[14] = camera.position.z;
    device->SetWorldMatrix(world.GetPtr());
    device->SetProjectionMatrix(projection);

    const int passes = material->GetPassCount();
    if (passes == 6)
    {
        VertexChannelBindings channels;
        channels.Bind(1, 0); // Vertex <- position
        channels.Bind(4, 3); // TexCoord <- first UV
        channels.Bind(5, 3); // TexCoord0 <- first UV
        DynamicVBO& vbo = device->GetDynamicVBO();
        for (int face = 0; face < 6; ++face)
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            // Position and first texture coordinates: channel mask 9.
            if (!vbo.GetChunk(9, 4, 0, kDrawQuads, &vertices, &indices))
                continue;
            std::memcpy(vertices, kCubeVertices[face * 4], sizeof(float) * 5 * 4);
            vbo.ReleaseChunk(4, 0);
            material->SetPass(face);
            vbo.DrawChunk(channels, 2);
        }
    }
    else
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            material->SetPass(pass);
            device->ImmediateBegin(kPrimitiveQuads);
            for (const float* v : kCubeVertices)
            {
                device->ImmediateTexCoordAll(v[0], v[1], v[2]);
                device->ImmediateVertex(v[0], v[1], v[2]);
            }
            device->ImmediateEnd();
        }
    }

    device->SetWorldMatrix(savedWorld.GetPtr());
    device->SetViewMatrix(savedView.GetPtr());
    device->SetProjectionMatrix(savedProjection);
}
} // namespace Skybox
