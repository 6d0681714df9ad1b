// A script component with "OnRenderImage" on a camera's game object becomes
// the camera's image filter through the script hooks the program installs,
// and is called once per camera frame with the source and destination render
// textures (over the recording device).
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace
{
// Runs script filters without a real GPU: the recording device takes the calls, and the
// capabilities are set by hand to let the filter chain run.
class ImageFilterScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script log and the reports outlive a test, so they are emptied before anything can
        // write to them.
        ClearLog();
        ClearReports();
        // Must come before a script is added or enabled, since a script reaches the camera's
        // filter list through these hooks.
        InstallScriptImageFilterHooks(true);
        device = new RecordingGfxDevice();
        SetGfxDevice(device);
        // Without render textures and non-power-of-two support a camera skips its filter chain,
        // and the script would not be called.
        GetDeviceCaps().hasRenderTextures = true;
        GetDeviceCaps().npotSupport = 2;
        GetDeviceCaps().supportsRenderTextureFormat[kRTFormatARGB32] = true;
        InitializeRenderBufferManager();
        manager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, manager);
        manager->SetWindowRect(Rectf(0, 0, 64, 64));
    }
    void TearDown() override
    {
        // Objects go while the hooks, the manager and the device are all still in place; the steps
        // after it remove those in turn.
        DestroyEverything();
        InstallScriptImageFilterHooks(false);
        RenderTexture::SetActive(nullptr);
        CleanupRenderBufferManager();
        SetManagerByIndex(kRenderManager, nullptr);
        // The slot was emptied on the line before, so the manager is no longer reachable through
        // it when it is destroyed.
        Object::DestroyObject(manager);
        SetGfxDevice(nullptr);
        // The fixture owns the device and deletes it after the global pointer to it has been
        // cleared.
        delete device;
        GetDeviceCaps().ResetToDefaults();
    }

    RecordingGfxDevice* device = nullptr;
    RenderManager* manager = nullptr;
};

TEST_F(ImageFilterScriptTest, OnRenderImageRunsOncePerFrameWithTwoRenderTextures)
{
    EXPECT_NE(GetScriptComponentHooks().addImageFilter, nullptr);
    GameObject* go = nullptr;
    // The game object starts as null and is filled in through the reference, so the camera below
    // lands on the same object as the script.
    MonoBehaviour* behaviour = AddScript(go, "ImageFilterScript");
    ASSERT_NE(behaviour, nullptr);
    Camera* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID));
    ASSERT_NE(camera, nullptr);
    RenderTexture* target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Same order as for other render textures made in code: defaults, then the size, then
    // AfterLoad with the final fields.
    target->Reset();
    target->ChangeWidth(32);
    target->ChangeHeight(32);
    target->AfterLoad(kInstantiateOrCreateFromCode);
    camera->SetTargetTexture(target);
    // Into the render manager's off-screen list.
    camera->SetEnabled(false);
    camera->SetEnabled(true);
    // The script entered the managers before the camera existed: it becomes
    // a filter when it is enabled again.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    ImageFilters& filters = camera->GetRenderLoop().GetImageFilters();
    // Fatal, because the next line indexes the first element.
    ASSERT_EQ(filters.GetAfterEverythingFilters().size(), 1u);
    EXPECT_EQ(filters.GetAfterEverythingFilters()[0].component, behaviour);

    ASSERT_EQ(manager->GetOffscreenCameras().size(), 1u);
    for (int frame = 0; frame < 3; ++frame)
        manager->RenderOffscreenCameras();
    const std::string once = "OnRenderImage RenderTexture RenderTexture distinct";
    // Comparing the whole vector proves both the count and the content: three frames give exactly
    // three identical entries, so a second call in a frame or a stray message would fail.
    EXPECT_EQ(Log(), (std::vector<std::string>{once, once, once})) << JoinedLog();
    EXPECT_EQ(CountReports(""), 0);

    behaviour->SetEnabled(false);
    EXPECT_FALSE(filters.HasAny()) << "a disabled script leaves the list";
    // Drops the three earlier entries, so that anything logged by the fourth frame must come from
    // the disabled script.
    ClearLog();
    manager->RenderOffscreenCameras();
    EXPECT_TRUE(Log().empty()) << JoinedLog();
}
} // namespace
