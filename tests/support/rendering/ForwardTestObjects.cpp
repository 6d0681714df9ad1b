/*
 * Two small component classes and the functions that place them, and lights, in a scene.
 * RegisterForwardTestClasses ties each class ID to its RegisterClass callback, and the makers
 * later ask the engine for components by those IDs, so registration has to come first. A maker
 * creates a game object with a Transform, attaches one component, sets it up and returns that
 * component. The setters take such a component and reach the transform through it.
 */
#include "tests/support/rendering/ForwardTestObjects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
class BoxTestRenderer : public Renderer
{
public:
    enum
    {
        kClassID = kBoxTestRendererClassID
    };
    BoxTestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Renderer::kClassID, "BoxTestRenderer", sizeof(BoxTestRenderer),
                              ProduceObject<BoxTestRenderer>, false);
    }
    // The integer argument is ignored: a box is one draw, and MakeBox gives it a single material.
    void Render(int, const void* channels) override { DrawTestBox(faceOnly, channels); }
    void RefreshLocalBounds() override
    {
        // Centre and half-size, so the box spans -0.5 to 0.5 on each axis before the transform's
        // scale. The bounds stay those of the whole cube when faceOnly is set.
        m_CachedGeometry.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    bool faceOnly = false;
};

class FilterTestBehaviour : public Behaviour
{
public:
    enum
    {
        kClassID = kFilterTestBehaviourClassID
    };
    FilterTestBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "FilterTestBehaviour",
                              sizeof(FilterTestBehaviour), ProduceObject<FilterTestBehaviour>, false);
    }
    // Both hooks are empty, so the behaviour enters itself in no manager's list; it is only there
    // to be found on its game object.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
} // namespace

void RegisterForwardTestClasses()
{
    RegisterClassCallbacks(BoxTestRenderer::kClassID, BoxTestRenderer::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(FilterTestBehaviour::kClassID, FilterTestBehaviour::RegisterClass, nullptr,
                           nullptr);
}

BaseRenderer& MakeBox(const char* name, const Vector3f& position, int materialID, bool faceOnly, float scale)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransformPtr()->SetPosition(position);
    go->GetTransformPtr()->SetLocalScale(Vector3f(scale, scale, scale));
    // The cast is unchecked. It holds because this class ID was registered with
    // ProduceObject<BoxTestRenderer> as its factory.
    BoxTestRenderer* renderer = static_cast<BoxTestRenderer*>(
        ProduceComponentAndAttach(*go, BoxTestRenderer::kClassID, nullptr, nullptr));
    renderer->faceOnly = faceOnly;
    // The slot has to exist before material 0 can be set.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, materialID);
    return *renderer;
}

Light& MakeTestLight(int type, const Vector3f& position, const Quaternionf& rotation, const ColorRGBAf& color,
                     float intensity, float range)
{
    GameObject* go = CreateGameObject("light", "Transform", nullptr);
    go->GetTransformPtr()->SetPosition(position);
    go->GetTransformPtr()->SetRotation(rotation);
    Light* light = static_cast<Light*>(AddComponent(*go, Light::kClassID));
    light->SetType(type);
    light->SetRange(range);
    light->SetIntensity(intensity);
    light->SetColor(color);
    return *light;
}

Component& AddFilterBehaviour(Component& component)
{
    return *ProduceComponentAndAttach(component.GetGameObject(), FilterTestBehaviour::kClassID, nullptr,
                                      nullptr);
}

void SetTestPosition(Component& component, const Vector3f& position)
{
    component.GetTransformPtr()->SetPosition(position);
}

void SetTestRotation(Component& component, const Quaternionf& rotation)
{
    component.GetTransformPtr()->SetRotation(rotation);
}

void SetBoxMaterial(BaseRenderer& box, int materialID)
{
    // The cast is unchecked, so box must be a renderer made by MakeBox; another kind of
    // BaseRenderer would be undefined behaviour.
    static_cast<BoxTestRenderer&>(box).SetMaterial(0, materialID);
}

void UpdateTestRenderers()
{
    Renderer::UpdateAllRenderers();
}
