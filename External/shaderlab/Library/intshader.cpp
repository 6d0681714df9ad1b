/*
 * Turns a parsed shader tree into a runtime shader and picks which of its subshaders serves each
 * render path. ParseShader sets up the global state, parses the text and converts the tree:
 * properties become a default sheet, passes become runtime passes, and UsePass, fallback and
 * dependency names go through one replaceable lookup function. Subshaders that fail the support
 * test are then dropped, and a shader left with none is not returned. PostLoad is a separate step
 * the caller runs afterwards; until then the path table holds only -1. Initialization and cleanup
 * are guarded by one flag, so repeating either does nothing.
 */
#include "External/shaderlab/Library/intshader.h"

#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace ShaderLab
{
namespace
{
// While this is null every lookup fails, so UsePass, fallback and dependency names all count as
// not found.
ShaderLookupFunction g_Lookup = nullptr;
bool g_Initialized = false;

// The ID is zeroed first, so with no lookup function set the caller reads 0, which ResolveFallback
// takes as nothing to record.
IntShader* FindShader(const std::string& name, int* outInstanceID)
{
    *outInstanceID = 0;
    return g_Lookup != nullptr ? g_Lookup(name, outInstanceID) : nullptr;
}

// Gives the ID of the tag's value, not its text; -1 means the tag is absent.
int TagValue(const std::map<int, int>& tags, const char* name)
{
    auto found = tags.find(TagNameToID(name));
    return found != tags.end() ? found->second : -1;
}

int InternFastName(const char* name)
{
    return FastPropertyName(name).index;
}

// Wraps an existing index without interning anything, the reverse of InternFastName.
const char* FastNameText(int id)
{
    FastPropertyName name;
    name.index = id;
    return name.GetName();
}

FastPropertyName NameOf(const std::string& text)
{
    return FastPropertyName(text.c_str());
}

// Returns a program whose creator's reference belongs to the caller. Variants the device cannot
// run are skipped, so the result may hold fewer variants than the block has subprograms, or none.
Program* BuildProgram(const ParsedProgramBlock& block, ShaderErrorList& errors)
{
    Program* program = new Program(int(block.subPrograms.size()));
    for (const ParsedSubProgram& parsed : block.subPrograms)
    {
        // A kind of program the device does not run gets no program object
        // (the ES 1.1 device leaves out "!!GLES" texts this way).
        if (!IsProgramSupported(parsed.text))
            continue;
        SubProgram* sub = new SubProgram(parsed.text, &errors);
        if (sub->GetGpuProgram() == nullptr)
        {
            // A text the device cannot use is left out.
            GetGfxDevice().DestroySubProgram(sub);
            continue;
        }
        VertexChannelBindings& channels = sub->GetChannels();
        // Bindings the subprogram already has win. The parsed ones are copied only when its source
        // map is 0, and the fixed Bind below applies only if the map is still 0 after that copy.
        if (channels.GetSourceMap() == 0)
        {
            for (int target = 0; target < kVertexTargetCount; ++target)
                channels.sourceForTarget[target] = parsed.channels.sourceForTarget[target];
        }
        if (channels.GetSourceMap() == 0)
            channels.Bind(1, 0);
        // The uniforms of "!!GLES" programs come from GL introspection; the
        // parsed parameter items stay in the tree only. A program that needs
        // more samplers than the device has cannot run.
        if (int(parsed.textureParams.size()) > GetDeviceCaps().samplerUnitLimit)
            sub->GetGpuProgram()->SetNotSupported(true);
        program->AddVariant(sub, parsed.keywordMask);
    }
    return program;
}

// Property names used by the state, the stage matrices and the stage constant colours are gathered
// into the subshader's set, not the pass's. The caller owns the returned pass until it adds it to
// the subshader.
Pass* ConvertPass(const ParserPass& parsed, SubShader& sub, ShaderErrorList& errors)
{
    Pass* pass = new Pass(Pass::kNormal);
    pass->GetState().Build(parsed.state, sub.GetUsedProperties());
    pass->SetFixedFunctionInfo(parsed.state.lighting, parsed.state.separateSpecular, parsed.state.colorMaterial);
    pass->GetChannels() = parsed.state.channels;
    for (const auto& tag : parsed.state.tags)
        pass->GetTags().insert(tag);
    pass->GetName() = parsed.state.passName;
    for (int slot = 0; slot < 3; ++slot)
    {
        if (parsed.programs[slot] == nullptr)
            continue;
        Program* program = BuildProgram(*parsed.programs[slot], errors);
        pass->GetState().OfferProgram(slot, program);
        // Gives up the reference that came from BuildProgram; from here the program lives only
        // through references held elsewhere.
        program->Release();
    }
    for (const SetTextureStage& stage : parsed.stages)
    {
        AddUsedProperty(sub.GetUsedProperties(), stage.matrixName);
        if (stage.hasConstantColor)
            AddUsedProperties(sub.GetUsedProperties(), stage.constantColor);
        pass->GetStages().push_back(stage);
    }
    return pass;
}

// Returns null when a UsePass cannot be satisfied: one bad reference discards the whole subshader,
// including passes already converted, rather than leaving it with a pass missing.
SubShader* ConvertSubShader(const ParsedSubShader& parsed, IntShader& shader, ShaderErrorList& errors)
{
    SubShader* sub = new SubShader();
    for (const ParserBasePass* base : parsed.passes)
    {
        if (base->GetKind() == kParsedUsePass)
        {
            const std::string& use = static_cast<const ParserUsePass*>(base)->useName;
            // Shader names may contain slashes themselves, so the split is at the last one:
            // "A/B/GLOW" gives shader "A/B" and pass "GLOW". A slash at position 0 would leave the
            // shader part empty and is rejected.
            const size_t slash = use.rfind('/');
            if (slash == std::string::npos || slash == 0)
            {
                errors.Add("UsePass: unable to separate shader/passname part in '" + use + "'", -1, false);
                delete sub;
                return nullptr;
            }
            // The shader part is limited to 255 bytes.
            const std::string shaderName = use.substr(0, slash < 255 ? slash : 255);
            // Taken from the full string, so the 255-byte cut of the shader part does not affect
            // the pass name.
            const std::string passName = use.substr(slash + 1);
            int instanceID = 0;
            IntShader* other = FindShader(shaderName, &instanceID);
            // CopyPassesNamed may add several passes or none, so success is judged by whether the
            // pass count grew. An unknown shader, one without subshaders and an unmatched pass
            // name all end in the same silent rejection below.
            const int before = sub->GetPassCount();
            if (other != nullptr)
            {
                // Recorded before the pass is searched for, so the ID stays in the list even if
                // this subshader is then dropped.
                shader.GetUsedShaders().push_back(instanceID);
                if (!other->GetSubShaders().empty())
                    other->GetSubShaders()[0]->CopyPassesNamed(passName, *sub);
            }
            if (sub->GetPassCount() == before)
            {
                delete sub;
                return nullptr;
            }
            continue;
        }
        if (base->GetKind() == kParsedGrabPass)
        {
            const ParserGrabPass* grab = static_cast<const ParserGrabPass*>(base);
            Pass* pass = new Pass(Pass::kGrabPass);
            pass->GetName() = grab->passName;
            pass->GetTags() = grab->tags;
            if (!grab->textureName.empty())
                pass->SetGrabTextureName(NameOf(grab->textureName).index);
            sub->AddPass(pass);
            continue;
        }
        sub->AddPass(ConvertPass(*static_cast<const ParserPass*>(base), *sub, errors));
    }
    for (const auto& tag : parsed.tags)
        sub->GetTags().insert(tag);
    sub->SetLOD(parsed.lod);
    return sub;
}
} // namespace

void SetShaderLookupFunction(ShaderLookupFunction lookup)
{
    g_Lookup = lookup;
}

ShaderLookupFunction GetShaderLookupFunction()
{
    return g_Lookup;
}

IntShader::IntShader()
{
    for (int& entry : m_PathTable)
        entry = -1;
}

IntShader::~IntShader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    for (SubShader* sub : m_SubShaders)
        delete sub;
}

// Takes over the caller's reference without adding one; the destructor or the next call releases
// it.
void IntShader::SetDefaultProperties(PropertySheet* sheet)
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

// Fallback subshaders go after the shader's own, so PostLoad's first-match search prefers the own
// ones. They are cloned because each shader deletes its subshaders in its destructor.
void IntShader::ResolveFallback()
{
    if (m_FallbackName.empty())
        return;
    int instanceID = 0;
    IntShader* fallback = FindShader(m_FallbackName, &instanceID);
    if (fallback != nullptr)
    {
        for (const SubShader* sub : fallback->GetSubShaders())
            m_SubShaders.push_back(sub->Clone());
    }
    else
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", GetLastParsedShaderName().c_str(),
                     m_FallbackName.c_str());
    if (instanceID != 0)
        m_UsedShaders.push_back(instanceID);
}

// Must run after ResolveFallback, so that cloned subshaders are tested too, and after the default
// sheet is set, since the support test and the channel masks use it. A missing dependency is only
// logged.
void IntShader::ResolveDependencies(ShaderErrorList&)
{
    for (const auto& dependency : m_Dependencies)
    {
        int instanceID = 0;
        if (FindShader(dependency.second, &instanceID) != nullptr)
            m_UsedShaders.push_back(instanceID);
        else
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", GetLastParsedShaderName().c_str(),
                         dependency.first.c_str(), dependency.second.c_str());
    }
    // Walks backwards so that an erase moves only entries already visited.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (!m_SubShaders[i]->IsSupported(m_DefaultProperties))
        {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + long(i));
        }
    }
    for (SubShader* sub : m_SubShaders)
        sub->ComputeChannelMask(m_DefaultProperties);
}

// Path entries, queue and projector flag are all recomputed from scratch, so this can run again
// after a LOD limit has changed.
void IntShader::PostLoad()
{
    for (SubShader* sub : m_SubShaders)
        sub->ComputeRenderPaths();
    // A shader LOD of -1 means the global limit applies.
    const int limit = m_LOD == -1 ? GetGlobalShaderLODLimit() : m_LOD;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        m_PathTable[path] = -1;
        for (size_t i = 0; i < m_SubShaders.size(); ++i)
        {
            if (m_SubShaders[i]->GetLOD() <= limit && (m_SubShaders[i]->GetPathBits() & (1 << path)) != 0)
            {
                m_PathTable[path] = int(i);
                break;
            }
        }
        // An entry is cleared when a lower-numbered path already chose an earlier subshader. With
        // path 0 on subshader 0 and path 2 on subshader 1, path 2 becomes -1; had both chosen
        // subshader 0, both would stay. Path 1 is exempt from clearing, but its own choice can
        // still clear paths 2 and up.
        if (path == 1 || m_PathTable[path] == -1)
            continue;
        for (int j = 0; j < path; ++j)
        {
            if (m_PathTable[j] != -1 && m_PathTable[j] < m_PathTable[path])
            {
                m_PathTable[path] = -1;
                break;
            }
        }
    }

    // This default stays when the tag is missing or its value is not understood.
    m_Queue = kQueueGeometry;
    const int queueTag = GetTag(TagNameToID("QUEUE"), true);
    if (queueTag != -1)
    {
        static const struct
        {
            const char* name;
            int queue;
        } kQueues[] = {{"BACKGROUND", kQueueBackground},
                       {"GEOMETRY", kQueueGeometry},
                       {"ALPHATEST", kQueueAlphaTest},
                       {"TRANSPARENT", kQueueTransparent},
                       {"OVERLAY", kQueueOverlay}};
        const std::string value = TagIDToName(queueTag);
        std::string upper = value;
        for (char& c : upper)
            c = ToUpper(c);
        bool found = false;
        for (const auto& q : kQueues)
        {
            // Matches a queue name as a case-insensitive prefix, with an optional signed offset
            // after it. "Transparent+10" leaves "+10" and gives kQueueTransparent + 10;
            // "GeometryX" has no number after the name and is reported as undefined.
            const size_t n = std::strlen(q.name);
            if (upper.compare(0, n, q.name) != 0)
                continue;
            if (upper.size() == n)
            {
                m_Queue = q.queue;
                found = true;
                break;
            }
            const char* rest = upper.c_str() + n;
            char* end = nullptr;
            const long offset = std::strtol(rest, &end, 10);
            if (end != rest)
            {
                // Kept inside the int32 range however large the offset.
                long long queue = (long long)q.queue + offset;
                m_Queue = int(queue > INT_MAX ? INT_MAX : queue < INT_MIN ? INT_MIN : queue);
                found = true;
                break;
            }
        }
        if (!found)
            ErrorString(("Undefined Queue: '" + value + "'").c_str());
    }
    const int ignore = GetTag(TagNameToID("IGNOREPROJECTOR"), true);
    m_IgnoreProjector = ignore != -1 && CompareCaseInsensitive(TagIDToName(ignore), "true") == 0;
}

// With firstSubShaderOnly set, a tag missing from the first subshader gives -1 even if a later one
// has it. Without subshaders the result is also -1.
int IntShader::GetTag(int tag, bool firstSubShaderOnly) const
{
    for (const SubShader* sub : m_SubShaders)
    {
        auto found = sub->GetTags().find(tag);
        if (found != sub->GetTags().end())
            return found->second;
        if (firstSubShaderOnly)
            return -1;
    }
    return -1;
}

IntShader* ConvertParsedShader(const ParsedShader& tree, ShaderErrorList& errors)
{
    IntShader* shader = new IntShader();
    // A shader naming itself as fallback keeps an empty fallback name, so ResolveFallback returns
    // at once.
    if (tree.fallbackName.empty() || tree.fallbackName != tree.name)
        shader->GetFallbackName() = tree.fallbackName;
    else
        errors.Add("can't fallback to the same shader name '" + tree.name + "'", 0, true);
    shader->GetDependencies() = tree.dependencies;

    PropertySheet* sheet = new PropertySheet();
    for (const ParsedProperty& prop : tree.properties)
    {
        const FastPropertyName name = NameOf(prop.name);
        switch (prop.kind)
        {
        case kPropColor:
            sheet->MarkAsColor(name);
            sheet->SetVector(name, Vector4f(prop.values[0], prop.values[1], prop.values[2], prop.values[3]));
            break;
        case kPropVector:
            sheet->SetVector(name, Vector4f(prop.values[0], prop.values[1], prop.values[2], prop.values[3]));
            break;
        case kPropFloat:
        case kPropRange: sheet->SetFloat(name, prop.values[0]); break;
        case kPropTexture: sheet->AddTextureFromDefaults(name, prop.texture); break;
        default: break;
        }
    }
    // Hands over the sheet's creation reference. This has to come before ResolveDependencies,
    // which tests subshaders against the sheet.
    shader->SetDefaultProperties(sheet);

    for (const ParsedSubShader* parsed : tree.subShaders)
    {
        // A rejected subshader is skipped and the rest keep their order, which decides priority in
        // PostLoad.
        if (SubShader* sub = ConvertSubShader(*parsed, *shader, errors))
            shader->GetSubShaders().push_back(sub);
    }
    shader->ResolveFallback();
    shader->ResolveDependencies(errors);
    return shader;
}

// outTree is set even when null is returned and is not deleted here, so the caller has to deal
// with it on both outcomes. Errors are checked only before conversion; messages added during it do
// not by themselves make the result null.
IntShader* ParseShader(const char* text, int length, ParsedShader*& outTree, ShaderErrorList& errors,
                       int rendererKind)
{
    InitShaderLab();
    errors.RemoveNonProgramErrors();
    outTree = ParseShaderTree(text, length, rendererKind, errors);
    if (outTree == nullptr || errors.HasErrors())
        return nullptr;
    IntShader* shader = ConvertParsedShader(*outTree, errors);
    if (shader->GetSubShaders().empty())
    {
        // An explicitly disabled fallback suppresses only the message; the result is null either
        // way.
        if (!outTree->fallbackOff)
            errors.Add("No subshaders can run on this graphics card", -1, true);
        delete shader;
        return nullptr;
    }
    return shader;
}

void InitShaderLab()
{
    if (g_Initialized)
        return;
    g_Initialized = true;
    SetFrontEndCallbacks(InternFastName, FastNameText, ShaderKeywords::Create);
    GetGlobalProperties();
    // With INT_MAX as the limit, no subshader is excluded by its LOD until a lower limit is set.
    SetGlobalShaderLODLimit(INT_MAX);
}

// Unlike CleanupShaderLab, this leaves property names, tag names and the front end callbacks in
// place, so IDs already stored in shaders keep their meaning.
void ClearGlobalShaderState()
{
    if (!g_Initialized)
        return;
    // A fresh sheet with the default environments; the LOD limit stays.
    const int lod = GetGlobalShaderLODLimit();
    CleanupGlobalProperties();
    GetGlobalProperties();
    SetGlobalShaderLODLimit(lod);
}

// Property and tag name tables are emptied, so IDs obtained earlier must not be used afterwards.
// The lookup function stays set, and the next ParseShader call initializes everything again.
void CleanupShaderLab()
{
    if (!g_Initialized)
        return;
    g_Initialized = false;
    CleanupGlobalProperties();
    CleanupFastPropertyNames();
    ClearTagNames();
    SetFrontEndCallbacks(nullptr, nullptr, nullptr);
}

std::string DescribeRuntimeShader(const IntShader& shader)
{
    std::string out = FormatString("runtime: %d subshaders queue %d lod %d ignoreprojector %d\n",
                                   int(shader.GetSubShaders().size()), shader.GetQueue(), shader.GetLOD(),
                                   shader.GetIgnoreProjector());
    out += FormatString("  paths [%d, %d, %d, %d]\n", shader.GetPathTable(0), shader.GetPathTable(1),
                        shader.GetPathTable(2), shader.GetPathTable(3));
    int index = 0;
    for (const SubShader* sub : shader.GetSubShaders())
    {
        out += FormatString("  subshader %d: %d passes lod %d pathbits %d channels 0x%x%s%s\n", index++,
                            sub->GetPassCount(), sub->GetLOD(), sub->GetPathBits(), sub->GetChannelMask(),
                            sub->HasForwardAdd() ? " forwardadd" : "", sub->IsShadowOnly() ? " shadowonly" : "");
        for (const Pass* pass : sub->GetPasses())
        {
            // Indexed by the pass kind, so the order here must follow the values of that enum.
            static const char* const kKinds[] = {"pass", "usepass", "grabpass"};
            out += FormatString("    %s \"%s\" lightmode %s", kKinds[pass->GetKind()], pass->GetName().c_str(),
                                LightModeName(pass->GetLightMode()));
            for (const SetTextureStage& stage : pass->GetStages())
                out += FormatString(" combine 0x%08x / 0x%08x", stage.colorCombiner, stage.alphaCombiner);
            out += "\n";
        }
    }
    return out;
}
} // namespace ShaderLab
