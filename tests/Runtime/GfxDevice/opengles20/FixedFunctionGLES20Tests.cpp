// Fixed-function emulation on the ES 2.0 device: the generated texts against
// checked-in golden files (each also compiled and linked on llvmpipe), the
// cache orderings, and draws without a GLSL program on the kit's 64 x 64
// main surface compared with colours computed by hand.
//
// DUZAD_UPDATE_GOLDEN=1 rewrites the golden files from the generator; the
// rewritten files must then be read against the expected lines below.
#include "tests/support/gfx/GLES20TestSupport.h"

#include "External/shaderlab/Library/ParseTree.h"
#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/properties.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Combiner words: A texture (source 1), B vertex colour (source 3).
const uint32_t kModulate = 0x01010103u;       // texture * colour
// As the expected lines in TextsCarryTheExpectedLines show, the top byte is the scale, the next
// the first source, then the operation, and the low byte the second source. Source 0 is the
// previous stage and 2 the stage's constant. Operation 0 passes the first source through, so the
// low byte has no effect here.
const uint32_t kReplaceTexture = 0x01010000u; // texture
// Adding 4 to a source number selects its alpha: 5 is the texture's and 7 the vertex colour's.
const uint32_t kModulateAlpha = 0x01050107u;  // texture alpha * colour alpha

// The name becomes part of the golden file's name and the key is text for ParseFixedFunctionKey.
struct GoldenKey
{
    const char* name;
    const char* key;
};
// Each row needs its own golden file, so a new or renamed row has to be accompanied by one. The
// name code2 is also compared in the golden test, which expects that row alone to log a message.
const GoldenKey kGoldenKeys[] = {
    {"none", "units=0"},
    {"modulate", "units=1 color0=01010103"},
    {"split", "units=1 color0=02010103 alpha0=01050107"},
    {"dot3", "units=1 color0=01010603 alpha0=01010602"},
    {"lerp", "units=2 color0=01010103 color1=01018702"},
    {"multiplyadd", "units=1 color0=0101A300"},
    {"code2", "units=1 color0=0101C300"},
    {"cube_reflect", "units=1 cube0=1 texgen0=4 color0=01010000"},
    {"texgen_object", "units=1 texgen0=2 color0=01010103"},
    {"fog1", "units=1 color0=01010103 fog=1"},
    {"fog2", "units=0 fog=2"},
    {"fog3", "units=0 fog=3 uniformcolor=1"},
    {"alpha1", "alphatest=1"},
    {"alpha2", "alphatest=2"},
    {"alpha3", "alphatest=3"},
    {"alpha4", "alphatest=4"},
    {"alpha5", "alphatest=5"},
    {"alpha6", "alphatest=6"},
    {"alpha7", "alphatest=7"},
    {"light_directional", "lighting=1 specular=1 directional=1 lights=1"},
    {"light_three_spot", "lighting=1 specular=0 directional=0 lights=4 cmad=1 uniformcolor=1"},
};

// The same layout as gles_probe --ff prints.
std::string BothTexts(const FixedFunctionKey& key)
{
    // The headings are part of the golden files, so changing either one makes every comparison
    // fail until the files are rewritten.
    return "-------- vertex shader\n" + GenerateFixedFunctionVertexShader(key) +
           "-------- fragment shader\n" + GenerateFixedFunctionFragmentShader(key);
}

std::string GoldenPath(const char* name)
{
    return std::string(FF_GOLDEN_DIR) + "/ff_" + name + ".txt";
}

// Binary mode keeps line ends as they are on disk, matching the way the update writes them. A file
// that can't be opened reads as an empty string, which then fails the comparison because the
// generated texts hold at least their headings.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A text that does not parse records a failure but does not stop the test, and the caller goes on
// with whatever the key then holds.
FixedFunctionKey Key(const char* text)
{
    FixedFunctionKey key;
    std::string error;
    EXPECT_TRUE(ParseFixedFunctionKey(text, key, error)) << error;
    return key;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after the last match, so overlapping matches would count
    // separately.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Compares red, green and blue only; alpha is not looked at. The tolerance applies to each channel
// by itself, and 0 demands an exact match. The pixel must have at least three components.
bool Near(const std::vector<int>& pixel, int r, int g, int b, int tolerance)
{
    const int want[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - want[i]) > tolerance)
            return false;
    return true;
}

// Formats a pixel for failure messages and needs all four components to be present.
std::string Show(const std::vector<int>& p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]);
}

// Starts each test with empty shader caches, zeroed call counts and a black surface, and owns the
// combiners and the texture the helpers make. Tests can therefore count compiles from zero and
// tell a drawn pixel from an untouched one.
class FixedFunctionTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it already use the device and the
        // call counter.
        GLES20DeviceTest::SetUp();
        ClearFixedFunctionCachesGLES20();
        Counting().ResetCounts();
        const float black[4] = {0, 0, 0, 1};
        device->Clear(kGfxClearColor, black, 1, 0);
    }
    void TearDown() override
    {
        // Everything made on the device is released before the base class's TearDown, which has to
        // stay last. The caches are emptied here too, so no program made by this test is left for
        // the next one.
        for (TextureCombiners* c : m_Combiners)
            device->DeleteTextureCombiners(c);
        if (m_Texture != 0)
            device->DeleteTexture(m_Texture);
        ClearFixedFunctionCachesGLES20();
        GLES20DeviceTest::TearDown();
    }

    // A quad over the whole surface at depth z in the current colour.
    void DrawQuad(float z = 0.0f, float extent = 1.0f)
    {
        // A vertex takes the coordinates and normal current at the moment it is issued, so both
        // are set before ImmediateVertex. The colour is left alone and comes from the test's last
        // SetColor. Extent scales only x and y: 0.1 gives corners at plus and minus 0.1.
        device->ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            device->ImmediateTexCoordAll(0.5f, 0.5f, 0.0f);
            device->ImmediateNormal(0, 0, 1);
            device->ImmediateVertex(c[0] * extent, c[1] * extent, z);
        }
        device->ImmediateEnd();
    }

    // A 2x2 texture of one colour, nearest and clamped.
    TextureID MakeTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        // The fixture remembers one texture name for TearDown, so a test calls this once and
        // reuses m_Texture afterwards.
        m_Texture = device->CreateTextureID();
        std::vector<uint8_t> data;
        // Four texels of four bytes make the 16 bytes of a 2 x 2 image. With every texel alike,
        // the sampled position does not affect the result.
        for (int i = 0; i < 4; ++i)
            data.insert(data.end(), {r, g, b, a});
        device->UploadTexture2D(m_Texture, kTexDim2D, data.data(), int(data.size()), 2, 2, 4, 1, 0, 0, 0, 0);
        device->SetTextureParams(m_Texture, kTexDim2D, 0, kTexWrapClamp, 1, false, 0);
        return m_Texture;
    }

    // One stage on the texture with the given words.
    void SetOneStage(TextureID texture, uint32_t colorWord, uint32_t alphaWord,
                     const ShaderLab::VectorVal& constant = ShaderLab::VectorVal(0, 0, 0, 0))
    {
        ShaderLab::TextureBinding binding;
        binding.texture = texture;
        binding.texDim = kTexDim2D;
        binding.flags = 1;
        TextureCombiners* combiners = device->CreateTextureCombiners(1, &binding, nullptr, true, false);
        // In a helper, ASSERT leaves only the helper; the calling test carries on, although it is
        // marked as failed.
        ASSERT_NE(combiners, nullptr);
        // Recorded before the stage is filled in, so TearDown still frees the combiners if the
        // next assertion returns early.
        m_Combiners.push_back(combiners);
        ASSERT_TRUE(SetTextureCombinerStage(combiners, 0, colorWord, alphaWord, constant));
        // The combiners were created with one stage, so index 1 is out of range and must be
        // refused.
        EXPECT_FALSE(SetTextureCombinerStage(combiners, 1, colorWord, alphaWord, ShaderLab::VectorVal()));
        device->SetTextureCombiners(combiners, nullptr);
    }

    // Grows by one with every SetOneStage call. Earlier combiners stay alive until TearDown, so
    // none is deleted while a test may still be drawing with it.
    std::vector<TextureCombiners*> m_Combiners;
    TextureID m_Texture = 0;
};
} // namespace

TEST_F(FixedFunctionTest, GeneratedTextsEqualTheGoldenFilesAndLinkOnTheDevice)
{
    // Only the presence of the variable counts, so setting it to 0 also rewrites the files.
    const bool update = std::getenv("DUZAD_UPDATE_GOLDEN") != nullptr;
    for (const GoldenKey& g : kGoldenKeys)
    {
        SCOPED_TRACE(g.name);
        const FixedFunctionKey key = Key(g.key);
        std::string texts;
        std::string log = Captured([&] { texts = BothTexts(key); });
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before ReadFile opens it just below.
        if (update)
            std::ofstream(GoldenPath(g.name), std::ios::binary) << texts;
        EXPECT_EQ(texts, ReadFile(GoldenPath(g.name)));
        // The two sides agree only if the log is empty for every row but code2 and not empty for
        // code2, whose combiner word is replaced with a warning.
        EXPECT_EQ(log.empty(), std::string(g.name) != "code2") << log;

        unsigned vs = 0, fs = 0;
        EmulationProgramGLES20 program;
        // The texts are generated again inside this capture, so code2 logs its warning a second
        // time. That is why the check below looks for a GLSL error and does not ask for an empty
        // log.
        log = Captured(
            [&]
            {
                vs = CompileEmulationShaderGLES20(true, GenerateFixedFunctionVertexShader(key));
                fs = CompileEmulationShaderGLES20(false, GenerateFixedFunctionFragmentShader(key));
                CreateEmulationProgram(vs, fs, program);
            });
        EXPECT_NE(program.program, 0u) << log;
        EXPECT_FALSE(Contains(log, "GLSL error")) << log;
        // GL keeps a deleted program alive while it is current, so it is unbound first. The
        // unbinding goes straight to GL, past the device's own record of the current program, so
        // that record is dropped as well.
        GL().UseProgram(0);
        ForgetCurrentProgramGLES20();
        if (program.program != 0)
            GL().DeleteProgram(program.program);
        // Deleting shader 0 is silently ignored by GL, so a failed compile needs no check here.
        GL().DeleteShader(vs);
        GL().DeleteShader(fs);
    }
}

TEST_F(FixedFunctionTest, TextsCarryTheExpectedLines)
{
    // Lines written out from the generator's rules, independent of the
    // golden files.
    struct Case
    {
        const char* key;
        bool vertex; // which text
        const char* line;
        // False means the line must not occur anywhere in the chosen text.
        bool present;
    };
    // An alpha test row shows the opposite comparison, because the shader discards what fails:
    // function 5 keeps alpha above the reference and so discards on <=. Functions 0 and 8 emit no
    // test. Where colour and alpha words are equal, one rgba line is produced; where they differ,
    // rgb and a are written separately, except that operation 7 fills all four components with the
    // dot product.
    const Case cases[] = {
        {"units=1 color0=01010103", false, "        color = (texture).rgba * (v_color).rgba;\n", true},
        {"units=1 color0=01010103", false, "        lowp vec4 prev = v_color;\n", true},
        {"units=1 color0=01010103", true,
         "    vec4 tmpTexCoord0 = (glstate_matrix_texture0 * _glesMultiTexCoord0).xyzw;\n", true},
        {"alphatest=2", false, "    if (color.a >=_glesAlphaTestReference)\n        discard;\n", true},
        {"alphatest=5", false, "    if (color.a <=_glesAlphaTestReference)\n        discard;\n", true},
        {"alphatest=8", false, "_glesAlphaTestReference", false},
        {"alphatest=0", false, "discard", false},
        {"units=1 color0=02010103 alpha0=01050107", false,
         "        color.rgb = (texture).rgb * (v_color).rgb * float(2.0);\n"
         "        color.a = (texture).a * (v_color).a;\n",
         true},
        {"units=1 color0=01010603 alpha0=01010602", false,
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5))), "
         "(texture).a);\n    }\n",
         true},
        {"units=1 color0=01010703", false,
         "        color = vec4(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5)));\n", true},
        {"units=2 color0=01010103 color1=01018702", false,
         "        color = mix((_glesTextureEnvColor1).rgba, (texture).rgba, (v_color).a);\n", true},
        {"units=2 color0=01010103 color1=01018702", false, "        lowp vec4 prev = color;\n", true},
        {"units=1 color0=0101A300", false,
         "        color = ((texture).rgba * (v_color).aaaa + (prev).rgba);\n", true},
        {"units=1 color0=0101E300", false,
         "        color = ((texture).rgba * (v_color).aaaa - (prev).rgba);\n", true},
        {"units=1 color0=01090302", false,
         "        color = ((vec4(1.0) - texture).rgba + (_glesTextureEnvColor0).rgba - vec4(0.5));\n", true},
        {"units=1 color0=01010400", false, "        color = ((texture).rgba - (prev).rgba);\n", true},
        {"units=1 color0=01010200", false, "        color = ((texture).rgba + (prev).rgba);\n", true},
        {"units=1 cube0=1 texgen0=4", true,
         "    v_texCoord0 = vec3(glstate_matrix_texture0 * _glesMultiTexCoord0);\n{\n    vec3 n = "
         "v_texCoord0.xyz;\n"
         "    v_texCoord0 = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n",
         true},
        {"units=1 cube0=1 texgen0=4", false, "textureCube(u_sampler0, v_texCoord0)", true},
        {"units=1 texgen0=2", false,
         "\thighp vec2 v_texCoord0 = v_texGenObjCoord0.xy / v_texGenObjCoord0.w;\n", true},
        {"fog=2", true, "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n", true},
        {"fog=2", true, "\t_glesFogFactor = clamp(exp2(-_fogArg), 0.0, 1.0);\n", true},
        {"fog=1", false,
         "    gl_FragColor = vec4 (mix(_glesFogColor.rgb, color.rgb, _glesFogFactor), color.a);\n", true},
        {"units=0", false, "\nvoid main()\n{\n    lowp vec4 color = v_color;\n    gl_FragColor = color;\n}\n",
         true},
        {"lighting=1 directional=1 lights=1", true, "    highp vec4 eyePosition  =", false},
        {"lighting=1 directional=1 lights=1", true,
         "    color += computeDirLight(light0, eyeNormal, vertexColor);\n", true},
        {"lighting=1 directional=1 lights=1 specular=1", true,
         "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n", true},
        {"lighting=1 lights=0", true, "struct LightSourceParameters", false},
        {"lighting=1 cme=1 cmad=1", true,
         "    vec3 color        = vertexColor.rgb + vertexColor.rgb * _glesLightModel.ambient.rgb;\n", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " / " + c.line);
        const FixedFunctionKey key = Key(c.key);
        // Only the text a row names is generated and searched, so a line turning up in the other
        // stage does not satisfy it.
        const std::string text =
            c.vertex ? GenerateFixedFunctionVertexShader(key) : GenerateFixedFunctionFragmentShader(key);
        EXPECT_EQ(Contains(text, c.line), c.present) << text;
    }
    // Lights beyond four are never emitted; one not directional makes every
    // light a spot computation.
    const std::string eight = GenerateFixedFunctionVertexShader(Key("lighting=1 directional=0 lights=8"));
    // The key asks for eight lights. Calls and colour uniforms are counted separately, so the
    // limit has to hold for the declarations as well as for the computation.
    EXPECT_EQ(Occurrences(eight, "    color += computeSpotLight(light"), 4);
    EXPECT_EQ(Occurrences(eight, "uniform vec4 duzad_LightColor"), 4);
}

TEST_F(FixedFunctionTest, UnsupportedWordsAreReportedAndReplaced)
{
    struct Case
    {
        const char* key;
        const char* message;
        const char* line;
    };
    // The replacement depends on the word. A word with function bits C becomes a mix, while an
    // unknown operation gives white. In the last row the alpha word differs, so only rgb turns
    // white and alpha is still computed from its own word.
    const Case cases[] = {
        {"units=1 color0=0101C300", "Combiner function not supported by OpenGLES, defaulting to LERP!",
         "        color = mix((prev).rgba, (texture).rgba, (v_color).a);\n"},
        {"units=1 color0=01010503", "Error: Unsupported combiner operation 5",
         "        color = vec4(1.0);\n"},
        {"units=1 color0=01010903 alpha0=01050004", "Error: Unsupported combiner operation 9",
         "        color.rgb = vec3(1.0);\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        std::string text;
        const std::string log = Captured([&] { text = GenerateFixedFunctionFragmentShader(Key(c.key)); });
        EXPECT_TRUE(Contains(log, c.message)) << log;
        EXPECT_TRUE(Contains(text, c.line)) << text;
        // Even with a replaced operation the shader must run to its normal end, so the draw still
        // has a complete text to compile.
        EXPECT_TRUE(Contains(text, "    gl_FragColor = color;\n}\n"));
    }
}

TEST_F(FixedFunctionTest, OrderingsCompareOnlyTheirFields)
{
    // The other keys are this one with one thing changed, so a difference can be traced to a
    // single field.
    const FixedFunctionKey base = Key("units=1 color0=01010103 lighting=1 lights=1 directional=1");
    struct Case
    {
        const char* other;
        bool program, vertex, fragment; // whether the orderings tell the keys apart
    };
    // A combiner or alpha test change touches only the fragment shader, and a light count or
    // uniform colour change only the vertex shader; fog and texture generation touch both. The
    // program ordering has to notice whatever either of the others does, or two different programs
    // would share one cache entry.
    const Case cases[] = {
        {"units=1 color0=01010103 lighting=1 lights=1 directional=1", false, false, false},
        {"units=1 color0=01010000 lighting=1 lights=1 directional=1", true, false, true},
        {"units=1 color0=01010103 lighting=1 lights=1 directional=1 alphatest=5", true, false, true},
        {"units=1 color0=01010103 lighting=1 lights=2 directional=1", true, true, false},
        {"units=1 color0=01010103 lighting=1 lights=1 directional=1 uniformcolor=1", true, true, false},
        {"units=1 color0=01010103 lighting=1 lights=1 directional=1 fog=1", true, true, true},
        {"units=1 color0=01010103 lighting=1 lights=1 directional=1 texgen0=2", true, true, true},
        // Units past the unit count do not take part.
        {"units=1 color0=01010103 color3=0101A300 texgen3=4 lighting=1 lights=1 directional=1", false, false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.other);
        const FixedFunctionKey other = Key(c.other);
        // Two keys are equivalent when neither sorts before the other, which is the rule std::map
        // uses. Testing both directions means the table need not say which key is the smaller.
        auto differs = [&](auto less) { return less(base, other) || less(other, base); };
        EXPECT_EQ(differs(FixedFunctionProgramLess()), c.program);
        EXPECT_EQ(differs(FixedFunctionVertexLess()), c.vertex);
        EXPECT_EQ(differs(FixedFunctionFragmentLess()), c.fragment);
    }
    // Signed fields compare as signed.
    FixedFunctionKey negative = base;
    // -1 has to sort before the base's 1. Compared as unsigned or as raw bytes it would come
    // after.
    negative.lightCount = -1;
    EXPECT_TRUE(FixedFunctionProgramLess()(negative, base));
}

TEST_F(FixedFunctionTest, KeyTextErrors)
{
    FixedFunctionKey key;
    std::string error;
    // The rows cover numbers just past the eight units, an unknown name, a missing value, a value
    // that is not hexadecimal and values out of a field's range.
    for (const char* bad :
         {"units=9", "nonsense=1", "fog", "color0=xyz", "lighting=2", "alphatest=-1", "texgen8=1"})
    {
        EXPECT_FALSE(ParseFixedFunctionKey(bad, key, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // Combiner words are read as hexadecimal without a prefix, so 1A is 26. With no alpha0 given,
    // the alpha word takes the colour word's value, which is why keys with color0 alone yield a
    // single rgba line.
    ASSERT_TRUE(ParseFixedFunctionKey("units=1 color0=1A alphatest=7", key, error));
    EXPECT_EQ(key.colorCombiner[0], 0x1Au);
    EXPECT_EQ(key.alphaCombiner[0], 0x1Au);
    EXPECT_EQ(key.alphaTest, 7);
}

// ---------------------------------------------------------------------------
// Draws without a GLSL program.

TEST_F(FixedFunctionTest, ImmediateQuadTakesTheColor)
{
    // The surface was cleared to black in SetUp, so red at the centre can only come from this
    // draw.
    const float red[4] = {1, 0, 0, 1};
    device->SetColor(red);
    DrawQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 255, 0, 0, 1)) << Show(Pixel(32, 32));
    // Immediate vertices carry their colour: the key reads the attribute.
    EXPECT_FALSE(device->BuildFixedFunctionKey().uniformColor);
}

TEST_F(FixedFunctionTest, TextureModulatedByTheColor)
{
    // The product is taken per channel: red is 200 * 0.5 = 100, while green and blue are
    // multiplied by 1 and stay at 100 and 50.
    SetOneStage(MakeTexture(200, 100, 50, 255), kModulate, kModulate);
    const float color[4] = {0.5f, 1, 1, 1};
    device->SetColor(color);
    DrawQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 100, 100, 50, 1)) << Show(Pixel(32, 32));

    // Replacing with the texture alone ignores the colour.
    SetOneStage(m_Texture, kReplaceTexture, kReplaceTexture);
    // The colour's red is still 0.5, so a stage that went on modulating would give 100 here
    // instead of 200.
    DrawQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 200, 100, 50, 1)) << Show(Pixel(32, 32));

    // The texture times the stage's constant colour.
    const uint32_t modulateConstant = 0x01010102u;
    // The low byte 02 selects the constant: 200 * 0.5 = 100, 100 * 0.25 = 25 and 50 * 1 = 50. The
    // vertex colour must not enter as well, or red would fall to 50.
    SetOneStage(m_Texture, modulateConstant, modulateConstant, ShaderLab::VectorVal(0.5f, 0.25f, 1, 1));
    DrawQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 100, 25, 50, 1)) << Show(Pixel(32, 32));
}

TEST_F(FixedFunctionTest, LinearFogMixesHalfwayAtTheMiddleDistance)
{
    const float red[4] = {1, 0, 0, 1};
    device->SetColor(red);
    // Eye-space quad of half-size 0.1 at distance 5, stretched over the
    // surface by the projection.
    Matrix4x4f projection(Matrix4x4f::kIdentity);
    // Scaling by 10 takes the corners at 0.1 to the edges of clip space. The zero in the depth row
    // puts z at 0; with the identity's 1, the quad at -5 would lie outside the clip range and
    // nothing would be drawn.
    projection.Get(0, 0) = 10;
    projection.Get(1, 1) = 10;
    projection.Get(2, 2) = 0;
    device->SetProjectionMatrix(projection);
    FogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(0, 0, 1, 1);
    // At distance 5 the factor is (10 - 5) / (10 - 0) = 0.5, so red and blue each end near 127.5.
    // The tolerance of 2 leaves room for rounding and shader precision.
    fog.start = 0;
    fog.end = 10;
    device->EnableFog(fog);
    DrawQuad(-5.0f, 0.1f);
    EXPECT_TRUE(Near(Pixel(32, 32), 128, 0, 128, 2)) << Show(Pixel(32, 32));
}

TEST_F(FixedFunctionTest, AlphaTestGreaterDiscardsLowerAlpha)
{
    BlendDesc desc;
    // Only alpha strictly above the reference passes. The reference is not part of the blend
    // state; it is given with SetBlendState, so one state can serve several thresholds.
    desc.alphaTest = kFuncGreater;
    const DeviceBlendState* state = device->CreateBlendState(desc);
    device->SetBlendState(state, 0.5f);
    const float faint[4] = {1, 1, 1, 0.4f};
    device->SetColor(faint);
    DrawQuad();
    // Zero tolerance, because a discarded fragment must leave the cleared black exactly as it was.
    EXPECT_TRUE(Near(Pixel(32, 32), 0, 0, 0, 0)) << Show(Pixel(32, 32));
    const float strong[4] = {1, 1, 1, 0.6f};
    device->SetColor(strong);
    DrawQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 255, 255, 255, 1)) << Show(Pixel(32, 32));
}

TEST_F(FixedFunctionTest, DirectionalLightAtFullIncidence)
{
    DeviceLightDesc light;
    light.type = 1;
    // DrawQuad's normal is (0, 0, 1), directly opposite this vector, so the diffuse term is
    // expected at its full value of 1.
    light.position = Vector4f(0, 0, -1, 0); // shining down -z: towards the viewer's quad
    light.color = Vector4f(1, 1, 1, 1);
    device->SetLight(0, light);
    // The argument is the first light to switch off, so light 0 stays on and the key counts one.
    device->DisableLights(1);
    const float zero[4] = {0, 0, 0, 0};
    const float red[4] = {1, 0, 0, 1};
    // With the ambient light and the other material colours at zero, only the red passed second to
    // SetMaterial contributes: white light times red at full incidence gives 255, 0, 0.
    device->SetAmbient(zero);
    device->SetMaterial(zero, red, zero, zero, 0.0f);
    device->SetFFLighting(true, false, 0);
    const float white[4] = {1, 1, 1, 1};
    device->SetColor(white);
    DrawQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 255, 0, 0, 2)) << Show(Pixel(32, 32));
    const FixedFunctionKey key = device->BuildFixedFunctionKey();
    EXPECT_TRUE(key.allDirectional);
    // When every light is directional the exact count is kept; the rounding up seen in
    // KeyFromTheDeviceState does not apply.
    EXPECT_EQ(key.lightCount, 1);
}

TEST_F(FixedFunctionTest, KeyFromTheDeviceState)
{
    DeviceLightDesc spot;
    spot.type = 0;
    spot.spotAngle = 30;
    for (int i = 0; i < 3; ++i)
    {
        // Only the middle light is not directional, which is enough to clear allDirectional for
        // all three.
        spot.type = i == 1 ? 0 : 1;
        device->SetLight(i, spot);
    }
    device->DisableLights(3);
    device->SetFFLighting(true, true, 2);
    BlendDesc desc;
    // Of these functions only 5 needs a test in the shader. The others all become 0 in the key, so
    // states that differ only among them share a program.
    for (int function : {-1, 0, 1, 8, 5})
    {
        desc.alphaTest = function;
        device->SetBlendState(device->CreateBlendState(desc), 0.5f);
        EXPECT_EQ(device->BuildFixedFunctionKey().alphaTest, function == 5 ? 5 : 0) << function;
    }
    FixedFunctionKey key = device->BuildFixedFunctionKey();
    EXPECT_TRUE(key.lighting);
    EXPECT_TRUE(key.specular);
    EXPECT_FALSE(key.allDirectional);
    EXPECT_EQ(key.lightCount, 4); // 3 rounded up: one is not directional
    EXPECT_TRUE(key.colorMaterialAmbientDiffuse);
    EXPECT_FALSE(key.colorMaterialEmission);

    // Mode 7 is not a known colour material mode: it is logged and leaves both colour material
    // flags off.
    device->SetFFLighting(false, false, 7);
    std::string log = Captured([&] { key = device->BuildFixedFunctionKey(); });
    EXPECT_TRUE(Contains(log, "Unsupported color material mode")) << log;
    // With lighting off, specular is 1 although false was passed, and the light count is 0
    // although three lights are set. Unlit draws therefore don't get separate programs because of
    // leftover light state.
    EXPECT_EQ(key.specular, 1); // without lighting
    EXPECT_EQ(key.lightCount, 0);
    EXPECT_FALSE(key.colorMaterialAmbientDiffuse || key.colorMaterialEmission);
    // Back to a known mode, so that building the next key does not log the message again.
    device->SetFFLighting(false, false, 0);

    // Binding on unit 2 brings units 0 and 1 in with their current values.
    GLuint texture = 0;
    GL().GenTextures(1, &texture);
    device->SetTexture(2, TextureID(texture), kTexDimCube);
    key = device->BuildFixedFunctionKey();
    // The count is the highest bound unit plus one, so it is 3 although only unit 2 was given a
    // texture. Unit 1 keeps -1 for its texture generation, while the bound unit has 0.
    EXPECT_EQ(key.unitCount, 3);
    EXPECT_TRUE(key.cubeMap[2]);
    EXPECT_EQ(key.texGen[2], 0);
    EXPECT_EQ(key.texGen[1], -1);
    GL().DeleteTextures(1, &texture);
}

TEST_F(FixedFunctionTest, CachesLinkOnceAndShareTheVertexShader)
{
    TextureID texture = MakeTexture(255, 255, 255, 255);
    SetOneStage(texture, kModulate, kModulate);
    const float white[4] = {1, 1, 1, 1};
    device->SetColor(white);
    // Counting starts after the set-up. Two draws with the same key then need one link and two
    // compiles, one for each stage.
    Counting().ResetCounts();
    DrawQuad();
    DrawQuad();
    EXPECT_EQ(Calls("glLinkProgram"), 1);
    EXPECT_EQ(Calls("glCompileShader"), 2);

    // Only the combiner changes: a new program and fragment shader, the
    // same vertex shader.
    SetOneStage(texture, kReplaceTexture, kModulateAlpha);
    DrawQuad();
    // The counts were not reset in between, so these are totals: one more link and one more
    // compile than after the first pair of draws.
    EXPECT_EQ(Calls("glLinkProgram"), 2);
    EXPECT_EQ(Calls("glCompileShader"), 3);
    FixedFunctionCacheSizes sizes = GetFixedFunctionCacheSizesGLES20();
    EXPECT_EQ(sizes.programs, 2u);
    EXPECT_EQ(sizes.vertexShaders, 1u);
    EXPECT_EQ(sizes.fragmentShaders, 2u);

    Counting().ResetCounts();
    ClearFixedFunctionCachesGLES20();
    // The deletions match the cache sizes, two programs and 1 + 2 shaders. The vertex shader used
    // by both programs is deleted once, not once for each program.
    EXPECT_EQ(Calls("glDeleteProgram"), 2);
    EXPECT_EQ(Calls("glDeleteShader"), 3);
    sizes = GetFixedFunctionCacheSizesGLES20();
    EXPECT_EQ(sizes.programs + sizes.vertexShaders + sizes.fragmentShaders, 0u);
}

TEST_F(FixedFunctionTest, PerDrawPropertiesReachTheProgramOnceOnly)
{
    // Both stages come from one text, divided by the VERTEX and FRAGMENT defines. The output is
    // _Tint times the first element of _Extra, so the pixel shows whether each of the two values
    // arrived.
    const char* text = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                       "void main() { gl_Position = _glesVertex; }\n#endif\n"
                       "#ifdef FRAGMENT\nuniform vec4 _Tint;\nuniform mat4 _Extra;\n"
                       "void main() { gl_FragColor = _Tint * _Extra[0].x; }\n#endif\n";
    ShaderErrorList errors;
    ShaderLab::SubProgram record(text, &errors);
    ASSERT_TRUE(record.GetGpuProgram() != nullptr && record.GetGpuProgram()->IsSupported());
    ShaderLab::PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 0, 0, 1));
    // The device is handed the addresses of the local record and sheet, so both must outlive every
    // draw up to the SetShaders call that clears them.
    device->SetShaders(&record, &record, &sheet);

    MaterialPropertyBlock block;
    // No uniform in the program has this name. The entry still counts among the three pending
    // ones, and the draw has to pass over it and apply those that follow.
    block.AddVector(FastPropertyName("_Unused"), Vector4f(1, 1, 1, 1));
    block.AddVector(FastPropertyName("_Tint"), Vector4f(0, 1, 0, 1));
    Matrix4x4f extra(Matrix4x4f::kIdentity); // the material has none: 0 would draw black
    block.AddMatrix(FastPropertyName("_Extra"), extra);
    device->SetMaterialProperties(block);
    EXPECT_EQ(device->GetPendingProperties().GetEntries().size(), 3u);
    Counting().ResetCounts();
    DrawQuad();
    // Green shows the block's _Tint taking precedence over the sheet's red, and a lit pixel shows
    // that _Extra arrived, since its first element is 1.
    EXPECT_TRUE(Near(Pixel(32, 32), 0, 255, 0, 1)) << Show(Pixel(32, 32));
    EXPECT_GE(Calls("glUniformMatrix4fv"), 1);
    // The draw uses up the pending list, which is why the next one falls back to the sheet's red.
    EXPECT_TRUE(device->GetPendingProperties().GetEntries().empty());
    // The next draw has the material's value again (the matrix uniform
    // keeps what GL last received).
    DrawQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 255, 0, 0, 1)) << Show(Pixel(32, 32));
    // Detached before the local record and sheet are destroyed; this also puts the device back on
    // the fixed-function path for the last draw.
    device->SetShaders(nullptr, nullptr, nullptr);

    // Without a GLSL program the pending list is emptied as well.
    device->SetMaterialProperties(block);
    // The generated program has no use for these values, but the draw must still clear them, or
    // they would reach a later draw they were not meant for.
    DrawQuad();
    EXPECT_TRUE(device->GetPendingProperties().GetEntries().empty());
}
