// The shader language scanner: turns a shader's text into tokens for the
// parser, keeps the current line, skips comments and obeys #line, #warning
// and #error. Eight lexical states decide which words are keywords, so
// Color, One or Off read differently after different commands. Keywords
// match without regard to case; at each position the longest match wins and
// a keyword wins a tie with an identifier or a number. One shader at a time.
#pragma once

#include <string>

class ShaderErrorList;

namespace ShaderLab
{
enum ShaderLabToken
{
    kTokEnd = 0,
    // Characters are returned as themselves (1..255); named tokens follow.
    kTokFirstNamed = 256,
    kTokShader = kTokFirstNamed,
    kTokProperties,
    kTokSubShader,
    kTokCategory,
    kTokFallback,
    kTokDependency,
    kTokTags,
    kTokLOD,
    kTokName,
    kTokPass,
    kTokUsePass,
    kTokGrabPass,
    kTokProgram,
    kTokSubProgram,
    kTokRange,
    kTokBind,
    kTokBindChannels,
    kTokOn,
    kTokOff,
    kTokSeparateSpecular,
    kTokOffset,
    kTokZWrite,
    kTokAlphaToMask,
    kTokCull,
    kTokMaterial,
    kTokAmbient,
    kTokDiffuse,
    kTokSpecular,
    kTokEmission,
    kTokShininess,
    kTokBlend,
    kTokBlendOp,
    kTokLighting,
    kTokZTest,
    kTokAlphaTest,
    kTokFog,
    kTokColorMask,
    kTokColorMaterial,
    kTokColor,
    kTokSetTexture,
    kTokFloat,
    kTokVector,
    kTokMatrix,
    kTokKeywords,
    kTokConstBuffer,
    kTokBindCB,
    kTokConstantColor,
    kTokCombine,
    kTokOne,
    kTokQuad,
    kTokDouble,
    kTokLerp,
    kTokDot3,
    kTokDot3rgba,
    kTokLightmapMode,
    kTokTexGen,
    kTokMode,
    kTokDensity,
    // Value tokens.
    kTokIdentifier,
    kTokString,
    kTokBracketedName,
    kTokNumber,
    // Coded tokens (integer value).
    kTokCullMode,
    kTokBlendFactor,
    kTokBlendOpValue,
    kTokCompareFunc,
    kTokTexGenMode,
    kTokColorMaskValue,
    kTokChannel,
    kTokFogMode,
    kTokCombinerSource,
    kTokTextureDimension,
    kTokColorMaterialMode,
};

enum ShaderLabLexState
{
    kLexNormal,
    kLexCompare,
    kLexMask,
    kLexTexture,
    kLexFog,
    kLexColorMaterial,
    kLexTexGen,
    kLexChannel,
};

struct ShaderLabTokenValue
{
    int code = 0;
    float number = 0.0f;
    std::string text;
};

class ShaderLabLexer
{
public:
    // Copies the text (up to length bytes or the first zero byte); line 1,
    // normal state. Messages go to errors (may be null).
    void Begin(const char* text, int length, ShaderErrorList* errors);
    // The next token (kTokEnd at the end of the input or after one of the
    // scanner's own parse errors) with its value in value.
    int Scan(ShaderLabTokenValue& value);
    int GetLine() const { return m_Line; }
    int GetState() const { return m_State; }
    // Frees the copy.
    void End();

private:
    int Peek(size_t offset = 0) const;
    void Error(const char* message);
    void NextLine();
    bool LineBreak(); // consumes one line break at m_Pos, counting it
    bool BlockComment();
    bool Directive(bool warning);
    void LineDirective();

    std::string m_Text;
    size_t m_Pos = 0;
    int m_Line = 1;
    int m_State = kLexNormal;
    bool m_Ended = false;
    ShaderErrorList* m_Errors = nullptr;
};
} // namespace ShaderLab
