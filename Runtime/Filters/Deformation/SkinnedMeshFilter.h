// SkinnedMeshRenderer (ClassID 137, base Renderer, renderer type 2, never
// batched): draws a mesh deformed by a hierarchy of bone transforms.
//
// While it is visible, enabled and on an active game object the renderer is
// in the global skinned list; once per rendered frame UpdateAllSkinnedMeshes
// prepares one skinning job per listed renderer (bone matrices = root's
// world-to-local without scale x bone world x bind pose) and the graphics
// device runs them on the CPU into each renderer's own vertex buffer, a
// streamed one mapped for the skin's writes. A
// renderer that just became visible is skinned at its first draw. Bounds
// follow the bones (every frame with m_UpdateWhenOffscreen, else from
// m_AABB, recomputed while m_DirtyAABB is set).
//
// Refusals are logged as errors with the renderer as context: "Number of
// bind poses doesn't match number of bones in skinned mesh." (also for a
// bone index that is negative or not below the bone count) and
// "SkinnedMeshRenderer requires a mesh with skinning information.".
//
// Main thread only.
#pragma once

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/Utilities/LinkedList.h"

#include <vector>

class SkinnedMeshRenderer : public Renderer, public SkinTarget
{
public:
    enum
    {
        kClassID = 137,
        kRendererType = 2,
    };
    // Passes of UpdateAllSkinnedMeshes.
    enum
    {
        kClothPass = 0,
        kNormalPass = 1,
    };

    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(SkinnedMeshRenderer)

    void AfterLoad(int mode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    // The bounds update: world matrix from the root bone, bounds from the
    // bones or m_AABB.
    void RefreshGeometry() override;
    // The per-frame update: keeps bounds following the bones.
    void PerFrameRefresh() override;
    void Render(int subsetIndex, const void* channels) override;

    Mesh* GetMesh() const { return m_Mesh.Resolve(); }
    void SetMesh(Mesh* mesh);
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<PPtr<Transform>>& bones) { m_Bones = bones; }
    void SetRootBone(Transform* root) { m_RootBone = PPtr<Transform>(root); }
    // m_RootBone when it is a transform, else the renderer's own transform.
    Transform* GetRootBone();
    void SetQuality(int quality) { m_Quality = quality; }
    // Bones per vertex: m_Quality, or the quality level's blend weights.
    int GetQuality() const;
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }
    const AABB& GetLocalSkinAABB() const { return m_AABB; }
    bool IsSkinAABBDirty() const { return m_DirtyAABB; }
    VBO* GetVertexBuffer() const { return m_VBO; }
    bool IsInSkinList() const { return m_SkinNode.IsInList(); }

    // Message handlers.
    void BecameVisible();
    void BecameInvisible();
    void DidModifyMesh() { m_MeshDirty = true; }
    void DidDeleteMesh();

    // Fills record with this renderer's job for the channels of mask; false
    // (job not made) without a mesh with skin, for inconsistent bones (an
    // error), for an unsupported bones-per-vertex value or when no bone
    // resolves.
    bool PrepareSkin(SkinRecord& record, uint32_t channelMask, int flags);
    // Hands a prepared job to the device, which skins it into this
    // renderer's vertex buffer and releases its bone matrices.
    void SubmitSkin(SkinRecord& record, int fence);
    // out[i] = base x bone world matrix x bind pose for count bones (a bone
    // that does not resolve counts as the identity); false when none
    // resolves.
    bool CalculateSkinningMatrices(const Matrix4x4f& base, Matrix4x4f* out, int count);
    // The box of the mesh's per-bone boxes under the bone matrices; false
    // without a mesh or for inconsistent bones. With no non-empty bone box
    // the result is a zero box at emptyCenter.
    bool CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, int count, const Vector3f& emptyCenter,
                                  AABB& out);

    // pass 1: skins every listed renderer; pass 0 (cloth) prepares nothing
    // here, as no component feeds a cloth simulation.
    static void UpdateAllSkinnedMeshes(int pass);
    // Copies the CPU-side skinned vertices of the renderers processed by the
    // last pass into their buffers (only the cloth pass makes any).
    static void UploadReadbackVertices();

    // SkinTarget.
    void* GetSkinOutput(const SkinMeshJob& job) override;
    void SkinOutputWritten() override;

private:
    void UpdateCachedMesh();
    void UpdateSkinListMembership(bool active);
    bool SkinImmediately(uint32_t channelMask);
    // World matrices of the bones into out; the number that resolved.
    int CalculateBoneWorldMatrices(Matrix4x4f* out, int count);
    void UploadVertices(const uint8_t* vertices, uint32_t vertexCount, uint32_t stride);

    int m_Quality;
    bool m_UpdateWhenOffscreen;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    AABB m_AABB;
    bool m_DirtyAABB;

    Mesh* m_CachedMesh;
    MeshUserNode m_MeshNode;
    ListNode<SkinnedMeshRenderer> m_SkinNode;
    // A streamed buffer (usage mode 1): each skin maps it and writes the
    // skinned vertices straight into it.
    VBO* m_VBO;
    // The pending skin writes into the mapped m_VBO.
    bool m_SkinMapped;
    // CPU-side skinned vertices of the cloth pass (empty in this system).
    std::vector<uint8_t> m_ReadbackVertices;
    // Where the device's skinning writes when m_VBO cannot be mapped in the
    // skin's layout; then uploaded into m_VBO.
    std::vector<uint8_t> m_SkinOutput;
    const SkinRecord* m_PendingRecord;
    uint32_t m_ChannelMask;
    uint32_t m_MissingChannels;
    bool m_Visible;
    bool m_SkinNeeded;
    bool m_MeshDirty;
};

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Renderer::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality", kMetaPlainValue);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kMetaPlainValue);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kMetaHidden);
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kMetaHidden);
}
