/*
 * Keeps a material's values in two layers. m_SavedProperties is the persistent one and holds
 * colours as callers gave them; m_Properties is a sheet created by the shader, used when passes
 * are applied, with colours converted for linear rendering. The setters for colours, floats and
 * textures write both layers, so the sheet can be dropped at any load and rebuilt from the saved
 * values by BuildProperties, which GetProperties calls on first use. Alongside, the material
 * registers its instance ID with its own shader and takes that back before linking to another.
 */
#include "Runtime/Shaders/Material.h"

#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Shaders/ProceduralMaterial.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <set>

using ShaderLab::PropertySheet;

// The sRGB curve up to 1 and a plain power above it, so brighter values keep growing: 0.5 gives
// about 0.214, 1 gives 1 and 2 gives about 5.28. Negative input takes the linear branch and stays
// negative.
float MaterialGammaToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

// Approximate inverse of MaterialGammaToLinear, the exponent being close to 1 / 2.4: 0.214 gives
// about 0.5. Negative input is clamped to 0, so negative values do not survive a round trip.
float MaterialLinearToGamma(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value <= 1.0f)
        return 1.055f * std::pow(value, 0.41666f) - 0.055f;
    return std::pow(value, 0.41666f);
}

namespace
{
const int kHiddenFlags = 13;

// Both conditions matter: in gamma space nothing is converted, and in linear space a vector that
// the sheet does not mark as a colour must keep its raw numbers.
bool ConvertsColor(const PropertySheet& sheet, FastPropertyName name)
{
    return GetActiveColorSpace() == kLinearColorSpace && sheet.IsColor(name);
}

Vector4f ColorToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

// Alpha is coverage, not light, and passes through unchanged, here and in LinearToGamma.
ColorRGBAf GammaToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf(MaterialGammaToLinear(c.r), MaterialGammaToLinear(c.g), MaterialGammaToLinear(c.b), c.a);
}

ColorRGBAf LinearToGamma(const ColorRGBAf& c)
{
    return ColorRGBAf(MaterialLinearToGamma(c.r), MaterialLinearToGamma(c.g), MaterialLinearToGamma(c.b), c.a);
}

// Builds the name of a vector that belongs to a texture: "_MainTex" with "_ST" gives
// "_MainTex_ST".
FastPropertyName Companion(FastPropertyName texture, const char* suffix)
{
    std::string name = texture.GetName();
    name += suffix;
    return FastPropertyName(name.c_str());
}
} // namespace

// The sheet decides which names are filled in. A saved value whose name the sheet lacks is passed
// over but stays saved, so it comes back into use if a later shader has that name.
void DuzadPropertySheet::ApplyToSheet(PropertySheet& sheet) const
{
    for (const auto& entry : sheet.GetFloats())
    {
        auto saved = m_Floats.find(entry.first);
        if (saved != m_Floats.end())
            sheet.SetFloat(entry.first, saved->second);
    }
    // Collect first: setting values may add companions to the sheet's maps.
    std::vector<FastPropertyName> vectors;
    for (const auto& entry : sheet.GetVectors())
        vectors.push_back(entry.first);
    for (FastPropertyName name : vectors)
    {
        auto saved = m_Colors.find(name);
        if (saved == m_Colors.end())
            continue;
        // Saved colours are gamma values and the sheet wants them ready for rendering;
        // Material::GetColor does the reverse conversion.
        ColorRGBAf value = ConvertsColor(sheet, name) ? GammaToLinear(saved->second) : saved->second;
        sheet.SetVector(name, ColorToVector(value));
    }
    std::vector<FastPropertyName> textures;
    for (const auto& entry : sheet.GetTexEnvs())
        textures.push_back(entry.first);
    for (FastPropertyName name : textures)
    {
        auto saved = m_TexEnvs.find(name);
        if (saved == m_TexEnvs.end())
            continue;
        const DuzadTexEnv& env = saved->second;
        sheet.SetTextureAndPlacement(name, env.m_Texture, env.m_Scale.x, env.m_Scale.y, env.m_Offset.x,
                                     env.m_Offset.y, env.m_RotationPivot.x, env.m_RotationPivot.y, env.m_Rotation);
    }
}

// Adds entries for what the shader declares without touching those already saved, since insert
// leaves an existing key alone. A float saved as 0.3 stays 0.3 even if the shader's default is 1.
void DuzadPropertySheet::AddShaderDefaults(const PropertySheet& defaults)
{
    for (const auto& entry : defaults.GetFloats())
        m_Floats.insert(entry);

    std::set<FastPropertyName> companions;
    for (const auto& entry : defaults.GetTexEnvs())
    {
        // The sheet lists these vectors beside the shader's real ones, but they belong to a
        // texture. Saving them as colours would store the placement a second time, next to the
        // scale and offset in the texture entry.
        companions.insert(Companion(entry.first, "_ST"));
        companions.insert(Companion(entry.first, "_TexelSize"));
    }
    for (const auto& entry : defaults.GetVectors())
    {
        if (companions.count(entry.first) != 0)
            continue;
        const Vector4f& v = entry.second;
        m_Colors.insert(std::make_pair(entry.first, ColorRGBAf(v.x, v.y, v.z, v.w)));
    }
    for (const auto& entry : defaults.GetTexEnvs())
    {
        if (m_TexEnvs.count(entry.first) != 0)
            continue;
        DuzadTexEnv env;
        // The default placement is read back from the texture matrix: the diagonal is the scale
        // and the fourth column the offset. With 2 at (0, 0) and 0.5 at (0, 3), scale x is 2 and
        // offset x is 0.5. Without a texEnv the entry keeps the values it was constructed with.
        if (entry.second.texEnv != nullptr)
        {
            const Matrix4x4f& matrix = entry.second.texEnv->GetMatrix();
            env.m_Scale = Vector2f(matrix.Get(0, 0), matrix.Get(1, 1));
            env.m_Offset = Vector2f(matrix.Get(0, 3), matrix.Get(1, 3));
        }
        m_TexEnvs.insert(std::make_pair(entry.first, env));
    }
}

// Merges by insertion only: where both sheets have a name, this one's value wins and the other's
// is ignored.
void DuzadPropertySheet::AddMissingProperties(const DuzadPropertySheet& other)
{
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
}

namespace Duzad
{
// Zero stands for "none" in both IDs: no renderer owns the material and no shader lists it. The
// queue is provisional until BuildProperties reads the shader's.
Material::Material(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Properties(nullptr), m_RenderQueue(ShaderLab::kQueueGeometry), m_OwnerRenderer(0),
      m_LinkedShader(0)
{
}

Material::~Material()
{
    ReleaseCachedProperties();
}

template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    // The order of the calls is the order of the fields in the binary stream. The sheet, the
    // render queue, the owner and the shader link are not stored; a loaded material gets its sheet
    // and queue from the shader when they are first asked for.
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

IMPLEMENT_OBJECT_SERIALIZE(Material)

// ProceduralMaterial transfers these fields as its base.
template void Material::Transfer(BinaryWriteTransfer&);
template void Material::Transfer(BinaryReadTransfer&);
template void Material::Transfer(PPtrRemapTransfer&);
template void Material::Transfer(TypeTreeTransfer&);

// The saved values may just have been replaced, so a sheet built from the old ones has to go; the
// next GetProperties makes a new one.
void Material::AfterLoad(int mode)
{
    NamedObject::AfterLoad(mode);
    ReleaseCachedProperties();
}

// Can be called repeatedly, as both the link and the sheet are checked first. The owner is cleared
// before Release so that a sheet still held elsewhere does not point back at this material.
void Material::ReleaseCachedProperties()
{
    UnlinkFromShader();
    if (m_Properties != nullptr)
    {
        m_Properties->SetOwnerMaterial(nullptr);
        m_Properties->Release();
        m_Properties = nullptr;
    }
}

// Keeps the shader but discards the saved values. The saved sheet must be emptied before the
// defaults are added, because AddShaderDefaults would otherwise keep the old values.
void Material::Reset()
{
    NamedObject::Reset();
    ReleaseCachedProperties();
    m_SavedProperties = DuzadPropertySheet();
    Shader* shader = GetShader();
    if (shader != nullptr && shader->GetShaderLabShader() != nullptr &&
        shader->GetShaderLabShader()->GetDefaultProperties() != nullptr)
        m_SavedProperties.AddShaderDefaults(*shader->GetShaderLabShader()->GetDefaultProperties());
    BuildProperties();
}

// Counts the sheet only while one is built; what the saved properties allocate is not included.
size_t Material::GetMemorySize() const
{
    return sizeof(Material) + (m_Properties != nullptr ? size_t(m_Properties->GetMemorySize()) : 0);
}

// Falls back to the default shader when none is assigned or the reference does not resolve. Code
// that needs to know whether the material has a shader of its own reads m_Shader instead.
Shader* Material::GetShader() const
{
    Shader* shader = m_Shader;
    return shader != nullptr ? shader : Shader::GetDefault();
}

// Unlinking first means at most one shader lists this material at a time.
void Material::LinkToShader(Shader* shader)
{
    UnlinkFromShader();
    shader->AddMaterialUser(GetInstanceID());
    m_LinkedShader = shader->GetInstanceID();
}

void Material::UnlinkFromShader()
{
    if (m_LinkedShader == 0)
        return;
    // The link is an instance ID, not a pointer, because the shader may have been destroyed in the
    // meantime; then there is no list left to take this material off and only the ID is cleared.
    if (Shader* shader = dynamic_cast<Shader*>(Object::IDToPointer(m_LinkedShader)))
        shader->RemoveMaterialUser(GetInstanceID());
    m_LinkedShader = 0;
}

// Starts from scratch: the old sheet and link are dropped, the shader supplies the queue and a new
// sheet, and the saved values are laid over its defaults. Anything written only to the old sheet
// is lost.
void Material::BuildProperties()
{
    ReleaseCachedProperties();
    Shader* shader = GetShader();
    if (shader == nullptr)
        return;
    if (shader->GetShaderLabShader() != nullptr)
        m_RenderQueue = shader->GetShaderLabShader()->GetQueue();
    m_Properties = shader->CreatePropertySheet();
    m_Properties->SetOwnerMaterial(this);
    m_SavedProperties.ApplyToSheet(*m_Properties);
    // Only an assigned shader is linked. A material drawn with the fallback does not register with
    // it.
    if (Shader* own = m_Shader)
        LinkToShader(own);
}

PropertySheet& Material::GetProperties()
{
    if (m_Properties == nullptr)
        BuildProperties();
    return *m_Properties;
}

// With a shader, the values already saved are kept and only missing names are filled from its
// defaults, so a colour set earlier carries over to a new shader that uses the same name. The
// sheet is then rebuilt at once, which also makes the new link.
void Material::SetShader(Shader* shader)
{
    UnlinkFromShader();
    if (shader != nullptr)
    {
        m_Shader = shader;
        if (shader->GetShaderLabShader() != nullptr && shader->GetShaderLabShader()->GetDefaultProperties() != nullptr)
            m_SavedProperties.AddShaderDefaults(*shader->GetShaderLabShader()->GetDefaultProperties());
        BuildProperties();
        return;
    }
    m_Shader = PPtr<Shader>();
    Shader* fallback = Shader::GetDefault();
    if (fallback != nullptr && fallback->GetShaderLabShader() != nullptr)
        m_RenderQueue = fallback->GetShaderLabShader()->GetQueue();
}

bool Material::HasProperty(FastPropertyName name)
{
    const PropertySheet& sheet = GetProperties();
    return sheet.GetFloat(name) != nullptr || sheet.GetVector(name) != nullptr || sheet.GetMatrix(name) != nullptr ||
           sheet.FindTextureEntry(name) != nullptr;
}

// Counts the passes of the first subshader only, and gives 0 when there is no usable shader.
int Material::GetPassCount()
{
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetShaderLabShader() == nullptr ||
        shader->GetShaderLabShader()->GetSubShaders().empty())
        return 0;
    return shader->GetShaderLabShader()->GetSubShaders()[0]->GetPassCount();
}

// Mind the argument order: pass comes first here, but ApplyPass takes the subshader first.
const VertexChannelBindings* Material::SetPass(int pass, int subShader)
{
    PropertySheet& sheet = GetProperties();
    if (Shader* shader = GetShader())
        return shader->ApplyPass(subShader, pass, &sheet);
    return nullptr;
}

// Draws with another shader while still supplying this material's values; neither the assigned
// shader nor the sheet's layout changes.
const VertexChannelBindings* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    if (shader == GetShader())
        return SetPass(pass, subShader);
    PropertySheet& sheet = GetProperties();
    if (shader != nullptr)
        return shader->ApplyPass(subShader, pass, &sheet);
    return nullptr;
}

int Material::GetRenderQueue()
{
    // Called for its side effect: building the sheet is what copies the shader's queue into
    // m_RenderQueue.
    GetProperties();
    return m_RenderQueue;
}

// Reads the sheet, not the saved values, and undoes the conversion made on the way in, so callers
// see gamma colours in either colour space. An unknown name gives transparent black.
ColorRGBAf Material::GetColor(FastPropertyName name)
{
    const PropertySheet& sheet = GetProperties();
    const Vector4f* value = sheet.GetVector(name);
    if (value == nullptr)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf color(value->x, value->y, value->z, value->w);
    return ConvertsColor(sheet, name) ? LinearToGamma(color) : color;
}

// Unlike GetColor, this answers from the saved properties, so a texture under a name that has no
// saved entry gives null.
Texture* Material::GetTexture(FastPropertyName name)
{
    GetProperties();
    auto found = m_SavedProperties.m_TexEnvs.find(name);
    if (found == m_SavedProperties.m_TexEnvs.end())
        return nullptr;
    return found->second.m_Texture;
}

// The saved copy keeps the colour as given and the sheet gets the converted one: in linear space a
// colour channel of 0.5 is saved as 0.5 and reaches the sheet as about 0.214. A name without a
// saved entry changes the sheet alone, so it lasts only until the sheet is next rebuilt. The other
// setters treat unsaved names in the same way.
void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    PropertySheet& sheet = GetProperties();
    sheet.SetVector(name, ColorToVector(ConvertsColor(sheet, name) ? GammaToLinear(color) : color));
}

void Material::SetColorComponent(FastPropertyName name, int component, float value)
{
    // Components 0 to 3 are r, g, b and a. Anything else is logged and leaves both layers
    // untouched, which also guards the array index below.
    if (component < 0 || component > 3)
    {
        ErrorStringObject("Material color component index out of range", GetInstanceID());
        return;
    }
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
    {
        float* channels[4] = {&saved->second.r, &saved->second.g, &saved->second.b, &saved->second.a};
        *channels[component] = value;
    }
    PropertySheet& sheet = GetProperties();
    sheet.SetVectorComponent(name, component, ConvertsColor(sheet, name) ? MaterialGammaToLinear(value) : value);
}

void Material::SetFloat(FastPropertyName name, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    GetProperties().SetFloat(name, value);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture;
    GetProperties().SetTexture(name, texture);
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = scale;
    GetProperties().SetTextureScale(name, scale.x, scale.y);
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = offset;
    GetProperties().SetTextureOffset(name, offset.x, offset.y);
}

void Material::SetTexturePlacementComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
    {
        ErrorStringObject("Material texture placement component index out of range", GetInstanceID());
        return;
    }
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        DuzadTexEnv& env = saved->second;
        float* values[4] = {&env.m_Scale.x, &env.m_Scale.y, &env.m_Offset.x, &env.m_Offset.y};
        *values[component] = value;
    }
    GetProperties().SetTexturePlacementComponent(name, component, value);
}

void Material::SetTextureRotation(FastPropertyName name, float degrees)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Rotation = degrees;
    GetProperties().SetTextureRotation(name, degrees);
}

// Matrices have no saved counterpart here. The value lives in the sheet only and must be set again
// after a load, a reset or a change to another shader.
void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
{
    GetProperties().SetMatrix(name, matrix);
}

// Reset comes before AfterLoad, as for an object filled with defaults and then announced as
// loaded. For a plain Material, AfterLoad drops the sheet Reset built, so the result has saved
// defaults but no sheet or shader link yet.
Material* Material::NewFromCode(int classID)
{
    Material* material = static_cast<Material*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->AfterLoad(kInstantiateOrCreateFromCode);
    return material;
}

// Gives a renderer its own copy of a material. A null source is replaced by the built-in diffuse
// material, and null is returned if that is not available either.
Material* Material::GetInstantiatedMaterial(Material* source, Object* renderer, bool suppressWarning)
{
    if (source == nullptr)
        source = GetBuiltinResource<Material>("Default-Diffuse.mat");
    if (source == nullptr)
        return nullptr;
    int rendererID = renderer != nullptr ? renderer->GetInstanceID() : 0;
    // A material already owned by this renderer is returned as it is, so passing in the earlier
    // copy does not make another. With no renderer the ID is 0, which matches any material without
    // an owner.
    if (source->m_OwnerRenderer == rendererID)
        return source;
    if (!suppressWarning && !IsWorldRunning())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          rendererID);

    const bool procedural = source->GetClassID() == ProceduralMaterial::kClassID;
    Material* copy = NewFromCode(procedural ? int(ProceduralMaterial::kClassID) : int(kClassID));
    if (copy == nullptr)
        return nullptr;
    // The copy was created with the same class as the source, which is what makes both casts
    // valid.
    if (procedural)
        static_cast<ProceduralMaterial*>(source)->CopyProceduralFieldsTo(*static_cast<ProceduralMaterial*>(copy));
    // Must come before m_Properties is assigned below, or a sheet the copy had already built would
    // be overwritten without being released.
    copy->ReleaseCachedProperties();
    std::string name = source->GetName();
    // The suffix is added on each copy: instancing "Rock (Instance)" for a second renderer gives
    // "Rock (Instance) (Instance)".
    name += " (Instance)";
    copy->SetName(name.c_str());
    copy->m_Shader = source->m_Shader;
    copy->m_OwnerRenderer = rendererID;
    if (source->m_Properties != nullptr)
    {
        // The sheet is cloned rather than rebuilt, as a rebuild would lose values kept only there,
        // such as matrices. The clone needs its own owner set. If the source has no sheet, the
        // copy builds one on first use.
        copy->m_Properties = new PropertySheet(*source->m_Properties);
        copy->m_Properties->SetOwnerMaterial(copy);
    }
    copy->m_RenderQueue = source->m_RenderQueue;
    copy->m_SavedProperties = source->m_SavedProperties;
    // BuildProperties normally makes this link, but it has not run for the copy.
    if (Shader* shader = copy->m_Shader)
        copy->LinkToShader(shader);
    return copy;
}

// The shader has to be assigned before BuildProperties, which takes the queue, the sheet and the
// link from it.
Material* Material::CreateMaterial(Shader& shader, int hideFlags)
{
    Material* material = NewFromCode();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    material->m_Shader = &shader;
    if (shader.GetShaderLabShader() != nullptr && shader.GetShaderLabShader()->GetDefaultProperties() != nullptr)
        material->m_SavedProperties.AddShaderDefaults(*shader.GetShaderLabShader()->GetDefaultProperties());
    material->BuildProperties();
    return material;
}

// Takes over the source's shader reference but builds a sheet of its own from the saved values;
// the source's sheet is not consulted and no renderer becomes the owner.
Material* Material::CreateMaterial(const Material& source, int hideFlags)
{
    Material* material = NewFromCode();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissingProperties(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

Material* Material::GetDefault()
{
    // Holding a reference instead of a raw pointer lets each call check that the material still
    // exists; it is made on first use and again if it has been destroyed. It has no shader
    // assigned, so it draws with the default one.
    static PPtr<Material> s_Default;
    Material* material = s_Default;
    if (material == nullptr)
    {
        material = NewFromCode();
        if (material == nullptr)
            return nullptr;
        material->SetHideFlags(kHiddenFlags);
        s_Default = material;
    }
    return material;
}

Object* Material::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<Material>(label, mode);
}

void Material::RegisterClass()
{
    // The base class must be known before this class names it as its parent, and the check avoids
    // registering it twice.
    if (!IsClassRegistered(NamedObject::kClassID))
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Material", sizeof(Material), &Material::Produce, false);
}
} // namespace Duzad
