// The steps the player runs for renderers, the scene's visibility registry,
// lightmaps and shaders reach the real classes.
#include "Classes/EnginePlayerHost.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/RendererHooks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The shader language's installed services (External/shaderlab/Library
// intshader.h and pass.h, whose device types clash with Transform.h here).
namespace ShaderLab
{
// The shader types are declared by name only. The tests just compare pointers to them with null,
// so no definition is needed.
class IntShader;
class GrabPassServices;
typedef IntShader* (*ShaderLookupFunction)(const std::string& name, int* outInstanceID);
void SetShaderLookupFunction(ShaderLookupFunction lookup);
ShaderLookupFunction GetShaderLookupFunction();
void SetGrabPassServices(GrabPassServices* services);
GrabPassServices* GetGrabPassServices();
} // namespace ShaderLab

namespace
{
// Gives each test started engine classes, a host and a fresh scene registered under kScene, which
// is where code that looks up the scene manager finds it.
class RenderingHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClasses();
        host = new EnginePlayerHost();
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScene, scene);
    }
    void TearDown() override
    {
        // The manager slot is emptied before DeleteAllObjects, so no lookup can reach a scene that
        // has been destroyed. The host comes from plain new rather than Object::Produce, so it is
        // deleted by hand.
        ReleaseRendererDefaultTransform();
        DeleteAllGameObjects();
        SetManagerByIndex(kScene, nullptr);
        DeleteAllObjects();
        delete host;
        Object::CleanupAllClasses();
    }

    // Makes settings holding count default entries, since the tests look only at how many there
    // are. The count must not be negative, because the cast to size_t would turn it into a huge
    // size. TearDown's DeleteAllObjects is left to destroy the result.
    LightmapSettings* MakeLightmaps(int count)
    {
        LightmapSettings* settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->SetLightmaps(std::vector<LightmapData>(size_t(count)));
        return settings;
    }

    EnginePlayerHost* host = nullptr;
    Duzad::Scene* scene = nullptr;
};

TEST_F(RenderingHooksTest, FrameHooksRegisterCullAndNotify)
{
    GameObject* go = CreateGameObject("r", "Transform", nullptr);
    // At x = 5 the object lies on the positive side of the culling plane used below: 1 * 5 + 0 =
    // 5.
    go->GetTransformPtr()->SetPosition(Vector3f(5, 0, 0));
    // A MeshRenderer enters the scene once it has a mesh to draw.
    auto* renderer = dynamic_pptr_cast<MeshRenderer>(AddComponent(*go, 23));
    ASSERT_NE(renderer, nullptr);
    Renderer::UpdateAllRenderers();
    EXPECT_EQ(renderer->GetSceneHandle(), kInvalidSceneHandle) << "no mesh yet";
    renderer->SetSharedMesh(Mesh::Internal_Create());
    Renderer::UpdateAllRenderers();
    ASSERT_EQ(renderer->GetSceneHandle(), 0);

    Plane plane(Vector3f(1, 0, 0), 0.0f);
    SceneCullingParameters params;
    params.planes = &plane;
    params.planeCount = 1;
    scene->CullEntries(params, nullptr, nullptr);
    EXPECT_TRUE(renderer->IsSeenByCamera());
    // No CullEntries call comes between the two notices. The first still counts the cull above,
    // and the second finds no newer one and drops the visibility.
    scene->SendInvisibleNotices(); // seen in the frame just ended
    EXPECT_TRUE(renderer->IsSeenByCamera());
    scene->SendInvisibleNotices(); // not seen since
    EXPECT_FALSE(renderer->IsSeenByCamera());

    GameObject* doomed = CreateGameObject("doomed", "Transform", nullptr);
    // The ID is read while the object is alive. After the deletion the pointer dangles, and only a
    // lookup by ID can show that the object is gone.
    const int doomedID = doomed->GetInstanceID();
    scene->QueueObjectForDeletion(doomed);
    scene->DeletePendingObjects();
    EXPECT_EQ(ResolveInstanceID(doomedID), nullptr);
}

TEST_F(RenderingHooksTest, LightmapMaterialAndTransformHooks)
{
    LightmapSettings* current = MakeLightmaps(2);
    LightmapSettings* loaded = MakeLightmaps(3);
    EXPECT_EQ(GetLightmapCount(current), 2);
    EXPECT_EQ(GetLightmapCount(scene), 0) << "not lightmap settings";
    // The current maps keep indices 0 and 1 and the loaded ones follow at 2 to 4. A renderer that
    // used loaded map 1 therefore needs index 2 + 1 = 3, the value set below.
    AppendLightmaps(current, loaded);
    EXPECT_EQ(GetLightmapCount(current), 5);

    GameObject* go = CreateGameObject("r", "Transform", nullptr);
    Renderer* renderer = dynamic_pptr_cast<Renderer>(AddComponent(*go, 23));
    ASSERT_NE(renderer, nullptr);
    // A new renderer answers 255, while an object that is not a renderer answers -1, so callers
    // can tell the two cases apart.
    EXPECT_EQ(GetRendererLightmapIndexHook(renderer), 255);
    EXPECT_EQ(GetRendererLightmapIndexHook(go), -1);
    SetRendererLightmapIndexHook(renderer, 2 + 1);
    EXPECT_EQ(renderer->GetLightmapIndex(), 3);

    // The lightmap settings stand in for a material here: the checks compare just the slot count
    // and the stored instance ID.
    SetRendererMaterialHook(renderer, 0, loaded);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), loaded->GetInstanceID());

    // Checking for null first shows that the transform found afterwards came from the create call.
    EXPECT_EQ(GetRendererDefaultTransform(), nullptr);
    CreateRendererDefaultTransform();
    ASSERT_NE(GetRendererDefaultTransform(), nullptr);
    ReleaseRendererDefaultTransform();
    EXPECT_EQ(GetRendererDefaultTransform(), nullptr);
}
// The shader hooks start the shader language with the name-map lookup for
// Fallback, Dependency and UsePass and the render-texture services for grab
// passes, and take both away again at shutdown.
TEST_F(RenderingHooksTest, ShaderHooksInstallTheLookupAndTheGrabServices)
{
    // Both services are cleared first, so that anything installed earlier cannot satisfy the
    // checks after InitializeShaderGlobals.
    ShaderLab::SetShaderLookupFunction(nullptr);
    ShaderLab::SetGrabPassServices(nullptr);
    InitializeShaderGlobals();
    EXPECT_NE(ShaderLab::GetShaderLookupFunction(), nullptr);
    EXPECT_NE(ShaderLab::GetGrabPassServices(), nullptr);
    // Starting from -1 shows that the lookup itself writes the 0 when it finds no shader.
    int instanceID = -1;
    EXPECT_EQ(ShaderLab::GetShaderLookupFunction()("VertexLit", &instanceID), nullptr) << "no name map";
    EXPECT_EQ(instanceID, 0);
    CleanupShaderGlobals();
    EXPECT_EQ(ShaderLab::GetShaderLookupFunction(), nullptr);
    EXPECT_EQ(ShaderLab::GetGrabPassServices(), nullptr);
}
} // namespace
