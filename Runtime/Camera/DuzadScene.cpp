/*
 * Keeps the renderers in three parallel arrays (entries, bounds, flags) indexed by the handle each
 * renderer holds, and decides what a camera sees. CullEntries refreshes stale bounds, lets
 * NodeCull pick candidates by planes or by the occlusion query, filters them by layer, LOD and
 * distance, and notifies renderers that came into view. SendInvisibleNotices closes the frame: it
 * reports those no longer seen and applies the removals put off while the arrays were locked. With
 * occlusion data, SetUpPVS places static object i at slot i, and later removals keep that block in
 * place.
 */
#include "Runtime/Camera/DuzadScene.h"

#include "Runtime/Camera/CullingAnimation.h"
#include "Runtime/Camera/LODGroup.h"

#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Utilities/Log.h"

#include "External/OcclusionKit/OcclusionKit.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Duzad
{
namespace
{
// The index arrays of one cull come from the stack below this many bytes.
const size_t kStackIndexBytes = 2000;

// NodeCull tells the kit that the buffer holds kWorkingMemorySize bytes, so the array must not be
// smaller.
struct alignas(16) OcclusionWorkingBuffer
{
    unsigned char bytes[OcclusionKit::kWorkingMemorySize];
};

// A temporary array of n indices: on the stack when small, else the heap.
class IndexArray
{
public:
    explicit IndexArray(size_t n)
    {
        // With 4-byte ints, 496 indices still fit (1984 + 15 = 1999), while 497 give 2003 and go
        // to the heap.
        if (n * sizeof(int) + 15 < kStackIndexBytes)
            m_Data = m_Local;
        else
        {
            m_Heap.reset(new int[n]);
            m_Data = m_Heap.get();
        }
    }
    int* Get() { return m_Data; }

private:
    int m_Local[kStackIndexBytes / sizeof(int)];
    std::unique_ptr<int[]> m_Heap;
    // May point into the object's own m_Local, so an instance has to stay where it was
    // constructed.
    int* m_Data;
};
} // namespace

Scene::Scene(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_DataSet(nullptr), m_Query(nullptr), m_PVSSetupPending(false), m_QueryMode(1),
      m_LockCount(0)
{
}

Scene::~Scene()
{
    m_ExtraList.clear();
    ReleaseOcclusionData();
    bool hiddenRenderers = false;
    for (SceneEntry& entry : m_Entries)
    {
        // A renderer that outlives the scene must not keep a handle into arrays that are gone.
        if (entry.renderer != nullptr)
        {
            entry.renderer->SetSceneHandleInternal(kInvalidSceneHandle);
            hiddenRenderers = true;
        }
    }
    if (hiddenRenderers)
        LogMessage("Scene is being destroyed while there are hidden renderers that are using it. This is likely an "
                   "editor script creating objects with hideFlags and leaving them enabled.",
                   0, __FILE__, __LINE__, kLogModeError, 0, 0);
}

void Scene::RegisterClass()
{
    EnsureBaseRegistered(LevelGameManager::kClassID);
    Object::RegisterClass(kClassID, LevelGameManager::kClassID, "Scene", sizeof(Scene), ProduceObject<Scene>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(Scene)

SceneHandle Scene::RegisterRenderer(Renderer* renderer)
{
    // Nothing is added while the arrays are locked. The caller gets an invalid handle and has to
    // register again later.
    if (m_LockCount != 0 || renderer == nullptr)
        return kInvalidSceneHandle;
    SceneEntry entry;
    entry.renderer = renderer;
    entry.layer = renderer->GetLayer();
    m_Entries.push_back(entry);
    m_Bounds.push_back(renderer->GetWorldBounds());
    m_Flags.push_back(0);
    // The handle is the index in all three arrays, so they must grow together: with five entries
    // present, the new one gets handle 5.
    return SceneHandle(m_Entries.size() - 1);
}

Renderer* Scene::UnregisterRenderer(SceneHandle handle)
{
    if (handle < 0 || handle >= GetEntryCount())
    {
        LogMessage("Invalid SceneHandle", 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        return nullptr;
    }
    SceneEntry& entry = m_Entries[size_t(handle)];
    Renderer* renderer = entry.renderer;
    if (m_LockCount != 0)
    {
        // Tested before the mark is set, so that a second call under the same lock does not queue
        // the handle twice.
        if (entry.pendingRemoval == 0)
            m_PendingRemoval.push_back(handle);
        entry.pendingRemoval = 1;
        // The renderer may be destroyed before the removal is applied (a
        // script destroying it from a visibility callback): the entry keeps
        // no pointer to it.
        entry.renderer = nullptr;
        // The handle may still be in the dirty list; with the mark cleared, RefreshDirtyBounds
        // passes over it.
        entry.boundsDirty = 0;
        return renderer;
    }
    RemoveEntryNow(handle);
    return renderer;
}

// Removes a dynamic entry by moving the last one into its slot, which costs the same for any array
// size but changes the moved renderer's handle. Callers must not be walking the arrays upward.
// With five entries, removing handle 1 puts entry 4 at slot 1 and tells its renderer so.
void Scene::RemoveEntryNow(SceneHandle handle)
{
    if (handle < GetStaticEntryCount())
    {
        // The data set names this slot: it stays, empty.
        SceneEntry& entry = m_Entries[size_t(handle)];
        m_Flags[size_t(handle)] = 0;
        entry.renderer = nullptr;
        entry.boundsDirty = 0;
        entry.pendingRemoval = 0;
        return;
    }
    const SceneHandle last = SceneHandle(m_Entries.size() - 1);
    if (handle != last)
    {
        m_Entries[size_t(handle)] = m_Entries[size_t(last)];
        m_Bounds[size_t(handle)] = m_Bounds[size_t(last)];
        m_Flags[size_t(handle)] = m_Flags[size_t(last)] != 0 ? kVisibleThisFrame : 0;
        SceneEntry& moved = m_Entries[size_t(handle)];
        // The dirty list names the old last slot, which is about to vanish, so the new slot is
        // queued too or the bounds would stay stale.
        if (moved.boundsDirty != 0)
            m_DirtyList.push_back(handle);
        if (moved.renderer != nullptr)
            moved.renderer->SetSceneHandleInternal(handle);
    }
    m_Entries.pop_back();
    m_Bounds.pop_back();
    m_Flags.pop_back();
}

void Scene::ApplyDeferredRemovals()
{
    if (m_PendingRemoval.empty())
        return;
    std::vector<SceneHandle> pending;
    pending.swap(m_PendingRemoval);
    // Removal runs from the highest handle down, so the last entry moved into a gap is not itself
    // waiting for removal. With five entries and handles 1 and 4 pending, 4 is popped first and
    // then entry 3 fills slot 1. The other way round, entry 4 would land in slot 1 and survive.
    std::sort(pending.begin(), pending.end());
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        if (*it < GetEntryCount())
            RemoveEntryNow(*it);
}

void Scene::SetDirty(SceneHandle handle)
{
    if (handle < 0 || handle >= GetEntryCount())
        return;
    SceneEntry& entry = m_Entries[size_t(handle)];
    // The mark keeps a renderer that moves many times between two culls from filling the list with
    // its handle.
    if (entry.boundsDirty != 0)
        return;
    entry.boundsDirty = 1;
    m_DirtyList.push_back(handle);
}

void Scene::SetRendererLayer(SceneHandle handle, int layer)
{
    if (handle >= 0 && handle < GetEntryCount())
        m_Entries[size_t(handle)].layer = layer;
}

void Scene::SetRendererLOD(SceneHandle handle, int lodGroupIndex, uint32_t lodMask)
{
    if (handle < 0 || handle >= GetEntryCount())
        return;
    m_Entries[size_t(handle)].lodGroupIndex = lodGroupIndex;
    m_Entries[size_t(handle)].lodMask = lodMask;
}

void Scene::SetWantsRenderCallback(SceneHandle handle, bool wants)
{
    if (handle >= 0 && handle < GetEntryCount())
        m_Entries[size_t(handle)].wantsRenderCallback = wants ? 1 : 0;
}

void Scene::RefreshDirtyBounds()
{
    const int count = GetEntryCount();
    for (SceneHandle handle : m_DirtyList)
    {
        // Removals shrink the arrays without touching this list, so it can name slots past the
        // end. It can also name a slot twice; the cleared mark makes the second visit do nothing.
        if (handle >= count)
            continue;
        SceneEntry& entry = m_Entries[size_t(handle)];
        if (entry.boundsDirty == 0)
            continue;
        if (entry.renderer != nullptr)
            m_Bounds[size_t(handle)] = entry.renderer->GetWorldBounds();
        entry.boundsDirty = 0;
    }
    m_DirtyList.clear();
}

bool Scene::IsDistanceCulled(const SceneCullingParameters& params, int layer, const AABB& bounds) const
{
    // A layer outside 0 to 31 has no slot in the distance table and is not culled by distance. In
    // modes 1 and 2 a distance of 0 likewise means the layer has no limit.
    if (layer < 0 || layer >= 32)
        return false;
    const float distance = params.layerCullDistances[layer];
    if (params.layerCullMode == 1)
    {
        if (distance == 0.0f)
            return false;
        // The far plane moved to the layer's distance: culled when the box
        // lies wholly beyond it.
        Plane plane(params.farPlane.normal, distance);
        return !IntersectAABBPlanes(bounds, &plane, 1);
    }
    if (params.layerCullMode == 2)
    {
        if (distance == 0.0f)
            return false;
        // Only the box's centre counts here, not its extent. With a limit of 50, a centre 60 away
        // is culled (3600 > 2500) even if the box reaches closer, and one exactly 50 away stays.
        const Vector3f d = bounds.m_Center - params.position;
        return Dot(d, d) > distance * distance;
    }
    return false;
}

// Runs after the box tests and drops what those cannot know: empty static slots, entries waiting
// for removal, layers outside the camera's mask and hidden LOD levels.
bool Scene::PassesSecondFilter(const SceneCullingParameters& params, const SceneEntry& entry,
                               const AABB& bounds) const
{
    if ((params.cullingMask & (1u << (entry.layer & 31))) == 0 || entry.renderer == nullptr ||
        entry.pendingRemoval != 0)
        return false;
    if (entry.lodMask != 0 && params.lodMasks != nullptr)
    {
        // A group index outside the table shows no level, so such an entry is hidden. Otherwise
        // one shared bit is enough: an entry mask of 2 passes with shown levels 3 and fails with
        // 1.
        const uint32_t shown = entry.lodGroupIndex >= 0 && entry.lodGroupIndex < params.lodMaskCount
                                   ? params.lodMasks[entry.lodGroupIndex]
                                   : 0;
        if ((entry.lodMask & shown) == 0)
            return false;
    }
    return !IsDistanceCulled(params, entry.layer, bounds);
}

// occlusionMemory is set by NodeCull and cleared near the end of CullEntries. In between, boxes
// are tested against the query's result, otherwise against the camera's planes.
bool Scene::BoxTest(const SceneCullingParameters& params, const AABB& bounds) const
{
    if (params.occlusionMemory != nullptr)
    {
        const Vector3f lo = bounds.m_Center - bounds.m_Extent;
        const Vector3f hi = bounds.m_Center + bounds.m_Extent;
        const float boxMin[3] = {lo.x, lo.y, lo.z};
        const float boxMax[3] = {hi.x, hi.y, hi.z};
        return OcclusionKit::IsBoxVisible(params.occlusionMemory, boxMin, boxMax);
    }
    return IntersectAABBPlanes(bounds, params.planes, params.planeCount);
}

// Writes the indices of possibly visible entries to out and returns how many there are. out needs
// room for GetEntryCount() indices, since every entry may pass.
int Scene::NodeCull(SceneCullingParameters& params, int* out, void* workingBuffer)
{
    const int count = GetEntryCount();
    int kept = 0;
    // Without a query, occlusion culling or a buffer, each slot is tested against the planes
    // alone. Empty slots may pass and are dropped by PassesSecondFilter.
    if (m_Query == nullptr || !params.occlusionCulling || workingBuffer == nullptr)
    {
        for (int i = 0; i < count; ++i)
            if (IntersectAABBPlanes(m_Bounds[size_t(i)], params.planes, params.planeCount))
                out[kept++] = i;
        return kept;
    }

    const int statics = std::min(GetStaticEntryCount(), count);
    IndexArray listed(size_t(std::max(statics, 1)));
    OcclusionKit::IndexList list = {listed.Get(), statics, 0};
    OcclusionKit::QueryCamera camera = {};
    std::memcpy(camera.worldToClip, params.worldToClip.GetPtr(), sizeof(camera.worldToClip));
    camera.position[0] = params.position.x;
    camera.position[1] = params.position.y;
    camera.position[2] = params.position.z;
    // The matrix already describes the six frustum planes, so only planes from index 6 on are
    // handed over: with eight planes, those at 6 and 7.
    for (int i = 6; i < params.planeCount && camera.extraPlaneCount < OcclusionKit::kMaxExtraPlanes; ++i)
    {
        float* plane = camera.extraPlanes[camera.extraPlaneCount++];
        plane[0] = params.planes[i].normal.x;
        plane[1] = params.planes[i].normal.y;
        plane[2] = params.planes[i].normal.z;
        plane[3] = params.planes[i].distance;
    }
    OcclusionKit::WorkingMemory* memory =
        OcclusionKit::InitWorkingMemory(workingBuffer, OcclusionKit::kWorkingMemorySize);
    OcclusionKit::AttachWorkingMemory(m_Query, memory);
    params.occlusionMemory = memory;
    OcclusionKit::QueryPortalVisibility(m_Query, m_QueryMode, list, camera);
    // The query outlives this cull and must not keep a pointer to the buffer. params still holds
    // the memory for the box tests that follow.
    OcclusionKit::AttachWorkingMemory(m_Query, nullptr);

    const bool tested = OcclusionKit::IsResultFrustumTested(m_Query);
    for (int k = 0; k < list.count; ++k)
    {
        const int i = list.indices[k];
        // The listed numbers are used directly as entry indices, so those outside the static block
        // are ignored.
        if (i < 0 || i >= statics)
            continue;
        if (tested || IntersectAABBPlanes(m_Bounds[size_t(i)], params.planes, params.planeCount))
            out[kept++] = i;
    }
    // Dynamic entries are not part of the data set, so the query cannot list them and each box is
    // tested here.
    for (int i = statics; i < count; ++i)
        if (BoxTest(params, m_Bounds[size_t(i)]))
            out[kept++] = i;
    return kept;
}

// Runs one camera's cull; accept may be null, and then entries are only flagged as visible. Flags
// add up over the cameras of a frame, so an entry counts as seen when one of them saw it.
void Scene::CullEntries(SceneCullingParameters& params, SceneAcceptFunction accept, void* userData)
{
    LODGroupTable* lodTable = GetLODGroupTablePtr();
    if (params.lodCamera != nullptr && lodTable != nullptr)
    {
        params.lodMasks = lodTable->SelectLODLevels(*params.lodCamera);
        params.lodMaskCount = lodTable->GetGroupCount();
    }
    // Must come before NodeCull, which reads m_Bounds directly and would test moved renderers at
    // their old place.
    RefreshDirtyBounds();
    const int count = GetEntryCount();
    IndexArray candidates(size_t(std::max(count, 1)));
    // The kit's working memory lives until the end of this cull: the
    // animations and the extra list use its box test too.
    std::unique_ptr<OcclusionWorkingBuffer> working;
    if (m_Query != nullptr && params.occlusionCulling)
        working.reset(new OcclusionWorkingBuffer);
    const int kept = NodeCull(params, candidates.Get(), working != nullptr ? working->bytes : nullptr);
    for (int k = 0; k < kept; ++k)
    {
        const int i = candidates.Get()[k];
        const AABB& bounds = m_Bounds[size_t(i)];
        const SceneEntry& entry = m_Entries[size_t(i)];
        if (!PassesSecondFilter(params, entry, bounds))
            continue;
        // An entry that accept refuses does not count as seen, so it gets no visibility notice
        // from this cull.
        if (accept != nullptr && !accept(userData, entry, bounds))
            continue;
        m_Flags[size_t(i)] |= kVisibleThisFrame;
    }

    CullAnimations(params);
    for (size_t i = 0; i < m_ExtraList.size(); ++i)
    {
        SceneExtraObject* extra = m_ExtraList[i];
        if (extra == nullptr || !BoxTest(params, extra->bounds) ||
            !PassesSecondFilter(params, extra->entry, extra->bounds))
            continue;
        if (accept != nullptr)
            accept(userData, extra->entry, extra->bounds);
    }

    // The working memory and the masks belong to this cull (the masks to
    // the table, which changes them for the next camera).
    params.occlusionMemory = nullptr;
    working.reset();
    params.lodMasks = nullptr;
    params.lodMaskCount = 0;

    // Became visible: seen now, not in the previous frame and not yet told.
    LockEntries(true);
    for (int i = 0; i < GetEntryCount(); ++i)
    {
        // Exact equality matters. After the first camera the flags also hold kBecameVisibleSent,
        // so a second camera seeing the same renderer sends nothing, and kVisiblePreviousFrame
        // blocks it for one already in view.
        if (m_Flags[size_t(i)] != kVisibleThisFrame)
            continue;
        m_Flags[size_t(i)] |= kBecameVisibleSent;
        // Checked for each entry, because an earlier NotifyVisible may have unregistered a later
        // renderer.
        if (m_Entries[size_t(i)].renderer != nullptr && m_Entries[size_t(i)].pendingRemoval == 0)
            m_Entries[size_t(i)].renderer->NotifyVisible();
    }
    LockEntries(false);
}

// Belongs after the culls of all cameras of a frame. Run between two cameras, it could report a
// renderer as invisible that the second one is about to see.
void Scene::SendInvisibleNotices()
{
    LockEntries(true);
    for (int i = 0; i < GetEntryCount(); ++i)
    {
        if (m_Flags[size_t(i)] == kVisiblePreviousFrame && m_Entries[size_t(i)].renderer != nullptr &&
            m_Entries[size_t(i)].pendingRemoval == 0)
            m_Entries[size_t(i)].renderer->NotifyInvisible();
    }
    // Shifts the flags by one frame. A renderer seen in frame 1 enters frame 2 with only
    // kVisiblePreviousFrame; if no cull sees it there, the loop above notifies it and its flags
    // become 0.
    for (uint8_t& flags : m_Flags)
        flags = (flags & kVisibleThisFrame) != 0 ? kVisiblePreviousFrame : 0;
    LockEntries(false);
    // Comes after the loops and the unlock because removing moves entries to other slots.
    ApplyDeferredRemovals();
}

// Sends no invisible notices; a renderer that was in view gets NotifyVisible again at the next
// cull that sees it.
void Scene::ClearVisibilityFlags()
{
    std::fill(m_Flags.begin(), m_Flags.end(), uint8_t(0));
}

void Scene::AddCulledAnimation(CullingAnimation* animation)
{
    if (animation == nullptr)
        return;
    // A second entry for the same animation would be tested and notified separately, so duplicates
    // are ignored.
    for (const CulledAnimationEntry& entry : m_CulledAnimations)
        if (entry.animation == animation)
            return;
    m_CulledAnimations.push_back(CulledAnimationEntry{animation, 0});
}

void Scene::RemoveCulledAnimation(CullingAnimation* animation)
{
    m_CulledAnimations.erase(std::remove_if(m_CulledAnimations.begin(), m_CulledAnimations.end(),
                                            [animation](const CulledAnimationEntry& entry) {
                                                return entry.animation == animation;
                                            }),
                             m_CulledAnimations.end());
}

void Scene::CullAnimations(const SceneCullingParameters& params)
{
    // By index: an animation told it is visible may add others.
    for (size_t i = 0; i < m_CulledAnimations.size(); ++i)
    {
        // An earlier camera has already seen it, so neither the tests nor the call are repeated.
        if (m_CulledAnimations[i].seenThisFrame != 0)
            continue;
        CullingAnimation* animation = m_CulledAnimations[i].animation;
        const int layer = animation->GetCullingLayer();
        if ((params.cullingMask & (1u << (layer & 31))) == 0)
            continue;
        const AABB bounds = animation->GetCullingBounds();
        if (!BoxTest(params, bounds) || IsDistanceCulled(params, layer, bounds))
            continue;
        // Set before the call, because SetVisible may change the list and the index could then
        // name another animation.
        m_CulledAnimations[i].seenThisFrame = 1;
        animation->SetVisible(true);
    }
}

// Reports as invisible the animations that no cull has marked since the last call, then resets the
// marks for the next round.
void Scene::PrepareForCamera()
{
    if (m_PVSSetupPending)
        SetUpPVS();
    for (size_t i = 0; i < m_CulledAnimations.size(); ++i)
    {
        if (m_CulledAnimations[i].seenThisFrame == 0)
            m_CulledAnimations[i].animation->SetVisible(false);
        // The animation may have left the list in its call.
        if (i < m_CulledAnimations.size())
            m_CulledAnimations[i].seenThisFrame = 0;
    }
}

// Marks all bounds as stale, so the next cull reads them from the renderers again, and forgets who
// was seen.
void Scene::FlushCullingData()
{
    for (SceneHandle handle = 0; handle < GetEntryCount(); ++handle)
        SetDirty(handle);
    ClearVisibilityFlags();
    for (CulledAnimationEntry& entry : m_CulledAnimations)
        entry.seenThisFrame = 0;
}

// Keeps the caller's pointer, so the object has to stay alive until ClearExtraList. An object
// added twice is offered to accept twice.
void Scene::AddExtraObject(SceneExtraObject* object)
{
    if (object != nullptr)
        m_ExtraList.push_back(object);
}

void Scene::ClearExtraList()
{
    m_ExtraList.clear();
}

// Depends on the query, not on the data set: until SetUpPVS has created one, no slot is reserved
// and every entry can be moved.
int Scene::GetStaticEntryCount() const
{
    return m_Query != nullptr ? OcclusionKit::GetStaticObjectCount(m_DataSet) : 0;
}

void Scene::AfterLoad(int mode)
{
    LevelGameManager::AfterLoad(mode);
    // SetUpPVS looks up renderers by instance ID and needs their scene handles, so it waits for
    // PrepareForCamera. A renderer not registered by then gets an empty static slot.
    m_PVSSetupPending = true;
}

void Scene::ReleaseOcclusionData()
{
    // The query was created from the data set and goes first. With m_Query null, culling falls
    // back to the plane tests.
    OcclusionKit::DestroyQuery(m_Query);
    m_Query = nullptr;
    m_GateStates.clear();
    OcclusionKit::ReleaseDataSet(m_DataSet);
    m_DataSet = nullptr;
}

void Scene::LoadOcclusionData()
{
    ReleaseOcclusionData();
    if (m_PVSData.empty())
        return;
    const char* error = nullptr;
    m_DataSet = OcclusionKit::LoadDataSet(m_PVSData.data(), m_PVSData.size(), &error);
    if (m_DataSet == nullptr)
    {
        const std::string message = std::string("The scene's occlusion data is damaged and is not used: ") +
                                    (error != nullptr ? error : "unreadable");
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        // Dropping the bytes keeps a later load from parsing the same damaged data again.
        m_PVSData.clear();
    }
}

void Scene::SetPVSData(const std::vector<uint8_t>& bytes)
{
    m_PVSData = bytes;
    LoadOcclusionData();
    m_PVSSetupPending = true;
}

void Scene::SetUpPVS()
{
    m_PVSSetupPending = false;
    RefreshDirtyBounds();
    OcclusionKit::DestroyQuery(m_Query);
    m_Query = nullptr;
    m_GateStates.clear();
    for (SceneEntry& entry : m_Entries)
        entry.pvsIndex = -1;
    // Without a query every entry is dynamic, so removals compact.
    for (SceneHandle handle = GetEntryCount() - 1; handle >= 0; --handle)
        if (m_Entries[size_t(handle)].renderer == nullptr && m_Entries[size_t(handle)].pendingRemoval == 0)
            RemoveEntryNow(handle);
    if (m_DataSet == nullptr)
        return;

    const int statics = OcclusionKit::GetStaticObjectCount(m_DataSet);
    for (int i = 0; i < statics; ++i)
    {
        const int user = OcclusionKit::GetStaticObjectUserIndex(m_DataSet, i);
        Renderer* renderer = nullptr;
        if (user >= 0 && size_t(user) < m_PVSObjectsArray.size())
        {
            Object* object = ResolveInstanceID(m_PVSObjectsArray[size_t(user)].GetInstanceID());
            if (object != nullptr && Object::DerivesFromClassID(object, Renderer::kClassID))
                renderer = static_cast<Renderer*>(object);
        }
        const SceneHandle handle = renderer != nullptr ? renderer->GetSceneHandle() : kInvalidSceneHandle;
        // The handle is trusted only if its entry names this very renderer. If the data lists a
        // renderer twice, the first static index claims it and the second gets an empty slot
        // below.
        if (handle >= 0 && handle < GetEntryCount() && m_Entries[size_t(handle)].renderer == renderer &&
            m_Entries[size_t(handle)].pvsIndex == -1)
        {
            m_Entries[size_t(handle)].pvsIndex = i;
            continue;
        }
        SceneEntry empty;
        empty.pvsIndex = i;
        m_Entries.push_back(empty);
        m_Bounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        m_Flags.push_back(0);
    }

    // Reorder by cycles: entry p belongs at its pvsIndex; the dynamic
    // entries fill the slots after the static block in their old order.
    const int count = GetEntryCount();
    std::vector<int> target(static_cast<size_t>(count));
    // Each static index now belongs to exactly one entry, so target is a permutation. With two
    // statics and pvsIndex values -1, 1, -1, 0, it becomes 2, 1, 3, 0.
    int next = statics;
    for (int p = 0; p < count; ++p)
        target[size_t(p)] = m_Entries[size_t(p)].pvsIndex >= 0 ? m_Entries[size_t(p)].pvsIndex : next++;
    std::vector<uint8_t> moved(static_cast<size_t>(count), 0);
    for (int start = 0; start < count; ++start)
    {
        if (target[size_t(start)] == start)
            continue;
        // Carry the entry at start along its cycle until the slot it
        // vacated is filled.
        SceneEntry entry = m_Entries[size_t(start)];
        AABB bounds = m_Bounds[size_t(start)];
        uint8_t flags = m_Flags[size_t(start)];
        int at = start;
        // For targets 2, 1, 3, 0 and start 0, entry 0 goes to slot 2, entry 2 to slot 3 and entry
        // 3 to slot 0, giving the order 3, 1, 0, 2. Setting target[at] to at ends the cycle and
        // makes later starts skip it. What is still carried at the end is the old copy of the
        // first entry and is dropped.
        while (target[size_t(at)] != at)
        {
            const int to = target[size_t(at)];
            std::swap(entry, m_Entries[size_t(to)]);
            std::swap(bounds, m_Bounds[size_t(to)]);
            std::swap(flags, m_Flags[size_t(to)]);
            moved[size_t(to)] = 1;
            target[size_t(at)] = at;
            at = to;
        }
    }
    // Handles are updated only after all moves, so each renderer learns its final slot. Empty
    // static slots have nobody to tell.
    for (int p = 0; p < count; ++p)
        if (moved[size_t(p)] != 0 && m_Entries[size_t(p)].renderer != nullptr)
            m_Entries[size_t(p)].renderer->SetSceneHandleInternal(p);
    // The dirty list named the old positions.
    m_DirtyList.clear();
    for (int p = 0; p < count; ++p)
        if (m_Entries[size_t(p)].boundsDirty != 0)
            m_DirtyList.push_back(p);

    // Created last, because from here on GetStaticEntryCount reports the static block and slot i
    // has to be static object i.
    m_Query = OcclusionKit::CreateQuery(m_DataSet);
    const int gates = OcclusionKit::GetGateCount(m_DataSet);
    if (gates > 0 && !m_PVSPortalsArray.empty())
    {
        // The view refers to this buffer, so it is a member and is cleared only after the query
        // has been destroyed.
        m_GateStates.assign(OcclusionKit::GetGateStateBufferSize(m_DataSet), 0);
        OcclusionKit::GateStateView view = OcclusionKit::MakeGateStateView(m_GateStates.data(), gates);
        OcclusionKit::ApplyGateStates(m_Query, view);
        // No class of this program makes occlusion portals, so no portal
        // reference resolves and every gate stays as the zeroed buffer
        // leaves it: open.
    }
}

// Stores the ID, not the pointer, since the object may be destroyed by other means before the
// queue is worked off.
void Scene::QueueObjectForDeletion(Object* object)
{
    if (object != nullptr)
        m_PendingDeletion.push_back(object->GetInstanceID());
}

void Scene::DeletePendingObjects()
{
    std::vector<int> pending;
    // Destroying an object may queue more. Those go into the emptied member list and wait for the
    // next call, while this loop walks its own copy.
    pending.swap(m_PendingDeletion);
    for (int instanceID : pending)
    {
        Object* object = ResolveInstanceID(instanceID);
        if (object != nullptr)
            DestroyObjectImmediate(object, true);
    }
}
} // namespace Duzad

// Null when there is no scene manager or it is of another class, so callers have to check the
// result.
Duzad::Scene* GetScene()
{
    Object* manager = GetManagerByIndexOrNull(kScene);
    return manager != nullptr && Object::DerivesFromClassID(manager, Duzad::Scene::kClassID)
               ? static_cast<Duzad::Scene*>(manager)
               : nullptr;
}
