// Device start-up over a device the shell's factory made: it becomes the
// current device, the active colour space follows the player settings only
// where the device can render in sRGB, and the device layer's settings
// services answer linear support from the current device.
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/PlayerSettings.h"

#include <gtest/gtest.h>

namespace
{
class DeviceStartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RecordMainThread();
        PlayerSettings::RegisterClass();
        settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(settings, nullptr);
        settings->m_ActiveColorSpace = 1;
        SetManagerByIndex(kPlayerSettings, settings);
        InstallDeviceLayerBindings();
        GetDeviceCaps().ResetToDefaults();
        SetActiveColorSpace(-1);
    }
    void TearDown() override
    {
        UninstallDeviceLayerBindings();
        SetGfxDevice(nullptr);
        SetManagerByIndex(kPlayerSettings, nullptr);
        Object::DestroyObject(settings);
        Object::CleanupAllClasses();
        GetDeviceCaps().ResetToDefaults();
        SetActiveColorSpace(-1);
    }

    PlayerSettings* settings = nullptr;
};
} // namespace

TEST_F(DeviceStartUpTest, ColourSpaceFollowsTheDevicesSRGBSupport)
{
    RecordingGfxDevice device;

    // Both GLES devices answer hasSRGB false: gamma, whatever the settings ask.
    EXPECT_TRUE(InitializeGfxDevice(&device));
    EXPECT_EQ(&GetGfxDevice(), &device);
    EXPECT_EQ(GetGfxDevicePtr(), &device);
    EXPECT_EQ(GetActiveColorSpace(), 0);
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0);

    GetDeviceCaps().hasSRGB = true;
    EXPECT_TRUE(InitializeGfxDevice(&device));
    EXPECT_EQ(GetActiveColorSpace(), 1);
    EXPECT_EQ(settings->GetDesiredColorSpace(), 1);

    settings->m_ActiveColorSpace = 0;
    EXPECT_TRUE(InitializeGfxDevice(&device));
    EXPECT_EQ(GetActiveColorSpace(), 0);
    EXPECT_TRUE(device.Calls().empty()) << "start-up makes no device call";
}

TEST_F(DeviceStartUpTest, NoDeviceFailsAndLinearRenderingIsUnsupported)
{
    GetDeviceCaps().hasSRGB = true;
    EXPECT_FALSE(InitializeGfxDevice(nullptr));
    EXPECT_EQ(GetGfxDevicePtr(), nullptr);
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0) << "no device: no linear rendering";
}
