/*
 * Draws a game object's mesh, one sub-mesh at a time or in batches taken from a queue. A cached
 * pointer follows the serialized reference: setting or loading it refreshes the pointer, and
 * messages from the mesh mark it changed or drop it. Some transforms need a scaled copy of the
 * mesh, which this renderer owns and rebuilds lazily when its dirty flags ask for it. Both drawing
 * paths ask for the mesh to render first, so that copy is brought up to date just before use.
 */
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawSubMesh.h"
#include "Runtime/Misc/BuildSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
void TransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<MeshRenderer*>(receiver)->TransformChanged(int(data.data));
}

void DidModifyMeshMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->DidModifyMesh();
}

void DidModifyMeshBoundsMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->DidModifyMeshBounds();
}

void DidModifyMeshDeleteMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->DidDeleteMesh();
}

// The sub-mesh a subset index draws: clamped to the last one; null for a
// mesh without sub-meshes.
const SubMesh* ClampedSubMesh(const Mesh& mesh, int subsetIndex)
{
    const int count = mesh.GetSubMeshCount();
    // Also keeps the clamp valid, since without sub-meshes its upper bound would be -1, below the
    // lower one.
    if (count <= 0)
        return nullptr;
    return &mesh.GetSubMesh(std::clamp(subsetIndex, 0, count - 1));
}

// Without build settings dynamic batching is off.
bool DynamicBatchingEnabled()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->enableDynamicBatching;
}

// What RenderMultiple knows of one item.
struct ItemDraw
{
    Mesh* mesh = nullptr;
    // Points into the mesh's own sub-mesh data, so it holds only while that data is left alone.
    const SubMesh* subMesh = nullptr;
    VBO* vbo = nullptr;
    uint32_t missing = 0;
    // 0 means the item does not take part in static batching.
    int staticBatchIndex = 0;
};

// Gathers what the batching tests compare. Asking for the mesh may rebuild the renderer's scaled
// copy, so the sub-mesh and buffer are taken from the mesh that call returns. If there is none,
// the other fields stay null or zero.
ItemDraw PrepareItem(const BatchQueue::Entry& item, uint32_t channelMask)
{
    ItemDraw draw;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(item.renderer);
    draw.mesh = renderer->GetMeshUsedForRendering();
    if (draw.mesh == nullptr)
        return draw;
    draw.subMesh = ClampedSubMesh(*draw.mesh, item.subset);
    draw.vbo = draw.mesh->GetSharedVBO(channelMask, draw.missing);
    draw.staticBatchIndex = renderer->GetStaticBatchIndex();
    return draw;
}

void DrawSingle(GfxDevice& device, const BatchQueue::Entry& item, const ItemDraw& draw,
                const VertexChannelBindings& channels)
{
    // Items that could not be prepared fully are skipped here, so callers may pass them on
    // unchecked.
    if (draw.mesh == nullptr || draw.vbo == nullptr || draw.subMesh == nullptr)
        return;
    device.SetWorldMatrixAndType(item.world.GetPtr(), item.transformType);
    DrawSubMeshWithBuffer(*draw.vbo, *draw.mesh, channels, item.subset, draw.missing,
                          -1);
}
} // namespace

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererTypeMesh), m_MeshNode(this), m_CachedMesh(nullptr),
      m_ScaledMeshCache(nullptr), m_ScaledMeshDirty(true), m_MeshModified(false)
{
}

MeshRenderer::~MeshRenderer()
{
    // The scaled copy is a separate object owned by this renderer and must be destroyed with it.
    // The list node is part of this object, so it has to leave the mesh's user list before the
    // memory goes.
    ReleaseScaledMesh();
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::RegisterClass()
{
    EnsureBaseRegistered(Renderer::kClassID);
    Object::RegisterClass(kClassID, Renderer::kClassID, "MeshRenderer", sizeof(MeshRenderer),
                          ProduceObject<MeshRenderer>, false);
}

void MeshRenderer::InitializeClass()
{
    using namespace EngineMessages;
    RegisterMessageCallback(kClassID, kOnTransformChanged, TransformChangedMessage, kMessageParameterInt);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshBounds, DidModifyMeshBoundsMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, DidModifyMeshDeleteMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMesh, DidModifyMeshMessage, 0);
}

void MeshRenderer::AfterLoad(int mode)
{
    Renderer::AfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    // Without a mesh there is nothing to draw: the renderer stays out of the
    // scene and is not shown (so bounds queries fall back to the filter).
    if (GetHasContent() != (mesh != nullptr))
        SetHasContent(mesh != nullptr);
    // Reached after the content flag has been brought in line, so the flag is corrected even when
    // the pointer did not change.
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_ScaledMeshDirty = true;
    // Marks the source as different, so that an existing scaled copy is refilled even if the scale
    // is the same as before.
    m_MeshModified = true;
    m_TransformDirty = true;
    BoundsChanged();
    // The single node moves from the old mesh's user list to the new one's, so it is unlinked
    // before it is added.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

void MeshRenderer::TransformChanged(int mask)
{
    // Only a change with bit 8 in its mask makes the scaled copy be looked at again; for other
    // changes the current choice of mesh stands.
    if ((mask & 8) != 0)
        m_ScaledMeshDirty = true;
    Renderer::OnTransformChanged();
}

void MeshRenderer::DidModifyMesh()
{
    // Both flags are needed: the dirty flag reopens the decision, and the modified flag stops an
    // unchanged scale from keeping a copy of the old vertices.
    m_ScaledMeshDirty = true;
    m_MeshModified = true;
    m_TransformDirty = true;
    BoundsChanged();
}

void MeshRenderer::DidModifyMeshBounds()
{
    // New bounds alone leave the scaled copy as it is; only the cached box and the renderer's
    // place in the scene are refreshed.
    m_TransformDirty = true;
    BoundsChanged();
}

void MeshRenderer::DidDeleteMesh()
{
    // The reference stays: a later UpdateCachedMesh resolves it again.
    m_CachedMesh = nullptr;
    m_MeshNode.RemoveFromList();
    SetHasContent(false);
}

// The copy is looked up by instance ID and not held by pointer. The result can be null even while
// the cache record exists, and callers handle that case.
Mesh* MeshRenderer::GetScaledMesh() const
{
    if (m_ScaledMeshCache == nullptr)
        return nullptr;
    return dynamic_pptr_cast<Mesh>(ResolveInstanceID(m_ScaledMeshCache->meshID));
}

void MeshRenderer::ReleaseScaledMesh()
{
    if (m_ScaledMeshCache == nullptr)
        return;
    // The mesh goes first because its ID is stored in the record deleted next.
    if (Mesh* copy = GetScaledMesh())
        Object::DestroyObject(copy);
    delete m_ScaledMeshCache;
    m_ScaledMeshCache = nullptr;
}

Mesh* MeshRenderer::GetMeshUsedForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // Renderers with subset indices never build a scaled copy here. Otherwise a clean flag means
    // the last decision still holds: the copy if there is one, else the mesh itself.
    if (!m_ScaledMeshDirty || !GetSubsetIndices().empty())
    {
        Mesh* copy = GetScaledMesh();
        return copy != nullptr ? copy : m_CachedMesh;
    }
    m_ScaledMeshDirty = false;
    Transform* transform = GetTransform();
    Matrix4x4f world, scale;
    float uniformScale = 1.0f;
    const int type = transform != nullptr ? transform->ComputeWorldMatrixForRenderer(world, scale, uniformScale) : 0;
    // Bit 4 of the transform type decides whether a scaled copy is needed. Without a transform the
    // type is 0 and the mesh is used directly.
    if ((type & 4) == 0)
    {
        ReleaseScaledMesh();
        // Can be cleared because the copy is gone: a later one is created and filled from scratch.
        m_MeshModified = false;
        return m_CachedMesh;
    }
    Mesh* copy = GetScaledMesh();
    if (copy != nullptr && !m_MeshModified)
    {
        bool same = true;
        // Compares with the matrix the copy was built from, which changes only on a rebuild. Many
        // small changes therefore add up and trigger one as soon as any element is off by the
        // tolerance or more.
        for (int i = 0; i < 16 && same; ++i)
            same = std::fabs(scale[i] - m_ScaledMeshCache->matrix[i]) < kScaledMeshTolerance;
        if (same)
            return copy;
    }
    if (copy == nullptr)
    {
        // The record may have outlived its mesh, in which case it is reused.
        if (m_ScaledMeshCache == nullptr)
            m_ScaledMeshCache = new ScaledMeshCache();
        copy = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemGeometry, kCreateObjectDefault));
        if (copy == nullptr)
        {
            // A record without a mesh would be of no use, so it is dropped and the unscaled mesh
            // is drawn instead.
            delete m_ScaledMeshCache;
            m_ScaledMeshCache = nullptr;
            return m_CachedMesh;
        }
        copy->Reset();
        copy->AfterLoad(kInstantiateOrCreateFromCode);
        copy->SetHideFlags(13);
        // Stored at once, since this ID is the only way the renderer finds the copy again, to
        // reuse or to destroy it.
        m_ScaledMeshCache->meshID = copy->GetInstanceID();
    }
    m_MeshModified = false;
    m_ScaledMeshCache->matrix = scale;
    // Always starts from the source mesh and not from the previous copy, so rounding errors do not
    // build up over repeated rescaling.
    Mesh::CopyTransformed(*copy, *m_CachedMesh, scale);
    return copy;
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& out = m_CachedGeometry.localAABB;
    if (m_CachedMesh == nullptr)
    {
        out = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    const std::vector<uint32_t>& subsets = GetSubsetIndices();
    if (subsets.empty())
    {
        // Without subset indices the renderer draws the mesh as a whole, so the mesh's own box
        // applies.
        out = m_CachedMesh->GetLocalAABB();
        return;
    }
    // Subset indices come from data: clamped as the draw clamps them, and
    // a mesh without sub-meshes has no sub-mesh bounds to give.
    const int materials = GetMaterialCount();
    if (m_CachedMesh->GetSubMeshCount() <= 0)
    {
        out = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    // Also covers a renderer without materials, which takes the box of the sub-mesh for material
    // 0.
    if (materials <= 1)
    {
        out = ClampedSubMesh(*m_CachedMesh, GetSubMeshForMaterial(0))->localAABB;
        return;
    }
    MinMaxBox box;
    box.Init();
    for (int i = 0; i < materials; ++i)
    {
        const AABB& sub = ClampedSubMesh(*m_CachedMesh, GetSubMeshForMaterial(i))->localAABB;
        // Adding both corners of each box grows the union: sub-meshes spanning -1 to 1 and 2 to 4
        // on one axis give -1 to 4.
        box.Encapsulate(sub.GetMin());
        box.Encapsulate(sub.GetMax());
    }
    out = AABB(box.GetCenter(), box.GetExtent());
}

// Renderers with subset indices that share a mesh get the same non-zero value, the mesh's instance
// ID, and so can be batched together.
int MeshRenderer::GetStaticBatchIndex() const
{
    if (GetSubsetIndices().empty() || m_CachedMesh == nullptr)
        return 0;
    return m_CachedMesh->GetInstanceID();
}

void MeshRenderer::Render(int subsetIndex, const void* channels)
{
    // The untyped pointer must refer to VertexChannelBindings, as it is cast without a check
    // below. No world matrix is set in this method, unlike in DrawSingle, so that is left to the
    // caller.
    if (channels == nullptr)
        return;
    Mesh* mesh = GetMeshUsedForRendering();
    if (mesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (const MaterialPropertyBlock* block = GetPropertyBlock())
        device.SetMaterialProperties(*block);
    const VertexChannelBindings& bindings = *static_cast<const VertexChannelBindings*>(channels);
    uint32_t missing = 0;
    VBO* vbo = mesh->GetSharedVBO(bindings.GetSourceMap(), missing);
    if (vbo == nullptr)
        return;
    DrawSubMeshWithBuffer(*vbo, *mesh, bindings, subsetIndex, missing, -1);
}

// Walks the items in order and grows a run from each head for as long as the next item is
// compatible. A run is submitted as a static or a dynamic batch, or item by item when batching
// does not apply. Runs hold neighbours only, so the queue's order is kept.
void MeshRenderer::RenderMultiple(const BatchQueue::Entry* items, int count, const VertexChannelBindings& channels)
{
    if (items == nullptr || count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const bool dynamicBatching = DynamicBatchingEnabled();
    const uint32_t channelMask = channels.GetSourceMap();
    // Counts the channels the bindings read: a mask with bits 0, 1 and 3 set gives 3.
    const uint32_t channelCount = uint32_t(std::popcount(channelMask));
    // Sized once and never grown, so the reference to the head's entry stays valid while later
    // entries are filled.
    std::vector<ItemDraw> draws(static_cast<size_t>(count));
    std::vector<bool> prepared(static_cast<size_t>(count), false);
    // Prepares an item on first use and keeps the result, so the item that ends one run is not
    // prepared again as the next head.
    auto drawOf = [&](int i) -> const ItemDraw& {
        if (!prepared[size_t(i)])
        {
            draws[size_t(i)] = PrepareItem(items[i], channelMask);
            prepared[size_t(i)] = true;
        }
        return draws[size_t(i)];
    };

    int head = 0;
    while (head < count)
    {
        const ItemDraw& first = drawOf(head);
        if (first.mesh == nullptr || first.subMesh == nullptr)
        {
            ++head; // nothing to draw
            continue;
        }
        const BatchQueue::Entry& headItem = items[head];
        const int topology = int(first.subMesh->isTriStrip);
        // Counts one index extra for the head and three for each later item, so two items of 36
        // indices count as 37 + 36 + 3 = 76 against the limits.
        uint32_t indexTotal = first.subMesh->indexCount + 1;
        uint32_t vertexTotal = first.subMesh->vertexCount;
        int end = head + 1;

        if (first.staticBatchIndex != 0)
        {
            while (end < count)
            {
                const ItemDraw& next = drawOf(end);
                if (next.mesh == nullptr || next.vbo == nullptr || next.subMesh == nullptr)
                    break;
                const uint32_t total = indexTotal + next.subMesh->indexCount + 3;
                // The whole run is drawn from one vertex buffer with one transform type and one
                // set of missing channels, so a difference in any of these ends it.
                if (total > uint32_t(GetStaticBatchIndexLimit()) || next.staticBatchIndex != first.staticBatchIndex ||
                    next.vbo != first.vbo || int(next.subMesh->isTriStrip) != topology ||
                    items[end].transformType != headItem.transformType || next.missing != first.missing)
                    break;
                indexTotal = total;
                ++end;
            }
            const dynamic_array<UInt8>& indices = first.mesh->GetIndexBuffer();
            // A run of one, or a mesh without index data in memory, goes on to the single draws at
            // the end of the loop.
            if (first.vbo != nullptr && end - head >= 2 && !indices.empty())
            {
                const uint16_t* indexData = reinterpret_cast<const uint16_t*>(indices.data());
                uint32_t triangles = 0;
                device.BeginStaticBatching(channels, topology != 0);
                for (int i = head; i < end; ++i)
                {
                    // Items in the run share the head's vertex buffer and differ only in their
                    // sub-mesh, so the head's mesh serves for all of them.
                    const SubMesh* sub = ClampedSubMesh(*first.mesh, items[i].subset);
                    device.StaticBatchMesh(sub->firstVertex, sub->vertexCount, indexData, sub->firstByte,
                                           sub->indexCount);
                    triangles += sub->triangleCount;
                }
                device.EndStaticBatching(*first.vbo, headItem.world.GetPtr(), headItem.transformType, triangles,
                                         first.missing, first.mesh->GetAvailableChannels());
                first.mesh->SetDeviceFence(device.GetFenceAfterSubmit());
                head = end;
                continue;
            }
        }
        else if (first.vbo != nullptr && first.missing == 0 && dynamicBatching &&
                 first.subMesh->vertexCount * channelCount <= kDynamicBatchMaxVertexAttributes &&
                 indexTotal <= kDynamicBatchMaxIndices)
        {
            const uint32_t meshChannels = first.mesh->GetAvailableChannels();
            uint32_t triangles = first.subMesh->triangleCount;
            while (end < count)
            {
                const ItemDraw& next = drawOf(end);
                // The batch is opened with one set of mesh channels, so every mesh in it must have
                // exactly those.
                if (next.mesh == nullptr || next.vbo == nullptr || next.subMesh == nullptr ||
                    next.mesh->GetAvailableChannels() != meshChannels)
                    break;
                const uint32_t total = indexTotal + next.subMesh->indexCount + 3;
                if (next.staticBatchIndex != 0 ||
                    next.subMesh->vertexCount * channelCount > kDynamicBatchMaxVertexAttributes ||
                    total > kDynamicBatchMaxIndices || int(next.subMesh->isTriStrip) != topology ||
                    items[end].transformType != headItem.transformType || next.missing != first.missing)
                    break;
                indexTotal = total;
                // These totals are handed to the device when the batch is opened and closed, so
                // they must cover exactly the items from head up to end.
                vertexTotal += next.subMesh->vertexCount;
                triangles += next.subMesh->triangleCount;
                ++end;
            }
            if (end - head >= 2)
            {
                const int fence = device.GetCurrentFence();
                // The device may refuse the batch; the run then falls through and is drawn item by
                // item.
                if (device.BeginDynamicBatching(channels, meshChannels, vertexTotal, indexTotal, topology != 0))
                {
                    for (int i = head; i < end; ++i)
                    {
                        const ItemDraw& draw = drawOf(i);
                        VertexBufferData vertices;
                        uint32_t missing = 0;
                        draw.mesh->GetVertexBufferData(vertices, meshChannels, missing);
                        IndexBufferData indexData;
                        draw.mesh->GetIndexBufferData(indexData);
                        draw.mesh->SetDeviceFence(fence);
                        // Each item brings its own world matrix, which is why matrices are not
                        // compared while the run grows.
                        device.DynamicBatchMesh(items[i].world, vertices, draw.subMesh->firstVertex,
                                                draw.subMesh->vertexCount,
                                                static_cast<const uint16_t*>(indexData.indices),
                                                draw.subMesh->firstByte, draw.subMesh->indexCount);
                    }
                    device.SetInverseScale(1.0f);
                    int type = headItem.transformType;
                    // Bit 2 is replaced by bit 4 and the other bits are kept, so type 3 becomes 5
                    // and type 1 stays 1.
                    if ((type & 2) != 0)
                        type = (type & ~2) | 4;
                    device.EndDynamicBatching(type, int(triangles));
                    device.GetFenceAfterSubmit();
                    head = end;
                    continue;
                }
            }
        }
        // What was not batched is drawn item by item and not tried again as
        // a head.
        for (int i = head; i < end; ++i)
            DrawSingle(device, items[i], drawOf(i), channels);
        // Moves past the whole run. As end is at least head + 1, the loop always advances.
        head = end;
    }
}
