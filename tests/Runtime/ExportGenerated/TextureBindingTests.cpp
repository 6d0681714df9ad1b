// DovedArizez.Texture, Texture2D, Material, Shader and Graphics as scripts see
// them: making textures, the readable check, pixel blocks, property names
// and drawing without a texture.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Duzad::Material;

namespace
{
using bindingtest::Check;

class TextureBindings : public ::testing::Test
{
protected:
    void SetUp() override { bindingtest::ClearReports(); }
    void TearDown() override
    {
        // Both searches add to the same vector, so it holds the textures followed by the
        // materials.
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(Texture2D::kClassID, objects);
        Object::FindAllDerivedObjectPointers(Material::kClassID, objects);
        // The objects are remembered by ID and looked up again one at a time. If destroying one
        // also removes another, the lookup gives null, where a kept pointer would dangle.
        std::vector<int> ids;
        for (Object* object : objects)
            ids.push_back(object->GetInstanceID());
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
                Object::DestroyObject(object);
    }

    // Counts every live texture, including those a test did not make, so a test compares it with a
    // count taken beforehand.
    static size_t TextureCount()
    {
        std::vector<Object*> textures;
        Object::FindAllDerivedObjectPointers(Texture2D::kClassID, textures);
        return textures.size();
    }

    // Goes through the script constructor, so the texture has its managed object as in a real
    // script. The three numbers are passed by address, as value arguments, and the name is set
    // natively for the messages that quote it. The reference is good until TearDown destroys the
    // texture.
    Texture2D& ScriptTexture(int width, int height, int format, const char* name)
    {
        MonoObject* managed = bindingtest::InvokeChecks("NewTexture", {&width, &height, &format});
        auto* texture = static_cast<Texture2D*>(ScriptingWrapperToObject(managed));
        EXPECT_NE(texture, nullptr);
        texture->SetName(name);
        return *texture;
    }
};

TEST_F(TextureBindings, RefusedParametersRaiseAndLeaveNoTexture)
{
    const size_t before = TextureCount();
    EXPECT_EQ(
        Check("CreateTextures"),
        "DovedArizez.DuzadException: Failed to create texture because of invalid parameters.|10000x1|0");
    // The width of 10000 is reported but not refused: the object exists and reads back as 10000x1,
    // which accounts for the one extra texture below.
    EXPECT_EQ(bindingtest::CountReports("Texture has out of range widht / height"), 1);
    EXPECT_EQ(TextureCount(), before + 1) << "only the 10000 wide one";
}

TEST_F(TextureBindings, ShortColourArraysWriteNothingAndUnreadableTexturesRaise)
{
    Texture2D& texture = ScriptTexture(2, 2, kTexFormatARGB32, "Screen");
    ASSERT_NE(texture.GetRawImageData(), nullptr);
    // Four pixels of four bytes are 16 bytes. The pattern makes any byte the script writes stand
    // out.
    std::memset(texture.GetRawImageData(), 0x11, 16);
    EXPECT_EQ(Check("Pixels", {&texture}), "ok|True");
    EXPECT_EQ(bindingtest::CountReports("Array size must be at least width*height"), 1);
    const uint8_t* pixels = texture.GetRawImageData();
    ASSERT_NE(pixels, nullptr);
    // Pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12, so the 12 bytes before it are the three
    // pixels that must keep the pattern.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(pixels[i], 0x11) << "byte " << i << ": the short block wrote nothing";
    EXPECT_EQ(pixels[12], 255); // (1, 1): alpha, red, green, blue
    EXPECT_EQ(pixels[13], 255);
    EXPECT_EQ(pixels[14], 0);
    EXPECT_EQ(Check("NativeID", {&texture}), std::to_string(texture.GetTextureID()));

    const std::string notReadable =
        "DovedArizez.DuzadException: Texture 'Screen' is not readable, the texture memory "
        "can not be accessed from scripts. You can make the texture readable in the "
        "Texture Import Settings.";
    // This comes last because it leaves the texture unreadable, while the checks above need its
    // pixel data.
    EXPECT_EQ(Check("Unreadable", {&texture}), notReadable + "|" + notReadable + "|" + notReadable);
    EXPECT_FALSE(texture.IsReadable());
}

TEST_F(TextureBindings, EncodingAnUnsupportedFormatGivesNull)
{
    // Alpha8 is neither of the two formats the encoder names. The refusal reaches the script as
    // null with one report, not as an exception.
    Texture2D& texture = ScriptTexture(4, 4, kTexFormatAlpha8, "Mask");
    EXPECT_EQ(Check("EncodeUnsupported", {&texture}), "null");
    EXPECT_EQ(bindingtest::CountReports("Unsupported image format - the texture needs to be ARGB32 or RGB24"),
              1);
}

TEST_F(TextureBindings, PropertyNamesReachTheEnginesOwnIDs)
{
    auto* material =
        static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->AfterLoad(kInstantiateOrCreateFromCode);
    // The first name has 300 characters, so a name cut short on its way would become a different
    // property. The second has 7 characters but 8 bytes in UTF-8, so it survives only if the
    // script's text is converted back to the same bytes.
    const std::string longName = "_" + std::string(299, 'L');
    const std::string accented = "_Teint\xC3\xA9"; // "_Teinté"
    MonoObject* longText = reinterpret_cast<MonoObject*>(MonoStringNew(longName.c_str()));
    MonoObject* accentedText = reinterpret_cast<MonoObject*>(MonoStringNew(accented.c_str()));
    EXPECT_EQ(
        bindingtest::CheckManaged("MaterialColors", {GetManagedWrapper(material), longText, accentedText}),
        "0,0,0,0|0|False|0.5|0.5");
    // The values the script set are read natively under the same names. A shortened or wrongly
    // converted name would lead to another ID, and 0.5 would not be found.
    EXPECT_FLOAT_EQ(material->GetColor(FastPropertyName(longName.c_str())).g, 0.5f);
    EXPECT_FLOAT_EQ(material->GetColor(FastPropertyName(accented.c_str())).a, 0.5f);
}

TEST_F(TextureBindings, ShadersAndDrawingWithoutTheirObjects)
{
    EXPECT_EQ(Check("ShaderNames"), "null|null");
    // The missing texture is reported and the script carries on; an exception would have replaced
    // "drawn" in the result.
    EXPECT_EQ(Check("DrawNullTexture"), "drawn");
    EXPECT_EQ(bindingtest::CountReports("DrawGUITexture: texture is null"), 1);
}
} // namespace
