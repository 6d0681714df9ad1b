// MeshRenderer (ClassID 23, base Renderer, renderer type 1): draws the mesh
// its MeshFilter hands it, one sub-mesh per material.
//
// It serializes nothing of its own. It is enrolled in its mesh's user list
// and follows the mesh's change messages; while it has no mesh it has nothing
// to draw and stays out of the scene. A non-uniformly scaled renderer
// draws a hidden copy of its mesh with the scale baked in (ScaledMeshCache),
// rebuilt when the scale moves by 1e-5 or more in some element or the mesh
// changed, and released once the scale is uniform again; statically batched
// renderers never get one.
//
// RenderMultiple draws a run of consecutive mesh renderers of one pass:
// statically batched renderers of one combined mesh as one indexed draw (up
// to 49152 indices), small meshes as one dynamic batch transformed on the
// CPU (at most 900 vertex attributes each, 32000 indices per batch, only
// when the build settings allow dynamic batching), the rest one by one.
//
// Main thread only.
#pragma once

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/BatchRendering.h"

struct VertexChannelBindings;

class MeshRenderer : public Renderer
{
public:
    enum
    {
        kClassID = 23
    };
    // Per-attribute and per-index limits of a dynamic batch.
    static constexpr uint32_t kDynamicBatchMaxVertexAttributes = 900;
    static constexpr uint32_t kDynamicBatchMaxIndices = 32000;
    // Elements of the world matrix that move less than this keep the scaled
    // copy.
    static constexpr float kScaledMeshTolerance = 1e-5f;

    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // The four message handlers.
    static void InitializeClass();

    // Renderer's step, then UpdateCachedMesh.
    void AfterLoad(int mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The mesh to draw: the cached mesh or its scaled copy; null draws
    // nothing.
    Mesh* GetMeshUsedForRendering();
    // The resolved mesh (null when none or deleted).
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The hidden scaled copy (null while there is none).
    Mesh* GetScaledMesh() const;

    // channels: the pass's VertexChannelBindings.
    void Render(int subsetIndex, const void* channels) override;
    static void RenderMultiple(const BatchQueue::Entry* items, int count, const VertexChannelBindings& channels);

    // Writes the local bounds into the cached geometry.
    void UpdateLocalAABB();
    void RefreshLocalBounds() override { UpdateLocalAABB(); }
    // The cached mesh's instance ID when the renderer is part of a static
    // batch (non-empty subset indices), else 0.
    int GetStaticBatchIndex() const;
    int GetStaticBatchId() const override { return GetStaticBatchIndex(); }

    // Message handlers.
    void TransformChanged(int mask);
    void DidModifyMesh();
    void DidModifyMeshBounds();
    void DidDeleteMesh();

private:
    struct ScaledMeshCache
    {
        Matrix4x4f matrix;
        int meshID = 0;
    };

    void UpdateCachedMesh();
    void ReleaseScaledMesh();

    MeshUserNode m_MeshNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_Mesh;
    ScaledMeshCache* m_ScaledMeshCache;
    bool m_ScaledMeshDirty;
    bool m_MeshModified;
};
