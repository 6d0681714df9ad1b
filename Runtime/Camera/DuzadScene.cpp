#include "Runtime/Camera/DuzadScene.h"

#include "Runtime/Camera/CullingAnimation.h"
#include "Runtime/Camera/LODGroup.h"

#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Duzad
{
Scene::Scene(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode), m_QueryMode(1), m_LockCount(0)
{
}

Scene::~Scene()
{
    bool hiddenRenderers = false;
    for (SceneEntry& entry : m_Entries)
    {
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
    if (m_LockCount != 0 || renderer == nullptr)
        return kInvalidSceneHandle;
    SceneEntry entry;
    entry.renderer = renderer;
    entry.layer = renderer->GetLayer();
    m_Entries.push_back(entry);
    m_Bounds.push_back(renderer->GetWorldBounds());
    m_Flags.push_back(0);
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
        if (entry.pendingRemoval == 0)
            m_PendingRemoval.push_back(handle);
        entry.pendingRemoval = 1;
        // The renderer may be destroyed before the removal is applied (a
        // script destroying it from a visibility callback): the entry keeps
        // no pointer to it.
        entry.renderer = nullptr;
        entry.boundsDirty = 0;
        return renderer;
    }
    RemoveEntryNow(handle);
    return renderer;
}

void Scene::RemoveEntryNow(SceneHandle handle)
{
    // Static occlusion entries would keep their slots here; this program's
    // occlusion kit loads no data sets, so every entry is dynamic.
    const SceneHandle last = SceneHandle(m_Entries.size() - 1);
    if (handle != last)
    {
        m_Entries[size_t(handle)] = m_Entries[size_t(last)];
        m_Bounds[size_t(handle)] = m_Bounds[size_t(last)];
        m_Flags[size_t(handle)] = m_Flags[size_t(last)] != 0 ? kVisibleThisFrame : 0;
        SceneEntry& moved = m_Entries[size_t(handle)];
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
        const Vector3f d = bounds.m_Center - params.position;
        return Dot(d, d) > distance * distance;
    }
    return false;
}

void Scene::CullEntries(SceneCullingParameters& params, SceneAcceptFunction accept, void* userData)
{
    LODGroupTable* lodTable = GetLODGroupTablePtr();
    if (params.lodCamera != nullptr && lodTable != nullptr)
    {
        params.lodMasks = lodTable->SelectLODLevels(*params.lodCamera);
        params.lodMaskCount = lodTable->GetGroupCount();
    }
    RefreshDirtyBounds();
    const int count = GetEntryCount();
    for (int i = 0; i < count; ++i)
    {
        const AABB& bounds = m_Bounds[size_t(i)];
        if (!IntersectAABBPlanes(bounds, params.planes, params.planeCount))
            continue;
        const SceneEntry& entry = m_Entries[size_t(i)];
        if ((params.cullingMask & (1u << (entry.layer & 31))) == 0 || entry.renderer == nullptr ||
            entry.pendingRemoval != 0)
            continue;
        if (entry.lodMask != 0 && params.lodMasks != nullptr)
        {
            const uint32_t shown =
                entry.lodGroupIndex >= 0 && entry.lodGroupIndex < params.lodMaskCount ? params.lodMasks[entry.lodGroupIndex] : 0;
            if ((entry.lodMask & shown) == 0)
                continue;
        }
        if (IsDistanceCulled(params, entry.layer, bounds))
            continue;
        if (accept != nullptr && !accept(userData, entry, bounds))
            continue;
        m_Flags[size_t(i)] |= kVisibleThisFrame;
    }
    // The masks belong to the table and change with the next camera.
    params.lodMasks = nullptr;
    params.lodMaskCount = 0;

    // Became visible: seen now, not in the previous frame and not yet told.
    LockEntries(true);
    for (int i = 0; i < GetEntryCount(); ++i)
    {
        if (m_Flags[size_t(i)] != kVisibleThisFrame)
            continue;
        m_Flags[size_t(i)] |= kBecameVisibleSent;
        if (m_Entries[size_t(i)].renderer != nullptr && m_Entries[size_t(i)].pendingRemoval == 0)
            m_Entries[size_t(i)].renderer->NotifyVisible();
    }
    LockEntries(false);
}

void Scene::SendInvisibleNotices()
{
    LockEntries(true);
    for (int i = 0; i < GetEntryCount(); ++i)
    {
        if (m_Flags[size_t(i)] == kVisiblePreviousFrame && m_Entries[size_t(i)].renderer != nullptr &&
            m_Entries[size_t(i)].pendingRemoval == 0)
            m_Entries[size_t(i)].renderer->NotifyInvisible();
    }
    for (uint8_t& flags : m_Flags)
        flags = (flags & kVisibleThisFrame) != 0 ? kVisiblePreviousFrame : 0;
    LockEntries(false);
    ApplyDeferredRemovals();
}

void Scene::ClearVisibilityFlags()
{
    std::fill(m_Flags.begin(), m_Flags.end(), uint8_t(0));
}

void Scene::AddCulledAnimation(CullingAnimation* animation)
{
    if (animation == nullptr)
        return;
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
        if (m_CulledAnimations[i].seenThisFrame != 0)
            continue;
        CullingAnimation* animation = m_CulledAnimations[i].animation;
        if ((params.cullingMask & (1u << (animation->GetCullingLayer() & 31))) == 0)
            continue;
        if (!IntersectAABBPlanes(animation->GetCullingBounds(), params.planes, params.planeCount))
            continue;
        m_CulledAnimations[i].seenThisFrame = 1;
        animation->SetVisible(true);
    }
}

void Scene::EndAnimationCullingFrame()
{
    for (size_t i = 0; i < m_CulledAnimations.size(); ++i)
    {
        if (m_CulledAnimations[i].seenThisFrame == 0)
            m_CulledAnimations[i].animation->SetVisible(false);
        if (i < m_CulledAnimations.size())
            m_CulledAnimations[i].seenThisFrame = 0;
    }
}

void Scene::QueueObjectForDeletion(Object* object)
{
    if (object != nullptr)
        m_PendingDeletion.push_back(object->GetInstanceID());
}

void Scene::DeletePendingObjects()
{
    std::vector<int> pending;
    pending.swap(m_PendingDeletion);
    for (int instanceID : pending)
    {
        Object* object = ResolveInstanceID(instanceID);
        if (object != nullptr)
            DestroyObjectImmediate(object, true);
    }
}
} // namespace Duzad

Duzad::Scene* GetScene()
{
    Object* manager = GetManagerByIndexOrNull(kScene);
    return manager != nullptr && Object::DerivesFromClassID(manager, Duzad::Scene::kClassID)
               ? static_cast<Duzad::Scene*>(manager)
               : nullptr;
}
