// The registry of everything that can be seen: one entry per registered
// renderer, addressed by its handle, with parallel arrays of world bounds and
// visibility flags. Cameras cull the entries; the player loop sends the
// became-invisible notices once per frame.
//
// Duzad::Scene: level manager, ClassID 29, manager-table slot 18. Main thread
// only. While the lock counter is non-zero (culling, notifying) entries are
// neither added (RegisterRenderer answers -1) nor moved (removals wait).
//
// With visibility data (m_PVSData, baked by the player-data builder) the
// first camera after load sets the scene up: the static objects' entries
// form a block at the front, entry i for the data set's object i, and keep
// their slots when their renderers leave; cameras whose occlusion switch is
// on then cull through the visibility kit.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <vector>

class Renderer;
class CullingAnimation;
struct LODSelectionCamera;

namespace OcclusionKit
{
struct DataSet;
struct Query;
struct WorkingMemory;
} // namespace OcclusionKit

// The occlusion portal's name for the reference's type
// ("PPtr<OcclusionPortal>"); no class of this program makes portals.
class OcclusionPortal
{
public:
    static const char* GetTypeString() { return "OcclusionPortal"; }
};

typedef int SceneHandle;
const SceneHandle kInvalidSceneHandle = -1;

struct SceneEntry
{
    Renderer* renderer = nullptr;
    int32_t layer = 0;
    int32_t pvsIndex = -1;
    int32_t lodGroupIndex = 0;
    uint32_t lodMask = 0;
    uint8_t cullerFlag = 0;
    uint8_t wantsRenderCallback = 0;
    uint8_t boundsDirty = 0;
    uint8_t pendingRemoval = 0;
};

// What a camera culls with.
struct SceneCullingParameters
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    uint32_t cullingMask = 0xffffffffu;
    // 1 per-layer far plane, 2 spherical distance, anything else none.
    int layerCullMode = 0;
    float layerCullDistances[32] = {};
    Vector3f position = Vector3f(0, 0, 0);
    Plane farPlane;
    // The camera the level-of-detail groups select their levels for; null
    // selects nothing and shows every level.
    const LODSelectionCamera* lodCamera = nullptr;
    // Per LOD group: the levels shown to this camera (set by the cull from
    // lodCamera; null: every level).
    const uint8_t* lodMasks = nullptr;
    int lodMaskCount = 0;
    // The camera's occlusion switch: cull through the visibility data when
    // the scene has it.
    bool occlusionCulling = false;
    Matrix4x4f worldToClip = Matrix4x4f(Matrix4x4f::kIdentity);
    // The kit's working memory during one cull (the box test of dynamic
    // entries); null outside it.
    OcclusionKit::WorkingMemory* occlusionMemory = nullptr;
};

// An object of the global extra list: it carries its own entry and bounds.
struct SceneExtraObject
{
    SceneEntry entry;
    AABB bounds;
};

// Called for every survivor of the filters; false drops it.
typedef bool (*SceneAcceptFunction)(void* userData, const SceneEntry& entry, const AABB& bounds);

namespace Duzad
{
class Scene : public LevelGameManager
{
public:
    enum
    {
        kClassID = 29
    };
    enum VisibilityFlags
    {
        kVisibleThisFrame = 1,
        kVisiblePreviousFrame = 2,
        kBecameVisibleSent = 4,
    };

    Scene(MemoryLabel label, ObjectCreationMode mode);
    ~Scene() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(Scene)

    SceneHandle RegisterRenderer(Renderer* renderer);
    // The entry's renderer; null (reported) for an invalid handle.
    Renderer* UnregisterRenderer(SceneHandle handle);
    void ApplyDeferredRemovals();
    void LockEntries(bool on) { m_LockCount += on ? 1 : -1; }
    bool IsLocked() const { return m_LockCount != 0; }

    // Before each on-screen camera: the pending visibility set-up, then the
    // bounds-culled animations no camera saw since the last call are told
    // they are not visible, and every animation starts unseen again.
    void PrepareForCamera();
    void CullEntries(SceneCullingParameters& params, SceneAcceptFunction accept, void* userData);
    // Renderers visible in the previous frame and not since are told they
    // became invisible; then each entry's visibility moves on one frame.
    void SendInvisibleNotices();
    void ClearVisibilityFlags();
    // Drops what the scene keeps of past culls (the culler's flush of every
    // camera, before a level's objects go): every entry's bounds are
    // refetched before the next cull and no entry counts as seen.
    void FlushCullingData();

    // The global extra list, culled after the entries by every camera; the
    // player loop empties it once per frame. The objects stay the caller's.
    void AddExtraObject(SceneExtraObject* object);
    void ClearExtraList();
    int GetExtraObjectCount() const { return int(m_ExtraList.size()); }

    // The entry's bounds are refetched before the next cull.
    void SetDirty(SceneHandle handle);
    void SetRendererLayer(SceneHandle handle, int layer);
    void SetRendererLOD(SceneHandle handle, int lodGroupIndex, uint32_t lodMask);
    void SetWantsRenderCallback(SceneHandle handle, bool wants);

    int GetEntryCount() const { return int(m_Entries.size()); }
    const SceneEntry& GetEntry(SceneHandle handle) const { return m_Entries[size_t(handle)]; }
    const AABB& GetBounds(SceneHandle handle) const { return m_Bounds[size_t(handle)]; }
    uint8_t GetVisibilityFlags(SceneHandle handle) const { return m_Flags[size_t(handle)]; }
    bool IsVisible(SceneHandle handle) const
    {
        return handle >= 0 && handle < GetEntryCount() && (m_Flags[size_t(handle)] & kVisibleThisFrame) != 0;
    }

    // Objects queued for deletion at the end of the frame: DeletePendingObjects
    // destroys them and empties the list.
    void QueueObjectForDeletion(Object* object);
    void DeletePendingObjects();

    const std::vector<uint8_t>& GetPVSData() const { return m_PVSData; }
    // Replaces the visibility data (the bytes of a data set, or none) and
    // asks for the set-up before the next camera; damaged data is reported
    // and leaves the scene without any.
    void SetPVSData(const std::vector<uint8_t>& bytes);
    void SetPVSObjects(const std::vector<PPtr<Renderer>>& objects) { m_PVSObjectsArray = objects; }
    bool HasOcclusionData() const { return m_DataSet != nullptr; }
    // Entries 0 .. count-1 belong to the data set's static objects once the
    // set-up ran (0 without data).
    int GetStaticEntryCount() const;
    bool IsPVSSetupPending() const { return m_PVSSetupPending; }
    void AfterLoad(int mode) override;

    // Animations culled by their own bounds. Each camera's culling marks
    // those whose box it sees on a layer it draws (SetVisible(true) once
    // between two PrepareForCamera calls); PrepareForCamera tells the
    // unmarked ones SetVisible(false).
    void AddCulledAnimation(CullingAnimation* animation);
    void RemoveCulledAnimation(CullingAnimation* animation);
    int GetCulledAnimationCount() const { return int(m_CulledAnimations.size()); }

private:
    struct CulledAnimationEntry
    {
        CullingAnimation* animation;
        uint8_t seenThisFrame;
    };

    void RemoveEntryNow(SceneHandle handle);
    void RefreshDirtyBounds();
    bool IsDistanceCulled(const SceneCullingParameters& params, int layer, const AABB& bounds) const;
    bool PassesSecondFilter(const SceneCullingParameters& params, const SceneEntry& entry, const AABB& bounds) const;
    // Keeps in out the entries (of candidates, or of every index) that the
    // planes or the kit let through; returns the count.
    int NodeCull(SceneCullingParameters& params, int* out, void* workingBuffer);
    bool BoxTest(const SceneCullingParameters& params, const AABB& bounds) const;
    void CullAnimations(const SceneCullingParameters& params);
    void SetUpPVS();
    void ReleaseOcclusionData();
    void LoadOcclusionData();

    std::vector<SceneHandle> m_PendingRemoval;
    std::vector<SceneEntry> m_Entries;
    std::vector<AABB> m_Bounds;
    std::vector<uint8_t> m_Flags;
    std::vector<SceneHandle> m_DirtyList;
    std::vector<int> m_PendingDeletion; // instance IDs
    std::vector<SceneExtraObject*> m_ExtraList;
    std::vector<CulledAnimationEntry> m_CulledAnimations;
    OcclusionKit::DataSet* m_DataSet;
    OcclusionKit::Query* m_Query;
    // One bit per gate, set while the gate is closed.
    std::vector<uint8_t> m_GateStates;
    bool m_PVSSetupPending;
    std::vector<uint8_t> m_PVSData;
    std::vector<PPtr<Renderer>> m_PVSObjectsArray;
    std::vector<PPtr<OcclusionPortal>> m_PVSPortalsArray;
    int m_QueryMode;
    int m_LockCount;
};
} // namespace Duzad

// The scene's registry (slot 18), or null.
Duzad::Scene* GetScene();

template <class TransferFunction> void Duzad::Scene::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PVSData, "m_PVSData");
    transfer.Align();
    if (transfer.IsReading())
        LoadOcclusionData();
    transfer.Transfer(m_QueryMode, "m_QueryMode");
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}
