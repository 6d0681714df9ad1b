/*
 * Recursive-descent parser that reads tokens from the lexer with one token of look-ahead and fills
 * the root with properties, subshaders and passes. Render state lives on a stack: a category,
 * subshader or pass pushes a copy of the state around it, state commands change the top, and a
 * finished pass takes a copy. Program blocks wait in m_Programs until the pass that holds them is
 * complete. A method that meets a syntax error reports it through Fail and returns false, callers
 * pass that up, and Parse returns the result code. The lexer has to be started before Parse;
 * states and blocks left by a failed parse are freed by the destructor.
 */
#include "External/shaderlab/Library/ShaderLabParser.h"

#include "Runtime/Utilities/Word.h"

#include <climits>
#include <cmath>

namespace ShaderLab
{
namespace
{
// Brings the names given by Name, in a pass or a GrabPass, to one case before they are stored.
std::string Upper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = ToUpper(c);
    return out;
}

// Parse-stack entries one nesting level holds (keyword, "{", the lists
// inside); the stack limit counts these.
const int kEntriesPerLevel = 4;
} // namespace

// Looks for the renderer's word anywhere in the subprogram's header string, with case. The null
// renderer keeps nothing, and a kind without a case here keeps everything.
bool KeepSubProgram(int rendererKind, const std::string& text)
{
    const char* wanted = nullptr;
    switch (rendererKind)
    {
    case kRendererOpenGL: wanted = "opengl"; break;
    case kRendererD3D9: wanted = "d3d9"; break;
    case kRendererD3D11: wanted = "d3d11"; break;
    case kRendererPS3: wanted = "ps3"; break;
    case kRendererXbox360: wanted = "xbox360"; break;
    // The trailing space matters: without it "gles" would also be found in "glesdesktop ".
    case kRendererGLES20: wanted = "gles "; break;
    case kRendererFlash: wanted = "flash"; break;
    case kRendererGLES20Desktop: wanted = "glesdesktop "; break;
    case kRendererNull: return false;
    default: return true;
    }
    return text.find(wanted) != std::string::npos;
}

ShaderLabParser::ShaderLabParser(ShaderLabLexer& lexer, ParsedShader& root, ShaderErrorList& errors,
                                 int rendererKind, ParsedRenderState& bottom)
    : m_Lexer(lexer), m_Root(root), m_Errors(errors), m_Renderer(rendererKind)
{
    // The bottom state belongs to the caller and has to outlive the parser. Pop and the destructor
    // stop above it, so the stack is not empty at any time after this.
    m_Stack.push_back(&bottom);
}

// After a failed parse the stack still holds the states of the open blocks, and m_Programs holds
// the blocks no pass has taken.
ShaderLabParser::~ShaderLabParser()
{
    while (m_Stack.size() > 1)
        Pop();
    for (ParsedProgramBlock*& block : m_Programs)
    {
        delete block;
        block = nullptr;
    }
}

// Overwrites m_Value, so a name or code that is needed later has to be copied before this call.
void ShaderLabParser::Next()
{
    m_Token = m_Lexer.Scan(m_Value);
}

// Only the first failure is reported. Callers may call this again while they unwind, and a result
// that is already set, such as 2 for the nesting limit, stays. The constant false allows "return
// Fail()".
bool ShaderLabParser::Fail()
{
    if (m_Result == 0)
    {
        m_Errors.Add("Parse error: syntax error", m_Lexer.GetLine(), false);
        m_Result = 1;
    }
    return false;
}

// On a match this already scans the following token, in whatever lexical state the lexer is in by
// then. On a mismatch the token stays where it is.
bool ShaderLabParser::Expect(int token)
{
    if (m_Token != token)
        return Fail();
    Next();
    return true;
}

bool ShaderLabParser::ExpectString(std::string& out)
{
    if (m_Token != kTokString)
        return Fail();
    out = m_Value.text;
    Next();
    return true;
}

bool ShaderLabParser::ExpectNumber(float& out)
{
    if (m_Token != kTokNumber)
        return Fail();
    out = m_Value.number;
    Next();
    return true;
}

int ShaderLabParser::Truncate(float value) const
{
    // Toward zero, saturated to the int32 range (NaN gives 0).
    if (!(value == value))
        return 0;
    // As a float this constant is 2147483648, so the largest value that reaches the cast is
    // 2147483520, which fits an int.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

// The copy makes a nested block start with everything set around it, and its changes vanish with
// Pop unless they are copied out. States are separate heap objects, so a reference to a lower one
// survives a Push.
void ShaderLabParser::Push()
{
    m_Stack.push_back(new ParsedRenderState(Top()));
}

void ShaderLabParser::Pop()
{
    if (m_Stack.size() > 1)
    {
        delete m_Stack.back();
        m_Stack.pop_back();
    }
}

// Returns 0 for a shader that follows the grammar, 1 after a syntax error and 2 when categories
// nest too deeply. Errors that do not stop the parse, such as a duplicate program, appear only in
// the error list.
int ShaderLabParser::Parse()
{
    m_Result = 0;
    // The shader's own braces count as the first level; ParseCategory adds 4 for each category
    // that is open.
    m_Depth = kEntriesPerLevel;
    Next();
    if (!Expect(kTokShader))
        return m_Result;
    // The comma operator runs Fail first, so the m_Result returned is the one it has just set.
    if (m_Token != kTokString)
        return Fail(), m_Result;
    m_Root.name = m_Value.text;
    Next();
    if (!Expect('{'))
        return m_Result;
    if (m_Token == kTokProperties && !ParseProperties())
        return m_Result;
    if (!ParseShaderItems() || !Expect('}'))
        return m_Result;
    // Nothing may follow the shader's closing brace: one shader per text.
    if (m_Token != kTokEnd)
        Fail();
    return m_Result;
}

bool ShaderLabParser::ParseProperties()
{
    Next();
    if (!Expect('{'))
        return false;
    // A property name has to scan as an identifier. A bare keyword such as Color ends the list,
    // and the missing "}" then fails; "_Color" is longer than the keyword and passes.
    while (m_Token == kTokIdentifier)
    {
        if (!ParseProperty())
            return false;
    }
    return Expect('}');
}

bool ShaderLabParser::ParseVectorLiteral(float out[4])
{
    if (!Expect('(') || !ExpectNumber(out[0]) || !Expect(',') || !ExpectNumber(out[1]) || !Expect(',') ||
        !ExpectNumber(out[2]))
        return false;
    // The fourth component is optional: "(1, 0, 0)" gives 1, 0, 0, 1.
    out[3] = 1.0f;
    if (m_Token == ',')
    {
        Next();
        if (!ExpectNumber(out[3]))
            return false;
    }
    return Expect(')');
}

// Reads name ("description", type) = default. The type is checked before the "=", the default
// after it.
bool ShaderLabParser::ParseProperty()
{
    ParsedProperty prop;
    prop.name = m_Value.text;
    Next();
    if (!Expect('(') || !ExpectString(prop.description) || !Expect(','))
        return false;
    // Both are kept because Next overwrites them while the default is still to be read. For a
    // texture the dimension is the keyword's code, 2 for "2D" and 4 for "Cube".
    const int type = m_Token;
    const int dimension = m_Value.code;
    float rangeMin = 0.0f, rangeMax = 0.0f;
    switch (type)
    {
    case kTokColor:
    case kTokVector:
    case kTokFloat: Next(); break;
    case kTokRange:
        Next();
        if (!Expect('(') || !ExpectNumber(rangeMin) || !Expect(',') || !ExpectNumber(rangeMax) || !Expect(')'))
            return false;
        break;
    case kTokTextureDimension: Next(); break;
    default: return Fail();
    }
    if (!Expect(')') || !Expect('='))
        return false;
    switch (type)
    {
    case kTokColor:
    case kTokVector:
        prop.kind = type == kTokColor ? kPropColor : kPropVector;
        if (!ParseVectorLiteral(prop.values))
            return false;
        break;
    case kTokFloat:
        // A Float declared with a bracketed default, such as "(1, 2, 3, 4)", is stored as a
        // vector.
        if (m_Token == '(')
        {
            prop.kind = kPropVector;
            if (!ParseVectorLiteral(prop.values))
                return false;
        }
        else
        {
            prop.kind = kPropFloat;
            if (!ExpectNumber(prop.values[0]))
                return false;
        }
        break;
    case kTokRange:
        prop.kind = kPropRange;
        if (!ExpectNumber(prop.values[0]))
            return false;
        // A range keeps its default first: "Range(0, 2)) = 0.5" fills values with 0.5, 0, 2. The
        // default is stored as written, not clamped to the limits.
        prop.values[1] = rangeMin;
        prop.values[2] = rangeMax;
        break;
    // Only a texture can get here, since the first switch has refused every other token.
    default:
        prop.kind = kPropTexture;
        prop.texture.dimension = dimension;
        if (!ExpectString(prop.texture.defaultTextureName))
            return false;
        // The option block may be left out. Dimension and lightmap words are accepted and dropped,
        // TexGen and Matrix are stored, and a repeated one replaces the earlier. The closing brace
        // also takes the lexer out of the texture state that the dimension word started.
        if (m_Token == '{')
        {
            Next();
            for (;;)
            {
                if (m_Token == kTokTextureDimension || m_Token == kTokLightmapMode)
                    Next();
                else if (m_Token == kTokTexGen)
                {
                    Next();
                    if (m_Token != kTokTexGenMode)
                        return Fail();
                    prop.texture.texGen = m_Value.code;
                    Next();
                }
                else if (m_Token == kTokMatrix)
                {
                    Next();
                    if (m_Token != kTokBracketedName)
                        return Fail();
                    prop.texture.matrixName = m_Value.text;
                    Next();
                }
                else
                    break;
            }
            if (!Expect('}'))
                return false;
        }
        break;
    }
    // Added only when complete, so a property that fails halfway leaves no entry.
    m_Root.properties.push_back(std::move(prop));
    return true;
}

// Shared by the shader's top level and by categories. It returns true at the first token that is
// not an item and leaves it to the caller to check that this is the closing brace.
bool ShaderLabParser::ParseShaderItems()
{
    for (;;)
    {
        switch (m_Token)
        {
        case kTokCategory:
            if (!ParseCategory())
                return false;
            break;
        case kTokSubShader:
            if (!ParseSubShader())
                return false;
            break;
        case kTokFallback:
            Next();
            if (m_Token == kTokOff)
            {
                m_Root.fallbackOff = true;
                Next();
                break;
            }
            if (!ExpectString(m_Root.fallbackName))
                return false;
            if (m_Token == ',')
            {
                Next();
                // The number after the fallback name has to be there once a comma is, but its
                // value is dropped.
                float ignored;
                if (!ExpectNumber(ignored))
                    return false;
            }
            break;
        case kTokDependency:
        {
            Next();
            std::pair<std::string, std::string> dependency;
            if (!ExpectString(dependency.first) || !Expect('=') || !ExpectString(dependency.second))
                return false;
            m_Root.dependencies.push_back(std::move(dependency));
            break;
        }
        default: return true;
        }
    }
}

// This is the block that can contain itself, through ParseShaderItems, so it is the one that
// checks the depth. State commands have to come first: after the first item in the category none
// is accepted.
bool ShaderLabParser::ParseCategory()
{
    Next();
    if (m_Token != '{')
        return Fail();
    m_Depth += kEntriesPerLevel;
    // With 4 for the shader itself, n open categories make a depth of 4 + 4n.
    if (m_Depth > kParseStackLimit)
    {
        m_Errors.Add("Parse error: memory exhausted", m_Lexer.GetLine(), false);
        // Set directly, without Fail. The Fail calls of the enclosing categories then find a
        // result and add no second message.
        m_Result = 2;
        return false;
    }
    Push();
    Next();
    if (!ParseStateList() || !ParseShaderItems() || m_Token != '}')
        return Fail();
    Pop();
    m_Depth -= kEntriesPerLevel;
    Next();
    return true;
}

bool ShaderLabParser::ParseSubShader()
{
    Next();
    if (m_Token != '{')
        return Fail();
    Push();
    Next();
    ParsedSubShader* sub = new ParsedSubShader();
    // Attached at once, so the root frees it whatever happens next.
    m_Root.subShaders.push_back(sub);
    // At least one pass is required. State commands change the subshader's own state, so they hold
    // for the next pass and those after it; after the last pass only "}" may follow.
    do
    {
        if (!ParseStateList() || !ParsePass(sub->passes))
            return false;
    } while (m_Token != '}');
    // Read at the end, so tags and LOD set between passes count, as do those inherited from a
    // category. This must come before Pop, which deletes the state.
    sub->tags = Top().tags;
    sub->lod = Top().lod;
    Pop();
    Next();
    return true;
}

bool ShaderLabParser::ParsePass(std::vector<ParserBasePass*>& passes)
{
    if (m_Token == kTokUsePass)
    {
        Next();
        std::string name;
        if (!ExpectString(name))
            return false;
        passes.push_back(new ParserUsePass(name));
        return true;
    }
    if (m_Token == kTokGrabPass)
        return ParseGrabPass(passes);
    if (m_Token != kTokPass)
        return Fail();
    Next();
    if (m_Token != '{')
        return Fail();
    Push();
    // A Program command is also accepted outside a pass, in a category or subshader. Clearing the
    // slots here keeps such a block out of this pass.
    for (ParsedProgramBlock*& block : m_Programs)
    {
        delete block;
        block = nullptr;
    }
    Next();
    if (!ParseStateList())
        return false;
    std::vector<SetTextureStage> stages;
    // Texture stages come after the state commands: once a SetTexture is read, a state command in
    // the same pass is a syntax error.
    while (m_Token == kTokSetTexture)
    {
        if (!ParseTextureStage(stages))
            return false;
    }
    if (m_Token != '}')
        return Fail();
    // Created only when the whole body has been read, so the failing returns above have no pass to
    // free.
    ParserPass* pass = new ParserPass();
    pass->state = Top();
    pass->stages = std::move(stages);
    // Ownership moves to the pass. Clearing the slot keeps the next pass and the destructor from
    // deleting the block a second time.
    for (int i = 0; i < 3; ++i)
    {
        pass->programs[i] = m_Programs[i];
        m_Programs[i] = nullptr;
    }
    passes.push_back(pass);
    Pop();
    Next();
    return true;
}

bool ShaderLabParser::ParseGrabPass(std::vector<ParserBasePass*>& passes)
{
    Next();
    if (!Expect('{'))
        return false;
    ParserGrabPass* grab = new ParserGrabPass();
    // Put in the list before its body is read, so the early returns below leave it reachable.
    passes.push_back(grab);
    for (;;)
    {
        if (m_Token == kTokTags)
        {
            Next();
            std::map<int, int> tags;
            if (!Expect('{') || !ParseTagList(tags) || !Expect('}'))
                return false;
            // insert leaves a key that is already there, so between two Tags blocks the first
            // value of a tag holds.
            for (const auto& tag : tags)
                grab->tags.insert(tag);
        }
        else if (m_Token == kTokName)
        {
            Next();
            std::string name;
            if (!ExpectString(name))
                return false;
            grab->passName = Upper(name);
        }
        else if (m_Token == kTokString)
        {
            grab->textureName = m_Value.text;
            Next();
        }
        else
            break;
    }
    return Expect('}');
}

// Has to list the same tokens as the switch in ParseStateCommand. A command missing here ends the
// state list and then fails in the caller; one missing there fails in the switch.
bool ShaderLabParser::IsStateCommand() const
{
    switch (m_Token)
    {
    case kTokLOD:
    case kTokName:
    case kTokTags:
    case kTokBindChannels:
    case kTokMaterial:
    case kTokFog:
    case kTokColor:
    case kTokLighting:
    case kTokAlphaToMask:
    case kTokSeparateSpecular:
    case kTokZWrite:
    case kTokZTest:
    case kTokAlphaTest:
    case kTokCull:
    case kTokColorMask:
    case kTokColorMaterial:
    case kTokBlend:
    case kTokBlendOp:
    case kTokOffset:
    case kTokProgram: return true;
    default: return false;
    }
}

// An empty list is fine. It ends at the first token that is no state command, which the caller
// judges.
bool ShaderLabParser::ParseStateList()
{
    while (IsStateCommand())
    {
        if (!ParseStateCommand())
            return false;
    }
    return true;
}

// Name and value have to be written alike, both quoted or both bare words. Within one list a
// repeated name takes the last value, because operator[] overwrites.
bool ShaderLabParser::ParseTagList(std::map<int, int>& tags)
{
    while (m_Token == kTokIdentifier || m_Token == kTokString)
    {
        const int kind = m_Token;
        std::string name = m_Value.text;
        Next();
        if (!Expect('=') || m_Token != kind)
            return Fail();
        tags[TagNameToID(name.c_str())] = TagNameToID(m_Value.text.c_str());
        Next();
    }
    return true;
}

// The lexer turns True and False into the same tokens as On and Off in the normal state, so those
// spellings work here too.
bool ShaderLabParser::ParseOnOff(bool& out)
{
    if (m_Token == kTokOn)
        out = true;
    else if (m_Token == kTokOff)
        out = false;
    else
        return Fail();
    Next();
    return true;
}

// Takes a plain number or a "[name]". A name is stored by its interned id, with 0 as the number
// beside it.
bool ShaderLabParser::ParseFloatValue(FloatVal& out)
{
    if (m_Token == kTokNumber)
        out = FloatVal(m_Value.number);
    else if (m_Token == kTokBracketedName)
        out = FloatVal(0.0f, InternPropertyName(m_Value.text.c_str()));
    else
        return Fail();
    Next();
    return true;
}

bool ShaderLabParser::ParseColorValue(VectorVal& out)
{
    if (m_Token == kTokBracketedName)
    {
        // Starts from a fresh value so that components inherited from an outer block do not stay
        // next to the name.
        out = VectorVal();
        out.nameID = InternPropertyName(m_Value.text.c_str());
        Next();
        return true;
    }
    // Each component may itself be a number or a "[name]", and the fourth is 1 when left out.
    // Filled on the side, so out keeps its old value if the list breaks off.
    VectorVal value(0.0f, 0.0f, 0.0f, 1.0f);
    if (!Expect('(') || !ParseFloatValue(value.val[0]) || !Expect(',') || !ParseFloatValue(value.val[1]) ||
        !Expect(',') || !ParseFloatValue(value.val[2]))
        return false;
    if (m_Token == ',')
    {
        Next();
        if (!ParseFloatValue(value.val[3]))
            return false;
    }
    if (!Expect(')'))
        return false;
    out = value;
    return true;
}

// Called only when IsStateCommand holds. The lexer has already switched state on the command word,
// so the Next below reads the argument in the right one: after ZTest, "LEqual" arrives as
// kTokCompareFunc with code 4.
bool ShaderLabParser::ParseStateCommand()
{
    ParsedRenderState& state = Top();
    const int command = m_Token;
    Next();
    switch (command)
    {
    case kTokLOD:
    {
        float lod;
        if (!ExpectNumber(lod))
            return false;
        state.lod = Truncate(lod);
        return true;
    }
    case kTokName:
    {
        std::string name;
        if (!ExpectString(name))
            return false;
        state.passName = Upper(name);
        return true;
    }
    case kTokTags:
    {
        std::map<int, int> tags;
        if (!Expect('{') || !ParseTagList(tags) || !Expect('}'))
            return false;
        // The pushed state already holds the outer tags, and insert does not replace them, so an
        // inherited value wins over one given here.
        for (const auto& tag : tags)
            state.tags.insert(tag);
        return true;
    }
    case kTokBindChannels:
    {
        if (!Expect('{') || m_Token != kTokBind)
            return Fail();
        // Bindings gather in a local set and are merged into the state only after the closing
        // brace, so a broken block changes nothing.
        ParsedChannelBindings binds;
        while (m_Token == kTokBind)
        {
            Next();
            std::string source;
            // The lexer's channel state, entered at Bind, lasts through the string and the comma,
            // which is why "Color" here is a channel and not a command.
            if (!ExpectString(source) || !Expect(',') || m_Token != kTokChannel)
                return Fail();
            BindChannel(binds, SourceChannelFromName(source), m_Value.code, true, &m_Errors);
            Next();
        }
        if (!Expect('}'))
            return false;
        state.channels.Merge(binds);
        return true;
    }
    case kTokMaterial:
    {
        if (m_Token != '{')
            return Fail();
        // Values go into a pushed copy, and the state below gets them only when the block is
        // complete.
        Push();
        Next();
        for (;;)
        {
            ParsedRenderState& inner = Top();
            const int item = m_Token;
            if (item == kTokAmbient || item == kTokDiffuse || item == kTokSpecular || item == kTokEmission)
            {
                Next();
                VectorVal& target = item == kTokAmbient   ? inner.ambient
                                    : item == kTokDiffuse ? inner.diffuse
                                    : item == kTokSpecular ? inner.specular
                                                           : inner.emission;
                if (!ParseColorValue(target))
                    return false;
            }
            else if (item == kTokShininess)
            {
                Next();
                if (!ParseFloatValue(inner.shininess))
                    return false;
            }
            else
                break;
        }
        if (m_Token != '}')
            return Fail();
        const ParsedRenderState& inner = Top();
        // The Push above guarantees a state below the top. Only the five material fields are
        // carried down; they have to be copied before Pop deletes their source.
        ParsedRenderState& below = *m_Stack[m_Stack.size() - 2];
        below.ambient = inner.ambient;
        below.diffuse = inner.diffuse;
        below.specular = inner.specular;
        below.emission = inner.emission;
        below.shininess = inner.shininess;
        Pop();
        Next();
        return true;
    }
    case kTokFog:
    {
        if (m_Token != '{')
            return Fail();
        // Works like the material block: a pushed copy is filled, then its five fog fields are
        // copied down.
        Push();
        Next();
        for (;;)
        {
            ParsedRenderState& inner = Top();
            if (m_Token == kTokColor)
            {
                Next();
                if (!ParseColorValue(inner.fogColor))
                    return false;
            }
            else if (m_Token == kTokMode)
            {
                Next();
                if (m_Token != kTokFogMode)
                    return Fail();
                // Codes from the lexer: Off 0, Linear 1, Exp 2, Exp2 3, Global -1.
                inner.fogMode = m_Value.code;
                Next();
            }
            else if (m_Token == kTokDensity)
            {
                Next();
                if (!ParseFloatValue(inner.fogDensity))
                    return false;
            }
            else if (m_Token == kTokRange)
            {
                Next();
                // "Range 10, 50" sets the start to 10 and the end to 50; the comma is required.
                if (!ParseFloatValue(inner.fogStart) || !Expect(',') || !ParseFloatValue(inner.fogEnd))
                    return false;
            }
            else
                break;
        }
        if (m_Token != '}')
            return Fail();
        const ParsedRenderState& inner = Top();
        ParsedRenderState& below = *m_Stack[m_Stack.size() - 2];
        below.fogColor = inner.fogColor;
        below.fogMode = inner.fogMode;
        below.fogDensity = inner.fogDensity;
        below.fogStart = inner.fogStart;
        below.fogEnd = inner.fogEnd;
        Pop();
        Next();
        return true;
    }
    case kTokColor: return ParseColorValue(state.color);
    case kTokLighting: return ParseOnOff(state.lighting);
    case kTokAlphaToMask: return ParseOnOff(state.alphaToMask);
    case kTokSeparateSpecular: return ParseOnOff(state.separateSpecular);
    case kTokZWrite: return ParseOnOff(state.depthWrite);
    case kTokZTest:
        // After ZTest the lexer gives True the code of LEqual, 4, and turns False into kTokOff,
        // which stores 0.
        if (m_Token == kTokCompareFunc)
            state.depthFunc = m_Value.code;
        else if (m_Token == kTokOff)
            state.depthFunc = 0;
        else
            return Fail();
        Next();
        return true;
    case kTokAlphaTest:
        // Off takes no reference value, but a compare function has to be followed by one:
        // "AlphaTest Greater 0.5" stores 5 and 0.5.
        if (m_Token == kTokOff)
        {
            state.alphaTest = 0;
            Next();
            return true;
        }
        if (m_Token != kTokCompareFunc)
            return Fail();
        state.alphaTest = m_Value.code;
        Next();
        return ParseFloatValue(state.alphaTestRef);
    case kTokCull:
        if (m_Token == kTokCullMode)
            state.cullMode = m_Value.code;
        else if (m_Token == kTokOff)
            state.cullMode = 0;
        else
            return Fail();
        Next();
        return true;
    case kTokColorMask:
        if (m_Token == kTokColorMaskValue)
            state.colorWriteMask = m_Value.code;
        else if (m_Token == kTokOff)
            state.colorWriteMask = 0;
        else
            return Fail();
        Next();
        return true;
    case kTokColorMaterial:
        if (m_Token != kTokColorMaterialMode)
            return Fail();
        state.colorMaterial = m_Value.code;
        Next();
        return true;
    case kTokBlend:
    {
        if (m_Token == kTokOff)
        {
            // Off is stored as the pair One, Zero, whose lexer codes are 1 and 0.
            state.srcBlend = state.srcBlendAlpha = 1;
            state.dstBlend = state.dstBlendAlpha = 0;
            Next();
            return true;
        }
        int factors[4];
        for (int i = 0; i < 2; ++i)
        {
            if (m_Token != kTokBlendFactor)
                return Fail();
            factors[i] = m_Value.code;
            Next();
        }
        // The alpha factors repeat the colour ones unless a comma brings a second pair: "SrcAlpha
        // OneMinusSrcAlpha" gives 5, 10, 5, 10, and with ", One Zero" it gives 5, 10, 1, 0.
        factors[2] = factors[0];
        factors[3] = factors[1];
        if (m_Token == ',')
        {
            Next();
            for (int i = 2; i < 4; ++i)
            {
                if (m_Token != kTokBlendFactor)
                    return Fail();
                factors[i] = m_Value.code;
                Next();
            }
        }
        state.srcBlend = factors[0];
        state.dstBlend = factors[1];
        state.srcBlendAlpha = factors[2];
        state.dstBlendAlpha = factors[3];
        return true;
    }
    case kTokBlendOp:
        if (m_Token != kTokBlendOpValue)
            return Fail();
        // A single operation serves colour and alpha; "Min, Max" gives 3 for colour and 4 for
        // alpha.
        state.blendOp = state.blendOpAlpha = m_Value.code;
        Next();
        if (m_Token == ',')
        {
            Next();
            if (m_Token != kTokBlendOpValue)
                return Fail();
            state.blendOpAlpha = m_Value.code;
            Next();
        }
        return true;
    case kTokOffset:
        return ExpectNumber(state.offsetFactor) && Expect(',') && ExpectNumber(state.offsetUnits);
    case kTokProgram: return ParseProgram();
    default: return Fail();
    }
}

bool ShaderLabParser::ParseProgram()
{
    std::string type;
    if (!ExpectString(type) || !Expect('{'))
        return false;
    // Owned by this method until it goes into a slot, so each failing return below has to delete
    // it.
    ParsedProgramBlock* block = new ParsedProgramBlock();
    while (m_Token == kTokSubProgram)
    {
        Next();
        bool skipped = false;
        if (m_Token == kTokString)
        {
            // A subprogram for another renderer is still parsed to its closing brace, so its
            // syntax has to be right too; only the storing is left out. One without a header
            // string is kept.
            skipped = !KeepSubProgram(m_Renderer, m_Value.text);
            Next();
        }
        ParsedSubProgram program;
        if (m_Token != '{')
        {
            delete block;
            return Fail();
        }
        Next();
        if (!ParseProgramItems(program, skipped) || m_Token != '}')
        {
            delete block;
            return Fail();
        }
        Next();
        if (!skipped)
            block->subPrograms.push_back(std::move(program));
    }
    if (m_Token != '}')
    {
        delete block;
        return Fail();
    }
    const int slot = type == "vp" ? 1 : type == "fp" ? 2 : 0;
    // An unknown type is reported and its block dropped, yet the method returns true and m_Result
    // stays 0, so the rest of the shader is still read.
    if (slot == 0)
    {
        m_Errors.Add("Shader program had errors", m_Lexer.GetLine(), false);
        delete block;
    }
    else
    {
        // A second block of the same type is reported, then replaces the first, which has to be
        // deleted here.
        if (m_Programs[slot] != nullptr)
        {
            m_Errors.Add("Shader program of type '" + type + "' already exists", m_Lexer.GetLine(), false);
            delete m_Programs[slot];
        }
        m_Programs[slot] = block;
    }
    Next();
    return true;
}

// Reads items until a token that is none and leaves the check for "}" to ParseProgram. With
// skipped set, each case still consumes its tokens but stores nothing.
bool ShaderLabParser::ParseProgramItems(ParsedSubProgram& program, bool skipped)
{
    for (;;)
    {
        const int item = m_Token;
        switch (item)
        {
        case kTokString:
            if (!skipped)
                program.text = m_Value.text;
            Next();
            break;
        case kTokBind:
        {
            Next();
            std::string source;
            if (!ExpectString(source) || m_Token != kTokChannel)
                return Fail();
            if (!skipped)
                BindChannel(program.channels, SourceChannelFromName(source), m_Value.code, false, nullptr);
            Next();
            break;
        }
        case kTokFloat:
        case kTokVector:
        case kTokMatrix:
        {
            Next();
            float number;
            if (!ExpectNumber(number) || m_Token != kTokBracketedName)
                return Fail();
            ParsedParameter param;
            param.index = Truncate(number);
            param.name = m_Value.text;
            // A float has one component, a vector four. A matrix starts with 4 as well, which a
            // number after its name replaces.
            param.count = item == kTokFloat ? 1 : 4;
            // Taken before Next, because the token after the name may be on a later line and would
            // move the reported position.
            const int line = m_Lexer.GetLine();
            Next();
            if (item == kTokMatrix && m_Token == kTokNumber)
            {
                param.count = Truncate(m_Value.number);
                Next();
            }
            if (skipped)
                break;
            // Reported and left out, but not a syntax error, so the next item is read as usual.
            if (param.index < 0)
            {
                m_Errors.Add("Negative parameter index " + FormatDecimalInt(param.index) + " for '" + param.name + "'",
                             line, false);
                break;
            }
            std::vector<ParsedParameter>* list;
            // Order matters: after a ConstBuffer item, parameters belong to the latest buffer;
            // before the first one they belong to the program itself.
            if (!program.constantBuffers.empty())
                list = item == kTokMatrix ? &program.constantBuffers.back().matrixParams
                                          : &program.constantBuffers.back().vectorParams;
            else
                list = item == kTokMatrix ? &program.matrixParams : &program.vectorParams;
            list->push_back(std::move(param));
            break;
        }
        case kTokSetTexture:
        {
            Next();
            ParsedParameter param;
            bool hasUnit = false;
            if (m_Token == kTokNumber)
            {
                param.index = Truncate(m_Value.number);
                hasUnit = true;
                Next();
            }
            if (m_Token != kTokBracketedName)
                return Fail();
            param.name = m_Value.text;
            const int line = m_Lexer.GetLine();
            Next();
            if (m_Token != kTokTextureDimension)
                return Fail();
            param.count = m_Value.code;
            Next();
            if (skipped)
                break;
            // Without a number, the unit is the count of textures stored so far: after two it is
            // 2. A ninth texture would get 8 and be reported below. The count field holds the
            // dimension code here.
            if (!hasUnit)
                param.index = int(program.textureParams.size());
            if (param.index < 0 || param.index > 7)
            {
                m_Errors.Add("Texture unit " + FormatDecimalInt(param.index) + " for '" + param.name +
                                 "' is outside 0..7",
                             line, false);
                break;
            }
            program.textureParams.push_back(std::move(param));
            break;
        }
        case kTokKeywords:
        {
            Next();
            if (!Expect('{'))
                return false;
            uint64_t mask = 0;
            while (m_Token == kTokString)
            {
                if (!skipped)
                {
                    int index = KeywordIndex(m_Value.text.c_str());
                    // One bit per keyword index: 3 and 5 give 8 + 32 = 40. An index outside 0..63
                    // is passed over, as the mask has no bit for it. The cast makes the shift 64
                    // bits wide.
                    if (index >= 0 && index < 64)
                        mask |= uint64_t(1) << index;
                }
                Next();
            }
            if (!Expect('}'))
                return false;
            // Assigned, not merged: a later Keywords item replaces the mask of an earlier one.
            if (!skipped)
                program.keywordMask = mask;
            break;
        }
        case kTokConstBuffer:
        case kTokBindCB:
        {
            Next();
            std::string name;
            float number;
            if (!ExpectString(name) || !ExpectNumber(number))
                return false;
            if (skipped)
                break;
            if (item == kTokConstBuffer)
            {
                ParsedConstantBuffer buffer;
                buffer.name = name;
                buffer.size = Truncate(number);
                program.constantBuffers.push_back(std::move(buffer));
            }
            else
                program.constantBufferBinds.emplace_back(name, Truncate(number));
            break;
        }
        default: return true;
        }
    }
}

// Gives a code from 0 to 15. The lexer's codes run from 0 to 7, with 4 added for the alpha
// variants, and "One - source" adds 8: "One - Texture" is 1 + 8 = 9, "One - Texture Alpha" 5 + 8 =
// 13.
bool ShaderLabParser::ParseCombinerSource(int& source)
{
    if (m_Token == kTokCombinerSource)
    {
        source = m_Value.code;
        Next();
        return true;
    }
    if (m_Token == kTokOne)
    {
        Next();
        if (!Expect('-') || m_Token != kTokCombinerSource)
            return Fail();
        source = m_Value.code + 8;
        Next();
        return true;
    }
    return Fail();
}

// Packs one expression into four bytes, from the top: scale, first source, operation, last source.
// "Texture * Primary Double" gives scale 2, first 1, operation 1 and last 3, so 0x02010103. A
// source on its own leaves operation and last at 0.
bool ShaderLabParser::ParseCombine(uint32_t& word)
{
    int first, last = 0, op = 0;
    if (!ParseCombinerSource(first))
        return false;
    switch (m_Token)
    {
    case '*':
    {
        Next();
        int middle;
        if (!ParseCombinerSource(middle))
            return false;
        if (m_Token == '+')
        {
            Next();
            // With three sources the middle one shares the operation byte. 160, 192 and 224 leave
            // the low four bits free, which hold its 0..15: "Previous * Texture + Primary" has
            // operation 161, so 0x0100A103.
            op = 160;
            if (m_Token == '-')
            {
                Next();
                op = 192;
            }
            op += middle;
            if (!ParseCombinerSource(last))
                return false;
        }
        else if (m_Token == '-')
        {
            Next();
            op = 224 + middle;
            if (!ParseCombinerSource(last))
                return false;
        }
        else
        {
            op = 1;
            last = middle;
        }
        break;
    }
    case '+':
        Next();
        op = 2;
        if (m_Token == '-')
        {
            Next();
            op = 3;
        }
        if (!ParseCombinerSource(last))
            return false;
        break;
    case '-':
        Next();
        op = 4;
        if (!ParseCombinerSource(last))
            return false;
        break;
    case kTokDot3:
    case kTokDot3rgba:
        op = m_Token == kTokDot3 ? 6 : 7;
        Next();
        if (!ParseCombinerSource(last))
            return false;
        break;
    case kTokLerp:
        Next();
        if (!Expect('(') || m_Token != kTokCombinerSource)
            return Fail();
        // The lerp factor has to be a plain source, without "One -", so its code is 0..7 and the
        // operation lies in 128..135.
        op = 128 + m_Value.code;
        Next();
        if (!Expect(')') || !ParseCombinerSource(last))
            return false;
        break;
    default: break;
    }
    int scale = 1;
    if (m_Token == kTokDouble)
    {
        scale = 2;
        Next();
    }
    else if (m_Token == kTokQuad)
    {
        scale = 4;
        Next();
    }
    word = (uint32_t(scale) << 24) | (uint32_t(first & 0xFF) << 16) | (uint32_t(op & 0xFF) << 8) |
           uint32_t(last & 0xFF);
    return true;
}

bool ShaderLabParser::ParseTextureStage(std::vector<SetTextureStage>& stages)
{
    Next();
    if (m_Token != kTokBracketedName)
        return Fail();
    SetTextureStage stage;
    stage.textureName = InternPropertyName(m_Value.text.c_str());
    Next();
    if (m_Token == '{')
    {
        Next();
        for (;;)
        {
            if (m_Token == kTokConstantColor)
            {
                Next();
                if (!ParseColorValue(stage.constantColor))
                    return false;
                stage.hasConstantColor = true;
            }
            else if (m_Token == kTokCombine)
            {
                Next();
                uint32_t color;
                if (!ParseCombine(color))
                    return false;
                // Without a comma the alpha channel uses the colour expression unchanged.
                uint32_t alpha = color;
                if (m_Token == ',')
                {
                    Next();
                    if (!ParseCombine(alpha))
                        return false;
                    // Example: ", Texture * Primary" packs to 0x01010103 and becomes 0x01050107,
                    // turning source 1 into 5 (Texture Alpha) and 3 into 7 (Primary Alpha). A
                    // middle source inside the operation byte is not touched.
                    alpha |= 0x00040004u; // the alpha bit of the first and last source
                }
                // Both words are stored together once the whole expression is read; a second
                // Combine in the same stage replaces them.
                stage.colorCombiner = color;
                stage.alphaCombiner = alpha;
            }
            else if (m_Token == kTokMatrix)
            {
                Next();
                if (m_Token != kTokBracketedName)
                    return Fail();
                stage.matrixName = InternPropertyName(m_Value.text.c_str());
                Next();
            }
            else
                break;
        }
        if (!Expect('}'))
            return false;
    }
    // Appended after the optional block has closed, so stages keep the order in which they are
    // written and a broken one is not added.
    stages.push_back(stage);
    return true;
}
} // namespace ShaderLab
