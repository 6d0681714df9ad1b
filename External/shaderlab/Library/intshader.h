// The runtime shader: an ordered list of sub-shaders (its own, then those
// copied from its fallback), the render-path table, the render queue, the
// default property sheet and the fallback and dependency information. Also
// the front end's entry points that reach the device: ParseShader,
// ConvertParsedShader and the shader language's initialisation and shutdown.
//
// Shaders named by Fallback, Dependency and UsePass are found through a
// lookup function installed with SetShaderLookupFunction (the shader name map
// installs it once it exists; until then nothing is found). Main thread only.
#pragma once

#include "External/shaderlab/Library/ParseTree.h"
#include "External/shaderlab/Library/pass.h"

#include <string>
#include <utility>
#include <vector>

namespace ShaderLab
{
class PropertySheet;
class IntShader;

// Finds a runtime shader by name (parsing it first when it needs that);
// outInstanceID receives the shader's instance ID (0 for none).
typedef IntShader* (*ShaderLookupFunction)(const std::string& name, int* outInstanceID);
void SetShaderLookupFunction(ShaderLookupFunction lookup);
// The installed lookup, or null.
ShaderLookupFunction GetShaderLookupFunction();

enum
{
    kQueueBackground = 1000,
    kQueueGeometry = 2000,
    kQueueAlphaTest = 2450,
    kQueueTransparent = 3000,
    kQueueOverlay = 4000,
    kRenderPathCount = 4,
};

class IntShader
{
public:
    IntShader();
    // Releases the default sheet and frees every sub-shader.
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    // Appends copies of the fallback's sub-shaders ("Shader '%s': fallback
    // shader '%s' not found\n" on the console when there is none).
    void ResolveFallback();
    // Finds the dependencies, drops the sub-shaders the device cannot run
    // and sums each survivor's channel mask.
    void ResolveDependencies(ShaderErrorList& errors);
    // Render paths, the path table, the queue and ignore-projector.
    void PostLoad();
    // The tag's value identifier, or -1.
    int GetTag(int tag, bool firstSubShaderOnly) const;

    std::vector<SubShader*>& GetSubShaders() { return m_SubShaders; }
    const std::vector<SubShader*>& GetSubShaders() const { return m_SubShaders; }
    int GetPathTable(int path) const { return path >= 0 && path < kRenderPathCount ? m_PathTable[path] : -1; }
    int GetQueue() const { return m_Queue; }
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    void SetDefaultProperties(PropertySheet* sheet); // takes the caller's reference
    std::string& GetFallbackName() { return m_FallbackName; }
    std::vector<std::pair<std::string, std::string>>& GetDependencies() { return m_Dependencies; }
    std::vector<int>& GetUsedShaders() { return m_UsedShaders; }

private:
    std::vector<SubShader*> m_SubShaders;
    int m_PathTable[kRenderPathCount];
    int m_Queue = kQueueGeometry;
    int m_LOD = -1;
    bool m_IgnoreProjector = false;
    PropertySheet* m_DefaultProperties = nullptr;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
    std::vector<int> m_UsedShaders;
};

// Removes the entries without program flag, parses, and converts when the
// parse reported no error. The tree goes to outTree (the caller frees it);
// null when nothing survives ("No subshaders can run on this graphics card"
// unless the shader says Fallback Off).
IntShader* ParseShader(const char* text, int length, ParsedShader*& outTree, ShaderErrorList& errors,
                       int rendererKind);
IntShader* ConvertParsedShader(const ParsedShader& tree, ShaderErrorList& errors);

// Once per process until shutdown: installs the front end's callbacks,
// creates the global property sheet with the default texture environments
// and resets the global LOD limit.
void InitShaderLab();
// Drops the values of the global property sheet (a new level starts clean).
void ClearGlobalShaderState();
// Releases the global sheet and the default environments, the property-name
// table and the tag-name table.
void CleanupShaderLab();

// The runtime summary of a shader as text (used by shaderlab_dump).
std::string DescribeRuntimeShader(const IntShader& shader);
} // namespace ShaderLab
