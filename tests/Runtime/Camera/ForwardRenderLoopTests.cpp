// The forward render loop on the ES 2.0 device: whole camera frames through
// the render manager into the headless 64 x 64 back buffer, with computed
// colours. Objects whose pass records a case inspects sit in the transparent
// queue, the loop's last pass of the frame.
#include "tests/support/rendering/ForwardRenderingTestSupport.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "tools/playerdata/BuiltinMeshes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "External/shaderlab/Library/pass.h"

#include <cmath>
#include <cstdlib>

namespace
{
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(2));

// Interned per use: each test's teardown shuts the shader language down.
FastPropertyName MainTex()
{
    return FastPropertyName("_MainTex");
}
FastPropertyName ColorName()
{
    return FastPropertyName("_Color");
}

// Unlit passes of constant colour by light mode; "Queue" puts the object in
// the transparent pass when the case reads its records.
std::string ConstantPassesShader(const char* name, const char* queue, const char* passes)
{
    return std::string("Shader \"") + name + "\" { SubShader { Tags { \"Queue\" = \"" + queue + "\" } " +
           passes + " } }";
}

ForwardRenderLoop& LoopOf(Camera& camera)
{
    return camera.GetRenderLoop().GetForwardLoop();
}

class ForwardRenderLoopTest : public ForwardRenderingTest
{
protected:
    // A directional light shining along +Z rotated by degrees about Y.
    Light& Directional(const ColorRGBAf& color, float degrees = 0.0f)
    {
        return MakeTestLight(kLightDirectional, Vector3f(0, 0, -5),
                             AxisAngleToQuaternion(Vector3f(0, 1, 0), degrees * 3.14159265f / 180.0f), color);
    }
};

TEST_F(ForwardRenderLoopTest, VertexLitFallbackQuadIsLitAndShadowKeywordsEndReset)
{
    Shader* shader = MakeShader(R"(Shader "Test/VertexRed" {
Properties { _Color ("Main Color", Color) = (1,0,0,1) }
SubShader { Pass { Tags { "LightMode" = "Vertex" }
  Material { Diffuse [_Color] Ambient [_Color] }
  Lighting On } } })");
    ASSERT_TRUE(shader->IsUsable());
    Camera& camera = MakeCamera();
    Directional(ColorRGBAf(1, 1, 1, 1));
    MakeBox("quad", Vector3f(0, 0, 0), MakeMaterial(*shader)->GetInstanceID(), true, 4.0f);
    // A shadow keyword left on from elsewhere is reset by the loop.
    GetActiveShaderKeywords().Enable(GetShadowKeyword(1));

    const RGBAImage image = Frame();
    EXPECT_TRUE(RegionHasColor(image, 28, 28, 8, 8, 255, 0, 0, 255, 2));
    EXPECT_TRUE(GetActiveShaderKeywords().IsEnabled(GetShadowKeyword(0))) << "SHADOWS_OFF";
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(GetActiveShaderKeywords().IsEnabled(GetShadowKeyword(i))) << i;
    EXPECT_EQ(Logged().find("rror"), std::string::npos) << Logged();
    (void)camera;
}

TEST_F(ForwardRenderLoopTest, DiffuseForwardBasePassReadsTheComputedNDotLColour)
{
    DataShader("Normal-VertexLit.shader");
    Shader* diffuse = DataShader("Normal-Diffuse.shader");
    ASSERT_TRUE(diffuse->IsUsable());
    Duzad::Material* material = MakeMaterial(*diffuse);
    material->SetTexture(MainTex(), MakeColorTexture(255, 255, 255, 255));
    material->SetColor(ColorName(), ColorRGBAf(1, 1, 1, 1));
    MakeCamera();
    // 60 degrees off the quad's normal: N.L = 0.5; the base pass doubles.
    const ColorRGBAf light(0.5f, 0.25f, 0.125f, 1);
    Directional(light, 60.0f);
    MakeBox("quad", Vector3f(0, 0, 0), material->GetInstanceID(), true, 4.0f);

    const RGBAImage image = Frame();
    EXPECT_TRUE(RegionHasColor(image, 28, 28, 8, 8, Byte(light.r * 2 * 0.5f), Byte(light.g * 2 * 0.5f),
                               Byte(light.b * 2 * 0.5f), 255, 2));
    EXPECT_EQ(Logged().find("rror"), std::string::npos) << Logged();
}

TEST_F(ForwardRenderLoopTest, AnObjectWithoutForwardOrVertexSubShaderIsNotDrawn)
{
    Shader* shader = MakeShader(
        ConstantPassesShader("Test/ShadowOnly", "Transparent",
                             "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Color (1,1,1,1) }"));
    Camera& camera = MakeCamera(ColorRGBAf(0, 0, 1, 1));
    Directional(ColorRGBAf(1, 1, 1, 1));
    MakeBox("quad", Vector3f(0, 0, 0), MakeMaterial(*shader)->GetInstanceID(), true, 4.0f);

    const RGBAImage image = Frame();
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 64, 64, 0, 0, 255, 255, 0));
    ForwardRenderLoop& loop = LoopOf(camera);
    ASSERT_EQ(loop.GetObjectData().size(), 1u) << "the skipped object keeps its entry";
    EXPECT_EQ(loop.GetObjectData()[0].subShaderIndex, -1);
    EXPECT_TRUE(loop.GetPasses().empty());
}

// Base (blue 0.5) and additive (red 0.25, added) passes: which are drawn
// depends on the additive lights.
TEST_F(ForwardRenderLoopTest, AdditivePassesFollowTheAdditiveLights)
{
    Shader* shader =
        MakeShader(ConstantPassesShader("Test/BaseAdd", "Transparent",
                                        "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Color (0,0,0.5,1) } "
                                        "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One "
                                        "ZWrite Off Color (0.25,0,0,1) }"));
    Camera& camera = MakeCamera();
    Directional(ColorRGBAf(1, 1, 1, 1));
    MakeBox("quad", Vector3f(0, 0, 0), MakeMaterial(*shader)->GetInstanceID(), true, 4.0f);
    ForwardRenderLoop& loop = LoopOf(camera);

    RGBAImage image = Frame();
    EXPECT_TRUE(RegionHasColor(image, 28, 28, 8, 8, 0, 0, 128, 255, 2));
    ASSERT_EQ(loop.GetPasses().size(), 1u);
    EXPECT_EQ(LightModeOf(loop.GetPasses()[0].data), int(ShaderLab::kLightModeForwardBase));
    EXPECT_NE(loop.GetPasses()[0].data & kForwardFirstPassFlag, 0u);
    EXPECT_EQ(loop.GetPasses()[0].data & kForwardMultiPassFlag, 0u) << "no additive light: not multi-pass";

    // Two point lights become the additive lights: FORWARDADD twice.
    MakeTestLight(kLightPoint, Vector3f(-0.5f, 0, -1), Quaternionf::identity(), ColorRGBAf(1, 1, 1, 1), 1,
                  20);
    MakeTestLight(kLightPoint, Vector3f(0.5f, 0, -1), Quaternionf::identity(), ColorRGBAf(1, 1, 1, 1), 1, 20);
    image = Frame();
    const ObjectLightSet* lights = loop.GetLightSet(0);
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->addLightCount, 2);
    ASSERT_EQ(loop.GetPasses().size(), 2u);
    EXPECT_EQ(LightModeOf(loop.GetPasses()[1].data), int(ShaderLab::kLightModeForwardAdd));
    for (const RenderPassRecord& record : loop.GetPasses())
        EXPECT_NE(record.data & kForwardMultiPassFlag, 0u);
    EXPECT_TRUE(RegionHasColor(image, 28, 28, 8, 8, 128, 0, 128, 255, 2)) << "0.25 added twice";
    EXPECT_EQ(loop.GetMaterialSetupCount(), 3) << "the base pass, then one per additive light";
}

TEST_F(ForwardRenderLoopTest, VertexFallbackDrawsVertexLMPassesForLightmappedObjects)
{
    Shader* shader =
        MakeShader(ConstantPassesShader("Test/VertexModes", "Transparent",
                                        "Pass { Tags { \"LightMode\" = \"Vertex\" } Color (0,1,0,1) } "
                                        "Pass { Tags { \"LightMode\" = \"VertexLM\" } Color (0,0,1,1) }"));
    Camera& camera = MakeCamera();
    BaseRenderer& box =
        MakeBox("quad", Vector3f(0, 0, 0), MakeMaterial(*shader)->GetInstanceID(), true, 4.0f);
    ForwardRenderLoop& loop = LoopOf(camera);

    struct Case
    {
        int lightmapIndex;
        int lightMode;
        int g, b;
    };
    const Case cases[] = {{-1, ShaderLab::kLightModeVertex, 255, 0},
                          {0, ShaderLab::kLightModeVertexLM, 0, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lightmapIndex);
        box.SetLightmapIndex(c.lightmapIndex);
        const RGBAImage image = Frame();
        ASSERT_EQ(loop.GetPasses().size(), 1u);
        EXPECT_EQ(LightModeOf(loop.GetPasses()[0].data), c.lightMode);
        EXPECT_TRUE(RegionHasColor(image, 28, 28, 8, 8, 0, c.g, c.b, 255, 2));
    }
}

// Fifty boxes with one material run as one state: one material set-up,
// every box queued behind it; the same boxes with a material each need one
// set-up per box and draw the same picture.
TEST_F(ForwardRenderLoopTest, BoxesSharingAMaterialShareOneSetupAndDrawTheSameFrame)
{
    DataShader("Normal-VertexLit.shader");
    Shader* shader = DataShader("Alpha-Diffuse.shader");
    ASSERT_TRUE(shader->IsUsable());
    Texture2D* white = MakeColorTexture(255, 255, 255, 255);
    auto material = [&](const ColorRGBAf& color)
    {
        Duzad::Material* m = MakeMaterial(*shader);
        m->SetTexture(MainTex(), white);
        m->SetColor(ColorName(), color);
        return m;
    };
    Camera& camera = MakeCamera(ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
    Directional(ColorRGBAf(0.5f, 0.5f, 0.5f, 1), 30.0f);
    Duzad::Material* shared = material(ColorRGBAf(0.8f, 0.6f, 0.4f, 1));
    std::vector<BaseRenderer*> boxes;
    for (int i = 0; i < 50; ++i)
        boxes.push_back(&MakeBox("box", Vector3f(-4.5f + float(i % 10), -2.0f + float(i / 10), 2.0f),
                                 shared->GetInstanceID(), false, 0.6f));
    ForwardRenderLoop& loop = LoopOf(camera);

    const RGBAImage batched = Frame();
    EXPECT_EQ(loop.GetPasses().size(), 50u);
    EXPECT_EQ(loop.GetMaterialSetupCount(), 1);

    for (BaseRenderer* box : boxes)
        SetBoxMaterial(*box, material(ColorRGBAf(0.8f, 0.6f, 0.4f, 1))->GetInstanceID());
    const RGBAImage single = Frame();
    EXPECT_EQ(loop.GetMaterialSetupCount(), 50);
    EXPECT_TRUE(ImagesMatch(batched, single, 1));
}
// Fifty mesh renderers holding the built-in cube with one material: the
// batch queue hands them to the mesh renderers' dynamic batching, so they
// take fewer draw calls than cubes with the batches counted, and the picture
// equals the one drawn with dynamic batching switched off.
TEST_F(ForwardRenderLoopTest, MeshRenderersSharingAMaterialDrawInBatches)
{
    DataShader("Normal-VertexLit.shader");
    Shader* shader = DataShader("Alpha-Diffuse.shader");
    ASSERT_TRUE(shader->IsUsable());
    Duzad::Material* material = MakeMaterial(*shader);
    material->SetTexture(MainTex(), MakeColorTexture(255, 255, 255, 255));
    material->SetColor(ColorName(), ColorRGBAf(0.8f, 0.6f, 0.4f, 1));
    BuildSettings* buildSettings = static_cast<BuildSettings*>(
        Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    buildSettings->enableDynamicBatching = true;
    SetManagerByIndex(kBuildSettings, buildSettings);

    MeshSource source;
    const char* name = nullptr;
    ASSERT_TRUE(MakePrimitiveSource(10202, source, name));
    Mesh* cube = Mesh::Internal_Create();
    FillMeshFromSource(*cube, source);
    MakeCamera(ColorRGBAf(0.1f, 0.1f, 0.1f, 1));
    Directional(ColorRGBAf(0.5f, 0.5f, 0.5f, 1), 30.0f);
    for (int i = 0; i < 50; ++i)
    {
        GameObject* go = CreateGameObject("cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        static_cast<MeshFilter*>(go->QueryComponentExactClass(MeshFilter::kClassID))->SetSharedMesh(cube);
        auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentExactClass(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, material->GetInstanceID());
        Transform* transform = go->QueryComponent<Transform>();
        transform->SetLocalPosition(Vector3f(-4.5f + float(i % 10), -2.0f + float(i / 10), 2.0f));
        transform->SetLocalScale(Vector3f(0.6f, 0.6f, 0.6f));
    }

    GetGfxDevice().ResetFrameStats();
    const RGBAImage batched = Frame();
    const FrameStats withBatching = GetGfxDevice().GetFrameStats();
    EXPECT_LT(withBatching.drawCalls, 50);
    EXPECT_GT(withBatching.batches, 0);
    int lit = 0; // pixels of the cubes, brighter than the clear colour
    for (size_t i = 0; i < batched.pixels.size(); i += 4)
        lit += batched.pixels[i] > 60 ? 1 : 0;
    EXPECT_GT(lit, 200);

    buildSettings->enableDynamicBatching = false;
    GetGfxDevice().ResetFrameStats();
    const RGBAImage single = Frame();
    const FrameStats withoutBatching = GetGfxDevice().GetFrameStats();
    EXPECT_GE(withoutBatching.drawCalls, 50);
    EXPECT_EQ(withoutBatching.batches, 0);
    EXPECT_TRUE(ImagesMatch(batched, single, 1));
    EXPECT_EQ(Logged().find("rror"), std::string::npos) << Logged();

    SetManagerByIndex(kBuildSettings, nullptr);
    DeleteObjectWithLabel(buildSettings);
}

// The code-built demo scene in a 160 x 120 texture against its reviewed
// picture (DUZAD_UPDATE_GOLDEN=1 writes it anew).
TEST_F(ForwardRenderLoopTest, TheCodeBuiltDemoSceneMatchesItsReviewedPicture)
{
    RenderTexture* target = nullptr;
    BuildDemoScene(160, 120, target);
    Frame();
    const RGBAImage image = ReadTexture(*target);
    const std::string golden = std::string(DUZAD_CAMERA_TEST_ASSETS) + "/demo-scene-160x120.png";
    if (std::getenv("DUZAD_UPDATE_GOLDEN") != nullptr)
        ASSERT_TRUE(WritePNG(golden, image));
    EXPECT_TRUE(MatchesGoldenOnFlatRegions(image, golden, "demo-scene", 2));
    EXPECT_EQ(Logged().find("rror"), std::string::npos) << Logged();
}
} // namespace

// "Hall/Diffuse" (the hall's floor and walls) draws in one pass what
// "Diffuse" draws with its base and additive passes: a point light becomes
// a vertex light of the base pass, lit as the additive pass lights it. Out
// of reach of every vertex the light adds exactly nothing either way; in
// reach both pictures agree and differ from the unlit one.
TEST_F(ForwardRenderLoopTest, HallDiffuseLightsAPointLightAsTheAdditivePassOfDiffuse)
{
    DataShader("Normal-VertexLit.shader");
    Shader* diffuse = DataShader("Normal-Diffuse.shader");
    Shader* hall = DataShader("Hall-Diffuse.shader");
    ASSERT_TRUE(diffuse->IsUsable());
    ASSERT_TRUE(hall->IsUsable());
    auto material = [&](Shader& shader) {
        Duzad::Material* m = MakeMaterial(shader);
        m->SetTexture(MainTex(), MakeColorTexture(200, 180, 160, 255));
        m->SetColor(ColorName(), ColorRGBAf(1, 1, 1, 1));
        return m->GetInstanceID();
    };
    const int diffuseMaterial = material(*diffuse);
    const int hallMaterial = material(*hall);
    MakeCamera();
    Directional(ColorRGBAf(0.2f, 0.2f, 0.2f, 1), 30.0f);
    // Off centre just in front of the quad (4 x 4 at z = -2), so that the
    // light falls off across it.
    Light& point = MakeTestLight(kLightPoint, Vector3f(1.0f, 0.5f, -2.5f), Quaternionf::identity(),
                                 ColorRGBAf(0.5f, 0.35f, 0.2f, 1), 1.0f, 10.0f);
    BaseRenderer& quad = MakeBox("quad", Vector3f(0, 0, 0), diffuseMaterial, true, 4.0f);

    const RGBAImage reached = Frame();
    SetBoxMaterial(quad, hallMaterial);
    EXPECT_TRUE(ImagesMatch(Frame(), reached, 2)) << "the point light in reach";

    // The quad's corners lie 1.9 to 3.9 away: a range of 1.8 reaches none
    // of them.
    point.SetRange(1.8f);
    const RGBAImage unreached = Frame();
    SetBoxMaterial(quad, diffuseMaterial);
    EXPECT_TRUE(ImagesMatch(Frame(), unreached, 0)) << "the point light out of reach";
    EXPECT_FALSE(ImagesMatch(reached, unreached, 8)) << "the light in reach shows";
    EXPECT_EQ(Logged().find("rror"), std::string::npos) << Logged();
}

// "Hall/Plain" (the hall's walls) takes its colour as it is where
// "Hall/Diffuse" multiplies it by a white texture. Lit by the directional
// light alone (the walls' case) the pictures are the same; with a point
// light as a vertex light, whose colour varies across the quad, the
// rasteriser interpolates the untextured shader's light on another path,
// a step apart at most.
TEST_F(ForwardRenderLoopTest, HallPlainDrawsWhatHallDiffuseDrawsOnWhite)
{
    DataShader("Normal-VertexLit.shader");
    Shader* hall = DataShader("Hall-Diffuse.shader");
    Shader* plain = DataShader("Hall-Plain.shader");
    ASSERT_TRUE(hall->IsUsable());
    ASSERT_TRUE(plain->IsUsable());
    const ColorRGBAf wall(0.45f, 0.4f, 0.6f, 1);
    Duzad::Material* onWhite = MakeMaterial(*hall);
    onWhite->SetTexture(MainTex(), MakeColorTexture(255, 255, 255, 255));
    onWhite->SetColor(ColorName(), wall);
    Duzad::Material* plainWall = MakeMaterial(*plain);
    plainWall->SetColor(ColorName(), wall);
    MakeCamera();
    Directional(ColorRGBAf(0.6f, 0.57f, 0.51f, 1), 30.0f);
    Light& point = MakeTestLight(kLightPoint, Vector3f(1.0f, 0.5f, -2.5f), Quaternionf::identity(),
                                 ColorRGBAf(1, 0.8f, 0.6f, 1), 1.0f, 10.0f);
    BaseRenderer& quad = MakeBox("quad", Vector3f(0, 0, 0), onWhite->GetInstanceID(), true, 4.0f);

    const RGBAImage reached = Frame();
    SetBoxMaterial(quad, plainWall->GetInstanceID());
    EXPECT_TRUE(ImagesMatch(Frame(), reached, 1)) << "the point light in reach";

    point.SetRange(1.8f);
    const RGBAImage unreached = Frame();
    SetBoxMaterial(quad, onWhite->GetInstanceID());
    EXPECT_TRUE(ImagesMatch(Frame(), unreached, 0)) << "the directional light alone";
    EXPECT_FALSE(ImagesMatch(reached, unreached, 8)) << "the light in reach shows";
    EXPECT_EQ(Logged().find("rror"), std::string::npos) << Logged();
}
