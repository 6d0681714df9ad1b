// The parser on its own: the grammar, the inherited state stack, combiner
// words, program items and the parse errors.
#include "External/shaderlab/Library/ParseTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace ShaderLab;

namespace
{
// Parses small shader texts and compares the resulting tree, or the recorded errors, with what the
// grammar should give. Parse returns the tree and its error list together; a null tree means the
// parse was given up, while a tree can come with errors that did not stop it. Most tests wrap a
// command in a minimal shader with Pass and read the result through PassAt. Tag ids, property name
// ids, the last shader name and the front end callbacks live outside the tree, so tests look ids
// up by name and put the callbacks back after use.
struct Parsed
{
    std::unique_ptr<ParsedShader> tree;
    ShaderErrorList errors;
};

// The result owns the tree. Assigning a new result to the same variable frees the old tree, and
// with it anything a reference from PassAt pointed to.
std::unique_ptr<Parsed> Parse(const std::string& text, int renderer = kRendererGLES20)
{
    auto out = std::make_unique<Parsed>();
    out->tree.reset(ParseShaderTree(text.c_str(), int(text.size()), renderer, out->errors));
    return out;
}

// The cast is unchecked, so the pass must be an ordinary one and not a UsePass or GrabPass. A
// missing sub-shader or pass throws from at() instead of reading out of bounds.
const ParserPass& PassAt(const ParsedShader& tree, size_t sub, size_t pass)
{
    return *static_cast<const ParserPass*>(tree.subShaders.at(sub)->passes.at(pass));
}

std::string Messages(const ShaderErrorList& errors)
{
    std::string out;
    for (const auto& e : errors.GetEntries())
        out += std::to_string(e.line) + ": " + e.message + "\n";
    return out;
}

// Compares the whole message and the line, but not whether the entry is a warning or an error.
bool HasEntry(const ShaderErrorList& errors, const std::string& message, int line)
{
    for (const auto& e : errors.GetEntries())
    {
        if (e.message == message && e.line == line)
            return true;
    }
    return false;
}

// Everything before body is on one line, so line numbers in errors are those of body itself,
// counted from 1.
std::string Pass(const std::string& body)
{
    return "Shader \"T\" { SubShader { Pass { " + body + " } } }";
}
} // namespace

TEST(ShaderLabParser, FixedFunctionSeed)
{
    auto p = Parse(R"SL(Shader "Seed/Transparent" {
Properties {
    _Color ("Main Color", Color) = (1, 0.5, 0.25)
    _MainTex ("Base (RGB)", 2D) = "white" { TexGen EyeLinear Matrix [_Rot] }
    _Cutoff ("Cutoff", Range (0, 1)) = 0.5
    _Shift ("Shift", Float) = -2
    _Offs ("Offsets", Float) = (1, 2, 3, 4)
}
SubShader {
    Tags { "Queue" = "Transparent" }
    LOD 200
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha
        Lighting On
        Material { Diffuse [_Color] Shininess 0.7 }
        Fog { Mode Linear Range 1, [_End] }
        SetTexture [_MainTex] { combine texture * primary double }
    }
}
Fallback "Diffuse", 2
Dependency "BaseShader" = "Other"
})SL");
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    const ParsedShader& t = *p->tree;
    EXPECT_EQ(t.name, "Seed/Transparent");
    // This name is kept outside the tree and reflects the latest parse.
    EXPECT_EQ(GetLastParsedShaderName(), "Seed/Transparent");
    ASSERT_EQ(t.properties.size(), 5u);
    EXPECT_EQ(t.properties[0].kind, kPropColor);
    EXPECT_FLOAT_EQ(t.properties[0].values[3], 1.0f) << "three numbers: w is 1";
    EXPECT_EQ(t.properties[1].kind, kPropTexture);
    EXPECT_EQ(t.properties[1].texture.defaultTextureName, "white");
    EXPECT_EQ(t.properties[1].texture.dimension, 2);
    EXPECT_EQ(t.properties[1].texture.texGen, 3);
    EXPECT_EQ(t.properties[1].texture.matrixName, "_Rot");
    EXPECT_EQ(t.properties[2].kind, kPropRange);
    // The default comes first in values and the upper end of the range third: 0.5 and 1 here.
    EXPECT_FLOAT_EQ(t.properties[2].values[0], 0.5f);
    EXPECT_FLOAT_EQ(t.properties[2].values[2], 1.0f);
    EXPECT_EQ(t.properties[3].kind, kPropFloat);
    EXPECT_FLOAT_EQ(t.properties[3].values[0], -2.0f);
    EXPECT_EQ(t.properties[4].kind, kPropVector) << "a float with a vector default is a vector";
    EXPECT_EQ(t.fallbackName, "Diffuse");
    ASSERT_EQ(t.dependencies.size(), 1u);
    EXPECT_EQ(t.dependencies[0].second, "Other");
    ASSERT_EQ(t.subShaders.size(), 1u);
    EXPECT_EQ(t.subShaders[0]->lod, 200);
    // A tag's value is stored as an id just like its name, so it has to be turned back into text.
    // The lookup by "QUEUE" also relies on names ignoring case.
    EXPECT_EQ(TagIDToName(t.subShaders[0]->tags.at(TagNameToID("QUEUE"))), std::string("Transparent"));
    const ParserPass& pass = PassAt(t, 0, 0);
    EXPECT_EQ(pass.state.srcBlend, 5);
    EXPECT_EQ(pass.state.dstBlend, 10);
    // No separate alpha factors are written, so the colour factor is used for alpha as well.
    EXPECT_EQ(pass.state.dstBlendAlpha, 10);
    EXPECT_TRUE(pass.state.lighting);
    // A value in brackets is kept as the id of a property, while a plain number such as the 0.7 of
    // Shininess lands in val.
    EXPECT_EQ(pass.state.diffuse.nameID, InternPropertyName("_Color"));
    EXPECT_FLOAT_EQ(pass.state.shininess.val, 0.7f);
    EXPECT_EQ(pass.state.fogMode, 1);
    EXPECT_EQ(pass.state.fogEnd.nameID, InternPropertyName("_End"));
    // The Fog block sets no density, so the value under the whole state stack shows through.
    EXPECT_EQ(pass.state.fogDensity.nameID, InternPropertyName("duzad_FogDensity")) << "bottom state default";
    EXPECT_EQ(pass.state.tags.count(TagNameToID("Queue")), 1u) << "a pass inherits its sub-shader's tags";
    ASSERT_EQ(pass.stages.size(), 1u);
    EXPECT_EQ(pass.stages[0].textureName, InternPropertyName("_MainTex"));
    // The top byte is 2 for "double"; below it come texture as source 1, the multiply as 1 and
    // primary as source 3.
    EXPECT_EQ(pass.stages[0].colorCombiner, 0x02010103u);
    EXPECT_EQ(pass.stages[0].alphaCombiner, 0x02010103u) << "one expression sets both words";
    EXPECT_NE(DescribeParsedShader(t).find("settexture [_MainTex] combine 0x02010103"), std::string::npos);
}

TEST(ShaderLabParser, CombinerWords)
{
    // The rows show how a word is laid out. The top byte is the scale: 1, or 4 for quad. The next
    // byte is the first source, where texture is 1, its alpha 5 and "one - texture" 9, so alpha
    // adds 4 and the inversion adds 8. The lowest byte holds the last source of a longer
    // expression in the same way.
    struct Case
    {
        const char* stage;
        uint32_t color;
        uint32_t alpha;
    } cases[] = {
        {"SetTexture [_T]", 0x01010000u, 0x01050004u},
        {"SetTexture [_T] { }", 0x01010000u, 0x01050004u},
        {"SetTexture [_T] { combine texture lerp(previous) constant }", 0x01018002u, 0x01018002u},
        {"SetTexture [_T] { combine previous, texture }", 0x01000000u, 0x01050004u},
        {"SetTexture [_T] { combine texture + primary quad }", 0x04010203u, 0x04010203u},
        {"SetTexture [_T] { combine texture +- primary }", 0x01010303u, 0x01010303u},
        {"SetTexture [_T] { combine texture - one - primary }", 0x0101040bu, 0x0101040bu},
        {"SetTexture [_T] { combine texture dot3 primary }", 0x01010603u, 0x01010603u},
        {"SetTexture [_T] { combine texture dot3rgba primary }", 0x01010703u, 0x01010703u},
        {"SetTexture [_T] { combine texture * primary + previous }", 0x0101a300u, 0x0101a300u},
        {"SetTexture [_T] { combine texture * primary + - previous }", 0x0101c300u, 0x0101c300u},
        {"SetTexture [_T] { combine texture * constant - previous }", 0x0101e200u, 0x0101e200u},
        {"SetTexture [_T] { combine texture alpha * primary alpha }", 0x01050107u, 0x01050107u},
        {"SetTexture [_T] { combine one - texture, one - texture }", 0x01090000u, 0x010d0004u},
    };
    // The second lowest byte is the operation, 1 for multiply and 2 for add. With three sources it
    // also carries the middle one: "texture * primary + previous" gives a3, which is a0 for the
    // form and 3 for primary, with previous as 0 in the lowest byte.
    for (const auto& c : cases)
    {
        auto p = Parse(Pass(c.stage));
        ASSERT_TRUE(p->tree) << c.stage << "\n" << Messages(p->errors);
        const ParserPass& pass = PassAt(*p->tree, 0, 0);
        ASSERT_EQ(pass.stages.size(), 1u) << c.stage;
        EXPECT_EQ(pass.stages[0].colorCombiner, c.color) << c.stage;
        EXPECT_EQ(pass.stages[0].alphaCombiner, c.alpha) << c.stage;
    }
    // A colour can mix numbers and properties, and a fourth component that is left out becomes 1.
    auto p = Parse(Pass("SetTexture [_T] { constantColor (1, [_X], 0) matrix [_M] }"));
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    const SetTextureStage& stage = PassAt(*p->tree, 0, 0).stages[0];
    EXPECT_TRUE(stage.hasConstantColor);
    EXPECT_EQ(stage.constantColor.val[1].nameID, InternPropertyName("_X"));
    EXPECT_FLOAT_EQ(stage.constantColor.val[3].val, 1.0f);
    EXPECT_EQ(stage.matrixName, InternPropertyName("_M"));
}

TEST(ShaderLabParser, StateCommands)
{
    // The string pieces join into one line, each ending in a space so that neighbouring words do
    // not merge.
    auto p = Parse(Pass("ZTest True ZWrite Off Cull Front ColorMask RGB AlphaTest Greater [_Cut] "
                        "Blend One OneMinusConstantAlpha, Zero One BlendOp RevSub Offset -1, 2 "
                        "ColorMaterial AmbientAndDiffuse SeparateSpecular On AlphaToMask True "
                        "Color (0.5, 0.5, 0.5, 0.5) Name \"base\" "
                        "BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord0 Bind \"tangent\", attr3 }"));
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    const ParsedRenderState& s = PassAt(*p->tree, 0, 0).state;
    EXPECT_EQ(s.depthFunc, 4);
    EXPECT_FALSE(s.depthWrite);
    EXPECT_EQ(s.cullMode, 1);
    EXPECT_EQ(s.colorWriteMask, 14);
    EXPECT_EQ(s.alphaTest, 5);
    EXPECT_EQ(s.alphaTestRef.nameID, InternPropertyName("_Cut"));
    EXPECT_EQ(s.srcBlend, 1);
    EXPECT_EQ(s.dstBlend, 0);
    // The pair after the comma in Blend applies to alpha only: Zero is 0 and One is 1.
    EXPECT_EQ(s.srcBlendAlpha, 0);
    EXPECT_EQ(s.dstBlendAlpha, 1);
    EXPECT_EQ(s.blendOp, 2);
    // A single BlendOp sets the colour and the alpha operation alike.
    EXPECT_EQ(s.blendOpAlpha, 2);
    EXPECT_FLOAT_EQ(s.offsetFactor, -1.0f);
    EXPECT_FLOAT_EQ(s.offsetUnits, 2.0f);
    EXPECT_EQ(s.colorMaterial, 2);
    EXPECT_TRUE(s.separateSpecular);
    EXPECT_TRUE(s.alphaToMask);
    EXPECT_FLOAT_EQ(s.color.val[3].val, 0.5f);
    // Pass names are stored in upper case.
    EXPECT_EQ(s.passName, "BASE");
    // The table is indexed by target and holds the source: target 1 reads vertex (0), target 5,
    // which is texcoord0, reads texcoord (3), and target 16, which is attr3, reads tangent (5).
    EXPECT_EQ(s.channels.sourceForTarget[1], 0);
    EXPECT_EQ(s.channels.sourceForTarget[5], 3);
    EXPECT_EQ(s.channels.sourceForTarget[16], 5);
    // One bit for each source used: bits 0, 3 and 5 give 1 + 8 + 32 = 41, which is 0x29.
    EXPECT_EQ(s.channels.sourceMask, 0x29u);
    EXPECT_FALSE(p->errors.HasErrors());

    p = Parse(Pass("BindChannels { Bind \"normal\", texcoord0 }"));
    ASSERT_TRUE(p->tree);
    EXPECT_TRUE(HasEntry(p->errors, "Invalid channel binding (1 to 5)", 0)) << Messages(p->errors);
    EXPECT_EQ(PassAt(*p->tree, 0, 0).state.channels.targetMask, 0u);

    // The commands inside Fog are still read when the mode is Off.
    p = Parse(Pass("ZTest Off Cull Off Blend Off Fog { Mode Off Color (1,0,0,1) Density 0.5 }"));
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    EXPECT_EQ(PassAt(*p->tree, 0, 0).state.depthFunc, 0);
    EXPECT_EQ(PassAt(*p->tree, 0, 0).state.cullMode, 0);
    EXPECT_EQ(PassAt(*p->tree, 0, 0).state.fogMode, 0);
    EXPECT_FLOAT_EQ(PassAt(*p->tree, 0, 0).state.fogDensity.val, 0.5f);
    // A plain number clears the property name, here the default one from the bottom state;
    // otherwise the property would still be tied to this value.
    EXPECT_EQ(PassAt(*p->tree, 0, 0).state.fogDensity.nameID, -1);
}

TEST(ShaderLabParser, InheritanceThroughTheStateStack)
{
    // States and tags are inherited by opposite rules. For Cull the innermost setting wins, while
    // for a tag the outermost one does, and within one level the first.
    auto p = Parse(R"SL(Shader "T" {
Category {
    Cull Off
    Tags { "A" = "outer" }
    SubShader {
        Tags { "A" = "sub" "B" = "sub" }
        Pass { Cull Back Tags { "B" = "pass" "C" = "one" } Tags { "C" = "two" } }
        Lighting On
        Pass { }
    }
    SubShader { Pass { } }
}
SubShader { Pass { } }
Category { }
})SL");
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    const ParsedShader& t = *p->tree;
    // Sub-shaders inside a category join the shader's single list in the order of the text, and an
    // empty category adds none.
    ASSERT_EQ(t.subShaders.size(), 3u);
    const int A = TagNameToID("A"), B = TagNameToID("B"), C = TagNameToID("C");
    const ParserPass& first = PassAt(t, 0, 0);
    EXPECT_EQ(first.state.cullMode, 2) << "a pass's own Cull";
    EXPECT_STREQ(TagIDToName(first.state.tags.at(A)), "outer") << "the outer tag stays";
    EXPECT_STREQ(TagIDToName(first.state.tags.at(B)), "sub");
    EXPECT_STREQ(TagIDToName(first.state.tags.at(C)), "one") << "the first of two Tags blocks stays";
    EXPECT_EQ(PassAt(t, 0, 1).state.cullMode, 0) << "Cull Off of the category";
    // Lighting On comes after this pass, and a pass keeps the state as it was at its own place.
    EXPECT_FALSE(first.state.lighting);
    EXPECT_TRUE(PassAt(t, 0, 1).state.lighting) << "commands between passes apply to the passes after";
    // Tags set inside the first pass end with it and do not reach the next one.
    EXPECT_EQ(PassAt(t, 0, 1).state.tags.count(C), 0u);
    EXPECT_EQ(PassAt(t, 1, 0).state.cullMode, 0);
    // Culling is back at 2, the default, so the category's Cull Off ended at its closing brace.
    EXPECT_EQ(PassAt(t, 2, 0).state.cullMode, 2) << "outside the category";
    EXPECT_STREQ(TagIDToName(t.subShaders[0]->tags.at(A)), "outer");
}

TEST(ShaderLabParser, OtherPassKinds)
{
    auto p = Parse(R"SL(Shader "T" { SubShader {
        UsePass "Other/BASE"
        GrabPass { Name "grab" Tags { "LightMode" = "Always" } "_Behind" }
        GrabPass { }
    } Fallback Off })SL");
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    const auto& passes = p->tree->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 3u);
    // The casts below are unchecked and rely on the passes keeping the order of the text.
    EXPECT_EQ(passes[0]->GetKind(), kParsedUsePass);
    // The reference is kept as text; the parser does not need the other shader to exist.
    EXPECT_EQ(static_cast<const ParserUsePass*>(passes[0])->useName, "Other/BASE");
    const auto* grab = static_cast<const ParserGrabPass*>(passes[1]);
    // The name is put in upper case as for an ordinary pass, while the texture name keeps its
    // spelling.
    EXPECT_EQ(grab->passName, "GRAB");
    EXPECT_EQ(grab->textureName, "_Behind");
    EXPECT_EQ(grab->tags.size(), 1u);
    EXPECT_EQ(static_cast<const ParserGrabPass*>(passes[2])->textureName, "");
    // Off without quotes sets a flag and is not taken as the name of a shader.
    EXPECT_TRUE(p->tree->fallbackOff);
}

TEST(ShaderLabParser, ProgramsAndSubPrograms)
{
    const std::string text = R"SL(Shader "T" { SubShader { Pass {
Program "vp" {
    SubProgram "gles " {
        Keywords { "DIRECTIONAL" "POINT" }
        Bind "vertex" Vertex
        Vector 2 [_Color]
        Matrix 0 [_Obj] 3
        Float 5 [_F]
        ConstBuffer "cb" 64
        Vector 1 [_InBuffer]
        BindCB "cb" 2
        "!!GLES first"
        "!!GLES second"
    }
    SubProgram "opengl " { "!!ARBvp" }
    SubProgram { "unnamed" }
}
Program "fp" { SubProgram "gles " { SetTexture 0 [_MainTex] 2D SetTexture [_Second] 2D "!!GLES" } }
} } })SL";
    auto p = Parse(text, kRendererGLES20);
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    const ParserPass& pass = PassAt(*p->tree, 0, 0);
    // Index 1 holds the "vp" program and index 2 the "fp" one.
    ASSERT_NE(pass.programs[1], nullptr);
    ASSERT_EQ(pass.programs[1]->subPrograms.size(), 2u) << "opengl skipped for the ES 2.0 kind";
    const ParsedSubProgram& vp = pass.programs[1]->subPrograms[0];
    EXPECT_EQ(vp.text, "!!GLES second") << "a later string replaces an earlier one";
    EXPECT_EQ(vp.channels.sourceForTarget[1], 0);
    // The two are the Vector and the Float: a Float is kept among the vectors with a count of 1,
    // while a Vector without a count gets 4. The Vector after ConstBuffer is not among them.
    ASSERT_EQ(vp.vectorParams.size(), 2u);
    EXPECT_EQ(vp.vectorParams[0].name, "_Color");
    EXPECT_EQ(vp.vectorParams[0].count, 4);
    EXPECT_EQ(vp.vectorParams[1].count, 1);
    ASSERT_EQ(vp.matrixParams.size(), 1u);
    // The number after the name, 3, replaces the matrix's default count.
    EXPECT_EQ(vp.matrixParams[0].count, 3);
    ASSERT_EQ(vp.constantBuffers.size(), 1u);
    EXPECT_EQ(vp.constantBuffers[0].vectorParams.size(), 1u) << "parameters after ConstBuffer go into it";
    EXPECT_EQ(vp.constantBuffers[0].size, 64);
    ASSERT_EQ(vp.constantBufferBinds.size(), 1u);
    EXPECT_EQ(vp.constantBufferBinds[0].second, 2);
    EXPECT_EQ(vp.keywordMask, 0u) << "no keyword function installed: no index";
    EXPECT_EQ(pass.programs[1]->subPrograms[1].text, "unnamed");
    const ParsedSubProgram& fp = pass.programs[2]->subPrograms.at(0);
    ASSERT_EQ(fp.textureParams.size(), 2u);
    // The second SetTexture gives no unit, so it takes the one after unit 0.
    EXPECT_EQ(fp.textureParams[1].index, 1) << "the next unit";
    EXPECT_EQ(fp.textureParams[1].count, 2);

    // This frees the first tree, so pass, vp and fp must not be used from here on; the checks
    // below fetch the pass anew.
    p = Parse(text, kRendererGLES);
    ASSERT_TRUE(p->tree);
    EXPECT_EQ(PassAt(*p->tree, 0, 0).programs[1]->subPrograms.size(), 3u) << "kind 7 keeps every sub-program";
    p = Parse(text, kRendererOpenGL);
    ASSERT_TRUE(p->tree);
    // The opengl sub-program and the unnamed one remain. The fragment program has only a gles
    // entry, so it stays in place with an empty list.
    EXPECT_EQ(PassAt(*p->tree, 0, 0).programs[1]->subPrograms.size(), 2u);
    EXPECT_EQ(PassAt(*p->tree, 0, 0).programs[2]->subPrograms.size(), 0u);
    p = Parse(text, kRendererNull);
    ASSERT_TRUE(p->tree);
    EXPECT_EQ(PassAt(*p->tree, 0, 0).programs[1]->subPrograms.size(), 1u) << "kind 5 keeps only unnamed ones";

    // Keywords through the installed function.
    SetFrontEndCallbacks(nullptr, nullptr, [](const char* name) { return std::strcmp(name, "POINT") == 0 ? 3 : 70; });
    p = Parse(text, kRendererGLES20);
    // Taken out before the first check, as a failed ASSERT would return and leave the function
    // installed for later tests.
    SetFrontEndCallbacks(nullptr, nullptr, nullptr);
    ASSERT_TRUE(p->tree);
    // POINT has index 3, which gives 1 << 3 = 8. DIRECTIONAL gets 70 from the function and adds no
    // bit.
    EXPECT_EQ(PassAt(*p->tree, 0, 0).programs[1]->subPrograms[0].keywordMask, 8u);
}

TEST(ShaderLabParser, ErrorsThatDoNotStopTheParse)
{
    auto p = Parse(Pass("Program \"vp\" { SubProgram { \"a\" } }\nProgram \"vp\" { SubProgram { \"b\" } }\n"
                        "Program \"gp\" { }"));
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    EXPECT_TRUE(HasEntry(p->errors, "Shader program of type 'vp' already exists", 2)) << Messages(p->errors);
    EXPECT_TRUE(HasEntry(p->errors, "Shader program had errors", 3)) << Messages(p->errors);
    // The duplicate is reported, yet the later program takes the place of the earlier one.
    EXPECT_EQ(PassAt(*p->tree, 0, 0).programs[1]->subPrograms[0].text, "b");
    EXPECT_EQ(PassAt(*p->tree, 0, 0).programs[0], nullptr);

    p = Parse(Pass("Program \"fp\" { SubProgram {\nSetTexture 9 [_MainTex] 2D\nSetTexture 1 [_Ok] 2D\n"
                   "Vector -1 [_Neg]\nVector 3000000000 [_Big] } }"));
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    EXPECT_TRUE(p->errors.HasErrors());
    int lines = 0;
    for (const auto& e : p->errors.GetEntries())
        lines += e.line == 2 || e.line == 4;
    EXPECT_EQ(lines, 2) << Messages(p->errors);
    const ParsedSubProgram& sp = PassAt(*p->tree, 0, 0).programs[2]->subPrograms[0];
    ASSERT_EQ(sp.textureParams.size(), 1u);
    EXPECT_EQ(sp.textureParams[0].name, "_Ok");
    ASSERT_EQ(sp.vectorParams.size(), 1u);
    EXPECT_EQ(sp.vectorParams[0].index, 2147483647) << "saturated";
}

TEST(ShaderLabParser, SyntaxErrorsEndTheParse)
{
    struct Case
    {
        const char* text;
        int line;
    } cases[] = {
        {"Shader \"T\" {\nSubShader {\n}\n}", 3},
        {"Shader \"T\" {\nSubShader { Cull Off\n}\n}", 3},
        {"Shader \"T\" {\nSubShader { Pass { } Cull Off }\n}", 2},
        {"Shader \"T\" { Properties {\n_A (\"a\", 2D) = \"white\"\n_C (\"c\", Color) = (1,1,1,1) } }", 3},
        {"Shader \"T\" { Properties { _R (\"r\", Range(0, 1)) = 1 } } x", 1},
        {"Shader \"T\" { SubShader { Pass { ColorMask Off } } }", 1},
        {"Shader \"T\" { SubShader { Pass { Blend One } } }", 1},
        {"Shader \"T\" {\n/* open\n", 3},
    };
    for (const auto& c : cases)
    {
        auto p = Parse(c.text);
        EXPECT_FALSE(p->tree) << c.text;
        EXPECT_TRUE(p->errors.HasErrors()) << c.text;
        // The expected message follows from the text: only the row with an open comment contains a
        // comment start.
        const std::string expected = std::strstr(c.text, "/*") != nullptr
                                         ? "Parse error: Block comment not closed (EOF in comment)"
                                         : "Parse error: syntax error";
        EXPECT_TRUE(HasEntry(p->errors, expected, c.line)) << c.text << "\n" << Messages(p->errors);
    }
    // An empty brace block after the texture default lets the next property read.
    auto p = Parse("Shader \"T\" { Properties { _A (\"a\", 2D) = \"white\" {} _C (\"c\", Color) = (1,1,1,1) } }");
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    EXPECT_EQ(p->tree->properties.size(), 2u);
    // A shader with properties alone is accepted, although a sub-shader without a pass is not.
    EXPECT_TRUE(p->tree->subShaders.empty());
}

TEST(ShaderLabParser, NestingLimitAndLineDirectives)
{
    // Empty categories are valid, so depth is the only thing that can fail here.
    std::string deep = "Shader \"T\" {";
    for (int i = 0; i < 3000; ++i)
        deep += " Category {";
    for (int i = 0; i < 3000; ++i)
        deep += " }";
    deep += " }";
    ShaderErrorList errors;
    ParsedShader* tree = ParseShaderTree(deep.c_str(), int(deep.size()), kRendererGLES20, errors);
    EXPECT_EQ(tree, nullptr);
    EXPECT_TRUE(errors.Contains("Parse error: memory exhausted"));
    // Running out of parser stack has its own message and must not be reported as a syntax error
    // as well.
    EXPECT_FALSE(errors.Contains("Parse error: syntax error"));

    // The counterpart: 100 levels must still parse, and the sub-shader at the bottom must reach
    // the shader's list.
    std::string fine = "Shader \"T\" {";
    for (int i = 0; i < 100; ++i)
        fine += " Category {";
    fine += " SubShader { Pass { } }";
    for (int i = 0; i < 100; ++i)
        fine += " }";
    fine += " }";
    auto p = Parse(fine);
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    EXPECT_EQ(p->tree->subShaders.size(), 1u);

    p = Parse("Shader \"T\" {\n#line 40\nSubShader { }\n}");
    EXPECT_TRUE(HasEntry(p->errors, "Parse error: syntax error", 40)) << Messages(p->errors);
    // The parser's errors carry the saturated number too, not one that has wrapped round to a
    // negative.
    p = Parse("Shader \"T\" {\n#line 99999999999\nSubShader { }\n}");
    EXPECT_TRUE(HasEntry(p->errors, "Parse error: syntax error", 2147483647)) << Messages(p->errors);
}

TEST(ShaderLabParser, StandsAloneAndPrintsItsTree)
{
    // The built-in default shader's text.
    auto p = Parse("Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                   "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}");
    ASSERT_TRUE(p->tree) << Messages(p->errors);
    // The checks look for fragments only, so the rest of the printed form can change without
    // breaking them.
    const std::string text = DescribeParsedShader(*p->tree);
    EXPECT_NE(text.find("Shader \"Default\""), std::string::npos) << text;
    EXPECT_NE(text.find("cull 0"), std::string::npos) << text;
    // A lone constant is source 2 with scale 1 and no operation, and the single expression fills
    // both the colour and the alpha word.
    EXPECT_NE(text.find("combine 0x01020000 / 0x01020000"), std::string::npos) << text;
    EXPECT_NE(text.find("constant (1,0,1,1)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"ForceSupported\"=\"True\""), std::string::npos) << text;
}
