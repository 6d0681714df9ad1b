/*
 * Builds the game objects the camera tests render and moves them through their transforms. The
 * makers return a reference to a component on a newly created game object. A queue renderer is
 * produced by class ID, so RegisterCameraTestClasses has to run before the first one is made. Its
 * draws go to one observer shared by the whole unit, which stays in place until it is replaced or
 * set to null.
 */
#include "tests/Runtime/Camera/CameraTestObjects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"

#include <utility>

namespace
{
// Shared by all queue test renderers. It outlives a single test, so whoever sets it must clear it
// before its captures die.
std::function<void(BaseRenderer&, int)> s_DrawObserver;

class QueueTestRenderer : public Renderer
{
public:
    enum { kClassID = kQueueTestRendererClassID };
    QueueTestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Renderer::kClassID, "QueueTestRenderer", sizeof(QueueTestRenderer),
                              ProduceObject<QueueTestRenderer>, false);
    }
    void Render(int subMesh, const void*) override
    {
        // Calling an empty std::function throws, so a renderer without an observer just returns.
        if (s_DrawObserver)
            s_DrawObserver(*this, subMesh);
    }
    void RefreshLocalBounds() override
    {
        // The second vector is the half size: the box runs from -0.5 to 0.5 on each axis.
        m_CachedGeometry.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
};
} // namespace

void RegisterCameraTestClasses()
{
    RegisterClassCallbacks(QueueTestRenderer::kClassID, QueueTestRenderer::RegisterClass, nullptr, nullptr);
}

void SetQueueRendererDrawObserver(std::function<void(BaseRenderer&, int)> observer)
{
    s_DrawObserver = std::move(observer);
}

Camera& MakeCameraObject(const char* name, const Vector3f& position)
{
    // The null ends the variable list of component names.
    GameObject* go = CreateGameObject(name, "Transform", "Camera", nullptr);
    go->GetTransformPtr()->SetPosition(position);
    return *go->QueryComponent<Camera>();
}

void SetObjectPosition(Component& component, const Vector3f& position)
{
    component.GetTransformPtr()->SetPosition(position);
}

void SetObjectRotation(Component& component, const Quaternionf& rotation)
{
    component.GetTransformPtr()->SetRotation(rotation);
}

BaseRenderer& MakeQueueRenderer(const char* name, const Vector3f& position, const std::vector<int>& materialIDs)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransformPtr()->SetPosition(position);
    // The cast holds because this class ID was registered with a factory for QueueTestRenderer.
    QueueTestRenderer* renderer = static_cast<QueueTestRenderer*>(
        ProduceComponentAndAttach(*go, QueueTestRenderer::kClassID, nullptr, nullptr));
    // The slots must exist before they are filled; slot i then belongs to sub-mesh i.
    renderer->SetMaterialCount(int(materialIDs.size()));
    for (size_t i = 0; i < materialIDs.size(); ++i)
        renderer->SetMaterial(int(i), materialIDs[i]);
    return *renderer;
}

void UpdateAllRenderers()
{
    Renderer::UpdateAllRenderers();
}
