// Quality levels reach the textures through the device layer's settings
// services: anisotropic mode 2 re-pushes every live texture with the (9, 16)
// range, and a new texture quality reloads the live textures with their top
// mips skipped.
#include "tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Misc/QualitySettings.h"

namespace texturetest
{
namespace
{
// The fixture adds a quality settings object and the device layer bindings to the texture fixture.
// The object's id goes into m_Owned, so the base tear-down destroys it together with the textures.
class TextureQualityTest : public TextureTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it initializes the class system. QualitySettings is
        // not among the classes it registers, so that follows here, before Produce.
        TextureTest::SetUp();
        QualitySettings::RegisterClass();
        quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(quality, nullptr);
        m_Owned.push_back(quality->GetInstanceID());
        InstallDeviceLayerBindings();
    }
    void TearDown() override
    {
        // The bindings go before the base tear-down destroys the textures and the settings object.
        UninstallDeviceLayerBindings();
        TextureTest::TearDown();
    }
    QualitySettings* quality = nullptr;
};

TEST_F(TextureQualityTest, AppliedLevelsReachEveryLiveTexture)
{
    Texture2D* first = MakeFilled(8, 8, kTexFormatRGB24);
    Texture2D* second = MakeFilled(4, 4, kTexFormatARGB32);
    first->SendPixelsToDevice(false);
    second->SendPixelsToDevice(false);
    // Both textures have been uploaded once by now. Clearing the records leaves just what
    // ApplySettings causes to be counted.
    device.ClearCalls();
    device.uploads.clear();

    QualitySetting level = QualitySettings::DefaultLevel(3);
    level.anisotropicTextures = 2;
    level.textureQuality = 0;
    // The list has a single level, so the current quality must be index 0.
    quality->m_QualitySettings = {level};
    quality->m_CurrentQuality = 0;
    quality->ApplySettings(-1, false);
    for (Texture2D* texture : {first, second})
        EXPECT_EQ(device.CountCalls("SetTextureParams(" + std::to_string(texture->GetTextureID()) +
                                    ", 2, 1, 0, 9, false, 0)"),
                  1)
            << "bilinear, anisotropy 1 raised to the forced minimum";
    EXPECT_TRUE(device.uploads.empty()) << "the texture quality did not change";

    // Nothing but the texture quality changes between the two calls, from 0 to 1, so the two
    // uploads are due to it.
    quality->m_QualitySettings[0].textureQuality = 1;
    quality->ApplySettings(-1, false);
    ASSERT_EQ(device.uploads.size(), 2u);
    for (const Upload& upload : device.uploads)
    {
        EXPECT_EQ(upload.skip, 1) << "one top mip skipped";
        EXPECT_EQ(upload.flags, 1u) << "re-created";
    }
    EXPECT_EQ(GetTextureMipSkip(), 1);
}
} // namespace
} // namespace texturetest
