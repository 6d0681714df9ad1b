// MonoBehaviour: the script component, a Behaviour whose behaviour is written
// in a script class, and the one road by which the engine calls a script's
// instance methods (the lifecycle methods, the rendering and GUI hooks, the
// audio filter and the engine messages).
//
// The behaviour looks nothing up itself: its script asset (MonoScript) owns
// the method map and the method cache of the class, and the behaviour keeps
// views of them, set and cleared together with the managed instance. The
// instance is held by a strong handle while the native component lives.
//
// Script code may destroy the behaviour or its game object in any callback;
// that clears the instance's native pointer. Every multi-step operation here
// re-checks that pointer after each call into the script (reading only the
// managed instance, which the caller's stack keeps alive) and returns at once
// when it is gone, touching the behaviour no further.
//
// Script data objects (classes derived from ScriptableObject) are behaviours
// without a game object with a reduced lifecycle.
//
// ClassID 114, base Behaviour (8). Main thread, except the destructor's lock,
// instance building on an attached loading thread and OnAudioFilterRead on
// the mixer's thread.
#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;
struct Coroutine;
struct InputEvent;
class AudioCustomFilter;
class MonoBehaviour;

// The native part of a managed IDList: the control IDs a GUI pass hands out,
// by the hint each was asked with, and the position this pass has reached.
// The GUI (Runtime/GUI/IDList.h) works on it.
struct IDList
{
    struct Entry
    {
        int32_t hint;
        int32_t controlID;
    };
    uint32_t idx = 0;
    std::vector<Entry> ids;
};

// The per-behaviour GUI record: the native control-ID list and a weak handle
// of the managed IDList that wraps it (its native-pointer field points here).
// The engine's global GUI state has the same form.
struct MonoBehaviourGUIState
{
    IDList idList;
    uint32_t idListHandle = 0;
};

// The camera's image-filter callback: the behaviour, then the source and
// destination render textures.
typedef void (*ImageFilterFunction)(Object* behaviour, Object* source, Object* destination);

// What script components need of the managers that are not built into this
// library: the GUI manager's and the render manager's lists of script
// components, the camera's image filters and the audio kit's script filter.
// Each may be null; the behaviour then does not join that list.
struct ScriptComponentHooks
{
    void (*addToGUIManager)(ListNode<MonoBehaviour>& node);
    void (*addToRenderObjectList)(ListNode<MonoBehaviour>& node);
    void (*addImageFilter)(Component& camera, MonoBehaviour& behaviour, ImageFilterFunction filter, bool opaque,
                           bool transformsToLDR);
    void (*removeImageFilter)(Component& camera, MonoBehaviour& behaviour, ImageFilterFunction filter, bool opaque,
                              bool transformsToLDR);
    AudioCustomFilter* (*createAudioCustomFilter)(MonoBehaviour& behaviour);
    // A new managed Collision for a collision record, or null.
    MonoObject* (*convertCollision)(void* collisionRecord);
};
void SetScriptComponentHooks(const ScriptComponentHooks& hooks);
const ScriptComponentHooks& GetScriptComponentHooks();

// The audio kit's filter that runs a script's OnAudioFilterRead, owned by its
// behaviour. The unit is the kit's opaque processing unit.
class AudioCustomFilter
{
public:
    virtual ~AudioCustomFilter() = default;
    virtual void* GetOrCreateUnit() = 0;
    virtual void* GetUnit() = 0;
    virtual void SetBypass(bool bypass) = 0;
};

class MonoBehaviour : public Behaviour
{
public:
    enum { kClassID = 114 };
    static const char* GetTypeString() { return "MonoBehaviour"; }
    typedef ListNode<MonoBehaviour> HookNode;

    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    void AfterLoad(int mode) override;
    void Reset() override {} // the script's Reset is never called by the player
    const char* GetName() const override;
    void SetName(const char* name) override;
    int GetClassID() const override { return kClassID; }
    bool IsScriptComponent() const override { return true; }
    // The serialized form: the header (the behaviour part, m_Script, m_Name),
    // then, with a managed instance, the script's fields
    // (MonoBehaviourSerialization.h). Reading and remapping with write-back
    // adopt the script with SetScript before the fields are transferred.
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;
    // Defined for the four transfer kinds only (specialised below).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The behaviour part, m_Script (through script) and m_Name.
    template <class TransferFunction>
    void TransferHeader(TransferFunction& transfer, PPtr<MonoScript>& script);

    int GetSupportedMessages() override { return GetMessageMask(); }
    void WillDestroyComponent() override;
    void Deactivate(int operation) override;
    void Update() override { InvokeScriptMethod(kScriptUpdate); }
    void FixedUpdate() override { InvokeScriptMethod(kScriptFixedUpdate); }
    void LateUpdate() override { InvokeScriptMethod(kScriptLateUpdate); }
    void AddToManager() override;
    void RemoveFromManager() override;
    // OnGUI for one event; true when the script used the event.
    virtual bool CallOnGUI(InputEvent& event, int layoutFlag, int endFlag1, int endFlag2, int skinMode);

    // Calls into the script.
    void InvokeScriptMethod(int row);
    void InvokeCachedMethod(int row);
    void CallAwakeIfNeeded();
    void CallStartIfNeeded();
    void CallOnRenderObject() { InvokeScriptMethod(kScriptRenderObject); }
    void CallMethodLoggingExceptions(MonoMethod* method);
    // Calls method with zero or one argument; starts a coroutine when it
    // returns an enumerator and gives back its record (null otherwise).
    Coroutine* CallMethodAllowCoroutine(MonoMethod* method, void* compiledEntry, MonoObject* argument);
    MonoObject* InvokeMethodWithArgument(MonoMethod* method, void* compiledEntry, MonoObject* argument,
                                         MonoObject** exception);
    bool CallMethodByName(const char* name);
    MonoMethod* FindMethod(const char* name) const;
    void HandleEngineMessage(int messageIndex, MessageData& data);
    bool CanHandleEngineMessage(int messageIndex) const;
    int GetMessageMask() const;
    // For script data objects (unloading of unused assets): OnDisable for a
    // data object; false when the instance did not survive.
    bool DisableScriptDataObject();

    // The script and the instance.
    void SetScript(const PPtr<MonoScript>& script, MonoObject* instance = nullptr);
    PPtr<MonoScript> GetScript() const { return m_Script; }
    int GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    void RebuildMonoInstance(MonoObject* instance);
    void ReleaseMonoInstance();
    // The live script components whose script has this instance ID (none for
    // 0), from an index kept as components take and drop their script: a
    // script's destruction reaches its components without a look through
    // every live object. Any thread.
    static std::vector<MonoBehaviour*> FindUsersOfScript(int scriptInstanceID);
    // The managed instance, fetched from its handle at each call: the
    // collector may move it between calls.
    MonoObject* GetInstance() const;
    // The instance exists and its native pointer is still set.
    bool IsInstanceAlive() const;
    MonoClass* GetScriptClass() const { return m_ScriptClass; }
    int GetScriptClassKind() const { return m_ScriptClassKind; }
    MonoMethod* GetMethod(int row) const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullName() const;
    int GetExecutionOrder() const;
    bool IsAwakeCalled() const { return m_AwakeCalled; }
    bool IsStartCalled() const { return m_StartCalled; }
    bool IsDestroying() const { return m_Destroying; }

    // Coroutines (Coroutine.h).
    Coroutine* CreateCoroutine(MonoObject* enumerator, MonoMethod* method);
    Coroutine* TryCreateAndRunCoroutine(MonoMethod* method, MonoObject* returned);
    void StopAllCoroutines();
    List<Coroutine>& GetCoroutines() { return m_ActiveCoroutines; }

    // The rendering, GUI and audio hooks.
    MonoObject* GetGUIIDList();
    MonoBehaviourGUIState* GetGUIState() const { return m_GUIState; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    void* SetupAudioCustomFilter();
    void* GetAudioCustomFilterDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioFilter; }
    // Runs OnAudioFilterRead over data (sampleCount floats, interleaved
    // channels) on the calling thread, attaching it to the runtime for the
    // call. False when nothing ran (no method, or attachment refused).
    bool CallAudioFilterRead(float* data, int sampleCount, int channels);
    HookNode& GetGUINode() { return m_GUINode; }
    HookNode& GetRenderObjectNode() { return m_RenderObjectNode; }
    bool IsInUpdateManager() const { return m_UpdateNode.IsInList(); }
    bool IsInFixedUpdateManager() const { return m_FixedUpdateNode.IsInList(); }
    bool IsInLateUpdateManager() const { return m_LateUpdateNode.IsInList(); }

    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass();
    // Registers the handler of every engine message for script components
    // (before the message tables are built) and installs the bridge's hooks
    // into the object model, the MonoManager and the scripting utilities.
    static void InitializeClass();
    static void CleanupClass();

private:
    void ReleaseGUIIDList();

    MonoBehaviourGUIState* m_GUIState;
    PPtr<MonoScript> m_Script;
    // Links this component into the index of its script's users.
    ListNode<MonoBehaviour> m_ScriptUserNode;
    std::string m_Name;
    MonoClass* m_ScriptClass;
    // The instance is bound to this behaviour through its handles; only
    // whether there is one is kept here.
    bool m_HasInstance;
    const ScriptMethodCache* m_MethodCache;
    const ScriptCompiledEntries* m_CompiledEntries;
    const ScriptMethodMap* m_MethodMap;
    List<Coroutine> m_ActiveCoroutines;
    BaseBehaviourManager::BehaviourListNode m_UpdateNode;
    BaseBehaviourManager::BehaviourListNode m_FixedUpdateNode;
    BaseBehaviourManager::BehaviourListNode m_LateUpdateNode;
    HookNode m_GUINode;
    HookNode m_RenderObjectNode;
    int m_ScriptClassKind;
    bool m_AwakeCalled;
    bool m_StartCalled;
    bool m_UseGUILayout;
    bool m_Destroying;
    AudioCustomFilter* m_AudioFilter;
};

template <>
void MonoBehaviour::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer& transfer);
template <>
void MonoBehaviour::Transfer<BinaryReadTransfer>(BinaryReadTransfer& transfer);
template <>
void MonoBehaviour::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer& transfer);
template <>
void MonoBehaviour::Transfer<TypeTreeTransfer>(TypeTreeTransfer& transfer);

// The engine's own GUI (no script component) reports with this instance ID.
enum { kEngineGUIInstanceID = -16789 };
