/*
 * Ties a renderer's scene entry to whether it is enabled, has content and sits on an active game
 * object. Entering is deferred: a change queues the renderer, and UpdateAllRenderers later runs
 * PerFrameRefresh, which registers it and pushes its layer, callback flag and LOD data. Leaving
 * happens at once through RemoveFromScene, which also sends the visibility messages. The scene
 * handle tells the two states apart, so the change handlers pass nothing to the scene while it is
 * invalid. Transform and bounds changes only set dirty flags, which RefreshGeometry reads when it
 * rebuilds the cached matrix and boxes.
 */
#include "Runtime/Filters/Renderer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CullingAnimation.h"
#include "Runtime/Camera/LODGroup.h"

#include <algorithm>
#include <cmath>

namespace
{
// Renderers waiting for their per-frame update, in the order they asked.
std::vector<Renderer*>& UpdateList()
{
    // Holds raw pointers, so a renderer must unlink itself before it dies; m_InUpdateList mirrors
    // membership.
    static std::vector<Renderer*> list;
    return list;
}

// Kept as an instance ID and resolved at each use, so a transform destroyed elsewhere is noticed
// instead of leaving a dangling pointer.
int g_DefaultTransformID = 0;

void TransformChangedMessage(Object* receiver, int, MessageData&)
{
    // The unchecked cast relies on InitializeClass registering this callback for the renderer
    // class ID.
    static_cast<Renderer*>(receiver)->OnTransformChanged();
}

void LayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->OnLayersChanged();
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// A new renderer counts as enabled and with content, yet is neither in the scene nor queued;
// AfterLoad queues it if its game object is active.
Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode, uint8_t rendererType)
    : Component(label, mode), BaseRenderer(rendererType), m_UseLightProbes(false), m_ProbeSearchHint(-1),
      m_SceneHandle(kInvalidSceneHandle), m_InUpdateList(false), m_Enabled(true), m_HasDrawableContent(true)
{
}

Renderer::~Renderer()
{
    if (Culler::GetRenderingDepth() != 0)
        Culler::ForgetRenderer(this);
    // The entry is dropped here directly rather than through RemoveFromScene, which would send
    // "OnBecameInvisible" from an object already being destroyed.
    if (m_SceneHandle != kInvalidSceneHandle)
    {
        Duzad::Scene* scene = GetScene();
        if (scene != nullptr)
            scene->UnregisterRenderer(m_SceneHandle);
        m_SceneHandle = kInvalidSceneHandle;
    }
    UpdateManagerState(false);
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->RendererDestroyed(*this);
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRendererFromGroup(this);
}

void Renderer::RegisterClass()
{
    EnsureBaseRegistered(Component::kClassID);
    Object::RegisterClass(kClassID, Component::kClassID, "Renderer", sizeof(Renderer), nullptr, true);
}

void Renderer::InitializeClass()
{
    using namespace EngineMessages;
    RegisterMessageCallback(kClassID, kOnTransformChanged, TransformChangedMessage, kMessageParameterInt);
    RegisterMessageCallback(kClassID, kOnLayersChanged, LayersChangedMessage, 0);
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

bool Renderer::ShouldBeInScene()
{
    return m_Enabled && m_HasDrawableContent && IsGameObjectActive();
}

void Renderer::AfterLoad(int mode)
{
    Component::AfterLoad(mode);
    // SetHasContent takes a renderer that no longer qualifies out of the scene at once; after a
    // load from disk this step is skipped and the queued update decides.
    if ((mode & kDidLoadFromDisk) == 0)
        SetHasContent(m_HasDrawableContent);
    // Queues on the active state alone, even for a disabled or already registered renderer:
    // PerFrameRefresh checks the rest and pushes the settings again.
    UpdateManagerState(IsGameObjectActive());
}

void Renderer::CheckConsistency()
{
    Component::CheckConsistency();
    // Materials and subset indices are loaded as separate arrays, so their lengths can disagree.
    FixSubsetIndices();
}

void Renderer::Reset()
{
    Component::Reset();
    SetMaterialCount(1);
}

void Renderer::Deactivate(int operation)
{
    Component::Deactivate(operation);
    RemoveFromScene();
    UpdateManagerState(false);
}

void Renderer::SupportedMessagesDidChange(int mask)
{
    Component::SupportedMessagesDidChange(mask);
    // Nothing is lost by returning: PerFrameRefresh reads the supported messages itself when it
    // registers the renderer.
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    if (Duzad::Scene* scene = GetScene())
        scene->SetWantsRenderCallback(m_SceneHandle, (mask & kSupportsWillRenderObject) != 0);
}

void Renderer::NotifyVisible()
{
    BaseRenderer::NotifyVisible();
    // The animation hears first, so that a script's "OnBecameVisible" finds
    // it animating again.
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->RendererVisibilityChanged();
    MessageData data;
    SendEngineMessage(EngineMessages::kOnBecameVisible, data);
}

void Renderer::NotifyInvisible()
{
    // The reverse of NotifyVisible: scripts get their message first, the animation hears last.
    BaseRenderer::NotifyInvisible();
    MessageData data;
    SendEngineMessage(EngineMessages::kOnBecameInvisible, data);
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->RendererVisibilityChanged();
}

int Renderer::GetLayer() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

int Renderer::GetMaterialInstanceID(int index) const
{
    return index >= 0 && index < int(m_Materials.size()) ? m_Materials[size_t(index)].GetInstanceID() : 0;
}

int Renderer::GetSubMeshForMaterial(int index) const
{
    // An empty table means material i draws submesh i. With the table {4, 7}, material 1 draws
    // submesh 7, while material 2 lies outside it and falls back to submesh 2.
    if (m_SubsetIndices.empty())
        return index;
    return index >= 0 && index < int(m_SubsetIndices.size()) ? int(m_SubsetIndices[size_t(index)]) : index;
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    Duzad::Scene* scene = GetScene();
    // Visible as the renderer was told: one that never heard
    // "OnBecameVisible" is not told it became invisible.
    const bool wasVisible = m_SeenByCamera;
    if (scene != nullptr)
        scene->UnregisterRenderer(m_SceneHandle);
    // Cleared before the notifications below, so a script that runs from them finds the renderer
    // out of the scene, and a nested call returns at the top.
    m_SceneHandle = kInvalidSceneHandle;
    if (Culler::GetRenderingDepth() != 0)
        Culler::ForgetRenderer(this);
    if (wasVisible)
        NotifyInvisible();
    else if (m_CullingAnimation != nullptr)
        m_CullingAnimation->RendererVisibilityChanged();
}

void Renderer::PerFrameRefresh()
{
    // Checked again here because the state may have changed since the renderer was queued.
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    Duzad::Scene* scene = GetScene();
    if (scene == nullptr)
        return;
    if (m_SceneHandle == kInvalidSceneHandle)
    {
        m_SceneHandle = scene->RegisterRenderer(this);
        if (m_SceneHandle == kInvalidSceneHandle)
        {
            // The scene is locked (a callback during culling): try again on
            // the next update.
            UpdateManagerState(true);
            return;
        }
    }
    GetWorldBounds();
    scene->SetDirty(m_SceneHandle);
    GameObject* go = GetGameObjectPtr();
    // These values are pushed on every refresh, since changes made while there was no entry never
    // reached the scene.
    scene->SetWantsRenderCallback(m_SceneHandle,
                                  go != nullptr && (go->GetSupportedMessages() & kSupportsWillRenderObject) != 0);
    scene->SetRendererLayer(m_SceneHandle, GetLayer());
    int lodIndex = 0;
    uint32_t lodMask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->LODMembership(this, lodIndex, lodMask);
    scene->SetRendererLOD(m_SceneHandle, lodIndex, lodMask);
}

// Adding twice or removing twice does nothing. The flag must match the list exactly: the erase
// below relies on find succeeding.
void Renderer::UpdateManagerState(bool add)
{
    std::vector<Renderer*>& list = UpdateList();
    if (add && !m_InUpdateList)
    {
        list.push_back(this);
        m_InUpdateList = true;
    }
    else if (!add && m_InUpdateList)
    {
        list.erase(std::find(list.begin(), list.end(), this));
        m_InUpdateList = false;
    }
}

void Renderer::UpdateAllRenderers()
{
    // Taken one at a time from the list itself: a refresh can run scripts
    // ("OnBecameInvisible") that destroy renderers still waiting, and a
    // destroyed renderer unlinks itself. Renderers queued again meanwhile
    // (a locked scene) wait for the next call.
    std::vector<Renderer*>& list = UpdateList();
    size_t remaining = list.size();
    while (remaining-- > 0 && !list.empty())
    {
        Renderer* renderer = list.front();
        list.erase(list.begin());
        // Must be cleared before the refresh; otherwise a renderer that asks to be queued again on
        // a locked scene would be taken for one still listed and be lost.
        renderer->m_InUpdateList = false;
        renderer->PerFrameRefresh();
    }
}

void Renderer::SetHasContent(bool hasContent)
{
    m_HasDrawableContent = hasContent;
    const bool should = ShouldBeInScene();
    const bool registered = m_SceneHandle != kInvalidSceneHandle;
    // Already in the wanted state. A renderer that is queued but no longer qualifies may stay
    // queued; its refresh then finds nothing to remove.
    if (should == registered)
        return;
    if (should)
    {
        UpdateManagerState(true);
        return;
    }
    RemoveFromScene();
    UpdateManagerState(false);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passes the content flag back unchanged, just to re-evaluate the scene state with the new
    // enabled value.
    SetHasContent(m_HasDrawableContent);
}

void Renderer::BoundsChanged()
{
    // Set even without a scene entry, so that the next geometry refresh recomputes the box.
    m_BoundsDirty = true;
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    Duzad::Scene* scene = GetScene();
    if (scene != nullptr)
        scene->SetDirty(m_SceneHandle);
}

void Renderer::OnTransformChanged()
{
    m_TransformDirty = true;
    BoundsChanged();
}

void Renderer::OnLayersChanged()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    Duzad::Scene* scene = GetScene();
    if (scene != nullptr)
        scene->SetRendererLayer(m_SceneHandle, GetLayer());
}

Transform* Renderer::GetTransform()
{
    // A non-empty subset table is what marks a renderer as statically batched; its own game
    // object's transform is then ignored.
    if (m_SubsetIndices.empty())
        return GetTransformPtr();
    Transform* root = m_StaticBatchRoot.Resolve();
    return root != nullptr ? root : GetRendererDefaultTransform();
}

void Renderer::RefreshWorldMatrix(Transform* transform)
{
    CachedGeometry& geometry = m_CachedGeometry;
    // Back to the neutral value; RefreshGeometry replaces it when the transform type calls for it.
    geometry.invScale = 1.0f;
    if (transform != nullptr)
        geometry.transformType = transform->ComputeWorldMatrix(geometry.worldMatrix);
    else
    {
        geometry.worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
        geometry.transformType = 0;
    }
}

void Renderer::RefreshGeometry()
{
    Transform* transform = GetTransform();
    CachedGeometry& geometry = m_CachedGeometry;
    if (m_TransformDirty)
        RefreshWorldMatrix(transform);
    if (m_BoundsDirty)
        RefreshLocalBounds();
    TransformAABB(geometry.localAABB, geometry.worldMatrix, geometry.worldAABB);
    if (transform != nullptr && (geometry.transformType & 6) != 0)
    {
        Matrix4x4f scaleOnly;
        float uniformScale = 1.0f;
        const int type = transform->ComputeWorldMatrixForRenderer(geometry.worldMatrix, scaleOnly, uniformScale);
        // A uniform scale of 0.5 gives 2; a scale of 0 gives 1 instead of dividing by zero.
        geometry.invScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
        if ((type & 4) != 0)
        {
            // The box is fetched afresh because the cached one may already carry the scale from an
            // earlier refresh. With half height 1 and a y scale of 2 the result is 2; scaling the
            // cached box again would give 4. An override of RefreshLocalBounds must therefore
            // overwrite the box, not grow it.
            RefreshLocalBounds();
            AABB scaled;
            TransformAABB(geometry.localAABB, scaleOnly, scaled);
            geometry.localAABB = scaled;
        }
    }
}

void Renderer::FixSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    // Added entries map to their own index: {3, 5} grown to four materials becomes {3, 5, 2, 3}.
    // Shrinking cuts the tail, and an empty table stays empty.
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = uint32_t(i);
    BoundsChanged();
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0)
        count = 0;
    if (size_t(count) != m_Materials.size())
        m_Materials.resize(size_t(count));
    FixSubsetIndices();
    BoundsChanged();
}

void Renderer::SetMaterial(int index, int materialInstanceID)
{
    if (index < 0)
        return;
    // Writing past the end grows the array: index 3 on a renderer with one material makes four
    // slots, with 1 and 2 left at default references.
    if (index >= int(m_Materials.size()))
        SetMaterialCount(index + 1);
    m_Materials[size_t(index)].SetInstanceID(materialInstanceID);
}

void Renderer::SetSubsetIndices(const std::vector<uint32_t>& indices)
{
    m_SubsetIndices = indices;
    // The table decides which transform GetTransform returns, so the matrix has to be rebuilt
    // along with the bounds.
    m_TransformDirty = true;
    BoundsChanged();
}

// The anchor wins over the item's box, and that over the renderer's own world box. Only the last
// is tested for infinite or NaN values, with the origin as fallback.
Vector3f Renderer::LightProbeSamplePosition(const AABB* itemBounds)
{
    if (Transform* anchor = m_LightProbeAnchor.Resolve())
        return anchor->GetPosition();
    if (itemBounds != nullptr)
        return itemBounds->m_Center;
    const AABB& bounds = GetWorldBounds();
    if (IsFinite(bounds.m_Center) && IsFinite(bounds.m_Extent))
        return bounds.m_Center;
    return Vector3f(0, 0, 0);
}

void CreateRendererDefaultTransform()
{
    // Repeated calls keep the existing transform; a new one is made only if none was made or the
    // old ID no longer resolves.
    if (g_DefaultTransformID != 0 && ResolveInstanceID(g_DefaultTransformID) != nullptr)
        return;
    Object* object = Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return;
    object->SetHideFlags(13);
    object->Reset();
    object->AfterLoad(kDefaultAwakeFromLoad);
    g_DefaultTransformID = object->GetInstanceID();
}

void ReleaseRendererDefaultTransform()
{
    Object* object = ResolveInstanceID(g_DefaultTransformID);
    // Forgotten before the destruction, so a lookup made meanwhile cannot reach the dying
    // transform through this ID.
    g_DefaultTransformID = 0;
    if (object != nullptr)
        Object::DestroyObject(object);
}

Transform* GetRendererDefaultTransform()
{
    return dynamic_pptr_cast<Transform>(ResolveInstanceID(g_DefaultTransformID));
}

int GetRendererLightmapIndexHook(Object* renderer)
{
    Renderer* r = dynamic_pptr_cast<Renderer>(renderer);
    // -1 also answers for null or an object that is not a renderer.
    return r != nullptr ? int(r->GetLightmapIndexByte()) : -1;
}

void SetRendererLightmapIndexHook(Object* renderer, int index)
{
    if (Renderer* r = dynamic_pptr_cast<Renderer>(renderer))
        r->SetLightmapIndex(index);
}

void SetRendererMaterialHook(Object* renderer, int index, Object* material)
{
    if (Renderer* r = dynamic_pptr_cast<Renderer>(renderer))
        r->SetMaterial(index, material != nullptr ? material->GetInstanceID() : 0);
}
