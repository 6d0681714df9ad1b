// A scene built in code, rendered by a camera on the vertex-lit path
// (rendering path 0) into a 160 x 120 render texture, first on the ES 1.1
// device and then, in the same process on an ES 2.0 context, on the ES 2.0
// device: unlit textured, vertex-lit textured (one directional light and the
// scene's ambient) and alpha-blended objects through the real shaders,
// materials and render loop. The two pictures agree within 2 per colour
// channel on their flat regions; a failure writes both and their difference
// into build/test-output.
#include "tests/Runtime/Camera/CameraTestObjects.h"
#include "tests/support/gfx/HeadlessGLContext.h"
#include "tests/support/gfx/PixelHelpers.h"
#include "tests/Runtime/Camera/VertexLitTestObjects.h"

#include "Classes/RegisterAllClasses.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"
#include "tests/support/gfx/CrossCheckDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Renders the same scene once per device and compares the pictures. RenderScene() does everything
// on whichever device is current: it starts the engine classes, builds the objects, draws, reads
// the pixels back and tears it all down again. Nothing may survive the first run, because the
// second one starts the classes afresh on another device. The image is therefore the one thing
// that leaves the function.
const char* kUnlit = R"SL(Shader "Test/Unlit" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader { Pass { Tags { "LightMode" = "Vertex" } Lighting Off Cull Off SetTexture [_MainTex] { combine texture } } } })SL";
const char* kLit = R"SL(Shader "Test/Lit" {
Properties { _Color ("Main Color", Color) = (1,1,1,1) _MainTex ("Base", 2D) = "white" {} }
SubShader { Pass { Tags { "LightMode" = "Vertex" } Cull Off
  Material { Diffuse [_Color] Ambient [_Color] }
  Lighting On
  SetTexture [_MainTex] { combine texture * primary DOUBLE }
} } })SL";
// Alpha 0.5 mixes the colour half and half with what is already there: over the background (0.1,
// 0.15, 0.2) it gives (0.55, 0.325, 0.1). The Transparent queue makes it draw after the opaque
// objects, which it needs to blend over them.
const char* kBlended = R"SL(Shader "Test/Blended" {
SubShader { Tags { "Queue" = "Transparent" } Pass { Tags { "LightMode" = "Vertex" } Cull Off ZWrite Off
  Blend SrcAlpha OneMinusSrcAlpha Lighting Off Color (1,0.5,0,0.5) } } })SL";

// Each test renderer draws a unit quad facing the camera in its object space.
void DrawQuad(const BaseRenderer&)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        // Normal and texture coordinates are given ahead of the vertex they belong to. The normal
        // points along -z, towards the camera at z = -6.
        device.ImmediateNormal(0.0f, 0.0f, -1.0f);
        // Maps the corner range -1 to 1 onto texture coordinates 0 to 1, so the whole texture
        // covers the quad once.
        device.ImmediateTexCoordAll((c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f, 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.0f);
    }
    device.ImmediateEnd();
}

template <class T> T* Produce(int slot)
{
    T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // A negative slot means the object is created without being registered as a manager, as for
    // the render texture.
    if (slot >= 0)
        SetManagerByIndex(slot, object);
    return object;
}

Texture2D* MakeTexture()
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    EXPECT_TRUE(texture->AllocatePixels(2, 2, kTexFormatRGBA32, 0, 1));
    // Four RGBA pixels, 2 x 2 x 4 = 16 bytes, all opaque. The size must match the allocation
    // above, because the copy takes its length from this array.
    const uint8_t pixels[16] = {220, 60, 40, 255, 40, 180, 90, 255, 60, 80, 200, 255, 200, 200, 120, 255};
    std::copy(std::begin(pixels), std::end(pixels), texture->GetRawImageData());
    // Nearest filtering keeps each texel a block of one colour. Blending between texels would turn
    // the quad into gradients and leave hardly any flat region to compare.
    texture->SetFilterMode(kTexFilterNearest);
    texture->SendPixelsToDevice(true);
    return texture;
}

Duzad::Material* MakeMaterial(const char* text, Texture2D* texture)
{
    Shader* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetScript(text);
    EXPECT_TRUE(shader->IsUsable()) << text;
    Duzad::Material* material = Duzad::Material::CreateMaterial(*shader, 0);
    // Without a texture the material is left as created; the blended shader has no texture
    // property to fill.
    if (texture != nullptr)
        material->SetTexture(FastPropertyName("_MainTex"), texture);
    // Set on every material for simplicity of use, though only the lit shader refers to _Color.
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.9f, 0.7f, 0.5f, 1.0f));
    return material;
}

// Builds the scene on the current device, renders it once into a 160 x 120
// render texture and reads the texture back.
RGBAImage RenderScene()
{
    StartEngineClasses([] { RegisterDrawRecordingRenderer(); });
    SetActiveColorSpace(kGammaColorSpace);
    SetDrawRecordingCallback(DrawQuad);

    RenderManager* manager = Produce<RenderManager>(kRenderManager);
    // Deliberately unlike the 160 x 120 target: the picture's size has to come from the render
    // texture, not from the window.
    manager->SetWindowRect(Rectf(0, 0, 64, 64));
    Produce<Duzad::Scene>(kScene);
    Produce<TimeManager>(kTimeManager);
    Produce<ScriptMapper>(kScriptMapper);
    RenderSettings* settings = Produce<RenderSettings>(kRenderSettings);
    settings->Reset();
    // Assigned after Reset, so that the defaults cannot overwrite it.
    settings->m_AmbientLight = ColorRGBAf(0.3f, 0.3f, 0.35f, 1.0f);

    GameObject* sun = CreateGameObject("sun", "Transform", nullptr);
    Light* light = static_cast<Light*>(AddComponent(*sun, Light::kClassID));
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1.0f, 0.95f, 0.9f, 1.0f));
    light->SetIntensity(0.5f);
    // A turn of about 23 degrees around y (twice the arcsine of 0.2), so the light meets the quads
    // at a slant. The components have a length of about 1.0002, close enough to a unit quaternion.
    SetObjectRotation(*light, Quaternionf(0.0f, 0.2f, 0.0f, 0.98f));

    Texture2D* texture = MakeTexture();
    MakeDrawRecordingRenderer("unlit", -2.0f, MakeMaterial(kUnlit, texture)->GetInstanceID(), -1);
    MakeDrawRecordingRenderer("lit", 1.5f, MakeMaterial(kLit, texture)->GetInstanceID(), -1);
    // At scale one the quads span -3 to -1, 0.5 to 2.5 and -1 to 1 in x. The blended quad thus
    // overlaps the lit one between 0.5 and 1 and lies over plain background elsewhere.
    MakeDrawRecordingRenderer("blended", 0.0f, MakeMaterial(kBlended, nullptr)->GetInstanceID(), -1);

    RenderTexture* target = Produce<RenderTexture>(-1);
    target->Reset();
    // The size is set before AfterLoad, which completes the set-up of an object created from code.
    target->ChangeWidth(160);
    target->ChangeHeight(120);
    target->AfterLoad(kInstantiateOrCreateFromCode);
    Camera& camera = MakeCameraObject("camera", Vector3f(0, 0, -6));
    camera.SetRenderingPath(0);
    camera.SetTargetTexture(target);
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.15f, 0.2f, 1.0f));

    UpdateAllRenderers();
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    manager->RenderOffscreenCameras();
    manager->RenderCameras();
    device.EndFrame();
    // ReadPixels reads from the active target, so the texture is made active for the read and
    // released before the objects are deleted.
    RenderTexture::SetActive(target);
    RGBAImage image(160, 120);
    device.ReadPixels(0, 0, 160, 120, image.pixels.data());
    RenderTexture::SetActive(nullptr);

    SetDrawRecordingCallback(nullptr);
    // Lists the five slots filled through Produce above; the two must be kept in step. The global
    // shader properties and the classes are cleaned up after the objects that use them.
    DeleteSceneAndManagers(
        {int(kRenderManager), int(kScene), int(kTimeManager), int(kScriptMapper), int(kRenderSettings)});
    Shader::DeleteErrorRuntime();
    ShaderLab::CleanupGlobalProperties();
    Object::CleanupAllClasses();
    return image;
}
} // namespace

TEST(VertexLitSceneCrossCheck, TheSceneOnES11MatchesTheVertexLitPathOnES20)
{
    RGBAImage es1, es2;
    // ASSERT stops the test if a device could not be used, so an image that was never filled is
    // not compared.
    ASSERT_TRUE(DrawOnDevice(1, [&](GfxDevice&) { es1 = RenderScene(); }));
    ASSERT_TRUE(DrawOnDevice(2, [&](GfxDevice&) { es2 = RenderScene(); }));

    // Every object is on the picture: the background does not fill it.
    int background = 0;
    // The background in bytes: 0.1, 0.15 and 0.2 times 255 are 25.5, 38.25 and 51, rounded to 26,
    // 38 and 51. Each matching pixel adds one to the count.
    for (int y = 0; y < es1.height; ++y)
        for (int x = 0; x < es1.width; ++x)
            background += es1.At(x, y)[0] == 26 && es1.At(x, y)[1] == 38 && es1.At(x, y)[2] == 51;
    // Two empty pictures would agree perfectly, so this has to be checked separately. Of 19200
    // pixels fewer than 17280 may be background, which means at least 1921 must show something
    // else.
    EXPECT_LT(background, es1.width * es1.height * 9 / 10) << "the objects were drawn";
    EXPECT_TRUE(DevicesAgreeOnFlatRegions(es1, es2, 2, "vertexlit-scene"));
}
