// Cubemaps, 3D textures and the built-in texture set on the recording device.
#include "tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Utilities/Xorshift128.h"

#include <algorithm>
#include <cmath>

namespace texturetest
{
namespace
{
TEST_F(TextureTest, CubemapFacesAreSquarePowersOfTwo)
{
    Cubemap* cube = Make<Cubemap>();
    LogCapture log;
    // Each refused size breaks one rule: 64 x 32 has power-of-two sides but is not square, and 48
    // x 48 is square but not a power of two. The log counts show which rule answered.
    EXPECT_FALSE(cube->AllocatePixels(64, 32, kTexFormatRGBA32, 0));
    EXPECT_EQ(log.Count("Cubemap faces must be square"), 1);
    EXPECT_FALSE(cube->AllocatePixels(48, 48, kTexFormatRGBA32, 0));
    EXPECT_EQ(log.Count("Texture has non-power of two size"), 1);
    ASSERT_TRUE(cube->AllocatePixels(4, 4, kTexFormatRGBA32, 0));
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->DimensionCode(), 4);

    cube->SendPixelsToDevice(false);
    EXPECT_EQ(device.CountCalls("UploadTextureCube("), 0) << "the default device has no cubemaps";
    GetDeviceCaps().hasCubemaps = true;
    cube->SetIsReadable(false);
    cube->SendPixelsToDevice(false);
    // 384 is the whole upload: 6 faces of 4 x 4 pixels at 4 bytes. 64 is the size of one face.
    EXPECT_EQ(device.CountCalls("UploadTextureCube(" + std::to_string(cube->GetTextureID()) + ", 384, 64, 4, 4, 1, 1, 0)"), 1);
    EXPECT_EQ(cube->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_NE(cube->GetRawImageData(), nullptr) << "cubemaps keep their pixels";
}

TEST_F(TextureTest, Texture3DSidesAndDepthArePowersOfTwo)
{
    Texture3D* volume = Make<Texture3D>();
    LogCapture log;
    // The 4 x 4 sides are valid, so the depth of 12 alone causes the refusal; a depth of 8 then
    // passes.
    EXPECT_FALSE(volume->AllocatePixels(4, 4, kTexFormatAlpha8, 0, 12));
    EXPECT_EQ(log.Count("Texture has non-power of two size"), 1);
    ASSERT_TRUE(volume->AllocatePixels(4, 4, kTexFormatAlpha8, 0, 8));
    EXPECT_EQ(volume->DimensionCode(), 3);
    volume->SendPixelsToDevice(false);
    EXPECT_EQ(device.CountCalls("UploadTexture3D(" + std::to_string(volume->GetTextureID())), 1);
}

// Gives null for a missing texture instead of reading through it. Indexing the result still needs
// a texture that exists, which is why most callers assert first.
const uint8_t* Pixels(Texture2D* texture)
{
    return texture != nullptr ? texture->GetRawImageData() : nullptr;
}

// Follows the name to its slot, reads the texture ID the device holds there, then searches the
// live Texture2D objects for that ID. This checks the binding as well as the texture. Volume
// textures and cubemaps are not found this way.
Texture2D* BuiltinTexture(GfxDevice& device, const char* name)
{
    const int slot = FindBuiltinTexture(name);
    const int id = device.GetBuiltinParamValues().GetTextureParam(slot).GetTextureID();
    std::vector<Object*> textures;
    Object::FindAllDerivedObjectPointers(Texture2D::kClassID, textures);
    for (Object* object : textures)
        if (static_cast<Texture2D*>(object)->GetTextureID() == id)
            return static_cast<Texture2D*>(object);
    return nullptr;
}

// The built-in textures are not owned by a test, so this fixture removes them itself; left alive,
// they would spoil the counts in the next test.
class BuiltinTextureTest : public TextureTest
{
protected:
    void TearDown() override
    {
        std::vector<Object*> textures;
        Object::FindAllDerivedObjectPointers(Texture::kClassID, textures);
        // Hide flags of 13 mark the built-in textures. The pointers were gathered into a vector
        // beforehand, so destroying objects does not disturb the loop.
        for (Object* object : textures)
            if (object->GetHideFlags() == 13)
                Object::DestroyObject(object);
        TextureTest::TearDown();
    }
    size_t CountTextures()
    {
        std::vector<Object*> textures;
        Object::FindAllDerivedObjectPointers(Texture::kClassID, textures);
        return textures.size();
    }
};

TEST_F(BuiltinTextureTest, MakesTheSetOnce)
{
    // Forces the attenuation texture to its 8-bit format, which is checked near the end; the caps
    // must be set before the set is made.
    GetDeviceCaps().supportsTextureFormat[kTexFormatAlpha16] = false;
    MakeBuiltinTextureSet();
    const size_t count = CountTextures();
    EXPECT_EQ(count, 10u) << "no 3D textures or cubemaps on the default device";
    MakeBuiltinTextureSet();
    EXPECT_EQ(CountTextures(), count) << "a second call creates nothing";

    Texture2D* bump = BuiltinTexture(device, "bump");
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(Pixels(bump), Pixels(bump) + 4), (std::vector<uint8_t>{127, 127, 255, 127}));
    EXPECT_EQ(bump->GetHideFlags(), 13);
    EXPECT_EQ(bump->GetSettings().m_Aniso, 0);

    Texture2D* ramp = BuiltinTexture(device, "greyscaleRamp");
    ASSERT_NE(ramp, nullptr);
    // Both spellings lead to one texture, not to two equal copies.
    EXPECT_EQ(ramp, BuiltinTexture(device, "grayscaleRamp"));
    // Pixels take four bytes, all holding the column number: column 77 occupies bytes 308 to 311,
    // and each is 77.
    for (int x : {0, 77, 255})
        EXPECT_EQ(std::vector<uint8_t>(Pixels(ramp) + x * 4, Pixels(ramp) + x * 4 + 4),
                  std::vector<uint8_t>(4, uint8_t(x)));
    EXPECT_EQ(ramp->GetSettings().m_WrapMode, kTexWrapClamp);
    const Vector4f& texel = device.GetBuiltinParamValues().GetVectorParam(FindBuiltinVector("grayscaleRamp_TexelSize"));
    // The vector holds 1/width, 1/height, width and height, so these values describe a ramp of 256
    // x 2.
    EXPECT_FLOAT_EQ(texel.x, 1.0f / 256);
    EXPECT_FLOAT_EQ(texel.y, 0.5f);
    EXPECT_FLOAT_EQ(texel.z, 256.0f);
    EXPECT_FLOAT_EQ(texel.w, 2.0f);

    // Random rotations from the set's own generator, seeded with 0.
    Texture2D* rotations = BuiltinTexture(device, "duzad_RandomRotation16");
    ASSERT_NE(rotations, nullptr);
    // A second generator with the same seed repeats the sequence. It works while the set makes one
    // draw per pixel, in pixel order, starting with this texture.
    Xorshift128 random(0);
    for (int pixel = 0; pixel < 3; ++pixel)
    {
        // The low 23 bits divided by 2 to the 23rd give a fraction from 0 up to but not including
        // 1, then a share of a full turn. Masked bits of 0x400000 give 0.5, an angle of pi.
        const float angle = float(random.Next() & 0x7FFFFF) * (1.0f / 8388608.0f) * 2.0f * 3.14159265358979f;
        // Rounds to the nearest byte: 1.0 gives 255 and 0.5 gives 127.5 + 0.5 = 128.
        const auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const uint8_t* p = Pixels(rotations) + pixel * 4;
        // The four bytes are the rotation matrix cos, -sin, sin, cos, moved from the range -1 to 1
        // into 0 to 1. Angle 0 gives 255, 128, 128, 255.
        EXPECT_EQ(p[0], byte(std::cos(angle) / 2 + 0.5f)) << pixel;
        EXPECT_EQ(p[1], byte(0.5f - std::sin(angle) / 2)) << pixel;
        EXPECT_EQ(p[2], byte(std::sin(angle) / 2 + 0.5f)) << pixel;
        EXPECT_EQ(p[3], p[0]);
    }

    Texture2D* halo = HaloFalloffTexture();
    ASSERT_NE(halo, nullptr);
    // One byte per pixel in rows of 64, so this index is row 32, column 32.
    EXPECT_EQ(Pixels(halo)[32 * 64 + 32], 255) << "centre";
    EXPECT_EQ(Pixels(halo)[0], 0) << "corner";

    Texture2D* white = GetDefaultWhiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white, BuiltinTexture(device, "white"));
    EXPECT_EQ(BlackTextureID(), BuiltinTexture(device, "duzad_LightmapInd")->GetTextureID());
    EXPECT_EQ(Pixels(BuiltinTexture(device, "red"))[0], 255);
    EXPECT_TRUE(BuiltinTexture(device, "red")->HasMipLevels());

    // The argument uses the same codes as DimensionCode: 3 for volumes and 4 for cubemaps, with 2
    // for plain textures. Code 5 shares the 2D fallback, and 0 means there is none.
    const TextureID grey2D = FallbackTextureIDForDimension(2);
    EXPECT_NE(grey2D, 0);
    EXPECT_EQ(FallbackTextureIDForDimension(5), grey2D);
    EXPECT_EQ(FallbackTextureIDForDimension(3), 0) << "no 3D textures";
    EXPECT_EQ(FallbackTextureIDForDimension(4), 0) << "no cubemaps";
    EXPECT_EQ(FallbackTextureIDForDimension(1), 0);

    Texture2D* attenuation = AttenuationLookupTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(Pixels(attenuation)[0], 255);
    // The last of 1024 entries stands for 1023/1024, not 1; beyond the range, as at 1.5, the
    // function gives exactly 0.
    EXPECT_EQ(Pixels(attenuation)[1023], uint8_t(BuiltinAttenuation(1023.0f / 1024) * 255 + 0.5f));
    EXPECT_FLOAT_EQ(BuiltinAttenuation(0.5f), 1.0f / 13.5f);
    EXPECT_EQ(BuiltinAttenuation(1.5f), 0.0f);
}

TEST_F(BuiltinTextureTest, VolumeAndCubeDefaultsWhereTheDeviceHasThem)
{
    // The caps are read while the set is made, and a second call creates nothing, so they must be
    // in place first.
    GetDeviceCaps().has3DTextures = true;
    GetDeviceCaps().hasCubemaps = true;
    GetDeviceCaps().supportsTextureFormat[kTexFormatAlpha16] = true;
    MakeBuiltinTextureSet();
    // Three more than the ten on the default device.
    EXPECT_EQ(CountTextures(), 13u);
    EXPECT_NE(FallbackTextureIDForDimension(3), 0);
    EXPECT_NE(FallbackTextureIDForDimension(4), 0);
    Texture2D* attenuation = AttenuationLookupTexture();
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha16);
    // A 16-bit entry takes two bytes; at full value both are 0xFF, so the check does not depend on
    // byte order.
    EXPECT_EQ(attenuation->GetRawImageData()[0], 0xFF);
    EXPECT_EQ(attenuation->GetRawImageData()[1], 0xFF) << "16-bit 65535";

    const int slot = FindBuiltinTexture("_DitherMaskLOD");
    const int ditherID = device.GetBuiltinParamValues().GetTextureParam(slot).GetTextureID();
    EXPECT_EQ(device.GetBuiltinParamValues().GetTextureParam(slot).GetDimension(), 3);
    Texture3D* dither = nullptr;
    std::vector<Object*> textures;
    // BuiltinTexture looks through Texture2D objects alone, so the volume needs its own search by
    // ID.
    Object::FindAllDerivedObjectPointers(Texture3D::kClassID, textures);
    for (Object* object : textures)
        if (static_cast<Texture3D*>(object)->GetTextureID() == ditherID)
            dither = static_cast<Texture3D*>(object);
    ASSERT_NE(dither, nullptr);
    // A slice is 16 bytes, 4 x 4 pixels of one byte, so slice 7 covers bytes 112 to 127.
    const uint8_t* p = dither->GetRawImageData();
    EXPECT_EQ(std::count(p, p + 16, 0), 16) << "slice 0: no threshold below 0";
    // The last slice is completely set, 16 of 16 and not 15, so the number of set pixels does not
    // equal the slice number all the way up.
    EXPECT_EQ(std::count(p + 15 * 16, p + 16 * 16, 255), 16) << "slice 15";
    EXPECT_EQ(std::count(p + 7 * 16, p + 8 * 16, 255), 7) << "slice 7: thresholds below 7";
    // Nearest filtering keeps the mask to its stored values; blending would produce steps between
    // 0 and 255.
    EXPECT_EQ(dither->GetSettings().m_FilterMode, kTexFilterNearest);
}
} // namespace
} // namespace texturetest
