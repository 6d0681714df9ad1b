/*
 * Turns particles into vertices and draws them in chunks through the device's dynamic vertex
 * buffer. DrawParticles first has the system compute render-time colours, sizes and frames, then
 * picks one of two paths by render mode. Billboards become quads in view space, built inline or
 * split over jobs, and are drawn under an identity view matrix. Meshes are copied once per
 * particle into world space and drawn under the device's view matrix. FillViewAndCameraParams and
 * BuildParticleMeshIndices supply the camera values and the index list that these paths read, so
 * they belong before the draw.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemDraw.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

float SizeCap(const ParticleRenderParams& params, float viewDepth)
{
    if (params.orthographic)
        return params.maxParticleSize * params.viewWidth;
    return -viewDepth * params.maxParticleSize * params.viewWidth / params.nearClip;
}

// Corners must come in the order top left, top right, bottom right, bottom left, to match the
// texture coordinates. Both sheet tiles are written, with the weight that fades from one to the
// next.
void WriteQuad(ParticleVertex* out, const Vector3f q[4], const ColorRGBA& color, const SheetTile& tile)
{
    const Vector2f uv[4] = {Vector2f(tile.u0, tile.t0 + tile.dv), Vector2f(tile.u0 + tile.du, tile.t0 + tile.dv),
                            Vector2f(tile.u0 + tile.du, tile.t0), Vector2f(tile.u0, tile.t0)};
    const Vector2f next[4] = {Vector2f(tile.nextU0, tile.nextT0 + tile.dv),
                              Vector2f(tile.nextU0 + tile.du, tile.nextT0 + tile.dv),
                              Vector2f(tile.nextU0 + tile.du, tile.nextT0), Vector2f(tile.nextU0, tile.nextT0)};
    for (int k = 0; k < 4; ++k)
    {
        out[k].position = q[k];
        out[k].normal = Vector3f(0.0f, 0.0f, 1.0f);
        out[k].color = color;
        out[k].uv = uv[k];
        out[k].nextUV = next[k];
        out[k].blend = tile.blend;
        out[k].zero = 0.0f;
    }
}

// Borrows its pointers, so whoever submits the job must keep them alive until the group is done.
// out is the first vertex of particle begin, which gives each job a separate stretch of the chunk.
struct BillboardJob
{
    const ParticleRenderParams* params;
    const ParticleArrays* particles;
    const ParticleRenderData* data;
    uint32_t begin, end;
    ParticleVertex* out;
};

int32_t RunBillboardJob(void* userData)
{
    const BillboardJob& job = *static_cast<BillboardJob*>(userData);
    BuildBillboardVertices(*job.params, *job.particles, *job.data, job.begin, job.end, job.out);
    return 0;
}
} // namespace

SheetTile ComputeSheetTile(int tilesX, int tilesY, float frame)
{
    // Counts below 1 would divide by zero further down.
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    const float r = float(tilesX * tilesY) * frame;
    const float k = std::floor(r);
    SheetTile tile;
    tile.blend = r - k;
    tile.du = 1.0f / float(tilesX);
    tile.dv = 1.0f / float(tilesY);
    auto corner = [&](int index, float& u, float& t) {
        const int column = index % tilesX;
        const int row = index / tilesX;
        u = float(column) / float(tilesX);
        // Row 0 is the top of the sheet while t grows upwards, hence the flip.
        t = 1.0f - float(row + 1) / float(tilesY);
    };
    corner(int(k), tile.u0, tile.t0);
    corner(int(k) + 1, tile.nextU0, tile.nextT0);
    return tile;
}

// How many mesh copies fit one chunk with 16-bit indices. A mesh of 24 vertices and 36 indices
// gives min(2730 - 1, 888 - 1) = 887. Zero means the mesh is empty or too large to draw.
uint32_t MeshParticlesPerChunk(uint32_t vertexCount, uint32_t indexCount)
{
    if (vertexCount == 0 || indexCount == 0)
        return 0;
    // Signed, because a mesh of more than 65536 vertices yields -1 here, which unsigned arithmetic
    // would turn into a huge count.
    const int64_t byVertices = int64_t(65536 / vertexCount) - 1;
    const int64_t byIndices = int64_t(32000 / indexCount) - 1;
    const int64_t n = std::min(byVertices, byIndices);
    return n < 1 ? 0u : uint32_t(n);
}

// An empty result tells the caller to build the vertices itself, without jobs. Otherwise the
// ranges cover 0 to n without gaps and the last one takes the remainder.
dynamic_array<ParticleRange> SplitBillboardJobs(uint32_t n)
{
    dynamic_array<ParticleRange> ranges(kMemParticles);
    if (n < uint32_t(kBillboardJobThreshold))
        return ranges;
    for (uint32_t first = 0; first < n; first += kBillboardsPerJob)
        ranges.push_back(ParticleRange{first, std::min<uint32_t>(kBillboardsPerJob, n - first)});
    return ranges;
}

// Writes four view-space vertices per particle in [begin, end). out belongs to particle begin, not
// to particle 0, and the inputs are only read, so separate ranges can be built in parallel.
void BuildBillboardVertices(const ParticleRenderParams& params, const ParticleArrays& particles,
                            const ParticleRenderData& data, uint32_t begin, uint32_t end, ParticleVertex* out)
{
    const bool hasFrames = data.frame.size() == particles.Count();
    for (uint32_t i = begin; i < end; ++i, out += 4)
    {
        const Vector3f pw = params.particleToWorld.MultiplyPoint3(particles.position[i]);
        const Vector3f pv = params.view.MultiplyPoint3(pw);
        const float size = data.size[i];
        const SheetTile tile = ComputeSheetTile(params.tilesX, params.tilesY, hasFrames ? data.frame[i] : 0.0f);
        const float rotation = particles.rotation[i];
        Vector3f q[4];
        if (params.renderMode == 1)
        {
            // Mode 1 stretches the quad along the particle's motion, less a share of the camera's
            // own.
            const Vector3f v = Rotate(params.particleToWorld, particles.velocity[i] + particles.moduleVelocity[i]) -
                               params.cameraVelocity * params.cameraVelocityScale;
            const float speed2 = SqrMagnitude(v);
            // The streak's length works out as speed * velocityScale + lengthScale * size. Speed
            // 5, scales 0.1 and 2 and size 0.5 give k = 0.3 and a length of 1.5. A particle almost
            // at rest gets 0, which avoids the division and collapses the quad.
            const float k = speed2 > 1e-5f ? params.velocityScale + params.lengthScale * size / std::sqrt(speed2) : 0.0f;
            const Vector3f head = pv;
            const Vector3f tail = params.view.MultiplyPoint3(pw - v * k);
            const float h = std::min(SizeCap(params, tail.z), size) * 0.5f;
            // The eye is the origin of view space, so this is perpendicular to both the line of
            // sight and the streak, and the width faces the viewer. It vanishes when the streak
            // points straight at the eye, hence the test on len.
            const Vector3f c = Cross(head, head - tail);
            Vector3f side(c.x, c.y, 0.0f);
            const float len = std::sqrt(side.x * side.x + side.y * side.y);
            side = len > 0.0f ? side * (h / len) : Vector3f(0.0f, 0.0f, 0.0f);
            q[0] = head + side;
            q[1] = tail + side;
            q[2] = tail - side;
            q[3] = head - side;
        }
        else
        {
            const float h = std::min(SizeCap(params, pv.z), size) * 0.5f;
            if (params.renderMode == 2)
            {
                // Mode 2 lies flat in the world's xz plane. Each corner is h from the centre, so
                // at rotation 0 the corners sit on the axes.
                const float c = h * std::cos(rotation), s = h * std::sin(rotation);
                const Vector3f corners[4] = {Vector3f(-c, 0, s), Vector3f(s, 0, c), Vector3f(c, 0, -s),
                                             Vector3f(-s, 0, -c)};
                for (int k = 0; k < 4; ++k)
                    q[k] = params.view.MultiplyPoint3(pw + corners[k]);
            }
            else if (params.renderMode == 3)
            {
                // The view matrix's third row is the camera's depth axis in world space. Crossing
                // it with up gives a horizontal direction, so mode 3 stands upright and turns only
                // sideways to the camera. Looking straight up or down makes the product zero,
                // which NormalizeOrDefault has to handle.
                const Vector3f d(params.view[2], params.view[6], params.view[10]);
                const Vector3f up(0.0f, 1.0f, 0.0f);
                const Vector3f r = NormalizeOrDefault(Cross(up, d));
                const float c = std::cos(rotation), s = std::sin(rotation);
                const Vector3f corners[4] = {(r * c + up * s) * h, (up * c - r * s) * h, -(r * c + up * s) * h,
                                             (r * s - up * c) * h};
                for (int k = 0; k < 4; ++k)
                    q[k] = params.view.MultiplyPoint3(pw + corners[k]);
            }
            else
            {
                // Faces the camera directly, as the offsets are added in view space. With h = 1
                // and rotation 0 the corners are (-1, 1), (1, 1), (1, -1) and (-1, -1).
                const float c = h * std::cos(rotation), s = h * std::sin(rotation);
                q[0] = Vector3f(pv.x - c + s, pv.y + c + s, pv.z);
                q[1] = Vector3f(pv.x + c + s, pv.y + c - s, pv.z);
                q[2] = Vector3f(pv.x + c - s, pv.y - c - s, pv.z);
                q[3] = Vector3f(pv.x - c - s, pv.y - c + s, pv.z);
            }
        }
        WriteQuad(out, q, data.color[i], tile);
    }
}

namespace
{
void DrawBillboards(const ParticleRenderParams& params, const ParticleArrays& particles,
                    const ParticleRenderData& data, const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    const uint32_t total = particles.Count();
    for (uint32_t first = 0; first < total;)
    {
        const uint32_t n = std::min<uint32_t>(kMaxBillboardsPerChunk, total - first);
        void* vertices = nullptr;
        // If the buffer has no room, the remaining particles are left out of this draw.
        if (!vbo.GetChunk(kParticleVertexChannels, 4 * n, 0, kPrimitiveQuads, &vertices, nullptr) ||
            vertices == nullptr)
            return;
        ParticleVertex* out = static_cast<ParticleVertex*>(vertices);
        const dynamic_array<ParticleRange> jobs = SplitBillboardJobs(n);
        if (jobs.empty())
        {
            BuildBillboardVertices(params, particles, data, first, first + n, out);
        }
        else
        {
            // Sized up front, since the jobs keep pointers to its elements.
            std::vector<BillboardJob> work(jobs.size());
            JobScheduler& scheduler = GetJobScheduler();
            const int group = scheduler.BeginGroup(1);
            for (uint32_t j = 0; j < jobs.size(); ++j)
            {
                work[j] = BillboardJob{&params, &particles, &data, first + jobs[j].first,
                                       first + jobs[j].first + jobs[j].count, out + 4 * size_t(jobs[j].first)};
                scheduler.SubmitJob(group, &RunBillboardJob, &work[j], nullptr);
            }
            // The jobs write into the chunk and read work, so both must outlive them.
            scheduler.WaitForGroup(group);
        }
        vbo.ReleaseChunk(4 * n, 0);
        // The vertices are already in view space; the real view would apply twice. It is put back
        // right after the draw, which counts two triangles per quad.
        device.SetViewMatrix(identity.m_Data);
        vbo.DrawChunk(channels, int(2 * n));
        device.SetViewMatrix(params.view.m_Data);
        first += n;
    }
}

// Draws one transformed copy of the mesh per particle. Only positions are required; other absent
// streams get fixed defaults.
void DrawMeshes(const ParticleRenderParams& params, const ParticleArrays& particles, const ParticleRenderData& data,
                const VertexChannelBindings& channels)
{
    if (params.mesh == nullptr || params.meshIndices == nullptr)
        return;
    const VertexData& vertexData = params.mesh->GetVertexData();
    const uint32_t vertexCount = vertexData.GetVertexCount();
    const uint32_t indexCount = params.meshIndexCount;
    const uint32_t perChunk = MeshParticlesPerChunk(vertexCount, indexCount);
    if (perChunk == 0)
        return;
    const StrideIterator<Vector3f> positions = vertexData.MakeVertexIterator();
    if (positions.IsNull())
        return;
    const StrideIterator<Vector3f> normals = vertexData.MakeNormalIterator();
    const StrideIterator<ColorRGBA> colors = vertexData.MakeColorIterator();
    const StrideIterator<Vector2f> uvs = vertexData.MakeUVIterator(0);
    const StrideIterator<Vector4f> tangents = vertexData.MakeTangentIterator();

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Matrix4x4f savedView(device.GetViewMatrix());
    const uint32_t total = particles.Count();
    for (uint32_t first = 0; first < total;)
    {
        const uint32_t n = std::min(perChunk, total - first);
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        if (!vbo.GetChunk(kParticleVertexChannels, n * vertexCount, n * indexCount, kPrimitiveTriangles, &vertexMemory,
                          &indexMemory) ||
            vertexMemory == nullptr || indexMemory == nullptr)
            return;
        ParticleVertex* out = static_cast<ParticleVertex*>(vertexMemory);
        uint16_t* outIndices = static_cast<uint16_t*>(indexMemory);
        for (uint32_t p = 0; p < n; ++p)
        {
            const uint32_t i = first + p;
            // Without per-particle axes the mesh turns about z.
            const Vector3f axis = particles.hasRotationAxes ? particles.rotationAxis[i] : Vector3f(0.0f, 0.0f, 1.0f);
            const Quaternionf rotation = AxisAngleToQuaternion(NormalizeOrDefault(axis), particles.rotation[i]);
            const float s = data.size[i];
            Matrix4x4f trs, tr;
            trs.SetTRS(particles.position[i], rotation, Vector3f(s, s, s));
            tr.SetTR(particles.position[i], rotation);
            Matrix4x4f m = params.particleToWorld;
            m *= trs;
            // Normals and tangents use a matrix without the particle's size, so the size doesn't
            // change their length.
            Matrix4x4f nm = params.particleToWorld;
            nm *= tr;
            const uint32_t base = p * vertexCount;
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                ParticleVertex& pv = out[base + v];
                pv.position = m.MultiplyPoint3(positions[v]);
                pv.normal = normals.IsNull() ? Vector3f(0.0f, 0.0f, 0.0f) : nm.MultiplyVector3(normals[v]);
                pv.color = ColorMultiply(data.color[i], colors.IsNull() ? ColorRGBA(255, 255, 255, 255) : colors[v]);
                // A mesh without texture coordinates draws with (0, 0).
                pv.uv = uvs.IsNull() ? Vector2f(0.0f, 0.0f) : uvs[v];
                // Meshes have no second sheet tile, so those fields carry the tangent instead: x
                // and y in nextUV, z in blend and w in zero.
                if (tangents.IsNull())
                {
                    pv.nextUV = Vector2f(0.0f, 0.0f);
                    pv.blend = pv.zero = 0.0f;
                }
                else
                {
                    const Vector4f t = tangents[v];
                    const Vector3f tt = nm.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                    pv.nextUV = Vector2f(tt.x, tt.y);
                    pv.blend = tt.z;
                    pv.zero = t.w;
                }
            }
            // Shift the indices to this copy's vertices: with 24 vertices, index 5 of particle 2
            // becomes 53. MeshParticlesPerChunk keeps the sum within 16 bits.
            for (uint32_t k = 0; k < indexCount; ++k)
                outIndices[p * indexCount + k] = uint16_t(params.meshIndices[k] + base);
        }
        vbo.ReleaseChunk(n * vertexCount, n * indexCount);
        device.SetViewMatrix(savedView.m_Data);
        vbo.DrawChunk(channels, int(n * (indexCount / 3)));
        first += n;
    }
}
} // namespace

// Without a current camera only the view is set, and the other fields keep the caller's values.
void FillViewAndCameraParams(ParticleRenderParams& params)
{
    params.view = Matrix4x4f(GetGfxDevice().GetViewMatrix());
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    params.cameraVelocity = camera->GetVelocity();
    params.nearClip = camera->GetNear();
    params.orthographic = camera->GetOrthographic();
    const Rectf rect = camera->GetPixelRect();
    // Two corners of the pixel rectangle, projected onto the near plane, give the width there in
    // world units, as SizeCap expects.
    const Vector3f left = camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, params.nearClip));
    const Vector3f right = camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, params.nearClip));
    params.viewWidth = Magnitude(right - left);
}

void DrawParticles(const ParticleSystem& system, const ParticleRenderParams& params, const ParticleArrays& particles,
                   const VertexChannelBindings& channels)
{
    ParticleRenderData data;
    // The draw modules of the drawing system apply to every particle drawn.
    system.PrepareRenderData(particles, data);
    if (params.renderMode == 4)
        DrawMeshes(params, particles, data, channels);
    else
        DrawBillboards(params, particles, data, channels);
}

// Produces the triangle list that DrawMeshes repeats for each particle. Only meshes with exactly
// one submesh are accepted; on failure out is left empty.
bool BuildParticleMeshIndices(const Mesh& mesh, dynamic_array<uint16_t>& out)
{
    out.clear();
    if (mesh.GetSubMeshCount() != 1)
        return false;
    const SubMesh& sub = mesh.GetSubMesh(0);
    const dynamic_array<UInt8>& buffer = mesh.GetIndexBuffer();
    // The sum is taken in 64 bits so that large values can't wrap and pass the test. Each index
    // takes two bytes: 36 indices from byte 0 need 72.
    if (uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2u > buffer.size())
        return false;
    std::vector<uint16_t> indices(sub.indexCount);
    if (sub.indexCount > 0)
        std::memcpy(indices.data(), buffer.begin() + sub.firstByte, size_t(sub.indexCount) * 2u);
    // A strip shares vertices between neighbouring triangles, whereas DrawMeshes needs three
    // indices for each, so it is expanded here.
    if (sub.isTriStrip != 0)
    {
        Destripify(indices.data(), int(indices.size()), out);
        return true;
    }
    out.assign(indices.data(), indices.data() + indices.size());
    return true;
}
