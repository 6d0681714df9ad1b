// Property sheets and texture environments: texture entries with their
// companions, dimension checks, placement, copies, UV-scale notifications,
// the texture matrix, and preparing and applying texture bindings on the
// recording device.
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

#include "External/shaderlab/Library/ParsedRecords.h"
#include "External/shaderlab/Library/properties.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <cmath>

using ShaderLab::PropertySheet;
using ShaderLab::TextureBinding;
using ShaderLab::TextureEnvironment;

namespace
{
// Checks how a property sheet keeps a texture property together with its environment and its _ST
// and _TexelSize vectors, and how that state reaches the device. Setting a texture or its
// placement updates the environment, which writes the scale and offset into the vector it targets
// and does so again when the texture broadcasts a new UV scale. TextureBinding::Prepare turns an
// environment into a flat record, and Apply sends such a record to a stage. The material hook, the
// fallback texture IDs and the log are shared, so tests that change the hook or the fallback IDs
// put them back at the end.
class PropertySheetTest : public ShaderValuesTest
{
};

// The ASSERT leaves only this helper, not the calling test: it prevents reading through a null
// pointer here, while the test itself carries on.
void ExpectVector(const Vector4f* v, float x, float y, float z, float w, const char* what)
{
    ASSERT_NE(v, nullptr) << what;
    EXPECT_FLOAT_EQ(v->x, x) << what;
    EXPECT_FLOAT_EQ(v->y, y) << what;
    EXPECT_FLOAT_EQ(v->z, z) << what;
    EXPECT_FLOAT_EQ(v->w, w) << what;
}

ShaderLab::ParsedTextureDefaults Defaults(const char* defaultName, int dimension)
{
    ShaderLab::ParsedTextureDefaults defaults;
    defaults.defaultTextureName = defaultName;
    defaults.dimension = dimension;
    return defaults;
}

// The hook is a plain function without a context argument, so the marks are gathered in a variable
// at file level. A test that reads it has to clear it first.
std::vector<Duzad::Material*> s_MarkedMaterials;
void MarkMaterial(Duzad::Material& material)
{
    s_MarkedMaterials.push_back(&material);
}
} // namespace

TEST_F(PropertySheetTest, TextureEntryCreatesItsCompanionsAndKeepsExistingOnes)
{
    const FastPropertyName mainTex("_MainTex");
    const FastPropertyName st("_MainTex_ST");
    const FastPropertyName texel("_MainTex_TexelSize");
    PropertySheet sheet;
    sheet.SetTextureScale(mainTex, 1.0f, 1.0f);
    ExpectVector(sheet.GetVector(st), 1, 1, 0, 0, "_ST");
    ExpectVector(sheet.GetVector(texel), 1, 1, 1, 1, "_TexelSize");
    // The entry points at the very vector stored in the sheet, so a write through the entry is
    // seen by a lookup by name.
    EXPECT_EQ(sheet.FindTextureEntry(mainTex)->scaleOffsetValue, sheet.GetVector(st));

    PropertySheet other;
    other.SetVector(st, Vector4f(3, 4, 5, 6));
    other.SetTexture(FastPropertyName("_MainTex"), nullptr);
    ExpectVector(other.GetVector(st), 1, 1, 0, 0, "a null texture resets _ST");
    PropertySheet keeps;
    keeps.SetVector(st, Vector4f(3, 4, 5, 6));
    // Setting a rotation also creates the entry, but unlike binding a null texture it leaves an
    // _ST that is already there alone.
    keeps.SetTextureRotation(mainTex, 0.0f);
    ExpectVector(keeps.GetVector(st), 3, 4, 5, 6, "an existing _ST keeps its value");
    // Beyond the object itself the sheet holds two vectors, _ST and _TexelSize, and one texture
    // entry.
    EXPECT_EQ(keeps.GetMemorySize(), int(sizeof(PropertySheet)) + 2 * 20 + 16);
}

TEST_F(PropertySheetTest, BindingATextureFillsTheCompanionsAndANullOneResetsThem)
{
    const FastPropertyName name("_BumpMap");
    FakeTexture texture(5, kTexDim2D, 128, 64);
    texture.SetUVScale(0.5f, 0.25f);
    PropertySheet sheet;
    sheet.SetTextureScale(name, 2.0f, 4.0f);
    sheet.SetTextureOffset(name, 0.1f, 0.2f);
    sheet.SetTexture(name, &texture);
    const PropertySheet::TextureProperty* entry = sheet.FindTextureEntry(name);
    ASSERT_NE(entry, nullptr);
    // The scale is 2 * 0.5 = 1 and 4 * 0.25 = 1; the offset is stored without the UV scale.
    ExpectVector(entry->scaleOffsetValue, 1.0f, 1.0f, 0.1f, 0.2f, "scale times UV scale, offset");
    ExpectVector(entry->texelSizeValue, 1.0f / 128, 1.0f / 64, 128, 64, "texel size and GL size");
    EXPECT_EQ(entry->texEnv->GetTextureID(), 5);
    EXPECT_EQ(entry->texEnv->GetTextureInUse(), 5);

    sheet.SetTexture(name, nullptr);
    // The reset goes to scale 1 and offset 0, not back to the 2, 4 and 0.1, 0.2 set before the
    // texture was bound.
    ExpectVector(entry->scaleOffsetValue, 1, 1, 0, 0, "after the scale was set");
    ExpectVector(entry->texelSizeValue, 1, 1, 1, 1, "texel size reset");
    EXPECT_EQ(entry->texEnv->GetTextureID(), 0);
    // An unbound environment hears nothing of its old texture.
    texture.SetUVScale(1.0f, 1.0f);
    texture.BroadcastUVScale();
    ExpectVector(entry->scaleOffsetValue, 1, 1, 0, 0, "no notification after unbinding");
}

TEST_F(PropertySheetTest, DimensionMismatchLogsBothErrorsAndStaysBound)
{
    FakeTexture cubemap(9, kTexDimCube);
    PropertySheet sheet;
    const FastPropertyName name("_Tex2D");
    sheet.AddTextureFromDefaults(name, Defaults("white", kTexDim2D));
    sheet.SetTexture(name, &cubemap);
    // One SetTexture call logs both messages, first without and then with the property name. The
    // binding still goes ahead, and the environment takes the dimension of the cubemap.
    const std::vector<std::string> expected = {
        "Error assigning cubemap texture to 2D texture property: Dimensions must match",
        "Error assigning cubemap texture to 2D texture property '_Tex2D': Dimensions must match",
    };
    EXPECT_EQ(LoggedMessages(), expected);
    EXPECT_EQ(sheet.FindTextureEnvironment(name)->GetTextureID(), 9);
    EXPECT_EQ(sheet.FindTextureEnvironment(name)->GetDimension(), kTexDimCube);

    LoggedMessages().clear();
    const FastPropertyName anyName("_TexAny");
    // An entry of any dimension takes the cubemap and then a 2D texture without an error, through
    // either setter.
    sheet.AddTextureFromDefaults(anyName, Defaults("", ShaderLab::kTexDimAny));
    sheet.SetTexture(anyName, &cubemap);
    FakeTexture flat(10, kTexDim2D);
    sheet.SetTextureAndPlacement(anyName, &flat, 1, 1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(LoggedMessages().empty());
}

TEST_F(PropertySheetTest, ComponentSettersRejectIndicesOutsideTheirRange)
{
    PropertySheet sheet;
    const FastPropertyName color("_TestColor");
    sheet.SetVectorComponent(color, 2, 7.0f);
    ExpectVector(sheet.GetVector(color), 0, 0, 7, 0, "a new vector starts at zero");
    // 4 and -1 lie just outside the components 0 to 3. Each pass logs two errors, four in all, and
    // the texture setter refuses before it creates an entry.
    for (int component : {4, -1})
    {
        sheet.SetVectorComponent(color, component, 9.0f);
        sheet.SetTexturePlacementComponent(FastPropertyName("_TestTex"), component, 9.0f);
    }
    ExpectVector(sheet.GetVector(color), 0, 0, 7, 0, "unchanged");
    EXPECT_EQ(sheet.FindTextureEntry(FastPropertyName("_TestTex")), nullptr);
    EXPECT_EQ(LoggedMessages().size(), 4u);

    TextureEnvironment env;
    for (int index : {7, -1})
        env.SetMatrixParam(index, 3.0f);
    EXPECT_TRUE(env.IsIdentity());
    // The log is not cleared in between, so the two refused matrix parameters bring the count from
    // 4 to 6.
    EXPECT_EQ(LoggedMessages().size(), 6u);

    sheet.SetTexturePlacementComponent(FastPropertyName("_TestTex"), 3, 0.5f);
    const PropertySheet::TextureProperty* entry = sheet.FindTextureEntry(FastPropertyName("_TestTex"));
    // Component 3 changes only w; the rest are the defaults of a new entry, scale 1, 1 and offset
    // x 0.
    ExpectVector(entry->scaleOffsetValue, 1, 1, 0, 0.5f, "offset y of _ST");
    EXPECT_FALSE(entry->texEnv->IsIdentity());
}

TEST_F(PropertySheetTest, CopiesOwnTheirEnvironmentsAndHearTheTextureSeparately)
{
    const FastPropertyName name("_CopyTex");
    FakeTexture texture(3, kTexDim2D);
    PropertySheet source;
    source.SetFloat(FastPropertyName("_Gloss"), 0.5f);
    source.MarkAsColor(FastPropertyName("_Tint"));
    source.SetTextureAndPlacement(name, &texture, 2, 2, 0.1f, 0, 0, 0, 0);
    // On the heap because the last Release deletes the sheet. The copy starts with its own count
    // of 1 rather than taking over that of the source.
    PropertySheet* copy = new PropertySheet(source);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetOwnerMaterial(), nullptr);
    EXPECT_TRUE(copy->IsColor(FastPropertyName("_Tint")));
    EXPECT_FLOAT_EQ(*copy->GetFloat(FastPropertyName("_Gloss")), 0.5f);
    const PropertySheet::TextureProperty* copied = copy->FindTextureEntry(name);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->texEnv, source.FindTextureEnvironment(name));
    EXPECT_EQ(copied->texEnv->GetOwnerSheet(), copy);
    // The target has to be the copy's own _ST. If it still pointed into the source, a notification
    // to the copy would write to the wrong sheet, or to freed memory once the source is gone.
    EXPECT_EQ(copied->texEnv->GetScaleOffsetTarget(), copied->scaleOffsetValue);
    ExpectVector(copied->scaleOffsetValue, 2, 2, 0.1f, 0, "copied _ST");

    texture.SetUVScale(0.5f, 1.0f);
    texture.BroadcastUVScale();
    // Scale x is 2 * 0.5 = 1. It is worked out from the scale set on the entry, not from the
    // current _ST, which is why a UV scale of 1 brings back 2 below.
    ExpectVector(copied->scaleOffsetValue, 1, 2, 0.1f, 0, "the copy hears the texture");
    ExpectVector(source.FindTextureEntry(name)->scaleOffsetValue, 1, 2, 0.1f, 0, "and so does the source");
    // This deletes the copy, and its environment must stop listening to the texture, or the next
    // broadcast would reach a deleted object.
    copy->Release();
    texture.SetUVScale(1.0f, 1.0f);
    texture.BroadcastUVScale();
    ExpectVector(source.FindTextureEntry(name)->scaleOffsetValue, 2, 2, 0.1f, 0, "source alone after the release");
}

TEST_F(PropertySheetTest, BuiltinCompanionsLiveInTheDevice)
{
    FakeTexture texture(4, kTexDim2D, 16, 8);
    PropertySheet sheet;
    sheet.SetTexture(FastPropertyName("white"), &texture);
    // The texel size name is a device built-in, so the value is written there and the sheet gets
    // no vector of that name. The _ST name is not, so that companion stays in the sheet.
    const int texelIndex = FindBuiltinVector("white_TexelSize");
    ExpectVector(&device.GetBuiltinParamValues().GetVectorParam(texelIndex), 1.0f / 16, 1.0f / 8, 16, 8,
                 "white_TexelSize");
    EXPECT_EQ(sheet.GetVector(FastPropertyName("white_TexelSize")), nullptr);
    ExpectVector(sheet.GetVector(FastPropertyName("white_ST")), 1, 1, 0, 0, "white_ST is no built-in");
}

TEST_F(PropertySheetTest, UVScaleChangesWriteTheTargetAndMarkTheMaterial)
{
    ShaderLab::SetMaterialTextureStateHook(MarkMaterial);
    s_MarkedMaterials.clear();
    // Any distinct address will do, since the hook only stores the pointer and never reads through
    // it.
    Duzad::Material* material = reinterpret_cast<Duzad::Material*>(&s_MarkedMaterials);
    const FastPropertyName name("_UVTex");
    FakeTexture texture(6, kTexDim2D);
    PropertySheet sheet;
    sheet.SetOwnerMaterial(material);
    sheet.SetTextureScale(name, 2.0f, 2.0f);
    sheet.SetTextureOffset(name, 0.1f, 0.0f);
    sheet.SetTexture(name, &texture);
    texture.SetUVScale(0.5f, 1.0f);
    texture.BroadcastUVScale();
    ExpectVector(sheet.FindTextureEntry(name)->scaleOffsetValue, 1, 2, 0.1f, 0, "_ST target");
    // Writing the setting alone tells nobody; the broadcast below carries the new bias to the
    // environment.
    texture.GetSettingsForWriting().m_MipBias = -0.5f;
    texture.BroadcastMipBias();
    EXPECT_FLOAT_EQ(sheet.FindTextureEnvironment(name)->GetMipBias(), -0.5f);
    // Two marks for two broadcasts, one for the UV scale and one for the mip bias.
    EXPECT_EQ(s_MarkedMaterials, std::vector<Duzad::Material*>({material, material}));
    ShaderLab::SetMaterialTextureStateHook(nullptr);
}

TEST_F(PropertySheetTest, TextureMatrixFromPlacement)
{
    TextureEnvironment env;
    env.SetRotation(90.0f);
    // The cosine of 90 degrees is not exactly zero in floating point, hence the tolerance.
    EXPECT_NEAR(env.GetMatrix().Get(0, 0), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(env.GetMatrix().Get(0, 1), 1.0f);
    EXPECT_FLOAT_EQ(env.GetMatrix().Get(1, 0), -1.0f);
    EXPECT_FALSE(env.IsIdentity());

    TextureEnvironment placed;
    placed.SetScale(2.0f, 3.0f);
    placed.SetOffset(0.25f, 0.5f);
    placed.SetPivot(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(placed.GetMatrix().Get(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(placed.GetMatrix().Get(1, 1), 3.0f);
    // Translation is pivot + offset - pivot * scale, here 0.5 + 0.25 - 1 = -0.25 for x and 0.5 +
    // 0.5 - 1.5 = -0.5 for y. Apart from the offset, the pivot point therefore stays where it is.
    EXPECT_FLOAT_EQ(placed.GetMatrix().Get(0, 3), 0.5f + 0.25f - 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(placed.GetMatrix().Get(1, 3), 0.5f + 0.5f - 0.5f * 3.0f);
    EXPECT_FLOAT_EQ(placed.GetMatrix().Get(2, 2), 1.0f);

    TextureEnvironment snapped;
    // Values this close to 0 and 1 are stored as exactly 0 and 1, so rounding noise does not cost
    // the environment its identity state. The checks compare exactly for that reason.
    snapped.SetOffset(0.0000005f, 0.0f);
    snapped.SetScale(1.0000005f, 1.0f);
    EXPECT_TRUE(snapped.IsIdentity());
    EXPECT_EQ(snapped.GetOffsetX(), 0.0f);
    EXPECT_EQ(snapped.GetScaleX(), 1.0f);
    // Parameter 2 is the x offset, which ends up in row 0, column 3.
    snapped.SetMatrixParam(2, 0.5f);
    EXPECT_FALSE(snapped.IsIdentity());
    EXPECT_FLOAT_EQ(snapped.GetMatrix().Get(0, 3), 0.5f);
    snapped.ResetMatrix();
    EXPECT_TRUE(snapped.IsIdentity());
    EXPECT_EQ(snapped.GetMatrix().Get(0, 3), 0.0f);
}

TEST_F(PropertySheetTest, PrepareFallsBackToTheDeviceDefaultAndFoldsTheUVScale)
{
    SetFallbackTextureIDs(77, 0, 88);
    TextureEnvironment fresh;
    TextureBinding binding;
    // Nothing was bound to this environment, so the 2D fallback 77 set above is used, while the
    // value 12 passes through unchanged.
    TextureBinding::Prepare(fresh, 12, nullptr, binding);
    EXPECT_EQ(binding.texture, 77);
    EXPECT_EQ(binding.GetDimension(), kTexDim2D);
    EXPECT_EQ(binding.value, 12);
    EXPECT_TRUE(binding.IsIdentity());

    FakeTexture texture(21, kTexDimCube);
    texture.SetUVScale(0.5f, 0.25f);
    TextureEnvironment bound;
    bound.SetTexGen(kTexGenCubeReflect);
    bound.SetTexture(texture.GetTextureID(), texture.DimensionCode(), &texture);
    TextureBinding::Prepare(bound, 0, nullptr, binding);
    EXPECT_EQ(binding.texture, 21);
    // One byte holds both: the dimension in the low four bits and the texgen mode in the high
    // four.
    EXPECT_EQ(binding.texDim, uint8_t(kTexDimCube | (kTexGenCubeReflect << 4)));
    // The environment has no placement of its own; the UV scale of the texture alone makes the
    // matrix differ from identity.
    EXPECT_FALSE(binding.IsIdentity());
    EXPECT_FLOAT_EQ(binding.matrix[0], 0.5f) << "row 0 times UV scale x";
    EXPECT_FLOAT_EQ(binding.matrix[5], 0.25f) << "row 1 times UV scale y";
    EXPECT_FLOAT_EQ(binding.matrix[10], 1.0f);

    // A matrix property replaces the matrix.
    PropertySheet sheet;
    Matrix4x4f matrix(Matrix4x4f::kIdentity);
    matrix.Get(0, 3) = 0.75f;
    sheet.SetMatrix(FastPropertyName("_TexMatrix"), matrix);
    TextureEnvironment fromProperty;
    fromProperty.SetMatrixName(FastPropertyName("_TexMatrix"));
    TextureBinding::Prepare(fromProperty, 0, &sheet, binding);
    // The binding stores its matrix by columns, so row 0, column 3 is element 3 * 4 + 0 = 12.
    EXPECT_FLOAT_EQ(binding.matrix[12], 0.75f);
    EXPECT_FALSE(binding.IsIdentity());
    SetFallbackTextureIDs(0, 0, 0);
}

TEST_F(PropertySheetTest, ApplySetsTextureTransformAndBiasOnEightStagesOnly)
{
    // Filled by hand rather than by Prepare, so that only Apply is under test.
    TextureBinding binding;
    binding.texture = 3;
    binding.texDim = kTexDim2D;
    binding.flags = 1;
    binding.mipBias = 0.5f;
    // Multiples of 5 are the diagonal elements 0, 5, 10 and 15, which makes an identity matrix.
    for (int i = 0; i < 16; ++i)
        binding.matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    // Stages 7 and 8 lie on either side of the limit: the last of the eight gets a transform, the
    // next one only its texture and bias.
    TextureBinding::Apply(7, binding);
    TextureBinding::Apply(8, binding);
    const std::vector<std::string> expected = {
        "SetTexture(7, 3, 2)",
        "SetTextureTransform(7, 2, 0, true, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        "SetTextureBias(7, 0.5)",
        "SetTexture(8, 3, 2)",
        "SetTextureBias(8, 0.5)",
    };
    EXPECT_EQ(device.Calls(), expected);
}

TEST_F(PropertySheetTest, UnboundEnvironmentsUseTheirDefaultTexture)
{
    FakeTexture white(31, kTexDim2D);
    device.GetBuiltinParamValues().GetTextureParam(FindBuiltinTexture("white")).SetTextureFromTexture(
        &white, nullptr, FindBuiltinVector("white_TexelSize"));
    FakeTexture globalTexture(32, kTexDim2D);
    // The default name of _B is found in the global property sheet, while that of _A is a built-in
    // texture of the device.
    ShaderLab::GetGlobalProperties().SetTexture(FastPropertyName("_GlobalDefault"), &globalTexture);

    PropertySheet sheet;
    sheet.AddTextureFromDefaults(FastPropertyName("_A"), Defaults("white", kTexDim2D));
    sheet.AddTextureFromDefaults(FastPropertyName("_B"), Defaults("_GlobalDefault", kTexDim2D));
    sheet.SetTexture(FastPropertyName("_A"), nullptr);
    sheet.SetTexture(FastPropertyName("_B"), nullptr);
    EXPECT_EQ(sheet.FindTextureEnvironment(FastPropertyName("_A"))->GetTextureInUse(), 31);
    EXPECT_EQ(sheet.FindTextureEnvironment(FastPropertyName("_B"))->GetTextureInUse(), 32);
    ExpectVector(&device.GetBuiltinParamValues().GetVectorParam(FindBuiltinVector("white_TexelSize")), 1.0f / 64,
                 1.0f / 32, 64, 32, "built-in texel size");
}

TEST(ThreadSharedObject, TheLastReleaseDeletes)
{
    // Static because a member function of a local class cannot use an automatic variable of the
    // enclosing function.
    static int destroyed = 0;
    struct Counted : ThreadSharedObject
    {
        ~Counted() override { ++destroyed; }
    };
    Counted* object = new Counted();
    EXPECT_EQ(object->GetRefCount(), 1);
    object->AddRef();
    object->Release();
    EXPECT_EQ(destroyed, 0);
    // The count went from 1 to 2 and back to 1, so this release is the last one and the pointer
    // must not be used after it.
    object->Release();
    EXPECT_EQ(destroyed, 1);
}
