// Mesh renderers drawn on the ES 2.0 device over the kit's 64 x 64 headless
// main surface: the built-in cube lit by the "Diffuse" shader and a two-bone
// bar bent by its skinned renderer, each compared with its golden picture.
#include "tests/support/gfx/GLES20PixelTest.h"

#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/pass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/BuiltinMeshes.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <algorithm>
#include <cstring>

using Duzad::Material;

namespace
{
// Draws real mesh renderers through the ES 2.0 device into a headless surface and compares the
// pixels read back with stored pictures. This constant registers the GL environment with the test
// framework before main runs. The fixture starts the device and sets the camera, shader keywords
// and script mapper; each test then builds a material, a mesh and a game object, clears, draws and
// reads back. The skinned test draws twice, to check that a second skin moves on to another GL
// buffer without changing the picture.
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(2));
const int kVecLightColor0 = 18; // _LightColor0

std::string Golden(const char* name)
{
    return std::string(DUZAD_MESH_GOLDENS_DIR) + "/" + name;
}

class MeshDrawTest : public GLES20PixelTest
{
protected:
    void SetUp() override
    {
        PersistentTest::SetUp();
        // A failed assertion inside StartDevice only leaves StartDevice; the wrapper makes SetUp
        // stop too, before the device is used.
        ASSERT_NO_FATAL_FAILURE(StartDevice(false));
        const HeadlessGLContext& context = HeadlessGLContext::Shared();
        device->SetViewport(0, 0, context.GetWidth(), context.GetHeight());
        GetActiveShaderKeywords().Reset();
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScriptMapper, m_Mapper);
        MakeBuiltinTextureSet();
        // A camera at the origin looking along +z with a 60 degree view.
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        device->SetProjectionMatrix(projection);
        Matrix4x4f view;
        // View space looks down -z, so z is flipped: an object at world z = 3 ends up at -3, in
        // front of the camera.
        view.SetScale(Vector3f(1, 1, -1));
        device->SetViewMatrix(view.GetPtr());
    }

    // The scene goes first and the device last, so that objects and the error shader are released
    // while the device they were made on still exists.
    void TearDown() override
    {
        GetActiveShaderKeywords().Reset();
        DeleteAllGameObjects();
        GameObject::ClearActiveLists();
        SetManagerByIndex(kScriptMapper, nullptr);
        ResetBuiltinTextureSet();
        PersistentTest::TearDown();
        Shader::DeleteErrorRuntime();
        StopDevice();
    }

    Texture2D* MakeWhiteTexture()
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        EXPECT_TRUE(texture->AllocatePixels(1, 1, kTexFormatRGBA32, 0, 1));
        // One RGBA32 pixel is 4 bytes. All 255 samples as 1.0, so multiplying by the texture
        // leaves the material's colour unchanged.
        std::memset(texture->GetRawImageData(), 255, 4);
        texture->SendPixelsToDevice(true);
        return texture;
    }

    void ClearTo(float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1};
        // Depth is cleared to 1, the far end, so the first surface drawn passes the depth test.
        device->Clear(kGfxClearColor | kGfxClearDepth, color, 1, 0);
    }

    // Applies pass 0 of the material's shader and draws the renderer with
    // its cached world matrix, as the render loop does.
    void Draw(Renderer& renderer, Material& material)
    {
        // The result is dropped; the call is made to bring the cached geometry read next up to
        // date with the transform.
        renderer.GetWorldBounds();
        const CachedGeometry& geometry = renderer.GetCachedGeometry();
        device->SetWorldMatrixAndType(geometry.worldMatrix.GetPtr(), geometry.transformType);
        ShaderLab::Pass* pass = material.GetShader()->GetShaderLabShader()->GetSubShaders()[0]->GetPass(0);
        const VertexChannelBindings* channels = pass->ApplyPass(&material.GetProperties());
        // A failure here returns from Draw before Render can use null bindings, but the calling
        // test goes on to its picture comparison.
        ASSERT_NE(channels, nullptr);
        renderer.Render(0, channels);
    }

    ScriptMapper* m_Mapper = nullptr;
};
} // namespace

TEST_F(MeshDrawTest, LitCubeMatchesItsGolden)
{
    Shader* shader = MakeShader(ReadDataShader("Normal-Diffuse.shader"));
    ASSERT_TRUE(shader->IsUsable());
    Material* material = Material::CreateMaterial(*shader, 0);
    material->SetTexture(FastPropertyName("_MainTex"), MakeWhiteTexture());
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.9f, 0.6f, 0.3f, 1));

    MeshSource source;
    const char* name = nullptr;
    ASSERT_TRUE(MakePrimitiveSource(10202, source, name));
    Mesh* cube = Mesh::Internal_Create();
    FillMeshFromSource(*cube, source);
    // The component names are a variable argument list, ended by the nullptr.
    GameObject* go = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    static_cast<MeshFilter*>(go->QueryComponentExactClass(MeshFilter::kClassID))->SetSharedMesh(cube);
    auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentExactClass(MeshRenderer::kClassID));
    // The mesh was given to the filter only; this checks that it reached the renderer on the same
    // object.
    ASSERT_EQ(renderer->GetCachedMesh(), cube);
    Transform* transform = go->QueryComponent<Transform>();
    // At distance 3 the 60 degree view reaches 3 * tan(30) = 1.73 above and below the centre,
    // which leaves background in the corners.
    transform->SetLocalPosition(Vector3f(0, 0, 3));
    transform->SetLocalRotation(EulerToQuaternion(Vector3f(0.5f, 0.7f, 0.0f)));

    // A directional light from the upper left behind the camera.
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("DIRECTIONAL"));
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("LIGHTMAP_OFF"));
    device->GetBuiltinParamValues().GetVectorParam(kVecLightColor0) = Vector4f(0.5f, 0.5f, 0.5f, 1);
    device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightModelAmbient) = Vector4f(0.1f, 0.1f, 0.1f, 1);
    // Points from the scene to the light: left, up, and back towards the camera, which looks along
    // +z.
    const Vector3f toLight = Normalize(Vector3f(-0.4f, 0.6f, -0.7f));
    device->GetBuiltinParamValues().GetVectorParam(kShaderVecWorldSpaceLightPos0) =
        Vector4f(toLight.x, toLight.y, toLight.z, 0);
    ClearTo(0.1f, 0.1f, 0.2f);
    Draw(*renderer, *material);
    const RGBAImage image = HeadlessGLContext::Shared().ReadBack();
    // The clear colour in bytes: 0.1 * 255 = 25.5, so 26, and 0.2 * 255 = 51, each within 2.
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 6, 6, 26, 26, 51, 255, 2)) << "background";
    EXPECT_TRUE(MatchesGolden(image, Golden("lit-cube.png"), "lit-cube", 2));
}

TEST_F(MeshDrawTest, SkinnedBarBendsAsItsGolden)
{
    // Unlit and of one colour, so the picture depends on the bar's shape alone; Cull Off makes the
    // winding irrelevant.
    Shader* shader = MakeShader("Shader \"Test/Flat\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                                "SubShader { Pass { Cull Off Color [_Color] } } }");
    ASSERT_TRUE(shader->IsUsable());
    Material* material = Material::CreateMaterial(*shader, 0);
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.2f, 0.8f, 0.4f, 1));

    // A bar 2 long and 0.4 high along x in 8 segments; the left half
    // follows bone 0, the right half bone 1 at x = 1, blended near the joint.
    Mesh* bar = Mesh::Internal_Create();
    std::vector<Vector3f> positions;
    std::vector<BoneInfluence> skin;
    // Nine columns of two vertices, 18 in all; column i holds vertices 2i (bottom) and 2i + 1
    // (top).
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j < 2; ++j)
        {
            const float x = float(i) * 0.25f;
            positions.emplace_back(x, float(j) * 0.4f - 0.2f, 0.0f);
            // Bone 1's share: 0 up to x = 0.75, 0.5 at x = 1 and 1 from x = 1.25, so only the
            // column at the joint is blended.
            const float right = std::clamp((x - 0.75f) * 2.0f, 0.0f, 1.0f);
            skin.push_back({{1 - right, right, 0, 0}, {0, 1, 0, 0}});
        }
    ASSERT_TRUE(bar->SetVertices(positions.data(), uint32_t(positions.size())));
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 8; ++i)
        indices.insert(indices.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 2, 2 * i + 1, 2 * i + 3});
    ASSERT_TRUE(bar->SetIndices(indices.data(), uint32_t(indices.size()), 0, 0));
    ASSERT_TRUE(bar->SetBoneWeights(skin.data(), uint32_t(skin.size())));
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    // The inverse of bone 1's rest position: it moves the joint at x = 1 to the bone's origin, so
    // that the bone's rotation turns about the joint.
    poses[1].SetTranslate(Vector3f(-1, 0, 0));
    bar->SetBindposes(poses, 2);

    GameObject* go = CreateGameObject("Bar", "Transform", "SkinnedMeshRenderer", nullptr);
    auto* renderer = static_cast<SkinnedMeshRenderer*>(go->QueryComponentExactClass(SkinnedMeshRenderer::kClassID));
    Transform* root = go->QueryComponent<Transform>();
    // Puts the bar at world x from -1 to 1, centred across the view.
    root->SetLocalPosition(Vector3f(-1, -0.5f, 3));
    std::vector<PPtr<Transform>> bones;
    for (int b = 0; b < 2; ++b)
    {
        GameObject* bone = CreateGameObject("Bone", "Transform", nullptr);
        Transform* t = bone->QueryComponent<Transform>();
        t->SetParent(root);
        // Set after the parent, so it is relative to the root: bone 1 lands at world (0, -0.5, 3).
        t->SetLocalPosition(Vector3f(float(b), 0, 0));
        bones.push_back(PPtr<Transform>(t));
    }
    // The second bone bends the bar up by 60 degrees.
    bones[1]->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.14159265f / 3));
    renderer->SetMesh(bar);
    renderer->SetBones(bones);
    renderer->SetQuality(2);
    // Requests a skin, which the next draw carries out; without it there would be no skinned
    // vertices to compare.
    renderer->BecameVisible();

    ClearTo(0, 0, 0);
    Draw(*renderer, *material);
    const RGBAImage image = HeadlessGLContext::Shared().ReadBack();
    // The unbent left end and the raised right end are both covered.
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 4, 4, 0, 0, 0, 255, 2)) << "background";
    EXPECT_TRUE(MatchesGolden(image, Golden("skinned-bar.png"), "skinned-bar", 2));

    // The golden was drawn through a static buffer written again at every
    // skin; the renderer now skins into its streamed buffer, mapped: the
    // next skin goes into the next of its three GL buffers and draws the
    // same picture.
    VBO* buffer = renderer->GetVertexBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->IsStreamed());
    EXPECT_EQ(buffer->GetUsageMode(), int(VBO::kUsageStreamed));
    // Taken before the second skin, to be compared with the buffer in use after it. The cast
    // relies on the fixture's ES 2.0 device having made the buffer.
    const unsigned first = static_cast<GLES2VBO*>(buffer)->GetCurrentBuffer();
    renderer->BecameVisible(); // skinned again at the next draw
    ClearTo(0, 0, 0);
    Draw(*renderer, *material);
    EXPECT_NE(static_cast<GLES2VBO*>(buffer)->GetCurrentBuffer(), first);
    // Nothing in the pose has changed, so the same golden applies; the separate label tells the
    // two comparisons apart.
    EXPECT_TRUE(MatchesGolden(HeadlessGLContext::Shared().ReadBack(), Golden("skinned-bar.png"), "skinned-bar-again", 2));
}
