// The shader language parser: recursive descent over the tokens of
// ShaderLabLexer, building one ParsedShader. State commands change the
// render state on top of a stack of inherited states, pushed at the "{" of
// Category, SubShader, Pass, Material and Fog, so a command at an outer level
// applies to every pass inside. The first syntax error ends the parse; there
// is no recovery. Driven by ParseShaderTree.
#pragma once

#include "External/shaderlab/Library/ParseTree.h"
#include "External/shaderlab/Library/ShaderLabLexer.h"

namespace ShaderLab
{
class ShaderLabParser
{
public:
    enum
    {
        kParseStackLimit = 10000,
    };
    // bottom is the default state, owned by the caller; root receives the tree.
    ShaderLabParser(ShaderLabLexer& lexer, ParsedShader& root, ShaderErrorList& errors, int rendererKind,
                    ParsedRenderState& bottom);
    ~ShaderLabParser();
    ShaderLabParser(const ShaderLabParser&) = delete;
    ShaderLabParser& operator=(const ShaderLabParser&) = delete;

    // 0 accepted, 1 syntax error, 2 the parse stack limit was passed.
    int Parse();

private:
    void Next();
    bool Fail();
    bool Expect(int token);
    bool ExpectString(std::string& out);
    bool ExpectNumber(float& out);
    void Push();
    void Pop();
    ParsedRenderState& Top() { return *m_Stack.back(); }

    bool ParseProperties();
    bool ParseProperty();
    bool ParseVectorLiteral(float out[4]);
    bool ParseShaderItems();
    bool ParseCategory();
    bool ParseSubShader();
    bool ParsePass(std::vector<ParserBasePass*>& passes);
    bool ParseGrabPass(std::vector<ParserBasePass*>& passes);
    bool IsStateCommand() const;
    bool ParseStateList();
    bool ParseStateCommand();
    bool ParseTagList(std::map<int, int>& tags);
    bool ParseOnOff(bool& out);
    bool ParseFloatValue(FloatVal& out);
    bool ParseColorValue(VectorVal& out);
    bool ParseProgram();
    bool ParseProgramItems(ParsedSubProgram& program, bool skipped);
    bool ParseTextureStage(std::vector<SetTextureStage>& stages);
    bool ParseCombine(uint32_t& word);
    bool ParseCombinerSource(int& source);
    int Truncate(float value) const;

    ShaderLabLexer& m_Lexer;
    ParsedShader& m_Root;
    ShaderErrorList& m_Errors;
    int m_Renderer;
    std::vector<ParsedRenderState*> m_Stack; // [0] is the caller's bottom state
    ParsedProgramBlock* m_Programs[3] = {nullptr, nullptr, nullptr};
    int m_Token = 0;
    ShaderLabTokenValue m_Value;
    int m_Depth = 0;
    int m_Result = 0;
};

// Whether a SubProgram named text is kept for the renderer kind.
bool KeepSubProgram(int rendererKind, const std::string& text);
} // namespace ShaderLab
