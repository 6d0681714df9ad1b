// Batching and skinning beside the device: the skin job the device's
// skinning list runs, the batch queue the render loops fill with consecutive
// renderers that share a pass, and the primitive count of an index list.
//
// The static and dynamic batching operations themselves are GfxDevice
// operations (GfxDeviceBatching.cpp). A queue with several entries hands
// them to the mesh renderer's batching routine (MeshRenderer::RenderMultiple).
//
// Main thread only.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>
#include <vector>

class BaseRenderer;
struct VertexChannelBindings;

// Triangles of indexCount indices: strip ? count - 2 : count / 3 (0 for
// fewer than three indices).
int PrimitiveCount(int indexCount, bool strip);

// The limit on the sum over a static batch's meshes of (index count + 3).
inline int GetStaticBatchIndexLimit()
{
    return 0xC000;
}

// One skinning job as the mesh module makes it: run writes the skinned
// vertices to output, release frees what the job holds. Both may be null
// (nothing to do).
struct SkinMeshJob
{
    void* output = nullptr;
    void* userData = nullptr;
    void (*run)(SkinMeshJob& job) = nullptr;
    void (*release)(SkinMeshJob& job) = nullptr;
};

// What a skinned mesh writes into.
class SkinTarget
{
public:
    virtual ~SkinTarget() = default;
    // Memory for the job's output, or null to refuse it.
    virtual void* GetSkinOutput(const SkinMeshJob& job) = 0;
    // The job has written the memory GetSkinOutput gave.
    virtual void SkinOutputWritten() = 0;
};

// The device's skinning list while it is in progress (for inspection).
struct SkinningJobList
{
    struct Entry
    {
        SkinMeshJob job;
        SkinTarget* target = nullptr;
    };
    std::vector<Entry> jobs;
    bool inProgress = false;
};
const SkinningJobList& GetSkinningJobList();

// What the queue needs of a pass: its identity (entries of one pass batch
// together), the channel bindings it draws with and whether it allows
// batching.
struct BatchPass
{
    const void* identity = nullptr;
    const VertexChannelBindings* channels = nullptr;
    bool allowsBatching = false;
};

enum
{
    kRendererTypeMesh = 1, // the renderer-type byte of mesh renderers
};

struct BatchQueue
{
    struct Entry
    {
        Matrix4x4f world;
        BaseRenderer* renderer = nullptr;
        int subset = 0;
        int transformType = 0;
    };
    BatchPass pass;
    std::vector<Entry> entries;
};

// Flushes first when pass is another pass. Queues the renderer when the
// device generates no texture coordinates from positions or normals, the
// pass allows batching and the renderer is a mesh renderer; otherwise sets
// the world matrix and lets the renderer draw the subset at once.
void BatchQueueAdd(BatchQueue& queue, BaseRenderer& renderer, int subset, const BatchPass& pass,
                   const Matrix4x4f& world, int transformType);
// Draws the queued entries and empties the queue: two or more through
// MeshRenderer::RenderMultiple, a single one with its world matrix and its
// own Render.
void BatchQueueFlush(BatchQueue& queue);
