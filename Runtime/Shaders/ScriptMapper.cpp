/*
 * Finds shaders by name for the engine and for the shader language. NameToObjectMap keeps two
 * views of the same data: the name of each shader reference, and an index from name to references,
 * which Add, Remove and RebuildIndex keep in step. ScriptMapper looks a name up in that index,
 * tries a table of old names when this fails, and parses a found shader on demand before handing
 * out its runtime form. The last parsed name is shared state of the shader front end, so it is
 * saved and restored around lookup and parsing.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "External/shaderlab/Library/ParseTree.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

namespace
{
// Used as a mask of three bits (8, 4 and 1), all of which must be set: flags 15 count as hidden,
// flags 12 do not.
const int kHiddenShaderFlags = 13;

// Old built-in shader names and their current names, tried in this order.
const char* const kLegacyNames[][2] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
};
static_assert(sizeof(kLegacyNames) / sizeof(kLegacyNames[0]) == 36, "legacy shader names");

// The front end's last parsed name, kept across a lookup so that its
// messages keep naming the shader being parsed.
class LastParsedNameScope
{
public:
    // Takes a copy of the name, since a nested parse may replace it before the destructor puts it
    // back.
    LastParsedNameScope() : m_Saved(ShaderLab::GetLastParsedShaderName()) {}
    ~LastParsedNameScope() { ShaderLab::SetLastParsedShaderName(m_Saved); }

private:
    std::string m_Saved;
};
} // namespace

void NameToObjectMap::Add(Shader* shader, const std::string& name)
{
    PPtr<Shader> reference(shader);
    // Dropping the shader's earlier entry first means that adding it again under a new name leaves
    // no trace of the old one.
    Remove(reference.GetInstanceID());
    m_ObjectToName[reference] = name;
    m_NameToObject.insert(std::make_pair(name, reference));
}

bool NameToObjectMap::Remove(int shaderInstanceID)
{
    // The reference is made from the ID alone, so removal needs no pointer to the shader.
    PPtr<Shader> reference;
    reference.SetInstanceID(shaderInstanceID);
    bool removed = m_ObjectToName.erase(reference) != 0;
    // The index is keyed by name, so finding an ID means walking all of it; erase returns the next
    // valid iterator, hence no increment in that branch.
    for (auto it = m_NameToObject.begin(); it != m_NameToObject.end();)
    {
        if (it->second.GetInstanceID() == shaderInstanceID)
            it = m_NameToObject.erase(it);
        else
            ++it;
    }
    return removed;
}

void NameToObjectMap::RebuildIndex()
{
    // The object-to-name map is the source here: index entries without a counterpart in it
    // disappear.
    m_NameToObject.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.insert(std::make_pair(entry.second, entry.first));
}

Shader* NameToObjectMap::Find(const std::string& name) const
{
    Shader* result = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second;
        // An entry whose reference resolves to null is passed over, so it cannot mask a live
        // shader of the same name.
        if (shader == nullptr)
            continue;
        bool hidden = (shader->GetHideFlags() & kHiddenShaderFlags) == kHiddenShaderFlags;
        // A hidden shader is taken only while nothing else has been found, and a later visible one
        // replaces it. Hidden then visible gives the visible one, visible then hidden keeps the
        // visible one, and of two visible ones the last wins.
        if (hidden && result != nullptr)
            continue;
        result = shader;
    }
    return result;
}

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Shaders, "m_Shaders");
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    // The name as given has priority, so an old name still carried by a registered shader is not
    // translated.
    Shader* found = m_Shaders.Find(name);
    if (found != nullptr)
        return found;
    for (const auto& legacy : kLegacyNames)
    {
        // Translation happens once and its result is final, null included: " Glossy" is looked up
        // as "Specular" and nothing further is tried.
        if (name == legacy[0])
            return m_Shaders.Find(legacy[1]);
    }
    return nullptr;
}

ShaderLab::IntShader* ScriptMapper::FindRuntimeShader(const std::string& name, int* outInstanceID)
{
    Shader* shader;
    {
        // Resolving a reference during the lookup may bring in another shader and change the last
        // parsed name.
        LastParsedNameScope keep;
        shader = FindShader(name);
    }
    if (shader == nullptr)
    {
        *outInstanceID = 0;
        return nullptr;
    }
    // Parsing is put off until the runtime shader is asked for, and must come before
    // GetShaderLabShader below.
    if (shader->NeedsParsing())
    {
        LastParsedNameScope keep;
        shader->ParseIfNeeded();
    }
    *outInstanceID = shader->GetInstanceID();
    return shader->GetShaderLabShader();
}

bool ScriptMapper::RemoveShader(const Shader& shader)
{
    return m_Shaders.Remove(shader.GetInstanceID());
}

void ScriptMapper::RegisterClass()
{
    // The base class has to be registered before its ID is named as the parent.
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "ScriptMapper", sizeof(ScriptMapper),
                          ProduceObject<ScriptMapper>, false);
}

ScriptMapper& GetScriptMapper()
{
    // The result is dereferenced and cast unchecked, so the manager must already exist;
    // GetScriptMapperIfExists is for callers that cannot be sure.
    return *static_cast<ScriptMapper*>(GetManagerByIndex(kScriptMapper));
}

ScriptMapper* GetScriptMapperIfExists()
{
    Object* manager = GetManagerByIndexOrNull(kScriptMapper);
    // The class ID is checked as well as null, because the cast below is valid only for a real
    // ScriptMapper.
    if (manager == nullptr || manager->GetClassID() != ScriptMapper::kClassID)
        return nullptr;
    return static_cast<ScriptMapper*>(manager);
}
