/*
 * Gives tests a renderer whose draws go to a callback instead of a device. Registration has to
 * come first, as the make function produces the component by its class ID. The callback is one
 * file-wide pointer shared by all such renderers, and while it is null a draw does nothing.
 * Deletion finds the renderers by class ID, so tests need not keep the references they were given.
 */
#include "tests/Runtime/Camera/VertexLitTestObjects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"

#include <vector>

namespace
{
void (*s_Callback)(const BaseRenderer& renderer) = nullptr;

class DrawRecordingRenderer : public Renderer
{
public:
    enum
    {
        kClassID = kDrawRecordingRendererClassID
    };
    DrawRecordingRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Renderer::kClassID, "DrawRecordingRenderer",
                              sizeof(DrawRecordingRenderer), ProduceObject<DrawRecordingRenderer>, false);
    }
    void Render(int, const void*) override
    {
        if (s_Callback != nullptr)
            s_Callback(*this);
    }
    void RefreshLocalBounds() override
    {
        m_CachedGeometry.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    void SetRendererType(uint8_t type) { m_RendererType = type; }
};
} // namespace

void RegisterDrawRecordingRenderer()
{
    RegisterClassCallbacks(DrawRecordingRenderer::kClassID, DrawRecordingRenderer::RegisterClass, nullptr,
                           nullptr);
}

void SetDrawRecordingCallback(void (*callback)(const BaseRenderer& renderer))
{
    s_Callback = callback;
}

BaseRenderer& MakeDrawRecordingRenderer(const char* name, float x, int materialID, int lightmapIndex,
                                        uint8_t rendererType)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransformPtr()->SetPosition(Vector3f(x, 0, 0));
    DrawRecordingRenderer* renderer = static_cast<DrawRecordingRenderer*>(
        ProduceComponentAndAttach(*go, DrawRecordingRenderer::kClassID, nullptr, nullptr));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, materialID);
    renderer->SetLightmapIndex(lightmapIndex);
    // 0xff, the default argument, means "leave the type as construction set it", so a test can't
    // force that value through this function.
    if (rendererType != 0xff)
        renderer->SetRendererType(rendererType);
    return *renderer;
}

void DeleteDrawRecordingRenderers()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(DrawRecordingRenderer::kClassID, objects);
    // The pointers are gathered before the first deletion, so destroying objects doesn't disturb
    // the search. Each renderer was made with a game object of its own, hence no game object is
    // deleted twice.
    for (Object* object : objects)
        DeleteGameObjectAndComponents(*static_cast<Renderer*>(object)->GetGameObjectPtr());
}
