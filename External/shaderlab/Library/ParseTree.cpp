/*
 * Supports the shader-language parser: collects its errors, turns tag and property names into
 * integer IDs, frees the parse tree and prints it as text. ParseShaderTree seeds a default render
 * state, runs the lexer and parser over the source, and hands the caller a tree or null.
 * DescribeParsedShader later walks such a tree and turns its IDs back into names. The tag tables,
 * the installed callbacks and the last parsed name are process-wide and used here without a lock.
 * Callbacks should be installed before parsing, because IDs already stored in a tree are not
 * translated.
 */
#include "External/shaderlab/Library/ParseTree.h"

#include "External/shaderlab/Library/ShaderLabLexer.h"
#include "External/shaderlab/Library/ShaderLabParser.h"
#include "Runtime/Utilities/Word.h"

#include <map>

// The two flags steer the later queries: HasErrors passes over warnings, and
// RemoveNonProgramErrors keeps only entries with program set.
void ShaderErrorList::Add(const std::string& message, int line, bool warning, bool program)
{
    Entry entry;
    entry.message = message;
    entry.line = line;
    entry.warning = warning;
    entry.program = program;
    m_Entries.insert(std::move(entry));
}

bool ShaderErrorList::HasErrors() const
{
    for (const Entry& entry : m_Entries)
    {
        if (!entry.warning)
            return true;
    }
    return false;
}

// Warnings go too unless program is set, so HasErrors can turn from true to false after this call.
void ShaderErrorList::RemoveNonProgramErrors()
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        // erase invalidates the iterator it is given, so the loop continues from the one it
        // returns.
        if (!it->program)
            it = m_Entries.erase(it);
        else
            ++it;
    }
}

// Compares the exact text only; the line and both flags are ignored, so a warning with the same
// message counts.
bool ShaderErrorList::Contains(const std::string& message) const
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.message == message)
            return true;
    }
    return false;
}

namespace ShaderLab
{
namespace
{
// Makes names that differ only in case the same key of the tag table.
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const { return CompareCaseInsensitive(a, b) < 0; }
};

// Maps a tag text to its ID. It must change together with TagTexts, where the ID is the position
// of the text. As a function-local static it is built on first use, so callers running during
// static initialisation find it ready.
std::map<std::string, int, CaseInsensitiveLess>& TagTable()
{
    static std::map<std::string, int, CaseInsensitiveLess> table;
    return table;
}

std::vector<std::string>& TagTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

// The front end's own property names, used until the shader language's
// initialisation installs the engine's interner.
std::vector<std::string>& LocalNames()
{
    static std::vector<std::string> names;
    return names;
}

// The ID is the position in the list, so the first name gets 0 and a repeated name gets its old ID
// back. Unlike tags, names that differ in case are different here. The search is linear.
int LocalIntern(const char* name)
{
    std::vector<std::string>& names = LocalNames();
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] == name)
            return int(i);
    }
    names.push_back(name);
    return int(names.size() - 1);
}

// The returned pointer is good only until another name is interned, since growing the vector may
// move the strings.
const char* LocalNameOf(int id)
{
    const std::vector<std::string>& names = LocalNames();
    return id >= 0 && size_t(id) < names.size() ? names[size_t(id)].c_str() : "<noninit>";
}

// Stands in until a keyword callback is installed: no name has an index.
int NoKeyword(const char*)
{
    return -1;
}

// This and g_NameOf belong together: an ID from one interner means nothing to the other's text
// lookup.
PropertyNameFunction g_Intern = LocalIntern;
PropertyNameTextFunction g_NameOf = LocalNameOf;
KeywordIndexFunction g_Keyword = NoKeyword;
std::string g_LastParsedName;
} // namespace

// The first spelling is the one kept: after "Queue" gets an ID, "queue" returns the same ID and
// TagIDToName still gives "Queue". Tag values share this table with tag names, as AppendTags shows
// by looking both up the same way.
int TagNameToID(const char* text)
{
    auto& table = TagTable();
    auto found = table.find(text);
    if (found != table.end())
        return found->second;
    // Taken before the insertion, so the size equals the position that the text is about to get in
    // TagTexts.
    const int id = int(table.size());
    table.emplace(text, id);
    TagTexts().push_back(text);
    return id;
}

// An ID outside the table gives a placeholder, never null. The pointer does not outlast
// ClearTagNames, and a new tag may also invalidate it.
const char* TagIDToName(int id)
{
    const auto& texts = TagTexts();
    return id >= 0 && size_t(id) < texts.size() ? texts[size_t(id)].c_str() : "<unknown tag>";
}

// IDs start again from 0 afterwards, so a tree parsed earlier would show the wrong tag names or
// the placeholder.
void ClearTagNames()
{
    TagTable().clear();
    TagTexts().clear();
}

// Each null argument restores that one built-in function on its own. Pass intern and nameOf as a
// pair, or both as null, so that IDs and texts come from the same table.
void SetFrontEndCallbacks(PropertyNameFunction intern, PropertyNameTextFunction nameOf, KeywordIndexFunction keyword)
{
    g_Intern = intern != nullptr ? intern : LocalIntern;
    g_NameOf = nameOf != nullptr ? nameOf : LocalNameOf;
    g_Keyword = keyword != nullptr ? keyword : NoKeyword;
}

int InternPropertyName(const char* name)
{
    return g_Intern(name);
}

const char* PropertyNameText(int id)
{
    // -1 is answered here, so an installed callback is not asked about an uninitialised ID.
    return id == -1 ? "<noninit>" : g_NameOf(id);
}

int KeywordIndex(const char* name)
{
    return g_Keyword(name);
}

// Refers to the stored string itself, so its text changes with the next parse or
// SetLastParsedShaderName; copy it to keep it.
const std::string& GetLastParsedShaderName()
{
    return g_LastParsedName;
}

void SetLastParsedShaderName(const std::string& name)
{
    g_LastParsedName = name;
}

// The pass owns its program blocks; an empty slot is null, which delete accepts.
ParserPass::~ParserPass()
{
    for (ParsedProgramBlock*& block : programs)
    {
        delete block;
        block = nullptr;
    }
}

// Owns its passes. They are deleted through the base pointer, so the base class needs a virtual
// destructor for the derived parts to be released.
ParsedSubShader::~ParsedSubShader()
{
    for (ParserBasePass* pass : passes)
        delete pass;
}

ParsedShader::~ParsedShader()
{
    for (ParsedSubShader* sub : subShaders)
        delete sub;
}

// Matches the whole name in any case: "TexCoord1" gives 4, while "TEXCOORD0" is unknown and gives
// -1.
int SourceChannelFromName(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = ToUpper(c);
    // The position is the channel number, and the rules in BindChannel depend on it, so the order
    // must not change.
    static const char* const kNames[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    for (int i = 0; i < 6; ++i)
    {
        if (upper == kNames[i])
            return i;
    }
    return -1;
}

bool BindChannel(ParsedChannelBindings& bindings, int source, int target, bool validate, ShaderErrorList* errors)
{
    // Applies even when validate is false, and fails without adding an error.
    if (target < 0 || target >= ParsedChannelBindings::kTargetCount)
        return false;
    if (validate)
    {
        // Targets 13 to 28 take any source. Otherwise vertex goes to 1, normal to 3, colour to 2,
        // and the two texture coordinates and the tangent to 4 through 12. So source 2 with target
        // 4 is refused, and reported if errors is given.
        const bool ok = (target >= 13 && target <= 28) || (source == 0 && target == 1) ||
                        (source == 1 && target == 3) || (source == 2 && target == 2) ||
                        (source >= 3 && source <= 5 && target >= 4 && target <= 12);
        if (!ok)
        {
            if (errors != nullptr)
                errors->Add(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false);
            return false;
        }
    }
    bindings.Bind(source, target);
    return true;
}

// The caller owns the returned tree and must delete it. Null means the parser returned a nonzero
// result; entries in errors do not by themselves make the call fail.
ParsedShader* ParseShaderTree(const char* text, int length, int rendererKind, ShaderErrorList& errors)
{
    ParsedRenderState bottom;
    // The fog defaults are tied to property names rather than to the literal 0. The names go
    // through the installed interner, so their IDs match whichever callbacks are active at this
    // moment.
    bottom.fogStart = FloatVal(0.0f, InternPropertyName("duzad_FogStart"));
    bottom.fogEnd = FloatVal(0.0f, InternPropertyName("duzad_FogEnd"));
    bottom.fogDensity = FloatVal(0.0f, InternPropertyName("duzad_FogDensity"));
    bottom.fogColor = VectorVal();
    bottom.fogColor.nameID = InternPropertyName("duzad_FogColor");
    g_LastParsedName.clear();

    ParsedShader* root = new ParsedShader();
    ShaderLabLexer lexer;
    lexer.Begin(text, length, &errors);
    int result;
    {
        // The inner scope destroys the parser before the lexer is ended and before root can be
        // deleted, as it was handed both.
        ShaderLabParser parser(lexer, *root, errors, rendererKind, bottom);
        result = parser.Parse();
        // The parser's destructor frees the states still pushed.
    }
    lexer.End();
    // Stored for a failed parse as well, so the caller can still tell which shader it was. It has
    // to come before the delete, which destroys the name.
    g_LastParsedName = root->name;
    if (result != 0)
    {
        delete root;
        return nullptr;
    }
    return root;
}

namespace
{
// Tags come out in the order of their IDs, meaning the order in which the names were first seen,
// not alphabetically. An empty map prints as tags { }.
void AppendTags(std::string& out, const std::map<int, int>& tags)
{
    out += " tags {";
    for (const auto& tag : tags)
        out += FormatString(" \"%s\"=\"%s\"", TagIDToName(tag.first), TagIDToName(tag.second));
    out += " }";
}

std::string DescribeFloat(const FloatVal& value)
{
    // A bound property name takes precedence over the literal, which is then not printed.
    if (value.nameID != -1)
        return std::string("[") + PropertyNameText(value.nameID) + "]";
    return FormatString("%g", value.val);
}

// One name can stand for the whole vector; without it each component may still be named on its
// own, as in (1,[_Glow],0,1).
std::string DescribeVector(const VectorVal& value)
{
    if (value.nameID != -1)
        return std::string("[") + PropertyNameText(value.nameID) + "]";
    return "(" + DescribeFloat(value.val[0]) + "," + DescribeFloat(value.val[1]) + "," + DescribeFloat(value.val[2]) +
           "," + DescribeFloat(value.val[3]) + ")";
}

void DescribeChannels(std::string& out, const ParsedChannelBindings& channels)
{
    out += FormatString(" channels targets 0x%x sources 0x%x", channels.targetMask, channels.sourceMask);
}
} // namespace

// Prints properties first, then each subshader with its passes in stored order, then fallback and
// dependencies. IDs are resolved through the current tables, so tag names must not have been
// cleared and the interner must be the one used for the parse.
std::string DescribeParsedShader(const ParsedShader& shader)
{
    static const char* const kKinds[] = {"color", "vector", "float", "range", "texture"};
    std::string out = "Shader \"" + shader.name + "\"\n";
    for (const ParsedProperty& p : shader.properties)
    {
        out += FormatString("  property %s \"%s\" %s", p.name.c_str(), p.description.c_str(),
                            p.kind >= 0 && p.kind < 5 ? kKinds[p.kind] : "?");
        if (p.kind == kPropTexture)
            out += FormatString(" \"%s\" dim %d texgen %d matrix \"%s\"\n", p.texture.defaultTextureName.c_str(),
                                p.texture.dimension, p.texture.texGen, p.texture.matrixName.c_str());
        else
            out += FormatString(" %g %g %g %g\n", p.values[0], p.values[1], p.values[2], p.values[3]);
    }
    for (const ParsedSubShader* sub : shader.subShaders)
    {
        out += FormatString("  subshader lod %d", sub->lod);
        AppendTags(out, sub->tags);
        out += "\n";
        for (const ParserBasePass* base : sub->passes)
        {
            // GetKind decides which cast is valid. The two special kinds are handled and left with
            // continue, so whatever remains is treated as a full ParserPass.
            if (base->GetKind() == kParsedUsePass)
            {
                out += "    usepass \"" + static_cast<const ParserUsePass*>(base)->useName + "\"\n";
                continue;
            }
            if (base->GetKind() == kParsedGrabPass)
            {
                const ParserGrabPass* grab = static_cast<const ParserGrabPass*>(base);
                out += "    grabpass name \"" + grab->passName + "\" texture \"" + grab->textureName + "\"";
                AppendTags(out, grab->tags);
                out += "\n";
                continue;
            }
            const ParserPass* pass = static_cast<const ParserPass*>(base);
            const ParsedRenderState& s = pass->state;
            out += "    pass \"" + s.passName + "\"";
            AppendTags(out, s.tags);
            out += "\n";
            // The strings returned by DescribeFloat are temporaries that live until the end of
            // this statement, so their c_str pointers stay valid during the call.
            out += FormatString("      ztest %d zwrite %d cull %d lighting %d separatespecular %d alphatest %d %s "
                                "colormask %d colormaterial %d alphatomask %d\n",
                                s.depthFunc, s.depthWrite, s.cullMode, s.lighting, s.separateSpecular, s.alphaTest,
                                DescribeFloat(s.alphaTestRef).c_str(), s.colorWriteMask, s.colorMaterial,
                                s.alphaToMask);
            out += FormatString("      blend %d %d, %d %d op %d, %d offset %g, %g\n", s.srcBlend, s.dstBlend,
                                s.srcBlendAlpha, s.dstBlendAlpha, s.blendOp, s.blendOpAlpha, s.offsetFactor,
                                s.offsetUnits);
            out += "      color " + DescribeVector(s.color) + " ambient " + DescribeVector(s.ambient) + " diffuse " +
                   DescribeVector(s.diffuse) + " specular " + DescribeVector(s.specular) + " emission " +
                   DescribeVector(s.emission) + " shininess " + DescribeFloat(s.shininess) + "\n";
            out += FormatString("      fog mode %d color %s density %s range %s, %s\n", s.fogMode,
                                DescribeVector(s.fogColor).c_str(), DescribeFloat(s.fogDensity).c_str(),
                                DescribeFloat(s.fogStart).c_str(), DescribeFloat(s.fogEnd).c_str());
            out += "     ";
            DescribeChannels(out, s.channels);
            out += "\n";
            for (const SetTextureStage& stage : pass->stages)
            {
                out += FormatString("      settexture [%s] combine 0x%08x / 0x%08x",
                                    PropertyNameText(stage.textureName), stage.colorCombiner, stage.alphaCombiner);
                // -1 marks a stage without a matrix, so nothing is printed for it.
                if (stage.matrixName != -1)
                    out += std::string(" matrix [") + PropertyNameText(stage.matrixName) + "]";
                if (stage.hasConstantColor)
                    out += " constant " + DescribeVector(stage.constantColor);
                out += "\n";
            }
            // Slot 0 is not printed; slot 1 is labelled vp and slot 2 fp. A null slot means the
            // pass has no such program.
            for (int slot = 1; slot < 3; ++slot)
            {
                if (pass->programs[slot] == nullptr)
                    continue;
                out += slot == 1 ? "      program vp\n" : "      program fp\n";
                for (const ParsedSubProgram& sp : pass->programs[slot]->subPrograms)
                {
                    // The cast makes the mask's type match %llx whatever integer type the field
                    // has.
                    out += FormatString("        subprogram keywords 0x%016llx text %zu bytes",
                                        static_cast<unsigned long long>(sp.keywordMask), sp.text.size());
                    DescribeChannels(out, sp.channels);
                    out += "\n";
                    for (const ParsedParameter& v : sp.vectorParams)
                        out += FormatString("          vector %d [%s] %d\n", v.index, v.name.c_str(), v.count);
                    for (const ParsedParameter& m : sp.matrixParams)
                        out += FormatString("          matrix %d [%s] %d\n", m.index, m.name.c_str(), m.count);
                    for (const ParsedParameter& t : sp.textureParams)
                        out += FormatString("          texture %d [%s] %d\n", t.index, t.name.c_str(), t.count);
                }
            }
        }
    }
    // The fallback name and the off flag are tested separately, so both lines appear if both are
    // set.
    if (!shader.fallbackName.empty())
        out += "  fallback \"" + shader.fallbackName + "\"\n";
    if (shader.fallbackOff)
        out += "  fallback off\n";
    for (const auto& dependency : shader.dependencies)
        out += "  dependency \"" + dependency.first + "\" = \"" + dependency.second + "\"\n";
    return out;
}
} // namespace ShaderLab
