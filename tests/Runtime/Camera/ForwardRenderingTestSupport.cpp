/*
 * Builds a small running engine around the ES 2.0 device fixture, so that a test can render whole
 * camera frames and compare pixels. SetUp goes from the bottom up: classes and messages, a
 * temporary base folder, the device, then the manager objects in their slots. TearDown takes this
 * apart, with objects deleted while the device still exists. Between the two, the Make helpers
 * produce shaders, textures and cameras, Frame renders the cameras and reads the back buffer, and
 * ReadTexture reads a render texture. Log messages gather in one string shared by the whole
 * process, which SetUp empties for the next test.
 */
#include "ForwardRenderingTestSupport.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/DuzadScene.h"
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

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
std::string& LogText()
{
    // Built on first use and kept for the life of the process, so the text of one test stays until
    // the next SetUp clears it.
    static std::string text;
    return text;
}

void RecordTestLog(const char* message, const char*, int)
{
    LogText() += message;
    LogText() += "\n";
}

// The base directory from before the test, held from SetUp to TearDown, which puts it back.
std::string s_OldBase;
} // namespace

void ForwardRenderingTest::SetUp()
{
    Object::RecordMainThread();
    Object::CleanupAllClasses();
    RegisterForwardTestClasses();
    RegisterAllClasses();
    // Registration has to be finished here, because the classes are initialized from what has been
    // registered; the message tables follow once messages and classes are both set up.
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    ShaderKeywords::RegisterBuiltins();
    SetActiveColorSpace(kGammaColorSpace);

    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal. The result points into the array, which is why it is copied into the
    // folder member.
    char pattern[] = "/tmp/forward_rendering_XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder = made;
    s_OldBase = GetBaseDirectory();
    SetBaseDirectory(folder);
    persistent = std::make_unique<PathNamePersistentManager>(0, 2);

    GLES20DeviceTest::SetUp();
    // Emptied before the callback is installed, so Logged() starts with nothing from an earlier
    // test.
    LogText().clear();
    SetLogCallback(RecordTestLog, true);
    InitializeRenderBufferManager();
    MakeBuiltinTextureSet();

    manager = static_cast<RenderManager*>(
        Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kRenderManager, manager);
    // The window rectangle equals the context's size, so a camera that fills the window covers the
    // whole image Frame reads back.
    manager->SetWindowRect(Rectf(0, 0, float(Context().GetWidth()), float(Context().GetHeight())));
    Duzad::Scene* scene =
        static_cast<Duzad::Scene*>(Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kScene, scene);
    settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    settings->m_AmbientLight = ColorRGBAf(0, 0, 0, 1);
    SetManagerByIndex(kRenderSettings, settings);
    QualitySettings* quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The list holds a single quality level, so 0 is the one valid index for m_CurrentQuality.
    // Antialiasing is off, which keeps edge pixels free of blended samples.
    QualitySetting level = QualitySettings::DefaultLevel(3);
    level.pixelLightCount = 4;
    level.antiAliasing = 0;
    quality->m_QualitySettings = {level};
    quality->m_CurrentQuality = 0;
    SetManagerByIndex(kQualitySettings, quality);
    names = static_cast<ScriptMapper*>(
        Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kScriptMapper, names);
}

void ForwardRenderingTest::TearDown()
{
    // No render texture may stay active while the sweeps below delete the textures.
    RenderTexture::SetActive(nullptr);
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    // Game objects go first, with their components, while the managers are still in their slots.
    for (Object* object : objects)
        DeleteGameObjectAndComponents(*static_cast<GameObject*>(object));
    CleanupRenderBufferManager();
    // The slots are emptied before the sweep below deletes the manager objects, so no slot is left
    // with a pointer to a deleted manager.
    for (int index : {int(kRenderManager), int(kScene), int(kRenderSettings), int(kQualitySettings),
                      int(kScriptMapper)})
        SetManagerByIndex(index, nullptr);
    GetBuiltinResourceManager().Clear();
    objects.clear();
    // Gathers what is left after the game objects, including the shaders, materials and textures
    // the Make helpers returned; callers therefore never delete those themselves.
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
    // The device goes after the objects, since textures and shaders may hold device resources that
    // are released when they are deleted.
    GLES20DeviceTest::TearDown();
    persistent.reset();
    // Restored before the folder is removed, so the base directory does not name a folder that is
    // gone.
    SetBaseDirectory(s_OldBase);
    Object::CleanupAllClasses();
    Shader::DeleteErrorRuntime();
    const std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "could not remove " << folder;
}

// A script that fails to parse is a non-fatal failure that prints the source, and the shader is
// still returned. Registering it with the script mapper under its parsed name needs the mapper
// that SetUp creates.
Shader* ForwardRenderingTest::MakeShader(const std::string& text)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(shader->SetScript(text)) << text;
    names->AddShader(shader, shader->GetShaderName());
    return shader;
}

// A file that does not open leaves the text empty, and MakeShader then receives an empty script.
Shader* ForwardRenderingTest::DataShader(const char* fileName)
{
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
    EXPECT_TRUE(texture->AllocatePixels(1, 1, kTexFormatRGBA32, 0, 1));
    // One pixel of four bytes, in the r, g, b, a order of the format. They have to be written
    // before the upload, which sends the CPU copy to the device.
    uint8_t* p = texture->GetRawImageData();
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    texture->SendPixelsToDevice(true);
    return texture;
}

RenderTexture* ForwardRenderingTest::MakeRenderTexture(int width, int height)
{
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Reset comes before the size, or its defaults would replace it; AfterLoad comes last, when
    // the fields are final.
    texture->Reset();
    texture->ChangeWidth(width);
    texture->ChangeHeight(height);
    texture->AfterLoad(kInstantiateOrCreateFromCode);
    return texture;
}

Camera& ForwardRenderingTest::MakeCamera(const ColorRGBAf& background)
{
    // The null ends the variable list of component names. Their order matters: Transform gets
    // position 0 and Camera position 1, and the image filter tests count on that.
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
    // The remap must be in place before the resource manager initializes, so that the default
    // resources path leads to the file just written in the test's folder.
    persistent->SetPathRemap(kDefaultResourcesPath, folder + "/Data/duzad default resources");
    GetBuiltinResourceManager().InitializeResources();
}

RGBAImage ForwardRenderingTest::Frame()
{
    UpdateTestRenderers();
    device->BeginFrame();
    // Off-screen cameras render first, so a texture they fill is ready for the cameras that draw
    // to the window.
    manager->RenderOffscreenCameras();
    manager->RenderCameras();
    device->EndFrame();
    // With no active render texture the read back takes the back buffer and not the last camera's
    // target.
    RenderTexture::SetActive(nullptr);
    return Context().ReadBack();
}

RGBAImage ForwardRenderingTest::ReadTexture(RenderTexture& texture)
{
    RGBAImage image(texture.GetWidth(), texture.GetHeight());
    RenderTexture* previous = RenderTexture::GetActive();
    // ReadPixels reads the bound framebuffer, so the texture is made active for the read and the
    // previous one is put back afterwards.
    RenderTexture::SetActive(&texture);
    // An alignment of 1 means rows without padding, which is the layout of the image's pixel
    // array.
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    RenderTexture::SetActive(previous);
    return image;
}

std::string ForwardRenderingTest::Logged() const
{
    return LogText();
}

::testing::AssertionResult ImagesMatch(const RGBAImage& a, const RGBAImage& b, int tolerance)
{
    // Checked first because the loops take their bounds from a and index b with them.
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
