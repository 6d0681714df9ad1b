// The vertex-lit render loop on the ES 1.1 device, through the render
// manager and a camera on the vertex-lit path: which sub-shader and passes an
// object draws (lightmapped only when its lightmap exists), and what the
// state key keeps between consecutive objects (the pass set-up, the texture
// stages inside the loop) and what breaks it (a new lightmap index).
#include "tests/Runtime/Camera/CameraTestObjects.h"
#include "tests/Runtime/Camera/VertexLitTestObjects.h"
#include "tests/support/gfx/GLESTestSupport.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Renders small scenes through the real render manager and observes them from two sides. A draw
// callback stores GL's state at each draw in g_Draws, and a device subclass counts the calls that
// the loop makes only when its state key changes. Frame() resets the counters but not g_Draws, so
// a test that renders twice clears the list itself. The GL environment is registered by this
// initializer, before main runs, and googletest owns and deletes it.
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(1));

// What each draw of a test renderer saw: GL's current colour (the pass's
// Color) and the texture-environment calls made since the frame began.
struct DrawRecord
{
    float color[4];
    // A running total, not the cost of this one draw: if two consecutive records hold the same
    // number, nothing was sent between them.
    int texEnvCalls;
    const BaseRenderer* renderer;
};
// Global because the draw callback is a plain function without a context argument. It outlives
// each test, so SetUp empties it.
std::vector<DrawRecord> g_Draws;

int TexEnvCalls()
{
    CountingGLFunctions& counting = HeadlessGLContext::Shared().Counting();
    // The stage set-up may go through any of the three entry points, so their counts are summed.
    return counting.Count("glTexEnvi") + counting.Count("glTexEnvf") + counting.Count("glTexEnvfv");
}

void RecordDraw(const BaseRenderer& renderer)
{
    DrawRecord record;
    // Runs inside the renderer's draw, when the pass state is already applied, so the current
    // colour tells which pass is drawing.
    GL().GetFloatv(GL_CURRENT_COLOR, record.color);
    record.texEnvCalls = TexEnvCalls();
    record.renderer = &renderer;
    g_Draws.push_back(record);
}

// The device with counters on the two calls the loop's key decides.
class CountingDeviceGLES : public GfxDeviceGLES
{
public:
    void InvalidateTextureCombinerCache() override
    {
        // Both overrides count first and then forward, so the device behaves as it would without
        // the counters.
        ++invalidations;
        GfxDeviceGLES::InvalidateTextureCombinerCache();
    }
    void SetTextureCombiners(TextureCombiners* combiners, const ShaderLab::PropertySheet* props) override
    {
        ++combinerSets;
        GfxDeviceGLES::SetTextureCombiners(combiners, props);
    }
    int invalidations = 0;
    int combinerSets = 0;
};

// Each pass sets a colour of its own, red for Vertex and green for VertexLM, so a recorded colour
// identifies the pass without reading any pixels.
const char* kVertexLitShader = R"SL(Shader "Test/VertexLit" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
  Pass { Tags { "LightMode" = "Vertex" } Color (1,0,0,1) SetTexture [_MainTex] { combine texture * primary } }
  Pass { Tags { "LightMode" = "VertexLM" } Color (0,1,0,1) SetTexture [_MainTex] { combine texture } }
} })SL";
// Its one pass is for forward rendering and would record blue, so a draw made by mistake could not
// pass for a vertex-lit one.
const char* kForwardOnlyShader = R"SL(Shader "Test/ForwardOnly" {
SubShader { Pass { Tags { "LightMode" = "ForwardBase" } Color (0,0,1,1) } } })SL";

class VertexLitLoopTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The recording renderer class is registered while the engine classes start, ahead of any
        // MakeRenderer call that creates one.
        StartEngineClasses(
            []
            {
                RegisterDrawRecordingRenderer();
                SetDrawRecordingCallback(RecordDraw);
            });
        GLESDeviceTest::SetUp();
        // The counting device in place of the fixture's.
        SetGfxDevice(nullptr);
        // The global device pointer was cleared just before, so it never refers to the deleted
        // object. The fixture's own pointer is then redirected to the new device, which leaves one
        // device under both names.
        delete device;
        Captured([&] { counting = new CountingDeviceGLES(); });
        device = counting;
        SetGfxDevice(device);
        device->SetViewport(0, 0, Context().GetWidth(), Context().GetHeight());

        manager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, manager);
        manager->SetWindowRect(Rectf(0, 0, float(Context().GetWidth()), float(Context().GetHeight())));
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScene, scene);
        lightmaps = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kLightmapSettings, lightmaps);
        camera = &MakeCameraObject("camera", Vector3f(0, 0, -10));
        camera->SetRenderingPath(0);
        g_Draws.clear();
    }
    void TearDown() override
    {
        // The slots listed here are the ones SetUp filled; a manager added there needs its slot
        // added here. Objects go before the device they were created on, and the class registry is
        // cleaned up last.
        DeleteSceneAndManagers({int(kRenderManager), int(kScene), int(kLightmapSettings)});
        Shader::DeleteErrorRuntime();
        // The flag is global state, so it is cleared here in case a test ended with it still set.
        SetInsideVertexLitRenderLoop(false);
        SetDrawRecordingCallback(nullptr);
        GLESDeviceTest::TearDown();
        Object::CleanupAllClasses();
    }

    Duzad::Material* MakeMaterial(const char* text)
    {
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScript(text);
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(shader->IsUsable());
        return Duzad::Material::CreateMaterial(*shader, 0);
    }

    BaseRenderer& MakeRenderer(const char* name, float x, Duzad::Material* material, int lightmapIndex,
                               uint8_t rendererType = 0xff)
    {
        // The renderer is given the material's instance ID rather than its pointer, so the
        // material must be a registered object.
        return MakeDrawRecordingRenderer(name, x, material->GetInstanceID(), lightmapIndex, rendererType);
    }

    Texture2D* MakeTexture()
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        // One pixel is enough and its value is left unset: the tests look at pass colours and call
        // counts, not at the picture.
        EXPECT_TRUE(texture->AllocatePixels(1, 1, kTexFormatRGBA32, 0, 1));
        texture->SendPixelsToDevice(true);
        return texture;
    }

    void UseLightmaps(int count)
    {
        // Makes indices 0 to count - 1 valid; with a count of 2, index 1 has a lightmap and index
        // 2 does not. The count must not be negative, since the cast would turn it into a huge
        // size.
        std::vector<LightmapData> entries(static_cast<size_t>(count));
        for (LightmapData& entry : entries)
            entry.m_Lightmap = PPtr<Texture2D>(MakeTexture());
        lightmaps->SetLightmaps(entries);
    }

    void Frame()
    {
        // Brings the renderers up to date before the counters are zeroed, so changes made since
        // the last frame, such as a new lightmap index, take effect without being counted.
        UpdateAllRenderers();
        Counting().ResetCounts();
        counting->invalidations = 0;
        counting->combinerSets = 0;
        device->BeginFrame();
        manager->RenderCameras();
        device->EndFrame();
    }

    CountingDeviceGLES* counting = nullptr;
    RenderManager* manager = nullptr;
    Duzad::Scene* scene = nullptr;
    LightmapSettings* lightmaps = nullptr;
    Camera* camera = nullptr;
};

bool IsColor(const DrawRecord& d, float r, float g, float b)
{
    // Exact comparison works because the shaders use only 0 and 1 as components in the colours
    // tested. Alpha is not compared.
    return d.color[0] == r && d.color[1] == g && d.color[2] == b;
}
} // namespace

TEST_F(VertexLitLoopTest, AnIndexBeyondTheLightmapsDrawsTheVertexPass)
{
    UseLightmaps(2);
    Duzad::Material* material = MakeMaterial(kVertexLitShader);
    struct Case
    {
        int lightmapIndex;
        bool lightmapped;
    };
    // With two lightmaps, 2 is the first index out of range and 3 lies further beyond, while -1
    // stands for no lightmap. The lightmapped case comes second, so the cases after it also show
    // that its state does not carry over.
    const Case cases[] = {{3, false}, {1, true}, {-1, false}, {2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lightmapIndex);
        // Removes the previous case's object; otherwise the second case would record two draws
        // instead of one.
        DeleteDrawRecordingRenderers();
        MakeRenderer("object", 0, material, c.lightmapIndex);
        g_Draws.clear();
        Frame();
        ASSERT_EQ(g_Draws.size(), 1u) << "one matching pass";
        if (c.lightmapped)
            EXPECT_TRUE(IsColor(g_Draws[0], 0, 1, 0)) << "VERTEXLM";
        else
            EXPECT_TRUE(IsColor(g_Draws[0], 1, 0, 0)) << "VERTEX";
    }
}

TEST_F(VertexLitLoopTest, AShaderWithoutAVertexLitSubShaderDrawsNothing)
{
    Duzad::Material* forward = MakeMaterial(kForwardOnlyShader);
    Duzad::Material* vertexLit = MakeMaterial(kVertexLitShader);
    MakeRenderer("forward", -1, forward, -1);
    MakeRenderer("vertex", 1, vertexLit, -1);
    Frame();
    // Two objects are in view but one draw is recorded, and its red colour shows that it came from
    // the vertex-lit material.
    ASSERT_EQ(g_Draws.size(), 1u);
    EXPECT_TRUE(IsColor(g_Draws[0], 1, 0, 0));
}

TEST_F(VertexLitLoopTest, ALightmapIndexChangeBreaksTheBatchAndResetsTheStageCache)
{
    UseLightmaps(2);
    Duzad::Material* material = MakeMaterial(kVertexLitShader);
    MakeRenderer("a", -1, material, 0);
    BaseRenderer& second = MakeRenderer("b", 1, material, 0);
    Frame();
    ASSERT_EQ(g_Draws.size(), 2u);
    EXPECT_EQ(counting->combinerSets, 1) << "equal keys: the second object reuses the pass set-up";
    // The number of resets in an ordinary frame is measured rather than assumed. Frame() zeroes
    // the counter, so the later check compares two whole frames: n resets with equal indices, n +
    // 1 with different ones.
    const int sameIndexInvalidations = counting->invalidations;

    // Only the second object changes, so the keys become unequal between the two draws and the
    // pass is set up once for each of them.
    second.SetLightmapIndex(1);
    g_Draws.clear();
    Frame();
    ASSERT_EQ(g_Draws.size(), 2u);
    EXPECT_EQ(counting->combinerSets, 2) << "the lightmap index is part of the key";
    EXPECT_EQ(counting->invalidations, sameIndexInvalidations + 1) << "one more reset for the new lightmap";
}

TEST_F(VertexLitLoopTest, ConsecutiveDrawsOfOnePassAndSheetSendNoTexEnv)
{
    // Both objects share one material, and with it the pass and the property sheet, so the device
    // can recognise the stage set-up as already in place.
    Duzad::Material* material = MakeMaterial(kVertexLitShader);
    MakeRenderer("a", -1, material, -1);
    // Another renderer type: the key differs, the pass and sheet do not.
    MakeRenderer("b", 1, material, -1, 7);
    Frame();
    ASSERT_EQ(g_Draws.size(), 2u);
    // Without this check the test could pass for the wrong reason: with equal keys the second
    // object would skip the set-up altogether, and the unchanged call count would say nothing
    // about the device's cache.
    EXPECT_EQ(counting->combinerSets, 2) << "each object set its pass";
    EXPECT_GT(g_Draws[0].texEnvCalls, 0) << "the first draw set the stage up";
    EXPECT_EQ(g_Draws[1].texEnvCalls, g_Draws[0].texEnvCalls) << "the second sent no glTexEnv";
    EXPECT_FALSE(IsInsideVertexLitRenderLoop()) << "cleared at the end";
}
