// The scanner on its own: keyword states, longest match, numbers, strings,
// comments and directives.
#include "External/shaderlab/Library/ParseTree.h"
#include "External/shaderlab/Library/ShaderLabLexer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ShaderLab;

namespace
{
// Runs short texts through the lexer and compares the tokens at fixed positions. ScanAll drives
// Begin, Scan and End and copies each token, with the line the lexer stands on, into a vector that
// normally closes with kTokEnd, so its size is one more than the number of tokens in the text.
// Lexer messages go to the caller's error list or, without one, to a local list that is dropped.
// The last two tests use the error list and the tag name table directly, without the lexer.
struct Tok
{
    int kind;
    int code;
    float number;
    std::string text;
    int line;
};

std::vector<Tok> ScanAll(const char* text, ShaderErrorList* errors = nullptr)
{
    ShaderErrorList local;
    ShaderLabLexer lexer;
    lexer.Begin(text, int(std::strlen(text)), errors != nullptr ? errors : &local);
    std::vector<Tok> out;
    ShaderLabTokenValue value;
    // The bound keeps a lexer that never reports the end from hanging the test; the vector then
    // has 1000 entries and no kTokEnd.
    for (int i = 0; i < 1000; ++i)
    {
        int kind = lexer.Scan(value);
        // The line is read after Scan, so it is where the lexer stands once the token is consumed.
        // The fields are copied because value is reused for the next token.
        out.push_back({kind, value.code, value.number, value.text, lexer.GetLine()});
        if (kind == kTokEnd)
            break;
    }
    lexer.End();
    return out;
}
} // namespace

TEST(ShaderLabLexer, KeywordsMatchInAnyCaseIdentifiersKeepTheirs)
{
    // Index 0 exists even for an empty text, since the end token is stored before the loop stops.
    for (const char* text : {"SHADER", "shader", "sHaDeR"})
        EXPECT_EQ(ScanAll(text)[0].kind, kTokShader) << text;
    auto toks = ScanAll("_MainTex _maintex Offset Offsets BindChannels");
    EXPECT_EQ(toks[0].kind, kTokIdentifier);
    EXPECT_EQ(toks[0].text, "_MainTex");
    EXPECT_EQ(toks[1].text, "_maintex");
    EXPECT_EQ(toks[2].kind, kTokOffset) << "Offset is the keyword";
    EXPECT_EQ(toks[3].kind, kTokIdentifier) << "Offsets is longer than the keyword";
    EXPECT_EQ(toks[4].kind, kTokBindChannels) << "the longer keyword, not Bind and an identifier";
}

TEST(ShaderLabLexer, StatesGiveWordsTheirMeaning)
{
    // Indexes start at 0 and punctuation counts: in the SetTexture rows, token 4 follows
    // SetTexture, [_A], the brace and the command word. One space makes "texture alpha" a single
    // source with code 5, while two spaces split it into source 1 and an identifier. In the
    // ColorMaterial row the mode sits at index 1, so x and y give no token in that state. Rows
    // expecting code 0 after a coded token, such as True after GEqual, also check that no old code
    // is carried over.
    struct Case
    {
        const char* text;
        int index; // token to look at
        int kind;
        int code;
    } cases[] = {
        {"ZTest True", 1, kTokCompareFunc, 4},
        {"ZTest Off", 1, kTokOff, 0},
        {"ZTest GEqual True", 2, kTokOn, 0}, // back in the normal state
        {"ColorMask RGB", 1, kTokColorMaskValue, 14},
        {"ColorMask A", 1, kTokColorMaskValue, 1},
        {"ColorMask 0", 1, kTokColorMaskValue, 0},
        {"ColorMask RGBX", 1, kTokIdentifier, 0},
        {"ColorMask B1", 1, kTokIdentifier, 0},
        {"Blend One OneMinusConstantAlpha", 1, kTokBlendFactor, 1},
        {"Blend One OneMinusConstantAlpha", 2, kTokBlendFactor, 0},
        {"Cull Front", 1, kTokCullMode, 1},
        {"SetTexture [_A] { combine texture alpha }", 4, kTokCombinerSource, 5},
        {"SetTexture [_A] { combine texture  alpha }", 4, kTokCombinerSource, 1},
        {"SetTexture [_A] { combine texture  alpha }", 5, kTokIdentifier, 0},
        {"SetTexture [_A] { combine one - primary }", 4, kTokOne, 0},
        {"SetTexture [_A] { TexGen CubeNormal Combine", 4, kTokTexGenMode, 5},
        {"SetTexture [_A] { TexGen CubeNormal Combine", 5, kTokCombine, 0},
        {"SetTexture [_A] { } One", 4, kTokBlendFactor, 1}, // "}" ends the texture state
        {"Fog { Mode Exp2 Color (1,1,1,1) }", 3, kTokFogMode, 3},
        {"Fog { Mode Global", 3, kTokFogMode, -1},
        {"ColorMaterial x y AmbientAndDiffuse", 1, kTokColorMaterialMode, 2},
        {"Bind \"normal\", Normal", 3, kTokChannel, 3},
        {"Bind \"color\", Color0", 3, kTokChannel, 2},
        {"Bind \"x\", TexCoord7", 3, kTokChannel, 12},
        {"Bind \"x\", attr15", 3, kTokChannel, 28},
        {"2Dx", 0, kTokTextureDimension, 2},
        {"Any", 0, kTokTextureDimension, 5},
    };
    for (const Case& c : cases)
    {
        auto toks = ScanAll(c.text);
        // Guards the indexing below; a row with too few tokens ends the whole test, so the rows
        // after it are not checked.
        ASSERT_GT(toks.size(), size_t(c.index)) << c.text;
        EXPECT_EQ(toks[c.index].kind, c.kind) << c.text;
        EXPECT_EQ(toks[c.index].code, c.code) << c.text;
    }
}

TEST(ShaderLabLexer, NumbersHaveNoExponentAndNoPlus)
{
    // Eight tokens and the end: -.5, 1.2, .3, 1, e3, the plus sign, 1 and 7. A second point starts
    // a new number, and the letter e starts an identifier.
    auto toks = ScanAll("-.5 1.2.3 1e3 +1 7.");
    ASSERT_GE(toks.size(), 8u);
    EXPECT_EQ(toks[0].kind, kTokNumber);
    EXPECT_FLOAT_EQ(toks[0].number, -0.5f);
    EXPECT_FLOAT_EQ(toks[1].number, 1.2f);
    EXPECT_EQ(toks[2].kind, kTokNumber);
    EXPECT_FLOAT_EQ(toks[2].number, 0.3f);
    EXPECT_FLOAT_EQ(toks[3].number, 1.0f);
    EXPECT_EQ(toks[4].kind, kTokIdentifier);
    EXPECT_EQ(toks[4].text, "e3");
    EXPECT_EQ(toks[5].kind, '+');
    EXPECT_FLOAT_EQ(toks[6].number, 1.0f);
    EXPECT_FLOAT_EQ(toks[7].number, 7.0f);
}

TEST(ShaderLabLexer, StringsBracketedNamesAndCharacters)
{
    // Fourteen tokens in all. [1a] falls apart into bracket, 1, a, bracket at 3 to 6, and the
    // space breaks [a b] up at 7 to 10. The open quote is token 11, followed by the word open and
    // the end, hence size() - 3 below.
    auto toks = ScanAll("\"a\\b\nc\nd\" x [_Main#1] [1a] [a b] \"open");
    EXPECT_EQ(toks[0].kind, kTokString);
    EXPECT_EQ(toks[0].text, "a\\b\nc\nd") << "no escapes";
    EXPECT_EQ(toks[1].line, 3) << "a string over three lines advances two";
    EXPECT_EQ(toks[2].kind, kTokBracketedName);
    EXPECT_EQ(toks[2].text, "_Main#1");
    EXPECT_EQ(toks[3].kind, '[') << "a name starting with a digit is no bracketed name";
    EXPECT_EQ(toks[4].kind, kTokNumber);
    EXPECT_EQ(toks[7].kind, '[');
    EXPECT_EQ(toks[8].kind, kTokIdentifier);
    EXPECT_EQ(toks.back().kind, kTokEnd);
    EXPECT_EQ(toks[toks.size() - 3].kind, '"') << "an unclosed quote is the character";
}

TEST(ShaderLabLexer, CommentsAndLineCounting)
{
    auto toks = ScanAll("a /* x /* y */ z */ b // c\r\nd\n\re\r\rf");
    ASSERT_EQ(toks.size(), 6u);
    EXPECT_EQ(toks[1].text, "b") << "nested comment skipped whole";
    EXPECT_EQ(toks[2].line, 2);
    EXPECT_EQ(toks[3].line, 3);
    EXPECT_EQ(toks[4].line, 5);

    // Asterisk, slash, asterisk closes one level and opens another; slash,
    // slash, asterisk opens nothing.
    toks = ScanAll("/* a /* b */* c */ */ x /* // * */ y");
    // The depth goes 1, 2, then down and up again at the shared slash, then 1 and 0. If that slash
    // only closed, the last comment end would lie outside the comment, ahead of x.
    EXPECT_EQ(toks[0].text, "x");
    EXPECT_EQ(toks[1].text, "y");

    ShaderErrorList errors;
    // Two openings and one closing leave depth 1 at the end of the text, so b is swallowed and
    // only a and the end token remain.
    toks = ScanAll("a /* /* */ b", &errors);
    EXPECT_EQ(toks.size(), 2u) << "the token stream ends";
    EXPECT_TRUE(errors.Contains("Parse error: Block comment not closed (EOF in comment)"));
    EXPECT_TRUE(errors.HasErrors());
}

TEST(ShaderLabLexer, Directives)
{
    // The number given is that of the line after the directive. Spaces between digits are skipped,
    // so "1 2" reads as 12. After the huge number, a string and a comment that hold line breaks
    // follow, as each could push the counter past the int range.
    auto toks = ScanAll("a\n#line 40\nb\n#LINE 1 2\nc\n#line 99999999999\nd\n\"\n\"\n/*\n*/\ne");
    EXPECT_EQ(toks[1].line, 40);
    EXPECT_EQ(toks[2].line, 12);
    EXPECT_EQ(toks[3].line, 2147483647) << "a huge line number saturates";
    EXPECT_EQ(toks[5].line, 2147483647) << "and stays there through line breaks";

    ShaderErrorList errors;
    toks = ScanAll("a\n#warning  careful here\n#error broken\nb", &errors);
    EXPECT_EQ(toks[1].text, "b");
    // Both directive lines still count, although they give no tokens.
    EXPECT_EQ(toks[1].line, 4);
    ASSERT_EQ(errors.GetEntries().size(), 2u);
    auto it = errors.GetEntries().begin();
    EXPECT_EQ(it->message, "careful here");
    EXPECT_EQ(it->line, 2);
    EXPECT_TRUE(it->warning);
    ++it;
    EXPECT_EQ(it->message, "broken");
    EXPECT_FALSE(it->warning);

    // A line break straight after the directive word does not end the directive: "#warning" with x
    // on the next line is reported too, and x gives no token. The one token left is the end.
    for (const char* text : {"#warning\nx", "#warning text", "#error\n", "#error x"})
    {
        ShaderErrorList e;
        toks = ScanAll(text, &e);
        EXPECT_EQ(toks.size(), 1u) << text;
        const bool warning = text[1] == 'w';
        EXPECT_TRUE(e.Contains(warning ? "Parse error: #warning not terminated" : "Parse error: #error not terminated"))
            << text;
    }
    toks = ScanAll("#foo #");
    EXPECT_EQ(toks[0].kind, kTokIdentifier);
    EXPECT_EQ(toks[1].kind, kTokIdentifier);
}

TEST(ShaderErrorListTest, OrderedByLineThenTextWithoutDuplicates)
{
    ShaderErrorList list;
    list.Add("b", 3, true);
    list.Add("a", 3, true);
    list.Add("z", 1, true);
    // The warning flag is not part of the comparison, so the first entry wins and the list still
    // has no errors, although this call passed an error.
    list.Add("a", 3, false); // same line and text: dropped
    EXPECT_FALSE(list.HasErrors());
    std::vector<std::string> order;
    for (const auto& e : list.GetEntries())
        order.push_back(e.message);
    EXPECT_EQ(order, (std::vector<std::string>{"z", "a", "b"}));
    list.Add("e", -1, false);
    EXPECT_TRUE(list.HasErrors());
    // The fourth argument marks a program error, the only sort that RemoveNonProgramErrors keeps.
    list.Add("kept", 0, false, true);
    list.RemoveNonProgramErrors();
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetEntries().begin()->message, "kept");
}

TEST(ShaderLabTags, CaseInsensitiveTableInOrderOfFirstUse)
{
    // The table is shared by the whole process and ids are handed out from 0 in order of first
    // use, so exact ids can be expected only after a clear.
    ClearTagNames();
    EXPECT_EQ(TagNameToID("LightMode"), 0);
    EXPECT_EQ(TagNameToID("LIGHTMODE"), 0);
    EXPECT_EQ(TagNameToID("Queue"), 1);
    // The spelling of the first use is kept, although LIGHTMODE found the same entry.
    EXPECT_STREQ(TagIDToName(0), "LightMode");
    EXPECT_STREQ(TagIDToName(7), "<unknown tag>");
    // Ids taken before a clear mean nothing after it.
    ClearTagNames();
    EXPECT_STREQ(TagIDToName(0), "<unknown tag>");
}
