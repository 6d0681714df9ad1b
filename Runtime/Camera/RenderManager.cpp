/*
 * Keeps the depth-ordered camera lists, renders them and passes window and camera sizes on to the
 * render textures. Rendering a list raises a flag that makes AddCamera and RemoveCamera queue
 * their requests. Once the list is done the flag drops and ApplyPendingChanges replays them
 * through the same methods. Cameras are matched by instance ID, so an entry can be taken out even
 * after its object is gone. The free functions at the end look the manager up in the manager table
 * for callers that hold no pointer to it.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <algorithm>

namespace
{
// Removes every entry with this ID without resolving it, so it also works for a destroyed camera.
// An ID that is not listed changes nothing.
void EraseCamera(RenderManager::CameraList& list, int instanceID)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [instanceID](const PPtr<Camera>& entry) { return entry.GetInstanceID() == instanceID; }),
               list.end());
}
} // namespace

RenderManager::RenderManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CurrentCamera(nullptr), m_InsideRenderLoop(false),
      m_WindowRect(0.0f, 0.0f, 128.0f, 128.0f), m_WindowRect2(0.0f, 0.0f, 128.0f, 128.0f),
      m_CurrentViewport{0, 0, 128, 128}
{
}

RenderManager::~RenderManager()
{
    m_OnRenderObjectScripts.Clear();
    m_Renderables.clear();
}

void RenderManager::RegisterClass()
{
    // The base class must be registered before this one names it as its parent, and another
    // manager may already have done so.
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "RenderManager", sizeof(RenderManager),
                          ProduceObject<RenderManager>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(RenderManager)

namespace
{
// Fills x, y, width and height in that order. On false the caller's array is left untouched.
bool WindowRectForRenderTextures(int rect[4])
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return false;
    const PixelRect pixels = RoundRectToPixels(manager->GetWindowRect());
    rect[0] = pixels.x;
    rect[1] = pixels.y;
    rect[2] = pixels.width;
    rect[3] = pixels.height;
    return true;
}

// The back buffer's rows run the other way unless the device uses OpenGL's
// texture origin with a projection that is not inverted.
bool IsBackBufferFlipped()
{
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device the answer is false, that is, not flipped.
    return device != nullptr && !(device->UsesOpenGLTextureCoords() && !device->GetInvertProjectionMatrix());
}

bool CurrentCameraPixelSize(float& width, float& height)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const Rectf rect = camera->GetPixelRect();
    width = rect.width;
    height = rect.height;
    return true;
}
} // namespace

// The hooks are plain functions that look up the manager or device on each call, so they can be
// installed before either exists.
void RenderManager::InitializeClass()
{
    RenderTextureSceneHooks hooks;
    hooks.getWindowRect = WindowRectForRenderTextures;
    hooks.isRenderingFlipped = IsBackBufferFlipped;
    hooks.getCurrentCameraPixelSize = CurrentCameraPixelSize;
    SetRenderTextureSceneHooks(hooks);
}

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int id = camera->GetInstanceID();
    if (m_InsideRenderLoop)
    {
        // The latest request wins: adding cancels a waiting removal, just as removing cancels a
        // waiting addition. A camera is thus never in both pending lists.
        EraseCamera(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    // Taken out of both render lists, since its target texture or depth may have changed since it
    // was last added.
    EraseCamera(m_CamerasToAdd, id);
    EraseCamera(m_CamerasToRemove, id);
    EraseCamera(m_OnscreenCameras, id);
    EraseCamera(m_OffscreenCameras, id);

    CameraList& list = camera->GetTargetTexture() != nullptr ? m_OffscreenCameras : m_OnscreenCameras;
    const float depth = camera->GetDepth();
    CameraList::iterator it = list.begin();
    for (; it != list.end(); ++it)
    {
        // Stops at the first strictly greater depth, so equals keep their order: adding depth 1 to
        // 0, 1, 1, 2 puts it just before the 2. Entries that no longer resolve are passed over.
        Camera* other = it->Resolve();
        if (other != nullptr && other->GetDepth() > depth)
            break;
    }
    list.insert(it, PPtr<Camera>(camera));
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    RemoveCameraID(camera->GetInstanceID(), camera);
}

// Works from the ID, with camera null when the object no longer resolves. While a list renders,
// the entry stays in place and only the request is stored.
void RenderManager::RemoveCameraID(int id, Camera* camera)
{
    EraseCamera(m_CamerasToAdd, id);
    EraseCamera(m_CamerasToRemove, id);
    if (m_InsideRenderLoop)
    {
        m_CamerasToRemove.push_back(PPtr<Camera>::FromInstanceID(id));
    }
    else
    {
        EraseCamera(m_OnscreenCameras, id);
        EraseCamera(m_OffscreenCameras, id);
    }
    if (camera != nullptr && camera == m_CurrentCamera)
    {
        // The first on-screen camera, but never the one leaving (it may be
        // on its way out of memory).
        m_CurrentCamera = nullptr;
        for (const PPtr<Camera>& entry : m_OnscreenCameras)
        {
            // During rendering the leaving camera is still listed, so it has to be skipped
            // explicitly.
            if (entry.GetInstanceID() == id)
                continue;
            m_CurrentCamera = entry.Resolve();
            break;
        }
    }
}

void RenderManager::ApplyPendingChanges()
{
    // By instance ID: a camera destroyed while the list rendered still
    // leaves the lists.
    CameraList removals;
    // Swapped into a local list because RemoveCameraID erases from m_CamerasToRemove, which would
    // upset a loop running over it. The additions below are swapped out for the same reason.
    removals.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& entry : removals)
        RemoveCameraID(entry.GetInstanceID(), entry.Resolve());
    m_CamerasToRemove.clear();
    CameraList additions;
    additions.swap(m_CamerasToAdd);
    // A camera destroyed since its request resolves to null, which AddCamera ignores.
    for (const PPtr<Camera>& entry : additions)
        AddCamera(entry.Resolve());
    m_CamerasToAdd.clear();
}

// Renders the enabled cameras of one list in order. With sceneSteps, the scene prepares before
// each entry and applies its deferred removals after it, even when the entry is null or disabled.
void RenderManager::RenderCameraList(CameraList& list, bool sceneSteps)
{
    m_InsideRenderLoop = true;
    // The list does not change while this flag is set: additions and
    // removals wait in their own lists.
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (sceneSteps)
        {
            if (Duzad::Scene* scene = GetScene())
                scene->PrepareForCamera();
        }
        Camera* camera = list[i].Resolve();
        m_CurrentCamera = camera;
        if (camera != nullptr && camera->GetEnabled())
        {
            camera->Cull();
            // Asked again because the camera may have been disabled during Cull.
            if (camera->GetEnabled())
                camera->Render();
        }
        if (sceneSteps)
        {
            if (Duzad::Scene* scene = GetScene())
                scene->ApplyDeferredRemovals();
        }
    }
    // Must be cleared first, or the replayed changes would only be queued once more.
    m_InsideRenderLoop = false;
    ApplyPendingChanges();
}

void RenderManager::RenderCameras()
{
    RenderCameraList(m_OnscreenCameras, true);
}

// Off-screen cameras render without the scene steps. The viewport is saved and restored around
// them, so the one set before this call is still current afterwards.
void RenderManager::RenderOffscreenCameras()
{
    int saved[4];
    std::copy(m_CurrentViewport, m_CurrentViewport + 4, saved);
    RenderCameraList(m_OffscreenCameras, false);
    std::copy(saved, saved + 4, m_CurrentViewport);
}

void RenderManager::SetWindowRect(const Rectf& rect, const Rectf* second)
{
    // Both rectangles are stored before the cameras refresh, so that they read the new size.
    m_WindowRect = rect;
    m_WindowRect2 = second != nullptr ? *second : rect;
    for (const PPtr<Camera>& entry : m_OnscreenCameras)
    {
        if (Camera* camera = entry.Resolve())
            camera->RefreshAspect();
    }
}

void RenderManager::SetCurrentViewport(const int viewport[4])
{
    std::copy(viewport, viewport + 4, m_CurrentViewport);
}

void RenderManager::RegisterRenderable(int queue, Renderable* renderable)
{
    if (renderable == nullptr)
        return;
    // multimap::insert places equal keys after the existing ones.
    m_Renderables.insert(std::make_pair(queue, renderable));
}

// One renderable may be registered at several queues, so the whole map is searched. The loop
// advances by the iterator erase returns, because the erased one is no longer valid.
void RenderManager::UnregisterRenderable(Renderable* renderable)
{
    for (Renderables::iterator it = m_Renderables.begin(); it != m_Renderables.end();)
    {
        if (it->second == renderable)
            it = m_Renderables.erase(it);
        else
            ++it;
    }
}

void RenderManager::CallOnRenderObject()
{
    if (m_OnRenderObjectScripts.empty())
        return;
    // Each node goes back to the manager's list before its call, so a
    // behaviour that leaves during the call leaves from there, and one that
    // removes a later one takes it out of the local list.
    ScriptList pending;
    // Append empties the manager's list into the local one. With A, B and C listed, if A removes B
    // during its call, C still runs and the list ends as A, C. A script that joins meanwhile goes
    // to the manager's list and is first called next time.
    pending.Append(m_OnRenderObjectScripts);
    while (!pending.empty())
    {
        ListNode<MonoBehaviour>* node = pending.front();
        m_OnRenderObjectScripts.PushBack(node);
        MonoBehaviour* behaviour = node->GetData();
        // A behaviour without a script instance is not called, but it keeps its place in the list.
        if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
            behaviour->CallOnRenderObject();
    }
}

// Returns null when the slot is empty or holds an object of another class, so the cast is made
// only after the class check.
RenderManager* GetRenderManagerPtr()
{
    Object* manager = GetManagerByIndexOrNull(kRenderManager);
    return manager != nullptr && Object::DerivesFromClassID(manager, RenderManager::kClassID)
               ? static_cast<RenderManager*>(manager)
               : nullptr;
}

void RenderFrameCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderCameras();
}

// Dereferences without a check, so callers that may run before the manager exists need
// GetRenderManagerPtr.
RenderManager& GetRenderManager()
{
    return *GetRenderManagerPtr();
}

void SetRenderManagerWindowRect(int x, int y, int width, int height)
{
    // No second rectangle is passed, so both stored rectangles become this one.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetWindowRect(Rectf(float(x), float(y), float(width), float(height)));
}

// The list links the caller's node itself, so the node has to stay alive for as long as it is
// listed.
void AddToRenderManagerRenderObjectList(ListNode<MonoBehaviour>& node)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddOnRenderObject(node);
}
