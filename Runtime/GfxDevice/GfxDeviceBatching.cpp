// The base behaviour of the device's batching and skinning operations and
// the batch queue. One static batch, one dynamic batch and one skinning list
// can be open at a time, so their records are process-wide.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/InterleavedTransformKernels.h"
#include "Runtime/Utilities/Log.h"

#include <chrono>
#include <cstring>
#include <limits>

namespace
{
// A steady clock never steps backwards, so a difference of two readings is a valid duration in
// nanoseconds even if the system time is changed meanwhile.
int64_t NowTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

enum
{
    // 0x18000 bytes is 98304, which at two bytes an index gives room for 49152 indices. The
    // message in StaticBatchMesh spells that number out as text, so it has to change together with
    // this size.
    kStaticBatchScratchBytes = 0x18000,
    kStaticBatchScratchIndices = kStaticBatchScratchBytes / 2,
};

// Collects only indices: the meshes of a static batch stay where they are in one shared vertex
// buffer. vertexCount sums the meshes' vertices, while minVertex and maxVertex span the range they
// lie in. Meshes at 100 (50 vertices) and 400 (20 vertices) give a count of 70 and a range of 100
// to 420.
struct StaticBatch
{
    bool open = false;
    int64_t startTicks = 0;
    VertexChannelBindings channels;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    int meshCount = 0;
    bool strip = false;
    // Starts at the largest value so that the first mesh's std::min always replaces it.
    uint32_t minVertex = std::numeric_limits<uint32_t>::max();
    uint32_t maxVertex = 0;
    uint16_t* scratch = nullptr; // allocated once, kept for the process
};
StaticBatch s_Static;

// Unlike a static batch, this one copies transformed vertices as well as indices into a chunk of
// the dynamic vertex buffer. open and haveChunk are separate because a batch that got no chunk is
// still open until EndDynamicBatching closes it.
struct DynamicBatch
{
    bool open = false;
    int64_t startTicks = 0;
    VertexChannelBindings channels;
    uint32_t channelMask = 0;
    uint32_t vertexCapacity = 0;
    uint32_t indexCapacity = 0;
    bool strip = false;
    uint32_t stride = 0;
    // Both write pointers stand at the next free element and move in step with vertexCount and
    // indexCount, so stepping back by the count gives the start of the chunk.
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int meshCount = 0;
    bool haveChunk = false;
};
DynamicBatch s_Dynamic;

SkinningJobList s_Skinning;

// Counts one finished batch, whatever the number of meshes in it. The time runs from the Begin
// call to this point, so it includes what the caller does between adding meshes. Triangles of a
// strip include the degenerate ones that join its meshes.
void AddBatchStatistics(FrameStats& stats, int meshCount, uint32_t indexCount, bool strip,
                        uint32_t vertexCount, int64_t startTicks)
{
    stats.batches += 1;
    stats.batchedDrawCalls += meshCount;
    stats.batchedTriangles += PrimitiveCount(int(indexCount), strip);
    stats.batchedVertices += int(vertexCount);
    stats.batchTime += NowTicks() - startTicks;
}

// How many indices a mesh adds: its own, two joining a strip to what is
// there, one padding an odd strip.
uint32_t IndicesAdded(uint32_t indexCount, bool strip, bool joins)
{
    if (!strip)
        return indexCount;
    return indexCount + (joins ? 2u : 0u) + (indexCount % 2 != 0 ? 1u : 0u);
}

// Appends indices + offset at out (room checked by the caller) with the
// strip rules; returns the number written.
uint32_t AppendIndices(uint16_t* out, uint32_t written, const uint16_t* indices, uint32_t count, int offset,
                       bool strip, bool joins)
{
    uint32_t n = written;
    if (strip && joins && count > 0)
    {
        // Repeating the last old index and the first new one makes triangles of zero area, which
        // draw nothing but carry the strip over to the next mesh.
        out[n] = out[n - 1];
        ++n;
        out[n] = uint16_t(indices[0] + offset);
        ++n;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[n++] = uint16_t(indices[i] + offset);
    // Padding keeps the total even. Triangles in a strip alternate their winding, so a mesh that
    // started at an odd position would have its faces turned round.
    if (strip && count % 2 != 0)
    {
        out[n] = out[n - 1];
        ++n;
    }
    return n - written;
}

// The matrix is stored by columns, with the translation in elements 12 to 14. Directions pass
// translate as false and keep whatever scale the matrix holds, since nothing is normalized here.
void TransformPoint(const Matrix4x4f& m, const float* in, float* out, bool translate)
{
    const float* v = m.GetPtr();
    const float x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r)
        out[r] = v[r] * x + v[4 + r] * y + v[8 + r] * z + (translate ? v[12 + r] : 0.0f);
}
// An interleaved source (every channel of the mask in one stream, normal
// right after the position, colour and UVs back to back) goes through the
// vertex-transform kernels; false leaves the source to the channel loop.
bool TransformInterleaved(const Matrix4x4f& world, const VertexBufferData& vertices, uint32_t mask,
                          uint32_t firstVertex, uint32_t vertexCount, uint8_t* out)
{
    const VertexBufferData::Channel* c = vertices.channels;
    if ((mask & 1u) == 0 || c[0].data == nullptr || c[0].stride == 0)
        return false;
    const uint32_t stride = c[0].stride;
    // The kernel takes a single stride for all its source pointers, so each channel in the mask
    // has to exist and advance by the same amount.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((mask & (1u << channel)) != 0 && (c[channel].data == nullptr || c[channel].stride != stride))
            return false;
    const bool normals = (mask & 2u) != 0;
    const bool tangents = (mask & 32u) != 0;
    // The kernel groups are position only, with normal, and with normal and tangent. A tangent
    // without a normal has no group.
    if (tangents && !normals)
        return false;
    const uint8_t* position = static_cast<const uint8_t*>(c[0].data);
    if (normals && static_cast<const uint8_t*>(c[1].data) != position + 12)
        return false;
    const uint8_t* tail = nullptr;
    const uint8_t* next = nullptr;
    uint32_t tailBytes = 0;
    for (int channel = 2; channel <= 4; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        const uint8_t* data = static_cast<const uint8_t*>(c[channel].data);
        // The first channel present starts the tail, and each later one must begin exactly where
        // the previous one ended. A gap or another order means the tail cannot be copied as one
        // block.
        if (tail == nullptr)
            tail = data;
        else if (data != next)
            return false;
        next = data + GetChannelByteSize(channel);
        tailBytes += uint32_t(GetChannelByteSize(channel));
    }
    const int group = tangents ? 2 : (normals ? 1 : 0);
    // The table is laid out by group, then by tail size in four-byte units. With normals, no
    // tangents and a 12-byte tail, the index is kInterleavedTransformGroupSize + 3.
    const InterleavedTransformKernel kernel =
        kInterleavedTransformKernels[group * kInterleavedTransformGroupSize + int(tailBytes / 4)];
    const size_t start = size_t(firstVertex) * stride;
    const uint8_t* source = position + start;
    kernel(source, source + size_t(vertexCount) * stride, tail != nullptr ? tail + start : source, &world,
           out, int32_t(stride), tangents ? static_cast<const uint8_t*>(c[5].data) + start : nullptr);
    return true;
}
} // namespace

// A list of 14 indices gives 4 triangles, the remainder being dropped; a strip of 12 gives 10. The
// early return keeps short strips from giving a negative count.
int PrimitiveCount(int indexCount, bool strip)
{
    if (indexCount < 3)
        return 0;
    return strip ? indexCount - 2 : indexCount / 3;
}

// This is the live list, not a snapshot: SkinMesh adds to it and EndSkinning empties it, so
// references to its entries must not be kept past those calls.
const SkinningJobList& GetSkinningJobList()
{
    return s_Skinning;
}

// ---------------------------------------------------------------------------
// Skinning

void GfxDevice::BeginSkinning(int jobCount)
{
    if (jobCount > 0)
        s_Skinning.jobs.reserve(size_t(jobCount));
    s_Skinning.inProgress = true;
}

// Runs the job at once, inside this call, and keeps a record of it until EndSkinning. With a
// target, the output memory comes from the target, which is told when writing is done; without
// one, the job's own output is used. Returns false only when the target has no output to give.
bool GfxDevice::SkinMesh(const SkinMeshJob& job, SkinTarget* target)
{
    SkinningJobList::Entry entry;
    entry.job = job;
    entry.target = target;
    if (target != nullptr)
    {
        void* output = target->GetSkinOutput(job);
        if (output == nullptr)
        {
            // The job is released on this path too, so the caller need not clean up after a
            // failure.
            if (entry.job.release != nullptr)
                entry.job.release(entry.job);
            return false;
        }
        entry.job.output = output;
    }
    s_Skinning.jobs.push_back(entry);
    // Points into the list itself, so run and release must not add further jobs: growth of the
    // list could move the entry while it is in use.
    SkinMeshJob& recorded = s_Skinning.jobs.back().job;
    if (recorded.run != nullptr)
        recorded.run(recorded);
    if (target != nullptr)
        target->SkinOutputWritten();
    if (recorded.release != nullptr)
        recorded.release(recorded);
    return true;
}

void GfxDevice::EndSkinning()
{
    s_Skinning.jobs.clear();
    s_Skinning.inProgress = false;
}

// ---------------------------------------------------------------------------
// Static batching

void GfxDevice::BeginStaticBatching(const VertexChannelBindings& channels, bool strip)
{
    // The buffer is allocated on first use and reused by later batches, which is why only the
    // counts and the range are reset below.
    if (s_Static.scratch == nullptr)
        s_Static.scratch = static_cast<uint16_t*>(
            MallocAlignedWithLabel(kStaticBatchScratchBytes, 32, kMemBatchedGeometry, 0, __FILE__, __LINE__));
    s_Static.startTicks = NowTicks();
    s_Static.channels = channels;
    s_Static.indexCount = 0;
    s_Static.vertexCount = 0;
    s_Static.meshCount = 0;
    s_Static.minVertex = std::numeric_limits<uint32_t>::max();
    s_Static.maxVertex = 0;
    s_Static.strip = strip;
    s_Static.open = true;
}

// A false return leaves the batch unchanged, so the meshes already added can still be drawn.
// firstIndexByte is a byte offset, halved to step over 16-bit indices.
bool GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indexData,
                                uint32_t firstIndexByte, uint32_t indexCount)
{
    if (!s_Static.open || s_Static.scratch == nullptr)
    {
        ErrorString("StaticBatchMesh without BeginStaticBatching");
        return false;
    }
    if (indexData == nullptr && indexCount > 0)
        return false;
    const bool joins = s_Static.indexCount > 0;
    const uint32_t added = IndicesAdded(indexCount, s_Static.strip, joins);
    // The sum is made in 64 bits so that a huge count cannot wrap round and pass the check.
    if (uint64_t(s_Static.indexCount) + added > uint64_t(kStaticBatchScratchIndices))
    {
        ErrorString("Static batch is full (49152 indices): the mesh is not added to it");
        return false;
    }
    s_Static.vertexCount += vertexCount;
    s_Static.minVertex = std::min(s_Static.minVertex, firstVertex);
    // maxVertex is one past the last vertex, not the last vertex itself.
    s_Static.maxVertex = std::max(s_Static.maxVertex, firstVertex + vertexCount);
    const uint16_t* indices = indexData + firstIndexByte / 2;
    // The offset is 0 because the indices already refer to the shared vertex buffer.
    s_Static.indexCount +=
        AppendIndices(s_Static.scratch, s_Static.indexCount, indices, indexCount, 0, s_Static.strip, joins);
    s_Static.meshCount += 1;
    return true;
}

// One world matrix serves the whole batch, so its meshes must share that transform. Without an
// open batch the call does nothing.
void GfxDevice::EndStaticBatching(VBO& vbo, const float world[16], int transformType, uint32_t triangleCount,
                                  uint32_t missingChannels, uint32_t channelMask)
{
    if (!s_Static.open)
        return;
    SetWorldMatrixAndType(world, transformType);
    vbo.DrawWithIndices(s_Static.channels, s_Static.scratch, s_Static.indexCount, s_Static.strip ? 1 : 0,
                        triangleCount, s_Static.minVertex, s_Static.maxVertex, s_Static.vertexCount,
                        missingChannels, channelMask);
    AddBatchStatistics(m_Stats, s_Static.meshCount, s_Static.indexCount, s_Static.strip, s_Static.vertexCount,
                       s_Static.startTicks);
    s_Static.open = false;
}

// ---------------------------------------------------------------------------
// Dynamic batching

bool GfxDevice::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask,
                                     uint32_t vertexCapacity, uint32_t indexCapacity, bool strip)
{
    // A fresh record clears the counts, and stride with them, which the loop below builds up by
    // adding.
    s_Dynamic = DynamicBatch();
    s_Dynamic.startTicks = NowTicks();
    s_Dynamic.channels = channels;
    s_Dynamic.channelMask = channelMask;
    s_Dynamic.vertexCapacity = vertexCapacity;
    s_Dynamic.indexCapacity = indexCapacity;
    s_Dynamic.strip = strip;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (channelMask & (1u << channel))
            s_Dynamic.stride += uint32_t(GetChannelByteSize(channel));
    void* vertices = nullptr;
    void* indices = nullptr;
    s_Dynamic.haveChunk = GetDynamicVBO().GetChunk(channelMask, vertexCapacity, indexCapacity,
                                                   strip ? kDrawIndexedTriangleStrip : kDrawIndexedTriangles,
                                                   &vertices, &indices) &&
                          vertices != nullptr && indices != nullptr;
    s_Dynamic.vertexWrite = static_cast<uint8_t*>(vertices);
    s_Dynamic.indexWrite = static_cast<uint16_t*>(indices);
    s_Dynamic.open = true;
    if (!s_Dynamic.haveChunk)
        ErrorString(
            "Dynamic batching: the dynamic vertex buffer gave no chunk; the meshes are drawn one by one");
    return s_Dynamic.haveChunk;
}

// Checks the room first, then writes indices and vertices, and moves the counts last, because the
// offset and the write positions depend on the counts before this mesh. A mesh that is refused
// leaves the batch as it was.
void GfxDevice::DynamicBatchMesh(const Matrix4x4f& world, const VertexBufferData& vertices,
                                 uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indexData,
                                 uint32_t firstIndexByte, uint32_t indexCount)
{
    if (!s_Dynamic.open || !s_Dynamic.haveChunk)
        return;
    if (indexData == nullptr && indexCount > 0)
        return;
    const bool joins = s_Dynamic.vertexCount > 0 && s_Dynamic.indexCount > 0;
    const uint32_t added = IndicesAdded(indexCount, s_Dynamic.strip, joins);
    // Besides the two capacities, a batch may hold at most 65536 vertices, as a 16-bit index
    // reaches no further than 65535.
    if (uint64_t(s_Dynamic.vertexCount) + vertexCount > s_Dynamic.vertexCapacity ||
        uint64_t(s_Dynamic.indexCount) + added > s_Dynamic.indexCapacity ||
        uint64_t(s_Dynamic.vertexCount) + vertexCount > 0x10000)
    {
        ErrorString("Dynamic batching: the mesh does not fit the batch's chunk and is not added");
        return;
    }

    // Indices, moved to where this mesh's vertices land in the chunk.
    const int offset = int(s_Dynamic.vertexCount) - int(firstVertex);
    const uint16_t* indices = indexData + firstIndexByte / 2;
    // AppendIndices needs the start of the chunk, since joining a strip reads the last index
    // already written.
    uint16_t* chunkIndices = s_Dynamic.indexWrite - s_Dynamic.indexCount;
    const uint32_t written = AppendIndices(chunkIndices, s_Dynamic.indexCount, indices, indexCount, offset,
                                           s_Dynamic.strip, joins);

    // Vertices: an interleaved source through the transform kernels, else
    // channel by channel into the interleaved chunk.
    uint8_t* out = s_Dynamic.vertexWrite;
    uint32_t at = 0;
    const bool interleaved =
        TransformInterleaved(world, vertices, s_Dynamic.channelMask, firstVertex, vertexCount, out);
    for (int channel = 0; channel < kShaderChannelCount && !interleaved; ++channel)
    {
        if ((s_Dynamic.channelMask & (1u << channel)) == 0)
            continue;
        const uint32_t size = uint32_t(GetChannelByteSize(channel));
        const VertexBufferData::Channel& source = vertices.channels[channel];
        // A stride of 0 means the channel is tightly packed, so its own size is the step.
        const uint32_t sourceStride = source.stride != 0 ? source.stride : size;
        const uint8_t* in = source.data != nullptr ? static_cast<const uint8_t*>(source.data) +
                                                         size_t(firstVertex) * sourceStride
                                                   : nullptr;
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            // at is the channel's byte offset within a vertex, growing in channel order. With a
            // stride of 24 and an offset of 12, vertex 2 is written at byte 60.
            uint8_t* dst = out + size_t(v) * s_Dynamic.stride + at;
            // A channel the batch declares but the mesh lacks is filled with zeros, as the chunk's
            // layout has a place for it in every vertex.
            if (in == nullptr)
            {
                std::memset(dst, 0, size);
                continue;
            }
            const uint8_t* src = in + size_t(v) * sourceStride;
            float f[4];
            std::memcpy(f, src, size);
            // Position, normal and tangent go into world space, and only the position is
            // translated. Other channels are copied unchanged.
            if (channel == 0 || channel == 1 || channel == 5)
            {
                float t[3];
                TransformPoint(world, f, t, channel == 0);
                std::memcpy(f, t, sizeof t); // tangent w stays
            }
            std::memcpy(dst, f, size);
        }
        at += size;
    }
    s_Dynamic.vertexWrite += size_t(vertexCount) * s_Dynamic.stride;
    s_Dynamic.indexWrite += written;
    s_Dynamic.vertexCount += vertexCount;
    s_Dynamic.indexCount += written;
    s_Dynamic.meshCount += 1;
}

void GfxDevice::EndDynamicBatching(int transformType, int triangleCount)
{
    if (!s_Dynamic.open)
        return;
    // Closed before the chunk check, so a batch that got no chunk also ends here, without a draw
    // or statistics.
    s_Dynamic.open = false;
    if (!s_Dynamic.haveChunk)
        return;
    DynamicVBO& buffer = GetDynamicVBO();
    // The chunk was requested at full capacity; this reports how much was really filled. The write
    // pointers must not be used from here on.
    buffer.ReleaseChunk(s_Dynamic.vertexCount, s_Dynamic.indexCount);
    // The vertices were moved to world space when they were added, so a mesh's own matrix here
    // would transform them twice.
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    SetWorldMatrixAndType(identity.GetPtr(), transformType);
    buffer.DrawChunk(s_Dynamic.channels, triangleCount);
    AddBatchStatistics(m_Stats, s_Dynamic.meshCount, s_Dynamic.indexCount, s_Dynamic.strip,
                       s_Dynamic.vertexCount, s_Dynamic.startTicks);
}

// A buffer that reaches this version logs the error and draws nothing.
void VBO::DrawWithIndices(const VertexChannelBindings&, const uint16_t*, uint32_t, int, uint32_t, uint32_t,
                          uint32_t, uint32_t, uint32_t, uint32_t)
{
    ErrorString("This vertex buffer cannot draw caller-owned indices");
}

// ---------------------------------------------------------------------------
// Batch queue

void BatchQueueAdd(BatchQueue& queue, BaseRenderer& renderer, int subset, const BatchPass& pass,
                   const Matrix4x4f& world, int transformType)
{
    // Entries are drawn with queue.pass, so those of the old pass have to go out before it is
    // overwritten.
    if (pass.identity != queue.pass.identity)
        BatchQueueFlush(queue);
    queue.pass = pass;
    GfxDevice& device = GetGfxDevice();
    // Batching can move positions and normals to world space before the device sees them, so
    // texture generation that reads either keeps a mesh out of the queue.
    if (!device.AnyTexGenNeedsPosition(0) && !device.AnyTexGenNeedsNormal() && pass.allowsBatching &&
        renderer.GetRendererType() == kRendererTypeMesh)
    {
        BatchQueue::Entry entry;
        entry.world = world;
        entry.renderer = &renderer;
        entry.subset = subset;
        entry.transformType = transformType;
        queue.entries.push_back(entry);
        return;
    }
    device.SetWorldMatrixAndType(world.GetPtr(), transformType);
    renderer.Render(subset, pass.channels);
}

// Must also be called after the last BatchQueueAdd of a run, since adding flushes only when the
// pass changes. An empty queue draws nothing.
void BatchQueueFlush(BatchQueue& queue)
{
    // Only mesh renderers are queued: a run of two or more goes to their
    // batching routine, a single one draws itself.
    if (queue.entries.size() >= 2 && queue.pass.channels != nullptr)
        MeshRenderer::RenderMultiple(queue.entries.data(), int(queue.entries.size()), *queue.pass.channels);
    else if (queue.entries.size() == 1)
    {
        const BatchQueue::Entry& entry = queue.entries.front();
        // The matrix is set only now, because other draws may have changed it since the entry was
        // queued.
        GetGfxDevice().SetWorldMatrixAndType(entry.world.GetPtr(), entry.transformType);
        entry.renderer->Render(entry.subset, queue.pass.channels);
    }
    // Entries and pass are reset together, so no entry can later be drawn with a pass it was not
    // queued for.
    queue.entries.clear();
    queue.pass = BatchPass();
}
