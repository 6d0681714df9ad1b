// The pass render state on the recording device (build, apply order, fog,
// material, support test) and the property lookups behind every shader
// value and texture stage.
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

#include "External/shaderlab/Library/ParsedRecords.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <climits>

using ShaderLab::FloatVal;
using ShaderLab::ParsedRenderState;
using ShaderLab::PassRenderState;
using ShaderLab::Program;
using ShaderLab::PropertySheet;
using ShaderLab::SubProgram;
using ShaderLab::VectorVal;

namespace
{
// Most tests fill a ParsedRenderState, build a PassRenderState from it, and then inspect the state
// objects or apply the state and compare the calls the device recorded as text. Others call the
// property lookups directly, which search a material's sheet, the global sheet and the built-in
// values. Fog mode, global properties and device capabilities are shared by the whole process, so
// a test that changes them can affect later ones.
class PassRenderStateTest : public ShaderValuesTest
{
protected:
    // The fog mode is global. Left at kFogExp2 by one test, it would break another that expects
    // DisableFog as its first call.
    void TearDown() override
    {
        ShaderLab::SetGlobalFogMode(kFogDisabled);
        ShaderValuesTest::TearDown();
    }
    // The caller owns a reference to the returned program and has to release it, which it can do
    // as soon as the program has been offered to a state.
    static Program* OneVariantProgram()
    {
        Program* program = new Program(1);
        program->AddVariant(new SubProgram("fake", nullptr), 0);
        return program;
    }
};

// Naming the vector as a whole makes Evaluate look up one vector property, in contrast to naming
// single components through val[i].
VectorVal NamedVector(const char* name)
{
    VectorVal value;
    value.nameID = FastPropertyName(name).index;
    return value;
}
} // namespace

TEST_F(PassRenderStateTest, BuildTakesTheParsedValuesAndMakesTheStateObjects)
{
    ParsedRenderState parsed;
    parsed.srcBlend = kBlendSrcAlpha;
    parsed.dstBlend = kBlendOneMinusSrcAlpha;
    parsed.alphaTest = kFuncGreater;
    parsed.alphaTestRef = FloatVal(0.5f, FastPropertyName("_Cutoff").index);
    parsed.alphaToMask = true;
    parsed.depthWrite = false;
    parsed.depthFunc = kFuncLess;
    parsed.cullMode = kCullOff;
    parsed.offsetFactor = -1.0f;
    parsed.offsetUnits = -2.0f;
    parsed.color = NamedVector("_Color");
    // Only one component is named here, which is enough for the property to be listed as used.
    parsed.diffuse.val[1] = FloatVal(0.0f, FastPropertyName("_Shininess").index);
    parsed.fogColor = NamedVector("_Color");
    std::vector<int> used;
    PassRenderState state;
    state.Build(parsed, used);

    const BlendDesc& blend = state.GetBlendState()->sourceState;
    EXPECT_EQ(blend.srcBlend, kBlendSrcAlpha);
    EXPECT_EQ(blend.dstBlend, kBlendOneMinusSrcAlpha);
    EXPECT_EQ(blend.alphaTest, kFuncGreater);
    EXPECT_EQ(blend.reserved, 1) << "alpha to mask";
    EXPECT_FALSE(state.GetDepthState()->sourceState.depthWrite);
    EXPECT_EQ(state.GetDepthState()->sourceState.depthFunc, kFuncLess);
    EXPECT_EQ(state.GetRasterState()->sourceState.cullMode, kCullOff);
    // The two offsets change places in the description: units become the constant bias and the
    // factor the slope bias. Different values, -2 and -1, make a swap visible.
    EXPECT_EQ(state.GetRasterState()->sourceState.depthBias, -2.0f) << "units";
    EXPECT_EQ(state.GetRasterState()->sourceState.slopeScaledDepthBias, -1.0f) << "factor";
    // _Color is named by both color and fogColor but is listed once. The vectors are compared
    // whole, so the order counts as well.
    const std::vector<int> expectedUsed = {FastPropertyName("_Cutoff").index, FastPropertyName("_Color").index,
                                           FastPropertyName("_Shininess").index};
    EXPECT_EQ(used, expectedUsed);
}

TEST_F(PassRenderStateTest, ApplyIssuesTheDeviceCallsInOrder)
{
    PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color"), Vector4f(1, 0.5f, 0.25f, 1));
    sheet.SetFloat(FastPropertyName("_Shininess"), 0.7f);
    ParsedRenderState parsed;
    parsed.fogMode = kFogLinear;
    parsed.fogStart = FloatVal(2.0f);
    parsed.fogEnd = FloatVal(10.0f);
    parsed.fogDensity = FloatVal(0.1f);
    parsed.fogColor = VectorVal(0.5f, 0.5f, 0.5f, 1);
    parsed.color = NamedVector("_Color");
    // The literal 0.0 is replaced by the sheet's 0.7, which is what shows up in SetMaterial below.
    parsed.shininess = FloatVal(0.0f, FastPropertyName("_Shininess").index);
    parsed.colorMaterial = 2;
    std::vector<int> used;
    PassRenderState state;
    state.Build(parsed, used);
    Program* vertex = OneVariantProgram();
    // Slot 1 takes the vertex program and slot 2 the fragment program, as the SetShaders calls in
    // this test and the next one show.
    EXPECT_EQ(state.OfferProgram(1, vertex), 0);
    // The state holds its own reference, so Apply can still use the program after this release.
    vertex->Release();
    // Drops whatever was recorded during setup, leaving only the calls made by Apply.
    device.ClearCalls();

    EXPECT_NE(state.Apply(&sheet), nullptr) << "the vertex variant's bindings";
    // The fog call carries mode, colour, start 2, end 10 and density 0.1. The last argument of
    // SetFFLighting is colorMaterial, and SetColor shows the sheet's value for _Color. The full
    // list is compared, so an additional call fails the test just as a changed order does.
    const std::vector<std::string> expected = {
        "EnableFog(1, [0.5 0.5 0.5 1], 2, 10, 0.1)",
        "SetShaders(set, null)",
        "SetFFLighting(false, false, 2)",
        "SetMaterial([0 0 0 1], [0 0 0 1], [0 0 0 1], [0 0 0 1], 0.7)",
        "SetColor([1 0.5 0.25 1])",
        "SetBlendState(set, 0)",
        "SetDepthState(set)",
        "SetRasterState(set)",
    };
    EXPECT_EQ(device.Calls(), expected);
}

TEST_F(PassRenderStateTest, GlobalFogAndMaterialOnlyWithLightingOrAVertexProgram)
{
    ParsedRenderState parsed; // fog mode -1: global
    std::vector<int> used;
    PassRenderState fragmentOnly;
    fragmentOnly.Build(parsed, used);
    Program* fragment = OneVariantProgram();
    fragmentOnly.OfferProgram(2, fragment);
    fragment->Release();
    device.ClearCalls();
    // The returned bindings belong to the vertex variant, so a state with only a fragment program
    // returns null.
    EXPECT_EQ(fragmentOnly.Apply(nullptr), nullptr);
    EXPECT_EQ(device.Calls().front(), "DisableFog()") << "global fog off";
    EXPECT_EQ(device.CountCalls("SetShaders(null, set)"), 1);
    // Neither lighting nor a vertex program is present, so nothing would use the material.
    EXPECT_EQ(device.CountCalls("SetMaterial("), 0);

    ShaderLab::SetGlobalFogMode(kFogExp2);
    parsed.lighting = true;
    PassRenderState lit;
    lit.Build(parsed, used);
    device.ClearCalls();
    lit.Apply(nullptr);
    // CountCalls is given only the start of the call here, so the remaining fog arguments are left
    // open.
    EXPECT_EQ(device.CountCalls("EnableFog(3,"), 1);
    EXPECT_EQ(device.CountCalls("SetMaterial("), 1);
}

TEST_F(PassRenderStateTest, ValuesResolveThroughSheetGlobalSheetAndBuiltins)
{
    PropertySheet sheet;
    sheet.SetFloat(FastPropertyName("_Shininess"), 0.25f);
    ShaderLab::GetGlobalProperties().SetVector(FastPropertyName("_GlobalTint"), Vector4f(1, 2, 3, 4));
    device.GetBuiltinParamValues().GetVectorParam(FindBuiltinVector("_Time")) = Vector4f(5, 6, 7, 8);

    VectorVal mixed(1, 0, 0, 1);
    // The name wins over the literal 9.0: component 1 becomes the sheet's 0.25 and the other three
    // keep their literals, giving 1, 0.25, 0, 1.
    mixed.val[1] = FloatVal(9.0f, FastPropertyName("_Shininess").index);
    float out[4];
    mixed.Evaluate(&sheet, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>({1, 0.25f, 0, 1}));
    NamedVector("_Color").Evaluate(&sheet, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>({0, 0, 0, 0})) << "missing everywhere";
    // A float value that names a vector property takes its x, here 5 from (5, 6, 7, 8).
    EXPECT_FLOAT_EQ(FloatVal(0.0f, FastPropertyName("_Time").index).Resolve(&sheet), 5.0f);

    const struct
    {
        const char* name;
        int source;
        float x;
    } vectors[] = {
        {"_GlobalTint", ShaderLab::kPropertyFromGlobalSheet, 1},
        {"_Time", ShaderLab::kPropertyFromBuiltin, 5},
        {"_Nowhere", ShaderLab::kPropertyNotFound, 0},
    };
    for (const auto& v : vectors)
    {
        // Reset for each row, so a source left over from the previous lookup cannot satisfy the
        // check.
        int source = -1;
        EXPECT_FLOAT_EQ(ShaderLab::LookupVector(&sheet, FastPropertyName(v.name), &source).x, v.x) << v.name;
        EXPECT_EQ(source, v.source) << v.name;
    }
    int source = -1;
    EXPECT_FLOAT_EQ(ShaderLab::LookupFloat(&sheet, FastPropertyName("_Shininess"), &source), 0.25f);
    EXPECT_EQ(source, ShaderLab::kPropertyFromSheet);
    // An empty property name is reported differently from a name that no sheet knows.
    ShaderLab::LookupFloat(&sheet, FastPropertyName(), &source);
    EXPECT_EQ(source, ShaderLab::kPropertyNoName);
    // A matrix that is not found falls back to the identity, while a vector falls back to zeros.
    const Matrix4x4f matrix = ShaderLab::LookupMatrix(&sheet, FastPropertyName("_NoMatrix"), &source);
    EXPECT_EQ(source, ShaderLab::kPropertyNotFound);
    EXPECT_EQ(matrix.Get(2, 2), 1.0f) << "the identity";
    EXPECT_EQ(ShaderLab::GetGlobalShaderLODLimit(), INT_MAX);
}

TEST_F(PassRenderStateTest, TextureLookupOrderAndDefaults)
{
    // The IDs 41 to 44 are all different, so the returned ID tells which texture the lookup
    // picked.
    FakeTexture white(41, kTexDim2D);
    device.GetBuiltinParamValues().GetTextureParam(FindBuiltinTexture("white")).SetTextureFromTexture(&white, nullptr,
                                                                                                      -1);
    FakeTexture globalTexture(42, kTexDim2D);
    FakeTexture cube(43, kTexDimCube);
    FakeTexture own(44, kTexDim2D);
    ShaderLab::GetGlobalProperties().SetTexture(FastPropertyName("_Shared"), &globalTexture);

    ShaderLab::ParsedTextureDefaults defaults;
    defaults.defaultTextureName = "white";
    defaults.dimension = ShaderLab::kTexDimAny;
    PropertySheet sheet;
    // No texture is set for this property, only the default name "white", so the lookup ends at
    // the built-in texture 41.
    sheet.AddTextureFromDefaults(FastPropertyName("_Unbound"), defaults);
    sheet.SetTexture(FastPropertyName("_Own"), &own);
    sheet.SetTexture(FastPropertyName("_Cube"), &cube);
    // The sheet holds a cube under this name while the global sheet holds a 2D texture.
    sheet.SetTexture(FastPropertyName("_Shared"), &cube);

    // A texture counts only if its dimension fits the wanted one. For _Shared as 2D, the sheet's
    // cube 43 is passed over and the global texture 42 is returned. _Cube as 2D has no other
    // candidate, so it is not found and gives ID 0. kTexDimAny accepts what the sheet has.
    const struct
    {
        const char* name;
        int wanted;
        int source;
        TextureID texture;
    } cases[] = {
        {"white", kTexDim2D, ShaderLab::kPropertyFromBuiltin, 41},
        {"_Own", ShaderLab::kTexDimAny, ShaderLab::kPropertyFromSheet, 44},
        {"_Unbound", kTexDim2D, ShaderLab::kPropertyFromBuiltin, 41},
        {"_Shared", kTexDim2D, ShaderLab::kPropertyFromGlobalSheet, 42},
        {"_Cube", kTexDim2D, ShaderLab::kPropertyNotFound, 0},
        {"_Nowhere", kTexDimCube, ShaderLab::kPropertyNotFound, 0},
    };
    for (const auto& c : cases)
    {
        int source = -1;
        const ShaderLab::TextureEnvironment& env =
            ShaderLab::LookupTexture(&sheet, FastPropertyName(c.name), c.wanted, &source);
        EXPECT_EQ(source, c.source) << c.name;
        EXPECT_EQ(env.GetTextureID(), c.texture) << c.name;
        if (c.source == ShaderLab::kPropertyNotFound)
        {
            // Compared by address: a failed lookup returns the shared default environment of the
            // wanted dimension.
            EXPECT_EQ(&env, &ShaderLab::GetDefaultTextureEnvironment(c.wanted)) << c.name;
        }
    }
    int dimension = 0, texGen = 0;
    ShaderLab::GetTexturePropertyInfo(&sheet, FastPropertyName("_Cube"), dimension, texGen);
    EXPECT_EQ(dimension, kTexDimCube);
    EXPECT_EQ(texGen, 0);
    // Both outputs become -1 for an unknown property, which differs from the texGen of 0 that a
    // known texture reports.
    ShaderLab::GetTexturePropertyInfo(&sheet, FastPropertyName("_Nowhere"), dimension, texGen);
    EXPECT_EQ(dimension, -1);
    EXPECT_EQ(texGen, -1);
    EXPECT_EQ(ShaderLab::GetDefaultTextureEnvironment(kTexDimCube).GetRequiredDimension(), kTexDimCube);
}

TEST_F(PassRenderStateTest, SupportFollowsProgramsAndBlendCapabilities)
{
    // Without colour factors, a side may still be multiplied by the other side's colour: DstColor
    // on the source or SrcColor on the destination. A factor that reads its own side's colour,
    // such as SrcColor on the source, needs the capability. Separate alpha counts as used when
    // either the factors or the operations differ between colour and alpha, and operation 0, which
    // is Add, works without blend equations.
    const struct
    {
        const char* what;
        int src, dst, srcAlpha, dstAlpha, op, opAlpha;
        bool colorFactors, separateAlpha, equations;
        bool supported;
    } cases[] = {
        {"DstColor Zero without colour factors", kBlendDstColor, kBlendZero, kBlendDstColor, kBlendZero, 0, 0, false, true, true, true},
        {"Zero SrcColor without colour factors", kBlendZero, kBlendSrcColor, kBlendZero, kBlendSrcColor, 0, 0, false, true, true, true},
        {"SrcColor Zero without colour factors", kBlendSrcColor, kBlendZero, kBlendSrcColor, kBlendZero, 0, 0, false, true, true, false},
        {"Zero OneMinusDstColor without colour factors", kBlendZero, kBlendOneMinusDstColor, kBlendZero, kBlendOneMinusDstColor, 0, 0, false, true, true, false},
        {"SrcColor Zero with colour factors", kBlendSrcColor, kBlendZero, kBlendSrcColor, kBlendZero, 0, 0, true, true, true, true},
        {"separate alpha factors without support", kBlendOne, kBlendOne, kBlendZero, kBlendOne, 0, 0, true, false, true, false},
        {"separate alpha operation without support", kBlendOne, kBlendOne, kBlendOne, kBlendOne, 0, kBlendOpMax, true, false, true, false},
        {"Sub without blend equations", kBlendOne, kBlendOne, kBlendOne, kBlendOne, kBlendOpSub, kBlendOpSub, true, true, false, false},
        {"Add without blend equations", kBlendOne, kBlendOne, kBlendOne, kBlendOne, 0, 0, true, true, false, true},
    };
    for (const auto& c : cases)
    {
        // Every row sets all three capabilities, so none carries over from the row before.
        GetDeviceCaps().hasColorBlendFactors = c.colorFactors;
        GetDeviceCaps().supportsSeparateAlphaBlend = c.separateAlpha;
        GetDeviceCaps().hasBlendEquations = c.equations;
        ParsedRenderState parsed;
        parsed.srcBlend = c.src;
        parsed.dstBlend = c.dst;
        parsed.srcBlendAlpha = c.srcAlpha;
        parsed.dstBlendAlpha = c.dstAlpha;
        parsed.blendOp = c.op;
        parsed.blendOpAlpha = c.opAlpha;
        std::vector<int> used;
        PassRenderState state;
        state.Build(parsed, used);
        EXPECT_EQ(state.IsSupported(), c.supported) << c.what;
    }

    // Defaults again, so that the refusal below comes from the program and not from the last row's
    // capabilities.
    GetDeviceCaps().ResetToDefaults();
    PassRenderState refused;
    std::vector<int> used;
    refused.Build(ParsedRenderState(), used);
    Program* program = new Program(1);
    program->AddVariant(new SubProgram("unsupported", nullptr), 0);
    // Offering returns 0 here just as it does for an accepted program. The refusal shows only
    // afterwards, in the empty slot and in IsSupported.
    EXPECT_EQ(refused.OfferProgram(1, program), 0);
    EXPECT_EQ(refused.GetProgram(1), nullptr);
    EXPECT_FALSE(refused.IsSupported());
    // The caller's reference still has to be released although the state did not keep the program.
    program->Release();
}
