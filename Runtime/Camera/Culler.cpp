/*
 * Collects what one camera sees and keeps every live culler in a list, so that a destroyed
 * renderer or a flush reaches them all. Cull lets the scene call AcceptEntry for each entry that
 * passes, then sends the render callbacks, and copies geometry last because a callback may change
 * it. m_Output keeps pointing at the caller's vector after Cull returns, and the destructor clears
 * that vector through Flush, so it must outlive the culler.
 */
#include "Runtime/Camera/Culler.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
int g_RenderingDepth = 0;

std::vector<Culler*>& AllCullers()
{
    static std::vector<Culler*> cullers;
    return cullers;
}

const char kFlushWhileRendering[] =
    "Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?";
} // namespace

Culler::Culler() : m_Output(nullptr), m_IsCulling(false)
{
    AllCullers().push_back(this);
}

Culler::~Culler()
{
    Flush();
    std::vector<Culler*>& all = AllCullers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int Culler::GetRenderingDepth()
{
    return g_RenderingDepth;
}

void Culler::EnterRendering()
{
    ++g_RenderingDepth;
}

void Culler::LeaveRendering()
{
    --g_RenderingDepth;
}

// The scene has already dropped entries without a renderer. Returning true lets CullEntries set
// the entry's visible flag. Callbacks are only queued here, because the scene is still walking its
// arrays.
bool Culler::AcceptEntry(void* userData, const SceneEntry& entry, const AABB&)
{
    Culler& culler = *static_cast<Culler*>(userData);
    // cullerFlag marks an entry that takes no per-renderer callbacks.
    if (entry.wantsRenderCallback != 0 && entry.cullerFlag == 0)
        culler.m_WillRenderObjects.push_back(entry.renderer);
    VisibleItem item;
    item.renderer = entry.renderer;
    const LODGroupTable* table = GetLODGroupTablePtr();
    // Without a LOD table, or with an empty LOD mask, the item keeps the default fade of 0.999.
    item.lodFade = table != nullptr && entry.lodMask != 0 ? table->LODFadeFor(entry.lodGroupIndex, entry.lodMask) : 0.999f;
    culler.m_Output->push_back(item);
    return true;
}

void Culler::Cull(const CullRequest& request, std::vector<VisibleItem>& output)
{
    EnterRendering();
    // A callback may ask this culler to cull again. The second call leaves its output untouched
    // and still lowers the depth it raised.
    if (m_IsCulling)
    {
        LogMessage("Recursive culling with the same camera is not possible", 0, "Runtime/Camera/Culler", 114,
                   kLogModeError, 0, 0);
        LeaveRendering();
        return;
    }
    m_Output = &output;
    m_IsCulling = true;
    m_WillRenderObjects.clear();

    Duzad::Scene* scene = GetScene();
    if (request.cullingMask != 0 && scene != nullptr)
    {
        SceneCullingParameters params;
        params.planes = request.planes;
        // CullRequest holds ten planes, so a larger count is cut to 10.
        params.planeCount = std::min(request.planeCount, 10);
        params.cullingMask = request.cullingMask;
        params.layerCullMode = request.layerDistanceMode;
        std::memcpy(params.layerCullDistances, request.layerDistances, sizeof(params.layerCullDistances));
        params.position = request.cullPosition;
        // Planes come in the order left, right, bottom, top, near, far, so index 5 exists only
        // with six or more.
        if (request.planeCount >= 6)
            params.farPlane = request.planes[5];
        LODSelectionCamera lodCamera;
        lodCamera.position = request.lodOrigin;
        lodCamera.fieldOfView = request.fieldOfView;
        lodCamera.orthoSize = request.orthoSize;
        lodCamera.isOrthographic = request.isOrthographic;
        params.lodCamera = &lodCamera;
        params.occlusionCulling = request.occlusionCulling;
        params.worldToClip = request.worldToClip;
        scene->CullEntries(params, AcceptEntry, this);
    }

    // Under the lock a renderer that unregisters is only marked, so no entry moves while scripts
    // run.
    if (scene != nullptr)
        scene->LockEntries(true);
    for (size_t i = 0; i < m_WillRenderObjects.size(); ++i)
    {
        // A script may destroy a renderer from its callback: a forgotten
        // renderer is null here.
        Renderer* renderer = m_WillRenderObjects[i];
        if (renderer == nullptr)
            continue;
        MessageData data;
        renderer->SendEngineMessage(EngineMessages::kOnWillRenderObject, data);
    }
    if (scene != nullptr)
        scene->LockEntries(false);

    for (VisibleItem& item : output)
    {
        if (item.renderer == nullptr)
            continue;
        item.renderer->GetWorldBounds();
        item.geometry = item.renderer->GetCachedGeometry();
    }
    m_IsCulling = false;
    LeaveRendering();
}

void Culler::Flush()
{
    if (m_Output == nullptr)
        return;
    // An empty list has nothing to lose, so it raises no error; the list is cleared in either
    // case.
    if (g_RenderingDepth != 0 && !m_Output->empty())
        LogMessage(kFlushWhileRendering, 0, "Runtime/Camera/Culler", 100, kLogModeError, 0, 0);
    m_Output->clear();
}

void Culler::FlushAll()
{
    if (g_RenderingDepth != 0)
        LogMessage(kFlushWhileRendering, 0, "Runtime/Camera/Culler", 163, kLogModeError, 0, 0);
    for (Culler* culler : AllCullers())
        culler->Flush();
    if (Duzad::Scene* scene = GetScene())
        scene->FlushCullingData();
}

void Culler::ForgetRenderer(const Renderer* renderer)
{
    if (renderer == nullptr)
        return;
    const BaseRenderer* base = renderer;
    for (Culler* culler : AllCullers())
    {
        // Pointers are nulled instead of erased because Cull may be in the middle of this list,
        // and erasing would shift the renderers still waiting.
        for (Renderer*& pending : culler->m_WillRenderObjects)
            if (pending == renderer)
                pending = nullptr;
        if (culler->m_Output == nullptr)
            continue;
        for (VisibleItem& item : *culler->m_Output)
            if (item.renderer == base)
                item.renderer = nullptr;
    }
}
