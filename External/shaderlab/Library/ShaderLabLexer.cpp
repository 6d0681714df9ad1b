/*
 * Cuts a private copy of a shader's text into tokens, one per Scan call, by measuring at the
 * current position how far a keyword, a number and an identifier reach. One keyword table serves
 * the lexical states: a row lists the states it holds in, and a matched row may switch the state,
 * so one token decides how the next is read. Blanks, comments, line breaks and directives are
 * consumed inside Scan's loop, which keeps the line counter in step. Begin has to come before
 * Scan, and a scanner error ends the token stream until the next Begin.
 */
#include "External/shaderlab/Library/ShaderLabLexer.h"

#include "External/shaderlab/Library/ParseTree.h"
#include "Runtime/Utilities/Word.h"

#include <climits>
#include <cstring>

namespace ShaderLab
{
namespace
{
// One bit per lexical state, so a row can hold in several states and a single AND with 1 <<
// m_State tests it. kLexNormal is 0, kLexTexGen 6 and kLexChannel 7, so NGH is 1 | 64 | 128 = 193.
enum StateBits
{
    N = 1 << kLexNormal,
    C = 1 << kLexCompare,
    M = 1 << kLexMask,
    T = 1 << kLexTexture,
    F = 1 << kLexFog,
    CM = 1 << kLexColorMaterial,
    G = 1 << kLexTexGen,
    H = 1 << kLexChannel,
    // Commands stay keywords while a texgen mode or a channel name is awaited; the awaited words
    // have their own rows for G or H.
    NGH = N | G | H,
};

// One meaning of one word. A word with several meanings has several rows with separate state sets:
// "Color" is kTokColor in N, G and F but kTokChannel with value 2 in H.
struct Keyword
{
    // Compared byte by byte apart from case, so the space in "Texture Alpha" matches exactly one
    // space, not a tab or two spaces.
    const char* text;
    int token;
    // Handed out as ShaderLabTokenValue::code. It tells apart words that share a token, as Front
    // (1) and Back (2) share kTokCullMode.
    int value;
    int next; // lexical state after it, -1 unchanged
    int states;
};

// In table order: between keywords of equal length the first listed wins.
const Keyword kKeywords[] = {
    {"Shader", kTokShader, 0, -1, NGH},
    {"Properties", kTokProperties, 0, -1, NGH},
    {"SubShader", kTokSubShader, 0, -1, NGH},
    {"Category", kTokCategory, 0, -1, NGH},
    {"Fallback", kTokFallback, 0, -1, NGH},
    {"Dependency", kTokDependency, 0, -1, NGH},
    {"Tags", kTokTags, 0, -1, NGH},
    {"LOD", kTokLOD, 0, -1, NGH},
    {"Name", kTokName, 0, -1, NGH},
    {"Pass", kTokPass, 0, -1, NGH},
    {"UsePass", kTokUsePass, 0, -1, NGH},
    {"GrabPass", kTokGrabPass, 0, -1, NGH},
    {"Program", kTokProgram, 0, -1, NGH},
    {"SubProgram", kTokSubProgram, 0, -1, NGH},
    {"Range", kTokRange, 0, -1, NGH},
    {"Bind", kTokBind, 0, kLexChannel, NGH},
    {"BindChannels", kTokBindChannels, 0, -1, NGH},
    {"On", kTokOn, 0, -1, NGH},
    {"True", kTokOn, 0, -1, NGH},
    {"Off", kTokOff, 0, -1, NGH},
    {"False", kTokOff, 0, -1, NGH},
    {"SeparateSpecular", kTokSeparateSpecular, 0, -1, NGH},
    {"Offset", kTokOffset, 0, -1, NGH},
    {"ZWrite", kTokZWrite, 0, -1, NGH},
    {"AlphaToMask", kTokAlphaToMask, 0, -1, NGH},
    {"Cull", kTokCull, 0, -1, NGH},
    {"Material", kTokMaterial, 0, -1, NGH},
    {"Ambient", kTokAmbient, 0, -1, NGH},
    {"Diffuse", kTokDiffuse, 0, -1, NGH},
    {"Specular", kTokSpecular, 0, -1, NGH},
    {"Emission", kTokEmission, 0, -1, NGH},
    {"Shininess", kTokShininess, 0, -1, NGH},
    {"Blend", kTokBlend, 0, -1, NGH},
    {"BlendOp", kTokBlendOp, 0, -1, NGH},
    {"Lighting", kTokLighting, 0, -1, NGH},
    {"ZTest", kTokZTest, 0, kLexCompare, NGH},
    {"AlphaTest", kTokAlphaTest, 0, kLexCompare, NGH},
    {"Fog", kTokFog, 0, kLexFog, NGH},
    {"ColorMask", kTokColorMask, 0, kLexMask, NGH},
    {"ColorMaterial", kTokColorMaterial, 0, kLexColorMaterial, NGH},
    {"Color", kTokColor, 0, -1, N | G},
    {"SetTexture", kTokSetTexture, 0, kLexTexture, N | T},
    {"Front", kTokCullMode, 1, -1, NGH},
    {"Back", kTokCullMode, 2, -1, NGH},
    {"Zero", kTokBlendFactor, 0, -1, NGH},
    {"One", kTokBlendFactor, 1, -1, NGH},
    {"DstColor", kTokBlendFactor, 2, -1, NGH},
    {"SrcColor", kTokBlendFactor, 3, -1, NGH},
    {"OneMinusDstColor", kTokBlendFactor, 4, -1, NGH},
    {"SrcAlpha", kTokBlendFactor, 5, -1, NGH},
    {"OneMinusSrcColor", kTokBlendFactor, 6, -1, NGH},
    {"DstAlpha", kTokBlendFactor, 7, -1, NGH},
    {"OneMinusDstAlpha", kTokBlendFactor, 8, -1, NGH},
    {"SrcAlphaSaturate", kTokBlendFactor, 9, -1, NGH},
    {"OneMinusSrcAlpha", kTokBlendFactor, 10, -1, NGH},
    {"ConstantColor", kTokBlendFactor, 1, -1, NGH},
    {"ConstantAlpha", kTokBlendFactor, 1, -1, NGH},
    {"OneMinusConstantColor", kTokBlendFactor, 0, -1, NGH},
    {"OneMinusConstantAlpha", kTokBlendFactor, 0, -1, NGH},
    {"Add", kTokBlendOpValue, 0, -1, NGH},
    {"Sub", kTokBlendOpValue, 1, -1, NGH},
    {"RevSub", kTokBlendOpValue, 2, -1, NGH},
    {"Min", kTokBlendOpValue, 3, -1, NGH},
    {"Max", kTokBlendOpValue, 4, -1, NGH},
    {"2D", kTokTextureDimension, 2, kLexTexture, N | T},
    {"3D", kTokTextureDimension, 3, kLexTexture, N | T},
    {"Cube", kTokTextureDimension, 4, kLexTexture, N | T},
    {"Rect", kTokTextureDimension, 2, kLexTexture, N | T},
    {"Any", kTokTextureDimension, 5, kLexTexture, N | T},
    {"Float", kTokFloat, 0, -1, N | T},
    {"Vector", kTokVector, 0, -1, N | T},
    {"Matrix", kTokMatrix, 0, -1, N | T},
    {"Keywords", kTokKeywords, 0, -1, N | T},
    {"ConstBuffer", kTokConstBuffer, 0, -1, N | T},
    {"BindCB", kTokBindCB, 0, -1, N | T},
    // compare
    {"Never", kTokCompareFunc, 1, kLexNormal, C},
    {"Less", kTokCompareFunc, 2, kLexNormal, C},
    {"Equal", kTokCompareFunc, 3, kLexNormal, C},
    {"LEqual", kTokCompareFunc, 4, kLexNormal, C},
    {"Greater", kTokCompareFunc, 5, kLexNormal, C},
    {"NotEqual", kTokCompareFunc, 6, kLexNormal, C},
    {"GEqual", kTokCompareFunc, 7, kLexNormal, C},
    {"Always", kTokCompareFunc, 8, kLexNormal, C},
    {"True", kTokCompareFunc, 4, kLexNormal, C},
    {"False", kTokOff, 0, kLexNormal, C},
    {"Off", kTokOff, 0, kLexNormal, C},
    // texture
    {"Bind", kTokBind, 0, -1, T},
    {"ConstantColor", kTokConstantColor, 0, -1, T},
    {"Combine", kTokCombine, 0, -1, T},
    {"Previous", kTokCombinerSource, 0, -1, T},
    {"Texture", kTokCombinerSource, 1, -1, T},
    {"Constant", kTokCombinerSource, 2, -1, T},
    {"Primary", kTokCombinerSource, 3, -1, T},
    {"Previous Alpha", kTokCombinerSource, 4, -1, T},
    {"Texture Alpha", kTokCombinerSource, 5, -1, T},
    {"Constant Alpha", kTokCombinerSource, 6, -1, T},
    {"Primary Alpha", kTokCombinerSource, 7, -1, T},
    {"One", kTokOne, 0, -1, T},
    {"Quad", kTokQuad, 0, -1, T},
    {"Double", kTokDouble, 0, -1, T},
    {"Lerp", kTokLerp, 0, -1, T},
    {"Dot3", kTokDot3, 0, -1, T},
    {"Dot3rgba", kTokDot3rgba, 0, -1, T},
    {"LightmapMode", kTokLightmapMode, 0, -1, T},
    {"TexGen", kTokTexGen, 0, kLexTexGen, T},
    // fog
    {"Color", kTokColor, 0, -1, F},
    {"Mode", kTokMode, 0, -1, F},
    {"Density", kTokDensity, 0, -1, F},
    {"Range", kTokRange, 0, -1, F},
    {"Off", kTokFogMode, 0, -1, F},
    {"Linear", kTokFogMode, 1, -1, F},
    {"Exp", kTokFogMode, 2, -1, F},
    {"Exp2", kTokFogMode, 3, -1, F},
    {"Global", kTokFogMode, -1, -1, F},
    // colour material
    {"Emission", kTokColorMaterialMode, 1, kLexNormal, CM},
    {"AmbientAndDiffuse", kTokColorMaterialMode, 2, kLexNormal, CM},
    // texgen
    {"SphereMap", kTokTexGenMode, 1, kLexTexture, G},
    {"ObjectLinear", kTokTexGenMode, 2, kLexTexture, G},
    {"EyeLinear", kTokTexGenMode, 3, kLexTexture, G},
    {"CubeReflect", kTokTexGenMode, 4, kLexTexture, G},
    {"CubeNormal", kTokTexGenMode, 5, kLexTexture, G},
    // channel
    {"Vertex", kTokChannel, 1, kLexNormal, H},
    {"Color", kTokChannel, 2, kLexNormal, H},
    {"Color0", kTokChannel, 2, kLexNormal, H},
    {"Normal", kTokChannel, 3, kLexNormal, H},
    {"TexCoord", kTokChannel, 4, kLexNormal, H},
    {"TexCoord0", kTokChannel, 5, kLexNormal, H},
    {"TexCoord1", kTokChannel, 6, kLexNormal, H},
    {"TexCoord2", kTokChannel, 7, kLexNormal, H},
    {"TexCoord3", kTokChannel, 8, kLexNormal, H},
    {"TexCoord4", kTokChannel, 9, kLexNormal, H},
    {"TexCoord5", kTokChannel, 10, kLexNormal, H},
    {"TexCoord6", kTokChannel, 11, kLexNormal, H},
    {"TexCoord7", kTokChannel, 12, kLexNormal, H},
    {"Attr0", kTokChannel, 13, kLexNormal, H},
    {"Attr1", kTokChannel, 14, kLexNormal, H},
    {"Attr2", kTokChannel, 15, kLexNormal, H},
    {"Attr3", kTokChannel, 16, kLexNormal, H},
    {"Attr4", kTokChannel, 17, kLexNormal, H},
    {"Attr5", kTokChannel, 18, kLexNormal, H},
    {"Attr6", kTokChannel, 19, kLexNormal, H},
    {"Attr7", kTokChannel, 20, kLexNormal, H},
    {"Attr8", kTokChannel, 21, kLexNormal, H},
    {"Attr9", kTokChannel, 22, kLexNormal, H},
    {"Attr10", kTokChannel, 23, kLexNormal, H},
    {"Attr11", kTokChannel, 24, kLexNormal, H},
    {"Attr12", kTokChannel, 25, kLexNormal, H},
    {"Attr13", kTokChannel, 26, kLexNormal, H},
    {"Attr14", kTokChannel, 27, kLexNormal, H},
    {"Attr15", kTokChannel, 28, kLexNormal, H},
};

// Below zero, so that 0 can mean "no directive" in Scan.
enum
{
    kDirectiveLine = -1,
    kDirectiveWarning = -2,
    kDirectiveError = -3,
};

// ASCII ranges only: bytes from 128 up are neither letters nor digits and so cannot be part of an
// identifier.
bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
// "#" counts as a start so that a directive is measured as a whole word: "#lines" is an identifier
// of 6 characters and beats the 5 of "#line".
bool IsIdentStart(int c)
{
    return IsLetter(c) || c == '_' || c == '#';
}
bool IsIdentChar(int c)
{
    return IsIdentStart(c) || IsDigit(c);
}

// Length of a case-insensitive match of word at text, 0 when none.
size_t MatchWord(const char* text, const char* word)
{
    // Matches a prefix only: "Colors" gives 5 for "Color", so callers that care compare the result
    // with the identifier's length. The text has to end with a zero byte, which stops the
    // comparison at the end of the input.
    size_t n = 0;
    for (; word[n] != 0; ++n)
    {
        if (text[n] == 0 || ToLower(text[n]) != ToLower(word[n]))
            return 0;
    }
    return n;
}
} // namespace

// The caller's buffer may go away after this call, but errors is only borrowed and has to live
// until End or the next Begin.
void ShaderLabLexer::Begin(const char* text, int length, ShaderErrorList* errors)
{
    size_t n = 0;
    if (text != nullptr && length > 0)
    {
        // Peek reports the end of the input as 0, so the copy must not hold a zero byte: Peek
        // would stop there while the search for a closing quote would run past it.
        const void* zero = std::memchr(text, 0, size_t(length));
        n = zero != nullptr ? size_t(static_cast<const char*>(zero) - text) : size_t(length);
    }
    m_Text.assign(text != nullptr ? text : "", n);
    m_Pos = 0;
    m_Line = 1;
    m_State = kLexNormal;
    m_Ended = false;
    m_Errors = errors;
}

void ShaderLabLexer::End()
{
    // Swapping with a temporary gives the memory back, where clear() may keep the capacity. The
    // line and the state stay readable, and a further Scan finds an empty text and returns
    // kTokEnd.
    std::string().swap(m_Text);
    m_Pos = 0;
    m_Errors = nullptr;
}

// Reading past the end gives 0, so look-ahead needs no bounds check. The unsigned cast keeps bytes
// from 128 up positive; as plain char they could turn negative and no longer fit the 1..255 range
// of character tokens.
int ShaderLabLexer::Peek(size_t offset) const
{
    size_t at = m_Pos + offset;
    return at < m_Text.size() ? static_cast<unsigned char>(m_Text[at]) : 0;
}

// Ends the scan for good: Scan's loop tests m_Ended, so later calls return kTokEnd. The false
// marks an error; Directive passes its warning flag in the same place.
void ShaderLabLexer::Error(const char* message)
{
    if (m_Errors != nullptr)
        m_Errors->Add(std::string("Parse error: ") + message, m_Line, false);
    m_Ended = true;
}

void ShaderLabLexer::NextLine()
{
    // Saturates: after "#line" with a huge number the counter stays there.
    if (m_Line < INT_MAX)
        ++m_Line;
}

bool ShaderLabLexer::LineBreak()
{
    int c = Peek();
    if (c == '\r' || c == '\n')
    {
        int d = Peek(1);
        // Only two different characters form a pair. "\r\n\n" is therefore one pair and one single
        // break, two lines in two calls.
        m_Pos += ((c == '\r' && d == '\n') || (c == '\n' && d == '\r')) ? 2 : 1;
        NextLine();
        return true;
    }
    return false;
}

bool ShaderLabLexer::BlockComment()
{
    // m_Pos is just after the opening "/*". Every character read counts its
    // line break ("\r\n" once).
    int depth = 1;
    auto next = [this]() -> int {
        int c = Peek();
        if (c == 0)
            return 0;
        ++m_Pos;
        // A "\r" before "\n" is passed over because the "\n" counts itself on the next read.
        if (c == '\n' || (c == '\r' && Peek() != '\n'))
            NextLine();
        return c;
    };
    for (;;)
    {
        int c = next();
        if (c == 0)
            break;
        if (c == '*')
        {
            while ((c = next()) == '*')
            {
            }
            if (c == 0)
                break;
            if (c != '/')
                continue;
            if (--depth == 0)
                return true;
            // The closing "/" also opens when a "*" follows it.
            c = next();
            if (c == 0)
                break;
            if (c == '*')
                ++depth;
            continue;
        }
        if (c == '/')
        {
            c = next();
            if (c == 0)
                break;
            if (c == '*')
                ++depth;
        }
    }
    // The line reported is the one reached at the end of the text, not the one where the comment
    // opened.
    Error("Block comment not closed (EOF in comment)");
    return false;
}

// m_Pos is just after the directive word; the rest of the line is the message. A well-formed
// #error is recorded but does not stop the scan.
bool ShaderLabLexer::Directive(bool warning)
{
    while (Peek() == ' ' || Peek() == '\t')
        ++m_Pos;
    size_t start = m_Pos;
    while (Peek() != 0 && Peek() != '\r' && Peek() != '\n')
        ++m_Pos;
    // The message needs at least one character and a line break after it, so a directive that runs
    // into the end of the text ends the scan.
    if (m_Pos == start || Peek() == 0)
    {
        Error(warning ? "#warning not terminated" : "#error not terminated");
        return false;
    }
    if (m_Errors != nullptr)
        m_Errors->Add(m_Text.substr(start, m_Pos - start), m_Line, warning);
    // Comes after Add, so that the message carries the directive's own line and not the next one.
    LineBreak();
    return true;
}

void ShaderLabLexer::LineDirective()
{
    while (Peek() == ' ' || Peek() == '\t')
        ++m_Pos;
    long long line = 0;
    int digits = 0;
    for (;;)
    {
        int c = Peek();
        if (c == ' ' || c == '\t')
        {
            ++m_Pos;
            continue;
        }
        // At most 255 digits are taken; one more ends the directive like any other character.
        // Blanks between digits are skipped above, so "1 2" reads as 12.
        if (!IsDigit(c) || digits == 255)
            break;
        // Saturates: a line number never overflows the counter.
        line = line * 10 + (c - '0');
        // Clamping after each digit bounds the next step by 2147483647 * 10 + 9, which a long long
        // holds easily.
        if (line > INT_MAX)
            line = INT_MAX;
        ++digits;
        ++m_Pos;
    }
    if (Peek() != 0)
        ++m_Pos; // the character that ends the directive
    m_Line = int(line);
}

// Each pass of the loop either consumes skipped input and goes round again or returns a token. The
// value is cleared first, so fields a token does not use read as zero or empty.
int ShaderLabLexer::Scan(ShaderLabTokenValue& value)
{
    value.code = 0;
    value.number = 0.0f;
    value.text.clear();
    // Can be computed once, because m_State changes only just before a return.
    const int stateBit = 1 << m_State;
    while (!m_Ended)
    {
        const int c = Peek();
        if (c == 0)
            return kTokEnd;
        const char* here = m_Text.c_str() + m_Pos;

        // While the colour material mode is awaited, only its two words count. Anything else,
        // comment marks and quotes included, is dropped one byte at a time, with line breaks still
        // counted.
        if (m_State == kLexColorMaterial)
        {
            const Keyword* best = nullptr;
            size_t bestLen = 0;
            for (const Keyword& k : kKeywords)
            {
                if ((k.states & stateBit) == 0)
                    continue;
                size_t n = MatchWord(here, k.text);
                if (n > bestLen)
                {
                    best = &k;
                    bestLen = n;
                }
            }
            if (best != nullptr)
            {
                m_Pos += bestLen;
                value.code = best->value;
                // No test for -1 is needed: both rows with CM name kLexNormal.
                m_State = best->next;
                return best->token;
            }
            if (!LineBreak())
                ++m_Pos;
            continue;
        }

        // Skipped input.
        if (c == ' ' || c == '\t')
        {
            ++m_Pos;
            continue;
        }
        if (LineBreak())
            continue;
        if (c == '/' && Peek(1) == '/')
        {
            // Stops in front of the line break, so the next pass counts it.
            while (Peek() != 0 && Peek() != '\r' && Peek() != '\n')
                ++m_Pos;
            continue;
        }
        if (c == '/' && Peek(1) == '*')
        {
            m_Pos += 2;
            if (!BlockComment())
                return kTokEnd;
            continue;
        }
        // In "[_Main]" n stops at 6, the index of "]": the name is the 5 characters after "[" and
        // 7 are consumed. Without a "]" right after the name, "[" comes out as a single character
        // further down.
        if (c == '[' && IsIdentStart(Peek(1)))
        {
            size_t n = 2;
            while (IsIdentChar(Peek(n)))
                ++n;
            if (Peek(n) == ']')
            {
                value.text.assign(here + 1, n - 1);
                m_Pos += n + 1;
                return kTokBracketedName;
            }
        }
        if (c == '"')
        {
            // There are no escapes: the next quote closes the string, even lines later. The state
            // is untouched, so after Bind "x" the channel name is still awaited. An unclosed quote
            // is returned as a character.
            size_t close = m_Text.find('"', m_Pos + 1);
            if (close == std::string::npos)
            {
                ++m_Pos;
                return '"';
            }
            value.text = m_Text.substr(m_Pos + 1, close - m_Pos - 1);
            for (char ch : value.text)
            {
                if (ch == '\n')
                    NextLine();
            }
            m_Pos = close + 1;
            return kTokString;
        }

        // Words and numbers: the longest match; a keyword or directive wins
        // a tie.
        size_t numberLen = 0;
        {
            // "-1.5" measures 4, "1." 2 and "-.5" 3; a "-" with no number behind it measures 0 and
            // stays a character. Exponents are not read: "1e5" is the number 1 and the identifier
            // e5.
            size_t n = c == '-' ? 1 : 0;
            if (IsDigit(Peek(n)))
            {
                while (IsDigit(Peek(n)))
                    ++n;
                if (Peek(n) == '.')
                {
                    ++n;
                    while (IsDigit(Peek(n)))
                        ++n;
                }
                numberLen = n;
            }
            else if (Peek(n) == '.' && IsDigit(Peek(n + 1)))
            {
                ++n;
                while (IsDigit(Peek(n)))
                    ++n;
                numberLen = n;
            }
        }
        size_t identLen = 0;
        if (IsIdentStart(c))
        {
            identLen = 1;
            while (IsIdentChar(Peek(identLen)))
                ++identLen;
        }
        const Keyword* best = nullptr;
        size_t bestLen = 0;
        int directive = 0;
        if (m_State == kLexMask)
        {
            // Letters may come in any order and case, and "0" adds no bit: "RGB" gives 8 | 4 | 2 =
            // 14, "0" gives 0 with length 1.
            size_t n = 0;
            int mask = 0;
            for (;; ++n)
            {
                int m = ToUpper(char(Peek(n)));
                if (m == 'R')
                    mask |= 8;
                else if (m == 'G')
                    mask |= 4;
                else if (m == 'B')
                    mask |= 2;
                else if (m == 'A')
                    mask |= 1;
                else if (m != '0')
                    break;
            }
            static const Keyword kMask = {"", kTokColorMaskValue, 0, kLexNormal, M};
            if (n > 0)
            {
                best = &kMask;
                bestLen = n;
                value.code = mask;
            }
        }
        else
        {
            for (const Keyword& k : kKeywords)
            {
                if ((k.states & stateBit) == 0)
                    continue;
                size_t n = MatchWord(here, k.text);
                // Strictly longer, so a later row replaces an earlier one only by matching more:
                // in the fog state "Exp2" gives 3 for Exp, then 4 for Exp2.
                if (n > bestLen)
                {
                    best = &k;
                    bestLen = n;
                }
            }
        }
        static const struct
        {
            const char* text;
            int id;
        } kDirectives[] = {{"#line", kDirectiveLine}, {"#warning", kDirectiveWarning}, {"#error", kDirectiveError}};
        for (const auto& d : kDirectives)
        {
            size_t n = MatchWord(here, d.text);
            // ">=" lets a directive win against the identifier of the same length that its own
            // letters form.
            if (n > 0 && n >= bestLen && n >= identLen)
            {
                directive = d.id;
                bestLen = n;
                best = nullptr;
            }
        }
        // "2D" is a keyword of 2 against a number of 1, so the keyword wins. "Colors" is an
        // identifier of 6 against a keyword of 5, so the identifier wins.
        if (bestLen > 0 && bestLen >= numberLen && bestLen >= identLen)
        {
            m_Pos += bestLen;
            if (directive == kDirectiveLine)
            {
                LineDirective();
                continue;
            }
            if (directive != 0)
            {
                if (!Directive(directive == kDirectiveWarning))
                    return kTokEnd;
                continue;
            }
            if (best->token != kTokColorMaskValue)
                value.code = best->value;
            if (best->next >= 0)
                m_State = best->next;
            return best->token;
        }
        // Clears a mask that lost to a longer word: "Red" after ColorMask had left 8 here.
        value.code = 0;
        if (numberLen > 0)
        {
            // The copy cuts the number off from the text behind it, which "here" runs on into.
            std::string text(here, numberLen);
            value.number = SimpleStringToFloat(text.c_str());
            m_Pos += numberLen;
            return kTokNumber;
        }
        if (identLen > 0)
        {
            value.text.assign(here, identLen);
            m_Pos += identLen;
            return kTokIdentifier;
        }
        ++m_Pos;
        // The texture and fog states have no keyword that leads straight back to normal; the
        // closing brace does it. Until then rows marked N | T, such as Matrix and Keywords, keep a
        // program's body readable after a texture entry.
        if (c == '}' && (m_State == kLexTexture || m_State == kLexFog))
            m_State = kLexNormal;
        return c;
    }
    return kTokEnd;
}
} // namespace ShaderLab
