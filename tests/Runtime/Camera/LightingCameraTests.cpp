// Cameras and the lighting: a camera that clears with the skybox draws the
// render settings' sky, and each render prepares the scene's lights from the
// camera's culling record and releases them.
#include "tests/Runtime/Camera/CameraTestObjects.h"
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Classes/RegisterAllClasses.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLighting.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the probe saw when it last ran, kept apart from the call count so that a probe that never
// ran can be told from one that saw no lights.
struct SeenInTheLoop
{
    int calls = 0;
    size_t cameraLights = 0;
    bool culled = false;
};
// Global because the probe is called from inside the render loop; SetUp puts it back to its
// defaults.
SeenInTheLoop g_Seen;

// A camera renderable in the opaque queues: the render loop draws it while
// it draws the opaque pass, and it notes the lights as they are then.
class LightProbeRenderable : public Renderable
{
public:
    void RenderRenderable() override
    {
        ++g_Seen.calls;
        RenderSettings* settings = GetRenderSettings();
        g_Seen.culled = settings->GetLights().AreLightsCulled();
        g_Seen.cameraLights = settings->GetLights().GetCameraLights().size();
    }
};

// Sets up the managers a camera render reaches for, over a recording device, so that draws can be
// counted and light state observed without a GPU.
class LightingCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback adds the camera test classes to the engine's own, which must happen before
        // an object of those classes is produced.
        StartEngineClasses([] { RegisterCameraTestClasses(); });
        GetDeviceCaps().ResetToDefaults();
        GetDeviceCaps().shaderLevel = 30;
        GetDeviceCaps().hasPixelLitPaths = true;
        SetActiveColorSpace(kGammaColorSpace);
        SetGfxDevice(&device);
        g_Seen = SeenInTheLoop();
        manager = Produce<RenderManager>(kRenderManager);
        manager->SetWindowRect(Rectf(0, 0, 480, 320));
        Produce<Duzad::Scene>(kScene);
        Produce<TimeManager>(kTimeManager);
        Produce<ScriptMapper>(kScriptMapper);
        settings = Produce<RenderSettings>(kRenderSettings);
        // Produce does not call Reset, so the settings get their defaults here before a test reads
        // or changes them.
        settings->Reset();
    }
    void TearDown() override
    {
        // Runs while the device is still set, so objects can release what they hold on it; the
        // classes are cleaned up last, when no object needs them.
        DeleteSceneAndManagers({int(kRenderManager), int(kScene), int(kTimeManager), int(kScriptMapper), int(kRenderSettings)});
        Shader::DeleteErrorRuntime();
        ShaderLab::CleanupGlobalProperties();
        SetGfxDevice(nullptr);
        GetDeviceCaps().ResetToDefaults();
        Object::CleanupAllClasses();
    }

    // Creates the object and puts it in the manager slot. The cast and the slot are not checked
    // against each other, so the caller must pass the slot that belongs to T.
    template <class T>
    T* Produce(int slot)
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(slot, object);
        return object;
    }

    Duzad::Material* MakeSky(int passes)
    {
        std::string text = "Shader \"Test/Sky\" { SubShader { ";
        // The text gets one empty pass per requested face: two passes give SubShader { Pass { }
        // Pass { } }. Nothing but the number of passes matters to the test.
        for (int i = 0; i < passes; ++i)
            text += "Pass { } ";
        text += "} }";
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScript(text);
        Duzad::Material* material = static_cast<Duzad::Material*>(
            Object::Produce(Duzad::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Defaults, then AfterLoad, then the shader, so that Reset cannot drop the assignment.
        material->Reset();
        material->AfterLoad(kInstantiateOrCreateFromCode);
        material->SetShader(shader);
        return material;
    }

    // A member and not a heap object, so TearDown has to clear the global device pointer before
    // the fixture is destroyed.
    RecordingGfxDevice device;
    RenderManager* manager = nullptr;
    RenderSettings* settings = nullptr;
};

TEST_F(LightingCameraTest, ASkyboxCameraDrawsTheRenderSettingsSky)
{
    Camera& camera = MakeCameraObject("main", Vector3f(0, 0, -10));
    camera.SetClearFlags(1);
    // Six passes, one for each side of the sky cube, and each is expected to draw a single quad.
    settings->SetSkyboxMaterial(MakeSky(6));
    manager->RenderCameras();
    EXPECT_EQ(device.GetRecordingDynamicVBO()->Chunks().size(), 6u) << "one quad per face";

    camera.SetClearFlags(2); // a solid colour: no sky
    manager->RenderCameras();
    // The recorded chunks add up over renders, so an unchanged 6 means the second render drew no
    // sky; 12 would mean it was drawn again.
    EXPECT_EQ(device.GetRecordingDynamicVBO()->Chunks().size(), 6u);
}

TEST_F(LightingCameraTest, EachRenderPreparesTheLightsFromTheCameraAndReleasesThem)
{
    LightProbeRenderable probe;
    // Queue 2000 puts the probe among the opaque objects. The manager keeps a raw pointer to this
    // local, so it has to be unregistered before the test ends.
    manager->RegisterRenderable(2000, &probe);
    Camera& camera = MakeCameraObject("main", Vector3f(0, 0, -10));
    GameObject* sun = CreateGameObject("sun", "Transform", nullptr);
    Light* light = static_cast<Light*>(AddComponent(*sun, Light::kClassID));
    light->SetType(kLightDirectional);
    GameObject* lamp = CreateGameObject("lamp", "Transform", nullptr);
    Light* point = static_cast<Light*>(AddComponent(*lamp, Light::kClassID));
    point->SetRange(2.0f);
    SetObjectPosition(*point, Vector3f(0, 0, -200)); // behind the camera
    // Adding the components is enough to enter the lights in the list; no render has taken place
    // yet.
    ASSERT_EQ(settings->GetLights().GetLightCount(), 2);

    manager->RenderCameras();
    manager->UnregisterRenderable(&probe);
    // One camera and one render give one call; without it the values noted below would be mere
    // defaults.
    ASSERT_EQ(g_Seen.calls, 1);
    EXPECT_TRUE(g_Seen.culled) << "prepared before the opaque pass";
    // The lamp is 190 units behind the camera with a range of 2, so it cannot reach the view, yet
    // it is counted: this list covers the scene's lights and not just the ones that light
    // something visible.
    EXPECT_EQ(g_Seen.cameraLights, 2u);
    EXPECT_FALSE(settings->GetLights().AreLightsCulled()) << "released after the camera's last pass";

    // The record is the camera's: a far plane of 1000 culls to 1000.
    camera.SetFar(1000.0f);
    CullingCameraView view;
    FillCullingCameraView(camera, view);
    EXPECT_EQ(view.farClip, 1000.0f);
    EXPECT_EQ(view.position, Vector3f(0, 0, -10));
    CameraCullData cull;
    BuildCameraCullData(view, view.position, cull);
    EXPECT_EQ(cull.viewDirection, Vector3f(0, 0, 1)) << "the camera looks along its forward axis";
    // From z = -10 a far distance of 1000 puts the plane at z = 990. The point at 985 is 5 inside
    // and has a positive distance, the one at 995 is 5 beyond and negative, so plane 5 is the far
    // plane and faces inward.
    EXPECT_GT(cull.cullingPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 985)), 0.0f);
    EXPECT_LT(cull.cullingPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 995)), 0.0f);
}
} // namespace
