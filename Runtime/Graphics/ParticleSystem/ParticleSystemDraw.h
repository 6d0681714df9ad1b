// Turning particles into vertices in the device's streaming buffer: camera-
// facing quads (four billboard modes) built in view space, or copies of a
// mesh in world space, in chunks that stay within 16-bit indexing. Large
// billboard chunks are filled by jobs.
#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleArrays.h"
#include "Runtime/Graphics/ParticleSystem/ParticleModules.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class ParticleSystem;
struct VertexChannelBindings;

// Position, normal, colour, texture coordinate and, in the tangent
// channel, the next sheet frame's coordinate, the blend between the two
// frames and 0: channel mask 47.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA color;
    Vector2f uv;
    Vector2f nextUV;
    float blend;
    float zero;
};
static_assert(sizeof(ParticleVertex) == 52, "a particle vertex is 52 bytes");

enum
{
    kParticleVertexChannels = 47,
    kMaxBillboardsPerChunk = 5333,
    kBillboardJobThreshold = 1536,
    kBillboardsPerJob = 1024,
};

struct ParticleRenderParams
{
    Matrix4x4f view = Matrix4x4f(Matrix4x4f::kIdentity);
    Matrix4x4f particleToWorld = Matrix4x4f(Matrix4x4f::kIdentity);
    Vector3f cameraVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    int renderMode = 0; // 0 billboard, 1 stretched, 2 horizontal, 3 vertical, 4 mesh
    const Mesh* mesh = nullptr;
    const uint16_t* meshIndices = nullptr; // the mesh's one sub-mesh as a triangle list
    uint32_t meshIndexCount = 0;
    int tilesX = 1;
    int tilesY = 1;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float viewWidth = 1.0f;   // world width of the view at the near plane
    float nearClip = 0.3f;
    bool orthographic = false;
};

// Texture coordinates of sheet frame `frame` (0 to 1 over the sheet): the
// lower-left corner, one tile's size, the next frame's corner and the blend.
struct SheetTile
{
    float u0, t0, du, dv;
    float nextU0, nextT0;
    float blend;
};
SheetTile ComputeSheetTile(int tilesX, int tilesY, float frame);

// Mesh copies per chunk: min(65536 / vertices - 1, 32000 / indices - 1);
// 0 (draw nothing) for meshes too large for one copy per chunk or without
// vertices or indices.
uint32_t MeshParticlesPerChunk(uint32_t vertexCount, uint32_t indexCount);

// The billboard vertices of particles [begin, end), four per particle.
void BuildBillboardVertices(const ParticleRenderParams& params, const ParticleArrays& particles,
                            const ParticleRenderData& data, uint32_t begin, uint32_t end, ParticleVertex* out);

// The device's view matrix and the current camera's velocity, near plane,
// projection and view width (defaults without a camera).
void FillViewAndCameraParams(ParticleRenderParams& params);

// The render data of system for particles, then the chunks to the device.
void DrawParticles(const ParticleSystem& system, const ParticleRenderParams& params, const ParticleArrays& particles,
                   const VertexChannelBindings& channels);

// The mesh's indices as a triangle list when it has exactly one sub-mesh
// (strips unrolled); false and no indices otherwise.
bool BuildParticleMeshIndices(const Mesh& mesh, dynamic_array<uint16_t>& out);

// The particle ranges [first, first + count) of the jobs that fill a chunk
// of n billboards: none below the job threshold (built inline), else 1024
// each in order with the remainder last.
struct ParticleRange
{
    uint32_t first, count;
};
dynamic_array<ParticleRange> SplitBillboardJobs(uint32_t n);
