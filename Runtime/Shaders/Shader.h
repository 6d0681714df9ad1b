// Shader: the text asset whose script is a shader in the engine's shader
// language. Awake-from-load parses the text into a runtime shader; a shader
// that cannot be used falls back to the shared magenta "Default" runtime,
// which every failed shader shares and none frees.
//
// ClassID 48, base TextAsset (49). The name of a shader is the one written
// in its source, not m_Name. Main thread only.
#pragma once

#include "Runtime/Mono/TextAsset.h"

#include <string>
#include <vector>

struct VertexChannelBindings;

namespace ShaderLab
{
class IntShader;
class Pass;
class PropertySheet;
}

class Shader : public TextAsset
{
public:
    enum { kClassID = 48 };
    static const char* GetTypeString() { return "Shader"; }

    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;

    // The text asset's step, then Parse of the script text and PostParse.
    void AfterLoad(int mode) override;
    // A shader on the shared error runtime drops its pointers to it (nothing
    // is freed) and is marked as needing a parse.
    void AfterLoadThreaded() override;
    const char* GetName() const override { return m_ParsedName.c_str(); }
    int GetClassID() const override { return kClassID; }
    // The text asset's fields, then the shaders the runtime depends on and
    // its fallback are reported (nothing is stored).
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    bool SetScriptText(const std::string& text) override { return SetScript(text); }
    const std::string& GetScriptClassName() const override { return m_ParsedName; }

    // Parses text for the current device's renderer.
    void Parse(const char* text, size_t length);
    // The runtime's post-load step, then the shadow passes.
    void PostParse();
    bool IsUsable() const;
    // Stores the text, parses, post-parses; IsUsable.
    bool SetScript(const std::string& text);
    // The channel assignments to draw with, or null (no such pass, or a grab
    // or use pass).
    const VertexChannelBindings* ApplyPass(int subShader, int pass, const ShaderLab::PropertySheet* props);
    // A copy of the runtime's default sheet (count 1, the caller owns it).
    ShaderLab::PropertySheet* CreatePropertySheet() const;
    const std::string& GetShaderName() const { return m_ParsedName; }

    ShaderLab::IntShader* GetShaderLabShader() const { return m_Shader; }
    ShaderLab::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    ShaderLab::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    bool NeedsParsing() const { return m_NeedsParsing; }
    // Parses the script text again when the runtime was unloaded.
    void ParseIfNeeded();

    // The materials that built their sheets from this shader (instance IDs).
    void AddMaterialUser(int materialID);
    void RemoveMaterialUser(int materialID);
    const std::vector<int>& GetMaterialUsers() const { return m_MaterialUsers; }

    // Made on first use, hide flags 13, kept for the process.
    static Shader* GetDefault();
    // Frees every loaded shader's runtime and marks it as needing a parse.
    static void UnloadAll();
    // UnloadAll, then parses every loaded shader again (not the default one).
    static void ReloadAll();
    // Frees the shared error runtime and the shader language's state.
    static void DeleteErrorRuntime();
    // Starts the shader language (once per process) and makes Fallback,
    // Dependency and UsePass find their shaders through the name map. The
    // first shader made with a device does it too.
    static void InitializeShaderSystem();
    static ShaderLab::IntShader* GetErrorRuntime() { return s_ErrorShader; }

    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass();

private:
    void FreeRuntime();

    ShaderLab::IntShader* m_Shader;
    ShaderLab::Pass* m_ShadowCasterPass;
    ShaderLab::Pass* m_ShadowCollectorPass;
    std::vector<int> m_MaterialUsers;
    std::string m_ParsedName;
    bool m_NeedsParsing;

    static ShaderLab::IntShader* s_ErrorShader;
    static Shader* s_DefaultShader;
};

// The shader globals of the engine's lifetime: at graphics start-up the
// shader language starts and the grab passes get their render-texture
// services; at shutdown the grab textures go back to the pool, then the
// shared error runtime and the shader language's state are freed.
void InitializeShaderGlobals();
void CleanupShaderGlobals();
