// DovedArizez.Camera as scripts see it: the main camera, the clip planes and
// projection, the conversions, and null or destroyed receivers.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using bindingtest::Check;

// Compares what a script reads from a camera with fixed text. Each fixture test builds cameras
// natively, hands them to a check in the test scripts and compares the joined answers, sometimes
// reading the native camera afterwards. The fixture installs its own render manager with a 480x320
// window, so pixel results don't depend on a display. The registration test at the end needs no
// fixture and walks the internal call table instead.
class CameraBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bindingtest::ClearReports();
        manager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, manager);
        manager->SetWindowRect(Rectf(0, 0, 480, 320));
    }
    void TearDown() override
    {
        bindingtest::DestroyEverything();
        // The slot is cleared before the manager is destroyed, so it never holds a dangling
        // pointer; the cameras go first, while a manager is still registered.
        SetManagerByIndex(kRenderManager, nullptr);
        Object::DestroyObject(manager);
    }

    Camera& MakeCamera(const char* name, const Vector3f& position)
    {
        GameObject* go = CreateGameObject(name, "Transform", "Camera", nullptr);
        go->GetTransformPtr()->SetPosition(position);
        return *go->QueryComponent<Camera>();
    }

    RenderManager* manager = nullptr;
};

TEST_F(CameraBindings, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    EXPECT_EQ(Check("CameraMain"), "null");
    Camera& disabled = MakeCamera("Disabled", Vector3f(0, 0, 0));
    Camera& enabled = MakeCamera("Enabled", Vector3f(0, 0, 0));
    MakeCamera("Untagged", Vector3f(0, 0, 0));
    disabled.GetGameObject().SetTag(5); // "MainCamera"
    enabled.GetGameObject().SetTag(5); // "MainCamera"
    disabled.SetEnabled(false);
    EXPECT_EQ(Check("CameraMain"), "Enabled");
    enabled.SetEnabled(false);
    // "Untagged" is still enabled here, so null shows that being enabled without the tag is not
    // enough.
    EXPECT_EQ(Check("CameraMain"), "null");
}

TEST_F(CameraBindings, SettingsAndProjection)
{
    Camera& camera = MakeCamera("Cam", Vector3f(0, 0, -10));
    // near 2 reads back and changes the projection; far, size, pixel size; a
    // set projection stays until reset, which returns to the computed one;
    // orthographic; the view matrix's z translation (the camera 10 behind).
    EXPECT_EQ(Check("CameraSettings", {&camera}), "2|True|50|3|480x320|7|True|1|-10");
    EXPECT_TRUE(camera.IsProjectionFromSettings());
    EXPECT_FLOAT_EQ(camera.GetNear(), 2.0f);
}

TEST_F(CameraBindings, ConversionsAndRaysIgnoringTheDepth)
{
    Camera& camera = MakeCamera("Cam", Vector3f(0, 0, -10));
    // 240,160 is the middle of the 480x320 window, and 10 the distance from the camera at z -10 to
    // the origin. The ray starts at -9.7, 0.3 in front of the camera.
    EXPECT_EQ(Check("CameraConversions", {&camera}), "240,160,10|0.5,0.5,10|0,0,0|0,0,0|0,0,-9.7;0,0,1|True");
}

TEST_F(CameraBindings, NullAndDestroyedReceiversRaiseNullReference)
{
    Camera& camera = MakeCamera("Gone", Vector3f(0, 0, 0));
    // The wrapper is fetched first, because destroying the game object takes the camera with it
    // and leaves the reference dangling.
    MonoObject* destroyed = GetManagedWrapper(&camera);
    DestroyObjectImmediate(&camera.GetGameObject());
    EXPECT_EQ(bindingtest::CheckManaged("CameraReceivers", {destroyed}),
              "System.NullReferenceException: |System.NullReferenceException: |System.NullReferenceException: |"
              "System.NullReferenceException: ");
}

TEST(CameraBindingRegistration, NoCameraCallIsAStub)
{
    int walked = 0;
    for (const InternalCallRegistration& registration : DumpInternalCallRegistration())
    {
        // rfind from position 0 matches only a name that starts with the prefix.
        if (registration.fullName.rfind("DovedArizez.Camera::", 0) != 0)
            continue;
        ++walked;
        EXPECT_EQ(registration.kind, kInternalCallBound) << registration.fullName;
        EXPECT_NE(registration.function, nullptr) << registration.fullName;
    }
    // Without the count, a renamed prefix would match nothing and the loop would pass.
    EXPECT_EQ(walked, 21);
}
} // namespace
