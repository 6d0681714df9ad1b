// The shader language from text to runtime shader over the recording
// device: conversion, fallbacks and UsePass through a test lookup, the
// support test, the post-load step and applying a pass.
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <map>
#include <memory>

using namespace ShaderLab;

namespace
{
// Holds the shaders that the test lookup can find. It is reached through a function because the
// lookup is a plain function with no access to the fixture. Entries are owned by the map: TearDown
// deletes them.
std::map<std::string, IntShader*>& KnownShaders()
{
    static std::map<std::string, IntShader*> shaders;
    return shaders;
}

// Matches the name exactly, including case. On a miss it returns null and leaves outInstanceID
// untouched. The ID is 100 plus the position in name order, so with one entry it is 100, and
// adding a name that sorts earlier shifts the later ones.
IntShader* LookupShader(const std::string& name, int* outInstanceID)
{
    auto found = KnownShaders().find(name);
    if (found == KnownShaders().end())
        return nullptr;
    *outInstanceID = 100 + int(std::distance(KnownShaders().begin(), found));
    return found->second;
}

// Sets up the shader runtime for each test and deletes what the tests load. A shader belongs
// either to m_Shaders or to KnownShaders, never to both, because TearDown deletes the contents of
// the two separately.
class ShaderLabRuntimeTest : public ShaderValuesTest
{
protected:
    void SetUp() override
    {
        ShaderValuesTest::SetUp();
        InitShaderLab();
        SetShaderLookupFunction(LookupShader);
        m_Console = std::tmpfile();
        SetConsoleStream(m_Console);
    }
    void TearDown() override
    {
        // The runtime must let go of the stream before it is closed, or a later message would be
        // written to a closed file.
        SetConsoleStream(nullptr);
        std::fclose(m_Console);
        // Both groups of shaders are deleted while the shader runtime is still initialised;
        // CleanupShaderLab comes after them.
        for (auto& known : KnownShaders())
            delete known.second;
        KnownShaders().clear();
        for (IntShader* shader : m_Shaders)
            delete shader;
        SetShaderLookupFunction(nullptr);
        CleanupShaderLab();
        ShaderValuesTest::TearDown();
    }

    // Parses and runs the post-load step; null when nothing survives.
    IntShader* Load(const std::string& text, int renderer = kRendererGLES20)
    {
        ParsedShader* tree = nullptr;
        IntShader* shader = ParseShader(text.c_str(), int(text.size()), tree, errors, renderer);
        // The parse tree is freed whether or not a shader came out of it, so the runtime shader
        // has to stand without it, and PostLoad already runs after the tree is gone.
        delete tree;
        if (shader != nullptr)
        {
            shader->PostLoad();
            // From here the fixture owns the shader. A test that deletes it or hands it to
            // KnownShaders must first or afterwards take it out of this list.
            m_Shaders.push_back(shader);
        }
        return shader;
    }
    // Returns the console text written since SetUp, not just the latest part, because it reads
    // from the start of the file. The flush and rewind are needed to switch the stream from
    // writing to reading.
    std::string Console()
    {
        std::fflush(m_Console);
        std::rewind(m_Console);
        std::string out;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_Console)) > 0)
            out.append(buffer, n);
        return out;
    }
    // Looks for a substring in the logged messages. These are a separate channel from the parse
    // errors in errors and from the text returned by Console.
    bool Logged(const std::string& message) const
    {
        for (const std::string& m : LoggedMessages())
        {
            if (m.find(message) != std::string::npos)
                return true;
        }
        return false;
    }

    ShaderErrorList errors;
    std::vector<IntShader*> m_Shaders;
    FILE* m_Console = nullptr;
};

std::string QueueShader(const char* queue)
{
    return std::string("Shader \"Q\" { SubShader { Tags { \"Queue\" = \"") + queue + "\" } Pass { } } }";
}
} // namespace

TEST_F(ShaderLabRuntimeTest, FixedFunctionSeed)
{
    IntShader* shader = Load(R"SL(Shader "Seed" {
Properties { _MainTex ("Base", 2D) = "white" {} _Color ("Color", Color) = (1, 0, 0, 1) }
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha
        Lighting On
        SetTexture [_MainTex] { combine texture * primary double }
    }
}
})SL");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetQueue(), 3000);
    ASSERT_EQ(shader->GetSubShaders().size(), 1u);
    SubShader& sub = *shader->GetSubShaders()[0];
    EXPECT_EQ(sub.GetPathBits(), 1);
    ASSERT_EQ(sub.GetPassCount(), 1);
    Pass& pass = *sub.GetPass(0);
    // The pass has no LightMode tag. With Lighting On it is expected to count as a vertex-lit
    // pass, while the untagged, unlit pass in BuiltinDefaultShader counts as Always.
    EXPECT_EQ(pass.GetLightMode(), kLightModeVertex);
    ASSERT_EQ(pass.GetStages().size(), 1u);
    // This is the packed form of "combine texture * primary double"; the same value appears again
    // in the summary text checked at the end.
    EXPECT_EQ(pass.GetStages()[0].colorCombiner, 0x02010103u);
    EXPECT_NE(pass.GetCombiners(), nullptr) << "the support test prepared the device's combiners";
    // Vertex, normal (lighting) and the first texture coordinates.
    EXPECT_EQ(sub.GetChannelMask(), 0xb);
    PropertySheet* defaults = shader->GetDefaultProperties();
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(defaults->IsColor(FastPropertyName("_Color")));
    EXPECT_NE(defaults->FindTextureEnvironment(FastPropertyName("_MainTex")), nullptr);

    // Loading has already made device calls, for instance during the support test. Clearing them
    // makes the counts below cover ApplyPass alone.
    device.ClearCalls();
    const VertexChannelBindings* channels = pass.ApplyPass(defaults);
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->sourceForTarget[1], 0);
    EXPECT_EQ(device.CountCalls("SetTextureCombiners"), 1) << "no fragment program is active";
    EXPECT_GE(device.CountCalls("SetBlendState"), 1);
    const std::string summary = DescribeRuntimeShader(*shader);
    EXPECT_NE(summary.find("queue 3000"), std::string::npos) << summary;
    EXPECT_NE(summary.find("lightmode VERTEX combine 0x02010103"), std::string::npos) << summary;
}

TEST_F(ShaderLabRuntimeTest, BuiltinDefaultShader)
{
    IntShader* shader = Load("Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                             "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}");
    ASSERT_NE(shader, nullptr) << int(errors.GetEntries().size());
    ASSERT_EQ(shader->GetSubShaders().size(), 1u);
    Pass& pass = *shader->GetSubShaders()[0]->GetPass(0);
    EXPECT_EQ(pass.GetState().GetRasterState()->sourceState.cullMode, 0);
    EXPECT_EQ(pass.GetStages()[0].colorCombiner, 0x01020000u);
    // The stage gives a single combine expression, so the alpha combiner is expected to equal the
    // colour one.
    EXPECT_EQ(pass.GetStages()[0].alphaCombiner, 0x01020000u);
    EXPECT_EQ(pass.GetLightMode(), kLightModeAlways);
    // Bit n stands for entry n of the path table: 5 is bit 0 for vertex plus bit 2 for forward.
    // The vertex-lit pass in FixedFunctionSeed has just bit 0, hence 1 there.
    EXPECT_EQ(shader->GetSubShaders()[0]->GetPathBits(), 5) << "an Always pass serves vertex and forward";
}

// A queue tag is a known name, in any case, with an optional signed offset. "geometry-10" gives
// 2000 - 10 = 1990 and "AlphaTest+5" gives 2450 + 5 = 2455. An unknown name, or trailing text that
// is not an offset as in "Transparentx", is logged and falls back to 2000.
TEST_F(ShaderLabRuntimeTest, QueueTags)
{
    struct Case
    {
        const char* tag;
        int queue;
        bool error;
    } cases[] = {
        {"Transparent+1", 3001, false}, {"geometry-10", 1990, false}, {"Geometry", 2000, false},
        {"Overlay", 4000, false},       {"AlphaTest+5", 2455, false}, {"Transparentx", 2000, true},
        {"Later", 2000, true},
    };
    for (const Case& c : cases)
    {
        // The log is shared between loads, so it is emptied to keep an earlier case from answering
        // for this one.
        LoggedMessages().clear();
        IntShader* shader = Load(QueueShader(c.tag));
        ASSERT_NE(shader, nullptr) << c.tag;
        EXPECT_EQ(shader->GetQueue(), c.queue) << c.tag;
        // Comparing with the expected flag checks both directions: a bad tag must be reported and
        // a good one must stay silent.
        EXPECT_EQ(Logged(std::string("Undefined Queue: '") + c.tag + "'"), c.error) << c.tag;
    }
    // Upper-case "TRUE" is accepted as well as the "True" used further down.
    IntShader* shader = Load("Shader \"I\" { SubShader { Tags { \"IgnoreProjector\" = \"TRUE\" } Pass { } } }");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->GetIgnoreProjector());
    // Only the first sub-shader's tags count.
    shader = Load("Shader \"I2\" { SubShader { Pass { } } SubShader { Tags { \"Queue\" = \"Overlay\" "
                  "\"IgnoreProjector\" = \"True\" } Pass { } } }");
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(shader->GetIgnoreProjector());
    EXPECT_EQ(shader->GetQueue(), 2000);
}

TEST_F(ShaderLabRuntimeTest, LightModesAndRenderPaths)
{
    IntShader* shader = Load(R"SL(Shader "L" {
SubShader { Pass { Tags { "LightMode" = "forwardadd" } } Pass { Tags { "LIGHTMODE" = "Forward" } }
            Pass { Tags { "LightMode" = "Vertex" "RequireOptions" = "SoftVegetation" } } }
})SL");
    ASSERT_NE(shader, nullptr);
    SubShader& sub = *shader->GetSubShaders()[0];
    // The value is written in lower case in the text, so light mode names match without regard to
    // case.
    EXPECT_EQ(sub.GetPass(0)->GetLightMode(), kLightModeForwardAdd);
    EXPECT_TRUE(sub.HasForwardAdd());
    // "Forward" is not a light mode. The pass is kept, but it is treated as Always and the bad
    // value is logged. The tag name LIGHTMODE itself is recognised despite its case.
    EXPECT_EQ(sub.GetPass(1)->GetLightMode(), kLightModeAlways);
    EXPECT_TRUE(Logged("Invalid lightMode: Forward"));
    // The light mode sits above bit 16 and the required options sit in the low bits, where
    // SoftVegetation contributes 1.
    EXPECT_EQ(sub.GetPass(2)->GetLightModeWord(), (kLightModeVertex << 16) | 1);

    // The first sub-shader only ForwardBase, the second only Vertex.
    shader = Load(R"SL(Shader "P" {
SubShader { Pass { Tags { "LightMode" = "ForwardBase" } } }
SubShader { Pass { Tags { "LightMode" = "Vertex" } } }
})SL");
    ASSERT_NE(shader, nullptr);
    // The path table maps a render path to the index of the sub-shader serving it, or -1 for none.
    // Entry 0 is vertex and entry 2 is forward, so this shader yields 1, -1, 0, -1.
    EXPECT_EQ(shader->GetPathTable(0), 1);
    EXPECT_EQ(shader->GetPathTable(1), -1);
    EXPECT_EQ(shader->GetPathTable(2), 0);
    EXPECT_EQ(shader->GetPathTable(3), -1);

    // The other way round the forward entry is withdrawn.
    shader = Load(R"SL(Shader "P2" {
SubShader { Pass { Tags { "LightMode" = "Vertex" } } }
SubShader { Pass { Tags { "LightMode" = "ForwardBase" } } }
})SL");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetPathTable(0), 0);
    // Forward could be served by sub-shader 1, but vertex is already served by the earlier
    // sub-shader 0. The earlier sub-shader wins, so the forward entry becomes -1.
    EXPECT_EQ(shader->GetPathTable(2), -1);

    // A sub-shader above the LOD limit serves no path.
    shader = Load("Shader \"LOD\" { SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } } }");
    ASSERT_NE(shader, nullptr);
    // Load has already run PostLoad without this limit, so it is run again before the table is
    // read. With a limit of 200 the LOD 300 sub-shader is passed over and the LOD 100 one, index
    // 1, serves the path.
    shader->SetLOD(200);
    shader->PostLoad();
    EXPECT_EQ(shader->GetPathTable(0), 1);
}

TEST_F(ShaderLabRuntimeTest, ConversionMessages)
{
    EXPECT_EQ(Load("Shader \"B\" { SubShader { Pass { BindChannels { Bind \"normal\", texcoord0 } } } }"), nullptr);
    EXPECT_TRUE(errors.Contains("Invalid channel binding (1 to 5)"));

    // The error list is a fixture member that keeps growing across loads, so it is cleared before
    // each new case; otherwise an old message could satisfy a check.
    errors.Clear();
    // A shader that names itself as fallback still loads. The fallback is reported and dropped,
    // which leaves the name empty.
    IntShader* self = Load("Shader \"Self\" { SubShader { Pass { } } Fallback \"Self\" }");
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(errors.Contains("can't fallback to the same shader name 'Self'"));
    EXPECT_TRUE(self->GetFallbackName().empty());

    errors.Clear();
    // A UsePass whose shader is not found adds no pass. Here that leaves the sub-shader empty, so
    // nothing survives and Load returns null.
    EXPECT_EQ(Load("Shader \"U\" { SubShader { UsePass \"Missing/BASE\" } }"), nullptr);
    EXPECT_TRUE(errors.Contains("No subshaders can run on this graphics card"));
    EXPECT_FALSE(errors.HasErrors()) << "a warning only";

    errors.Clear();
    // The name has no slash, so it cannot be split into shader and pass. Fallback Off silences the
    // warning about having no usable sub-shader, but not this message.
    EXPECT_EQ(Load("Shader \"U\" { SubShader { UsePass \"NoSlash\" } Fallback Off }"), nullptr);
    EXPECT_TRUE(errors.Contains("UsePass: unable to separate shader/passname part in 'NoSlash'"));
    EXPECT_FALSE(errors.Contains("No subshaders can run on this graphics card")) << "Fallback Off";

    errors.Clear();
    // A slash is not enough: the shader part before it must not be empty.
    EXPECT_EQ(Load("Shader \"U\" { SubShader { UsePass \"/BASE\" } }"), nullptr);
    EXPECT_TRUE(errors.Contains("UsePass: unable to separate shader/passname part in '/BASE'"));

    errors.Clear();
    const std::string longName(300, 'n');
    EXPECT_EQ(Load("Shader \"U\" { SubShader { UsePass \"" + longName + "/BASE\" } }"), nullptr)
        << "a long shader part is cut to 255 bytes and found nowhere";

    errors.Clear();
    // A missing fallback or dependency does not stop the shader from loading. These messages are
    // looked for in the console stream, not in the error list.
    ASSERT_NE(Load("Shader \"F\" { SubShader { Pass { } } Fallback \"Nowhere\" Dependency \"d\" = \"Gone\" }"),
              nullptr);
    const std::string console = Console();
    EXPECT_NE(console.find("Shader 'F': fallback shader 'Nowhere' not found"), std::string::npos) << console;
    EXPECT_NE(console.find("Shader 'F': dependency 'd' shader 'Gone' not found"), std::string::npos) << console;
}

TEST_F(ShaderLabRuntimeTest, UsePassAndFallbackShareThroughTheLookup)
{
    IntShader* base = Load(R"SL(Shader "Base" { SubShader {
        Pass { Name "Base" Cull Front } Pass { Name "other" } } })SL");
    ASSERT_NE(base, nullptr);
    // Ownership moves from the fixture's list to KnownShaders. Without this, TearDown would delete
    // the shader twice.
    m_Shaders.pop_back();
    KnownShaders()["Base"] = base;
    Pass* shared = base->GetSubShaders()[0]->GetPass(0);

    IntShader* user = Load(R"SL(Shader "User" {
SubShader { UsePass "Base/BASE" Pass { } }
SubShader { UsePass "Base/base" }
Fallback "Base"
})SL");
    ASSERT_NE(user, nullptr);
    // The pass declared as "Base" is found as BASE but not as base, so pass names reach the lookup
    // in upper case. The second sub-shader ends up empty and is dropped: one own sub-shader plus
    // one from the fallback makes two.
    ASSERT_EQ(user->GetSubShaders().size(), 2u) << "the lower-case UsePass finds nothing; the fallback adds one";
    EXPECT_EQ(user->GetSubShaders()[0]->GetPass(0), shared);
    EXPECT_EQ(user->GetSubShaders()[0]->GetPassCount(), 2);
    EXPECT_EQ(user->GetSubShaders()[1]->GetPass(0), shared) << "the fallback copy shares the passes";
    // The three holders are the base shader, the first sub-shader of the user and the copy made
    // for the fallback.
    EXPECT_EQ(shared->GetRefCount(), 3);
    // The list keeps repeats: the same base shader is entered three times, even for the UsePass
    // line that found no pass.
    EXPECT_EQ(user->GetUsedShaders().size(), 3u) << "two UsePass lines and the fallback";
    delete user;
    // The entry now points at the deleted shader, so it is removed before TearDown walks the list.
    m_Shaders.pop_back();
    // Deleting the user released its two references and left the base shader's own, so the shared
    // pass survives.
    EXPECT_EQ(shared->GetRefCount(), 1);
}

TEST_F(ShaderLabRuntimeTest, SupportTestWithoutFixedFunction)
{
    // Without fixed function, a pass needs programs to run. The plain passes drop out, and the
    // shadow caster pass, which has both programs, is what remains of the first sub-shader.
    GetDeviceCaps().hasFixedFunction = false;
    IntShader* shader = Load(R"SL(Shader "S" {
SubShader {
    Pass { SetTexture [_MainTex] }
    Pass { Tags { "LightMode" = "ShadowCaster" }
           Program "vp" { SubProgram "gles " { "!!GLES vp" } }
           Program "fp" { SubProgram "gles " { "!!GLES fp" } } }
}
SubShader { Pass { } }
})SL");
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetSubShaders().size(), 1u) << "the plain fixed-function sub-shader cannot run";
    SubShader& sub = *shader->GetSubShaders()[0];
    EXPECT_TRUE(sub.IsShadowOnly());
    EXPECT_EQ(sub.GetPassCount(), 1);

    // A program the device refuses leaves the pass unable to run.
    errors.Clear();
    // The vertex text is one the recording device turns down. The fragment program is acceptable,
    // which shows that one refused program is enough to rule out the pass.
    EXPECT_EQ(Load(R"SL(Shader "R" { SubShader { Pass {
           Program "vp" { SubProgram "gles " { "unsupported vp" } }
           Program "fp" { SubProgram "gles " { "!!GLES fp" } } } } })SL"),
              nullptr);
    EXPECT_TRUE(errors.Contains("No subshaders can run on this graphics card"));

    // More samplers than the device has.
    const std::string twoSamplers = R"SL(Shader "T" { SubShader { Pass {
           Program "vp" { SubProgram "gles " { "!!GLES vp" } }
           Program "fp" { SubProgram "gles " { SetTexture [_A] 2D SetTexture [_B] 2D "!!GLES fp" } } } } })SL";
    // The fragment program declares two samplers, _A and _B. The same text is loaded under a limit
    // of 1 and then of 8, so the limit alone decides the result.
    GetDeviceCaps().samplerUnitLimit = 1;
    EXPECT_EQ(Load(twoSamplers), nullptr);
    GetDeviceCaps().samplerUnitLimit = 8;
    EXPECT_NE(Load(twoSamplers), nullptr);
}

TEST_F(ShaderLabRuntimeTest, KeywordVariantsPickedByTheActiveSet)
{
    IntShader* shader = Load(R"SL(Shader "K" { SubShader { Pass {
    Program "vp" { SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES dir vp" }
                   SubProgram "gles " { Keywords { "POINT" } "!!GLES point vp" } }
    Program "fp" { SubProgram "gles " { Keywords { "DIRECTIONAL" } "!!GLES dir fp" }
                   SubProgram "gles " { Keywords { "POINT" } "!!GLES point fp" } }
} } })SL");
    ASSERT_NE(shader, nullptr);
    Program* vertex = shader->GetSubShaders()[0]->GetPass(0)->GetState().GetProgram(1);
    ASSERT_NE(vertex, nullptr);
    // Variants keep the order of the text: index 0 is DIRECTIONAL and index 1 is POINT.
    ASSERT_EQ(vertex->GetVariantCount(), 2);
    // Create returns the index that loading the shader already gave this name, not a fresh one;
    // the mask comparison below depends on that. If POINT had index 5, the mask would be 32.
    const int point = ShaderKeywords::Create("POINT");
    EXPECT_EQ(vertex->GetKeywordMask(1), uint64_t(1) << point);
    // The active keyword set is shared state, so it is reset before each choice, and once more at
    // the end so that POINT or DIRECTIONAL does not leak into other tests.
    GetActiveShaderKeywords().Reset();
    GetActiveShaderKeywords().Enable(point);
    EXPECT_EQ(vertex->ChooseVariant(), vertex->GetVariant(1));
    GetActiveShaderKeywords().Reset();
    GetActiveShaderKeywords().Enable(ShaderKeywords::Create("DIRECTIONAL"));
    EXPECT_EQ(vertex->ChooseVariant(), vertex->GetVariant(0));
    GetActiveShaderKeywords().Reset();
}

TEST_F(ShaderLabRuntimeTest, InitialisationOnceAndShutdown)
{
    PropertySheet& global = GetGlobalProperties();
    InitShaderLab();
    // The address is compared because a real second initialisation would be expected to build a
    // new sheet.
    EXPECT_EQ(&GetGlobalProperties(), &global) << "a second initialisation does nothing";
    global.SetFloat(FastPropertyName("_Level"), 2.0f);
    ClearGlobalShaderState();
    // GetFloat returns a pointer, so null means that the property is gone, which is different from
    // a value of zero.
    EXPECT_EQ(GetGlobalProperties().GetFloat(FastPropertyName("_Level")), nullptr);
    EXPECT_EQ(TagNameToID("SomeTag"), TagNameToID("SOMETAG"));
    CleanupShaderLab();
    // After shutdown the tag table is empty, and an unknown ID gives a placeholder text instead of
    // null.
    EXPECT_STREQ(TagIDToName(0), "<unknown tag>");
    // TearDown runs CleanupShaderLab again, so the runtime is brought back up to give it the state
    // it expects.
    InitShaderLab();
}

namespace
{
// A camera and a temporary-texture pool that record what the grab pass asks.
class FakeGrabServices : public GrabPassServices
{
public:
    bool camera = true;
    bool hdr = false;
    bool activeTexture = false;
    bool targetTexture = false;
    bool failBorrow = false;
    // The fractions are chosen to tell rounding from truncation: 63.6 must become 64 and 31.4 must
    // become 31.
    float pixelRect[4] = {0.0f, 0.0f, 63.6f, 31.4f};
    Matrix4x4f projection{Matrix4x4f::kIdentity};
    std::vector<std::string> calls;
    // Returned textures stay alive here until the fake is destroyed, so a test can still inspect
    // their settings and IDs.
    std::vector<std::unique_ptr<FakeTexture>> textures;
    // Borrows minus returns; zero means the pool got everything back.
    int outstanding = 0;

    bool HasCurrentCamera() override { return camera; }
    // The size is filled in even when the result is false; the return value says whether there is
    // an active render texture at all.
    bool GetActiveRenderTextureSize(int& w, int& h) override
    {
        w = 128;
        h = 64;
        return activeTexture;
    }
    void GetCameraPixelRect(float rect[4]) override { std::copy(pixelRect, pixelRect + 4, rect); }
    bool CameraUsesHDR() override { return hdr; }
    bool GetCameraTargetSize(int& w, int& h) override
    {
        w = 128;
        h = 64;
        return targetTexture;
    }
    // The origin also has fractions going both ways: 10.4 rounds to 10 and 20.6 to 21.
    void GetCameraScreenRect(float rect[4]) override
    {
        rect[0] = 10.4f;
        rect[1] = 20.6f;
        rect[2] = 63.6f;
        rect[3] = 31.4f;
    }
    Matrix4x4f GetCameraProjection() override { return projection; }
    Texture* BorrowTemporary(int w, int h, int depth, int color) override
    {
        // The request is recorded before the failure check, so a refused borrow still leaves one
        // call behind.
        calls.push_back(FormatString("borrow %d %d %d %d", w, h, depth, color));
        if (failBorrow)
            return nullptr;
        // The ID is taken from the count before insertion, so successive borrows get 500, 501, 502
        // and so on. Returned textures are not reused.
        textures.push_back(std::make_unique<FakeTexture>(TextureID(500 + textures.size()), 2, w, h));
        ++outstanding;
        return textures.back().get();
    }
    void ReturnTemporary(Texture*) override
    {
        calls.push_back("return");
        --outstanding;
    }
    void GrabPixels(Texture*, int x, int y, int w, int h) override
    {
        calls.push_back(FormatString("grab %d %d %d %d", x, y, w, h));
    }
    void SetFlippedTexelSize(Texture*, bool flipped) override { calls.push_back(flipped ? "flip" : "noflip"); }
};
} // namespace

TEST_F(ShaderLabRuntimeTest, GrabPassesFillTexturesForLaterPasses)
{
    const std::string text = R"SL(Shader "G" { SubShader {
        GrabPass { }
        GrabPass { "_Named" }
        GrabPass { "_Named" }
        Pass { SetTexture [_GrabTexture] } } })SL";
    GetDeviceCaps().hasRenderTextures = false;
    EXPECT_EQ(Load(text), nullptr) << "grab passes need render textures";
    GetDeviceCaps().hasRenderTextures = true;
    GetDeviceCaps().npotSupport = 1;
    IntShader* shader = Load(text);
    ASSERT_NE(shader, nullptr);
    SubShader& sub = *shader->GetSubShaders()[0];
    ASSERT_EQ(sub.GetPassCount(), 4);
    const FastPropertyName grabName("_GrabTexture");

    // Without a camera nothing happens.
    EXPECT_EQ(sub.GetPass(0)->ApplyPass(nullptr), nullptr);
    EXPECT_EQ(GetGlobalProperties().FindTextureEnvironment(grabName), nullptr);

    FakeGrabServices services;
    services.projection.Get(0, 0) = 2.0f;
    SetGrabPassServices(&services);
    // A grab pass returns no channel bindings even when it succeeds, just as it did without a
    // camera. The recorded calls and the global sheet tell the two cases apart.
    EXPECT_EQ(sub.GetPass(0)->ApplyPass(nullptr), nullptr);
    ASSERT_EQ(services.calls.size(), 3u);
    EXPECT_EQ(services.calls[0], "borrow 64 31 2 7") << "the pixel rectangle rounded";
    EXPECT_EQ(services.calls[1], "grab 10 21 64 31") << "the screen rectangle rounded to whole pixels";
    EXPECT_EQ(services.calls[2], "noflip");
    TextureEnvironment* env = GetGlobalProperties().FindTextureEnvironment(grabName);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetTextureID(), TextureID(500));
    EXPECT_EQ(env->GetTexGen(), 3);
    EXPECT_FALSE(env->IsIdentity());
    EXPECT_FLOAT_EQ(env->GetMatrix().Get(0, 0), 1.0f) << "0.5 times the projection's 2";
    // The matrix scales the projection by 0.5 and shifts it by 0.5, mapping the range -1 to 1 onto
    // 0 to 1. The identity's 1 gives 0.5 here, and the last column gives 0.5 from the shift.
    EXPECT_FLOAT_EQ(env->GetMatrix().Get(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(env->GetMatrix().Get(0, 3), 0.5f);
    EXPECT_EQ(services.textures[0]->GetSettings().m_FilterMode, kTexFilterBilinear);

    // The same name twice in one camera fills the texture once.
    services.calls.clear();
    // With a target texture, the size comes from the target, 128 by 64, and the grab starts at 0,
    // 0 instead of the screen rectangle. HDR changes the requested colour format from 7 to 9.
    services.hdr = true;
    services.activeTexture = true;
    services.targetTexture = true;
    sub.GetPass(1)->ApplyPass(nullptr);
    sub.GetPass(2)->ApplyPass(nullptr);
    // Both passes name _Named, yet there is a single borrow and a single grab: the second pass
    // finds the name already filled.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"borrow 128 64 2 9", "grab 0 0 128 64", "noflip"}));
    EXPECT_NE(GetGlobalProperties().FindTextureEnvironment(FastPropertyName("_Named")), nullptr);

    // An unnamed grab pass again returns its previous texture first.
    services.calls.clear();
    sub.GetPass(0)->ApplyPass(nullptr);
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls[0], "return");
    // The count stays at two: the old unnamed texture goes back and a new one is borrowed, next to
    // the one held for _Named.
    EXPECT_EQ(services.outstanding, 2);

    // The following pass samples the grabbed texture through the global sheet.
    int source = -1;
    const TextureEnvironment& sampled = LookupTexture(shader->GetDefaultProperties(), grabName, 5, &source);
    // This was the third borrow: 500 was the first unnamed grab, 501 was _Named and 502 replaced
    // the returned 500.
    EXPECT_EQ(sampled.GetTextureID(), TextureID(502));
    EXPECT_EQ(source, kPropertyFromGlobalSheet);

    // The end of the camera gives every texture back to the pool.
    CleanupGrabPasses();
    EXPECT_EQ(services.outstanding, 0);

    // A texture that cannot be borrowed sets nothing.
    services.failBorrow = true;
    services.calls.clear();
    sub.GetPass(1)->ApplyPass(nullptr);
    // The cleanup also forgot that _Named was filled, so the pass tries again. Its one call is the
    // refused borrow; no grab or flip follows.
    EXPECT_EQ(services.calls.size(), 1u);
    CleanupGrabPasses();
    // The services object is local to this test, so the runtime must drop the pointer before it
    // goes out of scope.
    SetGrabPassServices(nullptr);
    // The global sheet outlives the fake and its textures, so both names are cleared to leave no
    // entry for a destroyed texture.
    GetGlobalProperties().SetTexture(grabName, nullptr);
    GetGlobalProperties().SetTexture(FastPropertyName("_Named"), nullptr);
}

// A device that does not run a program kind gets no program object for it:
// on the ES 1.1 device a pass whose only programs are "!!GLES" texts cannot
// run, so its sub-shader gives way to the fixed-function one after it, while
// the ES 2.0 device keeps both.
TEST_F(ShaderLabRuntimeTest, ProgramKindsTheDeviceDoesNotRunAreLeftOut)
{
    const char* text = R"SL(Shader "Kinds" {
SubShader { Pass { Program "vp" { SubProgram "gles " { "!!GLES text" } } } }
SubShader { Pass { SetTexture [_MainTex] { combine texture } } }
})SL";
    struct Case
    {
        int renderer;
        size_t subShaders;
        int glesPrograms;
    };
    // ES 2.0 keeps both sub-shaders and creates the program once. ES 1.1 creates none, so just the
    // fixed-function sub-shader is left.
    const Case cases[] = {{kGfxRendererOpenGLES20, 2, 1}, {kGfxRendererOpenGLES, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        // This device lives for one pass of the loop and stands in for the fixture's device while
        // the shader is loaded for the matching renderer.
        RecordingGfxDevice kind(c.renderer);
        SetGfxDevice(&kind);
        IntShader* shader = Load(text, c.renderer);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetSubShaders().size(), c.subShaders);
        EXPECT_EQ(kind.CountCalls("CreateGpuProgram(!!GLES text)"), c.glesPrograms);
        // The shaders were made on the local device, so they are deleted while it still exists and
        // is installed. The list is then emptied so that TearDown does not delete them again.
        for (IntShader* made : m_Shaders)
            delete made;
        m_Shaders.clear();
        SetGfxDevice(&device);
    }
}
