// RenderManager: the global manager that knows every camera and renders them
// each frame (ClassID 30, manager-table slot 6). It keeps the cameras that
// draw to the screen and those that draw into a render texture, each list in
// ascending depth (equal depths in the order they were added); changes to
// the lists asked for while a list renders are deferred and applied after
// it, removals first. It remembers the camera being rendered and its pixel
// viewport, the window rectangle cameras size themselves from, the
// renderables the render loops draw at given render queues, and the script
// components that receive "OnRenderObject".
//
// The manager serializes no fields. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"

#include <map>
#include <vector>

class Camera;
class MonoBehaviour;

// Something the render loops draw at a render queue (the halo manager is
// one): see RegisterRenderable.
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable() = 0;
};

class RenderManager : public GlobalGameManager
{
public:
    enum { kClassID = 30 };
    typedef std::vector<PPtr<Camera>> CameraList;
    typedef std::multimap<int, Renderable*> Renderables;
    typedef List<MonoBehaviour> ScriptList;

    RenderManager(MemoryLabel label, ObjectCreationMode mode);
    ~RenderManager() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Gives the render textures the window rectangle, the flip state and the
    // current camera's size.
    static void InitializeClass();
    static const char* GetTypeString() { return "RenderManager"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
    }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // A camera is listed once: adding it again moves it to its place by
    // depth in the list its target texture chooses now.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);

    void RenderCameras();
    void RenderOffscreenCameras();

    // Stores the window rectangles (the second defaults to the first), then
    // every on-screen camera refreshes its aspect.
    void SetWindowRect(const Rectf& rect, const Rectf* second = nullptr);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const Rectf& GetWindowRect2() const { return m_WindowRect2; }

    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    const int* GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const int viewport[4]);

    const CameraList& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsInsideRenderLoop() const { return m_InsideRenderLoop; }

    // Entries with equal queues keep their insertion order.
    void RegisterRenderable(int queue, Renderable* renderable);
    // Erases every entry of the renderable.
    void UnregisterRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // Script components join this list while they are in their managers and
    // their script has "OnRenderObject".
    void AddOnRenderObject(ListNode<MonoBehaviour>& node) { m_OnRenderObjectScripts.PushBack(&node); }
    // Calls "OnRenderObject" on every listed script component; one that
    // leaves the list (or makes others leave) during its call keeps the list
    // consistent and every remaining one is still called once.
    void CallOnRenderObject();
    const ScriptList& GetOnRenderObjectScripts() const { return m_OnRenderObjectScripts; }

private:
    void RenderCameraList(CameraList& list, bool sceneSteps);
    void RemoveCameraID(int id, Camera* camera);
    void ApplyPendingChanges();

    Camera* m_CurrentCamera;
    CameraList m_OnscreenCameras;
    CameraList m_OffscreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_InsideRenderLoop;
    Rectf m_WindowRect;
    Rectf m_WindowRect2;
    int m_CurrentViewport[4];
    Renderables m_Renderables;
    ScriptList m_OnRenderObjectScripts;
};

// The manager in slot 6; GetRenderManager expects it to exist.
RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
// The frame's on-screen cameras, each between the scene's per-camera steps
// (PrepareForCamera before it, the deferred removals after it); nothing
// happens while the render manager does not exist.
void RenderFrameCameras();

// The device layer's window-rectangle hook and the shell's render-window
// size reach the render manager through this (nothing happens without one).
void SetRenderManagerWindowRect(int x, int y, int width, int height);
// The script components' "OnRenderObject" list hook.
void AddToRenderManagerRenderObjectList(ListNode<MonoBehaviour>& node);
