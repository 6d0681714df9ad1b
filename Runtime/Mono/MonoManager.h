// The global manager of the scripting bridge (ClassID 116, table index 5).
//
// Loaded from "mainData" with the other global managers; its AfterLoad loads
// the script assemblies into the root domain, builds the table from engine
// ClassID to managed class and looks up the managed classes and methods the
// engine calls (CommonScriptingClasses). It also keeps the set of script
// assets (MonoScript).
//
// Main thread only; the tables are written at reload and then only read.
#pragma once

#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/PPtr.h"

#include <set>
#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;
typedef struct MonoVTable MonoVTable;

// The managed classes and methods the engine uses, in their fixed order.
struct CommonScriptingClasses
{
    MonoClass* monoBehaviour;
    MonoClass* component;
    MonoClass* scriptableObject;
    MonoClass* vector2;
    MonoClass* vector3;
    MonoClass* vector4;
    MonoClass* rect;
    MonoClass* quaternion;
    MonoClass* matrix4x4;
    MonoClass* bounds;
    MonoClass* resolution;
    MonoClass* particle;
    MonoClass* color;
    MonoClass* color32;
    MonoClass* raycastHit;
    MonoClass* animationState;
    MonoClass* collider;
    MonoClass* camera;
    MonoClass* renderTexture;
    MonoClass* layerMask;
    MonoClass* serializeField;
    MonoClass* enumClass;
    MonoClass* iEnumerator;
    MonoClass* systemUInt16;
    MonoClass* systemUInt32;
    MonoClass* systemInt16;
    MonoClass* systemInt32;
    MonoClass* systemByte;
    MonoClass* systemString;
    MonoClass* floatSingle;
    MonoClass* floatDouble;
    MonoClass* waitForSeconds;
    MonoClass* waitForFixedUpdate;
    MonoClass* waitForEndOfFrame;
    MonoClass* assetBundleCreateRequest;
    MonoClass* www;
    MonoClass* unused;
    MonoClass* mesh;
    MonoClass* coroutine;
    MonoClass* collision;
    MonoClass* contactPoint;
    MonoClass* controllerColliderHit;
    MonoClass* event;
    MonoClass* engineObject;
    MonoClass* hideInInspector;
    MonoClass* serializePrivateVariables;
    MonoClass* rpc;
    MonoClass* hostData;
    MonoClass* bitStream;
    MonoClass* networkPlayer;
    MonoClass* networkViewID;
    MonoClass* networkMessageInfo;
    MonoClass* guiStyle;
    MonoClass* animationCurve;
    MonoClass* keyframe;
    MonoClass* boneWeight;
    MonoMethod* invokeMember;
    MonoMethod* invokeStatic;
    MonoMethod* getRequiredComponents;
    MonoMethod* checkIsEditorScript;
    MonoMethod* extractStackTrace;
    MonoMethod* extractStringFromExceptionInternal;
    MonoMethod* postprocessStacktrace;
    MonoMethod* callLogCallback;
    MonoMethod* cullAllTerrains;
    MonoMethod* cullAllTerrainsShadowCaster;
    MonoClass* detailPrototype;
    MonoClass* treePrototype;
    MonoClass* treeInstance;
    MonoClass* splatPrototype;
    MonoClass* animationEvent;
    MonoClass* assetBundleRequest;
    MonoClass* asyncOperation;
    MonoClass* cacheIndex;
    MonoClass* cachedFile;
    MonoClass* idList;
    MonoClass* event2;
    MonoClass* imageEffectOpaque;
    MonoClass* imageEffectTransformsToLDR;
    MonoMethod* setBeginGUIArguments;
    MonoMethod* beginGUI;
    MonoMethod* endGUI;
    MonoMethod* beginTabControlSearch;
    MonoMethod* endTabControlSearch;
    MonoMethod* getKeyboardControl;
    MonoMethod* setKeyboardControl;
    MonoMethod* beginWindows;
    MonoMethod* endWindows;
    MonoMethod* clearCachedLayouts;
    MonoClass* floatArray;
    MonoClass* gameCenterPlatform;
    MonoClass* gcScoreData;
    MonoClass* gcAchievementData;
    MonoClass* gcAchievementDescriptionData;
    MonoClass* gcUserProfileData;
};
enum { kCommonScriptingClassSlots = 95 };
static_assert(sizeof(CommonScriptingClasses) == kCommonScriptingClassSlots * sizeof(void*), "95 slots");

// How a slot of CommonScriptingClasses is looked up.
enum CommonClassKind
{
    kCommonEngineClass = 'E',         // "DovedArizez" class of the engine assembly, reported when missing
    kCommonOptionalEngineClass = 'O', // the same, not reported
    kCommonCorlibClass = 'C',         // core library class
    kCommonEngineMethod = 'M',        // static method of a "DovedArizez" class, reported when missing
    kCommonQuietMethod = 'Q',         // method looked up quietly
    kCommonGameCenterClass = 'G',     // "DovedArizez.SocialPlatforms.GameCenter" class, quiet
    kCommonSpecialClass = 'S',        // the enumeration base, the float array, the empty slot
};
struct CommonClassSlot
{
    char kind;
    const char* nameSpace;
    const char* className;
    const char* methodName;
};
// The 95 slot descriptions in record order.
const CommonClassSlot* GetCommonClassSlots();

// What the bridge needs of subsystems that are not built into this library
// (the preload manager, script components and script assets, the global GUI
// state). Each hook may be null.
struct MonoManagerHooks
{
    // Runs asynchronous loading until nothing is pending.
    void (*completeAllPreloadOperations)();
    // Releases the script instance of one script component before a reload.
    void (*releaseMonoInstance)(Object* behaviour);
    // The class name (m_ClassName) and the resolved class of a script asset.
    const char* (*getScriptClassName)(Object* script);
    MonoClass* (*getScriptClass)(Object* script);
    // Address of the engine's global GUI state, written into the IDList.
    void* (*getGlobalGUIState)();
};
void SetMonoManagerHooks(const MonoManagerHooks& hooks);
const MonoManagerHooks& GetMonoManagerHooks();

class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    // Script registry (MonoScript assets, by instance ID in ascending order).
    void AddScript(Object* script);
    // Dead entries are dropped while searching.
    Object* FindScriptByClassName(const std::string& className);
    Object* FindScriptByClass(MonoClass* klass);
    const std::set<int>& GetScripts() const { return m_Scripts; }

    MonoClass* ClassIDToScriptingClass(int classID) const;
    virtual void BuildManagedClassTables();
    // The class from the first loaded assembly (in index order) that has it.
    virtual MonoClass* FindClassInLoadedAssemblies(const char* className, const char* nameSpace) const = 0;

protected:
    void ResetClassTables();

    std::set<int> m_Scripts;
    std::vector<MonoClass*> m_ClassIDToClass;
};

class MonoManager : public ScriptingManager
{
public:
    enum { kClassID = 116 };
    enum ReloadResult
    {
        kReloadSucceeded = 0,
        kReloadSomeAssembliesFailed = 1,
        kReloadEngineAssemblyMissing = 2,
    };

    MonoManager(MemoryLabel label, ObjectCreationMode mode);
    ~MonoManager() override;
    static void RegisterClass();
    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);

    void AfterLoad(int mode) override;
    int GetClassID() const override { return kClassID; }
    void BuildManagedClassTables() override;
    MonoObject* NewManagedObject(MonoClass* klass);
    void SetupAfterReload();

    // The serialized form: the global manager part, m_Scripts (a set of
    // references), m_AssemblyNames (strings); type tree version 2.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "MonoManager"; }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // The assembly set of AfterLoad: bit 0 always, bit 1 never, bit i >= 2
    // when "Managed/<name>" exists under the data folder.
    DynamicBitSet GetAvailableAssemblies() const;
    int ReloadAssembly(const DynamicBitSet& assemblies);

    // Look-ups.
    MonoClass* FindClassInLoadedAssemblies(const char* className, const char* nameSpace) const override;
    MonoClass* GetEngineClass(const char* className, bool optional) const;
    MonoMethod* GetEngineMethod(const char* className, const char* methodName) const;
    MonoMethod* GetEngineMethodQuiet(const char* className, const char* methodName) const;
    MonoMethod* FindClassInEngineNamespaces(const char* className, const char* methodName) const;
    MonoClass* FindScriptClass(const char* assemblyName, const char* nameSpace, const char* className) const;
    int GetAssemblyIndex(MonoImage* image) const;
    MonoImage* GetEngineImage() const { return m_AssemblyImages.empty() ? nullptr : m_AssemblyImages[0]; }
    MonoImage* GetAssemblyImage(int index) const;
    size_t GetAssemblyImageCount() const { return m_AssemblyImages.size(); }

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    std::vector<std::string>& GetAssemblyNames() { return m_AssemblyNames; }
    // The weak handle of the global GUI state's IDList (0 before a reload).
    uint32_t GetGUIStateIDListHandle() const { return m_GUIStateIDListHandle; }

private:
    void InitCommonScriptingClasses();
    void ClearCommonClasses();
    void UnbindAllObjects();

    CommonScriptingClasses m_CommonClasses;
    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoVTable*> m_ClassIDToVTable;
    uint32_t m_GUIStateIDListHandle;
};

template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // The global manager part comes first; GlobalGameManager serializes no
    // fields of its own.
    // The set goes through its references in ascending order (count, then
    // each reference).
    std::vector<PPtr<Object>> scripts;
    for (int id : m_Scripts)
    {
        PPtr<Object> script;
        script.SetInstanceID(id);
        scripts.push_back(script);
    }
    transfer.Transfer(scripts, "m_Scripts");
    if (transfer.IsReading() || transfer.IsRemapping())
    {
        m_Scripts.clear();
        for (const PPtr<Object>& script : scripts)
            if (script.GetInstanceID() != 0)
                m_Scripts.insert(script.GetInstanceID());
    }
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

MonoManager* GetMonoManagerIfExists();
MonoManager& GetMonoManager();
ScriptingManager& GetScriptingManager();

// Process-wide views of the two ClassID tables, kept current by the manager.
MonoClass* const* GetClassIDToScriptingClassTable();
MonoVTable* const* GetClassIDToVTableTable();
int GetClassIDTableSize();
