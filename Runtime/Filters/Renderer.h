// The component that draws a game object: it serializes the materials and
// lightmap settings, keeps a scene entry while it is enabled, active and has
// something to draw, keeps its cached world matrix and bounds and sends
// "OnBecameVisible" / "OnBecameInvisible".
//
// Renderer: abstract, ClassID 25, base Component. A renderer enters the scene
// only through its per-frame update (UpdateAllRenderers), one frame step after
// it becomes renderable. Main thread only.
//
// Materials are held by reference (instance IDs of "PPtr<Material>"): a
// renderer stores and serializes the references and resolves none of them;
// the render loops and the material animation look the materials up by ID.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/RendererHooks.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <memory>
#include <type_traits>
#include <vector>

// The referenced type's name of the material references.
class CullingAnimation;
class LODGroup;
class RendererMaterialRef
{
public:
    enum
    {
        kClassID = 21
    };
    static const char* GetTypeString() { return "Material"; }
};

class Renderer : public Component, public BaseRenderer
{
public:
    enum
    {
        kClassID = 25
    };

    Renderer(MemoryLabel label, ObjectCreationMode mode, uint8_t rendererType = 0);
    ~Renderer() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(Renderer)

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;
    void SupportedMessagesDidChange(int mask) override;

    // BaseRenderer.
    void NotifyVisible() override;
    void NotifyInvisible() override;
    int GetLayer() const override;
    void RefreshGeometry() override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    int GetMaterialInstanceID(int index) const override;
    int GetSubMeshForMaterial(int index) const override;
    // Subclasses fill m_CachedGeometry.localAABB.
    virtual void RefreshLocalBounds() {}
    virtual void PerFrameRefresh();

    void SetMaterial(int index, int materialInstanceID);
    void SetMaterialCount(int count);
    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetSubsetIndices(const std::vector<uint32_t>& indices);
    void SetStaticBatchRoot(Transform* root) { m_StaticBatchRoot = PPtr<Transform>(root); }
    void SetLightProbeAnchor(Transform* anchor) { m_LightProbeAnchor = PPtr<Transform>(anchor); }

    // The per-renderer values applied over the material's at each draw
    // (a copy is kept; null while none is set).
    void SetPropertyBlock(const MaterialPropertyBlock& block)
    {
        m_PropertyBlock = std::make_unique<MaterialPropertyBlock>(block);
    }
    void ClearPropertyBlock() { m_PropertyBlock.reset(); }
    const MaterialPropertyBlock* GetPropertyBlock() const { return m_PropertyBlock.get(); }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    void SetHasContent(bool hasContent);
    // The visible flag SetHasContent sets.
    bool GetHasContent() const { return m_HasDrawableContent; }
    bool ShouldBeInScene();

    void BoundsChanged();
    void OnTransformChanged();
    void OnLayersChanged();

    // The transform the renderer draws with: the game object's, or for a
    // statically batched renderer its batch root, else the hidden identity.
    Transform* GetTransform();
    // Position used for light-probe lookup; itemBounds may be null.
    Vector3f LightProbeSamplePosition(const AABB* itemBounds);

    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandleInternal(SceneHandle handle) { m_SceneHandle = handle; }
    bool IsSeenByCamera() const { return m_SceneHandle != kInvalidSceneHandle && m_SeenByCamera; }

    // The animation that animates only while this renderer is seen (null for
    // none); it is told of every visibility change and of the destruction.
    void SetCullingAnimation(CullingAnimation* animation) { m_CullingAnimation = animation; }
    CullingAnimation* GetCullingAnimation() const { return m_CullingAnimation; }

    // The level-of-detail group that claimed this renderer (null for none).
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    // Adds (or removes) the renderer to the list of those that need their
    // per-frame update.
    void UpdateManagerState(bool add);
    static void UpdateAllRenderers();

    bool m_UseLightProbes;
    int m_ProbeSearchHint;

protected:
    void RemoveFromScene();
    // The cached world matrix and transform type from transform (identity
    // without one), at scale 1.
    void RefreshWorldMatrix(Transform* transform);

private:
    void FixSubsetIndices();

    SceneHandle m_SceneHandle;
    CullingAnimation* m_CullingAnimation = nullptr;
    LODGroup* m_LODGroup = nullptr;
    bool m_InUpdateList;
    std::vector<PPtr<RendererMaterialRef>> m_Materials;
    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_Enabled;
    bool m_HasDrawableContent;
    PPtr<Transform> m_LightProbeAnchor;
    std::unique_ptr<MaterialPropertyBlock> m_PropertyBlock;
};

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kMetaHidden);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", kMetaHidden);
    transfer.Transfer(m_Materials, "m_Materials");
    // A file with a resource image may keep the subset indices there.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        if (transfer.HasResourceImage(kResourceImageNormal))
            transfer.ArmResourceImage(kResourceImageNormal);
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kMetaHidden);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaHidden);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
}

// The hidden identity transform of statically batched renderers without a
// batch root; made at graphics start-up (CreateRendererDefaultTransform),
// destroyed at shutdown (ReleaseRendererDefaultTransform).
Transform* GetRendererDefaultTransform();
