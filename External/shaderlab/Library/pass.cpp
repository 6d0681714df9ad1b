/*
 * Decides which passes and sub-shaders the device can run, works out their render paths and vertex
 * channels, and applies a pass before drawing. While a shader loads, SubShader::IsSupported asks
 * each pass CanRun, which also builds the texture combiners that ApplyPass later sets.
 * ComputeChannelMask completes the passes' channel records, and ComputeRenderPaths classifies
 * light modes into path bits. Passes are shared through reference counts, so changes to one show
 * in each sub-shader holding it. Grab passes keep their textures in file-level variables, which
 * last across passes until CleanupGrabPasses or ForgetGrabTextures empties them.
 */
#include "External/shaderlab/Library/pass.h"

#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/properties.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace ShaderLab
{
namespace
{
// Indexed by PassLightMode, so the order must match that enum. IsShadowPass compares upper-case
// text with literals spelled as here, while ClassifyLightMode ignores case.
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",       "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD",   "PREPASSBASE",  "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

int TagValue(const std::map<int, int>& tags, const char* name)
{
    auto found = tags.find(TagNameToID(name));
    return found != tags.end() ? found->second : -1;
}

std::string UpperText(const char* text)
{
    std::string out = text;
    for (char& c : out)
        c = ToUpper(c);
    return out;
}

GrabPassServices* g_GrabServices = nullptr;
Texture* g_DefaultGrabTexture = nullptr;
// Pairs of texture property index and borrowed texture. A failed borrow leaves a null entry, so
// readers of the list skip nulls, and a later grab may append the same name again.
std::vector<std::pair<int, Texture*>> g_NamedGrabTextures;

// Adds a half and truncates: 639.5 gives 640 and 639.4 gives 639. The cast truncates toward zero,
// so this rounds properly only for sizes that are not negative.
int RoundHalfUp(float value)
{
    return int(value + 0.5f);
}

// Reads the tag itself, not GetLightMode(), because the light-mode word stays 0 (Always) until
// ClassifyLightMode has run.
bool IsShadowPass(const Pass& pass)
{
    const int mode = TagValue(pass.GetTags(), "LIGHTMODE");
    if (mode == -1)
        return false;
    const std::string value = UpperText(TagIDToName(mode));
    return value == "SHADOWCASTER" || value == "SHADOWCOLLECTOR";
}
} // namespace

const char* LightModeName(int code)
{
    return code >= 0 && code < kLightModeCount ? kLightModeNames[code] : "";
}

void SetGrabPassServices(GrabPassServices* services)
{
    g_GrabServices = services;
}

GrabPassServices* GetGrabPassServices()
{
    return g_GrabServices;
}

void CleanupGrabPasses()
{
    // With no services installed there is no pool to return to, and the textures are only
    // forgotten.
    if (g_GrabServices != nullptr)
    {
        if (g_DefaultGrabTexture != nullptr)
            g_GrabServices->ReturnTemporary(g_DefaultGrabTexture);
        for (const auto& named : g_NamedGrabTextures)
        {
            if (named.second != nullptr)
                g_GrabServices->ReturnTemporary(named.second);
        }
    }
    g_DefaultGrabTexture = nullptr;
    g_NamedGrabTextures.clear();
}

void ForgetGrabTextures()
{
    g_DefaultGrabTexture = nullptr;
    g_NamedGrabTextures.clear();
}

// Borrows or reuses a texture, fills it when it is newly borrowed, then publishes it in the global
// property sheet with a projective matrix, so later passes can sample the picture behind them.
void Pass::ApplyGrabPass()
{
    GrabPassServices* services = g_GrabServices;
    if (services == nullptr || !services->HasCurrentCamera())
        return;
    int width = 0, height = 0;
    if (!services->GetActiveRenderTextureSize(width, height))
    {
        float rect[4];
        services->GetCameraPixelRect(rect);
        width = RoundHalfUp(rect[2]);
        height = RoundHalfUp(rect[3]);
    }
    // 7 is the device's default colour format, 9 its high-dynamic-range one.
    const int colorFormat = services->CameraUsesHDR() ? 9 : 7;
    Texture* texture = nullptr;
    bool fresh = false;
    // An unnamed grab takes a new picture on each call and holds one texture at a time. A named
    // grab is taken once and shared by later passes using that name until the list is cleared.
    if (m_GrabName == -1)
    {
        if (g_DefaultGrabTexture != nullptr)
            services->ReturnTemporary(g_DefaultGrabTexture);
        g_DefaultGrabTexture = services->BorrowTemporary(width, height, 2, colorFormat);
        texture = g_DefaultGrabTexture;
        fresh = true;
    }
    else
    {
        for (const auto& named : g_NamedGrabTextures)
        {
            if (named.first == m_GrabName && named.second != nullptr)
                texture = named.second;
        }
        if (texture == nullptr)
        {
            texture = services->BorrowTemporary(width, height, 2, colorFormat);
            g_NamedGrabTextures.emplace_back(m_GrabName, texture);
            fresh = true;
        }
    }
    if (texture == nullptr)
        return;
    // A reused named texture skips the copy, so it keeps the picture of its first grab even if
    // more has been drawn since.
    if (fresh)
    {
        int targetWidth = 0, targetHeight = 0;
        if (services->GetCameraTargetSize(targetWidth, targetHeight))
            services->GrabPixels(texture, 0, 0, targetWidth, targetHeight);
        else
        {
            float rect[4];
            services->GetCameraScreenRect(rect);
            services->GrabPixels(texture, int(std::lround(rect[0])), int(std::lround(rect[1])),
                                 int(std::lround(rect[2])), int(std::lround(rect[3])));
        }
        services->SetFlippedTexelSize(texture, false);
    }
    texture->GetSettingsForWriting().m_FilterMode = kTexFilterBilinear;
    // The pass's own name index is used when there is one; otherwise the texture is published as
    // _GrabTexture.
    FastPropertyName name;
    if (m_GrabName != -1)
        name.index = m_GrabName;
    else
        name.Init("_GrabTexture");
    PropertySheet& global = GetGlobalProperties();
    global.SetTexture(name, texture);
    TextureEnvironment* env = global.FindTextureEnvironment(name);
    if (env == nullptr)
        return;
    env->ResetMatrix();
    // Both GLES devices keep the texture origin at the bottom: s = 0.5.
    const float s = 0.5f;
    // Stored by columns, so the offsets sit at indices 12 to 14. It maps the projection's -1..1
    // range to 0..1 after the divide by w: x = -w gives 0.5 * -w + 0.5 * w = 0, and x = w gives w,
    // which divides to 1.
    const float bias[16] = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, s, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f};
    const Matrix4x4f projection = services->GetCameraProjection();
    float product[16];
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += bias[row + k * 4] * projection.Get(k, column);
            // Bias times projection, in that order: the projection acts on the position first and
            // the bias on its result. Swapping the factors would give wrong coordinates.
            product[row + column * 4] = sum;
        }
    }
    env->SetMatrix(product);
    env->SetTexGen(3);
}

Pass::Pass(int kind) : m_Kind(kind)
{
}

Pass::~Pass()
{
    if (m_Combiners != nullptr)
    {
        // The device may already be gone at shutdown; the combiners are then left alone.
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteTextureCombiners(m_Combiners);
    }
    m_State.Release();
}

// The count starts at 1 for the creator. The destructor is private, so this is how a pass gets
// deleted; don't touch the pass after giving up your reference.
void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

void Pass::SetFixedFunctionInfo(bool lighting, bool separateSpecular, int colorMaterial)
{
    m_Lighting = lighting;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void Pass::UpdateDeviceChannels()
{
    m_DeviceChannels = VertexChannelBindings();
    for (int target = 0; target < kVertexTargetCount; ++target)
        m_DeviceChannels.sourceForTarget[target] = m_Channels.sourceForTarget[target];
}

// Without a LIGHTMODE tag, a lit pass counts as Vertex and an unlit one as Always. An unknown
// value is logged and treated as Always.
void Pass::ClassifyLightMode()
{
    int code = m_Lighting ? kLightModeVertex : kLightModeAlways;
    const int mode = TagValue(m_Tags, "LIGHTMODE");
    if (mode != -1)
    {
        const char* value = TagIDToName(mode);
        code = -1;
        for (int i = 0; i < kLightModeCount && code == -1; ++i)
        {
            if (CompareCaseInsensitive(value, kLightModeNames[i]) == 0)
                code = i;
        }
        if (code == -1)
        {
            ErrorString((std::string("Invalid lightMode: ") + value).c_str());
            code = kLightModeAlways;
        }
    }
    // The mode sits in the upper 16 bits and bit 0 marks soft vegetation: ForwardBase (4) gives
    // 0x40000, or 0x40001 with the option. GetLightMode shifts the flag away.
    m_LightModeWord = code << 16;
    const int options = TagValue(m_Tags, "REQUIREOPTIONS");
    if (options != -1 && UpperText(TagIDToName(options)).find("SOFTVEGETATION") != std::string::npos)
        m_LightModeWord |= 1;
}

// Must succeed on a normal pass before ApplyPass, because the combiners used for fixed-function
// drawing are created here.
bool Pass::CanRun(const PropertySheet* props)
{
    const DeviceCaps& caps = GetDeviceCaps();
    // The grabbed area takes its size from the camera or render target, which need not be a power
    // of two.
    if (m_Kind == kGrabPass)
        return caps.hasRenderTextures && caps.npotSupport > 0;
    if (m_Kind == kUsePass)
        return false;
    const bool hasVertex = m_State.GetProgram(1) != nullptr;
    const bool hasFragment = m_State.GetProgram(2) != nullptr;
    // Slot 1 is the vertex program and slot 2 the fragment program. Without fixed-function
    // hardware neither can be substituted, so both must exist.
    if (!caps.hasFixedFunction && !(hasVertex && hasFragment))
        return false;
    if (!m_State.IsSupported())
        return false;
    // Combiners from an earlier call are kept, so a shared pass is prepared once and props of
    // later calls has no effect on them.
    if (m_Combiners != nullptr)
        return true;
    std::vector<TextureBinding> bindings(m_Stages.size());
    for (size_t i = 0; i < m_Stages.size(); ++i)
        TextureBinding::PrepareForStage(m_Stages[i].textureName, m_Stages[i].matrixName, props, bindings[i]);
    const bool vertexColorOrLighting = m_Lighting || hasVertex || m_Channels.sourceForTarget[2] != -1 ||
                                       m_ColorMaterial != 0;
    m_Combiners = GetGfxDevice().CreateTextureCombiners(int(bindings.size()), bindings.data(), props,
                                                        vertexColorOrLighting, m_SeparateSpecular);
    // The stage descriptions carry no combine mode: each stage's combiner
    // words, constant colour and property names go to the device's
    // combiners after them.
    // A device that cannot do a stage's words refuses the pass (a fixed-function
    // device without a three-argument operation), so another sub-shader is
    // used.
    if (m_Combiners != nullptr)
        for (size_t i = 0; i < m_Stages.size(); ++i)
            if (!SetTextureCombinerStage(m_Combiners, int(i), m_Stages[i].colorCombiner, m_Stages[i].alphaCombiner,
                                         m_Stages[i].constantColor, m_Stages[i].textureName,
                                         m_Stages[i].matrixName) &&
                HasTextureCombinerStageFunction())
            {
                GetGfxDevice().DeleteTextureCombiners(m_Combiners);
                return false;
            }
    return m_Combiners != nullptr;
}

// Changes m_Channels as well as reporting it. A second call finds targets bound and takes the
// other branch, so the result builds on the first call.
int Pass::GetChannelMask(const PropertySheet* props)
{
    // Modes 0 and 3 feed source 3 to the unit's own target. Modes 1, 4 and 5 instead need source 1
    // at target 3, the same pair that lighting binds. Other modes bind nothing.
    auto bindForTexGen = [&](int unitTarget, int texGen) {
        if (texGen == 0 || texGen == 3)
            m_Channels.Bind(3, unitTarget);
        else if (texGen == 1 || texGen == 4 || texGen == 5)
            m_Channels.Bind(1, 3);
    };
    auto texGenOf = [&](int nameIndex) {
        FastPropertyName name;
        name.index = nameIndex;
        int dimension = -1, texGen = -1;
        GetTexturePropertyInfo(props, name, dimension, texGen);
        return texGen < 0 ? 0 : texGen;
    };
    Program* vertex = m_State.GetProgram(1);
    Program* fragment = m_State.GetProgram(2);
    if (m_Channels.targetMask == 0)
    {
        m_Channels.Bind(0, 1);
        if (m_Lighting)
            m_Channels.Bind(1, 3);
        if (m_ColorMaterial != 0)
            m_Channels.Bind(2, 2);
        for (size_t i = 0; i < m_Stages.size(); ++i)
            bindForTexGen(5 + int(i), texGenOf(m_Stages[i].textureName));
        // A fragment program without a vertex program reads its textures'
        // coordinates the fixed-function way; on these devices its sampler
        // units come from the program itself, so no parameter list is kept.
        (void)fragment;
    }
    else
    {
        // Target 4 stands for texture coordinates not tied to a unit. Without a vertex program its
        // source is spread over the stages whose generation mode is 0: source 3 with two such
        // stages goes to targets 5 and 6.
        if (vertex == nullptr && m_Channels.sourceForTarget[4] != -1)
        {
            const int source = m_Channels.sourceForTarget[4];
            for (size_t i = 0; i < m_Stages.size(); ++i)
            {
                if (texGenOf(m_Stages[i].textureName) == 0)
                    m_Channels.Bind(source, 5 + int(i));
            }
        }
        // Cleared only after the spreading above has read it. Record and mask must change
        // together, or the mask would claim a target with no source.
        m_Channels.sourceForTarget[4] = -1;
        m_Channels.targetMask &= ~(1u << 4);
        m_Channels.Bind(0, 1);
    }
    // The source mask stays the union of what was ever bound.
    UpdateDeviceChannels();
    return m_ExtraChannelMask | int(m_Channels.sourceMask);
}

void TextureBinding::PrepareForStage(int textureName, int matrixName, const PropertySheet* props, TextureBinding& out)
{
    FastPropertyName name;
    name.index = textureName;
    const TextureEnvironment& env = LookupTexture(props, name, kTexDimAny, nullptr);
    Prepare(env, 0, props, out);
    // Runs after Prepare so that a matrix named by the stage replaces the one from the texture's
    // environment.
    if (matrixName != -1)
    {
        FastPropertyName matrix;
        matrix.index = matrixName;
        const Matrix4x4f value = LookupMatrix(props, matrix, nullptr);
        std::memcpy(out.matrix, value.GetPtr(), sizeof(out.matrix));
        out.flags &= ~1u;
    }
}

const VertexChannelBindings* Pass::ApplyPass(const PropertySheet* props)
{
    if (m_Kind == kGrabPass)
        ApplyGrabPass();
    if (m_Kind != kNormal)
        return nullptr;
    // The state goes first, because whether a shader is active decides if the combiners are
    // needed. Channels it returns take precedence over the pass's own record.
    const VertexChannelBindings* channels = m_State.Apply(props);
    GfxDevice& device = GetGfxDevice();
    if (!device.IsShaderActive())
        device.SetTextureCombiners(m_Combiners, props);
    if (channels != nullptr)
        return channels;
    UpdateDeviceChannels();
    // Points into the pass, so it is valid only while the pass lives, and the next update
    // overwrites it.
    return &m_DeviceChannels;
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::InsertPassFirst(Pass* pass)
{
    pass->AddRef();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_PassCount;
}

// On a fixed-function device, one failing pass rejects the sub-shader unless it is a shadow or
// VertexLMRGBM pass. Without fixed function, failing passes are dropped, but the rest is accepted
// only if shadow passes alone remain. A false return may leave the list already shortened.
bool SubShader::IsSupported(const PropertySheet* props)
{
    const bool fixedFunction = GetDeviceCaps().hasFixedFunction;
    bool lost = false;
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass* pass = m_Passes[i];
        if (pass->CanRun(props))
        {
            ++i;
            continue;
        }
        if (IsShadowPass(*pass))
        {
            // The pass stays in the list but is no longer counted, so GetPassCount() can be less
            // than GetPasses().size().
            --m_PassCount;
            ++i;
            continue;
        }
        const int mode = TagValue(pass->GetTags(), "LIGHTMODE");
        const bool rgbm = mode != -1 && CompareCaseInsensitive(TagIDToName(mode), "VertexLMRGBM") == 0;
        if (!fixedFunction || rgbm)
        {
            pass->Release();
            // The next pass moves into index i, so i must not advance.
            m_Passes.erase(m_Passes.begin() + long(i));
            --m_PassCount;
            lost = lost || !fixedFunction;
            continue;
        }
        return false;
    }
    if (!lost)
        return true;
    if (m_Passes.empty())
        return false;
    // Example without fixed function: if ForwardBase fails and ShadowCaster runs, the sub-shader
    // becomes shadow-only. If ForwardBase runs and ForwardAdd fails, it is rejected.
    for (Pass* pass : m_Passes)
    {
        if (!IsShadowPass(*pass))
            return false;
    }
    m_ShadowOnly = true;
    return true;
}

void SubShader::ComputeRenderPaths()
{
    m_PathBits = 0;
    bool always = false;
    for (Pass* pass : m_Passes)
    {
        // Must precede GetLightMode, which reads the word set here.
        pass->ClassifyLightMode();
        switch (pass->GetLightMode())
        {
        case kLightModeVertex: m_PathBits |= kPathVertex; break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM: m_PathBits |= kPathVertexLM; break;
        case kLightModeForwardBase: m_PathBits |= kPathForwardBase; break;
        case kLightModePrePassBase:
        case kLightModePrePassFinal: m_PathBits |= kPathPrePass; break;
        // ForwardAdd sets no path bit of its own; it is recorded separately, along with whether
        // either program has shadow variants.
        case kLightModeForwardAdd:
            m_HasForwardAdd = true;
            for (int slot = 1; slot < 3; ++slot)
            {
                Program* program = pass->GetState().GetProgram(slot);
                if (program != nullptr && program->HasShadowVariants())
                    m_ForwardAddShadows = true;
            }
            break;
        case kLightModeAlways: always = true; break;
        default: break;
        }
    }
    // Always passes count only when no other pass chose a path: Always alone gives 1 | 4 = 5,
    // while Always with ForwardBase gives just 4.
    if (m_PathBits == 0 && always)
        m_PathBits = kPathVertex | kPathForwardBase;
}

void SubShader::ComputeChannelMask(const PropertySheet* props)
{
    m_ChannelMask = 0;
    for (Pass* pass : m_Passes)
        m_ChannelMask |= pass->GetChannelMask(props);
}

// Path bits and the forward-add flags are not copied, so ComputeRenderPaths has to run on the
// copy.
SubShader* SubShader::Clone() const
{
    SubShader* copy = new SubShader();
    for (Pass* pass : m_Passes)
    {
        pass->AddRef();
        copy->m_Passes.push_back(pass);
    }
    // Copied, not taken from the list's size, because IsSupported may have left uncounted shadow
    // passes in the list.
    copy->m_PassCount = m_PassCount;
    copy->m_Tags = m_Tags;
    copy->m_LOD = m_LOD;
    copy->m_ChannelMask = m_ChannelMask;
    return copy;
}

// The name must match exactly, including case, and several passes may match. dest must be another
// sub-shader, since appending to the list being walked would invalidate the loop.
void SubShader::CopyPassesNamed(const std::string& name, SubShader& dest) const
{
    for (Pass* pass : m_Passes)
    {
        if (pass->GetName() == name)
        {
            // AddPass takes over a reference, so one is added for dest first; otherwise both
            // sub-shaders would release the same one.
            pass->AddRef();
            dest.AddPass(pass);
        }
    }
}
} // namespace ShaderLab
