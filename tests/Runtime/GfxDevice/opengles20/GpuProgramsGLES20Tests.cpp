// GLSL programs on the ES 2.0 device: program-text headers, the stage split,
// uniform registration, fog patching and drawing through SetShaders on the
// kit's 64 x 64 main surface.
#include "tests/support/gfx/GLES20TestSupport.h"
#include "tests/support/gfx/PixelHelpers.h"

#include "External/shaderlab/Library/ParseTree.h"
#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// A quad over the whole surface; colour from the fixed-function colour and
// _Tint, position through the mvp matrix.
const char* kTintProgram = "!!GLES\n"
                           "#ifdef VERTEX\n"
                           "attribute vec4 _glesVertex;\n"
                           "uniform mat4 glstate_matrix_mvp;\n"
                           "#if 1\n"
                           "#define SCALE 1.0\n"
                           "#endif\n"
                           "void main() { gl_Position = glstate_matrix_mvp * (_glesVertex * SCALE); }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n"
                           "uniform vec4 _glesFFColor;\n"
                           "uniform vec4 _Tint;\n"
                           "void main() { gl_FragColor = _glesFFColor * _Tint; }\n"
                           "#endif\n";

// The corners lie at plus and minus 1, so under identity transforms the quad fills the surface.
// Tests change its size or its perspective divide through the projection matrix alone, and z is
// there for the fog test, which needs a known eye distance.
void DrawQuad(GfxDevice& device, float z = 0.0f)
{
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateVertex(-1, -1, z);
    device.ImmediateVertex(1, -1, z);
    device.ImmediateVertex(1, 1, z);
    device.ImmediateVertex(-1, 1, z);
    device.ImmediateEnd();
}

// Compares red, green and blue only; alpha is ignored, so a caller that cares about alpha has to
// check it separately. A difference equal to the tolerance still passes, and the pixel must hold
// at least three values because it is indexed without a size check.
bool Near(const std::vector<int>& pixel, int r, int g, int b, int tolerance)
{
    const int want[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - want[i]) > tolerance)
            return false;
    return true;
}
} // namespace

// Each text goes through two entry points that have to agree: the IsProgramSupported query, and
// the SubProgram constructor, which reports either to the console or to the error list. A text can
// count as supported and still yield no GPU program, as the last four cases show.
TEST_F(GLES20DeviceTest, ProgramTextHeaders)
{
    struct Case
    {
        const char* text;
        bool supported;
        // Matched exactly against the query's output for refused texts, but only as a substring of
        // the constructor's output, which may therefore print more around it.
        const char* console; // expected in the console, or empty
        // Unrecognized texts are quoted by their first ten characters followed by a space and
        // three dots. "something else entirely" is cut to "something " with its trailing blank,
        // hence the two spaces before the dots, while "abc" is short enough to appear whole.
        const char* error;   // expected in the error list, or empty
    };
    const Case cases[] = {
        {"!!ARBvp1.0 MOV", false, "", ""},
        {"3.0-!!ARBfp1.0", false, "", ""},
        {"!!GLSL void main", false, "", ""},
        {"!!ATIfs1.0", false, "@TODO: found ATIfs1.0 shader; those are not supported anymore\n", ""},
        {"vs_2_0 dcl", false, "", ""},
        {"agal_ps", false, "", ""},
        {"!!error", true, "Shader had programs with errors, disabling subshader\n", ""},
        {"", true, "", "Empty program string"},
        {"something else entirely", true, "", "Unrecognized program string: something  ..."},
        {"abc", true, "", "Unrecognized program string: abc ..."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        bool supported = false;
        std::string asked = Captured([&] { supported = IsProgramSupported(c.text); });
        EXPECT_EQ(supported, c.supported);
        // The !!error text is skipped here because it counts as supported; its message is looked
        // for in the constructor's output instead.
        if (*c.console && !c.supported)
            EXPECT_EQ(asked, c.console);
        ShaderErrorList errors;
        std::unique_ptr<ShaderLab::SubProgram> record;
        std::string console = Captured([&] { record.reset(new ShaderLab::SubProgram(c.text, &errors)); });
        // None of the table's texts may produce a program object. This differs from a GLSL text
        // that fails to compile, which keeps an object that reports itself unsupported.
        EXPECT_EQ(record->GetGpuProgram(), nullptr);
        if (*c.console)
            EXPECT_NE(console.find(c.console), std::string::npos) << console;
        // An empty expectation is a check too: refused headers and !!error must leave the error
        // list untouched, so their only trace is on the console.
        if (*c.error)
            EXPECT_TRUE(errors.Contains(c.error));
        else
            EXPECT_TRUE(errors.GetEntries().empty());
    }
    // The header alone decides the query; no program body is needed after it.
    EXPECT_TRUE(IsProgramSupported("!!GLES"));
}

// The splitter builds each stage as the common text, a newline, then the body of that stage's
// block without its #ifdef and #endif lines.
TEST_F(GLES20DeviceTest, SplitTakesNestedBlocksAndTheCommonText)
{
    std::string vertex, fragment;
    // The #if A inside the vertex block has its own #endif. The splitter has to count nesting, or
    // it would close the block after v2 and let v3 leak into the common text of both stages.
    SplitGLSLSourceGLES20("common;\n#ifdef VERTEX\nv1;\n#if A\nv2;\n#endif\nv3;\n#endif\nmid;\n"
                          "#ifdef FRAGMENT\nf;\n#endif\ntail;\n",
                          vertex, fragment);
    // The common text is gathered from before, between and after the blocks, so mid and tail move
    // ahead of v1. The empty line is the separator placed in front of the block body.
    EXPECT_EQ(vertex, "common;\nmid;\ntail;\n\nv1;\n#if A\nv2;\n#endif\nv3;\n");
    EXPECT_EQ(fragment, "common;\nmid;\ntail;\n\nf;\n");
    // No vertex block: the vertex text is the common text alone. A block
    // without its #endif runs to the end of the text.
    std::string log = Captured([&] { SplitGLSLSourceGLES20("c;\n#ifdef FRAGMENT\nf;\n", vertex, fragment); });
    // With no block to append, the separator newline is left out as well.
    EXPECT_EQ(vertex, "c;\n");
    EXPECT_EQ(fragment, "c;\n\nf;\n");
    // Running to the end of the text is tolerated but logged, so the output strings are still
    // filled.
    EXPECT_NE(log.find("no #endif"), std::string::npos);
}

// Follows one program from text to pixels: construction compiles it and fills the uniform table,
// SetShaders pairs it with a property sheet, and the immediate-mode draw supplies the built-in
// matrix and colour.
TEST_F(GLES20DeviceTest, GlslProgramDrawsWithBuiltinsAndSheetValues)
{
    ShaderErrorList errors;
    ShaderLab::SubProgram record(kTintProgram, &errors);
    auto* program = dynamic_cast<GlslGpuProgramGLES20*>(record.GetGpuProgram());
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(program->GetKind(), kGpuProgramKindGLSL);
    // The sets are indexed like GetGLProgram: 0 is the program without fog, and 1 to 3 are the fog
    // modes that the linear fog test draws with.
    EXPECT_EQ(record.GetParameterSetCount(), 4);
    // The vertex attribute feeds target slot 1 from the position channel.
    EXPECT_EQ(record.GetChannels().sourceForTarget[1], 0);

    ProgramUniformTable& table = record.GetParameters(0);
    // GL gives -1 for a uniform it does not find, so any location from 0 upwards means that the
    // matrix was found and bound.
    EXPECT_GE(table.GetMatrixBinding(0).location, 0); // glstate_matrix_mvp
    EXPECT_NE(table.FindVectorUniform(FastPropertyName("_Tint")), nullptr);
    EXPECT_NE(table.FindVectorUniform(FastPropertyName("_glesFFColor")), nullptr);
    // Two vec4 uniforms at 16 each make 32. The mvp matrix adds nothing to the size, since it is
    // held as a matrix binding.
    EXPECT_EQ(table.GetSize(), 32);

    ShaderLab::PropertySheet sheet;
    // The shader multiplies this with the fixed-function colour set below: (1, 0, 1) times (1,
    // 0.5, 1) gives (1, 0, 1), which is the 255, 0, 255 expected at the centre.
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 0.5f, 1, 1));
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kGfxClearColor, black, 1, 0);
    const float color[4] = {1, 0, 1, 1};
    device->SetColor(color);
    Matrix4x4f half(Matrix4x4f::kIdentity);
    // Elements 0 and 5 are the x and y scale. The corners move from plus and minus 1 to plus and
    // minus 0.5, which on 64 pixels is the range 16 to 48, so pixel (32, 32) is covered and pixel
    // (2, 2) is not.
    half.GetPtr()[0] = 0.5f;
    half.GetPtr()[5] = 0.5f;
    device->SetProjectionMatrix(half);
    // One record serves as both the vertex and the fragment argument because its text holds both
    // stages.
    device->SetShaders(&record, &record, &sheet);
    EXPECT_TRUE(device->IsShaderActive());
    DrawQuad(*device);
    EXPECT_TRUE(Near(Pixel(32, 32), 255, 0, 255, 1));
    // Through the half-size projection the corners stay clear.
    EXPECT_TRUE(Near(Pixel(2, 2), 0, 0, 0, 0));

    // Null records switch the device off GLSL programs again, which is the state IsShaderActive
    // reports.
    device->SetShaders(nullptr, nullptr, nullptr);
    EXPECT_FALSE(device->IsShaderActive());
}

// The vertex stage uses the undeclared name nope, while the fragment stage is valid, so the
// failure has to be reported for the vertex shader by name.
TEST_F(GLES20DeviceTest, FailedCompileIsNotSupportedAndPrintsTheSource)
{
    ShaderErrorList errors;
    std::unique_ptr<ShaderLab::SubProgram> record;
    std::string log = Captured(
        [&]
        {
            // Compilation happens inside the constructor, so the construction itself has to run
            // within the capture. The pointer lives outside the lambda so that the record can be
            // inspected afterwards.
            record.reset(new ShaderLab::SubProgram(
                "!!GLES\n#ifdef VERTEX\nvoid main() { gl_Position = nope; }\n#endif\n"
                "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
                &errors));
        });
    // A failed compile keeps its program object. Callers have to ask IsSupported; a non-null
    // pointer is not enough.
    ASSERT_NE(record->GetGpuProgram(), nullptr);
    EXPECT_FALSE(record->GetGpuProgram()->IsSupported());
    EXPECT_NE(log.find("-------- GLSL source: \n"), std::string::npos);
    EXPECT_NE(log.find("-------- GLSL error: "), std::string::npos);
    EXPECT_NE(log.find("GLES20: failed to compile vertex shader:\n"), std::string::npos);
}

// Covers how array elements are named in the uniform table, how samplers get their texture units,
// and how the device's sampler limit rejects a text that compiled before.
TEST_F(GLES20DeviceTest, UniformArraysAndSamplers)
{
    // Every array element and sampler contributes to an output. A GLSL linker may drop uniforms
    // that have no effect, and a dropped one would have no location to compare.
    const char* text =
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform vec4 u[4];\n"
        "void main() { gl_Position = _glesVertex + u[0] + u[1] + u[2] + u[3]; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform sampler2D _A;\nuniform samplerCube _B;\nuniform sampler2D _C;\n"
        "void main() { gl_FragColor = texture2D(_A, vec2(0.0)) + textureCube(_B, vec3(1.0)) +"
        " texture2D(_C, vec2(0.0)); }\n#endif\n";
    ShaderErrorList errors;
    {
        ShaderLab::SubProgram record(text, &errors);
        ASSERT_NE(record.GetGpuProgram(), nullptr);
        EXPECT_TRUE(record.GetGpuProgram()->IsSupported());
        ProgramUniformTable& table = record.GetParameters(0);
        const unsigned glProgram =
            static_cast<GlslGpuProgramGLES20*>(record.GetGpuProgram())->GetGLProgram(0);
        for (int i = 0; i < 4; ++i)
        {
            // The table flattens arrays: the element GL knows as u[2] is stored under the name u2.
            // Lookups by the bracketed GL name are not what is tested here.
            const std::string name = "u" + std::to_string(i);
            const auto* p = table.FindVectorUniform(FastPropertyName(name.c_str()));
            ASSERT_NE(p, nullptr) << name;
            const std::string element = "u[" + std::to_string(i) + "]";
            // The location is asked from GL for each element rather than computed from the first
            // one, because ES 2.0 does not promise consecutive locations for array elements.
            EXPECT_EQ(p->location, GL().GetUniformLocation(glProgram, element.c_str()));
        }
        const auto& textures = table.GetTextureParameters();
        ASSERT_EQ(textures.size(), 3u);
        for (int unit = 0; unit < 3; ++unit)
        {
            GLint value = -1;
            // Reads the sampler value stored in the linked program. GL starts samplers at 0, so
            // units 1 and 2 can only match if they were assigned after linking. The entry's index
            // in the table is its texture unit.
            GL().GetUniformiv(glProgram, textures[unit].location, &value);
            EXPECT_EQ(value, unit);
        }
        int cubes = 0;
        // The text declares one samplerCube and two sampler2D, so exactly one entry may carry
        // dimension 4. Which unit it gets is left open, because the order in which GL lists active
        // uniforms is not fixed.
        for (const auto& t : textures)
            cubes += t.dimension == 4;
        EXPECT_EQ(cubes, 1);
        // Four array elements at 16 each plus three textures at 80 each: 64 + 240 = 304.
        EXPECT_EQ(table.GetSize(), 4 * 16 + 3 * 80);
    }
    // Lowered only after the first record has been built and destroyed. The same text with its
    // three samplers now exceeds the limit of 2 and has to end up unsupported, while still keeping
    // its program object.
    GetDeviceCaps().samplerUnitLimit = 2;
    ShaderLab::SubProgram limited(text, &errors);
    ASSERT_NE(limited.GetGpuProgram(), nullptr);
    EXPECT_FALSE(limited.GetGpuProgram()->IsSupported());
}

// The patch edits both stage texts in place. The vertex stage computes a fog factor from
// gl_Position.z right after the position is written, and the fragment stage mixes its colour with
// the fog colour. A factor of 1 leaves the colour as it was and 0 gives pure fog.
TEST_F(GLES20DeviceTest, FogPatchInsertsTheFogCode)
{
    std::string vertex = "void main() {\n  gl_Position = p;\n  x = 1;\n}\n";
    std::string fragment = "void main() {\n  gl_FragColor = c;\n}\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, 1));
    // The fog line goes in after the line break that follows the gl_Position statement, so x = 1
    // keeps its own line. It cannot go earlier, because it reads the finished gl_Position.
    EXPECT_EQ(vertex,
              "uniform highp vec4 _duzad_FogParams;\nvarying lowp float _duzad_FogVar;\n"
              "void main() {\n  gl_Position = p;\n"
              "  _duzad_FogVar = clamp (_duzad_FogParams.z * gl_Position.z + _duzad_FogParams.w, 0.0, 1.0);\n"
              "  x = 1;\n}\n");
    // The colour is collected in a local because ES 2.0 fragment code may not redeclare the
    // output, and the local's declaration stands directly before the first write. Only rgb is
    // mixed, so alpha passes through unfogged.
    EXPECT_EQ(fragment,
              "uniform lowp vec4 _duzad_FogColor;\nvarying lowp float _duzad_FogVar;\n"
              "void main() {\n  lowp vec4 _patchFragColor;\n_patchFragColor = c;\n"
              "  _patchFragColor.rgb = mix (_duzad_FogColor.rgb, _patchFragColor.rgb, _duzad_FogVar); "
              "gl_FragColor = _patchFragColor;\n}\n");

    // Two gl_FragData[0] writes: both replaced, the mix after the first.
    vertex = "void main(){gl_Position=p;}";
    fragment = "void main(){gl_FragData[0]=a;gl_FragData[0]+=b;}";
    // Mode 3 squares the scaled depth before the exponential. If _duzad_FogParams.x times z is 2,
    // the square is 4 and the factor is exp2(-4) = 0.0625, so almost only fog is left. The text
    // has no line break after the semicolon, and the insertion follows it directly.
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, 3));
    EXPECT_EQ(
        vertex,
        "uniform highp vec4 _duzad_FogParams;\nvarying lowp float _duzad_FogVar;\n"
        "void main(){gl_Position=p;"
        "  float _patchFog = _duzad_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
        "  _duzad_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n}");
    EXPECT_EQ(fragment,
              "uniform lowp vec4 _duzad_FogColor;\nvarying lowp float _duzad_FogVar;\n"
              "void main(){lowp vec4 _patchFragColor;\n_patchFragColor=a;"
              "  _patchFragColor.rgb = mix (_duzad_FogColor.rgb, _patchFragColor.rgb, _duzad_FogVar); "
              "gl_FragData[0] = _patchFragColor;\n_patchFragColor+=b;}");

    // An output at the very start of the text: the declaration goes first.
    vertex = "gl_Position=p;";
    fragment = "gl_FragColor=c;";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, 2));
    // A find result of 0 pins these lines to the very start of the text; whatever follows them is
    // not compared here.
    EXPECT_EQ(fragment.find("uniform lowp vec4 _duzad_FogColor;\nvarying lowp float _duzad_FogVar;\n"
                            "lowp vec4 _patchFragColor;\n_patchFragColor=c;"),
              0u);

    struct Bad
    {
        const char* vertex;
        const char* fragment;
    };
    // Each pair breaks one stage and keeps the other valid: no gl_Position at all, gl_Position
    // without a statement ending in a semicolon, no fragment output, and an output name without a
    // statement. The patch has no place to insert its code in any of them and returns false.
    for (const Bad& bad : {Bad{"void main(){}", "gl_FragColor=c;"}, Bad{"gl_Position", "gl_FragColor=c;"},
                           Bad{"gl_Position=p;", "void main(){}"}, Bad{"gl_Position=p;", "gl_FragColor"}})
    {
        std::string v = bad.vertex, f = bad.fragment;
        EXPECT_FALSE(PatchShaderFogGLES(v, f, 1)) << bad.vertex << " / " << bad.fragment;
    }
}

TEST_F(GLES20DeviceTest, FogPatchedProgramTextsEqualTheGoldenFiles)
{
    // The stage texts of a typical program: one gl_FragColor write, and two
    // gl_FragData[0] writes. DUZAD_UPDATE_GOLDEN=1 rewrites the files.
    struct Case
    {
        const char* name;
        int mode;
        const char* vertex;
        const char* fragment;
    };
    const Case cases[] = {
        {"fragcolor_linear", 1,
         "attribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nvoid main()\n{\n"
         "    gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n",
         "uniform lowp vec4 _Color;\nvoid main()\n{\n    gl_FragColor = _Color;\n}\n"},
        {"fragdata_exp2", 3,
         "attribute vec4 _glesVertex;\nvoid main()\n{\n    gl_Position = _glesVertex;\n\n    gl_PointSize = 1.0;\n}\n",
         "uniform lowp vec4 _A;\nuniform lowp vec4 _B;\nvoid main()\n{\n    gl_FragData[0] = _A;\n"
         "    gl_FragData[0] *= _B;\n}\n"},
    };
    // Only the presence of the variable counts, so setting it to 0 or to nothing also rewrites the
    // files.
    const bool update = std::getenv("DUZAD_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string vertex = c.vertex, fragment = c.fragment;
        ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, c.mode));
        // Both stages share one golden file, each under its own heading, so a difference in either
        // stage shows up in a single comparison.
        const std::string texts = "-------- vertex shader\n" + vertex + "-------- fragment shader\n" + fragment;
        const std::string path = std::string(FF_GOLDEN_DIR) + "/fogpatch_" + c.name + ".txt";
        // Binary mode keeps line breaks identical on every platform. The temporary stream is
        // destroyed at the end of the statement, which flushes and closes the file before it is
        // opened again for reading.
        if (update)
            std::ofstream(path, std::ios::binary) << texts;
        // A missing file does not stop the test here. The stream then yields an empty string, and
        // the comparison below fails.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream golden;
        golden << in.rdbuf();
        EXPECT_EQ(texts, golden.str());
        // Both writes replaced; the mix follows the first statement only.
        EXPECT_EQ(fragment.find("gl_FragData[0] *="), std::string::npos);
        // The first and the last match coincide only if the mix was inserted no more than once.
        EXPECT_EQ(fragment.find("_duzad_FogVar); gl_"), fragment.rfind("_duzad_FogVar); gl_"));
    }
}

// Checks the fog variants by drawing. EnableFog selects the mode, and the patched program for it
// is expected to exist once a draw has been made.
TEST_F(GLES20DeviceTest, LinearFogVariantMixesHalfwayAtTheMiddleDistance)
{
    ShaderErrorList errors;
    ShaderLab::SubProgram record(kTintProgram, &errors);
    auto* program = dynamic_cast<GlslGpuProgramGLES20*>(record.GetGpuProgram());
    ASSERT_TRUE(program != nullptr && program->IsSupported());
    ShaderLab::PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 1, 1, 1));
    const float red[4] = {1, 0, 0, 1};
    device->SetColor(red);
    // Clip position (10x, 10y, 5, 10): eye distance 5 inside the frustum.
    Matrix4x4f projection(Matrix4x4f::kIdentity);
    // Dividing clip x and y of plus and minus 10 by w = 10 gives plus and minus 1, so the quad
    // still fills the surface, while gl_Position.z stays 5 for the fog factor, which uses the
    // value before the divide.
    projection.GetPtr()[0] = 10;
    projection.GetPtr()[5] = 10;
    projection.GetPtr()[15] = 10;
    device->SetProjectionMatrix(projection);
    FogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(0, 0, 1, 1);
    // With start 0 and end 10, the distance 5 gives a factor of (10 - 5) / (10 - 0) = 0.5. Red
    // mixed half and half with blue is (0.5, 0, 0.5), or about 128, 0, 128.
    fog.start = 0;
    fog.end = 10;
    device->EnableFog(fog);
    device->SetShaders(&record, &record, &sheet);
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kGfxClearColor, black, 1, 0);
    DrawQuad(*device, 5.0f);
    EXPECT_NE(program->GetGLProgram(1), 0u);
    EXPECT_TRUE(Near(Pixel(32, 32), 128, 0, 128, 2)) << Pixel(32, 32)[0] << "," << Pixel(32, 32)[2];

    // Exp and exp2 variants link too and are kept.
    for (int mode : {2, 3})
    {
        fog.mode = mode;
        fog.density = 0.1f;
        // SetShaders is not repeated. A change of fog alone has to make the next draw switch to
        // the matching variant.
        device->EnableFog(fog);
        DrawQuad(*device, 5.0f);
        EXPECT_NE(program->GetGLProgram(mode), 0u) << mode;
    }
    // The loop leaves mode 3 enabled and already linked, so one more draw with the same fog must
    // reuse that variant and leave the link count alone.
    const int links = Calls("glLinkProgram");
    DrawQuad(*device, 5.0f);
    EXPECT_EQ(Calls("glLinkProgram"), links);
}

// Checks the matrices derived from the device's transforms by reading them out of the GL program,
// so the results do not depend on rasterization.
TEST_F(GLES20DeviceTest, StateMatricesFollowTheTransformsAndTexGenModes)
{
    // All three matrices take part in the varying that reaches the fragment colour, which keeps
    // the linker from removing them.
    const char* text =
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_texture0;\n"
        "uniform mat4 _World2Object;\nuniform mat3 _glesNormalMatrix;\nvarying vec4 v;\n"
        "void main() { gl_Position = _glesVertex; v = glstate_matrix_texture0 * _World2Object *"
        " vec4(_glesNormalMatrix * _glesVertex.xyz, 1.0); }\n#endif\n"
        "#ifdef FRAGMENT\nvarying vec4 v;\nvoid main() { gl_FragColor = v; }\n#endif\n";
    ShaderErrorList errors;
    ShaderLab::SubProgram record(text, &errors);
    auto* program = dynamic_cast<GlslGpuProgramGLES20*>(record.GetGpuProgram());
    ASSERT_TRUE(program != nullptr && program->IsSupported());
    const unsigned glProgram = program->GetGLProgram(0);
    // The buffer has room for a mat4 because GetUniformfv writes the whole uniform and takes no
    // size. It is cut down to the requested count only afterwards.
    auto read = [&](const char* name, int count)
    {
        std::vector<float> values(16, 0.0f);
        GL().GetUniformfv(glProgram, GL().GetUniformLocation(glProgram, name), values.data());
        values.resize(size_t(count));
        return values;
    };
    GLuint texture = 0;
    GL().GenTextures(1, &texture);
    device->SetTexture(0, TextureID(texture), kTexDim2D);

    Matrix4x4f world(Matrix4x4f::kIdentity);
    world.Get(0, 0) = 2.0f; // scale x by 2, move by (3, 0, 0)
    world.Get(0, 3) = 3.0f;
    Matrix4x4f view(Matrix4x4f::kIdentity);
    view.Get(1, 3) = 5.0f;
    device->SetViewMatrix(view.GetPtr());
    device->SetWorldMatrix(world.GetPtr());
    Matrix4x4f unitMatrix(Matrix4x4f::kIdentity);
    // A translation by 7 in z marks the texture matrix. It lands in element 14 of the column-major
    // result, which shows at a glance in which modes this matrix takes part.
    unitMatrix.Get(2, 3) = 7.0f;

    struct Case
    {
        int texGen;
        // For eye-linear the texture matrix is applied after view x world, giving (2x + 3, y + 5,
        // z + 7): the scale 2 is element 0 and the translation 3, 5, 7 fills elements 12 to 14.
        // With texgen disabled only the 7 remains.
        std::vector<float> expected; // column-major
        bool error;
    };
    // view x world = (2x + 3, y + 5, z)
    const Case cases[] = {
        {kTexGenDisabled, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 7, 1}, false},
        {kTexGenEyeLinear, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 5, 7, 1}, false},
        {kTexGenCubeReflect, {1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}, false},
        {kTexGenSphereMap, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 7, 1}, false},
        {9, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true},
    };
    device->SetShaders(&record, &record, nullptr);
    // The 3x3 part of view x world is diagonal (2, 1, 1). Cube reflection expects half of it, (1,
    // 0.5, 0.5), without any translation. Sphere mapping expects a quarter in x and y, a zero z
    // scale and an offset of 0.5, with the texture matrix adding its 7.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.texGen);
        device->SetTextureTransform(0, kTexDim2D, c.texGen, false, unitMatrix.GetPtr());
        // BeforeDrawCall uploads the pending state, so the uniforms can be read without drawing
        // anything.
        std::string log = Captured([&] { device->BeforeDrawCall(false); });
        // The message has to appear for mode 9 and for no other. That mode also expects a plain
        // identity, without the 7 of the texture matrix.
        EXPECT_EQ(log.find("Unknown TexGen mode 9") != std::string::npos, c.error) << log;
        const std::vector<float> got = read("glstate_matrix_texture0", 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << i;
    }
    // Object space from world space: x' = (x - 3) / 2.
    const std::vector<float> inverse = read("_World2Object", 16);
    // The world matrix takes x = 1 to 5, and the inverse brings it back: 5 * 0.5 - 1.5 = 1.
    EXPECT_NEAR(inverse[0], 0.5f, 1e-5f);
    EXPECT_NEAR(inverse[12], -1.5f, 1e-5f);
    // The normal matrix is the upper 3x3 of view x world.
    const std::vector<float> normal = read("_glesNormalMatrix", 9);
    // The world scale of 2 is kept as it is. An inverse transpose would have 0.5 in the first
    // element and fail this check.
    const std::vector<float> expectedNormal = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(normal[i], expectedNormal[i], 1e-5f) << i;
    device->SetShaders(nullptr, nullptr, nullptr);
    GL().DeleteTextures(1, &texture);
}

// Three numberings meet here and must not be confused: the source channel, the target slot it
// feeds, and the GL attribute location. The normal, for example, is source 1, target 3 and
// location 2.
TEST_F(GLES20DeviceTest, VertexAttributesBindTheirChannelsAndTheTangentSlot)
{
    const char* text =
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec3 _glesNormal;\n"
        "attribute vec4 _glesMultiTexCoord0;\n"
        "attribute vec4 _glesTANGENT;\nvarying vec4 v;\n"
        "void main() { gl_Position = _glesVertex; v = vec4(_glesNormal, 1.0) + _glesMultiTexCoord0 +"
        " _glesTANGENT; }\n#endif\n"
        "#ifdef FRAGMENT\nvarying vec4 v;\nvoid main() { gl_FragColor = v; }\n#endif\n";
    ShaderErrorList errors;
    {
        ShaderLab::SubProgram record(text, &errors);
        auto* program = dynamic_cast<GlslGpuProgramGLES20*>(record.GetGpuProgram());
        ASSERT_TRUE(program != nullptr && program->IsSupported());
        const VertexChannelBindings& channels = record.GetChannels();
        EXPECT_EQ(channels.sourceForTarget[1], 0); // Vertex <- position
        EXPECT_EQ(channels.sourceForTarget[3], 1); // Normal <- normal
        EXPECT_EQ(channels.sourceForTarget[5], 3); // TexCoord0 <- first UV
        EXPECT_EQ(channels.sourceForTarget[7], 5); // first free of 7..11 <- tangent
        // The text has no attribute for this target, and -1 marks a target without a source.
        EXPECT_EQ(channels.sourceForTarget[2], -1);
        const unsigned glProgram = program->GetGLProgram(0);
        EXPECT_EQ(GL().GetAttribLocation(glProgram, "_glesNormal"), 2);
        EXPECT_EQ(GL().GetAttribLocation(glProgram, "_glesMultiTexCoord0"), 3);
        EXPECT_EQ(GL().GetAttribLocation(glProgram, "_glesTANGENT"), 5);
    }
    {
        // One mention of TANGENT binds nothing for it.
        ShaderLab::SubProgram record("!!GLES\n#ifdef VERTEX\n// TANGENT\nattribute vec4 _glesVertex;\n"
                                     "void main() { gl_Position = _glesVertex; }\n#endif\n"
                                     "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
                                     &errors);
        ASSERT_TRUE(record.GetGpuProgram() != nullptr && record.GetGpuProgram()->IsSupported());
        // The tangent is recognised by its name occurring in the text. The first program mentions
        // it twice, in the declaration and in main, whereas this one has it once in a comment, so
        // the whole range a tangent could use stays empty.
        for (int slot = 7; slot <= 11; ++slot)
            EXPECT_EQ(record.GetChannels().sourceForTarget[slot], -1) << slot;
    }
    // Attribute locations at or above the limit fail the compile.
    GetDeviceCaps().maxVertexAttribs = 3;
    std::unique_ptr<ShaderLab::SubProgram> limited;
    std::string log = Captured([&] { limited.reset(new ShaderLab::SubProgram(text, &errors)); });
    ASSERT_NE(limited->GetGpuProgram(), nullptr);
    EXPECT_FALSE(limited->GetGpuProgram()->IsSupported());
    EXPECT_NE(log.find("Shader uses too many vertex attributes for this platform"), std::string::npos);
}

// Emulation programs are linked from shaders the caller has already compiled. Built-in uniforms go
// into the uniform table as for GLSL programs, but samplers are numbered by name and stay out of
// the texture parameters.
TEST_F(GLES20DeviceTest, EmulationProgramRegistersBuiltinsAndNumbersItsSamplers)
{
    // The compile status is not checked here; a shader that failed would show up as a failed link
    // later.
    auto compile = [](GLenum stage, const char* source)
    {
        GLuint shader = GL().CreateShader(stage);
        GL().ShaderSource(shader, 1, &source, nullptr);
        GL().CompileShader(shader);
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, "attribute vec4 _glesVertex;\n"
                                          "uniform mat4 glstate_matrix_mvp;\nuniform vec4 _glesFFColor;\n"
                                          "varying vec4 v;\n"
                                          "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; "
                                          "v = _glesFFColor; }\n");
    // u_sampler1 is sampled before u_sampler0, so the unit has to come from the digit in the name
    // and not from the order of use.
    GLuint fs =
        compile(GL_FRAGMENT_SHADER, "precision mediump float;\nvarying vec4 v;\n"
                                    "uniform sampler2D u_sampler0;\nuniform sampler2D u_sampler1;\n"
                                    "void main() { gl_FragColor = v * texture2D(u_sampler1, vec2(0.0)) +"
                                    " texture2D(u_sampler0, vec2(0.0)); }\n");
    EmulationProgramGLES20 program;
    CreateEmulationProgram(vs, fs, program);
    ASSERT_NE(program.program, 0u);
    EXPECT_GE(program.uniforms.GetMatrixBinding(0).location, 0);
    EXPECT_NE(program.uniforms.FindVectorUniform(FastPropertyName("_glesFFColor")), nullptr);
    EXPECT_TRUE(program.uniforms.GetTextureParameters().empty());
    for (int unit = 0; unit < 2; ++unit)
    {
        GLint value = -1;
        const std::string name = "u_sampler" + std::to_string(unit);
        GL().GetUniformiv(program.program, GL().GetUniformLocation(program.program, name.c_str()), &value);
        EXPECT_EQ(value, unit);
    }
    // The value is written to the device's table of built-in parameters first.
    // ApplyEmulationProgram then copies it into the GL program, where it is read back.
    device->GetBuiltinParamValues().GetVectorParam(kShaderVecFFColor) = Vector4f(0.25f, 0.5f, 0.75f, 1.0f);
    ApplyEmulationProgram(program, nullptr);
    float color[4] = {};
    GL().GetUniformfv(program.program, GL().GetUniformLocation(program.program, "_glesFFColor"), color);
    EXPECT_FLOAT_EQ(color[1], 0.5f);
    EXPECT_FLOAT_EQ(color[2], 0.75f);

    // A program that does not link keeps GL name 0 and prints its log.
    GLuint broken = compile(GL_FRAGMENT_SHADER, "precision mediump float;\nvarying vec3 v;\n"
                                                "void main() { gl_FragColor = vec4(v, 1.0); }\n");
    // Each shader compiles by itself, but v is a vec4 in the vertex stage and a vec3 in this
    // fragment stage. Varyings have to match in type, so only the link fails.
    EmulationProgramGLES20 failed;
    std::string log = Captured([&] { CreateEmulationProgram(vs, broken, failed); });
    EXPECT_EQ(failed.program, 0u);
    EXPECT_NE(log.find("-------- GLSL error: "), std::string::npos);
    // GL merely marks a program for deletion while it is current, so it is unbound first. The test
    // made the shaders itself and deletes them itself; vs went into both programs and has to live
    // until here.
    GL().UseProgram(0);
    GL().DeleteProgram(program.program);
    GL().DeleteShader(vs);
    GL().DeleteShader(fs);
    GL().DeleteShader(broken);
}

TEST_F(GLES20DeviceTest, DestroyingTheCurrentRecordFreesItsGLObjects)
{
    ShaderErrorList errors;
    // The record is a plain pointer because it is handed over to DestroySubProgram below, and the
    // test never deletes it.
    auto* record = new ShaderLab::SubProgram(kTintProgram, &errors);
    ASSERT_TRUE(record->GetGpuProgram() != nullptr && record->GetGpuProgram()->IsSupported());
    device->SetShaders(record, record, nullptr);
    // Reset after construction, so that only the calls made by the destruction are counted.
    Counting().ResetCounts();
    device->DestroySubProgram(record);
    EXPECT_FALSE(device->IsShaderActive());
    // Nothing was drawn with fog, so there is one linked program with its vertex and fragment
    // shader to free.
    EXPECT_EQ(Calls("glDeleteProgram"), 1);
    EXPECT_EQ(Calls("glDeleteShader"), 2);
}
