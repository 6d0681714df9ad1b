/*
 * Compiles, links and binds the ES 2.0 programs, both those written as GLSL and those that emulate
 * fixed-function state, and feeds them their uniforms. A GLSL source is split into two stages and
 * linked, and its active uniforms are registered in a table under engine names; at draw time that
 * table is walked to upload values. Fog variants are patched from the kept sources and built at
 * the first draw that needs them. The current program is recorded in file-wide state, and since
 * uniform calls write to the program in use, an upload must follow the bind of its program.
 */
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"

#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/properties.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Pairs the name a GLSL source uses with the engine's name for the same value; some entries map a
// name to itself.
struct UniformAlias
{
    std::string glslName;
    std::string builtinName;
};

// Built once, on the first call. The loops expand the numbered names: light 2 with the field
// diffuse pairs _glesLightSource[2].diffuse with duzad_LightColor2.
const std::vector<UniformAlias>& UniformAliases()
{
    static const std::vector<UniformAlias> aliases = []
    {
        std::vector<UniformAlias> a = {
            {"gl_ProjectionMatrix", "glstate_matrix_projection"},
            {"_glesNormalMatrix", "_glesNormalMatrix"},
            {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
            {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
            {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
            {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
        };
        char g[64], b[64];
        for (int i = 0; i < 8; ++i)
        {
            std::snprintf(g, sizeof g, "gl_TextureMatrix%d", i);
            std::snprintf(b, sizeof b, "glstate_matrix_texture%d", i);
            a.push_back({g, b});
        }
        a.push_back({"_glesAlphaTestReference", "_glesAlphaTestReference"});
        const char* fields[4] = {"diffuse", "position", "spotDirection", "atten"};
        const char* builtins[4] = {"duzad_LightColor%d", "duzad_LightPosition%d",
                                   "glstate_light%d_spotDirection", "duzad_LightAtten%d"};
        for (int f = 0; f < 4; ++f)
        {
            for (int i = 0; i < 4; ++i)
            {
                std::snprintf(g, sizeof g, "_glesLightSource[%d].%s", i, fields[f]);
                std::snprintf(b, sizeof b, builtins[f], i);
                a.push_back({g, b});
            }
        }
        a.push_back({"_glesLightModel.ambient", "glstate_lightmodel_ambient"});
        for (const char* n :
             {"_glesFrontMaterial.emission", "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse",
              "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess", "_glesFogColor",
              "_glesFogParams", "_glesFFColor"})
            a.push_back({n, n});
        for (int i = 0; i < 8; ++i)
        {
            std::snprintf(g, sizeof g, "_glesTextureEnvColor%d", i);
            a.push_back({g, g});
        }
        return a;
    }();
    return aliases;
}

// Either name matches, so a uniform declared by its GLSL name or by the engine's is registered
// under the same engine name.
const UniformAlias* FindAlias(const std::string& name)
{
    for (const UniformAlias& alias : UniformAliases())
        if (alias.glslName == name || alias.builtinName == name)
            return &alias;
    return nullptr;
}

// The vertex attributes: location (-1 none), target slot, source channel
// name (upper-cased for comparison).
struct AttributeSlot
{
    const char* name;
    int location;
    int target;
    const char* channel;
};
const AttributeSlot kAttributes[12] = {
    {"_glesVertex", 0, 1, "VERTEX"},           {"_glesColor", 1, 2, "COLOR"},
    {"_glesNormal", 2, 3, "NORMAL"},           {"_gles_unused__", -1, 4, nullptr},
    {"_glesMultiTexCoord0", 3, 5, "TEXCOORD"}, {"_glesMultiTexCoord1", 4, 6, "TEXCOORD1"},
    {"_glesMultiTexCoord2", 5, 7, nullptr},    {"_glesMultiTexCoord3", 6, 8, nullptr},
    {"_glesMultiTexCoord4", 7, 9, nullptr},    {"_glesMultiTexCoord5", 8, 10, nullptr},
    {"_glesMultiTexCoord6", 9, 11, nullptr},   {"_glesMultiTexCoord7", 10, 12, nullptr},
};
const char* const kSourceChannels[6] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};

// Gives the index in kSourceChannels, which is what VertexChannelBindings is passed as the source:
// COLOR is 2, TANGENT is 5. Null or an unlisted name gives -1, and the attribute is then not bound
// to a channel.
int SourceChannelIndex(const char* channel)
{
    if (channel == nullptr)
        return -1;
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(kSourceChannels[i], channel) == 0)
            return i;
    return -1;
}

// Mirrors GL's current program and is valid only while s_CurrentKnown is true. Code that changes
// or deletes the current program without UseProgramGLES20 has to call ForgetCurrentProgramGLES20.
GLuint s_CurrentProgram = 0;
bool s_CurrentKnown = false;

void PrintSourceLines(const std::string& source)
{
    size_t pos = 0;
    while (pos < source.size() && (source[pos] == '\n' || source[pos] == '\r'))
        ++pos;
    while (pos < source.size())
    {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos)
            end = source.size();
        PrintConsole("%s\n", source.substr(pos, end - pos).c_str());
        pos = end + 1;
    }
}

// 0 shader log, 1 program log.
void PrintInfoLog(GLuint object, int kind, const std::string* source)
{
    char log[4096];
    GLsizei length = 0;
    if (kind == 0)
        GL().GetShaderInfoLog(object, sizeof log, &length, log);
    else if (kind == 1)
        GL().GetProgramInfoLog(object, sizeof log, &length, log);
    else
    {
        ErrorString("Unknown error type");
        return;
    }
    if (length <= 0)
        return;
    // The reported length is clamped so that the terminator lands inside the buffer, at index 4095
    // at the latest.
    log[std::min<GLsizei>(length, GLsizei(sizeof log) - 1)] = '\0';
    if (source != nullptr)
    {
        PrintConsole("-------- GLSL source: \n");
        PrintSourceLines(*source);
    }
    PrintConsole("-------- GLSL error: %s\n\n", log);
}

bool CompileShader(GLuint shader, const std::string& source)
{
    const char* text = source.c_str();
    GL().ShaderSource(shader, 1, &text, nullptr);
    GL().CompileShader(shader);
    GLint status = 0;
    GL().GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0)
        PrintInfoLog(shader, 0, &source);
    return status != 0;
}

// Sets outShader before anything can fail, so the caller owns the shader whatever the result and
// has to delete it. Attribute locations are bound here because GL applies them at the next link;
// bound later, they would not affect that link.
bool CompileVertexShader(GLuint program, const std::string& source, VertexChannelBindings& channels,
                         GLuint& outShader)
{
    outShader = GL().CreateShader(GL_VERTEX_SHADER);
    const int maxAttribs = GetDeviceCaps().maxVertexAttribs;
    for (const AttributeSlot& attribute : kAttributes)
    {
        // This is a plain text search: a name counts as used wherever it occurs in the source,
        // comments included.
        if (source.find(attribute.name) == std::string::npos)
            continue;
        if (attribute.location < 0 || attribute.location >= maxAttribs)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        GL().BindAttribLocation(program, GLuint(attribute.location), attribute.name);
        // Texture coordinates 2 to 7 have no channel name, so they get a location but no source.
        const int channel = SourceChannelIndex(attribute.channel);
        if (channel >= 0)
            channels.Bind(attribute.target, channel);
    }
    // Tangents count as used only when the word occurs at least twice. They take the first target
    // slot from 7 to 11 that has no source, and slot - 2 is that slot's location in kAttributes:
    // slot 7 goes to location 5.
    size_t first = source.find("TANGENT");
    if (first != std::string::npos && source.find("TANGENT", first + 1) != std::string::npos)
    {
        for (int slot = 7; slot <= 11; ++slot)
        {
            if (channels.sourceForTarget[slot] < 0)
            {
                channels.Bind(slot, 5);
                GL().BindAttribLocation(program, GLuint(slot - 2), "_glesTANGENT");
                break;
            }
        }
    }
    if (!CompileShader(outShader, source))
    {
        PrintConsole("GLES20: failed to compile vertex shader:\n%s\n", source.c_str());
        return false;
    }
    return true;
}

bool CompileFragmentShader(const std::string& source, GLuint& outShader)
{
    outShader = GL().CreateShader(GL_FRAGMENT_SHADER);
    // ES fragment shaders have no default precision for float, so a source that declares none
    // would not compile without this line. It also moves the source down by one line in GL's log.
    const std::string text = "precision mediump float;\n" + source;
    if (!CompileShader(outShader, text))
    {
        PrintConsole("GLES20: failed to compile fragment shader:\n%s\n", text.c_str());
        return false;
    }
    return true;
}

// Deletes nothing on failure: the program and both shaders stay with the caller.
bool LinkProgram(GLuint program, GLuint vertex, GLuint fragment)
{
    GL().AttachShader(program, vertex);
    GL().AttachShader(program, fragment);
    GL().LinkProgram(program);
    GLint status = 0;
    GL().GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 0)
        return true;
    PrintInfoLog(program, 1, nullptr);
    char text[16384];
    for (int stage = 0; stage < 2; ++stage)
    {
        GLsizei length = 0;
        GL().GetShaderSource(stage == 0 ? vertex : fragment, sizeof text, &length, text);
        text[std::max<GLsizei>(0, std::min<GLsizei>(length, GLsizei(sizeof text) - 1))] = '\0';
        PrintConsole(stage == 0 ? "Vertex Shader:\n%s\n" : "Fragment Shader:\n%s\n", text);
    }
    return false;
}

// Finds the block opened by "#ifdef " + name: its body, and the span from the
// directive to the character after its "#endif". False when absent.
bool FindBlock(const std::string& text, const char* name, std::string& body, size_t& begin, size_t& end)
{
    const std::string directive = std::string("#ifdef ") + name;
    begin = text.find(directive);
    if (begin == std::string::npos)
        return false;
    const size_t bodyStart = begin + directive.size();
    size_t pos = bodyStart;
    // Counts the open conditionals. A search for "#if" also finds #ifdef and #ifndef, so each
    // nested block has to meet its own #endif before the outer one can close.
    int depth = 1;
    while (true)
    {
        const size_t nextEnd = text.find("#endif", pos);
        const size_t nextIf = text.find("#if", pos);
        if (nextEnd == std::string::npos)
        {
            PrintConsole("GLSL: no #endif closes the #ifdef %s block\n", name);
            body = text.substr(bodyStart);
            end = text.size();
            return true;
        }
        if (nextIf != std::string::npos && nextIf < nextEnd)
        {
            ++depth;
            pos = nextIf + 3;
            continue;
        }
        if (--depth == 0)
        {
            body = text.substr(bodyStart, nextEnd - bodyStart);
            // Takes the six characters of "#endif" and the one after it, such as a line break; min
            // keeps the end inside a text that stops at the directive.
            end = std::min(text.size(), nextEnd + 6 + 1);
            return true;
        }
        pos = nextEnd + 6;
    }
}

// Position after the ";" ending the statement at from, past line breaks;
// npos when there is none.
size_t StatementEnd(const std::string& text, size_t from)
{
    size_t semi = text.find(';', from);
    if (semi == std::string::npos)
        return std::string::npos;
    ++semi;
    while (semi < text.size() && (text[semi] == '\n' || text[semi] == '\r'))
        ++semi;
    return semi;
}

// The device's built-ins come first, then the sheet's vector, then its float, spread over all four
// components so that a wider uniform can read it. The result may point into scratch, which must
// therefore outlive its use. Null means no value was found.
const float* ReadVectorValue(FastPropertyName name, const ShaderLab::PropertySheet* sheet, float scratch[4])
{
    if (name.IsBuiltinVector())
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(name.BuiltinIndex()).GetPtr();
    if (sheet == nullptr)
        return nullptr;
    if (const Vector4f* v = sheet->GetVector(name))
        return v->GetPtr();
    if (const float* f = sheet->GetFloat(name))
    {
        scratch[0] = scratch[1] = scratch[2] = scratch[3] = *f;
        return scratch;
    }
    return nullptr;
}

// Calls fn(name, size, type) for each active uniform of the linked program,
// in the order GL reports them.
template <class F>
void ForEachActiveUniform(unsigned program, F fn)
{
    GLint count = 0;
    GL().GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    char nameBuffer[1024];
    for (GLint index = 0; index < count; ++index)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        GL().GetActiveUniform(program, GLuint(index), sizeof nameBuffer, &length, &size, &type, nameBuffer);
        // GL reports an array of basic type once, as name[0], with its element count in size.
        fn(std::string(nameBuffer, size_t(std::max<GLsizei>(length, 0))), size, type);
    }
}

// Adds a float, vector or matrix uniform to the table; false (nothing added)
// for any other type.
bool AddValueUniform(ProgramUniformTable& table, const char* name, GLint location, GLenum type)
{
    // Samplers end in the default case, and the false result lets RegisterUniformsGLES20 handle
    // them apart.
    switch (type)
    {
    case GL_FLOAT:
        table.AddVectorUniform(name, location, 1);
        return true;
    case GL_FLOAT_VEC2:
        table.AddVectorUniform(name, location, 2);
        return true;
    case GL_FLOAT_VEC3:
        table.AddVectorUniform(name, location, 3);
        return true;
    case GL_FLOAT_VEC4:
        table.AddVectorUniform(name, location, 4);
        return true;
    case GL_FLOAT_MAT3:
        table.AddMatrixUniform(name, location, 3, 3);
        return true;
    case GL_FLOAT_MAT4:
        table.AddMatrixUniform(name, location, 4, 4);
        return true;
    default:
        return false;
    }
}
} // namespace

// Skips the GL call when the program is already current, which is right only as long as binds go
// through here.
void UseProgramGLES20(unsigned program)
{
    if (s_CurrentKnown && s_CurrentProgram == program)
        return;
    GL().UseProgram(program);
    s_CurrentProgram = program;
    s_CurrentKnown = true;
}

void ForgetCurrentProgramGLES20()
{
    s_CurrentKnown = false;
}

// Text outside the two blocks goes to both stages, ahead of each stage's own body. A missing block
// leaves its stage with the shared text alone.
void SplitGLSLSourceGLES20(const std::string& source, std::string& vertex, std::string& fragment)
{
    std::string vertexBody, fragmentBody;
    std::string common = source;
    size_t begin = 0, end = 0;
    if (FindBlock(common, "VERTEX", vertexBody, begin, end))
        common.erase(begin, end - begin);
    if (FindBlock(common, "FRAGMENT", fragmentBody, begin, end))
        common.erase(begin, end - begin);
    vertex = common + vertexBody;
    fragment = common + fragmentBody;
}

// Adds fog by text edits: the vertex stage computes a factor after the statement with the first
// gl_Position, and the fragment stage blends its output with the fog colour. On false the strings
// may already be changed, so a caller should pass copies it can discard, as ChooseFogVariant does.
bool PatchShaderFogGLES(std::string& vertex, std::string& fragment, int fogMode)
{
    vertex.insert(0, "uniform highp vec4 _duzad_FogParams;\nvarying lowp float _duzad_FogVar;\n");
    fragment.insert(0, "uniform lowp vec4 _duzad_FogColor;\nvarying lowp float _duzad_FogVar;\n");

    const size_t position = vertex.find("gl_Position");
    if (position == std::string::npos)
        return false;
    const size_t vertexEnd = StatementEnd(vertex, position);
    if (vertexEnd == std::string::npos)
        return false;
    // The modes read different parts of the vector that ApplyForDraw fills: x for mode 3, y for
    // mode 2, z and w otherwise. A factor of 1 leaves the colour unfogged, and 0 gives the pure
    // fog colour.
    const char* fogCode = nullptr;
    if (fogMode == 3)
        fogCode =
            "  float _patchFog = _duzad_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
            "  _duzad_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
    else if (fogMode == 2)
        fogCode = "  float _patchFog = _duzad_FogParams.y * gl_Position.z;\n"
                  "  _duzad_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
    else
        fogCode =
            "  _duzad_FogVar = clamp (_duzad_FogParams.z * gl_Position.z + _duzad_FogParams.w, 0.0, 1.0);\n";
    vertex.insert(vertexEnd, fogCode);

    const char* output =
        fragment.find("gl_FragData[0]") != std::string::npos ? "gl_FragData[0]" : "gl_FragColor";
    if (fragment.find(output) == std::string::npos)
        return false;
    const std::string outputName = output;
    const std::string replacement = "_patchFragColor";
    size_t first = std::string::npos;
    // Resuming behind the inserted name avoids scanning it again. The first position stays valid,
    // since later replacements happen only after it.
    for (size_t at = fragment.find(outputName); at != std::string::npos;
         at = fragment.find(outputName, at + replacement.size()))
    {
        if (first == std::string::npos)
            first = at;
        fragment.replace(at, outputName.size(), replacement);
    }
    const size_t fragmentEnd = StatementEnd(fragment, first);
    if (fragmentEnd == std::string::npos)
        return false;
    // Walks back to the ';' or '{' before the first use of the output, so the variable is declared
    // at the start of that statement, ahead of its use.
    size_t declare = 0;
    for (size_t i = first; i > 0; --i)
    {
        if (fragment[i - 1] == ';' || fragment[i - 1] == '{')
        {
            declare = i;
            break;
        }
    }
    while (declare < fragment.size() &&
           (fragment[declare] == ' ' || (fragment[declare] >= 9 && fragment[declare] <= 13)))
        ++declare;
    const std::string declaration = "lowp vec4 _patchFragColor;\n";
    fragment.insert(declare, declaration);
    // The declaration went in ahead of fragmentEnd, so the saved position moves on by its length.
    // Only rgb is mixed; alpha stays as the shader wrote it.
    fragment.insert(
        fragmentEnd + declaration.size(),
        "  _patchFragColor.rgb = mix (_duzad_FogColor.rgb, _patchFragColor.rgb, _duzad_FogVar); " +
            outputName + " = _patchFragColor;\n");
    return true;
}

void RegisterUniformsGLES20(unsigned program, ProgramUniformTable& table)
{
    UseProgramGLES20(program);
    ForEachActiveUniform(program, [&](const std::string& name, GLint size, GLenum type) {
        // ApplyForDraw uploads these two itself from the device's fog state.
        if (name == "_duzad_FogParams" || name == "_duzad_FogColor")
            return;
        const UniformAlias* alias = FindAlias(name);
        if (name.compare(0, 3, "gl_") == 0)
            return;
        // An array of 3 reported as _Tint[0] is registered as _Tint0, _Tint1 and _Tint2, each with
        // the location of its own element. A single element reported as _Tint[0] becomes _Tint0
        // unless it has an alias.
        const bool endsInZero = name.size() >= 3 && name.compare(name.size() - 3, 3, "[0]") == 0;
        const std::string base = endsInZero ? name.substr(0, name.size() - 3) : name;
        if (size > 99)
        {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            size = 99;
        }
        std::vector<std::pair<std::string, GLint>> entries;
        if (size > 1)
        {
            for (int i = 0; i < size; ++i)
            {
                const std::string element = base + "[" + std::to_string(i) + "]";
                entries.emplace_back(base + std::to_string(i),
                                     GL().GetUniformLocation(program, element.c_str()));
            }
        }
        else
        {
            std::string registered = alias != nullptr ? alias->builtinName : (endsInZero ? base + "0" : name);
            entries.emplace_back(registered, GL().GetUniformLocation(program, name.c_str()));
        }
        for (const auto& entry : entries)
        {
            const char* entryName = entry.first.c_str();
            if (AddValueUniform(table, entryName, entry.second, type))
                continue;
            if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE)
            {
                // The number of textures so far becomes the sampler's unit, so this has to come
                // before AddSamplerUniform: the first sampler gets 0, the second 1. ApplyForDraw
                // relies on it when it binds the texture at each index to the unit of that number.
                GL().Uniform1i(entry.second, GLint(table.GetTextureParameters().size()));
                table.AddSamplerUniform(entryName, entry.second, type == GL_SAMPLER_2D ? 2 : 4);
            }
        }
    });
}

// The table's program must be current. A value found neither among the built-ins nor in the sheet
// is skipped, and the uniform keeps what it last held.
void UploadValueParametersGLES20(const ProgramUniformTable& table, const ShaderLab::PropertySheet* sheet)
{
    for (const ProgramUniformTable::ValueParameter& p : table.GetValueParameters())
    {
        if (p.rowCount == 1)
        {
            float scratch[4];
            const float* v = ReadVectorValue(p.name, sheet, scratch);
            if (v == nullptr)
                continue;
            switch (p.columnCount)
            {
            case 1:
                GL().Uniform1fv(p.location, 1, v);
                break;
            case 2:
                GL().Uniform2fv(p.location, 1, v);
                break;
            case 3:
                GL().Uniform3fv(p.location, 1, v);
                break;
            default:
                GL().Uniform4fv(p.location, 1, v);
                break;
            }
            continue;
        }
        const Matrix4x4f* m = nullptr;
        if (p.name.IsBuiltinMatrix())
            m = &GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(p.name.BuiltinIndex());
        else if (sheet != nullptr)
            m = sheet->GetMatrix(p.name);
        if (m == nullptr)
            continue;
        if (p.rowCount == 3 && p.columnCount == 3)
        {
            const float* s = m->GetPtr();
            const float upper[9] = {s[0], s[1], s[2], s[4], s[5], s[6], s[8], s[9], s[10]};
            GL().UniformMatrix3fv(p.location, 1, GL_FALSE, upper);
        }
        else
            GL().UniformMatrix4fv(p.location, 1, GL_FALSE, m->GetPtr());
    }
}

// Builds the base program, index 0. GL objects go into members as they are created, so after a
// failure the destructor still finds and deletes them.
GlslGpuProgramGLES20::GlslGpuProgramGLES20(ShaderLab::SubProgram& owner, const std::string& source)
    : m_Owner(owner)
{
    m_Kind = kGpuProgramKindGLSL;
    owner.SetFogParameterSets(true);
    if (source.empty())
        return;
    if (!GetDeviceCaps().hasGLSL)
    {
        m_NotSupported = true;
        return;
    }
    GLuint program = GL().CreateProgram();
    m_Programs[0] = program;
    std::string vertex, fragment;
    SplitGLSLSourceGLES20(source, vertex, fragment);
    // The order matters: CompileVertexShader binds attribute locations, which take effect only in
    // LinkProgram. A failing step stops the ones after it.
    bool ok = CompileVertexShader(program, vertex, owner.GetChannels(), m_VertexShaders[0]) &&
              CompileFragmentShader(fragment, m_FragmentShaders[0]) &&
              LinkProgram(program, m_VertexShaders[0], m_FragmentShaders[0]);
    if (!ok)
    {
        m_NotSupported = true;
        return;
    }
    // ChooseFogVariant patches copies of these, and builds nothing while m_VertexSource is empty.
    m_VertexSource = vertex;
    m_Source = fragment;
    ProgramUniformTable& table = owner.GetParameters(0);
    RegisterUniformsGLES20(program, table);
    if (int(table.GetTextureParameters().size()) > GetDeviceCaps().samplerUnitLimit)
        m_NotSupported = true;
}

GlslGpuProgramGLES20::~GlslGpuProgramGLES20()
{
    for (int i = 0; i < 4; ++i)
    {
        if (m_VertexShaders[i] != 0)
            GL().DeleteShader(m_VertexShaders[i]);
        if (m_FragmentShaders[i] != 0)
            GL().DeleteShader(m_FragmentShaders[i]);
        if (m_Programs[i] != 0)
        {
            // GL can reuse the name, and a later program with the same number must not look
            // already bound.
            if (s_CurrentKnown && s_CurrentProgram == m_Programs[i])
                ForgetCurrentProgramGLES20();
            GL().DeleteProgram(m_Programs[i]);
        }
    }
}

// Returns the index of the program to draw with: the fog mode itself, or 0, the unpatched program,
// when the mode is outside 1 to 3 or its variant cannot be built. A variant is built once, and a
// failure is remembered in m_VariantFailed so that later draws do not compile it again.
int GlslGpuProgramGLES20::ChooseFogVariant(int mode)
{
    if (mode <= 0 || mode > 3)
        return 0;
    if (m_VariantFailed[mode] || m_VertexSource.empty())
        return 0;
    if (m_Programs[mode] != 0)
        return mode;
    std::string vertex = m_VertexSource, fragment = m_Source;
    if (!PatchShaderFogGLES(vertex, fragment, mode))
    {
        m_VariantFailed[mode] = true;
        return 0;
    }
    GLuint program = GL().CreateProgram();
    // This is a copy because CompileVertexShader writes to the channels it gets, and the owner's
    // must stay as the base program set them.
    VertexChannelBindings scratchChannels = m_Owner.GetChannels();
    GLuint vs = 0, fs = 0;
    bool compiled =
        CompileVertexShader(program, vertex, scratchChannels, vs) && CompileFragmentShader(fragment, fs);
    if (!compiled)
    {
        if (vs != 0)
            GL().DeleteShader(vs);
        if (fs != 0)
            GL().DeleteShader(fs);
        GL().DeleteProgram(program);
        m_VariantFailed[mode] = true;
        return 0;
    }
    // The variant takes over the base program's attribute locations by name, so the same vertex
    // setup fits both. This has to follow CompileVertexShader, which may pick another slot for
    // _glesTANGENT because the copied channels start out with the base's bindings, and it has to
    // precede the link.
    GLint attributes = 0;
    GL().GetProgramiv(m_Programs[0], GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint i = 0; i < attributes; ++i)
    {
        char name[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        GL().GetActiveAttrib(m_Programs[0], GLuint(i), sizeof name, &length, &size, &type, name);
        const GLint location = GL().GetAttribLocation(m_Programs[0], name);
        if (location >= 0)
            GL().BindAttribLocation(program, GLuint(location), name);
    }
    if (!LinkProgram(program, vs, fs))
    {
        GL().DeleteShader(vs);
        GL().DeleteShader(fs);
        GL().DeleteProgram(program);
        m_VariantFailed[mode] = true;
        return 0;
    }
    // Stored only once linked, so a non-zero entry for a fog mode is ready to use.
    m_Programs[mode] = program;
    m_VertexShaders[mode] = vs;
    m_FragmentShaders[mode] = fs;
    RegisterUniformsGLES20(program, m_Owner.GetParameters(mode));
    m_FogParamsLocation[mode] = GL().GetUniformLocation(program, "_duzad_FogParams");
    m_FogColorLocation[mode] = GL().GetUniformLocation(program, "_duzad_FogColor");
    return mode;
}

// Binds the program for the device's fog mode, then sets its values, textures and fog. The variant
// is chosen before the bind because building one makes another program current. The result is the
// variant used, and also 0 when there is no base program.
int GlslGpuProgramGLES20::ApplyForDraw(const ShaderLab::PropertySheet* sheet)
{
    if (m_Programs[0] == 0)
        return 0;
    GfxDevice& device = GetGfxDevice();
    const FogParams& fog = device.GetFogParams();
    const int variant = ChooseFogVariant(fog.mode);
    ProgramUniformTable& table = m_Owner.GetParameters(variant);
    UseProgramGLES20(m_Programs[variant]);
    UploadValueParametersGLES20(table, sheet);
    const auto& textures = table.GetTextureParameters();
    for (int unit = 0; unit < int(textures.size()); ++unit)
    {
        // With the lookup's fallbacks: a built-in's slot, the sheet, the
        // global sheet (where grab passes and scripts put theirs), then the
        // default texture of the dimension.
        const ShaderLab::TextureEnvironment& env =
            ShaderLab::LookupTexture(sheet, textures[unit].name, textures[unit].dimension, nullptr);
        ShaderLab::TextureBinding binding;
        ShaderLab::TextureBinding::Prepare(env, 0, sheet, binding);
        ShaderLab::TextureBinding::Apply(unit, binding);
    }
    if (variant > 0)
    {
        if (m_FogColorLocation[variant] >= 0)
        {
            const float c[4] = {fog.color.r, fog.color.g, fog.color.b, fog.color.a};
            GL().Uniform4fv(m_FogColorLocation[variant], 1, c);
        }
        if (m_FogParamsLocation[variant] >= 0)
        {
            float z = 0.0f, w = 0.0f;
            const float range = fog.end - fog.start;
            // A range near zero is not divided by, and z and w stay 0. With start 10 and end 60, z
            // is -0.02 and w is 1.2: the factor is 1 at depth 10, 0.5 at 35 and 0 at 60.
            if (fog.mode == kFogLinear && std::fabs(range) > 0.0001f)
            {
                z = -1.0f / range;
                w = fog.end / range;
            }
            // The factors make exp2 act as a power of e. In mode 2 with density 0.01 and depth 100
            // the exponent is 1.442695, and exp2(-1.442695) is about 0.368, or 1 / e.
            const float p[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, z, w};
            GL().Uniform4fv(m_FogParamsLocation[variant], 1, p);
        }
    }
    return variant;
}

// Returns the shader even if it did not compile. The error is logged here, and the link in
// CreateEmulationProgram then fails.
unsigned CompileEmulationShaderGLES20(bool vertexStage, const std::string& source)
{
    const GLuint shader = GL().CreateShader(vertexStage ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    CompileShader(shader, vertexStage ? source : "precision mediump float;\n" + source);
    return shader;
}

// Leaves out.program at 0 unless the link succeeds. The shaders belong to the caller, whose cache
// shares them among programs, so they are not deleted here.
void CreateEmulationProgram(unsigned vertexShader, unsigned fragmentShader, EmulationProgramGLES20& out)
{
    out.program = 0;
    out.uniforms.Clear();
    if (!GetDeviceCaps().hasGLSL)
        return;
    GLuint program = GL().CreateProgram();
    const int maxAttribs = GetDeviceCaps().maxVertexAttribs;
    // Names are bound without looking at the source; GL ignores those the shaders do not use.
    for (const AttributeSlot& attribute : kAttributes)
        if (attribute.location >= 0 && attribute.location < maxAttribs)
            GL().BindAttribLocation(program, GLuint(attribute.location), attribute.name);
    GL().AttachShader(program, vertexShader);
    GL().AttachShader(program, fragmentShader);
    GL().LinkProgram(program);
    GLint status = 0;
    GL().GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 0)
    {
        PrintInfoLog(program, 1, nullptr);
        GL().DeleteProgram(program);
        return;
    }
    out.program = program;
    UseProgramGLES20(program);
    char name[32];
    // Sampler uniforms keep their value in the program, so u_sampler3 goes on reading unit 3
    // without being set again at each draw.
    for (int unit = 0; unit < 8; ++unit)
    {
        std::snprintf(name, sizeof name, "u_sampler%d", unit);
        const GLint location = GL().GetUniformLocation(program, name);
        if (location >= 0)
            GL().Uniform1i(location, unit);
    }
    ForEachActiveUniform(program, [&](const std::string& uniform, GLint, GLenum type) {
        const UniformAlias* alias = FindAlias(uniform);
        const std::string registered = alias != nullptr ? alias->builtinName : uniform;
        const GLint location = GL().GetUniformLocation(program, uniform.c_str());
        AddValueUniform(out.uniforms, registered.c_str(), location, type);
    });
}

// The bind comes first, as the upload writes to the current program.
void ApplyEmulationProgram(const EmulationProgramGLES20& program, const ShaderLab::PropertySheet* sheet)
{
    UseProgramGLES20(program.program);
    UploadValueParametersGLES20(program.uniforms, sheet);
}
