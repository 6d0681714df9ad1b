/*
 * Turns property names into integer IDs and stores shader values in sheets keyed by those IDs.
 * Interning works on one table shared by all threads under a mutex, and the first name interned
 * also builds the built-in tables. In a sheet, a texture entry joins an environment, which holds
 * the binding and placement, to two vectors the shader reads, so a texture setter has to keep both
 * sides in step. The entries hold raw pointers to those vectors, which relies on std::map never
 * moving its elements. Setters create an absent entry, while getters return null for one.
 */
#include "External/shaderlab/Library/properties.h"

#include "External/shaderlab/Library/ParsedRecords.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{
struct NameLess
{
    // Compares the text and not the pointers, so a caller's string finds the table's own copy of
    // the same name.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
typedef std::map<const char*, int, NameLess> NameTable;

// Function-local statics: names are interned during static initialisation
// of other units, before this unit's globals would be constructed.
Mutex& NameTableMutex()
{
    static Mutex mutex;
    return mutex;
}
// Both are constant-initialised, so they already hold these values when another unit interns a
// name during its static initialisation.
NameTable* s_NameTable = nullptr;
int s_NameCounter = 0;

const char* const kNonInit = "<noninit>";
} // namespace

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr)
    {
        index = -1;
        return;
    }
    // The lock covers the search and the insertion together, so two threads interning the same new
    // name get one ID.
    MutexLock lock(NameTableMutex());
    if (s_NameTable == nullptr)
    {
        BuildBuiltinTables();
        s_NameTable = new NameTable();
    }
    NameTable::const_iterator found = s_NameTable->find(name);
    if (found != s_NameTable->end())
    {
        index = found->second;
        return;
    }
    // A built-in name gets its table index with a kind bit set, so built-in vector 3 becomes 3 |
    // kBuiltinVectorBit, and GetName can tell the kind from the ID alone. Other names take the
    // next counter value: 0, 1, 2 and so on. A name found in two built-in tables counts as the
    // first kind tried: vector, then matrix, then texture.
    int id = FindBuiltinVector(name);
    if (id >= 0)
        id = int(unsigned(id) | kBuiltinVectorBit);
    else if ((id = FindBuiltinMatrix(name)) >= 0)
        id = int(unsigned(id) | kBuiltinMatrixBit);
    else if ((id = FindBuiltinTexture(name)) >= 0)
        id = int(unsigned(id) | kBuiltinTextureBit);
    else
        id = s_NameCounter++;
    // The table needs its own copy because the caller's string may be short-lived, like the one
    // CompanionVector builds.
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    s_NameTable->insert(NameTable::value_type(copy, id));
    index = id;
}

const char* FastPropertyName::GetName() const
{
    // This test has to come before the switch: -1 has every bit set, so it would also show the
    // built-in kind bits.
    if (index == -1)
        return kNonInit;
    const char* builtin = nullptr;
    switch (unsigned(index) & kBuiltinKindMask)
    {
    case kBuiltinVectorBit:
        builtin = GetBuiltinVectorName(BuiltinIndex());
        return builtin != nullptr ? builtin : kNonInit;
    case kBuiltinMatrixBit:
        builtin = GetBuiltinMatrixName(BuiltinIndex());
        return builtin != nullptr ? builtin : kNonInit;
    case kBuiltinTextureBit:
        builtin = GetBuiltinTextureName(BuiltinIndex());
        return builtin != nullptr ? builtin : kNonInit;
    default:
        break;
    }
    MutexLock lock(NameTableMutex());
    if (s_NameTable == nullptr)
        return kNonInit;
    // The table is ordered by name, so finding a name from its ID is a linear walk under the lock.
    // The returned pointer is the table's own string and lasts until CleanupFastPropertyNames.
    for (const NameTable::value_type& entry : *s_NameTable)
    {
        if (entry.second == index)
            return entry.first;
    }
    return kNonInit;
}

void CleanupFastPropertyNames()
{
    MutexLock lock(NameTableMutex());
    if (s_NameTable == nullptr)
        return;
    // The map holds plain pointers and does not free the strings, so they go first. The counter
    // keeps its value, so a table built later does not give an earlier ordinary ID to a different
    // name.
    for (const NameTable::value_type& entry : *s_NameTable)
        delete[] entry.first;
    delete s_NameTable;
    s_NameTable = nullptr;
    ReleaseBuiltinTables();
}

namespace
{
// The names the shader system interns during static initialisation, in this
// order, so their IDs are the same in every run.
const FastPropertyName kStaticInitNames[] = {
    FastPropertyName("_Cutoff"),
    FastPropertyName("_MainTex"),
    FastPropertyName("_maxDistanceSqr"),
    FastPropertyName("_CameraPosition"),
    FastPropertyName("_WaveAndDistance"),
    FastPropertyName("_WavingTint"),
    FastPropertyName("_CameraRight"),
    FastPropertyName("_CameraUp"),
    FastPropertyName("_MainTex"),
    FastPropertyName("_Control"),
    FastPropertyName("_Wind"),
    FastPropertyName("_TerrainTreeLightDirections0"),
    FastPropertyName("_TerrainTreeLightDirections1"),
    FastPropertyName("_TerrainTreeLightDirections2"),
    FastPropertyName("_TerrainTreeLightDirections3"),
    FastPropertyName("_TerrainTreeLightColors0"),
    FastPropertyName("_TerrainTreeLightColors1"),
    FastPropertyName("_TerrainTreeLightColors2"),
    FastPropertyName("_TerrainTreeLightColors3"),
    FastPropertyName("_GrabTexture"),
};
} // namespace

namespace ShaderLab
{
namespace
{
// Companion values for an entry without a texture: scale 1 with offset 0, and a texel size of 1 by
// 1 for a texture of 1 by 1.
const Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
const Vector4f kDefaultTexelSize(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

PropertySheet::PropertySheet() = default;

PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(other),
      m_Floats(other.m_Floats),
      m_Vectors(other.m_Vectors),
      m_Matrices(other.m_Matrices),
      m_ColorMarks(other.m_ColorMarks)
{
    // The vectors were copied above, so CreateCompanions finds the sheet's companions by name and
    // points at this sheet's elements. A companion in a built-in device vector is shared by both
    // sheets, and copying its value changes nothing.
    for (const TexEnvs::value_type& source : other.m_TexEnvs)
    {
        TextureProperty& entry = m_TexEnvs[source.first];
        entry.texEnv = new TextureEnvironment(*source.second.texEnv);
        // The environment's copy constructor also copies the owner, so without this line a texture
        // change would mark the source sheet's material.
        entry.texEnv->SetOwnerSheet(this);
        CreateCompanions(source.first, entry);
        if (source.second.scaleOffsetValue != nullptr)
            *entry.scaleOffsetValue = *source.second.scaleOffsetValue;
        if (source.second.texelSizeValue != nullptr)
            *entry.texelSizeValue = *source.second.texelSizeValue;
        // The copy keeps its own scale-and-offset vector up to date.
        if (entry.texEnv->GetScaleOffsetTarget() != nullptr)
            entry.texEnv->SetScaleOffsetTarget(entry.scaleOffsetValue);
    }
}

PropertySheet::~PropertySheet()
{
    // Only the environments belong to the entries. The companions belong to the vector map or the
    // device and must not be freed here.
    for (TexEnvs::value_type& entry : m_TexEnvs)
        delete entry.second.texEnv;
}

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_Matrices.count(name) != 0 ||
           m_TexEnvs.count(name) != 0;
}

// The pointer leads into the map, so it shows later SetFloat calls for that name and stays valid
// while other names are added. GetVector and GetMatrix work the same way.
const float* PropertySheet::GetFloat(FastPropertyName name) const
{
    Floats::const_iterator it = m_Floats.find(name);
    return it != m_Floats.end() ? &it->second : nullptr;
}

const Vector4f* PropertySheet::GetVector(FastPropertyName name) const
{
    Vectors::const_iterator it = m_Vectors.find(name);
    return it != m_Vectors.end() ? &it->second : nullptr;
}

const Matrix4x4f* PropertySheet::GetMatrix(FastPropertyName name) const
{
    Matrices::const_iterator it = m_Matrices.find(name);
    return it != m_Matrices.end() ? &it->second : nullptr;
}

TextureEnvironment* PropertySheet::FindTextureEnvironment(FastPropertyName name) const
{
    TexEnvs::const_iterator it = m_TexEnvs.find(name);
    return it != m_TexEnvs.end() ? it->second.texEnv : nullptr;
}

const PropertySheet::TextureProperty* PropertySheet::FindTextureEntry(FastPropertyName name) const
{
    TexEnvs::const_iterator it = m_TexEnvs.find(name);
    return it != m_TexEnvs.end() ? &it->second : nullptr;
}

void PropertySheet::SetFloat(FastPropertyName name, float value)
{
    m_Floats[name] = value;
}

void PropertySheet::SetVector(FastPropertyName name, const Vector4f& value)
{
    m_Vectors[name] = value;
}

void PropertySheet::SetVectorComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
    {
        ErrorString("Vector component index out of range (0 to 3)");
        return;
    }
    // operator[] adds an absent name as (0, 0, 0, 0).
    m_Vectors[name][component] = value;
}

void PropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    m_Matrices[name] = value;
}

Vector4f* PropertySheet::CompanionVector(FastPropertyName name, const char* suffix, const Vector4f& initial)
{
    // For "_MainTex" and "_ST" this looks up "_MainTex_ST".
    const std::string companionName = std::string(name.GetName()) + suffix;
    const int builtin = FindBuiltinVector(companionName.c_str());
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device even a built-in name falls through to the sheet, so the caller gets a
    // usable vector in either case.
    if (builtin >= 0 && device != nullptr)
        return &device->GetBuiltinParamValues().GetVectorParam(builtin);
    const FastPropertyName companion(companionName.c_str());
    // An existing vector of that name keeps its value.
    return &m_Vectors.insert(Vectors::value_type(companion, initial)).first->second;
}

// Only null pointers are filled, so repeated calls do not pay for the name search in GetName again
// or move a companion that is already in use.
void PropertySheet::CreateCompanions(FastPropertyName name, TextureProperty& entry)
{
    if (entry.scaleOffsetValue == nullptr)
        entry.scaleOffsetValue = CompanionVector(name, "_ST", kDefaultScaleOffset);
    if (entry.texelSizeValue == nullptr)
        entry.texelSizeValue = CompanionVector(name, "_TexelSize", kDefaultTexelSize);
}

PropertySheet::TextureProperty& PropertySheet::GetOrCreateTextureProperty(FastPropertyName name)
{
    TexEnvs::iterator it = m_TexEnvs.find(name);
    if (it != m_TexEnvs.end())
        return it->second;
    // The entry is completed before it is returned: the other methods dereference texEnv and both
    // companions without testing them.
    TextureProperty& entry = m_TexEnvs[name];
    entry.texEnv = new TextureEnvironment();
    entry.texEnv->SetOwnerSheet(this);
    CreateCompanions(name, entry);
    return entry;
}

void PropertySheet::AddTextureFromDefaults(FastPropertyName name, const ParsedTextureDefaults& defaults)
{
    TextureProperty& entry = m_TexEnvs[name];
    // Deleting null does nothing, so a new entry and a replaced one take the same path. A replaced
    // entry keeps its companion pointers and the values behind them.
    delete entry.texEnv;
    entry.texEnv = new TextureEnvironment(defaults);
    entry.texEnv->SetOwnerSheet(this);
    CreateCompanions(name, entry);
}

void PropertySheet::UpdateCompanionsFromTexture(TextureProperty& entry, Texture& texture)
{
    // The scale is the environment's own times the texture's UV scale, so scale 2 on a texture
    // with UV scale 0.5 stores 1. The offset is stored unscaled.
    const TextureEnvironment& env = *entry.texEnv;
    *entry.scaleOffsetValue = Vector4f(env.GetScaleX() * texture.GetUVScaleX(), env.GetScaleY() * texture.GetUVScaleY(),
                                       env.GetOffsetX(), env.GetOffsetY());
    *entry.texelSizeValue = Vector4f(texture.GetTexelSizeX(), texture.GetTexelSizeY(), float(texture.GetGLWidth()),
                                     float(texture.GetGLHeight()));
}

void PropertySheet::CheckDimension(FastPropertyName name, const TextureEnvironment& env, Texture& texture) const
{
    // A mismatch is only logged, since the texture is already bound by this point. The environment
    // logs a mismatch too, but only this message names the property.
    const int required = env.GetRequiredDimension();
    const int dimension = texture.DimensionCode();
    if (required == kTexDimAny || dimension == required)
        return;
    char message[512];
    std::snprintf(message, sizeof(message),
                  "Error assigning %s texture to %s texture property '%s': Dimensions must match",
                  TextureDimensionName(dimension), TextureDimensionName(required), name.GetName());
    ErrorString(message);
}

void PropertySheet::SetTexture(FastPropertyName name, Texture* texture)
{
    TextureProperty& entry = GetOrCreateTextureProperty(name);
    TextureEnvironment& env = *entry.texEnv;
    if (texture == nullptr)
    {
        // The environment falls back to its default texture but keeps its scale and offset. The
        // companions go back to the defaults, and the next texture set here writes the kept scale
        // and offset into them again.
        env.SetTexture(0, env.GetRequiredDimension(), nullptr, entry.scaleOffsetValue);
        *entry.scaleOffsetValue = kDefaultScaleOffset;
        *entry.texelSizeValue = kDefaultTexelSize;
        return;
    }
    CreateCompanions(name, entry);
    env.SetTexture(texture->GetTextureID(), texture->DimensionCode(), texture, entry.scaleOffsetValue);
    UpdateCompanionsFromTexture(entry, *texture);
    CheckDimension(name, env, *texture);
}

void PropertySheet::SetTextureAndPlacement(FastPropertyName name, Texture* texture, float scaleX, float scaleY,
                                           float offsetX, float offsetY, float pivotX, float pivotY, float rotation)
{
    if (texture == nullptr)
    {
        SetTexture(name, nullptr);
        return;
    }
    TextureProperty& entry = GetOrCreateTextureProperty(name);
    TextureEnvironment& env = *entry.texEnv;
    CreateCompanions(name, entry);
    env.SetTexture(texture->GetTextureID(), texture->DimensionCode(), texture, entry.scaleOffsetValue);
    // The placement must reach the environment before the companions are updated, because
    // UpdateCompanionsFromTexture reads the scale and offset back, including values the setters
    // snapped. Pivot and rotation affect only the environment's matrix.
    env.SetOffset(offsetX, offsetY);
    env.SetScale(scaleX, scaleY);
    env.SetPivot(pivotX, pivotY);
    env.SetRotation(rotation);
    UpdateCompanionsFromTexture(entry, *texture);
    CheckDimension(name, env, *texture);
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TextureProperty& entry = GetOrCreateTextureProperty(name);
    entry.texEnv->SetScale(x, y);
    // The UV scale comes from the environment's cached copy, so no texture is needed here. For x =
    // 3 and a UV scale of 0.5 the shader sees 1.5.
    entry.scaleOffsetValue->x = x * entry.texEnv->GetUVScaleX();
    entry.scaleOffsetValue->y = y * entry.texEnv->GetUVScaleY();
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    TextureProperty& entry = GetOrCreateTextureProperty(name);
    entry.texEnv->SetOffset(x, y);
    entry.scaleOffsetValue->z = x;
    entry.scaleOffsetValue->w = y;
}

void PropertySheet::SetTexturePlacementComponent(FastPropertyName name, int component, float value)
{
    // The index is checked before the entry is looked up, so a bad one does not create a property.
    if (component < 0 || component > 3)
    {
        ErrorString("Texture placement component index out of range (0 to 3)");
        return;
    }
    TextureProperty& entry = GetOrCreateTextureProperty(name);
    entry.texEnv->SetMatrixParam(component, value);
    // The environment gets the raw value and the companion the scaled one. Component 1 set to 4
    // with a UV scale y of 0.5 gives 4 in the environment and 2 in the companion; components 2 and
    // 3 are stored unchanged.
    float stored = value;
    if (component == 0)
        stored *= entry.texEnv->GetUVScaleX();
    else if (component == 1)
        stored *= entry.texEnv->GetUVScaleY();
    (*entry.scaleOffsetValue)[component] = stored;
}

void PropertySheet::SetTextureRotation(FastPropertyName name, float degrees)
{
    // Rotation has no place in the "_ST" vector, so it reaches the device only through the
    // environment's matrix.
    GetOrCreateTextureProperty(name).texEnv->SetRotation(degrees);
}

int PropertySheet::GetMemorySize() const
{
    // A texture entry counts as a fixed 16 whatever its environment holds, and the overhead of the
    // map nodes is left out. Two floats and a vector add 2 * 8 + 20 = 36.
    return int(sizeof(PropertySheet)) + 8 * int(m_Floats.size()) + 20 * int(m_Vectors.size()) +
           68 * int(m_Matrices.size()) + 16 * int(m_TexEnvs.size()) + 8 * int(m_ColorMarks.size());
}
} // namespace ShaderLab
