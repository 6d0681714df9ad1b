/*
 * Turns parsed shader state into device state objects and shader values, and resolves those values
 * by name when a pass is set up. Build copies the parsed fields and collects the property names
 * they refer to, OfferProgram then fills the program slots, and Apply sends everything to the
 * device, where named values are looked up in the sheet it is given. The lookups share a global
 * sheet and a set of default texture environments, both created on first use and dropped by
 * CleanupGlobalProperties. Build can run without a device, but Apply needs one.
 */
#include "External/shaderlab/Library/PassRenderState.h"

#include "External/shaderlab/Library/ParsedRecords.h"
#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/properties.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <climits>

namespace ShaderLab
{
namespace
{
// Null means that neither the sheet nor the default environments exist; GetGlobalProperties tests
// this pointer alone before creating both.
PropertySheet* s_GlobalProperties = nullptr;
// Indexed by dimension code and owned here. References handed out by the lookups can point into
// these, so they end at CleanupGlobalProperties.
TextureEnvironment* s_DefaultTexEnvs[kTexDimCodeCount] = {};
int s_GlobalShaderLODLimit = INT_MAX;
int s_GlobalFogMode = kFogDisabled;

void SetSource(int* source, int value)
{
    if (source != nullptr)
        *source = value;
}

// Null while there is no device. The scalar, vector and matrix lookups then report a built-in name
// as not found instead of failing.
BuiltinValueStore* BuiltinStore()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

// Decides whether a texture search stops at this entry or moves on. An entry whose texture ID is 0
// is passed over even if its dimension matches, so an unassigned texture property can still reach
// its default. With dimension 2 wanted, an entry of dimension 3 is passed over too.
bool Counts(const TextureEnvironment* env, int wantedDimension)
{
    return env != nullptr && env->GetTextureID() != 0 &&
           (wantedDimension == kTexDimAny || env->GetDimension() == wantedDimension);
}

// The built-in texture slot a name stands for, or null.
const TextureEnvironment* BuiltinTextureEnvironment(FastPropertyName name)
{
    // The index is checked against the slot count before the store is read, since the name carries
    // the index and nothing else here limits it.
    BuiltinValueStore* store = BuiltinStore();
    if (store == nullptr || !name.IsBuiltinTexture() || name.BuiltinIndex() >= kBuiltinTextureCount)
        return nullptr;
    return &store->GetTextureParam(name.BuiltinIndex());
}

FloatVal ConvertFloat(const FloatVal& parsed, std::vector<int>& used)
{
    AddUsedProperty(used, parsed.nameID);
    // A named value starts at 0; the property supplies it.
    return parsed.nameID != -1 ? FloatVal(0.0f, parsed.nameID) : FloatVal(parsed.val);
}

// A vector named as a whole drops its components, so their names are not recorded. Otherwise each
// component is converted separately and may have its own name, as in a colour with a literal red
// and a named alpha.
VectorVal ConvertVector(const VectorVal& parsed, std::vector<int>& used)
{
    VectorVal converted;
    if (parsed.nameID != -1)
    {
        converted.nameID = parsed.nameID;
        AddUsedProperty(used, parsed.nameID);
        return converted;
    }
    for (int i = 0; i < 4; ++i)
        converted.val[i] = ConvertFloat(parsed.val[i], used);
    return converted;
}
} // namespace

// A literal costs no lookup. A named value is searched for on each call, so a change in the sheet
// shows at the next call, and a name found nowhere gives 0.
float FloatVal::Resolve(const PropertySheet* props) const
{
    if (nameID == -1)
        return val;
    FastPropertyName name;
    name.index = nameID;
    return LookupFloat(props, name, nullptr);
}

void VectorVal::Evaluate(const PropertySheet* props, float out[4]) const
{
    if (nameID == -1)
    {
        // The components may mix literals and names, so each is resolved as a float; a vector with
        // its own name is fetched with a single lookup instead.
        for (int i = 0; i < 4; ++i)
            out[i] = val[i].Resolve(props);
        return;
    }
    FastPropertyName name;
    name.index = nameID;
    const Vector4f v = LookupVector(props, name, nullptr);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

// A built-in name is answered from the device's store or not at all: the sheets are not searched
// for it. Other names try the given sheet first, so its value hides a global one of the same name.
float LookupFloat(const PropertySheet* props, FastPropertyName name, int* source)
{
    if (!name.IsValid())
    {
        SetSource(source, kPropertyNoName);
        return 0.0f;
    }
    if (name.IsBuiltin())
    {
        BuiltinValueStore* store = BuiltinStore();
        if (store != nullptr && name.IsBuiltinVector() && name.BuiltinIndex() < kBuiltinVectorCount)
        {
            SetSource(source, kPropertyFromBuiltin);
            // Built-in scalars are stored as vectors, with the number in x.
            return store->GetVectorParam(name.BuiltinIndex()).x;
        }
        SetSource(source, kPropertyNotFound);
        return 0.0f;
    }
    const float* value = props != nullptr ? props->GetFloat(name) : nullptr;
    if (value != nullptr)
    {
        SetSource(source, kPropertyFromSheet);
        return *value;
    }
    value = GetGlobalProperties().GetFloat(name);
    if (value != nullptr)
    {
        SetSource(source, kPropertyFromGlobalSheet);
        return *value;
    }
    SetSource(source, kPropertyNotFound);
    return 0.0f;
}

Vector4f LookupVector(const PropertySheet* props, FastPropertyName name, int* source)
{
    if (!name.IsValid())
    {
        SetSource(source, kPropertyNoName);
        return Vector4f();
    }
    if (name.IsBuiltin())
    {
        BuiltinValueStore* store = BuiltinStore();
        if (store != nullptr && name.IsBuiltinVector() && name.BuiltinIndex() < kBuiltinVectorCount)
        {
            SetSource(source, kPropertyFromBuiltin);
            return store->GetVectorParam(name.BuiltinIndex());
        }
        SetSource(source, kPropertyNotFound);
        return Vector4f();
    }
    const Vector4f* value = props != nullptr ? props->GetVector(name) : nullptr;
    if (value != nullptr)
    {
        SetSource(source, kPropertyFromSheet);
        return *value;
    }
    value = GetGlobalProperties().GetVector(name);
    if (value != nullptr)
    {
        SetSource(source, kPropertyFromGlobalSheet);
        return *value;
    }
    SetSource(source, kPropertyNotFound);
    return Vector4f();
}

// Same search order as the float and vector lookups, but a failed search gives the identity, which
// leaves whatever is multiplied by it unchanged, where a zero matrix would collapse it.
Matrix4x4f LookupMatrix(const PropertySheet* props, FastPropertyName name, int* source)
{
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    if (!name.IsValid())
    {
        SetSource(source, kPropertyNoName);
        return identity;
    }
    if (name.IsBuiltin())
    {
        BuiltinValueStore* store = BuiltinStore();
        if (store != nullptr && name.IsBuiltinMatrix() && name.BuiltinIndex() < kBuiltinMatrixCount)
        {
            SetSource(source, kPropertyFromBuiltin);
            return store->GetMatrixParam(name.BuiltinIndex());
        }
        SetSource(source, kPropertyNotFound);
        return identity;
    }
    const Matrix4x4f* value = props != nullptr ? props->GetMatrix(name) : nullptr;
    if (value != nullptr)
    {
        SetSource(source, kPropertyFromSheet);
        return *value;
    }
    value = GetGlobalProperties().GetMatrix(name);
    if (value != nullptr)
    {
        SetSource(source, kPropertyFromGlobalSheet);
        return *value;
    }
    SetSource(source, kPropertyNotFound);
    return identity;
}

// Returns a reference and finds an environment in every case, so callers that must tell a real hit
// from a default have to look at source. The reference belongs to the sheet, the device store or
// the default table, not to the caller.
const TextureEnvironment& LookupTexture(const PropertySheet* props, FastPropertyName name, int wantedDimension,
                                        int* source)
{
    if (!name.IsValid())
    {
        SetSource(source, kPropertyNoName);
        return GetDefaultTextureEnvironment(wantedDimension);
    }
    if (name.IsBuiltin())
    {
        const TextureEnvironment* builtin = BuiltinTextureEnvironment(name);
        if (Counts(builtin, wantedDimension))
        {
            SetSource(source, kPropertyFromBuiltin);
            return *builtin;
        }
    }
    // A built-in name whose slot does not count falls through to here and is searched for in the
    // sheets, unlike in the other lookups.
    PropertySheet& global = GetGlobalProperties();
    const TextureEnvironment* env = props != nullptr ? props->FindTextureEnvironment(name) : nullptr;
    if (Counts(env, wantedDimension))
    {
        SetSource(source, kPropertyFromSheet);
        return *env;
    }
    // The sheet has the property but no usable texture for it. Its default name is tried before
    // the global entry of the property itself: for a property with texture ID 0 and the default
    // "white", the texture of "white" wins over a global texture set under the property's own
    // name. The default's own default is not followed.
    if (env != nullptr && env->GetDefaultTexture().IsValid())
    {
        const FastPropertyName defaultName = env->GetDefaultTexture();
        if (defaultName.IsBuiltin())
        {
            const TextureEnvironment* builtin = BuiltinTextureEnvironment(defaultName);
            if (Counts(builtin, wantedDimension))
            {
                SetSource(source, kPropertyFromBuiltin);
                return *builtin;
            }
        }
        else
        {
            const TextureEnvironment* fallback = global.FindTextureEnvironment(defaultName);
            if (Counts(fallback, wantedDimension))
            {
                SetSource(source, kPropertyFromGlobalSheet);
                return *fallback;
            }
        }
    }
    const TextureEnvironment* globalEnv = global.FindTextureEnvironment(name);
    if (Counts(globalEnv, wantedDimension))
    {
        SetSource(source, kPropertyFromGlobalSheet);
        return *globalEnv;
    }
    SetSource(source, kPropertyNotFound);
    return GetDefaultTextureEnvironment(wantedDimension);
}

void GetTexturePropertyInfo(const PropertySheet* props, FastPropertyName name, int& dimension, int& texGen)
{
    int source = kPropertyNotFound;
    const TextureEnvironment& env = LookupTexture(props, name, kTexDimAny, &source);
    // The lookup returns a default environment even on failure, and its dimension would look like
    // a real answer, so source decides.
    if (source == kPropertyNoName || source == kPropertyNotFound)
    {
        dimension = -1;
        texGen = -1;
        return;
    }
    dimension = env.GetDimension();
    texGen = env.GetTexGen();
}

// Builds the default environments before the sheet, one for each dimension code with texture ID 0.
PropertySheet& GetGlobalProperties()
{
    if (s_GlobalProperties == nullptr)
    {
        for (int dimension = 0; dimension < kTexDimCodeCount; ++dimension)
        {
            TextureEnvironment* env = new TextureEnvironment();
            env->SetRequiredDimension(dimension);
            env->SetTexture(0, dimension);
            s_DefaultTexEnvs[dimension] = env;
        }
        s_GlobalProperties = new PropertySheet();
        // Creating the sheet resets the limit, so a value set before the first use, or between a
        // clean-up and the next use, is replaced.
        s_GlobalShaderLODLimit = INT_MAX;
    }
    return *s_GlobalProperties;
}

const TextureEnvironment& GetDefaultTextureEnvironment(int dimension)
{
    // Called for its side effect: the table holds null pointers until the global sheet has been
    // created.
    GetGlobalProperties();
    if (dimension < 0 || dimension >= kTexDimCodeCount)
        dimension = kTexDimAny;
    return *s_DefaultTexEnvs[dimension];
}

// Clearing the pointers is what lets the next use build everything again, and it makes a second
// call harmless. The fog mode is left as it was.
void CleanupGlobalProperties()
{
    if (s_GlobalProperties != nullptr)
        s_GlobalProperties->Release();
    s_GlobalProperties = nullptr;
    for (TextureEnvironment*& env : s_DefaultTexEnvs)
    {
        delete env;
        env = nullptr;
    }
}

int GetGlobalShaderLODLimit()
{
    return s_GlobalShaderLODLimit;
}

void SetGlobalShaderLODLimit(int limit)
{
    s_GlobalShaderLODLimit = limit;
}

int GetGlobalFogMode()
{
    return s_GlobalFogMode;
}

void SetGlobalFogMode(int mode)
{
    s_GlobalFogMode = mode;
}

// Keeps the order in which names were first seen: adding 7, -1, 7 and 9 to an empty list leaves 7,
// 9. The search is linear.
void AddUsedProperty(std::vector<int>& used, int name)
{
    if (name == -1 || std::find(used.begin(), used.end(), name) != used.end())
        return;
    used.push_back(name);
}

void AddUsedProperties(std::vector<int>& used, const VectorVal& value)
{
    if (value.nameID != -1)
    {
        AddUsedProperty(used, value.nameID);
        return;
    }
    for (const FloatVal& component : value.val)
        AddUsedProperty(used, component.nameID);
}

PassRenderState::PassRenderState() = default;

PassRenderState::~PassRenderState()
{
    Release();
}

// Clears each slot after dropping its reference, so the destructor can call this again after an
// explicit call. The unsupported-program mark stays set.
void PassRenderState::Release()
{
    for (Program*& program : m_Programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

// Names are appended to used, so one list can gather those of several passes. The programs are not
// touched.
void PassRenderState::Build(const ParsedRenderState& parsed, std::vector<int>& used)
{
    m_AlphaTestRef = ConvertFloat(parsed.alphaTestRef, used);
    m_Shininess = ConvertFloat(parsed.shininess, used);
    m_Lighting = parsed.lighting;
    m_AlphaToMask = parsed.alphaToMask;
    m_Color = ConvertVector(parsed.color, used);
    m_Diffuse = ConvertVector(parsed.diffuse, used);
    m_Ambient = ConvertVector(parsed.ambient, used);
    m_Specular = ConvertVector(parsed.specular, used);
    m_Emission = ConvertVector(parsed.emission, used);
    m_SeparateSpecular = parsed.separateSpecular;
    m_FogStart = ConvertFloat(parsed.fogStart, used);
    m_FogEnd = ConvertFloat(parsed.fogEnd, used);
    m_FogDensity = ConvertFloat(parsed.fogDensity, used);
    m_FogColor = ConvertVector(parsed.fogColor, used);
    // Stored unresolved: -1 (global) is replaced in Apply, so a later change of the global fog
    // mode reaches passes already built.
    m_FogMode = parsed.fogMode;
    m_ColorMaterial = parsed.colorMaterial;

    GfxDevice* devicePtr = GetGfxDevicePtr();
    // Without a device the values above are still taken, but the state objects are not created,
    // and IsSupported then has no blend state to check.
    if (devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    BlendDesc blend;
    blend.srcBlend = parsed.srcBlend;
    blend.dstBlend = parsed.dstBlend;
    blend.srcBlendAlpha = parsed.srcBlendAlpha;
    blend.dstBlendAlpha = parsed.dstBlendAlpha;
    blend.blendOp = parsed.blendOp;
    blend.blendOpAlpha = parsed.blendOpAlpha;
    blend.renderTargetWriteMask = parsed.colorWriteMask;
    blend.alphaTest = parsed.alphaTest;
    // Alpha-to-mask travels to the device in this field as 1 or 0, as part of the blend
    // description.
    blend.reserved = parsed.alphaToMask ? 1 : 0;
    m_BlendState = device.CreateBlendState(blend);
    DepthDesc depth;
    depth.depthWrite = parsed.depthWrite;
    depth.depthFunc = parsed.depthFunc;
    m_DepthState = device.CreateDepthState(depth);
    RasterDesc raster;
    raster.cullMode = parsed.cullMode;
    // The units are the constant bias and the factor scales with slope: a factor of -1 with units
    // of -2 gives slopeScaledDepthBias -1 and depthBias -2.
    raster.depthBias = parsed.offsetUnits;
    raster.slopeScaledDepthBias = parsed.offsetFactor;
    m_RasterState = device.CreateRasterState(raster);
}

// A rejected program leaves the slot's earlier program in place, but the mark it sets is not
// cleared again, so one rejection makes IsSupported false for good.
int PassRenderState::OfferProgram(int slot, Program* program)
{
    if (program == nullptr || slot < 1 || slot > 2 || !program->IsUsable())
    {
        m_HasUnsupportedProgram = true;
        return 0;
    }
    // The new reference is taken before the old one is dropped, so offering the program already in
    // the slot cannot free it in between.
    program->AddRef();
    if (m_Programs[slot] != nullptr)
        m_Programs[slot]->Release();
    m_Programs[slot] = program;
    return program->GetChannelMask();
}

// The variants are chosen anew on each call, so the returned bindings belong to this set-up and
// should be fetched again after the next one. They are not a copy.
const VertexChannelBindings* PassRenderState::Apply(const PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    // With a pass mode of -1 and a global mode of 2, mode 2 is used; a pass that names its own
    // mode ignores the global one.
    const int fogMode = m_FogMode == -1 ? s_GlobalFogMode : m_FogMode;
    if (fogMode != kFogDisabled)
        device.EnableFogFromProperties(fogMode, m_FogStart, m_FogEnd, m_FogDensity, m_FogColor, props);
    else
        device.DisableFog();

    SubProgram* vertex = m_Programs[1] != nullptr ? m_Programs[1]->ChooseVariant() : nullptr;
    SubProgram* fragment = m_Programs[2] != nullptr ? m_Programs[2]->ChooseVariant() : nullptr;
    device.SetShaders(vertex, fragment, props);
    device.SetFFLighting(m_Lighting, m_SeparateSpecular, m_ColorMaterial);
    // A vertex program may read the material values even with lighting off, so they are sent in
    // both cases.
    if (m_Lighting || vertex != nullptr)
        device.SetMaterialFromProperties(m_Ambient, m_Diffuse, m_Specular, m_Emission, m_Shininess, props);
    device.SetColorFromProperty(m_Color, props);
    device.SetBlendStateFromProperty(m_BlendState, m_AlphaTestRef, props);
    device.SetDepthState(m_DepthState);
    device.SetRasterState(m_RasterState);
    return vertex != nullptr ? &vertex->GetChannels() : nullptr;
}

bool PassRenderState::IsSupported() const
{
    if (m_HasUnsupportedProgram)
        return false;
    // No state object means there are no blend needs to compare, so the state passes.
    if (m_BlendState == nullptr)
        return true;
    const BlendDesc& blend = m_BlendState->sourceState;
    const DeviceCaps& caps = GetDeviceCaps();
    if (!caps.hasColorBlendFactors)
    {
        // Without this capability the source factor may not use the source colour, nor the
        // destination factor the destination colour. The crossed pairs, such as a source factor of
        // destination colour, are still accepted.
        if (blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor ||
            blend.dstBlend == kBlendDstColor || blend.dstBlend == kBlendOneMinusDstColor)
            return false;
    }
    if (!caps.supportsSeparateAlphaBlend)
    {
        // Separate alpha blending is needed as soon as one alpha setting differs: colour factors
        // One, Zero with alpha factors One, One fail here, while One, Zero for both pass.
        if (blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
            blend.blendOpAlpha != blend.blendOp)
            return false;
    }
    // Without blend equations the device can only add, so both operations must be Add.
    if (!caps.hasBlendEquations)
        return blend.blendOp == kBlendOpAdd && blend.blendOpAlpha == kBlendOpAdd;
    return true;
}
} // namespace ShaderLab
