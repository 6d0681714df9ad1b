// The shader language front end (library ShaderLab): the error list, the
// tag-name table, the records of a parse tree and ParseShaderTree, which runs
// the lexer and the parser over one shader's text.
//
// The front end sits below Rendering and includes nothing of it. Its two
// calls upward, interning a bracketed property name and turning a Keywords
// string into a keyword index, go through the functions installed with
// SetFrontEndCallbacks; until then a table local to the front end interns
// names and keywords get no index (-1). One parse at a time, main thread.
#pragma once

#include "External/shaderlab/Library/ParsedRecords.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The messages of one shader's parse, ordered by line then text; an entry
// with the line and text of one already there is not added again.
class ShaderErrorList
{
public:
    struct Entry
    {
        std::string message;
        std::string file; // always empty here
        int line = 0;
        bool warning = false;
        bool program = false;
        bool operator<(const Entry& o) const
        {
            if (line != o.line)
                return line < o.line;
            return message < o.message;
        }
    };

    void Add(const std::string& message, int line, bool warning, bool program = false);
    // Any entry that is no warning.
    bool HasErrors() const;
    // Drops the entries whose program flag is clear.
    void RemoveNonProgramErrors();
    void Clear() { m_Entries.clear(); }
    const std::set<Entry>& GetEntries() const { return m_Entries; }
    bool Contains(const std::string& message) const;

private:
    std::set<Entry> m_Entries;
};

namespace ShaderLab
{
// Tag names and values share one table, compared ignoring case; a new text
// gets the number of entries before it.
int TagNameToID(const char* text);
// The text a tag identifier was made from, or "<unknown tag>".
const char* TagIDToName(int id);
// Empties the table (shader-language shutdown).
void ClearTagNames();

typedef int (*PropertyNameFunction)(const char* name);
typedef const char* (*PropertyNameTextFunction)(int id);
typedef int (*KeywordIndexFunction)(const char* name);
// Installed by the shader language's initialisation; null restores the
// front end's own name table and gives keywords no index.
void SetFrontEndCallbacks(PropertyNameFunction intern, PropertyNameTextFunction nameOf,
                          KeywordIndexFunction keyword);
int InternPropertyName(const char* name);
const char* PropertyNameText(int id); // "<noninit>" for -1 and unknown IDs
int KeywordIndex(const char* name);

// Renderer kinds of the graphics device that sub-program skipping knows.
enum
{
    kRendererOpenGL = 0,
    kRendererD3D9 = 1,
    kRendererD3D11 = 2,
    kRendererPS3 = 3,
    kRendererNull = 5,
    kRendererXbox360 = 6,
    kRendererGLES = 7,
    kRendererGLES20 = 8,
    kRendererFlash = 9,
    kRendererGLES20Desktop = 10,
};

enum ParsedPropertyKind
{
    kPropColor = 0,
    kPropVector = 1,
    kPropFloat = 2,
    kPropRange = 3,
    kPropTexture = 4,
};

struct ParsedProperty
{
    std::string name;
    std::string description;
    int kind = kPropColor;
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ParsedTextureDefaults texture;
};

// One SetTexture stage of a fixed-function pass. Combiner words: bits 0-7
// the last source, 8-15 the operation, 16-23 the first source, 24-31 the
// scale.
struct SetTextureStage
{
    int textureName = -1;
    int matrixName = -1;
    uint32_t colorCombiner = 0x01010000u; // texture, scale 1
    uint32_t alphaCombiner = 0x01050004u; // texture alpha, scale 1
    VectorVal constantColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool hasConstantColor = false;
};

struct ParsedParameter
{
    std::string name;
    int index = 0;
    int count = 0; // components (vectors), rows (matrices) or dimension (textures)
};

struct ParsedConstantBuffer
{
    std::string name;
    std::vector<ParsedParameter> matrixParams;
    std::vector<ParsedParameter> vectorParams;
    int size = 0;
};

struct ParsedSubProgram
{
    std::string text;
    ParsedChannelBindings channels;
    uint64_t keywordMask = 0;
    std::vector<ParsedParameter> vectorParams;
    std::vector<ParsedParameter> matrixParams;
    std::vector<ParsedParameter> textureParams;
    std::vector<ParsedConstantBuffer> constantBuffers;
    std::vector<std::pair<std::string, int>> constantBufferBinds;

    ParsedSubProgram()
    {
        vectorParams.reserve(8);
        matrixParams.reserve(4);
        textureParams.reserve(4);
    }
};

struct ParsedProgramBlock
{
    std::vector<ParsedSubProgram> subPrograms;
};

enum ParsedPassKind
{
    kParsedPass = 0,
    kParsedUsePass = 1,
    kParsedGrabPass = 2,
};

class ParserBasePass
{
public:
    explicit ParserBasePass(int kind) : m_Kind(kind) {}
    virtual ~ParserBasePass() = default;
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    int GetKind() const { return m_Kind; }

private:
    int m_Kind;
};

class ParserPass : public ParserBasePass
{
public:
    ParserPass() : ParserBasePass(kParsedPass) {}
    ~ParserPass() override;
    ParsedRenderState state;
    std::vector<SetTextureStage> stages;
    ParsedProgramBlock* programs[3] = {nullptr, nullptr, nullptr}; // 1 vertex, 2 fragment
};

class ParserUsePass : public ParserBasePass
{
public:
    explicit ParserUsePass(const std::string& name) : ParserBasePass(kParsedUsePass), useName(name) {}
    std::string useName;
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(kParsedGrabPass) {}
    std::string passName;    // upper case
    std::string textureName; // empty: "_GrabTexture"
    std::map<int, int> tags;
};

struct ParsedSubShader
{
    std::vector<ParserBasePass*> passes;
    std::map<int, int> tags;
    int lod = 0;
    ParsedSubShader() = default;
    ~ParsedSubShader();
    ParsedSubShader(const ParsedSubShader&) = delete;
    ParsedSubShader& operator=(const ParsedSubShader&) = delete;
};

struct ParsedShader
{
    std::vector<ParsedProperty> properties;
    std::vector<ParsedSubShader*> subShaders;
    std::string name;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
    ParsedShader() = default;
    ~ParsedShader();
    ParsedShader(const ParsedShader&) = delete;
    ParsedShader& operator=(const ParsedShader&) = delete;
};

// Parses text (length bytes; a zero byte ends it early) for a device of the
// renderer kind. Messages go to errors. The tree (the caller owns it), or
// null after a syntax error or a stack overflow.
ParsedShader* ParseShaderTree(const char* text, int length, int rendererKind, ShaderErrorList& errors);
// The name of the last shader the front end parsed ("" before any).
const std::string& GetLastParsedShaderName();
// Puts back a saved last parsed name (a name lookup that parses another
// shader on the way keeps the messages naming the shader being parsed).
void SetLastParsedShaderName(const std::string& name);

// Source channel named by text (compared in upper case): VERTEX 0, NORMAL 1,
// COLOR 2, TEXCOORD 3, TEXCOORD1 4, TANGENT 5, else -1.
int SourceChannelFromName(const std::string& text);
// Binds source to target in bindings; with validate, a pair that is not
// allowed adds "Invalid channel binding (%d to %d)" (line 0) and changes
// nothing.
bool BindChannel(ParsedChannelBindings& bindings, int source, int target, bool validate, ShaderErrorList* errors);

// The tree as indented text, one record a line (used by shaderlab_dump).
std::string DescribeParsedShader(const ParsedShader& shader);
} // namespace ShaderLab
