// Shaders drawn on the ES 2.0 device over the kit's 64 x 64 headless main
// surface: the built-in resources as the builder writes them, keyword
// variants of GLSL programs, the lit "Diffuse" shader, the six-pass skybox
// and a grab pass over the temporary render-texture pool.
#include "tests/support/gfx/GLES20PixelTest.h"

#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/pass.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RenderTextureGrab.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/BuiltinResources.h"
#include "tools/playerdata/BuiltinSkin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using Duzad::Material;

namespace
{
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(2));

std::string& LogText()
{
    static std::string text;
    return text;
}

void RecordLog(const char* message, const char*, int)
{
    LogText() += message;
    LogText() += "\n";
}

class ShaderDrawTest : public GLES20PixelTest
{
protected:
    void SetUp() override
    {
        PersistentTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartDevice(true));
        const HeadlessGLContext& context = HeadlessGLContext::Shared();
        device->SetViewport(0, 0, context.GetWidth(), context.GetHeight());
        LogText().clear();
        SetLogCallback(RecordLog, true);
        GetActiveShaderKeywords().Reset();
    }

    void TearDown() override
    {
        GetActiveShaderKeywords().Reset();
        RemoveRenderTextureGrab();
        CleanupRenderBufferManager();
        SetManagerByIndex(kScriptMapper, nullptr);
        GetBuiltinResourceManager().Clear();
        ResetBuiltinTextureSet();
        PersistentTest::TearDown();
        Shader::DeleteErrorRuntime();
        SetLogCallback(nullptr, true);
        StopDevice();
    }

    // The name map as the player has it, empty.
    ScriptMapper& MakeNameMap()
    {
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScriptMapper, m_Mapper);
        return *m_Mapper;
    }

    // A 1 x 1 RGBA texture on the device.
    Texture2D* MakeColorTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        EXPECT_TRUE(texture->AllocatePixels(1, 1, kTexFormatRGBA32, 0, 1));
        uint8_t* p = texture->GetRawImageData();
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        texture->SendPixelsToDevice(true);
        return texture;
    }

    void ClearTo(float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1};
        device->Clear(kGfxClearColor | kGfxClearDepth, color, 1, 0);
    }

    // A quad from (x0, y0) to (x1, y1) in clip space, its normal along -z,
    // texture coordinates 0..1 over it; clockwise, the device's front face.
    void DrawQuad(float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1)
    {
        device->ImmediateBegin(kPrimitiveQuads);
        const float corners[4][4] = {{x0, y0, 0, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
        for (const auto& c : corners)
        {
            device->ImmediateNormal(0, 0, -1);
            device->ImmediateTexCoordAll(c[2], c[3], 0);
            device->ImmediateVertex(c[0], c[1], 0);
        }
        device->ImmediateEnd();
    }

    void IdentityMatrices()
    {
        const Matrix4x4f identity(Matrix4x4f::kIdentity);
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity.GetPtr());
        device->SetWorldMatrix(identity.GetPtr());
    }

    static ::testing::AssertionResult PixelIs(int x, int y, int r, int g, int b, int a = 255,
                                              int tolerance = 2)
    {
        return RegionHasColor(HeadlessGLContext::Shared().ReadBack(), x, y, 1, 1, r, g, b, a, tolerance);
    }

    Vector4f& BuiltinVector(int index) { return device->GetBuiltinParamValues().GetVectorParam(index); }
    Matrix4x4f& BuiltinMatrix(int index) { return device->GetBuiltinParamValues().GetMatrixParam(index); }

    ScriptMapper* m_Mapper = nullptr;
};

const int kShaderClassID = 48;
const int kMaterialClassID = 21;
const int kTexture2DClassID = 28;
const int kMatLightMatrix0 = 11; // _LightMatrix0
const int kVecLightColor0 = 18;  // _LightColor0
const int kVecLightmapST = 56;   // duzad_LightmapST
const int kTexLightmap = 9;      // duzad_Lightmap

TEST_F(ShaderDrawTest, BuiltinResourcesAreUsableOnTheES20Device)
{
    ASSERT_NO_FATAL_FAILURE(LoadBuiltinResources());
    BuiltinResourceManager& builtin = GetBuiltinResourceManager();

    // Loaded in path-ID order, each joins the name map, so "Diffuse" finds
    // "VertexLit" (6) for its fallback.
    ScriptMapper& names = MakeNameMap();
    struct Row
    {
        const char* file;
        const char* name;
        size_t subShaders; // after the fallback's were appended
        int firstPasses;
    };
    const Row rows[] = {
        {"Normal-VertexLit.shader", "VertexLit", 1, 1},
        {"Normal-Diffuse.shader", "Diffuse", 2, 2},
        {"Alpha-Diffuse.shader", "Transparent/Diffuse", 2, 2},
        {"Internal-BlitCopy.shader", "Hidden/BlitCopy", 1, 1},
        {"Internal-Flare.shader", "Hidden/Internal-Flare", 1, 1},
        {"skybox.shader", "RenderFX/Skybox", 2, 6},
        {"Internal-Halo.shader", "Hidden/Internal-Halo", 1, 1},
        {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip", 1, 1},
        {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText", 1, 1},
        {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", 1, 1},
        {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit", 1, 1},
        {"Font.shader", "GUI/Text Shader", 1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        Shader* shader = dynamic_pptr_cast<Shader>(builtin.GetResource(kShaderClassID, row.file));
        ASSERT_NE(shader, nullptr);
        names.AddShader(shader, shader->GetName());
        EXPECT_TRUE(shader->IsUsable());
        EXPECT_EQ(shader->GetShaderName(), row.name);
        EXPECT_EQ(shader->GetPathName(), row.file);
        ShaderLab::IntShader* runtime = shader->GetShaderLabShader();
        ASSERT_NE(runtime, nullptr);
        // The GLSL sub-shaders compiled and linked on the device: otherwise
        // they would have been dropped and fewer would be left.
        ASSERT_EQ(runtime->GetSubShaders().size(), row.subShaders);
        EXPECT_EQ(runtime->GetSubShaders()[0]->GetPassCount(), row.firstPasses);
    }
    // Every shader of the file is one of the rows above, and usable.
    size_t assetCount = 0;
    const BuiltinAsset* assets = GetBuiltinAssets(assetCount);
    size_t shaders = 0;
    for (size_t i = 0; i < assetCount; ++i)
        if (Shader* shader = Load<Shader>(kDefaultResourcesPath, assets[i].pathID))
        {
            ++shaders;
            EXPECT_TRUE(shader->IsUsable()) << assets[i].pathID;
        }
    EXPECT_EQ(shaders, std::size(rows));
    EXPECT_EQ(Console().find("Unsupported:"), std::string::npos) << Console();
    EXPECT_EQ(Console().find("not found"), std::string::npos) << Console();
    EXPECT_EQ(LogText().find("GLES20:"), std::string::npos) << LogText();
    EXPECT_EQ(names.FindShader("Alpha/Diffuse"), builtin.GetResource(kShaderClassID, "Alpha-Diffuse.shader"));

    Material* diffuse =
        dynamic_pptr_cast<Material>(builtin.GetResource(kMaterialClassID, "Default-Diffuse.mat"));
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->GetShader(), builtin.GetResource(kShaderClassID, "Normal-Diffuse.shader"));
    EXPECT_EQ(diffuse->GetColor(FastPropertyName("_Color")), ColorRGBAf(1, 1, 1, 1));
    Material* font = dynamic_pptr_cast<Material>(builtin.GetResource(kMaterialClassID, "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetShader(), builtin.GetResource(kShaderClassID, "Font.shader"));

    // The skin's images, each as drawn by the generator.
    const std::vector<SkinImageStyle>& styles = GetSkinImageStyles();
    ASSERT_EQ(styles.size(), 26u);
    for (size_t i = 0; i < styles.size(); ++i)
    {
        const SkinImageStyle& style = styles[i];
        SCOPED_TRACE(style.fileName);
        EXPECT_EQ(style.pathID, 11001 + int(i));
        Texture2D* texture =
            dynamic_pptr_cast<Texture2D>(builtin.GetResource(kTexture2DClassID, style.fileName));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->ContentWidth(), style.width);
        EXPECT_EQ(texture->ContentHeight(), style.height);
        std::string name = std::string(style.fileName).substr(9);
        EXPECT_EQ(texture->GetName(), name.substr(0, name.size() - 4));
        EXPECT_GT(texture->GetTextureID(), 0);
    }
}

// The demo data as `playerdata demo` writes it: its name map lists every
// shader of the built-in resources and the shared assets under the name its
// source gives, and each is usable, "Diffuse" with its fallback found
// through the map.
TEST_F(ShaderDrawTest, TheDemoNameMapFindsEveryShaderOfTheDemoData)
{
    const std::string command = std::string("'") + DUZAD_PLAYERDATA + "' demo '" + folder + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    RestartManager();
    manager->SetPathRemap(kDefaultResourcesPath, PathOf("duzad default resources"));

    ScriptMapper* names = Load<ScriptMapper>("mainData", 5);
    ASSERT_NE(names, nullptr);
    SetManagerByIndex(kScriptMapper, names);
    const auto& entries = names->GetShaders().GetObjectToName();
    EXPECT_EQ(entries.size(), 20u);
    for (const auto& [reference, name] : entries)
    {
        SCOPED_TRACE(name);
        Shader* shader = names->FindShader(name);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetInstanceID(), reference.GetInstanceID());
        EXPECT_EQ(shader->GetShaderName(), name);
        EXPECT_TRUE(shader->IsUsable());
    }
    Shader* diffuse = names->FindShader("Diffuse");
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->GetShaderLabShader()->GetSubShaders().size(), 2u) << "its own and VertexLit's";
    Shader* transparent = names->FindShader("Alpha/Diffuse");
    ASSERT_NE(transparent, nullptr);
    EXPECT_EQ(transparent->GetShaderName(), "Transparent/Diffuse");
    EXPECT_EQ(transparent->GetShaderLabShader()->GetQueue(), 3000);
    EXPECT_EQ(Console().find("Unsupported:"), std::string::npos) << Console();
    EXPECT_EQ(Console().find("not found"), std::string::npos) << Console();
}

TEST_F(ShaderDrawTest, SkinImagesHaveRoundedTransparentCornersAndOpaqueRims)
{
    for (const SkinImageStyle& style : GetSkinImageStyles())
    {
        SCOPED_TRACE(style.fileName);
        const std::vector<uint8_t> pixels = DrawSkinImage(style);
        auto at = [&](int x, int top)
        { return &pixels[(size_t(style.height - 1 - top) * style.width + x) * 4]; };
        const bool rounded = style.radius >= 2;
        EXPECT_EQ(at(0, 0)[3], rounded ? 0 : style.rim.a) << "top-left corner";
        EXPECT_EQ(at(style.width / 2, 0)[3], style.rim.a) << "top rim";
        const uint8_t* centre = at(style.width / 2, style.height / 2);
        if (!style.check && !style.titleBar && style.height > 4 && style.width > 4)
            EXPECT_EQ(centre[3], style.fill.a) << "fill";
    }
}

// A seed with two keyword variants of constant colour and a fallback: the
// active keyword chooses the variant, and the fallback's sub-shaders come
// after the seed's own.
TEST_F(ShaderDrawTest, KeywordVariantsChooseTheProgramAndFallbacksFollow)
{
    ScriptMapper& names = MakeNameMap();
    Shader* fallback =
        MakeShader("Shader \"Test/Flat\" { SubShader { Tags { \"Fallen\" = \"Yes\" } Pass { Cull Off } } }");
    names.AddShader(fallback, "Test/Flat");
    const char* text = R"SL(Shader "Test/Variants" {
SubShader { Pass { Cull Off
  Program "vp" {
    SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }
#endif
" }
    SubProgram "gles " { Keywords { "POINT" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
" }
  }
} }
Fallback "Test/Flat"
})SL";
    Shader* shader = MakeShader(text);
    ASSERT_TRUE(shader->IsUsable());
    ShaderLab::IntShader* runtime = shader->GetShaderLabShader();
    ASSERT_EQ(runtime->GetSubShaders().size(), 2u);
    const int fallen = ShaderLab::TagNameToID("Fallen");
    EXPECT_EQ(runtime->GetSubShaders()[0]->GetTags().count(fallen), 0u);
    EXPECT_EQ(runtime->GetSubShaders()[1]->GetTags().count(fallen), 1u);
    EXPECT_EQ(runtime->GetSubShaders()[1]->GetPass(0),
              fallback->GetShaderLabShader()->GetSubShaders()[0]->GetPass(0))
        << "the fallback's passes are shared";

    Material* material = Material::CreateMaterial(*shader, 0);
    IdentityMatrices();
    struct Case
    {
        const char* keyword;
        int r, g, b;
    };
    const Case cases[] = {{"POINT", 255, 0, 255}, {"DIRECTIONAL", 0, 255, 0}, {"POINT", 255, 0, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keyword);
        GetActiveShaderKeywords().Reset();
        GetActiveShaderKeywords().Enable(ShaderKeywords::Create(c.keyword));
        ClearTo(0, 0, 0);
        material->SetPass(0);
        DrawQuad();
        EXPECT_TRUE(PixelIs(32, 32, c.r, c.g, c.b));
    }
}

// "Diffuse" lit by one light through its forward passes: the base pass adds
// the doubled ambient to the directional light, the additive pass takes the
// light the active keyword names (the point light falls off with the
// distance given by the light matrix).
TEST_F(ShaderDrawTest, DiffuseLightsByTheActiveKeyword)
{
    MakeNameMap();
    MakeBuiltinTextureSet();
    Shader* shader = MakeShader(ReadDataShader("Normal-Diffuse.shader"));
    ASSERT_TRUE(shader->IsUsable());
    ASSERT_EQ(shader->GetShaderLabShader()->GetSubShaders()[0]->GetPassCount(), 2);
    Material* material = Material::CreateMaterial(*shader, 0);
    material->SetTexture(FastPropertyName("_MainTex"), MakeColorTexture(255, 255, 255, 255));
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 1, 0.5f, 1));
    IdentityMatrices();
    BuiltinVector(kVecLightColor0) = Vector4f(0.5f, 0.25f, 0.5f, 1);
    BuiltinVector(kShaderVecLightModelAmbient) = Vector4f(0.1f, 0.1f, 0.1f, 1);

    // Base pass, directional light straight on: ambient * 2 + light * 2.
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("DIRECTIONAL"));
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("LIGHTMAP_OFF"));
    BuiltinVector(kShaderVecWorldSpaceLightPos0) = Vector4f(0, 0, -1, 0);
    ClearTo(0, 0, 0);
    material->SetPass(0);
    DrawQuad();
    EXPECT_TRUE(PixelIs(32, 32, 255, int(0.7f * 255 + 0.5f), int(0.6f * 255 + 0.5f)));

    // Additive pass, directional: light * 2 over what was there (black).
    ClearTo(0, 0, 0);
    material->SetPass(1);
    DrawQuad();
    EXPECT_TRUE(PixelIs(32, 32, 255, 128, 128));

    // Additive pass, point light at (0, 0, -2) with a range of 4: at each
    // corner (+-1, +-1, 0) the light comes in at cos = 2 / sqrt(6) and the
    // attenuation is 1 - |corner - light|^2 / 16 = 0.625.
    GetActiveShaderKeywords().Reset();
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("POINT"));
    BuiltinVector(kShaderVecWorldSpaceLightPos0) = Vector4f(0, 0, -2, 1);
    Matrix4x4f toLight(Matrix4x4f::kIdentity);
    float* m = toLight.GetPtr();
    m[0] = m[5] = m[10] = 0.25f;
    m[14] = 0.5f; // (z + 2) / 4
    BuiltinMatrix(kMatLightMatrix0) = toLight;
    const float lit = 2.0f / std::sqrt(6.0f) * 0.625f * 2.0f;
    ClearTo(0, 0, 0);
    material->SetPass(1);
    DrawQuad();
    EXPECT_TRUE(PixelIs(32, 32, int(0.5f * lit * 255 + 0.5f), int(0.25f * lit * 255 + 0.5f),
                        int(0.25f * lit * 255 + 0.5f)));

    // Base pass with a lightmap: the doubled lightmap colour instead of the
    // lights, through the second texture coordinates and duzad_LightmapST.
    GetActiveShaderKeywords().Reset();
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("DIRECTIONAL"));
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("LIGHTMAP_ON"));
    Texture2D* lightmap = MakeColorTexture(64, 128, 32, 255);
    device->GetBuiltinParamValues()
        .GetTextureParam(kTexLightmap)
        .SetTextureFromTexture(lightmap, nullptr, -1);
    BuiltinVector(kVecLightmapST) = Vector4f(1, 1, 0, 0);
    ClearTo(0, 0, 0);
    material->SetPass(0);
    DrawQuad();
    EXPECT_TRUE(PixelIs(32, 32, 128, 255, 32));
    EXPECT_EQ(LogText().find("GLES20:"), std::string::npos) << LogText();
}

// "Transparent/Diffuse" blends its lit colour over the background by the
// alpha of the texture times the colour, and sits in the transparent queue.
TEST_F(ShaderDrawTest, TransparentDiffuseBlendsByItsAlpha)
{
    MakeNameMap();
    MakeBuiltinTextureSet();
    Shader* shader = MakeShader(ReadDataShader("Alpha-Diffuse.shader"));
    ASSERT_TRUE(shader->IsUsable());
    EXPECT_EQ(shader->GetShaderLabShader()->GetQueue(), 3000);
    Material* material = Material::CreateMaterial(*shader, 0);
    material->SetTexture(FastPropertyName("_MainTex"), MakeColorTexture(255, 255, 255, 128));
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    IdentityMatrices();
    BuiltinVector(kVecLightColor0) = Vector4f(0.5f, 0.5f, 0.5f, 1);
    BuiltinVector(kShaderVecLightModelAmbient) = Vector4f(0, 0, 0, 1);
    BuiltinVector(kShaderVecWorldSpaceLightPos0) = Vector4f(0, 0, -1, 0);
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("DIRECTIONAL"));
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("LIGHTMAP_OFF"));
    ClearTo(0, 0, 1);
    material->SetPass(0);
    DrawQuad();
    // Red lit fully at alpha 128 / 255 over blue.
    const float alpha = 128.0f / 255.0f;
    // Alpha blends the same way: alpha * alpha over the cleared 1.
    EXPECT_TRUE(PixelIs(32, 32, int(alpha * 255 + 0.5f), 0, int((1 - alpha) * 255 + 0.5f),
                        int((alpha * alpha + (1 - alpha)) * 255 + 0.5f)));
}

// The skybox's six passes each draw their own face's texture, tinted by
// twice _Tint, so the default grey tint shows the picture unchanged.
TEST_F(ShaderDrawTest, SkyboxPassesDrawTheirFaces)
{
    MakeNameMap();
    MakeBuiltinTextureSet();
    Shader* shader = MakeShader(ReadDataShader("skybox.shader"));
    ASSERT_TRUE(shader->IsUsable());
    Material* material = Material::CreateMaterial(*shader, 0);
    const char* faces[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    const uint8_t colors[6][3] = {{200, 0, 0},   {0, 200, 0},   {0, 0, 200},
                                  {200, 200, 0}, {0, 200, 200}, {60, 60, 60}};
    for (int i = 0; i < 6; ++i)
        material->SetTexture(FastPropertyName(faces[i]),
                             MakeColorTexture(colors[i][0], colors[i][1], colors[i][2], 255));
    IdentityMatrices();
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(faces[i]);
        ClearTo(0, 0, 0);
        material->SetPass(i);
        DrawQuad();
        EXPECT_TRUE(PixelIs(32, 32, colors[i][0], colors[i][1], colors[i][2]));
    }
    material->SetColor(FastPropertyName("_Tint"), ColorRGBAf(0.25f, 0.25f, 0.25f, 1));
    ClearTo(0, 0, 0);
    material->SetPass(0);
    DrawQuad();
    EXPECT_TRUE(PixelIs(32, 32, 100, 0, 0));
}

// The cabinet screens' shader shows its texture times the tint, placed by
// the texture's scale and offset.
TEST_F(ShaderDrawTest, CabinetScreenShowsItsTextureTimesTheTint)
{
    MakeNameMap();
    MakeBuiltinTextureSet();
    Shader* shader = MakeShader(ReadDataShader("Unlit-Screen.shader"));
    ASSERT_TRUE(shader->IsUsable());
    ASSERT_EQ(shader->GetShaderLabShader()->GetSubShaders().size(), 2u);
    Material* material = Material::CreateMaterial(*shader, 0);
    material->SetTexture(FastPropertyName("_MainTex"), MakeColorTexture(200, 100, 50, 255));
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0.5f, 1, 1));
    IdentityMatrices();
    ClearTo(0, 0, 0);
    material->SetPass(0);
    DrawQuad();
    EXPECT_TRUE(PixelIs(32, 32, 200, 50, 50));
}

// The error shader's one fixed-function pass draws through a generated
// program: a material without a shader and one on a broken shader both
// cover the surface in magenta.
TEST_F(ShaderDrawTest, MaterialsWithoutAUsableShaderDrawMagenta)
{
    MakeNameMap();
    MakeBuiltinTextureSet();
    Material* noShader =
        static_cast<Material*>(Object::Produce(kMaterialClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Shader* broken = MakeShader("Shader \"Broken\" { SubShader { Pass { Cull Sideways } } }");
    EXPECT_FALSE(broken->IsUsable());
    EXPECT_NE(Console().find("Unsupported: Broken\n"), std::string::npos);
    Material* onBroken = Material::CreateMaterial(*broken, 0);
    EXPECT_EQ(onBroken->GetRenderQueue(), 2000);
    IdentityMatrices();
    for (Material* material : {noShader, onBroken})
    {
        ClearTo(0, 0, 0);
        material->SetPass(0);
        DrawQuad();
        EXPECT_TRUE(PixelIs(1, 1, 255, 0, 255));
        EXPECT_TRUE(PixelIs(32, 32, 255, 0, 255));
        EXPECT_TRUE(PixelIs(62, 62, 255, 0, 255));
    }
}

TEST_F(ShaderDrawTest, FixedFunctionStagesCombineAsTheirSetTextureSays)
{
    MakeNameMap();
    MakeBuiltinTextureSet();
    struct Case
    {
        const char* combine;
        int r, g, b;
    };
    const Case cases[] = {
        {"combine texture", 200, 100, 50},
        {"constantColor (0,1,0,1) combine constant", 0, 255, 0},
        {"constantColor (1,0.5,0,1) combine texture * constant", 200, 50, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.combine);
        Shader* shader = MakeShader(std::string("Shader \"Test/Combine\" { Properties { _MainTex (\"Base\", 2D) = "
                                                "\"white\" {} } SubShader { Pass { SetTexture [_MainTex] { ") +
                                    c.combine + " } } } }");
        ASSERT_TRUE(shader->IsUsable());
        Material* material = Material::CreateMaterial(*shader, 0);
        material->SetTexture(FastPropertyName("_MainTex"), MakeColorTexture(200, 100, 50, 255));
        IdentityMatrices();
        ClearTo(0, 0, 0);
        material->SetPass(0);
        DrawQuad();
        EXPECT_TRUE(PixelIs(32, 32, c.r, c.g, c.b));
    }
}

TEST_F(ShaderDrawTest, GlslTexturesFallBackToTheGlobalSheet)
{
    MakeNameMap();
    MakeBuiltinTextureSet();
    const char* text = R"SL(Shader "Test/GlobalTexture" {
SubShader { Pass { Cull Off
  Program "vp" {
    SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform sampler2D _SharedTex;
void main() { gl_FragColor = texture2D(_SharedTex, vec2(0.5, 0.5)); }
#endif
" }
  }
} } })SL";
    Shader* shader = MakeShader(text);
    ASSERT_TRUE(shader->IsUsable());
    Material* material = Material::CreateMaterial(*shader, 0);
    Texture2D* shared = MakeColorTexture(10, 200, 90, 255);
    ShaderLab::GetGlobalProperties().SetTexture(FastPropertyName("_SharedTex"), shared);
    // Uploaded last, so it is what unit 0 holds unless the draw binds another.
    MakeColorTexture(255, 0, 255, 255);
    IdentityMatrices();
    ClearTo(0, 0, 0);
    material->SetPass(0);
    DrawQuad();
    EXPECT_TRUE(PixelIs(32, 32, 10, 200, 90)) << "the material has no _SharedTex of its own";
    ShaderLab::GetGlobalProperties().SetTexture(FastPropertyName("_SharedTex"), nullptr);
}

// A camera over the whole 64 x 64 surface with the identity projection.
class TestCamera : public RenderTextureGrabServices
{
public:
    bool HasCurrentCamera() override { return true; }
    void GetCameraPixelRect(float rect[4]) override { Whole(rect); }
    void GetCameraScreenRect(float rect[4]) override { Whole(rect); }

private:
    static void Whole(float rect[4])
    {
        rect[0] = rect[1] = 0;
        rect[2] = rect[3] = 64;
    }
};

// A grab pass copies what is on the screen into a temporary texture bound as
// _GrabTexture; the next pass samples it where each pixel lies on the screen
// and so draws the background again. After the camera the texture is back
// in the pool.
TEST_F(ShaderDrawTest, GrabPassReproducesTheBackground)
{
    MakeNameMap();
    MakeBuiltinTextureSet();
    InitializeRenderBufferManager();
    TestCamera camera;
    InstallRenderTextureGrab(&camera);
    const char* text = R"SL(Shader "Test/Grab" {
SubShader {
  GrabPass { }
  Pass { Cull Off ZTest Always
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
varying vec2 v_screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_screen = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _GrabTexture;
varying vec2 v_screen;
void main() { gl_FragColor = texture2D(_GrabTexture, v_screen); }
#endif
" } }
  }
}
})SL";
    Shader* shader = MakeShader(text);
    ASSERT_TRUE(shader->IsUsable());
    ASSERT_EQ(shader->GetShaderLabShader()->GetSubShaders()[0]->GetPassCount(), 2);

    // The background: blue, with a red square over the lower left quarter.
    IdentityMatrices();
    ClearTo(0, 0, 1);
    Shader* flat = MakeShader(R"SL(Shader "Test/Red" { SubShader { Pass { Cull Off
  Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }
#endif
" } } } } })SL");
    Material* red = Material::CreateMaterial(*flat, 0);
    red->SetPass(0);
    DrawQuad(-1, -1, 0, 0);
    ASSERT_TRUE(PixelIs(16, 16, 255, 0, 0));

    Material* material = Material::CreateMaterial(*shader, 0);
    material->SetPass(0); // the grab
    RenderBufferManager& pool = GetRenderBufferManager();
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    ShaderLab::TextureEnvironment* grabbed =
        ShaderLab::GetGlobalProperties().FindTextureEnvironment(FastPropertyName("_GrabTexture"));
    ASSERT_NE(grabbed, nullptr);
    EXPECT_GT(grabbed->GetTextureID(), 0);

    ClearTo(0, 0, 0);
    // The sampling pass finds the grab texture in the global sheet.
    material->SetPass(1);
    DrawQuad();
    EXPECT_TRUE(PixelIs(16, 16, 255, 0, 0));
    EXPECT_TRUE(PixelIs(48, 16, 0, 0, 255));
    EXPECT_TRUE(PixelIs(16, 48, 0, 0, 255));
    EXPECT_TRUE(PixelIs(48, 48, 0, 0, 255));

    ShaderLab::CleanupGrabPasses(); // the end of the camera
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);

    // Emptying the pool while a grab texture is out forgets it: the camera's
    // end returns nothing it no longer has.
    material->SetPass(0);
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    pool.DestroyAll();
    ShaderLab::CleanupGrabPasses();
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

// Without a camera (what the player has until cameras render) a grab pass
// borrows nothing and binds nothing.
TEST_F(ShaderDrawTest, GrabPassWithoutACameraDoesNothing)
{
    MakeNameMap();
    InitializeRenderBufferManager();
    InstallRenderTextureGrab();
    Shader* shader =
        MakeShader("Shader \"Test/OnlyGrab\" { SubShader { GrabPass { \"_Named\" } Pass { } } }");
    ASSERT_TRUE(shader->IsUsable());
    shader->ApplyPass(0, 0, nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    EXPECT_EQ(ShaderLab::GetGlobalProperties().FindTextureEnvironment(FastPropertyName("_Named")), nullptr);
}
// The player's services answer for the render manager's current camera: a
// grab pass during its render copies the camera's pixel rectangle into a
// texture of that size, and nothing outside a camera's render.
TEST_F(ShaderDrawTest, ThePlayersGrabServicesFollowTheCurrentCamera)
{
    MakeNameMap();
    InitializeRenderBufferManager();
    RenderManager* renderManager = static_cast<RenderManager*>(
        Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kRenderManager, renderManager);
    renderManager->SetWindowRect(Rectf(0, 0, 64, 64));
    Camera* camera =
        static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->SetViewportRect(Rectf(0.5f, 0, 0.5f, 1));

    CurrentCameraGrabServices services;
    EXPECT_FALSE(services.HasCurrentCamera());
    renderManager->SetCurrentCamera(camera);
    ASSERT_TRUE(services.HasCurrentCamera());
    float rect[4];
    services.GetCameraPixelRect(rect);
    EXPECT_EQ(std::vector<float>(rect, rect + 4), std::vector<float>({32, 0, 32, 64}));
    int width = 0, height = 0;
    EXPECT_FALSE(services.GetCameraTargetSize(width, height)) << "it draws on the screen";
    EXPECT_EQ(services.CameraUsesHDR(), camera->GetHDR() && camera->IsHDRCapable());
    const Matrix4x4f projection = services.GetCameraProjection();
    EXPECT_EQ(std::vector<float>(projection.GetPtr(), projection.GetPtr() + 16),
              std::vector<float>(camera->GetProjectionMatrix().GetPtr(),
                                 camera->GetProjectionMatrix().GetPtr() + 16));

    InstallRenderTextureGrab();
    Shader* shader = MakeShader("Shader \"Test/Grab\" { SubShader { GrabPass { } Pass { } } }");
    ASSERT_TRUE(shader->IsUsable());
    shader->ApplyPass(0, 0, nullptr);
    std::vector<Object*> textures;
    Object::FindAllDerivedObjectPointers(RenderTexture::kClassID, textures);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(static_cast<RenderTexture*>(textures[0])->GetWidth(), 32);
    EXPECT_EQ(static_cast<RenderTexture*>(textures[0])->GetHeight(), 64);
    ShaderLab::CleanupGrabPasses();
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);

    // Outside a camera's render nothing is borrowed.
    renderManager->SetCurrentCamera(nullptr);
    shader->ApplyPass(0, 0, nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    SetManagerByIndex(kRenderManager, nullptr);
}
} // namespace
