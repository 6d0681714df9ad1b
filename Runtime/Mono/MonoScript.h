// MonoScript: the asset naming one script class (class, namespace, assembly,
// execution order), and the per-class tables that make calls into scripts an
// array index.
//
// When the script loads (AfterLoad) or is made for a class (CreateScriptForClass)
// it resolves its class in the loaded script assemblies, decides its kind and
// builds a method map (instance methods by name, the class's own hiding its
// bases') and a method cache: one row per lifecycle method, then one per
// engine message that reaches scripts. Every row is checked against the
// signature the engine calls it with; a method that does not fit is reported
// once, as an error beginning "Script error: ", and left out, so it is never
// called. Script components (MonoBehaviour) keep views of these tables and
// never copy them; the tables are not changed after they are built.
//
// ClassID 115, base TextAsset (whose text is not used). Built on the main
// thread or on an attached loading thread.
#pragma once

#include "Runtime/Mono/TextAsset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;

// The fixed rows of the method cache.
enum ScriptMethodRow
{
    kScriptUpdate = 0,
    kScriptLateUpdate = 1,
    kScriptFixedUpdate = 2,
    kScriptAwake = 3,
    kScriptStart = 4,          // not a coroutine
    kScriptMain = 5,           // not a coroutine
    kScriptRenderObject = 6,
    kScriptOnEnable = 7,
    kScriptOnDisable = 8,
    kScriptOnDisableInternal = 9,
    kScriptCoroutineStart = 10, // may return an enumerator
    kScriptCoroutineMain = 11,  // may return an enumerator
    kScriptRenderImage = 12,
    kScriptDrawGizmos = 13,
    kScriptGUI = 14,
    kScriptValidate = 15,
    kScriptSerializeNetworkView = 16,
    kScriptNetworkInstantiate = 17,
    kScriptOnDestroy = 18,
    kScriptAudioFilterRead = 19,
    kScriptFixedRowCount = 20,
};
// The method names of the fixed rows.
extern const char* const ScriptMethodNames[kScriptFixedRowCount];

// What kind of class a script names.
enum ScriptClassKind
{
    kScriptKindUnresolved = -1,
    kScriptKindMonoBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindOther = 2,
    kScriptKindNotFound = 4,
    kScriptKindAbstract = 5,
};

// Instance methods by name; keys compare in byte order.
typedef std::map<std::string, MonoMethod*, std::less<>> ScriptMethodMap;
typedef std::vector<MonoMethod*> ScriptMethodCache;
typedef std::vector<void*> ScriptCompiledEntries;

class MonoScript : public TextAsset
{
public:
    enum { kClassID = 115 };
    static const char* GetTypeString() { return "MonoScript"; }

    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    // Releases the managed instance of every live script component that uses
    // this script (their pending delayed calls are cancelled first).
    ~MonoScript() override;

    // Mode bit 1 (value 2) keeps the class unresolved.
    void AfterLoad(int mode) override;
    void AfterLoadThreaded() override { RebuildScriptClass(); }
    int GetClassID() const override { return kClassID; }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Resolves (assembly, namespace, class) through the MonoManager.
    void RebuildScriptClass();
    // Sets kind, method map and method cache; false when the class is not
    // usable (missing, abstract, or derived from neither script base).
    bool SetScriptClass(MonoClass* klass);
    void BuildMethodCache();

    MonoMethod* FindMethodInMap(const char* name) const;

    // Identity.
    void Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
              bool isEditorScript);
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    // The resolved tables.
    MonoClass* GetScriptClass() const { return m_ScriptClass; }
    int GetScriptClassKind() const { return m_ScriptClassKind; }
    const ScriptMethodMap& GetMethodMap() const { return m_Methods; }
    const ScriptMethodCache& GetMethodCache() const { return m_MethodCache; }
    const ScriptCompiledEntries& GetCompiledEntries() const { return m_CompiledEntries; }

    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass();

private:
    void ReportScriptError(const std::string& message) const;
    bool CheckParameters(MonoMethod* method, MonoClass* const* expected, int count) const;
    MonoMethod* CheckFixedRow(int row, MonoMethod* method) const;
    MonoMethod* CheckMessageRow(int messageIndex, MonoMethod* method) const;

    int m_ExecutionOrder;
    uint32_t m_PropertiesHash;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript;

    MonoClass* m_ScriptClass;
    int m_ScriptClassKind;
    ScriptMethodMap m_Methods;
    ScriptMethodCache m_MethodCache;
    ScriptCompiledEntries m_CompiledEntries;
};

// method's parameters against the expected classes: the count must match,
// and each parameter must be System.Object or a class that the expected one
// is or derives from (interfaces count). Reports against script (may be null).
bool CheckMethodParameters(MonoMethod* method, MonoClass* const* expected, int count, const MonoScript* script);

// A new script asset for a class that no asset describes, entered in the
// scripting manager's script set and loaded with mode 4.
MonoScript* CreateScriptForClass(MonoClass* klass);

// Method look-ups in a class and then its bases.
// Exactly name, with the given staticness.
MonoMethod* FindMethodByName(MonoClass* klass, const char* name, bool isStatic);
// Instance method of exactly name with no parameters.
MonoMethod* FindParameterlessMethod(MonoClass* klass, const char* name);
// Instance method whose name ends with suffix.
MonoMethod* FindMethodByNameSuffix(MonoClass* klass, const char* suffix);

// The networking layer's receiver of remote-procedure names (methods with
// the RPC attribute); none by default.
typedef void (*RPCNameRegistrar)(const char* methodName);
void SetRPCNameRegistrar(RPCNameRegistrar registrar);
