/*
 * Turns a shader's script text into a runtime shader and manages the lifetime of that runtime.
 * Parse replaces m_Shader and PostParse then prepares it and finds the shadow passes, so the two
 * run as a pair in that order. m_Shader is null, a runtime this shader owns, or the shared error
 * runtime in s_ErrorShader, and freeing depends on telling these apart. Unloading sets
 * m_NeedsParsing, and ParseIfNeeded later rebuilds the runtime from the stored text.
 */
#include "Runtime/Shaders/Shader.h"

#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Shaders/RenderTextureGrab.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

using ShaderLab::IntShader;
using ShaderLab::Pass;
using ShaderLab::SubShader;

IntShader* Shader::s_ErrorShader = nullptr;
Shader* Shader::s_DefaultShader = nullptr;

namespace
{
const char kDefaultShaderText[] =
    "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off SetTexture[_Dummy] { "
    "constantColor (1,0,1,1) combine constant }}}\t \n}";

int CurrentRenderer()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetRenderer() : 0;
}

IntShader* ParseText(const char* text, size_t length, ShaderErrorList& errors)
{
    // Whether a sub-shader can run is asked of the device: without one,
    // nothing is usable (and the error runtime is made once one exists).
    if (GetGfxDevicePtr() == nullptr)
        return nullptr;
    ShaderLab::ParsedShader* tree = nullptr;
    IntShader* shader = ShaderLab::ParseShader(text, int(length), tree, errors, CurrentRenderer());
    delete tree;
    return shader;
}

// The shader language finds Fallback, Dependency and UsePass shaders through
// the name map.
IntShader* LookupThroughNameMap(const std::string& name, int* outInstanceID)
{
    *outInstanceID = 0;
    ScriptMapper* mapper = GetScriptMapperIfExists();
    if (mapper == nullptr)
        return nullptr;
    return mapper->FindRuntimeShader(name, outInstanceID);
}

// Only starts the shader language and installs the name lookup; the constructor parses the error
// runtime right after, which needs the language running.
void CreateErrorRuntime()
{
    if (Shader::GetErrorRuntime() != nullptr)
        return;
    Shader::InitializeShaderSystem();
}
} // namespace

void Shader::InitializeShaderSystem()
{
    ShaderLab::InitShaderLab();
    ShaderLab::SetShaderLookupFunction(LookupThroughNameMap);
}

Shader::Shader(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_Shader(nullptr), m_ShadowCasterPass(nullptr), m_ShadowCollectorPass(nullptr),
      m_NeedsParsing(false)
{
    // The first shader made while a device exists builds the shared error runtime. Until then
    // s_ErrorShader stays null, so shaders made earlier hold a null m_Shader.
    if (s_ErrorShader == nullptr && GetGfxDevicePtr() != nullptr)
    {
        CreateErrorRuntime();
        ShaderErrorList errors;
        // The text is an array, so sizeof counts its terminating zero, which the length must leave
        // out.
        s_ErrorShader = ParseText(kDefaultShaderText, sizeof(kDefaultShaderText) - 1, errors);
        if (errors.HasErrors() || s_ErrorShader == nullptr)
            ErrorString("Default Shader has errors! Something is wrong.");
    }
    m_Shader = s_ErrorShader;
    // An object made on the loading thread skips this step and gets its PostParse from AfterLoad,
    // after the text is parsed.
    if (mode != kCreateObjectFromLoadingThread)
        PostParse();
}

Shader::~Shader()
{
    FreeRuntime();
    if (!IsPersistent())
    {
        if (ScriptMapper* mapper = GetScriptMapperIfExists())
            mapper->RemoveShader(*this);
    }
    // Lets GetDefault make a new one instead of returning a dangling pointer.
    if (s_DefaultShader == this)
        s_DefaultShader = nullptr;
}

// Leaves the shared error runtime alive and drops only the pointer to it. The shadow pass pointers
// are not cleared here although they point into the freed runtime, so callers that keep the shader
// reset them.
void Shader::FreeRuntime()
{
    if (m_Shader != nullptr && m_Shader != s_ErrorShader)
        delete m_Shader;
    m_Shader = nullptr;
}

void Shader::AfterLoad(int mode)
{
    TextAsset::AfterLoad(mode);
    const std::string& text = GetScriptText();
    Parse(text.c_str(), text.size());
    PostParse();
}

void Shader::AfterLoadThreaded()
{
    // Also true when both are null, so a shader made before a device existed is marked for parsing
    // too.
    if (m_Shader == s_ErrorShader)
    {
        m_Shader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

void Shader::Parse(const char* text, size_t length)
{
    // Cleared up front and set again only on the path without a device, so text that fails to
    // parse is not parsed over and over by ParseIfNeeded.
    m_NeedsParsing = false;
    FreeRuntime();
    if (GetGfxDevicePtr() == nullptr)
    {
        // Nothing can be checked against a device yet: parsed on next need.
        m_Shader = s_ErrorShader;
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
        return;
    }

    ShaderErrorList errors;
    m_Shader = ParseText(text, length, errors);
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // Taken before the failure check, because the messages below and GetName need the name even
    // when no runtime was made.
    m_ParsedName = ShaderLab::GetLastParsedShaderName();

    if (m_Shader == nullptr)
    {
        PrintConsole("Unsupported: %s\n", m_ParsedName.c_str());
        m_Shader = s_ErrorShader;
        return;
    }

    std::vector<SubShader*>& subShaders = m_Shader->GetSubShaders();
    if (!GetDeviceCaps().hasFixedFunction && !subShaders.empty() && subShaders[0]->IsShadowOnly() &&
        s_ErrorShader != nullptr && !s_ErrorShader->GetSubShaders().empty())
    {
        // Drawn magenta, but it still casts shadows.
        PrintConsole("Unsupported: %s\n", m_ParsedName.c_str());
        Pass* magenta = s_ErrorShader->GetSubShaders()[0]->GetPass(0);
        // The pass now sits in this runtime as well as in the error runtime, so it needs a second
        // reference to survive the release by either one.
        magenta->AddRef();
        subShaders[0]->InsertPassFirst(magenta);
    }

    if (subShaders.empty())
    {
        std::string message = "No valid subshaders in '" + m_ParsedName.substr(0, 255) + "'.shader";
        ErrorStringObject(message.c_str(), GetInstanceID());
        delete m_Shader;
        m_Shader = s_ErrorShader;
    }
}

// Works on whatever Parse left, including the shared error runtime, and does nothing when there is
// none. The first match in sub-shader and pass order wins: with a caster in sub-shader 0 pass 1
// and another in sub-shader 1 pass 0, the former is kept. The pointers found belong to m_Shader
// and die with it.
void Shader::PostParse()
{
    if (m_Shader == nullptr)
        return;
    m_Shader->PostLoad();
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // The light mode is classified ignoring case by the post-load step.
    for (SubShader* sub : m_Shader->GetSubShaders())
    {
        for (Pass* pass : sub->GetPasses())
        {
            if (m_ShadowCasterPass == nullptr && pass->GetLightMode() == ShaderLab::kLightModeShadowCaster)
                m_ShadowCasterPass = pass;
            if (m_ShadowCollectorPass == nullptr && pass->GetLightMode() == ShaderLab::kLightModeShadowCollector)
                m_ShadowCollectorPass = pass;
        }
    }
}

bool Shader::IsUsable() const
{
    return m_Shader != nullptr && m_Shader != s_ErrorShader;
}

bool Shader::SetScript(const std::string& text)
{
    StoreScriptText(text, false);
    // Both point into the runtime that Parse is about to free.
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    const std::string& stored = GetScriptText();
    Parse(stored.c_str(), stored.size());
    PostParse();
    return IsUsable();
}

// Without a device Parse sets the flag again, so a later call tries once more.
void Shader::ParseIfNeeded()
{
    if (!m_NeedsParsing)
        return;
    const std::string& text = GetScriptText();
    Parse(text.c_str(), text.size());
    PostParse();
}

const VertexChannelBindings* Shader::ApplyPass(int subShader, int pass, const ShaderLab::PropertySheet* props)
{
    if (m_Shader == nullptr)
        return nullptr;
    std::vector<SubShader*>& subShaders = m_Shader->GetSubShaders();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With two sub-shaders, 0 and 1 pass and 2 returns null.
    if (subShader < 0 || size_t(subShader) >= subShaders.size())
        return nullptr;
    SubShader* sub = subShaders[size_t(subShader)];
    if (pass < 0 || pass >= sub->GetPassCount())
        return nullptr;
    return sub->GetPass(pass)->ApplyPass(props);
}

ShaderLab::PropertySheet* Shader::CreatePropertySheet() const
{
    const ShaderLab::PropertySheet* defaults = m_Shader != nullptr ? m_Shader->GetDefaultProperties() : nullptr;
    if (defaults == nullptr)
        return new ShaderLab::PropertySheet();
    return new ShaderLab::PropertySheet(*defaults);
}

void Shader::AddMaterialUser(int materialID)
{
    m_MaterialUsers.push_back(materialID);
}

// Removes each occurrence of the ID, while AddMaterialUser does not look for duplicates: users 7,
// 9, 7 become 9 after removing 7.
void Shader::RemoveMaterialUser(int materialID)
{
    m_MaterialUsers.erase(std::remove(m_MaterialUsers.begin(), m_MaterialUsers.end(), materialID),
                          m_MaterialUsers.end());
}

void Shader::RemapReferences(PPtrRemapTransfer& transfer)
{
    TextAsset::RemapReferences(transfer);
    if (m_Shader == nullptr)
        return;
    for (int used : m_Shader->GetUsedShaders())
    {
        // The reference is a temporary, so an ID changed by the transfer is not written back to
        // the runtime.
        PPtr<Shader> reference;
        reference.SetInstanceID(used);
        transfer.Transfer(reference, "usedScriptsPPtrHack");
    }
    const std::string& fallback = m_Shader->GetFallbackName();
    if (!fallback.empty())
    {
        ScriptMapper* mapper = GetScriptMapperIfExists();
        PPtr<Shader> reference(mapper != nullptr ? mapper->FindShader(fallback) : nullptr);
        transfer.Transfer(reference, "m_Fallback");
    }
}

Shader* Shader::GetDefault()
{
    if (s_DefaultShader == nullptr)
    {
        // No text is parsed here: the constructor already pointed the new shader at the error
        // runtime. A failed Produce leaves the static null, so the next call tries again.
        s_DefaultShader = static_cast<Shader*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (s_DefaultShader == nullptr)
            return nullptr;
        s_DefaultShader->Reset();
        s_DefaultShader->PostParse();
        s_DefaultShader->SetHideFlags(13);
    }
    return s_DefaultShader;
}

void Shader::UnloadAll()
{
    std::vector<Object*> shaders;
    Object::FindAllDerivedObjectPointers(kClassID, shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        // Shaders on the error runtime just lose their pointer to it; the runtime itself stays for
        // ReloadAll to hand out again.
        shader->FreeRuntime();
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCollectorPass = nullptr;
        shader->m_NeedsParsing = true;
    }
}

void Shader::ReloadAll()
{
    UnloadAll();
    std::vector<Object*> shaders;
    Object::FindAllDerivedObjectPointers(kClassID, shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (shader == s_DefaultShader)
        {
            // Its text is empty: it draws with the shared error runtime again.
            shader->m_Shader = s_ErrorShader;
            // UnloadAll set this flag; left set, it would make ParseIfNeeded parse the empty text.
            shader->m_NeedsParsing = false;
            shader->PostParse();
            continue;
        }
        const std::string& text = shader->GetScriptText();
        shader->Parse(text.c_str(), text.size());
        shader->PostParse();
    }
}

void Shader::DeleteErrorRuntime()
{
    // Shaders that outlive it must not take the freed runtime for their own.
    std::vector<Object*> shaders;
    Object::FindAllDerivedObjectPointers(kClassID, shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        // Once s_ErrorShader is null, FreeRuntime would take a leftover pointer for an owned
        // runtime and delete it a second time. The null test skips shaders that merely have no
        // runtime.
        if (shader->m_Shader != nullptr && shader->m_Shader == s_ErrorShader)
        {
            shader->m_Shader = nullptr;
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCollectorPass = nullptr;
            shader->m_NeedsParsing = true;
        }
    }
    delete s_ErrorShader;
    s_ErrorShader = nullptr;
    ShaderLab::SetShaderLookupFunction(nullptr);
    ShaderLab::CleanupShaderLab();
}

Object* Shader::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<Shader>(label, mode);
}

void Shader::RegisterClass()
{
    // The base class is registered first, since the call below names it as the parent.
    if (!IsClassRegistered(TextAsset::kClassID))
        TextAsset::RegisterClass();
    Object::RegisterClass(kClassID, TextAsset::kClassID, "Shader", sizeof(Shader), &Shader::Produce, false);
}

void InitializeShaderGlobals()
{
    Shader::InitializeShaderSystem();
    InstallRenderTextureGrab();
}

void CleanupShaderGlobals()
{
    RemoveRenderTextureGrab();
    Shader::DeleteErrorRuntime();
}
