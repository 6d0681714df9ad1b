/*
 * Builds a small engine around a graphics device so that tests can render cameras and compare
 * pixels. SetUp goes from classes to folder and persistent manager, then the device, then the
 * managers in their global slots; TearDown deletes the objects and shaders while the device still
 * exists. The Make functions return raw pointers that a test need not delete, because TearDown
 * sweeps up the remaining objects. A test places its objects, calls Frame and checks the image it
 * returns. The log text and the demo filter's material are file-level state, since plain callback
 * functions use them.
 */
#include "tests/support/rendering/ForwardRenderingTestSupport.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "tools/playerdata/BuiltinResources.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
// One text shared by the tests of the program, built on first use; SetUp empties it for each test.
std::string& LogText()
{
    static std::string text;
    return text;
}

void RecordTestLog(const char* message, const char*, int)
{
    LogText() += message;
    LogText() += "\n";
}

// The base directory in force before SetUp, which TearDown puts back.
std::string s_OldBase;

// The filter callback has no parameter for a material, so it finds it here. BuildDemoScene must
// set it before a frame runs the filter.
Duzad::Material* s_DemoInvert = nullptr;

// The demo scene's filter: copies the picture and inverts it.
void InvertingFilter(Object*, Object* source, Object* destination)
{
    // The casts are unchecked: the callback's signature says Object, but both arguments have to be
    // render textures.
    ImageFilters::Blit(static_cast<RenderTexture*>(source), static_cast<RenderTexture*>(destination),
                       s_DemoInvert, -1, true);
}

// The first pass copies the texture. The second draws white with a source factor of one minus the
// destination and a destination factor of zero, so a channel of 0.25 becomes 1 * (1 - 0.25) =
// 0.75. The inversion therefore depends on the copy having been drawn first.
const char* kDemoInvertShader = R"(Shader "Hidden/Demo/Invert" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
  Pass { ZTest Always Cull Off ZWrite Off Fog { Mode Off } SetTexture [_MainTex] { combine texture } }
  Pass { ZTest Always Cull Off ZWrite Off Fog { Mode Off } Blend OneMinusDstColor Zero Color (1,1,1,1) }
} })";
} // namespace

void ForwardRenderingTest::SetUp()
{
    Object::RecordMainThread();
    // Drops what an earlier test may have left, so that the registration below starts from empty
    // class tables.
    Object::CleanupAllClasses();
    RegisterForwardTestClasses();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    ShaderKeywords::RegisterBuiltins();
    SetActiveColorSpace(kGammaColorSpace);

    char pattern[] = "/tmp/forward_rendering_XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder = made;
    s_OldBase = GetBaseDirectory();
    SetBaseDirectory(folder);
    persistent = std::make_unique<PathNamePersistentManager>(0, 2);

    SetUpDevice();
    // Recording starts after the device is made, so messages from its creation do not show up in
    // Logged().
    LogText().clear();
    SetLogCallback(RecordTestLog, true);
    InitializeRenderBufferManager();
    MakeBuiltinTextureSet();

    manager = static_cast<RenderManager*>(
        Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kRenderManager, manager);
    // The window takes the size of the device's back buffer, which is why the device has to exist
    // before this.
    manager->SetWindowRect(Rectf(0, 0, float(Context().GetWidth()), float(Context().GetHeight())));
    Duzad::Scene* scene = static_cast<Duzad::Scene*>(
        Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kScene, scene);
    settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    // Set after Reset, which would put the default ambient back. With black ambient, the light in
    // a picture comes from what the test itself adds.
    settings->m_AmbientLight = ColorRGBAf(0, 0, 0, 1);
    SetManagerByIndex(kRenderSettings, settings);
    QualitySettings* quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    QualitySetting level = QualitySettings::DefaultLevel(3);
    level.pixelLightCount = 4;
    level.antiAliasing = 0;
    // The level is a changed copy of default level 3, but it is the list's sole entry, so the
    // current index has to be 0.
    quality->m_QualitySettings = {level};
    quality->m_CurrentQuality = 0;
    SetManagerByIndex(kQualitySettings, quality);
    names = static_cast<ScriptMapper*>(
        Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kScriptMapper, names);
}

void ForwardRenderingTest::TearDown()
{
    // No render texture may stay active while the objects are deleted below.
    RenderTexture::SetActive(nullptr);
    DeleteAllGameObjects();
    CleanupRenderBufferManager();
    // The slots hold plain pointers and the managers are objects too, so they are emptied before
    // the sweep below deletes what they point to.
    for (int index :
         {int(kRenderManager), int(kScene), int(kRenderSettings), int(kQualitySettings), int(kScriptMapper)})
        SetManagerByIndex(index, nullptr);
    GetBuiltinResourceManager().Clear();
    std::vector<Object*> objects;
    // The pointers are gathered into a separate list first, so the deletions do not disturb the
    // search.
    Object::FindAllDerivedObjectPointers(0, objects);
    for (Object* object : objects)
    {
        object->SetIsPersistent(false);
        DeleteObjectWithLabel(object);
    }
    GameObject::ClearActiveLists();
    ResetBuiltinTextureSet();
    ShaderLab::CleanupGlobalProperties();
    GetActiveShaderKeywords().Reset();
    SetLogCallback(nullptr, true);
    // The error shader's passes free their combiners through the device, so
    // they go before it.
    Shader::DeleteErrorRuntime();
    TearDownDevice();
    persistent.reset();
    SetBaseDirectory(s_OldBase);
    Object::CleanupAllClasses();
    // The quotes keep the folder one shell word. A failed removal fails the test but does not stop
    // the rest of the run.
    const std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "could not remove " << folder;
}

Shader* ForwardRenderingTest::MakeShader(const std::string& text)
{
    Shader* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // An expectation, not an assertion: a script that does not parse fails the test and prints its
    // text, yet the shader is still named and returned.
    EXPECT_TRUE(shader->SetScript(text)) << text;
    // The name comes out of the script, so this has to follow SetScript.
    names->AddShader(shader, shader->GetShaderName());
    return shader;
}

Shader* ForwardRenderingTest::DataShader(const char* fileName)
{
    // A file that cannot be opened gives an empty text, which goes on to MakeShader like any
    // other.
    std::ifstream file(std::string(DUZAD_DATA_SHADERS_DIR) + "/" + fileName);
    std::stringstream text;
    text << file.rdbuf();
    return MakeShader(text.str());
}

Duzad::Material* ForwardRenderingTest::MakeMaterial(Shader& shader)
{
    return Duzad::Material::CreateMaterial(shader, 0);
}

Texture2D* ForwardRenderingTest::MakeColorTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // A single pixel gives a flat colour wherever the texture is sampled, so expected values need
    // no filtering sums.
    EXPECT_TRUE(texture->AllocatePixels(1, 1, kTexFormatRGBA32, 0, 1));
    uint8_t* p = texture->GetRawImageData();
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    // The bytes above change just the copy in memory; the device sees them after this call.
    texture->SendPixelsToDevice(true);
    return texture;
}

RenderTexture* ForwardRenderingTest::MakeRenderTexture(int width, int height)
{
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Reset comes before the size, which it would overwrite, and AfterLoad last, once the size is
    // final.
    texture->Reset();
    texture->ChangeWidth(width);
    texture->ChangeHeight(height);
    texture->AfterLoad(kInstantiateOrCreateFromCode);
    return texture;
}

Camera& ForwardRenderingTest::MakeCamera(const ColorRGBAf& background)
{
    // The null ends the list of component names. "Camera" is in the list, so the query below is
    // dereferenced without a check.
    GameObject* go = CreateGameObject("camera", "Transform", "Camera", nullptr);
    Camera& camera = *go->QueryComponent<Camera>();
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(background);
    camera.SetRenderingPath(Camera::kRenderPathForward);
    // At (0, 0, -10) through the transform, which the box helpers' unit
    // owns; a camera's position is its transform's.
    SetTestPosition(camera, Vector3f(0, 0, -10));
    return camera;
}

void ForwardRenderingTest::LoadBuiltinResources()
{
    ASSERT_TRUE(WriteBuiltinResources(folder + "/Data"));
    // The remap must stand before the resources are initialised, so that the default resources
    // path leads to the file just written in the test's folder.
    persistent->SetPathRemap(kDefaultResourcesPath, folder + "/Data/duzad default resources");
    GetBuiltinResourceManager().InitializeResources();
}

RGBAImage ForwardRenderingTest::Frame()
{
    // Off-screen cameras run before the others, so a texture they fill is ready when an on-screen
    // camera draws with it. The active render texture is cleared before the read, which is meant
    // for the back buffer.
    UpdateTestRenderers();
    GetGfxDevice().BeginFrame();
    manager->RenderOffscreenCameras();
    manager->RenderCameras();
    GetGfxDevice().EndFrame();
    RenderTexture::SetActive(nullptr);
    return Context().ReadBack();
}

RGBAImage ForwardRenderingTest::ReadTexture(RenderTexture& texture)
{
    // The previously active texture is put back, so a read between frames does not change where
    // later drawing goes.
    RenderTexture* previous = RenderTexture::GetActive();
    RenderTexture::SetActive(&texture);
    RGBAImage image = ReadFramebufferPixels(texture.GetWidth(), texture.GetHeight());
    RenderTexture::SetActive(previous);
    return image;
}

std::string ForwardRenderingTest::Logged() const
{
    return LogText();
}

::testing::AssertionResult ImagesMatch(const RGBAImage& a, const RGBAImage& b, int tolerance)
{
    // Sizes come first because the loops index b with a's coordinates. The tolerance is inclusive:
    // with 2, channels of 100 and 102 match, while 100 and 103 do not.
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > tolerance)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(a.At(x, y)[c])
                           << " against " << int(b.At(x, y)[c]);
    return ::testing::AssertionSuccess();
}

Camera& ForwardRenderingTest::BuildDemoScene(int width, int height, RenderTexture*& target)
{
    Shader* vertexLit = DataShader("Normal-VertexLit.shader");
    Shader* diffuse = DataShader("Normal-Diffuse.shader");
    Shader* transparent = DataShader("Alpha-Diffuse.shader");
    Shader* screen = DataShader("Unlit-Screen.shader");
    Shader* sky = DataShader("skybox.shader");

    const FastPropertyName mainTex("_MainTex");
    const FastPropertyName color("_Color");
    auto make = [&](Shader* shader, Texture2D* texture, const ColorRGBAf& tint)
    {
        Duzad::Material* material = MakeMaterial(*shader);
        material->SetTexture(mainTex, texture);
        material->SetColor(color, tint);
        return material;
    };
    Texture2D* white = MakeColorTexture(255, 255, 255, 255);
    Texture2D* half = MakeColorTexture(255, 255, 255, 128);
    Texture2D* picture = MakeColorTexture(40, 200, 90, 255);
    // The wall below picks from these by i % 4, so their order decides which box gets which
    // material.
    Duzad::Material* materials[4] = {
        make(diffuse, white, ColorRGBAf(0.9f, 0.5f, 0.3f, 1)),
        make(vertexLit, white, ColorRGBAf(0.3f, 0.6f, 0.9f, 1)),
        make(transparent, half, ColorRGBAf(1.0f, 1.0f, 0.4f, 1)),
        make(screen, picture, ColorRGBAf(1, 1, 1, 1)),
    };

    Duzad::Material* skybox = MakeMaterial(*sky);
    // Names and shades run in parallel, and the six shades differ, so a swapped face shows in the
    // picture.
    const char* faces[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    const uint8_t shades[6][3] = {{200, 60, 60},  {60, 200, 60},  {60, 60, 200},
                                  {200, 200, 60}, {60, 200, 200}, {200, 60, 200}};
    for (int i = 0; i < 6; ++i)
        skybox->SetTexture(FastPropertyName(faces[i]),
                           MakeColorTexture(shades[i][0], shades[i][1], shades[i][2], 255));
    settings->SetSkyboxMaterial(skybox);
    // Replaces the black ambient from SetUp.
    settings->m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.25f, 1);

    // A 20 x 10 wall of boxes in front of the camera, materials in turn.
    for (int i = 0; i < 200; ++i)
    {
        // Box 47 is in column 7, row 2: it stands at (-2.5, -2.5, 6), as (7 + 2) % 3 is 0, and
        // takes material 47 % 4 = 3, the screen shader. Depths run from 6 to 8. As 20 is a
        // multiple of 4, a column keeps one material through all its rows.
        const int column = i % 20;
        const int row = i / 20;
        MakeBox("box", Vector3f(-9.5f + float(column), -4.5f + float(row), 6.0f + float((column + row) % 3)),
                materials[i % 4]->GetInstanceID(), false, 0.7f);
    }
    MakeTestLight(kLightDirectional, Vector3f(0, 5, -5), AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5f),
                  ColorRGBAf(0.8f, 0.8f, 0.7f, 1));
    const Vector3f points[4] = {Vector3f(-5, 0, 3), Vector3f(5, 0, 3), Vector3f(-3, 3, 4),
                                Vector3f(3, -3, 4)};
    const ColorRGBAf pointColors[4] = {ColorRGBAf(1, 0.3f, 0.3f, 1), ColorRGBAf(0.3f, 1, 0.3f, 1),
                                       ColorRGBAf(0.3f, 0.3f, 1, 1), ColorRGBAf(1, 1, 0.3f, 1)};
    // The first two lights are marked important and the last two not. With the directional light
    // that makes three candidates for per-pixel lighting, within the quality level's limit of
    // four.
    for (int i = 0; i < 4; ++i)
        MakeTestLight(kLightPoint, points[i], Quaternionf::identity(), pointColors[i], 1.0f, 8.0f)
            .SetRenderMode(i < 2 ? kLightRenderImportant : kLightRenderNotImportant);

    Camera& camera = MakeCamera();
    // Overrides the solid colour that MakeCamera chose, so the skybox set above is drawn.
    camera.SetClearFlags(Camera::kClearSkybox);
    target = MakeRenderTexture(width, height);
    camera.SetTargetTexture(target);
    // Into the render manager's off-screen list.
    camera.SetEnabled(false);
    // The camera was made without a target; enabling it afresh lets the manager file it by the one
    // it has now.
    camera.SetEnabled(true);
    Shader* invert = MakeShader(kDemoInvertShader);
    s_DemoInvert = MakeMaterial(*invert);
    camera.AttachImageEffect(AddFilterBehaviour(camera), InvertingFilter, false, false);
    return camera;
}
