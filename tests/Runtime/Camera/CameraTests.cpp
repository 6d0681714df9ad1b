// Cameras, the render manager, the camera utilities and the render queues,
// over the recording device.
#include "tests/Runtime/Camera/CameraTestObjects.h"
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Classes/RegisterAllClasses.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingAnimation.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Hears the camera's messages on its game object and runs a test's action.
class CameraListener : public Component
{
public:
    // Must differ from kQueueTestRendererClassID (212), since SetUp registers both classes in the
    // same run.
    enum { kClassID = 213 };
    CameraListener(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Component::kClassID, "CameraListener", sizeof(CameraListener),
                              ProduceObject<CameraListener>, false);
    }
    // Ties the three camera messages to kinds 0, 1 and 2. The actions in the tests compare against
    // these numbers, so a change of order here changes what they react to.
    static void InitializeClass()
    {
        RegisterMessageCallback(kClassID, EngineMessages::kOnPreCull, Heard<0>, 0);
        RegisterMessageCallback(kClassID, EngineMessages::kOnPreRender, Heard<1>, 0);
        RegisterMessageCallback(kClassID, EngineMessages::kOnPostRender, Heard<2>, 0);
    }
    // One instantiation per message, so the kind is known without looking at the message
    // arguments. It also indexes the name table, which must stay in the order used by
    // InitializeClass.
    template <int kind>
    static void Heard(Object* receiver, int, MessageData&)
    {
        static const char* const names[] = {"PreCull", "PreRender", "PostRender"};
        CameraListener* listener = static_cast<CameraListener*>(receiver);
        // Written before the action runs, so a message is on record even if its action disables,
        // removes or destroys a camera. A camera called main gives "main:PreCull".
        Log().push_back(std::string(listener->GetGameObject().GetName()) + ":" + names[kind]);
        if (action)
            action(listener->GetGameObject().GetName(), kind);
    }
    // One list for all listeners, so the order of its entries also shows the order in which
    // different cameras were rendered.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // Shared by all listeners, hence the name argument that lets an action pick its camera.
    // Actions capture locals of the test that set them, so SetUp resets it before the next test
    // renders.
    static inline std::function<void(const std::string&, int)> action;
};

// A device with the back buffer upside down (no OpenGL texture origin) and
// optionally half-texel offsets.
class FlippedDevice : public RecordingGfxDevice
{
public:
    explicit FlippedDevice(bool halfTexel)
    {
        // Both values are set in the constructor, before the device is handed to any code that
        // asks which way up its rows are.
        m_UsesOpenGLTextureCoords = false;
        m_UsesHalfTexelOffset = halfTexel;
    }
};

// A renderable whose drawing is just an entry in a log. It holds the log by reference, so the log
// must outlive it.
class RecordingRenderable : public Renderable
{
public:
    RecordingRenderable(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    void RenderRenderable() override { m_Log.push_back(m_Name); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// Draws of renderers and of renderables both land here, which makes their relative order visible.
// It persists between tests and is emptied in SetUp.
std::vector<std::string>& LoopLog()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

// Installed as the log callback in SetUp. It keeps the message text and drops the other two
// arguments.
void RecordLog(const char* message, const char*, int)
{
    Messages().push_back(message);
}

// Brings up the engine classes, the recording device and four managers for each test, and takes
// them down again. The logs and the listener's action are static and outlive a fixture, which is
// why SetUp empties them rather than relying on construction.
class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test classes are registered from inside the start-up callback, so that cameras,
        // listeners and renderers can later be produced by class ID.
        StartEngineClasses(
            []
            {
                RegisterCameraTestClasses();
                RegisterClassCallbacks(CameraListener::kClassID, CameraListener::RegisterClass,
                                       CameraListener::InitializeClass, nullptr);
            });
        // Fixed capabilities make results independent of earlier tests. With shader level 30 and
        // pixel lit paths present, a camera whose path is -1 or 2 resolves to path 1, as
        // RenderingPathDependsOnTheDevice checks.
        GetDeviceCaps().ResetToDefaults();
        GetDeviceCaps().shaderLevel = 30;
        GetDeviceCaps().hasPixelLitPaths = true;
        SetActiveColorSpace(kGammaColorSpace);
        SetGfxDevice(&device);
        CameraListener::Log().clear();
        CameraListener::action = nullptr;
        LoopLog().clear();
        Messages().clear();
        SetLogCallback(RecordLog, true);

        manager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, manager);
        // Many expected values rest on this size: the aspect is 480 / 320 = 1.5 and the centre of
        // the screen is (240, 160).
        manager->SetWindowRect(Rectf(0, 0, 480, 320));
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScene, scene);
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScriptMapper, mapper);
    }

    void TearDown() override
    {
        // The observer may hold references to locals of the test body, which are gone by now, so
        // it is dropped before any teardown step.
        SetQueueRendererDrawObserver(nullptr);
        SetWindowRectHook(nullptr);
        // Just the tests that call CreateScreenManager have one to release; the others must not
        // touch it or the preferences.
        if (GetScreenManagerPtr() != nullptr)
        {
            ReleaseScreenManager();
            ResetPlayerPrefsForTests();
        }
        // The render settings are in the list although SetUp doesn't make them: the clear flags
        // test installs its own. Objects have to go before their classes are cleaned up at the
        // end.
        DeleteSceneAndManagers(
            {int(kRenderManager), int(kScene), int(kTimeManager), int(kScriptMapper), int(kRenderSettings)});
        Shader::DeleteErrorRuntime();
        ShaderLab::CleanupGlobalProperties();
        SetLogCallback(nullptr, true);
        // The device is a member of the fixture, so the global pointer to it must be dropped
        // before the fixture is destroyed.
        SetGfxDevice(nullptr);
        GetDeviceCaps().ResetToDefaults();
        Object::CleanupAllClasses();
    }

    // The default position is 10 units behind the origin with the camera looking along +z, so the
    // origin appears at the centre of the screen at depth 10. The listener is opt-in, and without
    // it the camera leaves no entries in the listener log.
    Camera& MakeCamera(const char* name, const Vector3f& position = Vector3f(0, 0, -10), bool listen = false)
    {
        Camera& camera = MakeCameraObject(name, position);
        if (listen)
            ProduceComponentAndAttach(camera.GetGameObject(), CameraListener::kClassID, nullptr, nullptr);
        return camera;
    }

    // Builds the shader from source text. The queue goes into the tag as written, so an offset
    // such as "Geometry+500" works and gives queue 2500. The single empty pass gives the render
    // loop something to draw.
    Shader* MakeShader(const char* name, const char* queue)
    {
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScript(std::string("Shader \"") + name + "\" { SubShader { Tags { \"Queue\" = \"" + queue +
                          "\" } Pass { } } }");
        return shader;
    }

    // The queue string also serves as the shader name. Each call makes a new shader, so two
    // materials for the same queue still differ in both material and shader ID, which the sorting
    // test relies on.
    Duzad::Material* MakeMaterial(const char* queue)
    {
        Duzad::Material* material = static_cast<Duzad::Material*>(
            Object::Produce(Duzad::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->AfterLoad(kInstantiateOrCreateFromCode);
        material->SetShader(MakeShader(queue, queue));
        return material;
    }

    // Renderers refer to materials by instance ID. The order is kept, so sub-mesh i is drawn with
    // materials[i], and an empty list gives a renderer without materials.
    BaseRenderer& MakeRenderer(const char* name, const Vector3f& position,
                               const std::vector<Duzad::Material*>& materials)
    {
        std::vector<int> ids;
        for (Duzad::Material* material : materials)
            ids.push_back(material->GetInstanceID());
        return MakeQueueRenderer(name, position, ids);
    }

    // Cuts each recorded clear at its first comma, leaving the name and first argument: "Clear(7"
    // for a call that starts with "Clear(7,". Tests can then compare what was cleared without
    // spelling out colour, depth and stencil.
    std::vector<std::string> ClearCalls() const
    {
        std::vector<std::string> out;
        for (const std::string& call : device.Calls())
            if (call.rfind("Clear(", 0) == 0)
                out.push_back(call.substr(0, call.find(',')));
        return out;
    }

    RecordingGfxDevice device;
    RenderManager* manager = nullptr;
    Duzad::Scene* scene = nullptr;
    TimeManager* time = nullptr;
    ScriptMapper* mapper = nullptr;
};

// A tolerance of 0 asks for exact equality; some callers use that on purpose.
void ExpectNear3(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// --- Utilities ------------------------------------------------------------------

TEST(CameraUtilTest, RoundRectToPixelsRoundsPositionHalfUpAndTruncatesSize)
{
    struct Case
    {
        Rectf in;
        PixelRect out;
    };
    // Adding 0.5 and rounding down moves -0.5 to 0 but -0.6 to -1, where plain truncation would
    // give 0 for both. Sizes gain 0.5 and are then cut: 2.4 becomes 2, 2.5 becomes 3 and 0.49
    // becomes 0.
    const Case cases[] = {
        {Rectf(-0.5f, -0.6f, 2.4f, 2.5f), PixelRect{0, -1, 2, 3}},
        {Rectf(0.5f, 1.49f, 0.0f, 0.49f), PixelRect{1, 1, 0, 0}},
        {Rectf(-1.5f, -2.51f, 10.0f, 7.6f), PixelRect{-1, -3, 10, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundRectToPixels(c.in), c.out) << c.in.x << "," << c.in.y;
}

TEST_F(CameraTest, FlipRectVerticallyClampsToTheScreenAndSkipsWhereRowsAgree)
{
    // The path is changed before the screen manager is created, so any preference it reads or
    // writes while the resolution is set lives in the temporary directory.
    ResetPlayerPrefsForTests();
    SetPlayerPrefsPath(std::string(::testing::TempDir()) + "camera-prefs.json");
    CreateScreenManager();
    GetScreenManager().SetScreenOrientation(3);
    GetScreenManager().SetResolutionImmediate(480, 320, true, 60);
    // The flipped values below are computed from a height of 320, so a different height must stop
    // the test here.
    ASSERT_EQ(GetScreenManager().GetHeight(), 320);

    FlippedDevice flipped(false);
    // The new y is the height less the old top edge: 320 - (20 + 50) = 250. Column, width and
    // height stay as they are.
    PixelRect rect{10, 20, 100, 50};
    FlipRectVertically(flipped, rect);
    EXPECT_EQ(rect, (PixelRect{10, 250, 100, 50}));
    // Flipping gives y = 320 - (-40 + 400) = -40. The lower edge is then raised to 0 and the 40
    // rows below it come off the height, which leaves 360.
    PixelRect tall{0, -40, 64, 400}; // runs past both edges
    FlipRectVertically(flipped, tall);
    EXPECT_EQ(tall, (PixelRect{0, 0, 64, 360}));

    PixelRect same{10, 20, 100, 50};
    FlipRectVertically(device, same); // OpenGL texture origin, projection not inverted
    EXPECT_EQ(same, (PixelRect{10, 20, 100, 50}));
}

TEST_F(CameraTest, UnitOrthoMapsTheUnitSquareExactlyAndHalfTexelShiftsItOtherwise)
{
    device.SetViewport(0, 0, 200, 100);
    // The last argument keeps the half-texel case apart: the recording device reports no offset,
    // so the unit square has to land on the clip square without any rounding error.
    LoadUnitOrthoProjection(-1.0f, 100.0f, false);
    const Matrix4x4f projection(device.GetProjectionMatrix());
    // For z = 0 the depth is just the translation element 14 of the matrix. Reading it from the
    // matrix leaves the depth mapping out of this check.
    ExpectNear3(projection.MultiplyPoint3(Vector3f(0, 0, 0)), Vector3f(-1, -1, projection[14]), 0.0f, "origin");
    ExpectNear3(projection.MultiplyPoint3(Vector3f(1, 1, 0)), Vector3f(1, 1, projection[14]), 0.0f, "corner");
    EXPECT_EQ(Matrix4x4f(device.GetViewMatrix()).m_Data[12], 0.0f);

    // Replaces the fixture's device for the second half. It is a local, so the global pointer must
    // go back to the fixture's device before this scope ends.
    FlippedDevice halfTexel(true);
    SetGfxDevice(&halfTexel);
    halfTexel.SetViewport(0, 0, 200, 100);
    LoadUnitOrthoProjection(-1.0f, 100.0f, false);
    const Matrix4x4f shifted(halfTexel.GetProjectionMatrix());
    // Left edge at 0.5 / 200; on the back buffer the bottom edge at -0.5 / 100.
    EXPECT_NEAR(shifted.MultiplyPoint3(Vector3f(0.0025f, -0.005f, 0)).x, -1.0f, 1e-5f);
    EXPECT_NEAR(shifted.MultiplyPoint3(Vector3f(0.0025f, -0.005f, 0)).y, -1.0f, 1e-5f);
    // The shift is in pixels and still has to be divided by the viewport size: -0.5 over a height
    // of 100 is the -0.005 used above.
    EXPECT_EQ(HalfTexelShift(halfTexel).y, -0.5f);
    EXPECT_EQ(HalfTexelShift(device).x, 0.0f);
    SetGfxDevice(&device);
}

// The rectangle has fractional sizes to show that viewport and projection agree on whole pixels.
// 200.4 by 99.6 becomes 200 by 100, and x = 200 must map to 1. A projection over the unrounded
// width would give 2 * 200 / 200.4 - 1, about 0.996.
TEST_F(CameraTest, WindowPixelSpaceMapsTheWindowRectangle)
{
    manager->SetWindowRect(Rectf(0, 0, 200.4f, 99.6f));
    SetWindowPixelSpace();
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 200, 100}));
    const Matrix4x4f projection(device.GetProjectionMatrix());
    ExpectNear3(projection.MultiplyPoint3(Vector3f(0, 0, 0)), Vector3f(-1, -1, projection[14]), 1e-6f, "origin");
    ExpectNear3(projection.MultiplyPoint3(Vector3f(200, 100, 0)), Vector3f(1, 1, projection[14]), 1e-6f, "corner");
    EXPECT_EQ(device.Calls().back().rfind("SetViewMatrix(", 0), 0u) << "the view is reset last";
}

// The order matters because setting the view resets the world matrix. If the world matrix were
// restored first, the view would wipe it out again.
TEST_F(CameraTest, SavedMatricesComeBackViewWorldProjectionInThatOrder)
{
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(4, 5, 6));
    projection.SetOrtho(0, 1, 0, 1, -1, 1);
    device.SetViewMatrix(view.GetPtr()); // a new view resets the world matrix
    device.SetWorldMatrix(world.GetPtr());
    device.SetProjectionMatrix(projection);
    SavedMatrices saved;
    SaveDeviceMatrices(saved);
    // Together with the identity world matrix below, this overwrites all three saved matrices, so
    // values that match afterwards can have come just from the restore.
    LoadUnitOrthoProjection(0, 10, true);
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    // Empties the record so that exactly the calls of the restore are counted.
    device.ClearCalls();
    RestoreDeviceMatrices(saved);
    ASSERT_EQ(device.Calls().size(), 3u);
    EXPECT_EQ(device.Calls()[0].rfind("SetViewMatrix(", 0), 0u);
    EXPECT_EQ(device.Calls()[1].rfind("SetWorldMatrix(", 0), 0u);
    EXPECT_EQ(device.Calls()[2].rfind("SetProjectionMatrix(", 0), 0u);
    EXPECT_TRUE(CompareApproximately(Matrix4x4f(device.GetWorldMatrix()), world, 1e-7f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f(device.GetViewMatrix()), view, 1e-7f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f(device.GetProjectionMatrix()), projection, 1e-7f));
}

// With a 90 degree field of view and an aspect of 1, the half width of the view equals the depth.
// At depth 10 the left edge is at x = -10, so x = -20 lies outside, about 7.07 from the plane.
// Plane 0 is the left one, 4 the near one and 5 the far one.
TEST(CameraUtilTest, FrustumPlanesAreNormalizedAndFaceInwards)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    Plane planes[6];
    ExtractFrustumPlanes(projection, planes);
    for (const Plane& plane : planes)
        EXPECT_NEAR(Magnitude(plane.normal), 1.0f, 1e-5f);
    // The view looks down -z: a point 10 ahead is inside every plane.
    for (const Plane& plane : planes)
        EXPECT_GT(plane.GetDistanceToPoint(Vector3f(0, 0, -10)), 0.0f);
    EXPECT_NEAR(planes[4].GetDistanceToPoint(Vector3f(0, 0, -1)), 0.0f, 1e-4f) << "near plane at 1";
    EXPECT_NEAR(planes[5].GetDistanceToPoint(Vector3f(0, 0, -100)), 0.0f, 1e-3f) << "far plane at 100";
    EXPECT_LT(planes[0].GetDistanceToPoint(Vector3f(-20, 0, -10)), 0.0f) << "left of the 90 degree view";
}

// --- Camera ---------------------------------------------------------------------

TEST_F(CameraTest, ConversionsRoundTripThroughTheScreenAndViewport)
{
    Camera& camera = MakeCamera("main");
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.5f);
    ExpectNear3(camera.WorldToScreenPoint(Vector3f(0, 0, 0)), Vector3f(240, 160, 10), 1e-3f, "origin on screen");
    ExpectNear3(camera.ScreenToWorldPoint(Vector3f(240, 160, 10)), Vector3f(0, 0, 0), 1e-3f, "and back");
    ExpectNear3(camera.WorldToViewportPoint(Vector3f(0, 0, 0)), Vector3f(0.5f, 0.5f, 10), 1e-5f, "viewport");
    const Vector3f off(1, 2, 3);
    ExpectNear3(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(off)), off, 1e-3f, "off-centre point");
    // A ray starts on the near plane and not at the camera: with the default near distance of 0.3
    // the origin is at z = -10 + 0.3 = -9.7.
    const Ray ray = camera.ScreenPointToRay(Vector2f(240, 160));
    ExpectNear3(ray.origin, Vector3f(0, 0, -10 + 0.3f), 1e-4f, "ray starts on the near plane");
    ExpectNear3(ray.direction, Vector3f(0, 0, 1), 1e-5f, "ray direction");

    camera.SetOrthographic(true);
    // The orthographic size is half the visible height, so y = 5 falls on the top row, 320. Depth
    // 4 from a camera at z = -10 is z = -6.
    camera.SetOrthographicSize(5);
    ExpectNear3(camera.WorldToScreenPoint(Vector3f(0, 5, 0)), Vector3f(240, 320, 10), 1e-3f, "orthographic top");
    ExpectNear3(camera.ScreenToWorldPoint(Vector3f(240, 320, 4)), Vector3f(0, 5, -6), 1e-3f, "orthographic back");
}

// An all-zero projection can't be inverted, so no ray can be computed from it. The fallback starts
// at the camera's position and points along world +z. The camera is turned first to show that its
// own rotation plays no part in the fallback direction.
TEST_F(CameraTest, DegenerateProjectionGivesTheFallbackRay)
{
    Camera& camera = MakeCamera("main", Vector3f(1, 2, 3));
    SetObjectRotation(camera, AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    Matrix4x4f zero;
    zero.SetZero();
    camera.SetProjectionMatrix(zero);
    const Ray ray = camera.ScreenPointToRay(Vector2f(10, 10));
    ExpectNear3(ray.origin, Vector3f(1, 2, 3), 1e-5f, "origin");
    ExpectNear3(ray.direction, Vector3f(0, 0, 1), 0.0f, "direction");
    // Starts as true, so the false below proves that the conversion wrote its result.
    bool ok = true;
    EXPECT_EQ(camera.WorldToScreenPoint(Vector3f(0, 0, 10), &ok).x, 0.0f);
    EXPECT_FALSE(ok);
}

// A projection set by hand wins over near, far and field of view until SetAutomaticProjection is
// called. The settings are still stored meanwhile: the far distance of 10 set during the custom
// phase shows up in the automatic projection at the end.
TEST_F(CameraTest, ProjectionFollowsSettingsUntilSetAndNearFarReadBackFromCustomOnes)
{
    Camera& camera = MakeCamera("main");
    const Matrix4x4f automatic = camera.GetProjectionMatrix();
    camera.SetNear(2.0f);
    EXPECT_FALSE(CompareApproximately(camera.GetProjectionMatrix(), automatic, 1e-6f)) << "near changes it";
    Matrix4x4f custom;
    custom.SetPerspective(40.0f, 2.0f, 0.5f, 50.0f);
    camera.SetProjectionMatrix(custom);
    camera.SetFar(10.0f);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), custom, 1e-7f)) << "settings leave it alone";
    // The stored near distance is 2 and the stored far distance is 10, so 0.5 and 50 can have come
    // just from the matrix itself.
    EXPECT_NEAR(camera.ReadNearFromProjection(), 0.5f, 1e-4f);
    EXPECT_NEAR(camera.ReadFarFromProjection(), 50.0f, 1e-2f);
    Matrix4x4f skewed = custom;
    // An off-diagonal element means that the simple read-back from the matrix no longer applies.
    skewed.Get(0, 1) = 0.25f;
    camera.SetProjectionMatrix(skewed);
    EXPECT_EQ(camera.ReadNearFromProjection(), 2.0f) << "the stored value for a skewed projection";
    camera.SetAutomaticProjection();
    Matrix4x4f expected;
    // Built from the default 60 degree field of view, the window's aspect of 1.5 and the near and
    // far distances set above.
    expected.SetPerspective(60.0f, 1.5f, 2.0f, 10.0f);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), expected, 1e-6f));
    EXPECT_TRUE(CompareApproximately(camera.GetWorldToClipMatrix(),
                                     [&] {
                                         // The clip matrix is projection times view, in that
                                         // order; swapping the factors gives a different matrix.
                                         Matrix4x4f m = expected;
                                         m *= camera.GetWorldToCameraMatrix();
                                         return m;
                                     }(),
                                     1e-5f));
}

// In camera space, points ahead have negative z, while screen points report the distance ahead as
// a positive number. From z = -4 the origin is therefore at -4 in one and at +4 in the other.
// Moving the object must be enough to refresh the matrix.
TEST_F(CameraTest, ViewMatrixFollowsTheTransformAndLooksDownMinusZ)
{
    Camera& camera = MakeCamera("main", Vector3f(0, 0, -10));
    EXPECT_NEAR(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, 0)).z, -10.0f, 1e-5f);
    SetObjectPosition(camera, Vector3f(0, 0, -4));
    EXPECT_NEAR(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, 0)).z, -4.0f, 1e-5f);
    EXPECT_NEAR(camera.WorldToScreenPoint(Vector3f(0, 0, 0)).z, 4.0f, 1e-4f);
}

TEST_F(CameraTest, ShaderConstantsMatchHandValues)
{
    Camera& camera = MakeCamera("main");
    time->SetTime(10.0);
    // Publishes the constants without rendering a frame, so the values below depend on the camera,
    // the time and the capabilities alone.
    camera.PublishShaderConstants();
    BuiltinValueStore& values = device.GetBuiltinParamValues();
    auto vec = [&values](const char* name) { return values.GetVectorParam(FindBuiltinVector(name)); };
    // The tolerance is relative with a small absolute part. A single absolute one would be too
    // strict for the depth ratio near 3333 or too loose for values such as 0.001.
    auto expect4 = [](const Vector4f& v, float x, float y, float z, float w, const char* name) {
        EXPECT_NEAR(v.x, x, std::fabs(x) * 1e-6f + 1e-6f) << name;
        EXPECT_NEAR(v.y, y, std::fabs(y) * 1e-6f + 1e-6f) << name;
        EXPECT_NEAR(v.z, z, std::fabs(z) * 1e-6f + 1e-6f) << name;
        EXPECT_NEAR(v.w, w, std::fabs(w) * 1e-6f + 1e-6f) << name;
    };
    // For t = 10 the four parts are t / 20, t, 2t and 3t. The sine vector below uses t / 8, t / 4,
    // t / 2 and t.
    expect4(vec("_Time"), 0.5f, 10.0f, 20.0f, 30.0f, "_Time");
    expect4(vec("_SinTime"), std::sin(1.25f), std::sin(2.5f), std::sin(5.0f), std::sin(10.0f), "_SinTime");
    // After the sign in x come the near distance, the far distance and one over the far distance:
    // 0.3, 1000 and 0.001.
    expect4(vec("_ProjectionParams"), 1.0f, 0.3f, 1000.0f, 0.001f, "_ProjectionParams");
    expect4(vec("_ScreenParams"), 480.0f, 320.0f, 1.0f + 1.0f / 480.0f, 1.0f + 1.0f / 320.0f, "_ScreenParams");
    // The ratio of far to near, about 3333.33. The depth parameters are 1 - ratio and ratio,
    // followed by the same two divided by the far distance.
    const float ratio = 1000.0f / 0.3f;
    expect4(vec("_ZBufferParams"), 1.0f - ratio, ratio, (1.0f - ratio) / 1000.0f, ratio / 1000.0f, "_ZBufferParams");
    expect4(vec("_WorldSpaceCameraPos"), 0, 0, -10, 0, "_WorldSpaceCameraPos");
    expect4(vec("duzad_ColorSpaceGrey"), 0.5f, 0.5f, 0.5f, 0.5f, "grey");
    const Matrix4x4f& toWorld = values.GetMatrixParam(FindBuiltinMatrix("_CameraToWorld"));
    EXPECT_EQ(toWorld[14], -10.0f);
    // Unlike the values above, this matrix is found in the global shader properties, not among the
    // device's built-in parameters.
    const Matrix4x4f* reflection = ShaderLab::GetGlobalProperties().GetMatrix(FastPropertyName("_Reflection"));
    ASSERT_NE(reflection, nullptr);
    EXPECT_EQ((*reflection)[5], -1.0f) << "y mirrored";
    EXPECT_EQ((*reflection)[14], 0.0f) << "no translation";
}

TEST_F(CameraTest, ConsistencyCheckAndOldClearFlags)
{
    Camera& camera = MakeCamera("main");
    // A perspective camera needs a near distance above 0 and a far distance beyond it. Near is
    // raised from 0 to 0.01, and far, at 0.001 now in front of it, ends up 0.01 further on at
    // 0.02.
    camera.SetNear(0.0f);
    camera.SetFar(0.001f);
    // Rendering paths are held to the range -1 to 2: 7 becomes 2, and -9 further down becomes -1.
    camera.SetRenderingPath(7);
    camera.CheckConsistency();
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.01f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 0.02f);
    EXPECT_EQ(camera.GetRenderingPath(), 2);
    camera.SetOrthographic(true);
    camera.SetNear(-5.0f);
    camera.SetRenderingPath(-9);
    camera.CheckConsistency();
    EXPECT_FLOAT_EQ(camera.GetNear(), -5.0f) << "an orthographic camera may look behind itself";
    EXPECT_EQ(camera.GetRenderingPath(), -1);

    // Each pair is a stored value and its upgraded form. The current values 1 to 4 pass through
    // unchanged, 0x100 becomes 3, 0x4000 becomes 2 with or without 0x100, and 0 becomes 4. Values
    // outside these, such as 5 and 0x200, fall back to 1.
    const std::pair<unsigned, unsigned> flags[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0x100, 3},
                                                   {0x4000, 2}, {0x4100, 2}, {0, 4}, {5, 1}, {0x200, 1}};
    for (const auto& f : flags)
        EXPECT_EQ(Camera::UpgradeClearFlags(f.first), f.second) << f.first;
}

TEST_F(CameraTest, RenderingPathDependsOnTheDevice)
{
    Camera& camera = MakeCamera("main");
    struct Case
    {
        int path;
        int shaderLevel;
        bool pixelLit;
        int expected;
    };
    // Columns are requested path, shader level, pixel lit support and expected path. Path 1 needs
    // both a sufficient shader level and pixel lit support; without either the camera drops to 0.
    // A request for 2 or -1 resolves like 1, and an explicit 0 stays 0 on a capable device.
    const Case cases[] = {{1, 30, true, 1}, {2, 30, true, 1}, {2, 10, true, 0}, {1, 30, false, 0},
                          {0, 30, true, 0}, {-1, 30, true, 1}, {-1, 10, false, 0}};
    for (const Case& c : cases)
    {
        GetDeviceCaps().shaderLevel = c.shaderLevel;
        GetDeviceCaps().hasPixelLitPaths = c.pixelLit;
        camera.SetRenderingPath(c.path);
        EXPECT_EQ(camera.EffectiveRenderingPath(), c.expected) << c.path << " " << c.shaderLevel;
    }
}

TEST_F(CameraTest, PixelRectComesFromTheWindowOrTheTargetTexture)
{
    Camera& camera = MakeCamera("main");
    // The right half of the window is 240 by 320 pixels, so the aspect is 0.75 and no longer that
    // of the whole window.
    camera.SetViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(camera.GetPixelRect(), Rectf(240, 0, 240, 320));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.75f);
    // Before clamping the rectangle runs from x = 360 to 600 and from y = -160 to 160. Cut to the
    // window, 120 columns and 160 rows remain.
    camera.SetViewportRect(Rectf(0.75f, -0.5f, 0.5f, 1));
    EXPECT_EQ(camera.GetPixelRect(), Rectf(360, 0, 120, 160)) << "clamped to the window";

    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ChangeWidth(64);
    texture->ChangeHeight(32);
    // From here the normalized rectangle is scaled by the texture's 64 by 32 and not by the
    // window, which gives an aspect of 2.
    camera.SetTargetTexture(texture);
    camera.SetViewportRect(Rectf(0, 0, 1, 1));
    EXPECT_EQ(camera.GetPixelRect(), Rectf(0, 0, 64, 32));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
}

// Flag 1 depends on the scene: without a skybox material it clears just as flag 2 does, with one
// just as flag 3 does. Flag 4 clears nothing, and then no scissor rectangle is set for a clear
// either.
TEST_F(CameraTest, ClearFlagsChooseWhatIsCleared)
{
    Camera& camera = MakeCamera("main");
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kRenderSettings, settings);
    settings->Reset();
    struct Case
    {
        unsigned flags;
        bool skybox;
        std::vector<std::string> clears;
    };
    Duzad::Material* material = MakeMaterial("Background");
    const Case cases[] = {{1, false, {"Clear(7"}}, {1, true, {"Clear(6"}}, {2, false, {"Clear(7"}},
                          {3, false, {"Clear(6"}}, {4, false, {}}};
    for (const Case& c : cases)
    {
        settings->SetSkyboxMaterial(c.skybox ? material : nullptr);
        camera.SetClearFlags(c.flags);
        // Drops the calls of the previous case, so the counts cover one frame.
        device.ClearCalls();
        manager->RenderCameras();
        EXPECT_EQ(ClearCalls(), c.clears) << c.flags << " " << c.skybox;
        EXPECT_EQ(device.CountCalls("SetScissorRect("), c.clears.empty() ? 0 : 1) << c.flags;
    }
    camera.SetClearFlags(2);
    // The colour is set while gamma space is still active and rendered in linear space. The
    // conversion therefore has to happen when the camera clears, not when the colour is stored.
    camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
    SetActiveColorSpace(kLinearColorSpace);
    device.ClearCalls();
    manager->RenderCameras();
    // Put back at once so that the switch covers a single frame.
    SetActiveColorSpace(kGammaColorSpace);
    // Guards against a pass with nothing checked: without any clear in the record the loop would
    // test nothing.
    bool found = false;
    for (const std::string& call : device.Calls())
        if (call.rfind("Clear(", 0) == 0)
        {
            found = true;
            char expected[64];
            // Formats the value as text because the device records its calls as strings. The
            // search looks for the red component anywhere in the call.
            std::snprintf(expected, sizeof(expected), "%g", GammaToLinearSpace(0.5f));
            EXPECT_NE(call.find(expected), std::string::npos) << call << " has the linear red " << expected;
        }
    EXPECT_TRUE(found);
}

// A viewport that starts at 1.0 has no width left inside the window, so the camera sends no
// messages at all. The second one runs from -0.5 to 0.1; a strip of 0.1 * 480 = 48 pixels remains,
// which is enough for a full render.
TEST_F(CameraTest, CameraOutsideItsTargetNeitherCullsNorRenders)
{
    Camera& camera = MakeCamera("main", Vector3f(0, 0, -10), true);
    camera.SetViewportRect(Rectf(1.0f, 0, 0.5f, 1));
    manager->RenderCameras();
    EXPECT_TRUE(CameraListener::Log().empty());
    EXPECT_TRUE(ClearCalls().empty());
    camera.SetViewportRect(Rectf(-0.5f, 0, 0.6f, 1));
    manager->RenderCameras();
    EXPECT_EQ(CameraListener::Log(), (std::vector<std::string>{"main:PreCull", "main:PreRender", "main:PostRender"}));
}

// Values differ from one another and from what a new camera holds, so a skipped or swapped field
// shows up in the copy. The type tree is checked first, as it describes the same fields by name.
TEST_F(CameraTest, SerializedFieldsRoundTripInTheirOrderWithVersion2)
{
    Camera& camera = MakeCamera("main");
    camera.SetClearFlags(3);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    camera.SetViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f));
    camera.SetNear(1.5f);
    camera.SetFar(70.0f);
    camera.SetFov(45.0f);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(7.0f);
    camera.SetDepth(-2.0f);
    camera.SetCullingMask(0x55u);
    camera.SetRenderingPath(0);
    camera.SetHDR(true);

    TypeTree tree;
    TypeTreeTransfer typeTransfer(tree, 0, nullptr, 0);
    camera.BuildTypeTree(typeTransfer);
    EXPECT_EQ(tree.m_Type, "Camera");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // The order is part of the stored format: binary data is read back in sequence, so moving a
    // field here means existing data would be read into the wrong members.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_ClearFlags", "m_BackGroundColor",
                                               "m_NormalizedViewPortRect", "near clip plane", "far clip plane",
                                               "field of view", "orthographic", "orthographic size", "m_Depth",
                                               "m_CullingMask", "m_RenderingPath", "m_TargetTexture", "m_HDR"}));
    const TypeTree* mask = FindTypeTreeChild(tree, "m_CullingMask.m_Bits");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_CullingMask")->m_Type, "BitField");
    EXPECT_EQ(FindTypeTreeChild(tree, "m_NormalizedViewPortRect")->m_Type, "Rectf");
    EXPECT_NE(FindTypeTreeChild(tree, "field of view")->m_MetaFlag & 2048u, 0u);
    // Data saved under the older field name "is ortho graphic" is still matched to orthographic
    // through this registered rename.
    const std::set<std::string>* renames = GetFieldRenames("Camera", "orthographic");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("is ortho graphic"), 1u);

    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write;
    write.GetCachedWriter().BeginWrite(writer);
    camera.WriteBinary(write);
    // The writer has to be finished before the bytes are read, otherwise data it still holds in
    // its cache would be absent from them.
    ASSERT_TRUE(write.GetCachedWriter().FinishWriting());
    Camera& copy = MakeCamera("copy");
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read;
    read.GetCachedReader().BeginRead(reader, 0, bytes.size());
    copy.ReadBinary(read);
    // The reader must end exactly at the last byte. A shorter or longer read means that reading
    // and writing disagree on the layout even if the fields compared below happen to match.
    EXPECT_EQ(read.GetCachedReader().EndRead(), bytes.size());
    EXPECT_EQ(copy.GetClearFlags(), 3u);
    EXPECT_EQ(copy.GetBackgroundColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(copy.GetNormalizedViewportRect(), Rectf(0.25f, 0.5f, 0.5f, 0.25f));
    // Exact comparison is right here: the floats are copied in binary form and never go through
    // text or arithmetic.
    EXPECT_EQ(copy.GetNear(), 1.5f);
    EXPECT_EQ(copy.GetFar(), 70.0f);
    EXPECT_EQ(copy.GetFov(), 45.0f);
    EXPECT_TRUE(copy.GetOrthographic());
    EXPECT_EQ(copy.GetOrthographicSize(), 7.0f);
    EXPECT_EQ(copy.GetDepth(), -2.0f);
    EXPECT_EQ(copy.GetCullingMask(), 0x55u);
    EXPECT_EQ(copy.GetRenderingPath(), 0);
    EXPECT_TRUE(copy.GetHDR());
}

TEST_F(CameraTest, HDRWarningsAfterLoad)
{
    Camera& camera = MakeCamera("main");
    camera.SetHDR(true);
    GetDeviceCaps().supportsRenderTextureFormat[2] = false;
    // Removes anything logged while the camera was made, so that exactly one message must come
    // from AfterLoad.
    Messages().clear();
    camera.AfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "HDR RenderTexture format is not supported on this platform. This camera will render "
                             "without HDR buffers.");
}

// --- Render manager ---------------------------------------------------------------

TEST_F(CameraTest, CamerasAreListedOnceByDepthInAdditionOrder)
{
    Camera& a = MakeCamera("a");
    Camera& b = MakeCamera("b");
    Camera& c = MakeCamera("c");
    b.SetDepth(-1);
    manager->AddCamera(&b);
    manager->AddCamera(&a); // again: moves behind c, which has its depth
    std::vector<int> ids;
    for (const PPtr<Camera>& entry : manager->GetOnscreenCameras())
        ids.push_back(entry.GetInstanceID());
    EXPECT_EQ(ids, (std::vector<int>{b.GetInstanceID(), c.GetInstanceID(), a.GetInstanceID()}));
    EXPECT_TRUE(manager->GetOffscreenCameras().empty());
}

// A camera is told of culling before its state is checked again for rendering. Disabling it in
// that message keeps its PreRender and PostRender from being sent, while the camera before it
// completes as usual.
TEST_F(CameraTest, CameraDisabledInItsOwnPreCullIsCulledButNotRendered)
{
    MakeCamera("a", Vector3f(0, 0, -10), true);
    Camera& b = MakeCamera("b", Vector3f(0, 0, -10), true);
    b.SetDepth(1);
    // Adding it again after the depth change makes sure that it is placed behind a in the list.
    manager->AddCamera(&b);
    CameraListener::action = [&b](const std::string& name, int kind) {
        if (name == "b" && kind == 0)
            b.SetEnabled(false);
    };
    manager->RenderCameras();
    EXPECT_EQ(CameraListener::Log(),
              (std::vector<std::string>{"a:PreCull", "a:PreRender", "a:PostRender", "b:PreCull"}));
    EXPECT_EQ(manager->GetOnscreenCameras().size(), 1u) << "its removal was applied after the frame";
}

TEST_F(CameraTest, TheScenePreparesForEachOnscreenCamera)
{
    // An animation culled by its own bounds, behind both cameras: each
    // camera's preparation tells it again that it is not visible.
    struct Behind : CullingAnimation
    {
        void RendererVisibilityChanged() override {}
        void RendererDestroyed(Renderer&) override {}
        // Counts calls and not changes of state, so being told twice that it is hidden counts as
        // two.
        void SetVisible(bool visible) override { visible ? ++shown : ++hidden; }
        AABB GetCullingBounds() override { return AABB(Vector3f(0, 0, -50), Vector3f(1, 1, 1)); }
        int GetCullingLayer() const override { return 0; }
        int shown = 0;
        int hidden = 0;
    } behind;
    // The scene keeps a pointer to a local object, so it has to be removed before the test ends.
    scene->AddCulledAnimation(&behind);
    MakeCamera("a");
    Camera& b = MakeCamera("b");
    b.SetDepth(1);
    manager->AddCamera(&b);
    // Even empty data marks the set-up as pending; the first on-screen camera that prepares the
    // scene clears the mark.
    scene->SetPVSData({});
    EXPECT_TRUE(scene->IsPVSSetupPending());
    manager->RenderCameras();
    EXPECT_FALSE(scene->IsPVSSetupPending()) << "the first camera ran the set-up";
    EXPECT_EQ(behind.hidden, 2);
    manager->RenderOffscreenCameras();
    EXPECT_EQ(behind.hidden, 2) << "off-screen cameras take no scene steps";
    manager->RenderCameras();
    // Two cameras over two frames make four notifications. None of them reports it as shown, since
    // its box lies around z = -50, behind cameras at z = -10.
    EXPECT_EQ(behind.hidden, 4);
    EXPECT_EQ(behind.shown, 0);
    scene->RemoveCulledAnimation(&behind);
}

TEST_F(CameraTest, TheCameraProjectionReachesTheDeviceWithItsOrthographicFlag)
{
    Camera& camera = MakeCamera("main");
    camera.SetClearFlags(2);
    struct Case
    {
        bool orthographic;
        const char* flag;
    };
    // The device prints the orthographic flag as the last argument, so the closing bracket in the
    // text makes sure that it is that argument which matches.
    for (const Case& c : {Case{false, ", false)"}, Case{true, ", true)"}})
    {
        camera.SetOrthographic(c.orthographic);
        device.ClearCalls();
        manager->RenderCameras();
        std::string first;
        for (const std::string& call : device.Calls())
            if (call.rfind("SetProjectionMatrix(", 0) == 0)
            {
                // The first projection of the frame is the camera's own. Later calls may set
                // others and are left out.
                first = call;
                break;
            }
        ASSERT_FALSE(first.empty());
        EXPECT_NE(first.find(c.flag), std::string::npos) << first;
    }
    // The pixel and unit projections are orthographic too; a restored one
    // is not.
    LoadUnitOrthoProjection(0, 10, true);
    EXPECT_TRUE(device.IsProjectionOrthographic());
    SavedMatrices saved;
    SaveDeviceMatrices(saved);
    // The matrix values that come back are still the orthographic ones. The flag is separate from
    // them and isn't among the things saved.
    RestoreDeviceMatrices(saved);
    EXPECT_FALSE(device.IsProjectionOrthographic());
}

// The removal happens in b's own PreRender, when b is the current camera. The manager must give up
// its pointer to b at once and fall back to the first camera in the list, not wait for the end of
// the frame.
TEST_F(CameraTest, RemovingTheCurrentCameraWhileItRendersMakesTheFirstCurrent)
{
    Camera& a = MakeCamera("a", Vector3f(0, 0, -10), true);
    Camera& b = MakeCamera("b", Vector3f(0, 0, -10), true);
    b.SetDepth(1);
    manager->AddCamera(&b);
    Camera* currentAfterRemoval = nullptr;
    CameraListener::action = [&](const std::string& name, int kind) {
        if (name == "b" && kind == 1)
        {
            manager->RemoveCamera(&b);
            // Read inside the message on purpose: after the frame the current camera might have
            // been changed by other steps.
            currentAfterRemoval = manager->GetCurrentCamera();
        }
    };
    manager->RenderCameras();
    EXPECT_EQ(currentAfterRemoval, &a);
    ASSERT_EQ(manager->GetOnscreenCameras().size(), 1u);
    EXPECT_EQ(manager->GetOnscreenCameras()[0].GetInstanceID(), a.GetInstanceID());
}

// Here the second camera is destroyed while the first is still rendering. The loop must notice
// that b is gone before its turn comes, while a still gets its PostRender.
TEST_F(CameraTest, CameraDestroyedWhileTheListRendersLeavesTheList)
{
    MakeCamera("a", Vector3f(0, 0, -10), true);
    Camera& b = MakeCamera("b", Vector3f(0, 0, -10), true);
    b.SetDepth(1);
    manager->AddCamera(&b);
    // Taken before the frame because the reference b is dead once the object is destroyed. Nothing
    // after the render may use b.
    GameObject* doomed = &b.GetGameObject();
    CameraListener::action = [&doomed](const std::string& name, int kind) {
        if (name == "a" && kind == 1 && doomed != nullptr)
        {
            DestroyObjectImmediate(doomed);
            // Keeps a later PreRender of a from destroying the same object twice.
            doomed = nullptr;
        }
    };
    manager->RenderCameras();
    EXPECT_EQ(CameraListener::Log(), (std::vector<std::string>{"a:PreCull", "a:PreRender", "a:PostRender"}));
    EXPECT_EQ(manager->GetOnscreenCameras().size(), 1u);
}

// The depth of 5 would place the late camera after a, so it could still have had its turn in the
// same frame. It must wait all the same: changes made during rendering are applied once the frame
// is over.
TEST_F(CameraTest, CameraAddedDuringRenderingRendersFromTheNextFrame)
{
    MakeCamera("a", Vector3f(0, 0, -10), true);
    Camera& late = MakeCamera("late", Vector3f(0, 0, -10), true);
    late.SetDepth(5);
    // Disabling takes it off the list, so the first frame starts with a alone.
    late.SetEnabled(false);
    CameraListener::action = [&late](const std::string& name, int kind) {
        if (name == "a" && kind == 1)
            late.SetEnabled(true);
    };
    manager->RenderCameras();
    EXPECT_EQ(std::count(CameraListener::Log().begin(), CameraListener::Log().end(), "late:PreCull"), 0);
    // The action has done its work; the second frame shows the camera rendering by itself, exactly
    // once.
    CameraListener::action = nullptr;
    manager->RenderCameras();
    EXPECT_EQ(std::count(CameraListener::Log().begin(), CameraListener::Log().end(), "late:PreCull"), 1);
}

// A camera with a target texture belongs to a separate list, rendered by RenderOffscreenCameras
// and skipped by RenderCameras.
TEST_F(CameraTest, OffscreenCamerasRenderIntoTheirTextureAndKeepTheViewport)
{
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ChangeWidth(32);
    texture->ChangeHeight(16);
    Camera& offscreen = MakeCamera("off", Vector3f(0, 0, -10), true);
    offscreen.SetTargetTexture(texture);
    // Adding it again after the texture is set moves it from the on-screen list to the off-screen
    // one.
    manager->AddCamera(&offscreen);
    ASSERT_EQ(manager->GetOffscreenCameras().size(), 1u);
    EXPECT_TRUE(manager->GetOnscreenCameras().empty());
    // Arbitrary distinct numbers, so that a viewport left over from the 32 by 16 texture, or
    // swapped values, can't pass for the saved one.
    const int viewport[4] = {1, 2, 3, 4};
    manager->SetCurrentViewport(viewport);
    manager->RenderOffscreenCameras();
    // Three entries are one full render: PreCull, PreRender and PostRender.
    EXPECT_EQ(CameraListener::Log().size(), 3u);
    EXPECT_TRUE(std::equal(viewport, viewport + 4, manager->GetCurrentViewport()));
    manager->RenderCameras();
    EXPECT_EQ(CameraListener::Log().size(), 3u) << "not on screen";
}

TEST_F(CameraTest, ScreenSizeChangeThroughTheDeviceLayerRefreshesTheAspect)
{
    ResetPlayerPrefsForTests();
    SetPlayerPrefsPath(std::string(::testing::TempDir()) + "camera-aspect-prefs.json");
    Camera& camera = MakeCamera("main");
    // A square window gives an aspect of 1 to begin with, so the 1.5 at the end must come from the
    // resolution change.
    manager->SetWindowRect(Rectf(0, 0, 100, 100));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
    // Connects the screen manager to the render manager: the resolution change below reports its
    // rectangle through this hook. It is installed before the screen manager exists and removed in
    // TearDown.
    SetWindowRectHook(&SetRenderManagerWindowRect);
    CreateScreenManager();
    GetScreenManager().SetScreenOrientation(3);
    GetScreenManager().SetResolutionImmediate(480, 320, true, 60);
    EXPECT_EQ(manager->GetWindowRect(), Rectf(0, 0, 480, 320));
    EXPECT_EQ(manager->GetWindowRect2(), Rectf(0, 0, 480, 320));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.5f);
}

// A renderable may be registered in more than one queue and is then drawn once for each. Queues
// run from low to high and keep registration order inside, so first is drawn after low in 1000 and
// again before second in 3000. Unregistering takes it out of both.
TEST_F(CameraTest, RenderablesKeepInsertionOrderPerQueueAndLeaveWhenUnregistered)
{
    std::vector<std::string> log;
    RecordingRenderable first(log, "first"), second(log, "second"), low(log, "low");
    manager->RegisterRenderable(3000, &first);
    manager->RegisterRenderable(3000, &second);
    manager->RegisterRenderable(1000, &low);
    manager->RegisterRenderable(1000, &first);
    CameraRenderables all(0, 5000);
    all.DrawRemaining();
    EXPECT_EQ(log, (std::vector<std::string>{"low", "first", "first", "second"}));
    manager->UnregisterRenderable(&first);
    log.clear();
    // A new object is used for the second pass, as the first one has already drawn everything in
    // its range.
    CameraRenderables rest(0, 5000);
    rest.DrawRemaining();
    EXPECT_EQ(log, (std::vector<std::string>{"low", "second"}));
}

// --- Render queues -----------------------------------------------------------------

TEST_F(CameraTest, ItemsSplitAtQueue2500AndRenderablesSitBetweenQueues)
{
    Camera& camera = MakeCamera("main");
    // The tags resolve to 3000, 2500, 2501, 2999, 5001 and 34000. They are out of order on
    // purpose, so that a sorted log can't come from the order of the sub-meshes.
    const std::vector<Duzad::Material*> materials{MakeMaterial("Transparent"),  MakeMaterial("Geometry+500"),
                                                  MakeMaterial("Geometry+501"), MakeMaterial("Transparent-1"),
                                                  MakeMaterial("Overlay+1001"), MakeMaterial("Overlay+30000")};
    MakeRenderer("r", Vector3f(0, 0, 0), materials);
    UpdateAllRenderers();
    // The render loop's draws of the renderer (with the pass the loop is in)
    // and the renderables write into one log.
    SetQueueRendererDrawObserver([&camera, &materials](BaseRenderer&, int subMesh) {
        // Tells the two passes apart by the first queue the loop is working on at the moment of
        // the draw. Queue 2500 is the last one in the opaque pass and 2501 the first in the
        // transparent pass.
        const bool opaque = camera.GetRenderLoop().GetFirstQueue() == kOpaquePassFirstQueue;
        LoopLog().push_back((opaque ? "opaque " : "transparent ") +
                            std::to_string(materials[size_t(subMesh)]->GetRenderQueue()));
    });
    RecordingRenderable at3000(LoopLog(), "renderable 3000"), at2501(LoopLog(), "renderable 2501"),
        at2000(LoopLog(), "renderable 2000");
    // Registered from high to low, so the order in the log has to come from the queue numbers.
    manager->RegisterRenderable(3000, &at3000);
    manager->RegisterRenderable(2501, &at2501);
    manager->RegisterRenderable(2000, &at2000);
    camera.SetClearFlags(4);
    manager->RenderCameras();
    // Renderables fall between the items by queue. In a shared queue both orders occur: at 2501
    // the renderable follows the item, at 3000 it comes before it.
    EXPECT_EQ(LoopLog(), (std::vector<std::string>{"renderable 2000", "opaque 2500", "transparent 2501",
                                                   "renderable 2501", "transparent 2999", "renderable 3000",
                                                   "transparent 3000", "transparent 5001", "transparent 34000"}));
}

// A renderer makes one item per material slot, even when a material is repeated. Distances are
// negative so that sorting upwards puts the farthest item first, as blending needs.
TEST_F(CameraTest, RenderItemsPerMaterialWithDistancesByProjection)
{
    Camera& camera = MakeCamera("main", Vector3f(0, 0, -10));
    Duzad::Material* glass = MakeMaterial("Transparent");
    MakeRenderer("three", Vector3f(3, 0, 0), {glass, glass, MakeMaterial("Transparent+1")});
    MakeRenderer("near", Vector3f(0, 0, -5), {glass});
    UpdateAllRenderers();
    manager->RenderCameras();
    // The render loop keeps the last render's items.
    RenderItems items = camera.GetRenderLoop().GetTransparentObjects();
    ASSERT_EQ(items.size(), 4u) << "one item per material";
    int fromThree = 0;
    for (const RenderItem& item : items)
    {
        const bool three = item.visibleItem->geometry.worldAABB.m_Center.x == 3.0f;
        fromThree += three ? 1 : 0;
        // From the camera at z = -10, the renderer at (3, 0, 0) is 9 + 100 = 109 away squared and
        // the one at z = -5 is 25 away. View depth counts just the part along the view direction:
        // 10 and 5.
        EXPECT_FLOAT_EQ(item.distance, three ? -(9.0f + 100.0f) : -25.0f) << "minus the squared distance";
        EXPECT_FLOAT_EQ(item.viewDepth, three ? 10.0f : 5.0f);
    }
    EXPECT_EQ(fromThree, 3);

    camera.SetOrthographic(true);
    manager->RenderCameras();
    for (const RenderItem& item : camera.GetRenderLoop().GetTransparentObjects())
        EXPECT_FLOAT_EQ(item.distance, -item.viewDepth) << "the view depth for an orthographic camera";

    // An item whose renderer left the scene during the frame makes none.
    std::vector<VisibleItem> visible = camera.GetVisibleItems();
    ASSERT_EQ(visible.size(), 2u);
    visible[0].renderer = nullptr;
    // The state is captured again before the items are built by hand, outside a normal render.
    camera.GetRenderLoop().CaptureCameraState();
    camera.GetRenderLoop().BuildRenderItems(visible);
    // The order of the visible list isn't fixed here, so the expected count follows from whichever
    // renderer is left: 3 items or 1.
    EXPECT_EQ(camera.GetRenderLoop().GetTransparentObjects().size(),
              visible[1].renderer->GetMaterialCount() == 3 ? 3u : 1u);
}

// A plain reference of the four orders: the keys as one list each.
std::vector<double> ReferenceKeys(int kind, const RenderPassRecord& r, const RenderItems& items)
{
    const RenderItem& i = items[r.itemIndex];
    const bool forward = kind < 2;
    const bool opaque = kind % 2 == 0;
    const uint32_t first = forward ? kForwardFirstPassFlag : kVertexLitFirstPassFlag;
    // Gives 0 for a first pass and 1 for the rest, so first passes are drawn earlier.
    const double notFirst = (r.data & first) != 0 ? 0 : 1;
    const double materialIndex = (i.staticBatchId == 0) ? i.materialIndex : 0; // equal when either is batched
    // The sign turns the order round. In forward, batch 2 comes before 1 and unbatched items (0)
    // come last; in vertex lit, unbatched items come first.
    const double batch = forward ? -double(i.staticBatchId) : double(i.staticBatchId);
    const double shader = i.shader != nullptr ? i.shader->GetInstanceID() : 0;
    const double material = i.material != nullptr ? i.material->GetInstanceID() : 0;
    const double pass = r.data & 0xff;
    std::vector<double> keys{double(i.queue)};
    // Transparent items sort by distance right after the queue, ahead of all state keys, because
    // blending depends on it. For opaque items distance is near the end and negated, so with -25
    // and -109 the nearer item comes first, but just among items that share their state.
    if (!opaque)
        keys.push_back(i.distance);
    keys.insert(keys.end(), {notFirst, double(i.lightmapIndex), batch, materialIndex});
    if (forward)
        keys.push_back(shader);
    keys.insert(keys.end(), {material, pass});
    if (opaque)
        keys.push_back(-double(i.distance));
    // The item index breaks the remaining ties, so the expected order doesn't depend on how the
    // sort treats equal elements.
    keys.push_back(r.itemIndex);
    return keys;
}

TEST_F(CameraTest, SortOrdersMatchAPlainReference)
{
    // Two materials share a queue but have different shaders, so the shader and material keys have
    // something to decide.
    std::vector<Duzad::Material*> materials{MakeMaterial("Geometry"), MakeMaterial("Geometry"),
                                            MakeMaterial("Transparent")};
    RenderItems items;
    // A fixed seed with a small generator of its own gives the same items on each run and
    // platform. The result is taken from the upper bits, as the low bits of such a generator
    // repeat after short periods.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 300; ++i)
    {
        RenderItem item;
        const int queues[] = {2000, 2450, 3000, 34000};
        item.queue = queues[next(4)];
        // The ranges are kept tiny so that many items tie on the early keys. With widely spread
        // values the queue and distance would settle nearly everything and the later keys would go
        // untested.
        item.distance = float(next(3));
        item.lightmapIndex = uint16_t(next(2) == 0 ? 255 : next(2));
        item.staticBatchId = int32_t(next(3));
        item.materialIndex = uint16_t(next(2));
        item.material = materials[next(3)];
        item.shader = item.material->GetShader();
        items.push_back(item);
    }
    RenderPassRecords records;
    // Each item gets two records, 600 in total. The data of pass 0 carries both the forward and
    // the vertex lit bits, so one set of records can be fed to all four sorts.
    for (uint32_t i = 0; i < items.size(); ++i)
        for (int pass = 0; pass < 2; ++pass)
            records.push_back(RenderPassRecord{i, pass == 0 ? MakeForwardPassData(pass, 4, true, true) |
                                                                  MakeVertexLitPassData(pass, true, true)
                                                            : MakeForwardPassData(pass, 5, false, true)});
    void (*const sorts[])(RenderPassRecords&, const RenderItems&) = {SortForwardOpaque, SortForwardTransparent,
                                                                      SortVertexLitOpaque, SortVertexLitTransparent};
    for (int kind = 0; kind < 4; ++kind)
    {
        RenderPassRecords sorted = records;
        sorts[kind](sorted, items);
        RenderPassRecords reference = records;
        // Builds both key lists for each comparison. That is slow, but it keeps the reference
        // simple enough to check by eye.
        std::sort(reference.begin(), reference.end(), [&](const RenderPassRecord& a, const RenderPassRecord& b) {
            const std::vector<double> ka = ReferenceKeys(kind, a, items), kb = ReferenceKeys(kind, b, items);
            if (ka != kb)
                return ka < kb;
            return a.data < b.data;
        });
        bool same = true;
        // Compares item and pass of each record and stops at the first difference.
        for (size_t i = 0; i < sorted.size() && same; ++i)
            same = sorted[i].itemIndex == reference[i].itemIndex && PassIndexOf(sorted[i].data) ==
                                                                         PassIndexOf(reference[i].data);
        EXPECT_TRUE(same) << "order " << kind;
    }
    // Overlay+30000 is held in full and sorts after every other queue.
    RenderPassRecords sorted = records;
    // 34000 doesn't fit in a signed 16 bit number, whose maximum is 32767. Narrowed to one it
    // would become -31536 and sort before everything else.
    SortForwardTransparent(sorted, items);
    EXPECT_EQ(items[sorted.back().itemIndex].queue, 34000);
}

// A fade of 0.5 switches the keyword on, while 0.999 already counts as not fading and switches it
// off. The scale vector carries the fade in z and the other value in w.
TEST_F(CameraTest, ScaleAndFadeSetTheLodFadeKeyword)
{
    const int keyword = ShaderKeywords::Create("ENABLE_LOD_FADE");
    // Runs first so that the second call has an enabled keyword to switch off.
    SetObjectScaleAndFade(device, 0.5f, 2.0f);
    EXPECT_TRUE(GetActiveShaderKeywords().IsEnabled(keyword));
    const Vector4f& scale = device.GetBuiltinParamValues().GetVectorParam(kShaderVecScale);
    EXPECT_EQ(scale.z, 0.5f);
    EXPECT_EQ(scale.w, 2.0f);
    SetObjectScaleAndFade(device, 0.999f, 1.0f);
    EXPECT_FALSE(GetActiveShaderKeywords().IsEnabled(keyword));

    BaseRenderer& renderer = MakeRenderer("r", Vector3f(0, 0, 0), {});
    renderer.m_LightmapTilingOffset = Vector4f(2, 3, 4, 5);
    EXPECT_EQ(LightmapScaleOffsetFor(renderer).z, 4.0f);
}
} // namespace
