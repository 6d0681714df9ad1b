// ScriptMapper: the project-wide list of the shaders a build contains, by
// name (global manager, ClassID 94, manager-table slot 4). Script code,
// built-in effects and the shader language (Fallback, Dependency, UsePass)
// find shaders through it; old built-in shader names are translated to
// their current names.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/PPtr.h"

#include <map>
#include <string>

class Shader;

namespace ShaderLab
{
class IntShader;
}

struct ShaderReferenceLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

// The two-way map of shaders and names: m_ObjectToName is serialized, the
// name index is rebuilt from it after every read.
class NameToObjectMap
{
public:
    typedef std::map<PPtr<Shader>, std::string, ShaderReferenceLess> ObjectToName;
    typedef std::multimap<std::string, PPtr<Shader>> NameToObject;

    static const char* GetTypeString() { return "NameToObjectMap"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if (transfer.IsReading())
            RebuildIndex();
    }

    void Add(Shader* shader, const std::string& name);
    bool Remove(int shaderInstanceID);
    void RebuildIndex();
    Shader* Find(const std::string& name) const;

    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }
    const NameToObject& GetNameToObject() const { return m_NameToObject; }

private:
    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};

class ScriptMapper : public GlobalGameManager
{
public:
    enum { kClassID = 94 };
    static const char* GetTypeString() { return "ScriptMapper"; }

    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    bool IsReferenceLeaf() const override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Registers shader under name (the builder and tests fill the map so).
    void AddShader(Shader* shader, const std::string& name) { m_Shaders.Add(shader, name); }
    // The shader of that name, preferring one without hide flags 13; else
    // the current name of a legacy name, compared exactly.
    Shader* FindShader(const std::string& name) const;
    // FindShader with the last parsed name kept; parses the shader again
    // when its runtime was unloaded. outInstanceID gets 0 when not found.
    ShaderLab::IntShader* FindRuntimeShader(const std::string& name, int* outInstanceID);
    // Drops every entry of shader; true when the serialized map lost one.
    bool RemoveShader(const Shader& shader);

    const NameToObjectMap& GetShaders() const { return m_Shaders; }

    static void RegisterClass();

private:
    NameToObjectMap m_Shaders;
};

ScriptMapper& GetScriptMapper();
ScriptMapper* GetScriptMapperIfExists();
